/*
 * Reads INI text into sections and answers lookups from them. Both the path constructor and
 * fromText go through parse, which turns the bytes into lines and hands them to IniGrammar, whose
 * sections every later lookup reads.
 */
#include "inifile.h"

#include <QFile>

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
    QStringList lines;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        // A line ends at either CR or LF, and start skips only that one character, so "a\r\nb"
        // gives the lines "a", "" and "b", and a final newline adds no empty line.
        while (end < text.size() && text[end] != u'\n' && text[end] != u'\r')
            ++end;
        lines.append(text.mid(start, end - start));
        start = end + 1;
    }
    m_sections = IniGrammar::parse(lines);
}

QString IniFile::value(const QString &section, const QString &key) const
{
    return IniGrammar::value(m_sections, section, key);
}

int IniFile::intValue(const QString &section, const QString &key, int otherwise) const
{
    bool ok = false;
    const int n = value(section, key).toInt(&ok);
    return ok ? n : otherwise;
}
