/*
 * Checks LessonTable loading and indexed reads, and the StrToInt and StrToBool conversions, whose
 * failures surface as CourseError values of kind ListIndex, FileOpen or Convert. The error rows
 * check both the kind and the full message through EXPECT_COURSE_ERROR, so the wording, including
 * how long input is quoted, is part of what is tested.
 */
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
    // The leading CRLF gives an empty first line, and the final CRLF adds no fourth line; loading
    // replaces the "old" line set beforehand.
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
    // A negative index fails the same way as one past the end, and the message repeats the index
    // as given.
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
    // A failed open leaves the previously set lines in place.
    EXPECT_COURSE_ERROR(t.loadFromFile(path), CourseError::Kind::FileOpen, "Cannot open file " + path);
    QCOMPARE(t.lines(), QStringList{"kept"});
}

void TestLessonTable::strToInt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("zero") << "0" << 0;
    QTest::newRow("plain") << "1500" << 1500;
    // Leading blanks, a sign and leading zeros are accepted, and the whole int range parses.
    QTest::newRow("leading blanks") << "   42" << 42;
    QTest::newRow("leading zeros") << "007" << 7;
    QTest::newRow("minus") << "-7" << -7;
    QTest::newRow("plus") << "+7" << 7;
    QTest::newRow("blank then sign") << "  -12" << -12;
    QTest::newRow("max") << "2147483647" << 2147483647;
    // The minimum is written as −2147483647 − 1 because 2147483648 on its own does not fit an int.
    QTest::newRow("min") << "-2147483648" << int(-2147483647 - 1);
}

void TestLessonTable::strToInt()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    QCOMPARE(StrToInt(text), value);
}

namespace {
// kCut is the single ellipsis character appended to a cut quotation.
const QString kCut = QStringLiteral("\u2026");
// Inputs of ten megabytes check that the quotation is cut however long the text is.
const qsizetype kTenMb = 10 * 1024 * 1024;
} // namespace

// Bad text is quoted whole when short, otherwise as its first 79 characters
// and "…"; the conversion stops at the first character that cannot belong.
void TestLessonTable::strToIntErrors_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("quoted");
    // Trailing blanks, a blank after the sign, fractions and values outside int all fail and are
    // quoted whole.
    const std::pair<const char *, const char *> whole[] = {
        {"empty", ""}, {"blanks only", "   "}, {"sign only", "-"}, {"trailing blank", "42 "},
        {"letters", "abc"}, {"digits then letters", "12ab"}, {"fraction", "1.5"}, {"blank after sign", "- 1"},
        {"over max", "2147483648"}, {"under min", "-2147483649"}, {"huge", "99999999999999999999"},
    };
    for (const auto &[name, text] : whole)
        QTest::newRow(name) << QString::fromLatin1(text) << QString::fromLatin1(text);
    QTest::newRow("80 characters") << QString(80, u'x') << QString(80, u'x');
    // 81 characters are more than the 80 quoted whole, so 79 are kept before the cut mark.
    QTest::newRow("81 characters") << QString(81, u'x') << QString(79, u'x') + kCut;
    QTest::newRow("10 MB of digits") << QString(kTenMb, u'9') << QString(79, u'9') + kCut;
    QTest::newRow("10 MB of letters") << QString(kTenMb, u'x') << QString(79, u'x') + kCut;
    QTest::newRow("10 MB of blanks, then a letter") << QString(kTenMb, u' ') + 'x' << QString(79, u' ') + kCut;
    // The quotation counts from the start of the text, so the two digits plus 77 characters make
    // 79.
    QTest::newRow("digits, then 10 MB") << "12" + QString(kTenMb, u'#') << "12" + QString(77, u'#') + kCut;
}

void TestLessonTable::strToIntErrors()
{
    QFETCH(QString, text);
    QFETCH(QString, quoted);
    EXPECT_COURSE_ERROR(StrToInt(text), CourseError::Kind::Convert,
                        QStringLiteral("'%1' is not a valid integer value").arg(quoted));
}

void TestLessonTable::strToBool_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("value");
    QTest::newRow("1") << "1" << true;
    // StrToBool accepts any integer, nonzero being true, and true or false in any letter case.
    QTest::newRow("-1") << "-1" << true;
    QTest::newRow("2") << "2" << true;
    QTest::newRow("TRUE") << "TRUE" << true;
    QTest::newRow("true") << "true" << true;
    QTest::newRow("True") << "True" << true;
    QTest::newRow("0") << "0" << false;
    QTest::newRow("00") << "00" << false;
    QTest::newRow("false") << "false" << false;
    QTest::newRow("FALSE") << "FALSE" << false;
    // Blanks around a number and fractional numbers are accepted; only a zero value is false.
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
    QTest::addColumn<QString>("quoted");
    // Words other than true and false, blanks around a word and the empty string are refused.
    const std::pair<const char *, QString> whole[] = {
        {"yes", "yes"}, {"empty", ""}, {"true with blank", "true "}, {"on", "on"}, {"Russian", QStringLiteral("да")},
    };
    for (const auto &[name, text] : whole)
        QTest::newRow(name) << text << text;
    QTest::newRow("10 MB of letters") << QString(kTenMb, QChar(0x0434)) << QString(79, QChar(0x0434)) + kCut;
    // The trailing x makes the long number invalid; the quotation keeps "1." plus 77 digits before
    // the cut mark.
    QTest::newRow("a number, then 10 MB") << "1." + QString(kTenMb, u'5') + 'x' << "1." + QString(77, u'5') + kCut;
}

void TestLessonTable::strToBoolErrors()
{
    QFETCH(QString, text);
    QFETCH(QString, quoted);
    EXPECT_COURSE_ERROR(StrToBool(text), CourseError::Kind::Convert,
                        QStringLiteral("'%1' is not a valid boolean value").arg(quoted));
}

QTEST_GUILESS_MAIN(TestLessonTable)
#include "tst_lessontable.moc"
