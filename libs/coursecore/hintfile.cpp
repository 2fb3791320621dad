#include "hintfile.h"

#include "coursepath.h"
#include "courselines.h"

#include <QFileInfo>

namespace {

// Values are read into a buffer of 2048 characters, the terminator included.
constexpr qsizetype kMaxValue = 2047;

} // namespace

HintFile::HintFile(const QString &path)
{
    // A missing file is no error; one that is there is read like any other
    // course file, so a huge one is refused with its message.
    if (!QFileInfo(CoursePath::resolve(path)).isFile())
        return;
    const CourseLines lines = readItemLines(path);
    m_sections = IniGrammar::parse(lines.count(), [&lines](qsizetype i) { return lines.at(i); });
}

QString HintFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    const QString value = IniGrammar::value(m_sections, section, key);
    return value.isNull() ? defaultValue : value.left(kMaxValue);
}
