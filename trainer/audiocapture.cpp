#include "audiocapture.h"

#include <QAudioSource>
#include <QIODevice>

#include <utility>

AudioCapture::AudioCapture(QObject *parent) : QObject(parent) {}

AudioCapture::~AudioCapture()
{
    // Nothing is told any more; what was handed over for deletion goes now,
    // with this object, while its owner is still whole.
    blockSignals(true);
    stop();
}

bool AudioCapture::start(const QAudioDevice &device, const QAudioFormat &requested)
{
    stop();
    m_format = requested;
    if (device.isNull())
        return false;
    if (!device.isFormatSupported(m_format)) {
        const QAudioFormat nearest = device.preferredFormat();
        if (!nearest.isValid() || nearest.sampleFormat() == QAudioFormat::Unknown)
            return false;
        m_format = nearest;
    }
    m_source = new QAudioSource(device, m_format, this);
    m_stream = m_source->start();
    if (!m_stream) {
        stop();
        return false;
    }
    m_running = true;
    connect(m_source, &QAudioSource::stateChanged, this, &AudioCapture::onStateChanged);
    return true;
}

void AudioCapture::stop()
{
    ++m_generation;
    m_running = false;
    m_stream = nullptr;
    QAudioSource *source = std::exchange(m_source, nullptr);
    if (!source)
        return;
    disconnect(source, nullptr, this, nullptr);
    // Stopped at once, so that a read Qt queued for itself finds it stopped
    // rather than its stream closed (libpulse aborts on that). Destroyed
    // later: Qt's capture runs pending events in its destructor, which must
    // not happen inside the handler that stops it.
    source->stop();
    source->deleteLater();
}

qint64 AudioCapture::bytesReady() const
{
    return isRunning() ? m_source->bytesAvailable() : 0;
}

void AudioCapture::onStateChanged()
{
    // Only Qt stops a capture this object still listens to: the sound system
    // or the device went away, and the stream went with it.
    if (!m_running || !m_source || m_source->state() != QAudio::StoppedState)
        return;
    m_running = false;
    m_stream = nullptr;
    // The state change arrives from inside Qt's audio code; the owner hears
    // of it once that has returned, and may then end or replace the capture.
    // A capture ended or replaced meanwhile is not reported as lost.
    const quint64 generation = m_generation;
    QMetaObject::invokeMethod(
        this,
        [this, generation] {
            if (generation == m_generation)
                emit lost();
        },
        Qt::QueuedConnection);
}
