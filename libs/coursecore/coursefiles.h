#pragma once

#include <QString>
#include <QStringList>

// Working files of the course folder.

// Copies source over target, replacing an existing target. Returns false when
// the copy fails (the target then keeps what it held); never throws.
bool copyFileOver(const QString &source, const QString &target);

// Replaces the whole file with the lines, each ended by CR LF, in
// Windows-1251. A file that cannot be written raises CourseError
// (Kind::FileOpen) "Cannot create file %s"; the old file then stays intact.
void writeLinesCrLf(const QString &path, const QStringList &lines);
