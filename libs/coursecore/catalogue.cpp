#include "catalogue.h"

#include "courseerror.h"
#include "coursetext.h"

#include <QStringList>

namespace {

// TAB and SPACE are the same bytes in Windows-1251 as in Unicode.
qsizetype indentation(QByteArrayView line)
{
    qsizetype n = 0;
    while (n < line.size() && (line[n] == '\t' || line[n] == ' '))
        ++n;
    return n;
}

} // namespace

void Catalogue::loadFromFile(const QString &path)
{
    // A missing file leaves the tree as it was; a bad line keeps what came before.
    CourseLines lines = CourseLines::fromFile(path);
    if (lines.count() > maxCatalogueEntries)
        throw CourseError::cannotOpen(path, QStringLiteral("more than 1,000,000 entries"));
    load(std::move(lines));
}

void Catalogue::loadFromLines(const QStringList &lines)
{
    load(CourseLines::fromStrings(lines));
}

QString Catalogue::caption(qsizetype i) const
{
    const QByteArrayView line = m_lines.bytesAt(i);
    return decodeWindows1251(line.sliced(indentation(line)));
}

void Catalogue::load(CourseLines lines)
{
    m_entries.clear();
    m_lines = std::move(lines);
    m_entries.reserve(m_lines.count());
    // path[k]: the last entry made at level k on the way down to the previous
    // entry, so finding a parent costs nothing per line.
    QList<int> path;
    for (qsizetype i = 0; i < m_lines.count(); ++i) {
        const qsizetype indent = indentation(m_lines.bytesAt(i));
        CatalogueEntry entry;
        if (m_entries.isEmpty()) {
            entry.level = 0;   // the first line is top level whatever its indentation
        } else {
            const qsizetype previous = m_entries.last().level;
            if (indent > previous + 1) {
                throw CourseError(QStringLiteral("Invalid level (%1) for item \"%2\"")
                                      .arg(indent)
                                      .arg(CourseMessage::excerpt(caption(i))),
                                  CourseError::Kind::TreeLevel);
            }
            entry.level = int(indent);
        }
        entry.parent = entry.level == 0 ? -1 : path.at(entry.level - 1);
        path.resize(entry.level);
        path.append(int(m_entries.size()));
        m_entries.append(entry);
    }
}
