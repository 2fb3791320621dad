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

private:
    QTemporaryDir m_dir;
};

void TestCoursePath::initTestCase()
{
    QVERIFY(m_dir.isValid());
    writeFixture(m_dir.path(), "data/Text/Lesson1.htm", "x");
    writeFixture(m_dir.path(), QStringLiteral("data/Уроки/Первый.txt"), "x");
    writeFixture(m_dir.path(), "gdata/top.jpg", "x");
}

void TestCoursePath::absolute_data()
{
    QTest::addColumn<QString>("given");     // below the course folder
    QTest::addColumn<QString>("expected");
    QTest::newRow("exact") << "/data/Text/Lesson1.htm" << "/data/Text/Lesson1.htm";
    QTest::newRow("backslashes") << "\\data\\Text\\Lesson1.htm" << "/data/Text/Lesson1.htm";
    QTest::newRow("case of folder and file") << "\\DATA\\text\\LESSON1.HTM" << "/data/Text/Lesson1.htm";
    QTest::newRow("doubled separator") << "\\\\data\\\\text\\lesson1.htm" << "/data/Text/Lesson1.htm";
    QTest::newRow("Russian names") << QStringLiteral("\\data\\УРОКИ\\первый.TXT")
                                   << QStringLiteral("/data/Уроки/Первый.txt");
    QTest::newRow("new file in a folder of another case") << "\\Data\\TEXT\\answer.htm"
                                                          << "/data/Text/answer.htm";
    QTest::newRow("missing folder keeps the rest") << "\\data\\None\\Lesson1.htm" << "/data/None/Lesson1.htm";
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
    const QString top = CoursePath::resolve("GData\\TOP.jpg");
    const QString same = CoursePath::resolve("gdata\\top.jpg");
    const QString missing = CoursePath::resolve("main.rbp");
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
    QCOMPARE(CoursePath::resolveForWriting("plain.txt"), QString("plain.txt"));
}

QTEST_GUILESS_MAIN(TestCoursePath)
#include "tst_coursepath.moc"
