/*
 * Helpers for the course tests. writeFixture lays down input files byte for byte inside a
 * temporary root. readFixture reads a file back. EXPECT_COURSE_ERROR checks that an expression
 * raises CourseError with a given kind and message, and fails the test when nothing is raised or
 * the kind or message differs.
 */
#pragma once

#include "courseerror.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTest>

// Writes raw bytes to a file below `root`, making its folders.
inline QString writeFixture(const QString &root, const QString &relative, const QByteArray &bytes)
{
    const QString path = root + QLatin1Char('/') + relative;
    // Missing parent folders are made first, so a relative path such as "a/b/main.mrb" needs no
    // setup.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // A short write also counts as failure, and qFatal ends the whole test run.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write fixture %s", qPrintable(path));
    return path;
}

inline QByteArray readFixture(const QString &path)
{
    QFile f(path);
    // A missing or unreadable file gives an empty array, the same as an empty file.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Runs `fn`, which must raise CourseError; checks its kind and text.
#define EXPECT_COURSE_ERROR(expr, expectedKind, expectedText)                                  \
    do {                                                                                       \
        bool thrown_ = false;                                                                  \
        try {                                                                                  \
            (void)(expr);                                                                      \
        } catch (const CourseError &e_) {                                                      \
            thrown_ = true;                                                                    \
            QCOMPARE(e_.kind(), expectedKind);                                                 \
            QCOMPARE(e_.message(), QString(expectedText));                                     \
        }                                                                                      \
        QVERIFY2(thrown_, "no CourseError raised");                                            \
    } while (false)
