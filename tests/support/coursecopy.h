#pragma once

#include "coursetext.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

// A private copy of the sample course in a temporary folder. The splash and
// the Introduction page are switched off, so start-up shows neither unless a
// test turns them on.
class CourseCopy
{
public:
    CourseCopy()
    {
        path = dir.path() + QStringLiteral("/course");
        const QString source = QStringLiteral(PROJECT_SOURCE_DIR "/examples/course");
        QDirIterator it(source, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            const QString target = path + file.mid(source.size());
            QDir().mkpath(QFileInfo(target).path());
            // Plain read and write: QFile::copy syncs every file to disk,
            // which is slow on a busy machine and buys a test nothing.
            QFile in(file), out(target);
            if (in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly))
                out.write(in.readAll());
        }
        setLine(QStringLiteral("wind.mtp"), 2, QStringLiteral("0"));
        setLine(QStringLiteral("wind.mtp"), 5, QStringLiteral("False"));
    }

    QString file(const QString &name) const { return path + QLatin1Char('/') + name; }
    QStringList lines(const QString &name) const { return readCourseLines(file(name)); }
    // Writes a course text file: Windows-1251, every line ended by CR LF.
    void writeLines(const QString &name, const QStringList &lines) const
    {
        QFile f(file(name));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        for (const QString &l : lines)
            f.write(encodeWindows1251(l) + "\r\n");
    }
    void setLine(const QString &name, int i, const QString &text) const
    {
        QStringList l = lines(name);
        l[i] = text;
        writeLines(name, l);
    }
    void appendLine(const QString &name, const QString &text) const
    {
        writeLines(name, lines(name) << text);
    }
    void remove(const QString &name) const { QVERIFY(QFile::remove(file(name))); }
    void writeBytes(const QString &name, const QByteArray &bytes) const
    {
        QFile f(file(name));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    QByteArray readBytes(const QString &name) const
    {
        QFile f(file(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The course folder as the windows see it (the current directory).
    QString baseDir() const { return QFileInfo(path).canonicalFilePath(); }

    QTemporaryDir dir;
    QString path;
};
