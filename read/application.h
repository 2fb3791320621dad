#pragma once

#include <QString>
#include <functional>

class QWidget;

// Creates the seven windows in their order and runs the event loop.
// Always returns 0, as the course player's exit code.
int runReadingCourse(int argc, char *argv[]);

// Creates the seven windows (MainFrm first) without showing them; used by the
// entry point and by tests. A window whose constructor fails leaves the ones
// made before it. Deletes nothing: the windows live until exit.
void createCourseWindows();
void destroyCourseWindows();

// Runs an event handler; an exception it raises is shown in the application's
// error message box (title: the application's title) and the program goes on.
void runHandler(const std::function<void()> &handler);
// Shows an exception text the way the application object does.
void showException(const QString &text);

// The application's title: the caption of its error message boxes. Until the
// course sets it, the program's name.
QString applicationTitle();
void setApplicationTitle(const QString &title);
// Back to the program's name (tests).
void resetApplicationTitle();
