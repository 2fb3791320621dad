#pragma once

#include <QHash>
#include <QString>

// A Windows INI file ("Strings.ini"), read once: Windows-1251, section and key
// names not case-sensitive, values up to 2047 characters. A missing file has
// no values; a file above the course file limit raises the error of
// readCourseFile.
class HintFile
{
public:
    explicit HintFile(const QString &path);

    QString readString(const QString &section, const QString &key,
                       const QString &defaultValue = {}) const;

private:
    QHash<QString, QHash<QString, QString>> m_sections;   // folded names
};
