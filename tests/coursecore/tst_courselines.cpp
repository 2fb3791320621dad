/*
 * Data-driven test of CourseLines built from raw Windows-1251 bytes. Each row checks the count,
 * each line by index and the whole list, and checks that fromStrings over the expected lines gives
 * the same list back. The rows cover every kind of line end, a NUL that ends the text and a last
 * line with no end.
 */
#include "courselines.h"
#include "coursetext.h"

#include <QTest>

class TestCourseLines : public QObject
{
    Q_OBJECT
private slots:
    void lines_data();
    void lines();
};

void TestCourseLines::lines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("empty") << QByteArray() << QStringList();
    QTest::newRow("no final end") << QByteArray("a") << QStringList{"a"};
    QTest::newRow("one empty line") << QByteArray("\n") << QStringList{""};
    QTest::newRow("LF") << QByteArray("a\nb\n") << QStringList{"a", "b"};
    QTest::newRow("CR") << QByteArray("a\rb") << QStringList{"a", "b"};
    QTest::newRow("CR LF") << QByteArray("a\r\n\r\nb\r\n") << QStringList{"a", "", "b"};
    QTest::newRow("LF CR is two ends") << QByteArray("a\n\rb") << QStringList{"a", "", "b"};
    QTest::newRow("NUL ends the text") << QByteArray("a\nb\0c\nd", 7) << QStringList{"a", "b"};
    QTest::newRow("Windows-1251") << QByteArray("\xc0\xe1\r\n\xa8") << QStringList{"Аб", "Ё"};
    // Lines found past the index's steps, with every kind of line end.
    QByteArray many;
    QStringList manyLines;
    const char *ends[] = {"\n", "\r", "\r\n"};
    for (int i = 0; i < 40; ++i) {
        const QByteArray line = i % 5 == 0 ? QByteArray() : " line " + QByteArray::number(i);
        many += line + ends[i % 3];
        manyLines << QString::fromLatin1(line);
    }
    QTest::newRow("many lines, mixed ends") << many << manyLines;
}

void TestCourseLines::lines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, expected);
    const CourseLines lines(bytes);
    QCOMPARE(lines.count(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i)
        QCOMPARE(lines.at(i), expected.at(i));
    QCOMPARE(lines.toStringList(), expected);
    // fromStrings is compared only through toStringList, so line ends play no part in that check.
    QCOMPARE(CourseLines::fromStrings(expected).toStringList(), expected);
}

QTEST_GUILESS_MAIN(TestCourseLines)
#include "tst_courselines.moc"
