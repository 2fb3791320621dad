#pragma once

#include "lessontable.h"

#include <QString>
#include <optional>

// The lesson types a catalogue row's code selects; the code is compared as
// exact text (" 1" or "01" select nothing; there is no "10").
enum class TLessonType {
    ltListen,             // "1"
    ltTranslation,        // "2"
    ltRecordAlong,        // "3"
    ltPlayRecording,      // "4"
    ltRecordWithSound,    // "11"
    ltChoiceTest,         // "5"
    ltFreeText,           // "6"
    ltFreeTextKeepLabel,  // "7"
    ltTimedRecording,     // "8"
    ltSort,               // "9"
};
std::optional<TLessonType> lessonTypeFromCode(const QString &code);

// The largest lesson page shown, in bytes. The page engine lays out a page
// of this size in seconds; one of 60 MB would take it minutes.
constexpr qint64 maxLessonPageSize = qint64(8) << 20;

// The catalogue row a lesson window takes its lesson from: the row, its type
// code, the course folder and the course's lesson tables. A cell is read when
// the window asks for it, so a table shorter than the row fails there, after
// what the window did before.
struct LessonRow
{
    int row;
    TLessonType type;
    QString code;
    QString BaseDir;    // the course folder, no trailing separator
    QString BasePath;   // BaseDir + "\"
    const LessonTable &TitleList;
    const LessonTable &TextList;
    const LessonTable &TransList;
    const LessonTable &MarksList;
    const LessonTable &SoundList;
    const LessonTable &TimeList;

    QString title() const { return TitleList.line(row); }
    // The lesson page (the sort file for a sort lesson) and the translation
    // page under "\data\text\".
    QString textFile() const { return textDir() + TextList.line(row); }
    QString translationFile() const { return textDir() + TransList.line(row); }
    // The marks file under "\data\marks\", the lesson sound under "data\sound\".
    QString marksFile() const { return BaseDir + QStringLiteral("\\data\\marks\\") + MarksList.line(row); }
    QString soundFile() const { return BasePath + QStringLiteral("data\\sound\\") + SoundList.line(row); }
    // The time limit as the table holds it (whole seconds).
    QString timeLimit() const { return TimeList.line(row); }

    // Refuses a lesson whose page, or translation page, is larger than
    // maxLessonPageSize: CourseError "Cannot open file %s (a lesson page
    // larger than 8 MB)", before any window takes the lesson. A page that is
    // missing, or a table too short to name it, is left to the window.
    void checkPageSizes() const;

    // The learner's recording, its empty template and the marks it passed.
    QString tempWav() const { return BaseDir + QStringLiteral("\\data\\temp.wav"); }
    QString emptyWav() const { return BaseDir + QStringLiteral("\\data\\empty.wav"); }
    QString userMarks() const { return BaseDir + QStringLiteral("\\data\\umarks.txt"); }

private:
    QString textDir() const { return BaseDir + QStringLiteral("\\data\\text\\"); }
};
