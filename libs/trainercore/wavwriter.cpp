#include "wavwriter.h"

#include <QSaveFile>
#include <QtEndian>

namespace WavWriter {

namespace {
void put32(QByteArray &out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}
void put16(QByteArray &out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}
} // namespace

QByteArray header(quint32 dataSize, quint32 sampleRate, quint16 channels)
{
    QByteArray h;
    h.reserve(44);
    h.append("RIFF", 4);
    put32(h, dataSize + 36);
    h.append("WAVE", 4);
    h.append("fmt ", 4);
    put32(h, 16);
    put16(h, 1);
    put16(h, channels);
    put32(h, sampleRate);
    put32(h, channels * sampleRate * 2);
    put16(h, static_cast<quint16>(channels * 2));
    put16(h, 16);
    h.append("data", 4);
    put32(h, dataSize);
    return h;
}

bool write(const QString &path, const QByteArray &data, quint32 sampleRate, quint16 channels)
{
    qint64 size = data.size();
    if (size > maxDataSize) {
        const qint64 frame = qMax<qint64>(1, channels * 2);
        size = maxDataSize - maxDataSize % frame;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray head = header(static_cast<quint32>(size), sampleRate, channels);
    if (file.write(head) != head.size())
        return false;
    if (file.write(data.constData(), size) != size)
        return false;
    // A write that the disk cuts short while the buffer is flushed is not
    // reported by commit(): only the size on disk tells.
    if (!file.flush() || file.size() != head.size() + size) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace WavWriter
