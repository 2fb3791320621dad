/*
 * Reads and writes WAV files and converts linear samples between formats. WavFormat derives sizes
 * and durations from rate, channels and sample width; parseChunks walks the RIFF chunks of a
 * device, checkFormat vets what the "fmt " chunk claims, and parse chains the two. PcmConverter
 * streams bytes through push, which completes cut-off frames, mixes each block into the target's
 * channels and either encodes it at once or feeds libsamplerate; finish flushes the resampler and
 * pads the output to its exact expected length.
 */
#include "wavfile.h"

#include "wavheader.h"

#include <QBuffer>
#include <QFile>
#include <QSaveFile>
#include <QtEndian>

#include <samplerate.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

bool WavFormat::isSound() const
{
    // The rate and channel bounds hold for every tag; only PCM and float have their sample sizes
    // checked exactly, and any other tag passes with 0 to 64 bits.
    if (channels < 1 || channels > MaxChannels || sampleRate < 1 || sampleRate > MaxSampleRate)
        return false;
    if (formatTag == Pcm)
        return bitsPerSample == 8 || bitsPerSample == 16 || bitsPerSample == 24 || bitsPerSample == 32;
    if (formatTag == Float)
        return bitsPerSample == 16 || bitsPerSample == 32 || bitsPerSample == 64;
    return bitsPerSample >= 0 && bitsPerSample <= 64;
}

bool WavFormat::isLinear() const
{
    if (!isSound())
        return false;
    // Float counts only at 32 bits because decodeSample and encodeSample handle float samples as
    // four bytes.
    return formatTag == Pcm || (formatTag == Float && bitsPerSample == 32);
}

bool WavFormat::isRecordable() const
{
    return isLinear() && channels <= MaxRecordChannels && sampleRate <= MaxRecordRate;
}

qint64 WavFormat::bytesToMs(qint64 bytes) const
{
    // Example: 44100 Hz stereo 16-bit gives 176400 bytes/s, and 264600 bytes is 1 * 1000 + 88200 *
    // 1000 / 176400 = 1500 ms.
    const qint64 rate = byteRate();
    if (rate <= 0 || bytes <= 0)
        return 0;
    // bytes * 1000 / rate without overflowing for any 64-bit size.
    return bytes / rate * 1000 + bytes % rate * 1000 / rate;
}

qint64 WavFormat::msToBytes(qint64 ms) const
{
    const qint64 align = blockAlign();
    if (align <= 0 || ms <= 0 || sampleRate <= 0)
        return 0;
    constexpr qint64 most = std::numeric_limits<qint64>::max();
    // Here ms * sampleRate would overflow, so the result saturates at the largest whole number of
    // frames a qint64 holds.
    if (ms > most / sampleRate)
        return most / align * align;
    // Example: 1500 ms at 44100 Hz is 66150 frames, 264600 bytes with a 4-byte block.
    const qint64 frames = ms * sampleRate / 1000;
    return frames > most / align ? most / align * align : frames * align;
}

namespace {

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

quint16 le16(const char *p) { return qFromLittleEndian<quint16>(p); }
quint32 le32(const char *p) { return qFromLittleEndian<quint32>(p); }

double decodeSample(const uchar *p, const WavFormat &f)
{
    if (f.formatTag == WavFormat::Float) {
        float v;
        const quint32 bits = qFromLittleEndian<quint32>(p);
        static_assert(sizeof v == sizeof bits);
        std::memcpy(&v, &bits, sizeof v);
        // NaN and infinite samples become silence before they reach mixing or resampling.
        return std::isfinite(v) ? double(v) : 0.0;
    }
    switch (f.bitsPerSample) {
    case 8:
        // 8-bit samples are unsigned around 128: byte 0 decodes to -1.0, 128 to 0 and 255 to 127 /
        // 128.
        return (int(p[0]) - 128) / 128.0;
    case 16:
        return qFromLittleEndian<qint16>(p) / 32768.0;
    case 24: {
        // Subtracting 2^24 when bit 23 is set sign-extends the 24-bit value, so bytes ff ff ff
        // give -1.
        qint32 v = qint32(p[0]) | (qint32(p[1]) << 8) | (qint32(p[2]) << 16);
        if (v & 0x800000)
            v -= 0x1000000;
        return v / 8388608.0;
    }
    default:
        return qFromLittleEndian<qint32>(p) / 2147483648.0;
    }
}

void encodeSample(double x, uchar *p, const WavFormat &f)
{
    // The upper bound of full - 1 in scaled still matters: +1.0 at 16 bits gives 32768, clamped to
    // 32767, while -1.0 gives -32768.
    x = std::clamp(x, -1.0, 1.0);
    if (f.formatTag == WavFormat::Float) {
        const float v = float(x);
        quint32 bits;
        std::memcpy(&bits, &v, sizeof bits);
        qToLittleEndian(bits, p);
        return;
    }
    auto scaled = [x](double full) {
        return std::clamp(std::lround(x * full), -long(full), long(full) - 1);
    };
    switch (f.bitsPerSample) {
    case 8:
        // Adding 128 returns to the unsigned 8-bit form: -1.0 becomes byte 0.
        p[0] = uchar(128 + scaled(128));
        break;
    case 16:
        qToLittleEndian(qint16(scaled(32768)), p);
        break;
    case 24: {
        const qint32 v = qint32(scaled(8388608));
        p[0] = uchar(v & 0xff);
        p[1] = uchar((v >> 8) & 0xff);
        p[2] = uchar((v >> 16) & 0xff);
        break;
    }
    default:
        // llround instead of scaled, since 2^31 does not fit where long is 32 bits.
        qToLittleEndian(qint32(std::clamp(std::llround(x * 2147483648.0), -2147483648LL, 2147483647LL)), p);
        break;
    }
}

// Encodes frames of samples in [-1, 1] and appends them to out.
template <typename Sample>
void appendEncoded(const Sample *samples, qint64 frames, const WavFormat &f, QByteArray &out)
{
    const int align = f.blockAlign();
    const int width = f.bytesPerSample();
    const qsizetype at = out.size();
    // The output grows once and each frame is written in place, its channels width bytes apart,
    // taking samples interleaved as samples[i * channels + c].
    out.resize(at + frames * align);
    auto *frame = reinterpret_cast<uchar *>(out.data()) + at;
    for (qint64 i = 0; i < frames; ++i, frame += align) {
        for (int c = 0; c < f.channels; ++c)
            encodeSample(double(*samples++), frame + c * width, f);
    }
}

} // namespace

namespace WavFile {

std::optional<WavInfo> parseChunks(QIODevice &device, QString *error)
{
    const QByteArray riff = device.read(12);
    // The first 12 bytes must be "RIFF", a size left unread, and "WAVE".
    if (riff.size() < 12 || !riff.startsWith("RIFF") || riff.mid(8, 4) != "WAVE") {
        setError(error, QStringLiteral("not a RIFF WAVE file"));
        return std::nullopt;
    }
    WavInfo info;
    bool haveFormat = false;
    // pos is the offset of the next chunk header; the walk ends only at the data chunk or on an
    // error, so chunks after "data" are never read.
    qint64 pos = 12;
    const qint64 total = device.size();
    for (;;) {
        if (!device.seek(pos)) {
            setError(error, QStringLiteral("cannot read the file"));
            return std::nullopt;
        }
        const QByteArray head = device.read(8);
        if (head.size() < 8) {
            setError(error, haveFormat ? QStringLiteral("no \"data\" chunk")
                                       : QStringLiteral("no \"fmt \" chunk"));
            return std::nullopt;
        }
        const QByteArray id = head.left(4);
        const qint64 size = le32(head.constData() + 4);
        const qint64 body = pos + 8;
        if (id == "fmt ") {
            // At most 40 bytes: the 16 basic ones plus the extensible part through its sub-format;
            // the rest is skipped by the next seek.
            const QByteArray fmt = device.read(std::min<qint64>(size, 40));
            if (size < 16 || fmt.size() < 16) {
                setError(error, QStringLiteral("broken \"fmt \" chunk"));
                return std::nullopt;
            }
            WavFormat &f = info.format;
            f.formatTag = le16(fmt.constData());
            f.channels = le16(fmt.constData() + 2);
            // A rate above the int range is clamped so it cannot turn negative.
            f.sampleRate = int(std::min<quint32>(le32(fmt.constData() + 4), 0x7fffffff));
            f.bitsPerSample = le16(fmt.constData() + 14);
            info.statedBlockAlign = le16(fmt.constData() + 12);
            // The extensible form names the real sample type in its sub-format.
            if (f.formatTag == WavFormat::Extensible && fmt.size() >= 26)
                f.formatTag = le16(fmt.constData() + 24);
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat) {
                setError(error, QStringLiteral("\"data\" chunk before the \"fmt \" chunk"));
                return std::nullopt;
            }
            info.dataOffset = body;
            info.statedDataSize = size;
            // Example: a chunk claiming 4,000,000 bytes at offset 44 of a 1000-byte file gives
            // 956, trimmed below to 954 for a 6-byte block.
            info.dataSize = std::clamp<qint64>(total - body, 0, size);
            const int align = info.format.blockAlign();
            if (align > 0)
                info.dataSize -= info.dataSize % align;
            return info;
        }
        // A size pointing past the end makes the next seek or read fail, which ends the walk with
        // an error.
        pos = body + size + (size & 1);   // chunks are padded to even sizes
    }
}

bool checkFormat(const WavInfo &info, QString *error)
{
    const WavFormat &f = info.format;
    QString why;
    // The checks run in this order and only the first failure is reported; block align is compared
    // just for PCM and float, whose align follows from channels and sample size.
    if (f.sampleRate < 1 || f.sampleRate > WavFormat::MaxSampleRate)
        why = QStringLiteral("sample rate %1 Hz").arg(f.sampleRate);
    else if (f.channels < 1 || f.channels > WavFormat::MaxChannels)
        why = QStringLiteral("%1 channels").arg(f.channels);
    else if (!f.isSound())
        why = QStringLiteral("%1-bit samples").arg(f.bitsPerSample);
    else if ((f.formatTag == WavFormat::Pcm || f.formatTag == WavFormat::Float)
             && info.statedBlockAlign != f.blockAlign())
        why = QStringLiteral("block align %1 for %2 channels of %3 bits")
                  .arg(info.statedBlockAlign)
                  .arg(f.channels)
                  .arg(f.bitsPerSample);
    if (why.isEmpty())
        return true;
    setError(error, QStringLiteral("unusable sound format: %1").arg(why));
    return false;
}

std::optional<WavInfo> parse(QIODevice &device, QString *error)
{
    std::optional<WavInfo> info = parseChunks(device, error);
    // parseChunks has already set *error when it returns nothing.
    if (info && !checkFormat(*info, error))
        return std::nullopt;
    return info;
}

std::optional<WavInfo> parse(const QByteArray &bytes, QString *error)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return parse(buffer, error);
}

std::optional<WavInfo> readInfo(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, file.errorString());
        return std::nullopt;
    }
    return parse(file, error);
}

QByteArray readData(const QString &path, const WavInfo &info)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(info.dataOffset))
        return {};
    QByteArray data = file.read(info.dataSize);
    // A short read, for instance from a file that shrank since parsing, gives an empty result
    // rather than part of the data.
    return data.size() == info.dataSize ? data : QByteArray();
}

QByteArray makeHeader(const WavFormat &format, quint32 dataSize)
{
    // Every tag but float is written as PCM.
    return WavHeader::make({quint16(format.formatTag == WavFormat::Float ? WavFormat::Float : WavFormat::Pcm),
                            quint16(format.channels), quint32(format.sampleRate), quint32(format.byteRate()),
                            quint16(format.blockAlign()), quint16(format.bitsPerSample)},
                           dataSize);
}

bool write(const QString &path, const WavFormat &format, const QByteArray &data)
{
    // A RIFF size field is 32 bits wide.
    if (data.size() > qint64(0xFFFFFFFFu) - 36)
        return false;
    QSaveFile file(path);
    // Without direct-write fallback, commit only renames a finished temporary file and never
    // writes into path itself.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray header = makeHeader(format, quint32(data.size()));
    if (file.write(header) != header.size() || file.write(data) != data.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QByteArray convertPcm(const QByteArray &data, const WavFormat &from, const WavFormat &to)
{
    // Equal formats return the data unchanged, a trailing partial frame included.
    if (from == to)
        return data;
    PcmConverter converter(from, to);
    if (!converter.isValid())
        return {};
    const qint64 inFrames = data.size() / from.blockAlign();
    QByteArray out;
    out.reserve(inFrames * to.sampleRate / from.sampleRate * to.blockAlign());
    converter.push(data, out);
    converter.finish(out);
    return out;
}

WavFormat recordingFormat(const WavFormat &templ, const WavFormat &device)
{
    if (templ.isRecordable() && PcmConverter::canConvert(device, templ))
        return templ;
    // A device with no linear samples gives a default WavFormat: 44100 Hz stereo 16-bit PCM.
    if (!device.isLinear())
        return WavFormat();
    WavFormat f = device;
    f.channels = std::min(f.channels, WavFormat::MaxRecordChannels);
    f.sampleRate = std::min(f.sampleRate, WavFormat::MaxRecordRate);
    return f;
}

} // namespace WavFile

namespace {

// Source frames mixed and resampled at a time, and the resampler's output
// buffer in frames: what the conversion holds besides its output.
constexpr qint64 BlockFrames = 4096;
// A block upsampled by up to about 2 fits one output buffer; larger ratios make resample loop.
constexpr qint64 OutFrames = 8192;

} // namespace

bool PcmConverter::canConvert(const WavFormat &from, const WavFormat &to)
{
    if (!from.isLinear() || !to.isLinear())
        return false;
    // Equal rates need no resampler, so any two linear formats with the same rate convert.
    return from.sampleRate == to.sampleRate || src_is_valid_ratio(double(to.sampleRate) / from.sampleRate);
}

PcmConverter::PcmConverter(const WavFormat &from, const WavFormat &to) : m_from(from), m_to(to)
{
    if (!canConvert(from, to))
        return;
    if (from.sampleRate != to.sampleRate) {
        int error = 0;
        // The fastest of its band-limited converters: a recording is converted
        // on the GUI thread as it comes, and a voice needs no more than its
        // 80% of the band and 97 dB.
        m_resampler = src_new(SRC_SINC_FASTEST, to.channels, &error);
        // m_valid stays false, so push and finish do nothing.
        if (!m_resampler)
            return;
        // The resampler runs in the target's channel count because mixing comes first.
        m_ratio = double(to.sampleRate) / from.sampleRate;
        m_in.resize(size_t(BlockFrames * to.channels));
        m_out.resize(size_t(OutFrames * to.channels));
    }
    m_mixed.resize(size_t(BlockFrames * to.channels));
    m_valid = true;
}

PcmConverter::~PcmConverter()
{
    if (m_resampler)
        src_delete(m_resampler);
}

// Example: 1001 frames from 44100 Hz to 22050 Hz are due as 1001 * 22050 / 44100 = 500 frames.
qint64 PcmConverter::framesDue() const
{
    // Rates are at most 384,000 Hz: no overflow below 2^44 source frames,
    // far more sound than a machine holds.
    return m_resampler ? m_framesIn * m_to.sampleRate / m_from.sampleRate : m_framesIn;
}

void PcmConverter::mixFrames(const uchar *in, qint64 frames)
{
    const int fromChannels = m_from.channels;
    const int toChannels = m_to.channels;
    const int width = m_from.bytesPerSample();
    // One decoded frame fits here because isLinear bounds channels to MaxChannels.
    double source[WavFormat::MaxChannels];
    for (qint64 i = 0; i < frames; ++i) {
        const uchar *frame = in + i * m_from.blockAlign();
        for (int c = 0; c < fromChannels; ++c)
            source[c] = decodeSample(frame + c * width, m_from);
        double *target = m_mixed.data() + i * toChannels;
        if (fromChannels <= toChannels) {
            // Example: mono to stereo copies the channel to both; stereo to three channels gives
            // left, right, left.
            for (int t = 0; t < toChannels; ++t)
                target[t] = source[t % fromChannels];
        } else {
            for (int t = 0; t < toChannels; ++t) {
                double sum = 0;
                int count = 0;
                // Target t averages sources t, t + toChannels and so on; every t gets at least
                // source t, so count is never zero.
                for (int c = t; c < fromChannels; c += toChannels) {
                    sum += source[c];
                    ++count;
                }
                target[t] = sum / count;
            }
        }
    }
}

void PcmConverter::emitFrames(const float *frames, qint64 count, QByteArray &out)
{
    // Frames beyond the length the source so far stands for wait for more
    // source, or are cut by finish().
    const qint64 now = std::min(count, std::max<qint64>(framesDue() - m_framesOut, 0));
    appendEncoded(frames, now, m_to, out);
    m_framesOut += now;
    m_held.insert(m_held.end(), frames + now * m_to.channels, frames + count * m_to.channels);
}

void PcmConverter::resample(qint64 frames, bool last, QByteArray &out)
{
    const int channels = m_to.channels;
    // What an earlier block made beyond the output's length goes first.
    if (!m_held.empty()) {
        // Moving m_held out first lets emitFrames refill it with whatever is still beyond the due
        // length.
        const std::vector<float> held = std::move(m_held);
        m_held.clear();
        emitFrames(held.data(), qint64(held.size()) / channels, out);
    }
    std::transform(m_mixed.begin(), m_mixed.begin() + frames * channels, m_in.begin(),
                   [](double v) { return float(v); });
    SRC_DATA step{};
    step.data_in = m_in.data();
    step.input_frames = long(frames);
    step.src_ratio = m_ratio;
    // end_of_input makes the resampler flush what it has buffered; finish passes zero frames for
    // that.
    step.end_of_input = last ? 1 : 0;
    for (;;) {
        step.data_out = m_out.data();
        step.output_frames = long(OutFrames);
        // On an error no further output comes from this block; finish fills the shortfall with
        // silence.
        if (src_process(m_resampler, &step) != 0)
            return;
        emitFrames(m_out.data(), step.output_frames_gen, out);
        step.data_in += step.input_frames_used * channels;
        step.input_frames -= step.input_frames_used;
        if (step.input_frames_used == 0 && step.output_frames_gen == 0)
            break;   // nothing more comes out of what it has
        // Within the stream, a block is done once taken and the output had room.
        if (step.input_frames == 0 && !last && step.output_frames_gen < OutFrames)
            break;
    }
}

void PcmConverter::push(const char *data, qint64 size, QByteArray &out)
{
    if (!m_valid || size <= 0)
        return;
    const int align = m_from.blockAlign();
    // Complete the frame the last block cut off.
    if (!m_partial.isEmpty()) {
        // Example: a 6-byte block with 4 bytes held and 10 new bytes takes 2 to complete the
        // frame, leaving 8.
        const qint64 need = std::min<qint64>(align - m_partial.size(), size);
        m_partial.append(data, need);
        data += need;
        size -= need;
        if (m_partial.size() < align)
            return;
        const QByteArray frame = std::exchange(m_partial, QByteArray());
        // m_partial is emptied first so the recursive call does not see the completed frame as
        // partial.
        push(frame.constData(), align, out);
    }
    const auto *in = reinterpret_cast<const uchar *>(data);
    const qint64 frames = size / align;
    // Equal formats copy bytes straight through; the loop then starts at done = frames and does
    // nothing.
    if (m_from == m_to) {
        out.append(data, frames * align);
        m_framesIn += frames;
        m_framesOut += frames;
    }
    for (qint64 done = m_from == m_to ? frames : 0; done < frames;) {
        const qint64 n = std::min(BlockFrames, frames - done);
        mixFrames(in + done * align, n);
        m_framesIn += n;
        if (m_resampler) {
            resample(n, false, out);
        } else {
            appendEncoded(m_mixed.data(), n, m_to, out);
            m_framesOut += n;
        }
        done += n;
    }
    // Example: 10 bytes with a 4-byte block leave 2 bytes here for the next push.
    m_partial = QByteArray(data + frames * align, size - frames * align);
}

void PcmConverter::finish(QByteArray &out)
{
    if (!m_valid)
        return;
    m_partial.clear();
    if (m_resampler) {
        // Zero frames with last set flushes the resampler's tail after any frames held from
        // earlier.
        resample(0, true, out);
        // The resampler's last frames may fall short by a frame or two:
        // silence makes up the length.
        const qint64 missing = framesDue() - m_framesOut;
        if (missing > 0) {
            // Silence is the sample range's midpoint: 0x80 for unsigned 8-bit, zero bytes for
            // every other linear type.
            const bool unsigned8 = m_to.formatTag == WavFormat::Pcm && m_to.bitsPerSample == 8;
            out.append(QByteArray(missing * m_to.blockAlign(), unsigned8 ? '\x80' : '\0'));
            m_framesOut += missing;
        }
        // Frames beyond the due length are dropped, so the total stays exactly framesDue().
        m_held.clear();
    }
}
