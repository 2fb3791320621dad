/*
 * Writes and reads back 16-bit PCM WAV files with a fixed 44-byte header. write puts the header
 * and the samples through QSaveFile, so the target is replaced only at commit. A failed step is
 * turned into a reason by failureReason. readHeader accepts only the layout that header produces.
 */
#include "wavwriter.h"

#include "wavheader.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>

#include <cerrno>
#include <cstring>

namespace WavWriter {

QByteArray header(quint32 dataSize, quint32 sampleRate, quint16 channels)
{
    // Fields in order: format 1 (PCM), channels, rate, bytes per second, bytes per frame and bits.
    // At 44100 Hz stereo that is 176400 bytes per second and 4 bytes per frame.
    return WavHeader::make({1, channels, sampleRate, channels * sampleRate * 2, static_cast<quint16>(channels * 2), 16},
                           dataSize);
}

std::optional<Contents> readHeader(const QByteArray &first, qint64 fileSize)
{
    if (first.size() < 44 || fileSize < 44)
        return std::nullopt;
    const char *b = first.constData();
    const auto u16 = [b](int at) { return qFromLittleEndian<quint16>(b + at); };
    const auto u32 = [b](int at) { return qFromLittleEndian<quint32>(b + at); };
    // The data chunk must start right after a 16-byte fmt chunk, at offset 36.
    if (std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVEfmt ", 8) != 0
        || std::memcmp(b + 36, "data", 4) != 0 || u32(16) != 16)
        return std::nullopt;
    const quint16 channels = u16(22);
    const quint32 rate = u32(24);
    // Offsets: 20 format, 22 channels, 24 rate, 28 bytes per second, 32 bytes per frame, 34 bits.
    if (u16(20) != 1 || u16(34) != 16 || channels < 1 || channels > 8 || rate < 1 || rate > 384000
        || u16(32) != channels * 2 || u32(28) != rate * channels * 2)
        return std::nullopt;
    // A file cut short plays what it holds, in whole frames.
    qint64 size = qMin<qint64>(u32(40), fileSize - 44);
    size -= size % (channels * 2);
    return Contents{rate, channels, size};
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
        // qMax keeps the frame at least 1 for zero channels. In stereo, maxDataSize 4294967259 is
        // cut to 4294967256.
        const qint64 frame = qMax<qint64>(1, channels * 2);
        size = maxDataSize - maxDataSize % frame;
    }
    QSaveFile file(path);
    // The system's error number is taken right after the step that failed,
    // before anything else can change it.
    const auto failed = [&] {
        int error = errno;
        // When opening a directory fails without setting errno, EISDIR is assumed so the student
        // gets a specific reason.
        if (error == 0 && QFileInfo(path).isDir())
            error = EISDIR; // refused by the toolkit without a system call
        if (reason)
            *reason = failureReason(error, file.errorString());
        return false;
    };
    // errno is cleared before each step, so a value left by earlier calls is not reported as this
    // step's cause.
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
    // failed() runs before cancelWriting so that file.errorString() still describes the failed
    // flush.
    if (!file.flush() || file.size() != head.size() + size) {
        failed();
        file.cancelWriting();
        return false;
    }
    errno = 0;
    // commit moves the written file into place. Every earlier return leaves the old file
    // untouched.
    if (!file.commit())
        return failed();
    return true;
}

} // namespace WavWriter
