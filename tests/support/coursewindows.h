#pragma once

#include "application.h"
#include "coursecopy.h"
#include "dispatcher.h"
#include "main.h"

#include <QDir>
#include <QtTest>

// Makes the course copy current and creates the seven windows, as the program
// does at start.
inline void openCourseWindows(const CourseCopy &course)
{
    QVERIFY(QDir::setCurrent(course.path));
    createCourseWindows();
}

// Opens the course as above with the main window shown, and lessons shown
// beside the test instead of in a modal loop.
inline void openCourseBesideTest(const CourseCopy &course)
{
    Dispatcher::setShowHook([](QDialog *w) { w->show(); });
    openCourseWindows(course);
    MainFrm->show();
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
