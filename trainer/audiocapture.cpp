#include "audiocapture.h"

#include "soundoptions.h"
#include "soundstream.h"

#include <QIODevice>
#include <QPointer>

#include <cstring>

// What the GUI thread reads the captured bytes from: straight from the
// stream, as they come.
class CaptureStream : public QIODevice
{
public:
    // Most bytes held unread (about 6 minutes at 44100 Hz, 2 channels,
    // 16 bits); beyond that new sound is dropped.
    static constexpr qsizetype limit = 64 << 20;

    CaptureStream(SoundStream *sound, QObject *parent) : QIODevice(parent), m_sound(sound)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override
    {
        take();
        return m_bytes.size() + QIODevice::bytesAvailable();
    }
    // The capture ends: what it caught stays readable.
    void detach()
    {
        take();
        m_sound = nullptr;
    }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        take();
        const qint64 n = qMin<qint64>(maxSize, m_bytes.size());
        if (n > 0) {
            std::memcpy(data, m_bytes.constData(), size_t(n));
            m_bytes.remove(0, n);
        }
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    void take() const
    {
        if (!m_sound)
            return;
        const QByteArray bytes = m_sound->takeCaptured();
        m_bytes.append(bytes.constData(), qMin(bytes.size(), qMax<qsizetype>(0, limit - m_bytes.size())));
    }

    SoundStream *m_sound;   // the capture's, while it runs
    mutable QByteArray m_bytes;
};

namespace {
std::optional<SoundFormat> soundFormat(const QAudioFormat &format)
{
    SoundFormat sound;
    switch (format.sampleFormat()) {
    case QAudioFormat::UInt8:
        sound.sample = SoundFormat::Sample::UInt8;
        break;
    case QAudioFormat::Int16:
        sound.sample = SoundFormat::Sample::Int16;
        break;
    case QAudioFormat::Int32:
        sound.sample = SoundFormat::Sample::Int32;
        break;
    case QAudioFormat::Float:
        sound.sample = SoundFormat::Sample::Float32;
        break;
    default:
        return std::nullopt;
    }
    sound.sampleRate = format.sampleRate();
    sound.channels = format.channelCount();
    if (!sound.isValid())
        return std::nullopt;
    return sound;
}
} // namespace

AudioCapture::AudioCapture(QObject *parent) : QObject(parent)
{
}

AudioCapture::~AudioCapture()
{
    blockSignals(true);
    stop();
}

QIODevice *AudioCapture::stream() const
{
    return m_stream;
}

void AudioCapture::start(const QAudioFormat &format)
{
    stop();
    m_format = format;
    const std::optional<SoundFormat> sound = soundFormat(format);
    const SoundStream::Options options = trainerSoundOptions("Recording", m_startTimeLimitMs, m_stallTimeLimitMs);
    // The server converts the microphone's sound to the format asked for.
    m_sound = SoundStream::record([sound](const SoundFormat &) { return sound; }, {}, options);
    m_stream = new CaptureStream(m_sound.get(), this);
    // The stream's reports are queued from its thread: one about a stream
    // that has since been stopped is old news.
    const QPointer<SoundStream> current(m_sound.get());
    connect(m_sound.get(), &SoundStream::started, this, [this, current] {
        if (!current || current != m_sound.get() || !m_stream)
            return;
        m_running = true;
        emit started();
    });
    connect(m_sound.get(), &SoundStream::captured, this, [this, current] {
        if (current && current == m_sound.get() && m_stream)
            emit m_stream->readyRead();
    });
    connect(m_sound.get(), &SoundStream::failed, this, [this, current](SoundStream::Failure failure) {
        if (current && current == m_sound.get())
            onFailed(int(failure));
    });
    m_sound->start();
}

void AudioCapture::stop()
{
    ++m_generation;
    m_running = false;
    if (CaptureStream *stream = m_stream) {
        stream->detach();
        m_stream = nullptr;
        // Destroyed later: this may run inside a handler of its readyRead.
        stream->close();
        stream->deleteLater();
    }
    m_sound.reset();
}

void AudioCapture::onFailed(int failure)
{
    const auto why = SoundStream::Failure(failure);
    if (!m_running) {
        stop();
        emit failed(why == SoundStream::Failure::NoDevice || why == SoundStream::Failure::DeviceLost
                        ? Failure::NoMicrophone
                        : Failure::NoSoundSystem);
        return;
    }
    // What the stream caught up to its end belongs to the capture: its thread
    // has ended once stop() returns (it never waits on the server).
    m_sound->stop();
    // Handlers may still read what was caught; the capture ends after them
    // unless one of them has ended or replaced it already.
    m_running = false;
    const quint64 generation = m_generation;
    Loss loss = Loss::SoundSystem;
    if (why == SoundStream::Failure::DeviceLost)
        loss = Loss::Microphone;
    else if (why == SoundStream::Failure::Stalled)
        loss = Loss::SoundSystemStalled;
    emit lost(loss);
    if (generation == m_generation)
        stop();
}
