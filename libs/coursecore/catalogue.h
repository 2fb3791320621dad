#pragma once

#include "courselines.h"

#include <QList>
#include <QString>

// One line of the catalogue file "main.mrb"; its caption is
// Catalogue::caption().
struct CatalogueEntry
{
    int level = 0;
    int parent = -1;   // index of the parent entry, -1 at top level
};

// The most entries a catalogue may have. Every entry becomes an item of the
// tree, which costs some hundred bytes whatever the line's length; a file of
// empty lines would otherwise take gigabytes.
constexpr qsizetype maxCatalogueEntries = 1000000;

// The catalogue tree, as a flat list in depth-first (= file) order: an entry's
// index is its lesson row. Depth comes from the number of TAB and SPACE
// characters at the start of a line (one level per character, any mix).
class Catalogue
{
public:
    // Empties the catalogue first. A line indented more than one level deeper
    // than the line before raises CourseError (Kind::TreeLevel)
    // "Invalid level (%d) for item "%s"" (an excerpt of the caption), keeping
    // the entries made before it.
    // A missing file raises the error of readCourseLines; a file of more than
    // maxCatalogueEntries lines raises CourseError::cannotOpen with the reason
    // "more than 1,000,000 entries" before any entry is made.
    void loadFromFile(const QString &path);
    // The same from lines already read (kept as CourseLines::fromStrings does).
    void loadFromLines(const QStringList &lines);

    const QList<CatalogueEntry> &entries() const { return m_entries; }
    // Entry i's caption: its line without the indentation, decoded when asked
    // for, so the catalogue costs little more than its file.
    QString caption(qsizetype i) const;
    int count() const { return int(m_entries.size()); }
    void clear()
    {
        m_entries.clear();
        m_lines = CourseLines();
    }

private:
    void load(CourseLines lines);

    CourseLines m_lines;
    QList<CatalogueEntry> m_entries;
};
