#include "wavwriter.h"

#include "wavheader.h"

#include <QSaveFile>

namespace WavWriter {

QByteArray header(quint32 dataSize, quint32 sampleRate, quint16 channels)
{
    return WavHeader::make({1, channels, sampleRate, channels * sampleRate * 2, static_cast<quint16>(channels * 2), 16},
                           dataSize);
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
