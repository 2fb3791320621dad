#pragma once

#include "soundformat.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

struct pa_context;
struct pa_mainloop;
struct pa_operation;
struct pa_source_info;
struct pa_stream;

// One play or one recording through the sound server, on a connection of its
// own that a thread of its own runs. The server goes away and comes back (a
// suspend, a headset, a restart), and a connection that saw it go never works
// again; so each stream connects afresh, and none of its calls runs on the
// caller's thread: a server that has gone or does not answer holds nothing up.
// Everything but the signals is called from the thread that made the stream.
//
// A stream is made stopped: its owner connects to its signals and then calls
// start(), so that a failure found at once is never emitted to nobody.
//
// The server has a bound to take the stream (startTimeoutMs); once it runs, a
// stream whose sound does not move for stallTimeoutMs (a server frozen or
// hung) is a failure. A recording is taken from a microphone, never from the
// monitor of an output: the default input when it is a microphone, else the
// first microphone there is; one moved by the server to a monitor is lost. A
// hole the server reports in a recording is kept as silence, so a recording
// is as long as the time it covered.
class SoundStream : public QObject
{
    Q_OBJECT
public:
    enum class Failure {
        NoServer,     // no sound server to connect to, or it refused the stream
        NoAnswer,     // it did not take the stream within the start bound
        NoDevice,     // nothing to play to, or no microphone to record from
        NoFormat,     // the sound is in no format the server plays or records
        ServerLost,   // the server went away while the stream ran
        Stalled,      // the server stopped answering while the stream ran
        DeviceLost,   // the microphone went, or the stream was moved off it
    };
    Q_ENUM(Failure)

    struct Options {
        int startTimeoutMs = 5000;
        int stallTimeoutMs = 5000;
        QByteArray clientName = "sound";
        QByteArray streamName = "Sound";
    };

    // The format to record in, from the microphone's own; none when there is
    // none to record in. Called on the stream's thread.
    using FormatChoice = std::function<std::optional<SoundFormat>(const SoundFormat &device)>;

    // Plays the bytes [offset, offset + length) of the file at path, in
    // format. Null when it is no file that can be read.
    static std::unique_ptr<SoundStream> playFile(const QString &path, const SoundFormat &format, qint64 offset,
                                                 qint64 length, const Options &options);
    // Plays the samples of data from offset on; data is shared, not copied.
    static std::unique_ptr<SoundStream> playMemory(const QByteArray &data, const SoundFormat &format,
                                                   qint64 offset, const Options &options);
    // Records after the samples in `before`, which are in the format that
    // choose picks.
    static std::unique_ptr<SoundStream> record(FormatChoice choose, QByteArray before, const Options &options);

    // Starts the stream's thread; once, after the signals are connected.
    void start();
    // Stops the stream. The stream's thread never waits on the server, so
    // this returns at once.
    ~SoundStream() override;
    void stop();

    // Sound heard so far while playing, recorded so far while recording.
    qint64 elapsedMs() const { return m_elapsedMs; }

    // What was recorded since the last take (`before` first); for a reader
    // that takes the sound as it comes.
    QByteArray takeCaptured();
    // A recording's samples and their format.
    struct Recording {
        QByteArray samples;
        SoundFormat format;
    };
    // Stops the stream, then gives what was recorded and not taken yet; none
    // when it never got as far as choosing its format.
    std::optional<Recording> takeRecording();

Q_SIGNALS:
    // The server took the stream; it runs.
    void started();
    // A recording has new samples to take; told again after a take.
    void captured();
    // Played to its end.
    void finished();
    // The stream failed or stopped before its end; detail is the server's
    // reason, if any. Emitted once, and not after stop().
    void failed(SoundStream::Failure failure, const QString &detail);

private:
    enum class Kind { Play, Record };
    SoundStream(Kind kind, const Options &options);
    void run();
    void fail(Failure failure, const QString &detail = QString());
    void succeed();
    void contextReady();
    // A request to the server, let go of; when it could not be made, the
    // stream fails as the server's loss. False then.
    bool asked(pa_operation *op);
    void listSources();
    void sourceListed(const pa_source_info *info, int eol, bool isDefault);
    void openPlayback();
    void openRecording();
    void writeSamples(size_t wanted);
    void readSamples();
    void keep(const char *data, qsizetype bytes);
    void tick();
    void moved();
    void movedTo(const pa_source_info *info, int eol);
    void progressed();
    Failure lossOfStream() const;
    QString serverError() const;

    static void contextState(pa_context *c, void *self);
    static void streamState(pa_stream *s, void *self);

    const Kind m_kind;
    const Options m_options;
    // Play: the window of samples to play, in a file or in memory.
    int m_file = -1;
    QByteArray m_memory;
    qint64 m_offset = 0;
    qint64 m_length = 0;
    qint64 m_written = 0;
    bool m_draining = false;
    // Record: where the samples go, and their format.
    FormatChoice m_choose;
    SoundFormat m_format;
    bool m_formatChosen = false;
    SoundFormat m_deviceFormat;
    std::string m_source;       // the microphone chosen
    int m_moveChecks = 0;       // moves whose new source is not known yet
    QByteArray m_held;          // recorded since a move, until the new source is known
    qint64 m_recordedBytes = 0; // after `before`

    // The stream's thread's own.
    pa_mainloop *m_loop = nullptr;
    pa_context *m_context = nullptr;
    pa_stream *m_stream = nullptr;
    bool m_started = false;   // the server took the stream
    bool m_done = false;
    qint64 m_startedUs = 0;
    qint64 m_progressUs = 0;  // when the sound last moved

    mutable std::mutex m_mutex;   // m_loop's lifetime, for a wake-up from outside
    std::mutex m_recordedMutex;   // m_recorded, shared with the taker
    QByteArray m_recorded;
    std::atomic<bool> m_capturedTold = false;
    std::atomic<bool> m_stopping = false;
    std::atomic<qint64> m_elapsedMs = 0;
    std::thread m_thread;
};
