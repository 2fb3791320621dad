#pragma once

#include "courselines.h"

#include <QString>
#include <QStringList>

// A string list loaded from a course file: a lesson table, a marks list, the
// layout numbers. Reading a line that is not there raises CourseError
// (Kind::ListIndex) "List index out of bounds (%d)". The lines are kept as
// the file's bytes (CourseLines), so a table costs about its file's size.
class LessonTable
{
public:
    // Replaces the lines with those of the file (see readCourseLines for the
    // rules and the error). On failure the lines are left as they were.
    void loadFromFile(const QString &path);

    QString line(int i) const;
    int count() const { return int(m_lines.count()); }
    QStringList lines() const { return m_lines.toStringList(); }
    // As if the lines were read from a file (see CourseLines::fromStrings).
    void setLines(const QStringList &lines) { m_lines = CourseLines::fromStrings(lines); }
    void clear() { m_lines = CourseLines(); }

private:
    CourseLines m_lines;
};
