#include "hintfile.h"

#include "coursepath.h"
#include "coursetext.h"

#include <QFileInfo>

namespace {

// Values are read into a buffer of 2048 characters, the terminator included.
constexpr qsizetype kMaxValue = 2047;

QString foldName(QStringView name)
{
    return name.trimmed().toString().toCaseFolded();
}

} // namespace

HintFile::HintFile(const QString &path)
{
    // A missing file is no error; one that is there is read like any other
    // course file, so a huge one is refused with its message.
    if (!QFileInfo(CoursePath::resolve(path)).isFile())
        return;
    const QStringList lines = splitCourseLines(decodeWindows1251(readCourseFile(path)));
    QHash<QString, QString> *section = nullptr;
    for (const QString &raw : lines) {
        const QStringView line = QStringView(raw).trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[')) {
            const qsizetype close = line.indexOf(u']');
            const QString name = foldName(close < 0 ? line.mid(1) : line.mid(1, close - 1));
            // Lookups stop at the first section of a name; later ones are never read.
            section = m_sections.contains(name) ? nullptr : &m_sections[name];
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (!section || eq <= 0)
            continue;
        const QString key = foldName(line.left(eq));
        if (section->contains(key))
            continue;   // the first occurrence wins
        QStringView value = line.mid(eq + 1).trimmed();
        if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'')
            && value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        section->insert(key, value.left(kMaxValue).toString());
    }
}

QString HintFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    const auto s = m_sections.constFind(foldName(section));
    if (s == m_sections.cend())
        return defaultValue;
    const auto v = s->constFind(foldName(key));
    return v == s->cend() ? defaultValue : *v;
}
