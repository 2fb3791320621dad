#pragma once

#include <QObject>

#include <functional>
#include <mutex>

struct pa_context;
struct pa_operation;
struct pa_stream;
struct pa_threaded_mainloop;

// One connection of its own to the sound server (PulseAudio, or PipeWire's
// PulseAudio service), served by a thread of its own, for one recording or
// one play. Nothing here waits for the server: the GUI thread only opens and
// closes the connection, each in bounded time (no call waits for a reply),
// and hears of what happens through events queued to its owner. A server
// that restarted is found afresh by the next session.
//
// A subclass does its work in the callbacks of the session's thread and
// must call close() in its destructor.
class PulseSession
{
public:
    // What a session tells its owner. The last four end it.
    enum class Event {
        Started,   // the stream runs
        Data,      // captured bytes are waiting (a capture)
        Finished,  // everything was played (a play)
        NoServer,  // the server could not be reached, or did not answer
        NoDevice,  // the server has no device to record from or play to
        ServerLost, // the server went away while the stream ran
        DeviceLost  // the device went away, or the stream was moved to one that is no microphone
    };
    using Deliver = std::function<void(Event)>;

    PulseSession(const PulseSession &) = delete;
    PulseSession &operator=(const PulseSession &) = delete;
    virtual ~PulseSession();

    // Starts connecting; what follows comes as events, each delivered by
    // `deliver` on the owner's thread while the owner exists. False when
    // not even the attempt could be made (NoServer is not sent then).
    bool open(QObject *owner, Deliver deliver);
    // Ends the session: nothing is delivered any more, and the thread and
    // the connection are gone when this returns. Safe to call again.
    void close();

protected:
    PulseSession() = default;

    // On the session's thread, with the loop locked: the connection is
    // ready for work.
    virtual void onReady() = 0;
    // The stream given to followStream() runs.
    virtual void onStreamReady() {}
    // Called by close() once the thread has stopped: drop the streams,
    // whose callbacks must not run any more.
    virtual void releaseStreams() = 0;

    // The following are for the session's thread.
    // Tells the owner.
    void post(Event event);
    // Tells the owner that the session ended with this event; later calls
    // do nothing.
    void end(Event event);
    bool ended() const { return m_ended; }
    // Tells Started when the stream runs, and ends the session when it
    // fails or the server ends it: with the connection, or alone (its device
    // went, and the server had nowhere to move it).
    void followStream(pa_stream *stream);
    // An operation asked of the server: false, and the session ended, when
    // it could not even be asked.
    bool asked(pa_operation *op);
    pa_context *context() const { return m_context; }

private:
    static void contextState(pa_context *c, void *self);
    static void streamState(pa_stream *s, void *self);

    pa_threaded_mainloop *m_loop = nullptr;
    pa_context *m_context = nullptr;
    bool m_ready = false;
    bool m_streaming = false;
    bool m_ended = false;

    std::mutex m_ownerMutex; // guards m_owner against close()
    QObject *m_owner = nullptr;
    Deliver m_deliver;
};
