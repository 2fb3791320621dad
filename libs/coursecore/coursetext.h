#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

// Course files are made on Windows: Russian texts in Windows-1251, lines ended
// by CR, LF or CR LF.

// The largest course file that is read. A course is outside input; a bigger
// file is refused before anything is read, so it costs neither time nor memory.
constexpr qint64 maxCourseFileSize = 64 * 1024 * 1024;

// The bytes of a course file, read whole. The path is resolved with
// CoursePath::resolve, so Windows-style paths work. A file that is missing or
// not a plain file raises CourseError::cannotOpen; one above
// maxCourseFileSize raises it with the reason "larger than 64 MB". Reads no
// more than the size it checked.
QByteArray readCourseFile(const QString &path);

// Reads a course text file whole (readCourseFile). A NUL byte ends the text; a
// final line end adds no empty line; lines are kept exactly, spaces included.
QStringList readCourseLines(const QString &path);

// Splits decoded text into lines by the rules above (the NUL rule included).
QStringList splitCourseLines(QStringView text);

// Windows-1251 both ways. Characters the code page lacks are written as '?'.
QString decodeWindows1251(QByteArrayView bytes);
QByteArray encodeWindows1251(QStringView text);
// The Windows-1251 byte of one UTF-16 unit, or -1 when the code page has none.
int windows1251Byte(char16_t c);
