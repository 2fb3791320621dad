/*
 * Tests CoursePath's three resolvers against one fixture tree built once in a shared temporary
 * folder. resolve maps a path with backslashes and any letter case onto the names on disk and
 * keeps the parts that do not exist as given. resolveForWriting fixes the folders the same way but
 * keeps the final name as given. resolveInside returns a canonical path for the root or an
 * existing entry under it, and an empty string otherwise.
 */
#include "coursefixture.h"
#include "coursepath.h"

#include <QTemporaryDir>

class TestCoursePath : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void absolute_data();
    void absolute();
    void relativeToCurrentDir();
    void forWriting_data();
    void forWriting();
    void inside_data();
    void inside();

private:
    // Shared by every test function: initTestCase fills it, and it is removed with the test
    // object.
    QTemporaryDir m_dir;
};

void TestCoursePath::initTestCase()
{
    QVERIFY(m_dir.isValid());
    writeFixture(m_dir.path(), "data/Text/Lesson1.htm", "x");
    writeFixture(m_dir.path(), QStringLiteral("data/Уроки/Первый.txt"), "x");
    writeFixture(m_dir.path(), "gdata/top.jpg", "x");
    // A course beside a file it must not reach, a folder whose name begins
    // like the course's, and links out of the course and within it.
    writeFixture(m_dir.path(), "course/main.mrb", "x");
    writeFixture(m_dir.path(), "course/data/text/page.htm", "x");
    writeFixture(m_dir.path(), "secret.txt", "x");
    writeFixture(m_dir.path(), "course2/other.txt", "x");
    // Link targets are relative to the link's own folder. From course/data, ../../secret.txt leads
    // to the temporary folder's secret.txt, while text/page.htm stays inside the course.
    QVERIFY(QFile::link("../../secret.txt", m_dir.path() + "/course/data/out.txt"));
    // outdir points at the temporary folder itself, so data/outdir/secret.txt reaches a file
    // outside the course through a folder link.
    QVERIFY(QFile::link(m_dir.path(), m_dir.path() + "/course/data/outdir"));
    QVERIFY(QFile::link("text/page.htm", m_dir.path() + "/course/data/in.txt"));
    // courselink lets a row give the root through a link, while the expected paths use the
    // canonical course folder.
    QVERIFY(QFile::link(m_dir.path() + "/course", m_dir.path() + "/courselink"));
}

void TestCoursePath::absolute_data()
{
    QTest::addColumn<QString>("given");     // below the course folder
    QTest::addColumn<QString>("expected");
    QTest::newRow("exact") << "/data/Text/Lesson1.htm" << "/data/Text/Lesson1.htm";
    QTest::newRow("backslashes") << "\\data\\Text\\Lesson1.htm" << "/data/Text/Lesson1.htm";
    QTest::newRow("case of folder and file") << "\\DATA\\text\\LESSON1.HTM" << "/data/Text/Lesson1.htm";
    // Doubled backslashes collapse to one separator, and the case of text and lesson1 is still
    // corrected.
    QTest::newRow("doubled separator") << "\\\\data\\\\text\\lesson1.htm" << "/data/Text/Lesson1.htm";
    QTest::newRow("Russian names") << QStringLiteral("\\data\\УРОКИ\\первый.TXT")
                                   << QStringLiteral("/data/Уроки/Первый.txt");
    QTest::newRow("new file in a folder of another case") << "\\Data\\TEXT\\answer.htm"
                                                          << "/data/Text/answer.htm";
    QTest::newRow("missing folder keeps the rest") << "\\data\\None\\Lesson1.htm" << "/data/None/Lesson1.htm";
    // A trailing separator survives into the result.
    QTest::newRow("folder with trailing separator") << "\\GDATA\\" << "/gdata/";
}

void TestCoursePath::absolute()
{
    QFETCH(QString, given);
    QFETCH(QString, expected);
    QCOMPARE(CoursePath::resolve(m_dir.path() + given), m_dir.path() + expected);
}

void TestCoursePath::relativeToCurrentDir()
{
    const QString saved = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_dir.path()));
    // Relative input stays relative: the result gets no current-folder prefix, only its case is
    // fixed against that folder.
    const QString top = CoursePath::resolve("GData\\TOP.jpg");
    const QString same = CoursePath::resolve("gdata\\top.jpg");
    const QString missing = CoursePath::resolve("main.rbp");
    // The current folder is restored before the comparisons, because a failing QCOMPARE returns at
    // once and would leave it changed for the tests that follow.
    QDir::setCurrent(saved);
    QCOMPARE(top, QString("gdata/top.jpg"));
    QCOMPARE(same, QString("gdata/top.jpg"));
    QCOMPARE(missing, QString("main.rbp"));
}

void TestCoursePath::forWriting_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("expected");
    QTest::newRow("existing file, exact") << "\\data\\Text\\Lesson1.htm" << "/data/Text/Lesson1.htm";
    QTest::newRow("folders resolved, name kept") << "\\DATA\\text\\lesson1.htm" << "/data/Text/lesson1.htm";
    QTest::newRow("new name") << "\\Data\\umarks.txt" << "/data/umarks.txt";
}

void TestCoursePath::forWriting()
{
    QFETCH(QString, given);
    QFETCH(QString, expected);
    QCOMPARE(CoursePath::resolveForWriting(m_dir.path() + given), m_dir.path() + expected);
    // A bare relative name that has nothing to resolve comes back unchanged; this is checked on
    // every row.
    QCOMPARE(CoursePath::resolveForWriting("plain.txt"), QString("plain.txt"));
}

void TestCoursePath::inside_data()
{
    QTest::addColumn<QString>("root");       // below the temporary folder
    QTest::addColumn<QString>("given");      // %ROOT% stands for the root as given
    QTest::addColumn<QString>("expected");   // below the course; "-" when refused

    QTest::newRow("relative") << "course" << "main.mrb" << "main.mrb";
    QTest::newRow("relative, Windows form") << "course" << "DATA\\TEXT\\Page.HTM" << "data/text/page.htm";
    QTest::newRow("absolute, Windows form") << "course" << "%ROOT%\\data\\text\\page.htm" << "data/text/page.htm";
    QTest::newRow("dot dot staying inside") << "course" << "%ROOT%/data/text/../../main.mrb" << "main.mrb";
    QTest::newRow("dot") << "course" << "data/./text/page.htm" << "data/text/page.htm";
    QTest::newRow("the root itself") << "course" << "%ROOT%" << "";
    QTest::newRow("link inside the course") << "course" << "data/in.txt" << "data/text/page.htm";
    QTest::newRow("root given through a link") << "courselink" << "%ROOT%/data/text/page.htm" << "data/text/page.htm";
    // A root given with a trailing slash must still match the course folder.
    QTest::newRow("root with a trailing separator") << "course/" << "main.mrb" << "main.mrb";

    QTest::newRow("dot dot out") << "course" << "../secret.txt" << "-";
    QTest::newRow("dot dot out, backslashes") << "course" << "data\\..\\..\\secret.txt" << "-";
    QTest::newRow("dot dot out, other case") << "course" << "DATA/TEXT/..\\..\\..\\SECRET.TXT" << "-";
    QTest::newRow("dot dot out of an absolute path") << "course" << "%ROOT%/../secret.txt" << "-";
    // The folder none is missing, yet the two .. steps still climb above the root, and the row is
    // refused.
    QTest::newRow("dot dot through a missing folder") << "course" << "%ROOT%/none/../../secret.txt" << "-";
    QTest::newRow("absolute path elsewhere") << "course" << "/etc/passwd" << "-";
    // %ROOT%2 becomes course2, a sibling whose name starts with the root's name, so a plain
    // string-prefix test would accept it.
    QTest::newRow("folder that begins like the root") << "course" << "%ROOT%2/other.txt" << "-";
    QTest::newRow("link to a file outside") << "course" << "data/out.txt" << "-";
    QTest::newRow("link to a folder outside") << "course" << "data/outdir/secret.txt" << "-";
    // %2e stays a literal three-character name; no such folder exists, so the row is refused.
    QTest::newRow("encoded dot dot is a name, not decoded again") << "course" << "data/%2e%2e/%2e%2e/secret.txt" << "-";
    QTest::newRow("missing file") << "course" << "data/text/none.htm" << "-";
    QTest::newRow("empty") << "course" << "" << "-";
    QTest::newRow("missing root") << "nocourse" << "%ROOT%/x" << "-";
}

void TestCoursePath::inside()
{
    QFETCH(QString, root);
    QFETCH(QString, given);
    QFETCH(QString, expected);
    const QString rootPath = m_dir.path() + '/' + root;
    // Expected paths are built on the canonical course folder because resolveInside answers with
    // links resolved, as the link rows show.
    const QString course = QFileInfo(m_dir.path() + "/course").canonicalFilePath();
    QString want;
    if (expected != QLatin1String("-"))
        want = expected.isEmpty() ? course : course + '/' + expected;
    // replace edits the fetched copy of given in place, and every %ROOT% becomes the root as
    // given, not its canonical form.
    QCOMPARE(CoursePath::resolveInside(rootPath, given.replace("%ROOT%", rootPath)), want);
}

QTEST_GUILESS_MAIN(TestCoursePath)
#include "tst_coursepath.moc"
