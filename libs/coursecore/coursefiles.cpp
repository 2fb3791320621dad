/*
 * Writes working files of the course folder through QSaveFile. Each write goes to a temporary file
 * that replaces the target only on commit, and paths are mapped with CoursePath first.
 */
#include "coursefiles.h"

#include "courseerror.h"
#include "coursepath.h"
#include "coursetext.h"

#include <QFile>
#include <QSaveFile>

bool copyFileOver(const QString &source, const QString &target)
{
    QFile in(CoursePath::resolve(source));
    if (!in.open(QIODevice::ReadOnly))
        return false;
    // Written beside the target and renamed over it, so a failed copy leaves
    // the old target intact.
    QSaveFile out(CoursePath::resolveForWriting(target));
    if (!out.open(QIODevice::WriteOnly))
        return false;
    // Copies in 64 KiB chunks. On a read or write failure, cancelWriting makes the final commit
    // return false and drop the temporary file.
    char buffer[64 * 1024];
    for (;;) {
        const qint64 got = in.read(buffer, sizeof buffer);
        if (got < 0) {
            out.cancelWriting();
            break;
        }
        if (got == 0)
            break;
        if (out.write(buffer, got) != got) {
            out.cancelWriting();
            break;
        }
    }
    return out.commit();
}

void writeLinesCrLf(const QString &path, const QStringList &lines)
{
    // The whole content is built before the file is opened.
    QByteArray bytes;
    for (const QString &line : lines) {
        bytes += encodeWindows1251(line);
        bytes += "\r\n";
    }
    QSaveFile out(CoursePath::resolveForWriting(path));
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        throw CourseError::cannotCreate(path);
}
