#include "inifile.h"

#include <QFile>

namespace {

QString foldName(QStringView name)
{
    return name.trimmed().toString().toCaseFolded();
}

} // namespace

IniFile::IniFile(const QString &path)
{
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        parse(file.readAll());
}

IniFile IniFile::fromText(const QByteArray &text)
{
    IniFile ini;
    ini.parse(text);
    return ini;
}

void IniFile::parse(const QByteArray &bytes)
{
    QString text = QString::fromUtf8(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QHash<QString, QString> *section = nullptr;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && text[end] != u'\n' && text[end] != u'\r')
            ++end;
        const QStringView line = QStringView(text).mid(start, end - start).trimmed();
        start = end + 1;
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[')) {
            const qsizetype close = line.indexOf(u']');
            const QString name = foldName(close < 0 ? line.mid(1) : line.mid(1, close - 1));
            // A later section of the same name is never read.
            section = m_sections.contains(name) ? nullptr : &m_sections[name];
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (!section || eq <= 0)
            continue;
        const QString key = foldName(line.left(eq));
        if (key.isEmpty() || section->contains(key))
            continue;
        QStringView value = line.mid(eq + 1).trimmed();
        if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'')
            && value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        // "key=" holds an empty text, which is not the same as no key at all.
        section->insert(key, value.isEmpty() ? QString::fromLatin1("") : value.toString());
    }
}

QString IniFile::value(const QString &section, const QString &key) const
{
    const auto s = m_sections.constFind(foldName(section));
    if (s == m_sections.cend())
        return QString();
    const auto v = s->constFind(foldName(key));
    return v == s->cend() ? QString() : *v;
}

int IniFile::intValue(const QString &section, const QString &key, int otherwise) const
{
    bool ok = false;
    const int n = value(section, key).toInt(&ok);
    return ok ? n : otherwise;
}
