/*
 * Opens a course file, resolved to a local path, with the desktop's default handler.
 */
#include "desktopshell.h"

#include "coursepath.h"

#include <QDesktopServices>
#include <QUrl>

void DesktopShell::open(const QString &coursePath)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(CoursePath::resolve(coursePath)));
}
