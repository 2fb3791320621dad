#pragma once

#include <functional>

class QDialog;

// Run lesson: the main window's m22Click maps the selected catalogue row's
// type code to its lesson window, which takes the lesson from the row, and
// runs that window. The hook lets tests watch it without modal loops.
namespace Dispatcher {

// Shows a lesson window; the default runs it modally (exec()).
using ShowHook = std::function<void(QDialog *window)>;
void setShowHook(ShowHook hook);

} // namespace Dispatcher
