#pragma once

#include <QAudioFormat>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <memory>

class CaptureSession;
class CaptureStream;
class QIODevice;

// Capture from the sound server's microphone, and the one owner of the
// connection it comes over and of the stream it is read from. Each start
// connects to the server afresh, on a thread of its own: no call here waits
// for the server, so a server that is gone, restarting or not answering
// never holds the caller, and one that came back is found by the next start.
//
// Only a real microphone is taken: the monitor of an output (what a sound
// card plays) never is, neither at the start nor when the server moves the
// stream to one. However the capture ends (stop(), a failed start, a loss),
// stream() is null from then on.
class AudioCapture : public QObject
{
    Q_OBJECT
public:
    // Why a start failed.
    enum class Failure {
        NoSoundSystem, // no sound server could be reached, or it did not answer in time
        NoMicrophone   // the server has no microphone
    };
    Q_ENUM(Failure)
    // Why a running capture ended by itself.
    enum class Loss {
        SoundSystem, // the sound server went away
        Microphone   // the microphone went away, or the server moved the stream off it
    };
    Q_ENUM(Loss)

    // How long a start may take before it counts as failed.
    static constexpr int defaultStartTimeLimitMs = 3000;

    explicit AudioCapture(QObject *parent = nullptr);
    ~AudioCapture() override;

    // Ends what runs, then starts capturing in the given format (the server
    // converts the microphone's sound to it). Returns at once: started(),
    // failed() and, later, lost() tell how it goes.
    void start(const QAudioFormat &format);
    // Ends the capture, started or not; safe to call when nothing runs.
    void stop();

    // Started and not ended since.
    bool isRunning() const { return m_stream && m_running; }
    // Starting or running.
    bool isActive() const { return m_stream != nullptr; }
    // Where the captured bytes are read from, while the capture is active;
    // readyRead() tells when bytes have come.
    QIODevice *stream() const;
    // The format the bytes come in.
    QAudioFormat format() const { return m_format; }
    void setStartTimeLimit(int ms) { m_startTimeLimitMs = ms; }

signals:
    void started();
    // The start failed; the capture is ended.
    void failed(AudioCapture::Failure why);
    // A running capture ended by itself. What it caught until then can still
    // be read from stream() while this is handled; the capture is ended
    // once the handlers have returned.
    void lost(AudioCapture::Loss why);

private:
    void onEvent(quint64 generation, int event);
    void onStartTimeout();

    std::unique_ptr<CaptureSession> m_session;
    CaptureStream *m_stream = nullptr; // a child of this object, while the capture is active
    QAudioFormat m_format;
    QTimer m_startTimer;
    int m_startTimeLimitMs = defaultStartTimeLimitMs;
    bool m_running = false;
    quint64 m_generation = 0; // counts the captures started and ended
};
