/*
 * Plays a recording the trainer wrote. play() reads the file's 44-byte header, hands the samples
 * after it to a SoundStream, and maps the stream's started, finished and failed signals onto this
 * object's State and Problem. The state goes from Idle to Connecting, then to Playing, Finished or
 * Failed. fail() does nothing once Finished or Failed, so failed is emitted at most once. finish()
 * only releases the stream.
 */
#include "audioplayback.h"

#include "soundoptions.h"
#include "soundstream.h"
#include "wavwriter.h"

#include <QFile>
#include <QPointer>

AudioPlayback::AudioPlayback(const QString &fileName, QObject *parent) : QObject(parent), m_fileName(fileName)
{
}

AudioPlayback::~AudioPlayback()
{
    // Signals are blocked first, so nothing this object emits while the stream is dropped reaches
    // a receiver.
    blockSignals(true);
    finish();
}

void AudioPlayback::play()
{
    // Only an Idle object plays; a second call, or one after an end, does nothing.
    if (m_state != State::Idle)
        return;
    // The trainer's own files: the canonical header, then 16-bit samples.
    constexpr qint64 headerSize = 44;
    std::optional<WavWriter::Contents> contents;
    QFile file(m_fileName);
    if (file.open(QIODevice::ReadOnly))
        contents = WavWriter::readHeader(file.read(headerSize), file.size());
    file.close();
    if (contents) {
        SoundFormat format;
        format.sample = SoundFormat::Sample::Int16;
        format.sampleRate = int(contents->sampleRate);
        format.channels = int(contents->channels);
        const SoundStream::Options options = trainerSoundOptions("Playback", m_startTimeLimitMs, m_stallTimeLimitMs);
        m_stream = SoundStream::playFile(m_fileName, format, headerSize, qint64(contents->dataSize), options);
    }
    // Connecting is set even without a stream, so the queued BadFile then moves the state from
    // Connecting to Failed.
    setState(State::Connecting);
    if (!m_stream) {
        // Told once the caller has returned, as every other end of a play.
        QMetaObject::invokeMethod(this, [this] { fail(Problem::BadFile); }, Qt::QueuedConnection);
        return;
    }
    // Each handler checks that its sender is still m_stream; after finish() drops the stream,
    // nothing it sends is acted on.
    const QPointer<SoundStream> current(m_stream.get());
    connect(m_stream.get(), &SoundStream::started, this, [this, current] {
        if (current && current == m_stream.get())
            setState(State::Playing);
    });
    connect(m_stream.get(), &SoundStream::finished, this, [this, current] {
        if (!current || current != m_stream.get())
            return;
        finish();
        setState(State::Finished);
    });
    connect(m_stream.get(), &SoundStream::failed, this, [this, current](SoundStream::Failure failure) {
        if (!current || current != m_stream.get())
            return;
        switch (failure) {
        case SoundStream::Failure::NoServer:
        case SoundStream::Failure::NoAnswer:
            fail(Problem::NoSoundSystem);
            break;
        case SoundStream::Failure::NoDevice:
        case SoundStream::Failure::DeviceLost:
            fail(Problem::NoOutput);
            break;
        case SoundStream::Failure::NoFormat:
            fail(Problem::BadFile);
            break;
        case SoundStream::Failure::ServerLost:
            fail(Problem::SoundSystemLost);
            break;
        case SoundStream::Failure::Stalled:
            fail(Problem::SoundSystemStalled);
            break;
        }
    });
    m_stream->start();
}

void AudioPlayback::finish()
{
    m_stream.reset();
}

void AudioPlayback::fail(Problem why)
{
    if (m_state == State::Failed || m_state == State::Finished)
        return;
    finish();
    m_problem = why;
    setState(State::Failed);
    emit failed(why);
}

void AudioPlayback::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(state);
}
