/*
 * Tests copyFileOver and writeLinesCrLf in a fresh temporary folder. A copy replaces the target's
 * bytes, a failed copy leaves the target as it was, and a Windows-style path in other letter case
 * reaches the file that exists on disk without touching a file whose name differs only in case.
 * writeLinesCrLf must end each line with CR LF in Windows-1251, readCourseLines must read that
 * back, and a missing folder must be reported as a FileOpen error.
 */
#include "coursefiles.h"
#include "coursefixture.h"
#include "coursetext.h"

#include <QTemporaryDir>

class TestCourseFiles : public QObject
{
    Q_OBJECT
private slots:
    void copyReplacesTarget();
    void failedCopyKeepsTarget();
    void copyNeverHitsAnotherCase();
    void writeLines();
    void writeLinesFailure();
};

void TestCourseFiles::copyReplacesTarget()
{
    QTemporaryDir dir;
    writeFixture(dir.path(), "data/empty.wav", QByteArray("RIFF\0\0", 6));
    const QString target = writeFixture(dir.path(), "data/temp.wav", "an older and longer recording");
    // Both paths use backslashes and the target's folder is given as DATA. The source is shorter
    // than the old target, so a match proves the target was truncated and not just overwritten at
    // its start.
    QVERIFY(copyFileOver(dir.path() + "\\data\\empty.wav", dir.path() + "\\DATA\\temp.wav"));
    QCOMPARE(readFixture(target), QByteArray("RIFF\0\0", 6));
}

void TestCourseFiles::failedCopyKeepsTarget()
{
    QTemporaryDir dir;
    const QString target = writeFixture(dir.path(), "data/temp.wav", "recording");
    QVERIFY(!copyFileOver(dir.path() + "/data/empty.wav", target));
    QCOMPARE(readFixture(target), QByteArray("recording"));
    QVERIFY(!copyFileOver(target, dir.path() + "/no/such/folder/x.wav"));
}

void TestCourseFiles::copyNeverHitsAnotherCase()
{
    QTemporaryDir dir;
    const QString source = writeFixture(dir.path(), "data/temp.wav", "new");
    const QString own = writeFixture(dir.path(), "home/rec.wav", "the user's own file");
    // Rec.wav does not exist yet, so the copy must create it beside rec.wav instead of matching
    // rec.wav by case.
    QVERIFY(copyFileOver(source, dir.path() + "/home/Rec.wav"));
    QCOMPARE(readFixture(own), QByteArray("the user's own file"));
    QCOMPARE(readFixture(dir.path() + "/home/Rec.wav"), QByteArray("new"));
}

void TestCourseFiles::writeLines()
{
    QTemporaryDir dir;
    const QString path = writeFixture(dir.path(), "data/umarks.txt", "old\r\nlonger old content\r\n");
    writeLinesCrLf(dir.path() + "\\data\\umarks.txt", {"1500", " 2300", QStringLiteral("Ё")});
    // The old, longer content is gone, and the leading space of the second line is kept.
    QCOMPARE(readFixture(path), QByteArray("1500\r\n 2300\r\n\xa8\r\n"));
    QCOMPARE(readCourseLines(path), (QStringList{"1500", " 2300", QStringLiteral("Ё")}));
    // An empty list truncates the file to zero bytes rather than writing a lone line end.
    writeLinesCrLf(path, {});
    QCOMPARE(readFixture(path), QByteArray());
}

void TestCourseFiles::writeLinesFailure()
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/none/umarks.txt";
    EXPECT_COURSE_ERROR(writeLinesCrLf(path, {"1"}), CourseError::Kind::FileOpen, "Cannot create file " + path);
}

QTEST_GUILESS_MAIN(TestCourseFiles)
#include "tst_coursefiles.moc"
