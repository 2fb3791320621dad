/*
 * Keeps a course table's lines and turns a read outside them into a ListIndex CourseError naming
 * the index.
 */
#include "lessontable.h"

#include "courseerror.h"

void LessonTable::loadFromFile(const QString &path)
{
    m_lines = CourseLines::fromFile(path);
}

QString LessonTable::line(int i) const
{
    if (i < 0 || i >= m_lines.count())
        throw CourseError(QStringLiteral("List index out of bounds (%1)").arg(i), CourseError::Kind::ListIndex);
    return m_lines.at(i);
}
