#pragma once

#include <QString>

// Course paths are built the Windows way: backslashes, and a letter case that
// need not match the files. resolve() turns such a path into a local one:
// separators become '/', and each component whose exact name is missing is
// matched ignoring letter case. Relative paths stay relative to the current
// directory. A path that matches nothing comes back with '/' separators only.
namespace CoursePath {
QString resolve(const QString &windowsPath);

// For a file about to be written: the folders are resolved as above, the file
// name is kept exactly, so a file that differs only in letter case (a user's
// own file beside a chosen name) is never written over by mistake. Once the
// file exists, resolve() finds it by its exact name.
QString resolveForWriting(const QString &windowsPath);

// The entry a path names when it lies inside the folder `root`, the root
// itself included, as a canonical path: resolved as above, then with every
// ".." and symbolic link followed. Empty when the entry does not exist or lies
// outside. A relative path is taken below the root. Course pages may read only
// what this finds.
QString resolveInside(const QString &root, const QString &windowsPath);
}
