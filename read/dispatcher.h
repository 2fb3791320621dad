#pragma once

#include <QString>
#include <functional>
#include <optional>

class QDialog;

// Run lesson: the main window's m22Click turns the selected catalogue row into
// a running lesson window. These hooks let tests watch it without modal loops.
namespace Dispatcher {

// Shows a lesson window; the default runs it modally (exec()).
using ShowHook = std::function<void(QDialog *window)>;
void setShowHook(ShowHook hook);

} // namespace Dispatcher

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

// Opens the help page of a lesson type with the desktop's default handler:
// course folder + "\help\help_" + type code + ".htm".
void openLessonHelp(const QString &baseDir, const QString &typeCode);
