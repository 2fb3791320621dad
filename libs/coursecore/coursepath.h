#pragma once

#include <QString>

// Course paths are built the Windows way: backslashes, and a letter case that
// need not match the files. resolve() turns such a path into a local one:
// separators become '/', and each component whose exact name is missing is
// matched ignoring letter case. Relative paths stay relative to the current
// directory. A path that matches nothing comes back with '/' separators only.
namespace CoursePath {
QString resolve(const QString &windowsPath);
}
