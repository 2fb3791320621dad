#pragma once

#include "wavfile.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

struct pa_context;
struct pa_mainloop;
struct pa_stream;

// One play or one recording through the sound server, on a connection of its
// own that a thread of its own runs. The server goes away and comes back (a
// suspend, a headset, a restart), and a connection that saw it go never works
// again; so each stream connects afresh, and none of its calls runs on the
// GUI thread: a server that has gone or does not answer cannot hold the window
// up. Everything but the signals is called from the thread that made the
// stream.
//
// A stream is made stopped: its owner connects to its signals and then calls
// start(), so that a failure found at once is never emitted to nobody.
class PulseStream : public QObject
{
    Q_OBJECT
public:
    enum class Failure {
        Unavailable,   // no sound server to connect to, or it refused the stream
        NoAnswer,      // it did not take the stream within the start time-out
        NoInput,       // no microphone: no input device, or only monitors of outputs
        NoFormat,      // the recording's format is not one the server can give
        Lost,          // it went away while the stream ran
    };
    Q_ENUM(Failure)

    // The format to record in, from the input device's own; none when there
    // is none to record in. Called on the stream's thread.
    using FormatChoice = std::function<std::optional<WavFormat>(const WavFormat &device)>;

    // Plays the samples [offset, offset + length) of the file at path, in
    // format. Null when the file cannot be opened.
    static std::unique_ptr<PulseStream> playFile(const QString &path, const WavFormat &format, qint64 offset,
                                                 qint64 length, int startTimeoutMs);
    // Plays the samples of data from offset on; data is shared, not copied.
    static std::unique_ptr<PulseStream> playMemory(const QByteArray &data, const WavFormat &format, qint64 offset,
                                                   int startTimeoutMs);
    // Records from the default input device after the samples in `before`,
    // which are in the format that choose picks.
    static std::unique_ptr<PulseStream> record(FormatChoice choose, QByteArray before, int startTimeoutMs);

    // Starts the stream's thread; once only, after the signals are connected.
    void start();

    // Stops the stream. The stream's thread never waits on the server, so
    // this returns at once.
    ~PulseStream() override;
    void stop();

    // Sound heard so far while playing, recorded so far while recording.
    qint64 elapsedMs() const { return m_elapsedMs; }
    // A recording's samples, `before` and what followed, in their format.
    struct Recording {
        QByteArray samples;
        WavFormat format;
    };
    // Stops the stream, then gives what was recorded; none when it never got
    // as far as choosing its format. Both are the stream thread's until it
    // has ended, so nothing reads them before.
    std::optional<Recording> takeRecording();

Q_SIGNALS:
    // Played to its end.
    void finished();
    // The stream failed or stopped before its end; detail is the server's
    // reason, if any. Emitted once, and not after stop().
    void failed(PulseStream::Failure failure, const QString &detail);

private:
    enum class Kind { Play, Record };
    PulseStream(Kind kind, int startTimeoutMs);
    void run();
    void fail(Failure failure, const QString &detail = QString());
    void succeed();
    void contextReady();
    void openPlayback();
    void openRecording(const WavFormat &device, bool monitor);
    void streamReady();
    void writeSamples(size_t wanted);
    void readSamples();
    void updateElapsed();
    QString serverError() const;

    static void contextState(pa_context *c, void *self);
    static void streamState(pa_stream *s, void *self);

    const Kind m_kind;
    const int m_startTimeoutMs;
    // Play: the window of samples to play, in a file or in memory.
    int m_file = -1;
    QByteArray m_memory;
    qint64 m_offset = 0;
    qint64 m_length = 0;
    qint64 m_written = 0;
    bool m_draining = false;
    // Record: where the samples go, and their format.
    FormatChoice m_choose;
    QByteArray m_recorded;
    qint64 m_recordedBefore = 0;
    WavFormat m_format;
    bool m_formatChosen = false;

    // The stream's thread's own.
    pa_mainloop *m_loop = nullptr;
    pa_context *m_context = nullptr;
    pa_stream *m_stream = nullptr;
    bool m_started = false;   // the server took the stream
    bool m_done = false;

    mutable std::mutex m_mutex;   // m_loop's lifetime, for a wake-up from outside
    std::atomic<bool> m_stopping = false;
    std::atomic<qint64> m_elapsedMs = 0;
    std::thread m_thread;
};
