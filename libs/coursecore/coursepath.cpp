#include "coursepath.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace CoursePath {

namespace {

// The entry of `dir` whose name equals `name` ignoring letter case (Unicode
// case folding), or an empty string. Sorted listing, so the choice is stable
// when several names differ only in case.
QString findIgnoringCase(const QString &dir, const QString &name)
{
    const QStringList names = QDir(dir.isEmpty() ? QStringLiteral(".") : dir)
                                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                             QDir::Name);
    for (const QString &candidate : names)
        if (candidate.compare(name, Qt::CaseInsensitive) == 0)
            return candidate;
    return {};
}

} // namespace

QString resolve(const QString &windowsPath)
{
    QString p = windowsPath;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Paths built by concatenation hold doubled separators (course at a root).
    while (p.contains(QLatin1String("//")))
        p.replace(QLatin1String("//"), QLatin1String("/"));
    if (p.isEmpty() || QFileInfo::exists(p))
        return p;

    const bool absolute = p.startsWith(QLatin1Char('/'));
    const bool trailing = p.size() > 1 && p.endsWith(QLatin1Char('/'));
    const QStringList parts = p.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString done = absolute ? QStringLiteral("/") : QString();
    bool matching = true;   // false once a component matched nothing
    for (const QString &part : parts) {
        QString name = part;
        if (matching && part != QLatin1String(".") && part != QLatin1String("..")) {
            const QString candidate = done + part;
            if (!QFileInfo::exists(candidate)) {
                const QString found = findIgnoringCase(done, part);
                if (found.isEmpty())
                    matching = false;
                else
                    name = found;
            }
        }
        done += name;
        done += QLatin1Char('/');
    }
    if (!trailing && done.size() > 1)
        done.chop(1);
    return done;
}

QString resolveForWriting(const QString &windowsPath)
{
    QString p = windowsPath;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const qsizetype slash = p.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return p;
    const QString folder = resolve(p.left(slash + 1));
    return folder + p.mid(slash + 1);
}

QString resolveInside(const QString &root, const QString &windowsPath)
{
    const QString base = QFileInfo(root).canonicalFilePath();
    if (base.isEmpty() || windowsPath.isEmpty())
        return {};
    QString p = windowsPath;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!p.startsWith(QLatin1Char('/')))
        p = base + QLatin1Char('/') + p;
    // The canonical form is what the file system will open: links and ".."
    // are followed there, so that is what has to lie inside.
    const QString found = QFileInfo(resolve(p)).canonicalFilePath();
    if (found.isEmpty())
        return {};
    const QString prefix = base.endsWith(QLatin1Char('/')) ? base : base + QLatin1Char('/');
    if (found != base && !found.startsWith(prefix))
        return {};
    return found;
}

} // namespace CoursePath
