#include "audioplayback.h"

#include "pulsesession.h"
#include "wavwriter.h"

#include <QFile>

#include <pulse/context.h>
#include <pulse/stream.h>

#include <cstdio>
#include <vector>

// One play over a connection of its own; its callbacks run on the session's
// thread, which alone reads the file while the session is open.
class PlaybackSession final : public PulseSession
{
public:
    PlaybackSession(std::FILE *file, const WavWriter::Contents &contents) : m_file(file), m_left(contents.dataSize)
    {
        m_spec.format = PA_SAMPLE_S16LE;
        m_spec.rate = contents.sampleRate;
        m_spec.channels = uint8_t(contents.channels);
        m_frame = qint64(contents.channels) * 2;
    }
    ~PlaybackSession() override
    {
        close();
        std::fclose(m_file);
    }

private:
    void onReady() override;
    void onStreamReady() override
    {
        if (m_left <= 0)
            drain();
    }
    void releaseStreams() override;
    void drain();

    static void streamWrite(pa_stream *s, size_t bytes, void *self);
    static void drained(pa_stream *s, int success, void *self);

    std::FILE *const m_file;
    pa_sample_spec m_spec{};
    qint64 m_frame = 4;
    qint64 m_left;          // bytes of samples not yet written
    pa_stream *m_stream = nullptr;
    bool m_draining = false;
    std::vector<char> m_block;
};

void PlaybackSession::onReady()
{
    m_stream = pa_stream_new(context(), "Playback", &m_spec, nullptr);
    if (!m_stream) {
        end(Event::NoServer);
        return;
    }
    followStream(m_stream);
    pa_stream_set_write_callback(m_stream, &PlaybackSession::streamWrite, this);
    if (pa_stream_connect_playback(m_stream, nullptr, nullptr, PA_STREAM_NOFLAGS, nullptr, nullptr) < 0)
        end(Event::NoDevice);
}

void PlaybackSession::streamWrite(pa_stream *stream, size_t bytes, void *self)
{
    auto *s = static_cast<PlaybackSession *>(self);
    if (s->ended() || s->m_draining)
        return;
    qint64 want = qMin<qint64>(qint64(bytes), s->m_left);
    want -= want % s->m_frame;
    if (want > 0) {
        if (s->m_block.size() < size_t(want))
            s->m_block.resize(size_t(want));
        qint64 got = qint64(std::fread(s->m_block.data(), 1, size_t(want), s->m_file));
        got -= got % s->m_frame;
        if (got > 0 && pa_stream_write(stream, s->m_block.data(), size_t(got), nullptr, 0, PA_SEEK_RELATIVE) < 0)
            got = 0;
        // A file that ends early ends the play there.
        s->m_left = got < want ? 0 : s->m_left - got;
    } else {
        s->m_left = 0;
    }
    if (s->m_left <= 0)
        s->drain();
}

void PlaybackSession::drain()
{
    if (m_draining)
        return;
    m_draining = true;
    pa_operation *op = pa_stream_drain(m_stream, &PlaybackSession::drained, this);
    if (!op) {
        end(Event::Finished);
        return;
    }
    pa_operation_unref(op);
}

void PlaybackSession::drained(pa_stream *, int success, void *self)
{
    auto *s = static_cast<PlaybackSession *>(self);
    // A drain that failed is told by the state of the stream or connection.
    if (success && !s->ended())
        s->end(Event::Finished);
}

void PlaybackSession::releaseStreams()
{
    if (!m_stream)
        return;
    pa_stream_set_state_callback(m_stream, nullptr, nullptr);
    pa_stream_set_write_callback(m_stream, nullptr, nullptr);
    pa_stream_unref(m_stream);
    m_stream = nullptr;
}

// ---------------------------------------------------------------------------

AudioPlayback::AudioPlayback(const QString &fileName, QObject *parent) : QObject(parent), m_fileName(fileName)
{
    m_startTimer.setSingleShot(true);
    connect(&m_startTimer, &QTimer::timeout, this, [this] {
        if (m_state == State::Connecting)
            fail(Problem::NoSoundSystem);
    });
}

AudioPlayback::~AudioPlayback()
{
    blockSignals(true);
    finish();
}

void AudioPlayback::play()
{
    if (m_state != State::Idle)
        return;
    std::FILE *file = std::fopen(QFile::encodeName(m_fileName).constData(), "rb");
    std::optional<WavWriter::Contents> contents;
    if (file) {
        QByteArray head(44, '\0');
        const size_t got = std::fread(head.data(), 1, 44, file);
        head.resize(qsizetype(got));
        QFile info(m_fileName);
        contents = WavWriter::readHeader(head, info.size());
    }
    if (!contents) {
        if (file)
            std::fclose(file);
        // Told once the caller has returned, as every other end of a play.
        setState(State::Connecting);
        QMetaObject::invokeMethod(this, [this] { fail(Problem::BadFile); }, Qt::QueuedConnection);
        return;
    }
    m_session = std::make_unique<PlaybackSession>(file, *contents);
    setState(State::Connecting);
    const bool opened = m_session->open(this, [this](PulseSession::Event event) { onEvent(int(event)); });
    if (!opened) {
        QMetaObject::invokeMethod(this, [this] { fail(Problem::NoSoundSystem); }, Qt::QueuedConnection);
        return;
    }
    m_startTimer.start(m_startTimeLimitMs);
}

void AudioPlayback::finish()
{
    m_startTimer.stop();
    if (m_session) {
        m_session->close();
        m_session.reset();
    }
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

void AudioPlayback::onEvent(int event)
{
    if (!m_session)
        return;
    switch (PulseSession::Event(event)) {
    case PulseSession::Event::Started:
        m_startTimer.stop();
        setState(State::Playing);
        break;
    case PulseSession::Event::Finished:
        finish();
        setState(State::Finished);
        break;
    case PulseSession::Event::Data:
        break;
    case PulseSession::Event::NoServer:
        fail(Problem::NoSoundSystem);
        break;
    case PulseSession::Event::NoDevice:
    case PulseSession::Event::DeviceLost:
        fail(Problem::NoOutput);
        break;
    case PulseSession::Event::ServerLost:
        fail(Problem::SoundSystemLost);
        break;
    }
}
