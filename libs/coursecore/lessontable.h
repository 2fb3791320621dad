#pragma once

#include <QString>
#include <QStringList>

// A string list loaded from a course file: a lesson table, a marks list, the
// layout numbers. Reading a line that is not there raises CourseError
// (Kind::ListIndex) "List index out of bounds (%d)".
class LessonTable
{
public:
    // Replaces the lines with those of the file (see readCourseLines for the
    // rules and the error). On failure the lines are left as they were.
    void loadFromFile(const QString &path);

    QString line(int i) const;
    int count() const { return int(m_lines.size()); }
    const QStringList &lines() const { return m_lines; }
    void setLines(QStringList lines) { m_lines = std::move(lines); }
    void clear() { m_lines.clear(); }

private:
    QStringList m_lines;
};
