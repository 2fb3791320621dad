#include "coursefixture.h"
#include "lessontable.h"
#include "strconv.h"

#include <QTemporaryDir>

class TestLessonTable : public QObject
{
    Q_OBJECT
private slots:
    void loadAndIndex();
    void outOfBounds_data();
    void outOfBounds();
    void failedLoadKeepsLines();
    void strToInt_data();
    void strToInt();
    void strToIntErrors_data();
    void strToIntErrors();
    void strToBool_data();
    void strToBool();
    void strToBoolErrors_data();
    void strToBoolErrors();
};

void TestLessonTable::loadAndIndex()
{
    QTemporaryDir dir;
    const QString path = writeFixture(dir.path(), "main.mtp", "\r\n1\r\n 11\r\n");
    LessonTable t;
    t.setLines({"old"});
    t.loadFromFile(path);
    QCOMPARE(t.count(), 3);
    QCOMPARE(t.line(0), QString());
    QCOMPARE(t.line(1), QString("1"));
    QCOMPARE(t.line(2), QString(" 11"));   // taken exactly
}

void TestLessonTable::outOfBounds_data()
{
    QTest::addColumn<int>("index");
    QTest::newRow("past end") << 3;
    QTest::newRow("far past end") << 100;
    QTest::newRow("negative") << -1;
}

void TestLessonTable::outOfBounds()
{
    QFETCH(int, index);
    LessonTable t;
    t.setLines({"a", "b", "c"});
    EXPECT_COURSE_ERROR(t.line(index), CourseError::Kind::ListIndex,
                        QStringLiteral("List index out of bounds (%1)").arg(index));
}

void TestLessonTable::failedLoadKeepsLines()
{
    QTemporaryDir dir;
    LessonTable t;
    t.setLines({"kept"});
    const QString path = dir.path() + "/none.mtp";
    EXPECT_COURSE_ERROR(t.loadFromFile(path), CourseError::Kind::FileOpen, "Cannot open file " + path);
    QCOMPARE(t.lines(), QStringList{"kept"});
}

void TestLessonTable::strToInt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("zero") << "0" << 0;
    QTest::newRow("plain") << "1500" << 1500;
    QTest::newRow("leading blanks") << "   42" << 42;
    QTest::newRow("leading zeros") << "007" << 7;
    QTest::newRow("minus") << "-7" << -7;
    QTest::newRow("plus") << "+7" << 7;
    QTest::newRow("blank then sign") << "  -12" << -12;
    QTest::newRow("max") << "2147483647" << 2147483647;
    QTest::newRow("min") << "-2147483648" << int(-2147483647 - 1);
}

void TestLessonTable::strToInt()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    QCOMPARE(StrToInt(text), value);
}

void TestLessonTable::strToIntErrors_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("blanks only") << "   ";
    QTest::newRow("sign only") << "-";
    QTest::newRow("trailing blank") << "42 ";
    QTest::newRow("letters") << "abc";
    QTest::newRow("digits then letters") << "12ab";
    QTest::newRow("fraction") << "1.5";
    QTest::newRow("blank after sign") << "- 1";
    QTest::newRow("over max") << "2147483648";
    QTest::newRow("under min") << "-2147483649";
    QTest::newRow("huge") << "99999999999999999999";
}

void TestLessonTable::strToIntErrors()
{
    QFETCH(QString, text);
    EXPECT_COURSE_ERROR(StrToInt(text), CourseError::Kind::Convert,
                        QStringLiteral("'%1' is not a valid integer value").arg(text));
}

void TestLessonTable::strToBool_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("value");
    QTest::newRow("1") << "1" << true;
    QTest::newRow("-1") << "-1" << true;
    QTest::newRow("2") << "2" << true;
    QTest::newRow("TRUE") << "TRUE" << true;
    QTest::newRow("true") << "true" << true;
    QTest::newRow("True") << "True" << true;
    QTest::newRow("0") << "0" << false;
    QTest::newRow("00") << "00" << false;
    QTest::newRow("false") << "false" << false;
    QTest::newRow("FALSE") << "FALSE" << false;
    QTest::newRow("blanks around number") << " 1 " << true;
    QTest::newRow("fraction zero") << "0.0" << false;
    QTest::newRow("fraction") << "0.5" << true;
}

void TestLessonTable::strToBool()
{
    QFETCH(QString, text);
    QFETCH(bool, value);
    QCOMPARE(StrToBool(text), value);
}

void TestLessonTable::strToBoolErrors_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("yes") << "yes";
    QTest::newRow("empty") << "";
    QTest::newRow("true with blank") << "true ";
    QTest::newRow("on") << "on";
    QTest::newRow("Russian") << QStringLiteral("да");
}

void TestLessonTable::strToBoolErrors()
{
    QFETCH(QString, text);
    EXPECT_COURSE_ERROR(StrToBool(text), CourseError::Kind::Convert,
                        QStringLiteral("'%1' is not a valid boolean value").arg(text));
}

QTEST_GUILESS_MAIN(TestLessonTable)
#include "tst_lessontable.moc"
