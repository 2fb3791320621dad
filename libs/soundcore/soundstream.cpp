/*
 * Runs one play or one recording on a PulseAudio connection, driven by a private main loop on the
 * stream's own thread. The factories set up the samples to play or the format chooser. start()
 * trims a play to whole frames and launches run(), which connects, arms a repeating tick and
 * iterates the loop until the stream ends or stop() wakes it. Server callbacks reach the object
 * through their void pointer: a ready context opens playback, or finds a microphone and opens the
 * recording. fail() and succeed() each set m_done, which ends the loop. The caller's thread shares
 * only the recorded bytes, the stop flag and the elapsed time.
 */
#include "soundstream.h"

#include <QFile>

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>
#include <pulse/rtclock.h>
#include <pulse/stream.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// How often the stream's thread takes the position from the server's clock
// and looks for a stall.
constexpr pa_usec_t kTickUs = 20000;
// What the server holds ahead of what is heard: short, so that a stop is heard
// at once and a loss is found soon.
constexpr pa_usec_t kPlayBufferUs = 150000;
// The size of the pieces the server is asked to hand recorded sound over in.
constexpr pa_usec_t kRecordFragmentUs = 20000;

// None when the format fails its own bounds or the server's check.
std::optional<pa_sample_spec> toSampleSpec(const SoundFormat &f)
{
    if (!f.isValid())
        return std::nullopt;
    pa_sample_spec sample{};
    switch (f.sample) {
    case SoundFormat::Sample::UInt8: sample.format = PA_SAMPLE_U8; break;
    case SoundFormat::Sample::Int16: sample.format = PA_SAMPLE_S16LE; break;
    case SoundFormat::Sample::Int24: sample.format = PA_SAMPLE_S24LE; break;
    case SoundFormat::Sample::Int32: sample.format = PA_SAMPLE_S32LE; break;
    case SoundFormat::Sample::Float32: sample.format = PA_SAMPLE_FLOAT32LE; break;
    }
    // isValid keeps channels at 32 or fewer, so the cast cannot wrap.
    sample.channels = quint8(f.channels);
    sample.rate = quint32(f.sampleRate);
    if (!pa_sample_spec_valid(&sample))
        return std::nullopt;
    return sample;
}

// The device's own format; plain 16-bit for one (a-law, mu-law) that no
// sound is kept in.
SoundFormat fromSampleSpec(const pa_sample_spec &sample)
{
    SoundFormat f;
    f.channels = sample.channels;
    f.sampleRate = int(sample.rate);
    // Byte order is dropped: toSampleSpec always opens the stream little-endian, whatever the
    // device's order.
    switch (sample.format) {
    case PA_SAMPLE_U8: f.sample = SoundFormat::Sample::UInt8; break;
    case PA_SAMPLE_S24LE:
    case PA_SAMPLE_S24BE:
    case PA_SAMPLE_S24_32LE:
    case PA_SAMPLE_S24_32BE: f.sample = SoundFormat::Sample::Int24; break;
    case PA_SAMPLE_S32LE:
    case PA_SAMPLE_S32BE: f.sample = SoundFormat::Sample::Int32; break;
    case PA_SAMPLE_FLOAT32LE:
    case PA_SAMPLE_FLOAT32BE: f.sample = SoundFormat::Sample::Float32; break;
    default: f.sample = SoundFormat::Sample::Int16; break;
    }
    return f;
}

bool isMicrophone(const pa_source_info *info)
{
    // The monitor of an output hears what is played, not the speaker.
    return info->monitor_of_sink == PA_INVALID_INDEX;
}

qint64 nowUs()
{
    // Monotonic microseconds from the library's clock, the same one the timer events are set on.
    return qint64(pa_rtclock_now());
}

SoundStream *self(void *p)
{
    // Every callback is registered with this stream as its userdata.
    return static_cast<SoundStream *>(p);
}

} // namespace

SoundStream::SoundStream(Kind kind, const Options &options)
    : m_kind(kind)
    , m_options(options)
{
}

std::unique_ptr<SoundStream> SoundStream::playFile(const QString &path, const SoundFormat &format, qint64 offset,
                                                   qint64 length, const Options &options)
{
    // O_CLOEXEC keeps the descriptor out of child processes.
    const int file = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return nullptr;
    // A folder opens, and reads as nothing.
    struct stat info {};
    if (offset < 0 || ::fstat(file, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(file);
        return nullptr;
    }
    std::unique_ptr<SoundStream> s(new SoundStream(Kind::Play, options));
    s->m_file = file;
    s->m_format = format;
    s->m_offset = offset;
    // A negative length plays nothing: the stream ends as soon as the server first asks for
    // samples.
    s->m_length = std::max<qint64>(length, 0);
    return s;
}

std::unique_ptr<SoundStream> SoundStream::playMemory(const QByteArray &data, const SoundFormat &format,
                                                     qint64 offset, const Options &options)
{
    std::unique_ptr<SoundStream> s(new SoundStream(Kind::Play, options));
    s->m_memory = data;
    s->m_format = format;
    // An offset past the end clamps to the end and gives an empty play; a negative one clamps to
    // 0.
    s->m_offset = std::clamp<qint64>(offset, 0, data.size());
    s->m_length = data.size() - s->m_offset;
    return s;
}

std::unique_ptr<SoundStream> SoundStream::record(FormatChoice choose, QByteArray before, const Options &options)
{
    std::unique_ptr<SoundStream> s(new SoundStream(Kind::Record, options));
    // before becomes the start of the recorded buffer, so the first takeCaptured() returns it
    // ahead of anything new.
    s->m_choose = std::move(choose);
    s->m_recorded = std::move(before);
    return s;
}

void SoundStream::start()
{
    // Only once: a second thread would share every member with the first.
    Q_ASSERT(!m_thread.joinable());
    if (m_kind == Kind::Play) {
        // Whole frames only: the server takes nothing else.
        const int align = std::max(m_format.bytesPerFrame(), 1);
        // Example: 1003 bytes of 16-bit stereo, with 4-byte frames, play as 1000.
        m_length -= m_length % align;
    }
    // The thread uses this object, so the destructor's stop() joins it before the members go.
    m_thread = std::thread([this] { run(); });
}

SoundStream::~SoundStream()
{
    stop();
    if (m_file >= 0)
        ::close(m_file);
}

void SoundStream::stop()
{
    // Set before the wake-up, so the woken loop sees it and leaves. The lock keeps m_loop from
    // being freed between the check and the wake-up.
    m_stopping = true;
    {
        std::lock_guard lock(m_mutex);
        if (m_loop)
            pa_mainloop_wakeup(m_loop);
    }
    // Once joined, no callback can touch the object. A stream that was never started has no thread
    // to join.
    if (m_thread.joinable())
        m_thread.join();
}

QByteArray SoundStream::takeCaptured()
{
    std::lock_guard lock(m_recordedMutex);
    // Cleared with the take, so the next keep() emits captured() again.
    m_capturedTold = false;
    return std::exchange(m_recorded, QByteArray());
}

std::optional<SoundStream::Recording> SoundStream::takeRecording()
{
    // The thread has ended, so m_formatChosen and m_format have no writer left.
    stop();
    if (!m_formatChosen)
        return std::nullopt;
    return Recording{takeCaptured(), m_format};
}

void SoundStream::run()
{
    // A server gone is an error from the socket, not a signal that ends the program.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    // The mask holds for this thread only.
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);

    // m_loop is published under the lock so that stop() can wake it.
    pa_mainloop *loop = pa_mainloop_new();
    {
        std::lock_guard lock(m_mutex);
        m_loop = loop;
    }
    // The start bound counts from here, before the connect.
    m_startedUs = nowUs();
    m_context = pa_context_new(pa_mainloop_get_api(loop), m_options.clientName.constData());
    if (!m_context) {
        fail(Failure::NoServer);
    } else {
        pa_context_set_state_callback(m_context, &SoundStream::contextState, this);
        // No server of our own making: one that is not there is reported.
        if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
            fail(Failure::NoServer, serverError());
    }
    // A failed connect has already set m_done, so no timer is armed and the loop below never runs.
    if (!m_done) {
        pa_context_rttime_new(
            m_context, pa_rtclock_now() + kTickUs,
            [](pa_mainloop_api *, pa_time_event *e, const struct timeval *, void *p) {
                // The time event fires once per arming; it is re-armed every 20 ms until the
                // stream is done.
                auto *s = self(p);
                s->tick();
                if (!s->m_done)
                    pa_context_rttime_restart(s->m_context, e, pa_rtclock_now() + kTickUs);
            },
            this);
    }
    while (!m_done && !m_stopping) {
        // Blocks until an event or a wake-up. A negative result ends the loop with no signal, as a
        // stop does.
        if (pa_mainloop_iterate(loop, 1, nullptr) < 0)
            break;
    }
    if (m_stream) {
        // The callbacks are cleared first, so the disconnect cannot call back into a stream being
        // torn down.
        pa_stream_set_state_callback(m_stream, nullptr, nullptr);
        pa_stream_set_write_callback(m_stream, nullptr, nullptr);
        pa_stream_set_read_callback(m_stream, nullptr, nullptr);
        pa_stream_set_moved_callback(m_stream, nullptr, nullptr);
        // With a move still unchecked the samples would only go to m_held, which is never kept
        // then.
        if (m_kind == Kind::Record && m_started && m_moveChecks == 0)
            readSamples();   // what came in before the stop is kept
        pa_stream_disconnect(m_stream);
        pa_stream_unref(m_stream);
        m_stream = nullptr;
    }
    if (m_context) {
        // Cleared before the disconnect, so contextState does not fail the stream while it is
        // being torn down.
        pa_context_set_state_callback(m_context, nullptr, nullptr);
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
        m_context = nullptr;
    }
    {
        std::lock_guard lock(m_mutex);
        // Cleared under the lock before the free, so a stop() from outside never wakes a freed
        // loop.
        m_loop = nullptr;
    }
    // Also frees the time events.
    pa_mainloop_free(loop);
}

QString SoundStream::serverError() const
{
    // Empty when there is no context to ask.
    return m_context ? QString::fromUtf8(pa_strerror(pa_context_errno(m_context))) : QString();
}

void SoundStream::fail(Failure failure, const QString &detail)
{
    // Only the first end counts: a later failure, or a success after a failure, is dropped.
    if (m_done)
        return;
    m_done = true;
    // After stop() the end is quiet, since the owner asked for it.
    if (!m_stopping)
        Q_EMIT failed(failure, detail);
}

void SoundStream::succeed()
{
    if (m_done)
        return;
    m_done = true;
    // The elapsed time jumps to the full window once drained, whatever the last tick saw.
    m_elapsedMs = m_format.bytesToMs(m_length);
    if (!m_stopping)
        Q_EMIT finished();
}

// How a stream that the server ended was lost: with the connection, or alone
// (its device went, and the server had nowhere to move it).
SoundStream::Failure SoundStream::lossOfStream() const
{
    // A context that is not ready means the connection itself went; m_started tells a loss mid-run
    // from one before the server took the stream.
    if (pa_context_get_state(m_context) != PA_CONTEXT_READY)
        return m_started ? Failure::ServerLost : Failure::NoServer;
    return m_started ? Failure::DeviceLost : Failure::NoDevice;
}

void SoundStream::contextState(pa_context *c, void *p)
{
    auto *s = self(p);
    switch (pa_context_get_state(c)) {
    case PA_CONTEXT_READY:
        s->contextReady();
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        s->fail(s->lossOfStream(), s->serverError());
        break;
    default:
        break;
    }
}

void SoundStream::contextReady()
{
    if (m_kind == Kind::Play) {
        openPlayback();
        return;
    }
    // The default input when it is a microphone; a server with none offers
    // the monitor of an output instead, which is never taken.
    pa_operation *op = pa_context_get_server_info(
        m_context,
        [](pa_context *c, const pa_server_info *server, void *p) {
            auto *s = self(p);
            // The answer may come after the stream has ended, and is then dropped.
            if (s->m_done)
                return;
            if (!server) {
                s->fail(Failure::NoServer, s->serverError());
                return;
            }
            // An empty default name counts as none, and the whole list is searched instead.
            if (server->default_source_name && *server->default_source_name)
                s->asked(pa_context_get_source_info_by_name(
                    c, server->default_source_name,
                    [](pa_context *, const pa_source_info *info, int eol, void *p) {
                        self(p)->sourceListed(info, eol, true);
                    },
                    s));
            else
                s->listSources();
        },
        this);
    // A null operation means the request was never sent, and asked() fails the stream.
    asked(op);
}

bool SoundStream::asked(pa_operation *op)
{
    if (!op) {
        fail(m_started ? Failure::ServerLost : Failure::NoServer, serverError());
        return false;
    }
    pa_operation_unref(op);
    return true;
}

void SoundStream::listSources()
{
    asked(pa_context_get_source_info_list(
        m_context,
        [](pa_context *, const pa_source_info *info, int eol, void *p) { self(p)->sourceListed(info, eol, false); },
        this));
}

// isDefault: the answer about the default input; else one of the list.
void SoundStream::sourceListed(const pa_source_info *info, int eol, bool isDefault)
{
    // Once a stream is open or the end is reached, later answers from a list still running are
    // ignored.
    if (m_done || m_stream)
        return;
    // Only the first microphone seen is taken.
    if (info && isMicrophone(info) && m_source.empty()) {
        m_source = info->name;
        m_deviceFormat = fromSampleSpec(info->sample_spec);
    }
    // eol 0 marks one entry of several; a positive eol ends the answer, and a negative one is an
    // error.
    if (eol == 0)
        return;
    if (!m_source.empty()) {
        openRecording();
        return;
    }
    if (!isDefault) {
        // An error while listing is the server's; a list that ended with no microphone means there
        // is no device.
        fail(eol < 0 ? Failure::NoServer : Failure::NoDevice, eol < 0 ? serverError() : QString());
        return;
    }
    // The default is a monitor, or gone already: the first microphone listed.
    listSources();
}

void SoundStream::openPlayback()
{
    const std::optional<pa_sample_spec> sample = toSampleSpec(m_format);
    if (!sample) {
        fail(Failure::NoFormat);
        return;
    }
    m_stream = pa_stream_new(m_context, m_options.streamName.constData(), &*sample, nullptr);
    if (!m_stream) {
        fail(Failure::NoServer, serverError());
        return;
    }
    pa_stream_set_state_callback(m_stream, &SoundStream::streamState, this);
    pa_stream_set_write_callback(
        m_stream, [](pa_stream *, size_t bytes, void *p) { self(p)->writeSamples(bytes); }, this);
    pa_buffer_attr attr;
    // All 0xff bytes set each field to -1, which asks the server for its default; only the target
    // length is set.
    std::memset(&attr, 0xff, sizeof attr);
    // Example: 150 ms at 44100 Hz, 16-bit stereo is 6615 frames, 26460 bytes.
    attr.tlength = quint32(pa_usec_to_bytes(kPlayBufferUs, &*sample));
    // Interpolated timing lets pa_stream_get_time in tick() give a fresh position between updates
    // from the server.
    const auto flags = pa_stream_flags_t(PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE
                                         | PA_STREAM_ADJUST_LATENCY);
    if (pa_stream_connect_playback(m_stream, nullptr, &attr, flags, nullptr, nullptr) < 0)
        fail(Failure::NoDevice, serverError());
}

void SoundStream::openRecording()
{
    // No chooser, or a choice of nothing, fails the same way as a format the server rejects.
    const std::optional<SoundFormat> chosen = m_choose ? m_choose(m_deviceFormat) : std::nullopt;
    const std::optional<pa_sample_spec> sample = chosen ? toSampleSpec(*chosen) : std::nullopt;
    if (!sample) {
        fail(Failure::NoFormat);
        return;
    }
    m_format = *chosen;
    // Set before the stream exists, so takeRecording() gives the format and the `before` samples
    // even when the connect then fails.
    m_formatChosen = true;
    m_stream = pa_stream_new(m_context, m_options.streamName.constData(), &*sample, nullptr);
    if (!m_stream) {
        fail(Failure::NoServer, serverError());
        return;
    }
    pa_stream_set_state_callback(m_stream, &SoundStream::streamState, this);
    pa_stream_set_read_callback(
        m_stream, [](pa_stream *, size_t, void *p) { self(p)->readSamples(); }, this);
    pa_stream_set_moved_callback(m_stream, [](pa_stream *, void *p) { self(p)->moved(); }, this);
    pa_buffer_attr attr;
    std::memset(&attr, 0xff, sizeof attr);
    // Example: 20 ms at 48000 Hz, 16-bit mono is 960 frames, 1920 bytes.
    attr.fragsize = quint32(pa_usec_to_bytes(kRecordFragmentUs, &*sample));
    // Free to move: a stream the server moves is looked at, and kept while it
    // stays on a microphone.
    if (pa_stream_connect_record(m_stream, m_source.c_str(), &attr, PA_STREAM_ADJUST_LATENCY) < 0)
        fail(Failure::NoDevice, serverError());
}

void SoundStream::streamState(pa_stream *stream, void *p)
{
    auto *s = self(p);
    switch (pa_stream_get_state(stream)) {
    case PA_STREAM_READY:
        // Only the first READY counts, and none after the end.
        if (!s->m_started && !s->m_done) {
            s->m_started = true;
            // The stall clock starts here, not at the connect.
            s->m_progressUs = nowUs();
            if (!s->m_stopping)
                Q_EMIT s->started();
        }
        break;
    case PA_STREAM_FAILED:
    case PA_STREAM_TERMINATED:
        s->fail(s->lossOfStream(), s->serverError());
        break;
    default:
        break;
    }
}

void SoundStream::progressed()
{
    m_progressUs = nowUs();
}

void SoundStream::tick()
{
    const qint64 now = nowUs();
    if (!m_started) {
        // Until the server takes the stream only the start bound applies; with 5000 ms the first
        // tick at or past 5 s after run() began fails it.
        if (now - m_startedUs >= qint64(m_options.startTimeoutMs) * 1000)
            fail(Failure::NoAnswer);
        return;
    }
    if (m_kind == Kind::Play && m_stream) {
        pa_usec_t heard = 0;
        if (pa_stream_get_time(m_stream, &heard) == 0) {
            // Capped at what was written, so the time never runs ahead of the samples handed over.
            const qint64 ms = std::min<qint64>(qint64(heard / 1000), m_format.bytesToMs(m_written));
            // Only a changed position counts as progress: a clock that stands still lets the stall
            // bound run out. A recording makes progress in readSamples instead.
            if (ms != m_elapsedMs) {
                m_elapsedMs = ms;
                progressed();
            }
        }
    }
    // Nothing heard of the server for so long: it is frozen or hung, and a
    // play or recording that waits on it would wait for ever.
    if (now - m_progressUs >= qint64(m_options.stallTimeoutMs) * 1000)
        fail(Failure::Stalled);
}

void SoundStream::writeSamples(size_t wanted)
{
    const size_t align = size_t(std::max(m_format.bytesPerFrame(), 1));
    // A request smaller than a frame is left for the server's next one.
    while (wanted >= align && m_written < m_length) {
        void *buffer = nullptr;
        size_t bytes = size_t(std::min<qint64>(qint64(wanted), m_length - m_written));
        // The server may change bytes to the size of the buffer it hands out, so bytes is capped
        // again below.
        if (pa_stream_begin_write(m_stream, &buffer, &bytes) < 0 || !buffer) {
            fail(Failure::ServerLost, serverError());
            return;
        }
        bytes = std::min<size_t>(bytes, size_t(m_length - m_written));
        bytes -= bytes % align;
        // A negative descriptor means the samples come from memory.
        if (bytes > 0 && m_file < 0) {
            std::memcpy(buffer, m_memory.constData() + m_offset + m_written, bytes);
        } else if (bytes > 0) {
            size_t got = 0;
            while (got < bytes) {
                const ssize_t n = ::pread(m_file, static_cast<char *>(buffer) + got, bytes - got,
                                          m_offset + m_written + qint64(got));
                if (n < 0 && errno == EINTR)
                    continue;
                // 0 is the end of the file, and a negative result other than EINTR is an error;
                // both stop the reading.
                if (n <= 0)
                    break;
                got += size_t(n);
            }
            if (got < bytes) {
                // The file shrank or failed: the sound ends here.
                bytes = got - got % align;
                // A shorter m_length makes the drain below start at once. Example: 1000 bytes
                // wanted and 998 read with 4-byte frames: 996 play and the sound ends there.
                m_length = m_written + qint64(bytes);
            }
        }
        if (bytes == 0) {
            // Nothing to write: the buffer from begin_write is handed back unused.
            pa_stream_cancel_write(m_stream);
            break;
        }
        if (pa_stream_write(m_stream, buffer, bytes, nullptr, 0, PA_SEEK_RELATIVE) < 0) {
            fail(Failure::ServerLost, serverError());
            return;
        }
        m_written += qint64(bytes);
        wanted -= bytes;
    }
    // Reached once, when the last byte is written, or at the first request for an empty window.
    if (m_written >= m_length && !m_draining) {
        m_draining = true;
        // A sound shorter than the server's start-up buffer starts now.
        if (pa_operation *op = pa_stream_trigger(m_stream, nullptr, nullptr))
            pa_operation_unref(op);
        // Only a successful drain ends the play; an unsuccessful one emits nothing here.
        asked(pa_stream_drain(
            m_stream,
            [](pa_stream *, int success, void *p) {
                if (success)
                    self(p)->succeed();
            },
            this));
    }
}

void SoundStream::readSamples()
{
    while (pa_stream_readable_size(m_stream) > 0) {
        const void *data = nullptr;
        size_t bytes = 0;
        // A failed peek is treated as a loss of the server.
        if (pa_stream_peek(m_stream, &data, &bytes) < 0) {
            fail(Failure::ServerLost, serverError());
            return;
        }
        if (bytes == 0)
            break;
        // A hole in the sound is kept as silence, so the time stays true.
        if (data)
            keep(static_cast<const char *>(data), qsizetype(bytes));
        else
            keep(QByteArray(qsizetype(bytes), m_format.silence()).constData(), qsizetype(bytes));
        // Each piece must be dropped before the next is peeked, a hole as well.
        pa_stream_drop(m_stream);
        progressed();
    }
}

void SoundStream::keep(const char *data, qsizetype bytes)
{
    // What comes from a source the stream was moved to waits until the
    // source is known to be a microphone.
    if (m_moveChecks > 0) {
        // Held bytes count toward neither the elapsed time nor captured() until the move is
        // cleared.
        m_held.append(data, bytes);
        return;
    }
    {
        std::lock_guard lock(m_recordedMutex);
        m_recorded.append(data, bytes);
    }
    // The count excludes `before`, so elapsed time covers only what this stream recorded.
    m_recordedBytes += bytes;
    m_elapsedMs = m_format.bytesToMs(m_recordedBytes);
    // The exchange makes captured() fire once per take: later samples add to the buffer quietly
    // until takeCaptured() clears the flag.
    if (!m_capturedTold.exchange(true) && !m_stopping)
        Q_EMIT captured();
}

void SoundStream::moved()
{
    if (m_done)
        return;
    // Counted only when the request was sent; an unsent one has already ended the stream.
    if (asked(pa_context_get_source_info_by_index(
            m_context, pa_stream_get_device_index(m_stream),
            [](pa_context *, const pa_source_info *info, int eol, void *p) { self(p)->movedTo(info, eol); }, this)))
        ++m_moveChecks;
}

void SoundStream::movedTo(const pa_source_info *info, int eol)
{
    if (m_done)
        return;
    // A monitor is no microphone, and a source gone already is none at all.
    if ((info && !isMicrophone(info)) || eol < 0) {
        m_held.clear();
        fail(Failure::DeviceLost);
        return;
    }
    // An entry with eol 0 is the answer itself; the check finishes when the positive eol follows.
    if (eol == 0)
        return;
    // With two moves in flight the held bytes wait for both answers; the last answer releases them
    // into the recording in order.
    if (--m_moveChecks == 0 && !m_held.isEmpty()) {
        const QByteArray held = std::exchange(m_held, QByteArray());
        keep(held.constData(), held.size());
    }
}
