#pragma once

// QTEST_MAIN for test programs that open course pages: the application object
// gets the page engine's arguments, with its network settings
// (enginecommandline.h), and the test runner only the program's own options.
// The page layer refuses to make a page in a program started otherwise.

#include "enginecommandline.h"

#include <QApplication>
#include <QtTest>

#define COURSE_PAGES_TEST_MAIN(TestObject)                                                   \
    int main(int argc, char *argv[])                                                         \
    {                                                                                        \
        EngineCommandLine engine(argc, argv);                                                \
        QApplication app(engine.argc(), engine.argv());                                      \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                             \
        TestObject tc;                                                                       \
        QTEST_SET_MAIN_SOURCE_PATH                                                           \
        return QTest::qExec(&tc, engine.programArgumentCount(), engine.argv());              \
    }
