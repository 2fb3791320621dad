/*
 * Tests the text layer of course files. readCourseLines splits a file's Windows-1251 bytes into
 * lines, the codec helpers decode and encode that code page, and the reader's errors name the file
 * as it is on disk. Further rows check that a file over maxCourseFileSize, a folder, a pipe or a
 * device is refused with a FileOpen error.
 */
#include "coursefixture.h"
#include "coursetext.h"

#include <QStringDecoder>
#include <QTemporaryDir>

#include <sys/stat.h>

class TestCourseText : public QObject
{
    Q_OBJECT
private slots:
    void lineEnds_data();
    void lineEnds();
    void windows1251Text();
    void decoderMatchesSystemTable();
    void encodeRoundTrip();
    void missingFileNamedAsOnDisk();
    void windowsStylePath();
    void sizeLimit_data();
    void sizeLimit();
    void notAPlainFile_data();
    void notAPlainFile();
};

void TestCourseText::lineEnds_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    const QStringList ab{"a", "b"};
    QTest::newRow("crlf") << QByteArray("a\r\nb\r\n") << ab;
    QTest::newRow("lf") << QByteArray("a\nb\n") << ab;
    QTest::newRow("cr") << QByteArray("a\rb\r") << ab;
    QTest::newRow("last line without end") << QByteArray("a\r\nb") << ab;
    QTest::newRow("mixed ends") << QByteArray("a\rb\nc\r\nd") << QStringList{"a", "b", "c", "d"};
    QTest::newRow("lf cr is two ends") << QByteArray("a\n\rb") << QStringList{"a", "", "b"};
    QTest::newRow("blank line kept") << QByteArray("a\r\n\r\nb\r\n") << QStringList{"a", "", "b"};
    QTest::newRow("only a line end") << QByteArray("\r\n") << QStringList{""};
    QTest::newRow("empty file") << QByteArray() << QStringList{};
    // Spaces and tabs at both ends of a line survive; only the line ends are removed.
    QTest::newRow("spaces kept") << QByteArray("  a \t\r\n\tb  ") << QStringList{"  a \t", "\tb  "};
    QTest::newRow("nul ends text") << QByteArray("a\r\nb\0c\r\nd", 10) << ab;
    // A NUL as the first byte ends the text at once, which gives no lines at all, not one empty
    // line.
    QTest::newRow("nul first") << QByteArray("\0a\r\n", 4) << QStringList{};
}

void TestCourseText::lineEnds()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QTemporaryDir dir;
    const QString path = writeFixture(dir.path(), "t.mtp", bytes);
    QCOMPARE(readCourseLines(path), lines);
}

void TestCourseText::windows1251Text()
{
    QTemporaryDir dir;
    // "Урок 1" and "Ёж №5" in Windows-1251.
    const QString path = writeFixture(dir.path(), "z.mtp", "\xd3\xf0\xee\xea 1\r\n\xa8\xe6 \xb9" "5");
    QCOMPARE(readCourseLines(path), (QStringList{QStringLiteral("Урок 1"), QStringLiteral("Ёж №5")}));
}

void TestCourseText::decoderMatchesSystemTable()
{
    QStringDecoder system("windows-1251");
    // Without a system codec there is nothing to compare against, so the test is skipped rather
    // than failed.
    if (!system.isValid())
        QSKIP("no system Windows-1251 codec");
    for (int b = 0x01; b <= 0xFF; ++b) {
        if (b == 0x98)
            continue;   // unassigned in the code page
        const QByteArray one(1, char(b));
        QCOMPARE(decodeWindows1251(one), QString(system.decode(one)));
    }
}

void TestCourseText::encodeRoundTrip()
{
    QByteArray all;
    for (int b = 1; b <= 0xFF; ++b)
        all.append(char(b));
    // Every byte from 1 to 255, the unassigned one included, must come back unchanged after
    // decoding and encoding again.
    QCOMPARE(encodeWindows1251(decodeWindows1251(all)), all);
    // A character outside the code page becomes a single question-mark byte.
    QCOMPARE(encodeWindows1251(QStringLiteral("a\u4e2d")), QByteArray("a?"));
}

void TestCourseText::missingFileNamedAsOnDisk()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath("data/Marks"));
    // The file is missing but its folder exists as Marks, so the message shows Marks as on disk
    // and the missing name as given.
    const QString path = dir.path() + "\\data\\marks\\none.txt";
    EXPECT_COURSE_ERROR(readCourseLines(path), CourseError::Kind::FileOpen,
                        "Cannot open file " + dir.path() + "/data/Marks/none.txt");
}

void TestCourseText::windowsStylePath()
{
    QTemporaryDir dir;
    writeFixture(dir.path(), "data/Marks/L1.txt", "100\r\n200\r\n");
    QCOMPARE(readCourseLines(dir.path() + "\\DATA\\marks\\l1.TXT"), (QStringList{"100", "200"}));
}

// A course file is refused above the limit before anything is read; the file
// is made with a hole, so nothing of its size is written or held.
void TestCourseText::sizeLimit_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("refused");
    QTest::newRow("at the limit") << maxCourseFileSize << false;
    QTest::newRow("one byte over") << maxCourseFileSize + 1 << true;
    QTest::newRow("200 MB") << qint64(200) * 1024 * 1024 << true;
}

void TestCourseText::sizeLimit()
{
    QFETCH(qint64, size);
    QFETCH(bool, refused);
    QTemporaryDir dir;
    const QString path = dir.path() + "/zagol.mtp";
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Writing A and CR LF first gives the accepted row one line to return; resize then extends
        // the file to the row's size.
        QVERIFY(f.write("A\r\n") == 3);
        QVERIFY(f.resize(size));
    }
    if (refused) {
        // This row reads through a backslash path, yet the message must name path with forward
        // slashes.
        EXPECT_COURSE_ERROR(readCourseLines(dir.path() + "\\zagol.mtp"), CourseError::Kind::FileOpen,
                            "Cannot open file " + path + " (larger than 64 MB)");
    } else {
        // The hole reads as NUL bytes, which end the text.
        QCOMPARE(readCourseLines(path), QStringList{"A"});
    }
}

void TestCourseText::notAPlainFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("folder") << "folder";
    // Opening a pipe nobody writes to would wait for ever.
    QTest::newRow("pipe") << "pipe";
    // A device (here one that reads empty; /dev/zero would never end).
    QTest::newRow("link to a device") << "device";
}

void TestCourseText::notAPlainFile()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const QString path = dir.path() + "/main.mtp";
    if (kind == "folder")
        QVERIFY(QDir().mkdir(path));
    else if (kind == "pipe")
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else
        QVERIFY(QFile::link("/dev/null", path));
    // All three kinds must give the same message, with no size note.
    EXPECT_COURSE_ERROR(readCourseLines(path), CourseError::Kind::FileOpen, "Cannot open file " + path);
}

QTEST_GUILESS_MAIN(TestCourseText)
#include "tst_coursetext.moc"
