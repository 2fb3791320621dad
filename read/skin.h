#pragma once

#include <QPixmap>
#include <QString>

class LessonTable;

// The course's layout numbers ("main.dsg") and skin pictures ("gdata\"),
// applied to the windows in three steps of the main window's start-up. Each
// step works through the windows in a fixed order and converts a layout line
// each time it uses it, so a missing picture, a missing line or a bad number
// stops at the same point every time; what came before it stays applied.
namespace Skin {

// Reads a JPEG picture. The name is used as given (relative names are opened
// from the current directory) and resolved like a Windows path.
// A missing or too large file raises the error of readCourseFile; a file that
// is not a JPEG picture raises CourseError (Kind::General) "Cannot read
// picture %s: not a valid JPEG image". Messages name the resolved path.
QPixmap loadPicture(const QString &name);

// Every number is bounded first (LayoutNumbers), so that any int in the file
// gives windows that can be drawn, and every window at least the smallest
// size a window can be used at.
// Start-up step 5: the outer sizes of the six framed windows (line 0 + 6,
// line 1), the translation window's text pane (half its width less 6) and the
// splash (lines 50, 51).
void applyWindowSizes(const LessonTable &layout);
// Start-up step 7: the "gdata\" pictures and the panel and frame sizes.
void applySkin(const LessonTable &layout);
// Start-up step 9: places and sizes of every image button.
void applyButtonPlaces(const LessonTable &layout);

} // namespace Skin
