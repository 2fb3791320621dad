#include "wavwriter.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>

#include <cerrno>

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

QString failureReason(int error, const QString &systemText)
{
    switch (error) {
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return QStringLiteral("нет места на диске");
    case EFBIG:
        return QStringLiteral("файл слишком велик");
    case EACCES:
    case EPERM:
        return QStringLiteral("нет доступа");
    case EROFS:
        return QStringLiteral("диск защищён от записи");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("папка не найдена");
    case EISDIR:
        return QStringLiteral("на месте файла находится папка");
    case EIO:
        return QStringLiteral("ошибка чтения или записи на диске");
    default:
        return systemText;
    }
}

bool write(const QString &path, const QByteArray &data, quint32 sampleRate, quint16 channels, QString *reason)
{
    qint64 size = data.size();
    if (size > maxDataSize) {
        const qint64 frame = qMax<qint64>(1, channels * 2);
        size = maxDataSize - maxDataSize % frame;
    }
    QSaveFile file(path);
    // The system's error number is taken right after the step that failed,
    // before anything else can change it.
    const auto failed = [&] {
        int error = errno;
        if (error == 0 && QFileInfo(path).isDir())
            error = EISDIR; // refused by the toolkit without a system call
        if (reason)
            *reason = failureReason(error, file.errorString());
        return false;
    };
    errno = 0;
    if (!file.open(QIODevice::WriteOnly))
        return failed();
    const QByteArray head = header(static_cast<quint32>(size), sampleRate, channels);
    errno = 0;
    if (file.write(head) != head.size())
        return failed();
    errno = 0;
    if (file.write(data.constData(), size) != size)
        return failed();
    // A write that the disk cuts short while the buffer is flushed is not
    // reported by commit(): only the size on disk tells.
    errno = 0;
    if (!file.flush() || file.size() != head.size() + size) {
        failed();
        file.cancelWriting();
        return false;
    }
    errno = 0;
    if (!file.commit())
        return failed();
    return true;
}

} // namespace WavWriter
