#pragma once

#include "inigrammar.h"

#include <QByteArray>
#include <QString>

// An INI text read the way the Windows profile functions read it (see
// IniGrammar). The text is UTF-8; a missing file holds no values.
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

    IniGrammar::Sections m_sections;
};
