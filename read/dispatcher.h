#pragma once

#include <QString>
#include <functional>

class QDialog;

// Run lesson: the main window's m22Click turns the selected catalogue row into
// a running lesson window. These hooks let tests watch it without modal loops.
namespace Dispatcher {

// Shows a lesson window; the default runs it modally (exec()).
using ShowHook = std::function<void(QDialog *window)>;
void setShowHook(ShowHook hook);

// Shows a plain message ("Sound file empty."); the default is a message box
// captioned with the application's title.
using MessageHook = std::function<void(const QString &text)>;
void setMessageHook(MessageHook hook);

} // namespace Dispatcher

// Opens the help page of a lesson type with the desktop's default handler:
// course folder + "\help\help_" + type code + ".htm".
void openLessonHelp(const QString &baseDir, const QString &typeCode);
