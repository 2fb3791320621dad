/*
 * Plays a window of WAV samples from a file or from memory, or records from the default input,
 * through PulseAudio on a private mainloop driven by a thread per stream. The factories only fill
 * in fields; start() trims the length to whole frames and runs run(), which connects a context,
 * arms a start time-out and a 20 ms clock, and iterates the loop. A ready context leads to
 * openPlayback, or through two info queries to openRecording, whose write or read callbacks move
 * the samples. fail() and succeed() end the loop once and emit unless stop() came first; stop()
 * wakes the loop under m_mutex and joins, so all teardown happens on the stream thread.
 */
#include "pulsestream.h"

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
#include <unistd.h>

namespace {

// How often a playing stream's position is taken from the server's clock.
constexpr pa_usec_t kClockStepUs = 20000;
// What the server holds ahead of what is heard: short, so that a stop is heard
// at once and a loss is found soon.
constexpr pa_usec_t kPlayBufferUs = 150000;
// The size, as a time, of each piece of a recording that the server hands over to the read
// callback.
constexpr pa_usec_t kRecordFragmentUs = 20000;

// Only PCM of 8, 16, 24 or 32 bits and 32-bit float map to a server format, always little-endian
// (8-bit as unsigned); any other tag or width, a channel count outside 1..PA_CHANNELS_MAX, or a
// rate of zero or less gives none.
std::optional<pa_sample_spec> toSampleFormat(const WavFormat &f)
{
    pa_sample_spec sample{};
    if (f.formatTag == WavFormat::Float && f.bitsPerSample == 32)
        sample.format = PA_SAMPLE_FLOAT32LE;
    else if (f.formatTag != WavFormat::Pcm)
        return std::nullopt;
    else if (f.bitsPerSample == 8)
        sample.format = PA_SAMPLE_U8;
    else if (f.bitsPerSample == 16)
        sample.format = PA_SAMPLE_S16LE;
    else if (f.bitsPerSample == 24)
        sample.format = PA_SAMPLE_S24LE;
    else if (f.bitsPerSample == 32)
        sample.format = PA_SAMPLE_S32LE;
    else
        return std::nullopt;
    if (f.channels <= 0 || f.channels > int(PA_CHANNELS_MAX) || f.sampleRate <= 0)
        return std::nullopt;
    sample.channels = quint8(f.channels);
    sample.rate = quint32(f.sampleRate);
    // The library's own check runs as well, so the rate is also held to the library's bounds.
    if (!pa_sample_spec_valid(&sample))
        return std::nullopt;
    return sample;
}

// The input device's own format as a WAV states it; plain 16-bit for one
// (a-law, mu-law) that a recording is not kept in.
WavFormat fromSampleFormat(const pa_sample_spec &sample)
{
    WavFormat f;
    f.channels = sample.channels;
    f.sampleRate = int(sample.rate);
    switch (sample.format) {
    case PA_SAMPLE_U8: f.bitsPerSample = 8; break;
    case PA_SAMPLE_S24LE:
    case PA_SAMPLE_S24BE:
    case PA_SAMPLE_S24_32LE:
    case PA_SAMPLE_S24_32BE: f.bitsPerSample = 24; break;
    case PA_SAMPLE_S32LE:
    case PA_SAMPLE_S32BE: f.bitsPerSample = 32; break;
    case PA_SAMPLE_FLOAT32LE:
    case PA_SAMPLE_FLOAT32BE:
        f.formatTag = WavFormat::Float;
        f.bitsPerSample = 32;
        break;
    // Big-endian device formats keep their width; the stream then asks for the little-endian form
    // through toSampleFormat, and the server converts.
    default: f.bitsPerSample = 16; break;
    }
    return f;
}

// Turns the userdata pointer that every callback here receives back into the stream; each callback
// is registered with `this`.
template <typename Self>
Self *self(void *p)
{
    return static_cast<Self *>(p);
}

} // namespace

// A time-out below 1 ms is raised to 1, so a zero or negative value still arms a timer in the
// future.
PulseStream::PulseStream(Kind kind, int startTimeoutMs)
    : m_kind(kind)
    , m_startTimeoutMs(std::max(startTimeoutMs, 1))
{
}

// The file is opened on the caller's thread, so a missing file gives null at once; a negative
// offset also gives null after closing the file. A negative length becomes 0, which writes nothing
// and goes straight to draining.
std::unique_ptr<PulseStream> PulseStream::playFile(const QString &path, const WavFormat &format, qint64 offset,
                                                   qint64 length, int startTimeoutMs)
{
    const int file = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (file < 0 || offset < 0)
        return file >= 0 ? (::close(file), nullptr) : nullptr;
    std::unique_ptr<PulseStream> s(new PulseStream(Kind::Play, startTimeoutMs));
    s->m_file = file;
    s->m_format = format;
    s->m_offset = offset;
    s->m_length = std::max<qint64>(length, 0);
    return s;
}

// The offset is clamped into the data: e.g. offset 5000 in 4000 bytes becomes 4000, leaving a
// length of 0.
std::unique_ptr<PulseStream> PulseStream::playMemory(const QByteArray &data, const WavFormat &format, qint64 offset,
                                                     int startTimeoutMs)
{
    std::unique_ptr<PulseStream> s(new PulseStream(Kind::Play, startTimeoutMs));
    s->m_memory = data;
    s->m_format = format;
    s->m_offset = std::clamp<qint64>(offset, 0, data.size());
    s->m_length = data.size() - s->m_offset;
    return s;
}

// m_recordedBefore remembers the size of `before`, so elapsedMs counts only what this stream
// records.
std::unique_ptr<PulseStream> PulseStream::record(FormatChoice choose, QByteArray before, int startTimeoutMs)
{
    std::unique_ptr<PulseStream> s(new PulseStream(Kind::Record, startTimeoutMs));
    s->m_choose = std::move(choose);
    s->m_recorded = std::move(before);
    s->m_recordedBefore = s->m_recorded.size();
    return s;
}

// The trim happens before the thread exists, so only the caller touches m_length here: e.g. 1001
// bytes of 16-bit stereo (4-byte frames) become 1000. A recording's length is 0 and stays 0.
void PulseStream::start()
{
    Q_ASSERT(!m_thread.joinable());
    // Whole frames only: the server takes nothing else.
    const int align = std::max(m_format.blockAlign(), 1);
    m_length -= m_length % align;
    m_thread = std::thread([this] { run(); });
}

// The thread is joined before the file is closed, because writeSamples may still be reading from
// it.
PulseStream::~PulseStream()
{
    stop();
    if (m_file >= 0)
        ::close(m_file);
}

// m_stopping is set first, so any fail or succeed from here on emits nothing; the wakeup breaks an
// iterate that is blocked, and holding the lock keeps run() from freeing the loop meanwhile. A
// second call finds the thread already joined.
void PulseStream::stop()
{
    m_stopping = true;
    {
        std::lock_guard lock(m_mutex);
        if (m_loop)
            pa_mainloop_wakeup(m_loop);
    }
    if (m_thread.joinable())
        m_thread.join();
}

// Once stop() has joined, m_recorded and m_format are no longer touched by the thread; the samples
// are moved out, so a second call gives empty samples.
std::optional<PulseStream::Recording> PulseStream::takeRecording()
{
    stop();
    if (!m_formatChosen)
        return std::nullopt;
    return Recording{std::exchange(m_recorded, QByteArray()), m_format};
}

void PulseStream::run()
{
    // A server gone is an error from the socket, not a signal that ends the program.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);

    // m_loop is published under the lock so stop() can wake it; a stop() that comes earlier is
    // seen instead through m_stopping in the loop condition.
    pa_mainloop *loop = pa_mainloop_new();
    {
        std::lock_guard lock(m_mutex);
        m_loop = loop;
    }
    pa_mainloop_api *api = pa_mainloop_get_api(loop);
    m_context = pa_context_new(api, "read");
    // Without a context nothing can be reported by the server, so the failure has no detail.
    if (!m_context) {
        fail(Failure::Unavailable);
    } else {
        pa_context_set_state_callback(m_context, &PulseStream::contextState, this);
        // No server of our own making: one that is not there is reported.
        if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
            fail(Failure::Unavailable, serverError());
    }
    // The timers are armed only when the connect is under way; both are freed together with the
    // loop.
    if (!m_done) {
        // Fires once: if the server has not taken the stream by then it is NoAnswer; once
        // m_started is set it does nothing.
        pa_context_rttime_new(
            m_context, pa_rtclock_now() + pa_usec_t(m_startTimeoutMs) * 1000,
            [](pa_mainloop_api *, pa_time_event *, const struct timeval *, void *p) {
                auto *s = self<PulseStream>(p);
                if (!s->m_started)
                    s->fail(Failure::NoAnswer);
            },
            this);
        // Re-arms itself every 20 ms for as long as the loop runs, refreshing the position while
        // playing.
        pa_context_rttime_new(
            m_context, pa_rtclock_now() + kClockStepUs,
            [](pa_mainloop_api *, pa_time_event *e, const struct timeval *, void *p) {
                auto *s = self<PulseStream>(p);
                s->updateElapsed();
                pa_context_rttime_restart(s->m_context, e, pa_rtclock_now() + kClockStepUs);
            },
            this);
    }
    // Blocks until an event, a timer or stop()'s wakeup; m_done ends the loop after finished or
    // failed, and a loop error ends it too.
    while (!m_done && !m_stopping) {
        if (pa_mainloop_iterate(loop, 1, nullptr) < 0)
            break;
    }
    // The callbacks are cleared before the disconnect, so nothing of this object is called back
    // while the stream is torn down.
    if (m_stream) {
        pa_stream_set_state_callback(m_stream, nullptr, nullptr);
        pa_stream_set_write_callback(m_stream, nullptr, nullptr);
        pa_stream_set_read_callback(m_stream, nullptr, nullptr);
        if (m_kind == Kind::Record && m_started)
            readSamples();   // what came in before the stop is kept
        pa_stream_disconnect(m_stream);
        pa_stream_unref(m_stream);
        m_stream = nullptr;
    }
    if (m_context) {
        pa_context_set_state_callback(m_context, nullptr, nullptr);
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
        m_context = nullptr;
    }
    {
        // Cleared under the lock before the free, so a stop() from another thread never wakes a
        // freed loop.
        std::lock_guard lock(m_mutex);
        m_loop = nullptr;
    }
    // Also frees the time events.
    pa_mainloop_free(loop);
}

// The text of the context's last error; empty when there is no context.
QString PulseStream::serverError() const
{
    return m_context ? QString::fromUtf8(pa_strerror(pa_context_errno(m_context))) : QString();
}

// The first of fail() and succeed() wins: m_done makes later calls do nothing and ends the loop.
// The signal is emitted on the stream's thread, so a receiver on the GUI thread gets it queued
// under Qt's default connection.
void PulseStream::fail(Failure failure, const QString &detail)
{
    if (m_done)
        return;
    m_done = true;
    if (!m_stopping)
        Q_EMIT failed(failure, detail);
}

// elapsedMs is set to the whole length, so a finished play reports all of it rather than the last
// clock reading.
void PulseStream::succeed()
{
    if (m_done)
        return;
    m_done = true;
    m_elapsedMs = m_format.bytesToMs(m_length);
    if (!m_stopping)
        Q_EMIT finished();
}

// A failure before the stream was taken counts as Unavailable, after it as Lost; the other states,
// such as connecting, are waited through.
void PulseStream::contextState(pa_context *c, void *p)
{
    auto *s = self<PulseStream>(p);
    switch (pa_context_get_state(c)) {
    case PA_CONTEXT_READY:
        s->contextReady();
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        s->fail(s->m_started ? Failure::Lost : Failure::Unavailable, s->serverError());
        break;
    default:
        break;
    }
}

// Playback opens at once; a recording first asks for the default source's name, then for that
// source's info, and opens from the second answer.
void PulseStream::contextReady()
{
    if (m_kind == Kind::Play) {
        openPlayback();
        return;
    }
    // The default input device, and whether it is a microphone at all: a
    // server with none offers the monitor of an output instead.
    pa_operation_unref(pa_context_get_server_info(
        m_context,
        [](pa_context *c, const pa_server_info *server, void *p) {
            auto *s = self<PulseStream>(p);
            // No default source named means there is no input at all.
            if (!server || !server->default_source_name || !*server->default_source_name) {
                s->fail(Failure::NoInput);
                return;
            }
            pa_operation_unref(pa_context_get_source_info_by_name(
                c, server->default_source_name,
                [](pa_context *, const pa_source_info *info, int eol, void *p) {
                    auto *s = self<PulseStream>(p);
                    // The info callback runs once with the source, then once more with eol set and
                    // no info; that last call reports NoInput only when no stream was opened, e.g.
                    // when the named source was not found. A negative eol (an error) is treated
                    // the same.
                    if (info)
                        s->openRecording(fromSampleFormat(info->sample_spec), info->monitor_of_sink != PA_INVALID_INDEX);
                    else if (eol != 0 && !s->m_stream)
                        s->fail(Failure::NoInput);
                },
                s));
        },
        this));
}

// A file format the server cannot take is NoFormat; the stream's format is the file's own, with no
// conversion asked for here.
void PulseStream::openPlayback()
{
    const std::optional<pa_sample_spec> sample = toSampleFormat(m_format);
    if (!sample) {
        fail(Failure::NoFormat);
        return;
    }
    m_stream = pa_stream_new(m_context, "Lesson sound", &*sample, nullptr);
    if (!m_stream) {
        fail(Failure::Unavailable, serverError());
        return;
    }
    pa_stream_set_state_callback(m_stream, &PulseStream::streamState, this);
    pa_stream_set_write_callback(
        m_stream, [](pa_stream *, size_t bytes, void *p) { self<PulseStream>(p)->writeSamples(bytes); }, this);
    // Bytes of 0xff make every field (uint32_t)-1, the server's default; only tlength is set, to
    // 150 ms worth of bytes, e.g. 26460 at 44.1 kHz 16-bit stereo.
    pa_buffer_attr attr;
    std::memset(&attr, 0xff, sizeof attr);
    attr.tlength = quint32(pa_usec_to_bytes(kPlayBufferUs, &*sample));
    // Interpolated, auto-updated timing lets pa_stream_get_time give a current position between
    // updates; ADJUST_LATENCY asks the server to size its own latency to tlength.
    const auto flags = pa_stream_flags_t(PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE
                                         | PA_STREAM_ADJUST_LATENCY);
    if (pa_stream_connect_playback(m_stream, nullptr, &attr, flags, nullptr, nullptr) < 0)
        fail(Failure::Unavailable, serverError());
}

// Reached from the source-info callback; once a stream exists or the outcome is settled, later
// calls return. The format is recorded before the stream is made, so takeRecording gives `before`
// in the chosen format even if the stream cannot be made.
void PulseStream::openRecording(const WavFormat &device, bool monitor)
{
    if (m_stream || m_done)
        return;
    if (monitor) {
        fail(Failure::NoInput);
        return;
    }
    const std::optional<WavFormat> chosen = m_choose(device);
    const std::optional<pa_sample_spec> sample = chosen ? toSampleFormat(*chosen) : std::nullopt;
    if (!sample) {
        fail(Failure::NoFormat);
        return;
    }
    m_format = *chosen;
    m_formatChosen = true;
    m_stream = pa_stream_new(m_context, "Recording", &*sample, nullptr);
    if (!m_stream) {
        fail(Failure::Unavailable, serverError());
        return;
    }
    pa_stream_set_state_callback(m_stream, &PulseStream::streamState, this);
    pa_stream_set_read_callback(
        m_stream, [](pa_stream *, size_t, void *p) { self<PulseStream>(p)->readSamples(); }, this);
    pa_buffer_attr attr;
    std::memset(&attr, 0xff, sizeof attr);
    // 20 ms worth of bytes, e.g. 1764 at 44.1 kHz 16-bit mono; the other fields stay at the server
    // default.
    attr.fragsize = quint32(pa_usec_to_bytes(kRecordFragmentUs, &*sample));
    // A microphone that goes away ends the recording; the server would
    // otherwise move it to whatever input is left, a monitor perhaps.
    const auto flags = pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | PA_STREAM_DONT_MOVE);
    if (pa_stream_connect_record(m_stream, nullptr, &attr, flags) < 0)
        fail(Failure::Unavailable, serverError());
}

// READY sets m_started, which turns later failures into Lost, makes the start time-out do nothing,
// and lets updateElapsed read the clock.
void PulseStream::streamState(pa_stream *stream, void *p)
{
    auto *s = self<PulseStream>(p);
    switch (pa_stream_get_state(stream)) {
    case PA_STREAM_READY:
        s->m_started = true;
        break;
    case PA_STREAM_FAILED:
    case PA_STREAM_TERMINATED:
        s->fail(s->m_started ? Failure::Lost : Failure::Unavailable, s->serverError());
        break;
    default:
        break;
    }
}

// Fills what the server asks for in whole frames from m_offset + m_written until m_length is
// reached; after the last write it triggers and drains, and the drain's answer calls succeed().
void PulseStream::writeSamples(size_t wanted)
{
    const size_t align = size_t(std::max(m_format.blockAlign(), 1));
    // A request smaller than one frame is left for the next callback.
    while (wanted >= align && m_written < m_length) {
        void *buffer = nullptr;
        size_t bytes = size_t(std::min<qint64>(qint64(wanted), m_length - m_written));
        if (pa_stream_begin_write(m_stream, &buffer, &bytes) < 0 || !buffer) {
            fail(Failure::Lost, serverError());
            return;
        }
        // The server may hand back a buffer of its own size, so it is clipped again to what is
        // left and to whole frames.
        bytes = std::min<size_t>(bytes, size_t(m_length - m_written));
        bytes -= bytes % align;
        // Nothing whole fits: the buffer is given back unused.
        if (bytes == 0) {
            pa_stream_cancel_write(m_stream);
            break;
        }
        if (m_file < 0) {
            // This stays inside the data, because playMemory bounded m_length by the data's size.
            std::memcpy(buffer, m_memory.constData() + m_offset + m_written, bytes);
        } else {
            size_t got = 0;
            while (got < bytes) {
                // pread takes its position explicitly, so the descriptor's own offset is never
                // used; EINTR retries, while end of file or an error stops short.
                const ssize_t n = ::pread(m_file, static_cast<char *>(buffer) + got, bytes - got,
                                          m_offset + m_written + qint64(got));
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    break;
                got += size_t(n);
            }
            if (got < bytes) {
                // The file shrank or failed: the sound ends here.
                bytes = got - got % align;
                m_length = m_written + qint64(bytes);
            }
        }
        if (bytes == 0) {
            pa_stream_cancel_write(m_stream);
            break;
        }
        // PA_SEEK_RELATIVE appends right after the previous write.
        if (pa_stream_write(m_stream, buffer, bytes, nullptr, 0, PA_SEEK_RELATIVE) < 0) {
            fail(Failure::Lost, serverError());
            return;
        }
        m_written += qint64(bytes);
        wanted -= bytes;
    }
    // m_draining keeps the trigger and the drain to once, though the server may still ask for
    // more.
    if (m_written >= m_length && !m_draining) {
        m_draining = true;
        // A sound shorter than the server's start-up buffer starts now.
        pa_operation_unref(pa_stream_trigger(m_stream, nullptr, nullptr));
        pa_operation_unref(pa_stream_drain(
            m_stream,
            [](pa_stream *, int success, void *p) {
                // Only a drain that succeeded finishes the play.
                if (success)
                    self<PulseStream>(p)->succeed();
            },
            this));
    }
}

// Takes every fragment the server holds, appends it and drops it; elapsed counts only what this
// stream added, not `before`.
void PulseStream::readSamples()
{
    // Silence is 0x80 for 8-bit PCM, whose samples are unsigned, and zero bytes for every other
    // format.
    const char silence = m_format.bitsPerSample == 8 && m_format.formatTag == WavFormat::Pcm ? '\x80' : '\0';
    while (pa_stream_readable_size(m_stream) > 0) {
        const void *data = nullptr;
        size_t bytes = 0;
        if (pa_stream_peek(m_stream, &data, &bytes) < 0) {
            fail(Failure::Lost, serverError());
            return;
        }
        // Nothing to peek ends the pass; no drop may follow a peek that returned no data.
        if (bytes == 0)
            break;
        // A hole in the sound is kept as silence, so the time stays true.
        if (data)
            m_recorded.append(static_cast<const char *>(data), qsizetype(bytes));
        else
            m_recorded.append(qsizetype(bytes), silence);
        // Releases the fragment just peeked, so the next peek moves on.
        pa_stream_drop(m_stream);
    }
    m_elapsedMs = m_format.bytesToMs(m_recorded.size() - m_recordedBefore);
}

// Only a playing stream the server has taken reads the clock; a recording's time comes from
// readSamples. When pa_stream_get_time fails, e.g. before the first timing update, the previous
// value stays.
void PulseStream::updateElapsed()
{
    if (m_kind != Kind::Play || !m_started || !m_stream)
        return;
    pa_usec_t heard = 0;
    if (pa_stream_get_time(m_stream, &heard) < 0)
        return;
    // The heard time is capped at what was written, e.g. 2300 ms reported with 2000 ms written
    // gives 2000.
    m_elapsedMs = std::min<qint64>(qint64(heard / 1000), m_format.bytesToMs(m_written));
}
