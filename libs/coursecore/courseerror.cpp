#include "courseerror.h"

#include "coursepath.h"
#include "textexcerpt.h"

CourseError CourseError::cannotOpen(const QString &path, const QString &reason)
{
    QString text = QStringLiteral("Cannot open file ") + CourseMessage::fileName(path);
    if (!reason.isEmpty())
        text += QStringLiteral(" (") + reason + QLatin1Char(')');
    return CourseError(text, Kind::FileOpen);
}

CourseError CourseError::cannotCreate(const QString &path)
{
    // The name that was tried: the folders resolved, the file name as given.
    using namespace CourseMessage;
    const QString tried = excerpt(CoursePath::resolveForWriting(excerpt(path, pathLength)), pathLength);
    return CourseError(QStringLiteral("Cannot create file ") + tried, Kind::FileOpen);
}

namespace CourseMessage {

QString excerpt(QStringView text, qsizetype limit)
{
    return textExcerpt(text, limit);
}

QString fileName(const QString &path)
{
    // A path too long for any file system is bad text like any other; cut it
    // before resolving so that nothing walks a 10 MB name.
    return excerpt(CoursePath::resolve(excerpt(path, pathLength)), pathLength);
}

} // namespace CourseMessage
