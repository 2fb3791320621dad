#include "audiocapture.h"

#include "pulsesession.h"

#include <QIODevice>

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/stream.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>

// ---------------------------------------------------------------------------
// The bytes between the session's thread, which captures them, and the GUI
// thread, which reads them.

class CaptureBuffer
{
public:
    // Most bytes held unread (about 6 minutes at 44100 Hz, 2 channels,
    // 16 bits); beyond that new sound is dropped.
    static constexpr qsizetype limit = 64 << 20;

    // True when the reader is to be told.
    bool append(const char *data, qsizetype size)
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            const qsizetype room = qMax<qsizetype>(0, limit - m_bytes.size());
            m_bytes.append(data, qMin(size, room));
        }
        return !m_told.exchange(true);
    }
    // The reader has been told; what comes from now on is told again.
    void told() { m_told = false; }
    qint64 size() const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_bytes.size();
    }
    qint64 take(char *to, qint64 max)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        const qint64 n = qMin<qint64>(max, m_bytes.size());
        if (n > 0) {
            std::memcpy(to, m_bytes.constData(), size_t(n));
            m_bytes.remove(0, n);
        }
        return n;
    }

private:
    mutable std::mutex m_mutex;
    QByteArray m_bytes;
    std::atomic<bool> m_told{false};
};

// What the GUI thread reads from.
class CaptureStream : public QIODevice
{
public:
    CaptureStream(std::shared_ptr<CaptureBuffer> buffer, QObject *parent)
        : QIODevice(parent), m_buffer(std::move(buffer))
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return m_buffer->size() + QIODevice::bytesAvailable(); }
    void notify()
    {
        m_buffer->told();
        emit readyRead();
    }

protected:
    qint64 readData(char *data, qint64 maxSize) override { return m_buffer->take(data, maxSize); }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    std::shared_ptr<CaptureBuffer> m_buffer;
};

// ---------------------------------------------------------------------------
// One capture over a connection of its own. Its callbacks run on the
// session's thread.

class CaptureSession final : public PulseSession
{
public:
    CaptureSession(const pa_sample_spec &sample, std::shared_ptr<CaptureBuffer> buffer)
        : m_spec(sample), m_buffer(std::move(buffer))
    {
    }
    ~CaptureSession() override { close(); }

private:
    void onReady() override;
    void releaseStreams() override;

    // The first microphone the server lists, when its default source is none.
    void chooseFromList();
    void connectStream();
    void deliver(const void *data, size_t size);

    static bool isMicrophone(const pa_source_info *info)
    {
        // The monitor of a sink hears what is played, not the student.
        return info->monitor_of_sink == PA_INVALID_INDEX;
    }
    static void serverInfo(pa_context *c, const pa_server_info *info, void *self);
    static void defaultSourceInfo(pa_context *c, const pa_source_info *info, int eol, void *self);
    static void listedSourceInfo(pa_context *c, const pa_source_info *info, int eol, void *self);
    static void streamRead(pa_stream *s, size_t bytes, void *self);
    static void streamMoved(pa_stream *s, void *self);
    static void movedSourceInfo(pa_context *c, const pa_source_info *info, int eol, void *self);

    const pa_sample_spec m_spec;
    const std::shared_ptr<CaptureBuffer> m_buffer;
    pa_stream *m_stream = nullptr;
    std::string m_source;    // the microphone chosen
    int m_moveChecks = 0;    // moves whose new source is not known yet
    QByteArray m_held;       // captured since a move, until the new source is known
};

void CaptureSession::onReady()
{
    asked(pa_context_get_server_info(context(), &CaptureSession::serverInfo, this));
}

void CaptureSession::serverInfo(pa_context *c, const pa_server_info *info, void *self)
{
    auto *s = static_cast<CaptureSession *>(self);
    if (s->ended())
        return;
    if (!info) {
        s->end(Event::NoServer);
        return;
    }
    if (!info->default_source_name || !*info->default_source_name) {
        s->chooseFromList();
        return;
    }
    s->asked(pa_context_get_source_info_by_name(c, info->default_source_name, &CaptureSession::defaultSourceInfo,
                                                self));
}

void CaptureSession::defaultSourceInfo(pa_context *, const pa_source_info *info, int eol, void *self)
{
    auto *s = static_cast<CaptureSession *>(self);
    if (s->ended())
        return;
    if (info && isMicrophone(info))
        s->m_source = info->name;
    // eol < 0: the default source is gone already; look for another.
    if (eol == 0)
        return;
    if (s->m_source.empty())
        s->chooseFromList();
    else
        s->connectStream();
}

void CaptureSession::chooseFromList()
{
    asked(pa_context_get_source_info_list(context(), &CaptureSession::listedSourceInfo, this));
}

void CaptureSession::listedSourceInfo(pa_context *, const pa_source_info *info, int eol, void *self)
{
    auto *s = static_cast<CaptureSession *>(self);
    if (s->ended())
        return;
    if (eol < 0) {
        s->end(Event::NoServer);
        return;
    }
    if (info && isMicrophone(info) && s->m_source.empty())
        s->m_source = info->name;
    if (eol == 0)
        return;
    if (s->m_source.empty())
        s->end(Event::NoDevice);
    else
        s->connectStream();
}

void CaptureSession::connectStream()
{
    m_stream = pa_stream_new(context(), "Recording", &m_spec, nullptr);
    if (!m_stream) {
        end(Event::NoServer);
        return;
    }
    followStream(m_stream);
    pa_stream_set_read_callback(m_stream, &CaptureSession::streamRead, this);
    pa_stream_set_moved_callback(m_stream, &CaptureSession::streamMoved, this);
    // Blocks of about 50 ms: the level meter moves smoothly, and a stage's
    // end leaves little unread in the server.
    pa_buffer_attr attr;
    attr.maxlength = uint32_t(-1);
    attr.tlength = uint32_t(-1);
    attr.prebuf = uint32_t(-1);
    attr.minreq = uint32_t(-1);
    attr.fragsize = uint32_t(pa_usec_to_bytes(50 * 1000, &m_spec));
    // Not PA_STREAM_DONT_MOVE: a stream the server moves is looked at, and
    // kept while it stays on a microphone.
    if (pa_stream_connect_record(m_stream, m_source.c_str(), &attr, PA_STREAM_ADJUST_LATENCY) < 0)
        end(Event::NoDevice);
}

void CaptureSession::streamRead(pa_stream *stream, size_t, void *self)
{
    auto *s = static_cast<CaptureSession *>(self);
    while (pa_stream_readable_size(stream) > 0) {
        const void *data = nullptr;
        size_t size = 0;
        if (pa_stream_peek(stream, &data, &size) < 0 || size == 0)
            break;
        // No data with a size is a hole in the stream: nothing to take.
        if (data && !s->ended())
            s->deliver(data, size);
        pa_stream_drop(stream);
    }
}

void CaptureSession::deliver(const void *data, size_t size)
{
    if (m_moveChecks > 0) {
        m_held.append(static_cast<const char *>(data), qsizetype(size));
        return;
    }
    if (m_buffer->append(static_cast<const char *>(data), qsizetype(size)))
        post(Event::Data);
}

void CaptureSession::streamMoved(pa_stream *stream, void *self)
{
    auto *s = static_cast<CaptureSession *>(self);
    if (s->ended())
        return;
    // What comes from the new source is held until it is known to be a
    // microphone.
    if (s->asked(pa_context_get_source_info_by_index(s->context(), pa_stream_get_device_index(stream),
                                                     &CaptureSession::movedSourceInfo, self)))
        ++s->m_moveChecks;
}

void CaptureSession::movedSourceInfo(pa_context *, const pa_source_info *info, int eol, void *self)
{
    auto *s = static_cast<CaptureSession *>(self);
    if (s->ended())
        return;
    if (info && !isMicrophone(info)) {
        s->end(Event::DeviceLost);
        return;
    }
    if (eol == 0)
        return;
    if (eol < 0) {
        // The source it was moved to is gone already.
        s->end(Event::DeviceLost);
        return;
    }
    if (--s->m_moveChecks == 0 && !s->m_held.isEmpty()) {
        const QByteArray held = std::exchange(s->m_held, QByteArray());
        s->deliver(held.constData(), size_t(held.size()));
    }
}

void CaptureSession::releaseStreams()
{
    if (!m_stream)
        return;
    pa_stream_set_state_callback(m_stream, nullptr, nullptr);
    pa_stream_set_read_callback(m_stream, nullptr, nullptr);
    pa_stream_set_moved_callback(m_stream, nullptr, nullptr);
    pa_stream_unref(m_stream);
    m_stream = nullptr;
}

// ---------------------------------------------------------------------------

namespace {
bool sampleSpec(const QAudioFormat &format, pa_sample_spec &sample)
{
    switch (format.sampleFormat()) {
    case QAudioFormat::UInt8:
        sample.format = PA_SAMPLE_U8;
        break;
    case QAudioFormat::Int16:
        sample.format = PA_SAMPLE_S16NE;
        break;
    case QAudioFormat::Int32:
        sample.format = PA_SAMPLE_S32NE;
        break;
    case QAudioFormat::Float:
        sample.format = PA_SAMPLE_FLOAT32NE;
        break;
    default:
        return false;
    }
    sample.rate = uint32_t(qMax(0, format.sampleRate()));
    sample.channels = uint8_t(qBound(0, format.channelCount(), 255));
    return pa_sample_spec_valid(&sample);
}
} // namespace

AudioCapture::AudioCapture(QObject *parent) : QObject(parent)
{
    m_startTimer.setSingleShot(true);
    connect(&m_startTimer, &QTimer::timeout, this, &AudioCapture::onStartTimeout);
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
    const quint64 generation = m_generation;
    auto buffer = std::make_shared<CaptureBuffer>();
    m_stream = new CaptureStream(buffer, this);
    pa_sample_spec sample{};
    bool opened = false;
    if (sampleSpec(format, sample)) {
        m_session = std::make_unique<CaptureSession>(sample, buffer);
        opened = m_session->open(this, [this, generation](PulseSession::Event event) {
            onEvent(generation, int(event));
        });
    }
    if (!opened) {
        // Told as a start that failed, once the caller has returned.
        QMetaObject::invokeMethod(
            this, [this, generation] { onEvent(generation, int(PulseSession::Event::NoServer)); },
            Qt::QueuedConnection);
        return;
    }
    m_startTimer.start(m_startTimeLimitMs);
}

void AudioCapture::stop()
{
    ++m_generation;
    m_startTimer.stop();
    m_running = false;
    if (m_session) {
        m_session->close();
        m_session.reset();
    }
    if (CaptureStream *stream = m_stream) {
        m_stream = nullptr;
        // Destroyed later: this may run inside a handler of its readyRead.
        stream->close();
        stream->deleteLater();
    }
}

void AudioCapture::onStartTimeout()
{
    if (!m_stream || m_running)
        return;
    stop();
    emit failed(Failure::NoSoundSystem);
}

void AudioCapture::onEvent(quint64 generation, int event)
{
    if (generation != m_generation || !m_stream)
        return;
    switch (PulseSession::Event(event)) {
    case PulseSession::Event::Started:
        m_startTimer.stop();
        m_running = true;
        emit started();
        break;
    case PulseSession::Event::Data:
        m_stream->notify();
        break;
    case PulseSession::Event::Finished:
        break;
    case PulseSession::Event::NoServer:
    case PulseSession::Event::NoDevice:
        stop();
        emit failed(PulseSession::Event(event) == PulseSession::Event::NoDevice ? Failure::NoMicrophone
                                                                                 : Failure::NoSoundSystem);
        break;
    case PulseSession::Event::ServerLost:
    case PulseSession::Event::DeviceLost:
        if (!m_running) {
            stop();
            emit failed(PulseSession::Event(event) == PulseSession::Event::DeviceLost ? Failure::NoMicrophone
                                                                                       : Failure::NoSoundSystem);
            break;
        }
        // Handlers may still read what was caught; the capture ends after them
        // unless one of them has ended or replaced it already.
        m_running = false;
        emit lost(PulseSession::Event(event) == PulseSession::Event::ServerLost ? Loss::SoundSystem
                                                                                : Loss::Microphone);
        if (generation == m_generation)
            stop();
        break;
    }
}
