#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

// An INI text read the way the Windows profile functions read it: section
// and key names ignore letter case and the spaces around them, the first
// section of a name and the first key of a name within it win, a line that
// starts with ";" is a comment, and a value loses the spaces around it and
// one pair of enclosing quotes. The text is UTF-8; a missing file holds no
// values.
class IniFile
{
public:
    IniFile() = default;
    explicit IniFile(const QString &path);
    static IniFile fromText(const QByteArray &text);

    // The value as text; a null QString when there is none.
    QString value(const QString &section, const QString &key) const;
    // A whole decimal number; anything else, and a missing key, reads `otherwise`.
    int intValue(const QString &section, const QString &key, int otherwise = 0) const;

private:
    void parse(const QByteArray &text);

    QHash<QString, QHash<QString, QString>> m_sections; // names case-folded
};
