#pragma once

#include "application.h"
#include "coursecopy.h"
#include "dispatcher.h"

#include <QDir>
#include <QtTest>

// Makes the course copy current and creates the seven windows, as the program
// does at start.
inline void openCourseWindows(const CourseCopy &course)
{
    QVERIFY(QDir::setCurrent(course.path));
    createCourseWindows();
}

// Destroys the windows, returns to `oldDir` and clears every test hook, so the
// next test starts from a clean program.
inline void closeCourseWindows(const QString &oldDir)
{
    destroyCourseWindows();
    QDir::setCurrent(oldDir);
    Dispatcher::setShowHook({});
    resetApplicationTitle();
}
