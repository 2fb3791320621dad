#pragma once

#include <QAudioDevice>
#include <QAudioFormat>
#include <QObject>
#include <QPointer>

class QAudioSource;
class QIODevice;

// Capture from one input device, and the one owner of Qt's capture object
// and of the stream it reads from. However the capture ends (stop(), the
// sound system going away, the owner going), stream() is null from then on:
// no pointer to either outlives them.
class AudioCapture : public QObject
{
    Q_OBJECT
public:
    explicit AudioCapture(QObject *parent = nullptr);
    ~AudioCapture() override;

    // Ends what runs, then captures from device in the requested format, or
    // in the device's own when it does not offer that. False when the device
    // is null, offers no usable format or does not start.
    bool start(const QAudioDevice &device, const QAudioFormat &requested);
    // Ends the capture; safe to call when nothing runs.
    void stop();

    // Started and not ended since, by stop() or by the system.
    bool isRunning() const { return m_running && m_stream; }
    // The captured bytes; null when no capture runs.
    QIODevice *stream() const { return m_stream; }
    // The format the bytes come in.
    QAudioFormat format() const { return m_format; }
    // What the capture holds and has not handed to the stream yet.
    qint64 bytesReady() const;

signals:
    // A running capture ended by itself: the device or the sound system went
    // away. Sent once the handler that noticed it has returned.
    void lost();

private:
    void onStateChanged();

    QAudioSource *m_source = nullptr; // a child of this object
    QPointer<QIODevice> m_stream;     // deleted by Qt as the capture closes
    QAudioFormat m_format;
    bool m_running = false;
    quint64 m_generation = 0; // counts the captures ended
};
