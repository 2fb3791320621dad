#pragma once

#include <QString>

// Opens a document (a help page) with the desktop's default handler.
class Shell
{
public:
    virtual ~Shell() = default;
    // A course path with Windows separators; the result is not looked at.
    virtual void open(const QString &coursePath) = 0;

    // Opens the help page of a lesson type: course folder + "\help\help_" +
    // type code + ".htm".
    void openLessonHelp(const QString &baseDir, const QString &typeCode)
    {
        open(baseDir + QStringLiteral("\\help\\help_") + typeCode + QStringLiteral(".htm"));
    }
};
