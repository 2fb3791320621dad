#include "catalogue.h"

#include "courseerror.h"
#include "courselines.h"

#include <QStringList>

void Catalogue::loadFromFile(const QString &path)
{
    // A missing file leaves the tree as it was; a bad line keeps what came before.
    const CourseLines lines = CourseLines::fromFile(path);
    if (lines.count() > maxCatalogueEntries)
        throw CourseError::cannotOpen(path, QStringLiteral("more than 1,000,000 entries"));
    load(lines.count(), [&lines](qsizetype i) { return lines.at(i); });
}

void Catalogue::loadFromLines(const QStringList &lines)
{
    load(lines.size(), [&lines](qsizetype i) { return lines.at(i); });
}

template <typename LineAt>
void Catalogue::load(qsizetype count, LineAt lineAt)
{
    m_entries.clear();
    m_entries.reserve(count);
    // path[k]: the last entry made at level k on the way down to the previous
    // entry, so finding a parent costs nothing per line.
    QList<int> path;
    for (qsizetype i = 0; i < count; ++i) {
        QString line = lineAt(i);
        qsizetype indent = 0;
        while (indent < line.size() && (line[indent] == u'\t' || line[indent] == u' '))
            ++indent;
        CatalogueEntry entry;
        entry.caption = line.remove(0, indent);
        if (m_entries.isEmpty()) {
            entry.level = 0;   // the first line is top level whatever its indentation
        } else {
            const qsizetype previous = m_entries.last().level;
            if (indent > previous + 1) {
                throw CourseError(QStringLiteral("Invalid level (%1) for item \"%2\"")
                                      .arg(indent)
                                      .arg(CourseMessage::excerpt(entry.caption)),
                                  CourseError::Kind::TreeLevel);
            }
            entry.level = int(indent);
        }
        entry.parent = entry.level == 0 ? -1 : path.at(entry.level - 1);
        path.resize(entry.level);
        path.append(int(m_entries.size()));
        m_entries.append(std::move(entry));
    }
}
