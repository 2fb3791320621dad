#include "coursepath.h"

namespace CoursePath {
QString resolve(const QString &windowsPath)
{
    QString p = windowsPath;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return p;
}
} // namespace CoursePath
