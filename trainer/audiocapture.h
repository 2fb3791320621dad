#pragma once

#include <QAudioFormat>
#include <QObject>

#include <memory>

class CaptureStream;
class QIODevice;
class SoundStream;

// Capture from the sound server's microphone, and the one owner of the
// stream it comes over (a SoundStream: a connection of its own, on a thread
// of its own, started afresh by each start). No call here waits for the
// server, so a server that is gone, restarting or not answering never holds
// the caller, and one that came back is found by the next start.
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
        SoundSystem,         // the sound server went away
        SoundSystemStalled,  // the sound server stopped answering: no sound came for a while
        Microphone           // the microphone went away, or the server moved the stream off it
    };
    Q_ENUM(Loss)

    // How long a start may take before it counts as failed, and how long a
    // running capture may go without sound before it counts as lost.
    static constexpr int defaultStartTimeLimitMs = 3000;
    static constexpr int defaultStallTimeLimitMs = 4000;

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
    void setStallTimeLimit(int ms) { m_stallTimeLimitMs = ms; }

signals:
    void started();
    // The start failed; the capture is ended.
    void failed(AudioCapture::Failure why);
    // A running capture ended by itself. What it caught until then can still
    // be read from stream() while this is handled; the capture is ended
    // once the handlers have returned.
    void lost(AudioCapture::Loss why);

private:
    void onFailed(int failure);

    std::unique_ptr<SoundStream> m_sound;
    CaptureStream *m_stream = nullptr; // a child of this object, while the capture is active
    QAudioFormat m_format;
    int m_startTimeLimitMs = defaultStartTimeLimitMs;
    int m_stallTimeLimitMs = defaultStallTimeLimitMs;
    bool m_running = false;
    quint64 m_generation = 0; // counts the captures started and ended
};
