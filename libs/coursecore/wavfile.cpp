#include "wavfile.h"

#include "wavheader.h"

#include <QBuffer>
#include <QFile>
#include <QSaveFile>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

bool WavFormat::isSound() const
{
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
    return formatTag == Pcm || (formatTag == Float && bitsPerSample == 32);
}

qint64 WavFormat::bytesToMs(qint64 bytes) const
{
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
    if (ms > most / sampleRate)
        return most / align * align;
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
        return std::isfinite(v) ? double(v) : 0.0;
    }
    switch (f.bitsPerSample) {
    case 8:
        return (int(p[0]) - 128) / 128.0;
    case 16:
        return qFromLittleEndian<qint16>(p) / 32768.0;
    case 24: {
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
        qToLittleEndian(qint32(std::clamp(std::llround(x * 2147483648.0), -2147483648LL, 2147483647LL)), p);
        break;
    }
}

} // namespace

namespace WavFile {

std::optional<WavInfo> parseChunks(QIODevice &device, QString *error)
{
    const QByteArray riff = device.read(12);
    if (riff.size() < 12 || !riff.startsWith("RIFF") || riff.mid(8, 4) != "WAVE") {
        setError(error, QStringLiteral("not a RIFF WAVE file"));
        return std::nullopt;
    }
    WavInfo info;
    bool haveFormat = false;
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
            const QByteArray fmt = device.read(std::min<qint64>(size, 40));
            if (size < 16 || fmt.size() < 16) {
                setError(error, QStringLiteral("broken \"fmt \" chunk"));
                return std::nullopt;
            }
            WavFormat &f = info.format;
            f.formatTag = le16(fmt.constData());
            f.channels = le16(fmt.constData() + 2);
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
            info.dataSize = std::clamp<qint64>(total - body, 0, size);
            const int align = info.format.blockAlign();
            if (align > 0)
                info.dataSize -= info.dataSize % align;
            return info;
        }
        pos = body + size + (size & 1);   // chunks are padded to even sizes
    }
}

bool checkFormat(const WavInfo &info, QString *error)
{
    const WavFormat &f = info.format;
    QString why;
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
    return data.size() == info.dataSize ? data : QByteArray();
}

QByteArray makeHeader(const WavFormat &format, quint32 dataSize)
{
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
    if (from == to || !from.isLinear() || !to.isLinear())
        return from == to ? data : QByteArray();
    const int inAlign = from.blockAlign();
    const qint64 inFrames = data.size() / inAlign;

    // Decode to frames in the target's channel layout.
    std::vector<double> frames(size_t(inFrames) * size_t(to.channels));
    const auto *in = reinterpret_cast<const uchar *>(data.constData());
    std::vector<double> one(size_t(from.channels));
    for (qint64 i = 0; i < inFrames; ++i) {
        const uchar *frame = in + i * inAlign;
        for (int c = 0; c < from.channels; ++c)
            one[size_t(c)] = decodeSample(frame + c * from.bytesPerSample(), from);
        double *out = frames.data() + i * to.channels;
        if (to.channels == 1 && from.channels > 1) {
            double sum = 0;
            for (double v : one)
                sum += v;
            out[0] = sum / from.channels;
        } else {
            for (int c = 0; c < to.channels; ++c)
                out[c] = one[size_t(c % from.channels)];
        }
    }

    const qint64 outFrames = from.sampleRate == to.sampleRate
        ? inFrames
        : inFrames * to.sampleRate / from.sampleRate;
    QByteArray result(outFrames * to.blockAlign(), Qt::Uninitialized);
    auto *out = reinterpret_cast<uchar *>(result.data());
    for (qint64 j = 0; j < outFrames; ++j) {
        const double pos = from.sampleRate == to.sampleRate
            ? double(j)
            : double(j) * from.sampleRate / to.sampleRate;
        const qint64 i0 = std::min<qint64>(qint64(pos), inFrames - 1);
        const qint64 i1 = std::min<qint64>(i0 + 1, inFrames - 1);
        const double frac = pos - double(i0);
        for (int c = 0; c < to.channels; ++c) {
            const double a = frames[size_t(i0 * to.channels + c)];
            const double b = frames[size_t(i1 * to.channels + c)];
            encodeSample(a + (b - a) * frac, out + j * to.blockAlign() + c * to.bytesPerSample(), to);
        }
    }
    return result;
}

} // namespace WavFile
