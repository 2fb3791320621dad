#pragma once

#include "inigrammar.h"

#include <QString>

// A Windows INI file ("Strings.ini"), read once: a course text (Windows-1251,
// ending at a NUL), the INI grammar, values up to 2047 characters. A missing
// file has no values; a file above the course file limit or of more than
// maxItemLines lines raises the error of readItemLines.
class HintFile
{
public:
    explicit HintFile(const QString &path);

    QString readString(const QString &section, const QString &key,
                       const QString &defaultValue = {}) const;

private:
    IniGrammar::Sections m_sections;
};
