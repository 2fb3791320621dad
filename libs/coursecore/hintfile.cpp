#include "hintfile.h"

#include "coursepath.h"
#include "coursetext.h"

#include <QFile>

namespace {

// Values are read into a buffer of 2048 characters, the terminator included.
constexpr qsizetype kMaxValue = 2047;

} // namespace

HintFile::HintFile(const QString &path)
{
    QFile file(CoursePath::resolve(path));
    if (!file.open(QIODevice::ReadOnly))
        return;
    m_sections = IniGrammar::parse(splitCourseLines(decodeWindows1251(file.readAll())));
}

QString HintFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    const QString value = IniGrammar::value(m_sections, section, key);
    return value.isNull() ? defaultValue : value.left(kMaxValue);
}
