/*
 * Tests HintFile, which reads an INI-style hints file when constructed and answers
 * readString(section, key, default). A shared fixture written in initTestCase covers comments,
 * letter case, blanks, quotes, repeated keys and sections, LF ends and a Windows-1251 value.
 * Further cases check the cutting of long values, a missing file that yields defaults, and the
 * line limit that makes the constructor throw.
 */
#include "coursefixture.h"
#include "courselines.h"
#include "hintfile.h"

#include <QTemporaryDir>

class TestHintFile : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void lookup_data();
    void lookup();
    void longValueCut();
    void missingFile();
    void lineLimit_data();
    void lineLimit();

private:
    QTemporaryDir m_dir;
    QString m_path;
};

void TestHintFile::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_path = writeFixture(m_dir.path(), "Strings.ini",
                          "; course hints\r\n"
                          "[Main]\r\n"
                          "main_intro=Introduction\r\n"
                          "MAIN_EXEC = Run  the lesson \r\n"
                          "MAIN_HELP=\r\n"
                          "MAIN_ABOUT=\"quoted\"\r\n"
                          "MAIN_EXIT=a=b\r\n"
                          "main_exit=second\r\n"
                          "[ viewtxt ]\r\n"
                          "VIEWTXT_EXIT=\xc2\xfb\xf5\xee\xe4\r\n"
                          "[Sort]\n"
                          "SORT_RUN=lf line ends\n"
                          "[main]\r\n"
                          "MAIN_NONE=a later section of the same name is not read\r\n");
}

void TestHintFile::lookup_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::newRow("lower-case key found") << "Main" << "MAIN_INTRO" << "Introduction";
    QTest::newRow("lookup ignores case") << "MAIN" << "main_intro" << "Introduction";
    QTest::newRow("blanks around name and value") << "Main" << "MAIN_EXEC" << "Run  the lesson";
    QTest::newRow("empty value is not the default") << "Main" << "MAIN_HELP" << "";
    QTest::newRow("quotes dropped") << "Main" << "MAIN_ABOUT" << "quoted";
    // MAIN_EXIT appears twice in different case. The first one wins, and its value keeps
    // everything after the first equals sign.
    QTest::newRow("first of two keys; '=' in value") << "Main" << "MAIN_EXIT" << "a=b";
    // The header [ viewtxt ] is trimmed and matched against ViewTxt without regard to case.
    QTest::newRow("Russian value, blanks in section") << "ViewTxt" << "VIEWTXT_EXIT" << QStringLiteral("Выход");
    QTest::newRow("lf line ends") << "Sort" << "SORT_RUN" << "lf line ends";
    // [main] matches Main without regard to case, yet MAIN_NONE is not found, because only the
    // first section of a name is searched.
    QTest::newRow("missing key, only in a later duplicate section") << "Main" << "MAIN_NONE" << "<default>";
    QTest::newRow("missing section") << "Multi" << "MULTI_RUN" << "<default>";
    QTest::newRow("key of another section") << "Sort" << "MAIN_INTRO" << "<default>";
}

void TestHintFile::lookup()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    HintFile ini(m_path);
    QCOMPARE(ini.readString(section, key, "<default>"), value);
}

void TestHintFile::longValueCut()
{
    QTemporaryDir dir;
    const QByteArray value(3000, 'x');
    HintFile ini(writeFixture(dir.path(), "Strings.ini", "[Main]\r\nMAIN_HELP=" + value + "\r\n"));
    // A 3000-character value comes back as its first 2047 characters.
    QCOMPARE(ini.readString("Main", "MAIN_HELP"), QString(2047, 'x'));
}

void TestHintFile::missingFile()
{
    QTemporaryDir dir;
    HintFile ini(dir.path() + "/Strings.ini");
    // A missing file throws nothing; each lookup returns its default, which is an empty QString
    // when none is passed.
    QCOMPARE(ini.readString("Main", "MAIN_INTRO"), QString());
    QCOMPARE(ini.readString("Main", "MAIN_INTRO", "d"), QString("d"));
}

void TestHintFile::lineLimit_data()
{
    QTest::addColumn<qsizetype>("lines");
    QTest::newRow("at the limit") << maxItemLines;
    QTest::newRow("one more") << maxItemLines + 1;
}

// Every line of a hint file may become a value of its own, so a file of more
// lines is refused.
void TestHintFile::lineLimit()
{
    QFETCH(qsizetype, lines);
    QTemporaryDir dir;
    QByteArray text = "[Main]\nMAIN_INTRO=Intro\n";
    // With the two header lines, a loop starting at 2 gives exactly lines lines in all. For lines
    // = 3 that is [Main], MAIN_INTRO and K2.
    for (qsizetype i = 2; i < lines; ++i)
        text += "K" + QByteArray::number(i) + "=v\n";
    const QString path = writeFixture(dir.path(), "Strings.ini", text);
    if (lines <= maxItemLines) {
        // At the limit the file loads and a lookup still finds its value.
        QCOMPARE(HintFile(path).readString("Main", "MAIN_INTRO"), QString("Intro"));
        return;
    }
    // The braces construct a temporary HintFile, so the macro gets an expression and not a
    // declaration.
    EXPECT_COURSE_ERROR(HintFile{path}, CourseError::Kind::FileOpen,
                        "Cannot open file " + path + " (more than 100,000 lines)");
}

QTEST_GUILESS_MAIN(TestHintFile)
#include "tst_hintfile.moc"
