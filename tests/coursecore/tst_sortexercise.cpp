/*
 * Tests the sort exercise's two functions: split cuts a file's lines into a pool and two expected
 * lists, and errors scores two placed lists against those expected lists. Matching in errors
 * ignores letter case but no other difference.
 */
#include "sortexercise.h"

#include <QTest>

using SortExercise::Sections;

class TestSortExercise : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void split_data();
    void split();
    void errors_data();
    void errors();
};

void TestSortExercise::split_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("pool");
    QTest::addColumn<QStringList>("expected2");
    QTest::addColumn<QStringList>("expected3");

    // Each section runs up to and including an empty line: the pool first, then expected2, then
    // expected3; lines after the third empty line, like "bird", are dropped.
    QTest::newRow("eight lines, last dropped")
        << QStringList{"cat", "dog", "", "Cat", "", "Dog", "", "bird"}
        << QStringList{"cat", "dog", ""} << QStringList{"Cat", ""} << QStringList{"Dog", ""};
    QTest::newRow("no empty line: all in the pool")
        << QStringList{"a", "b", "c"} << QStringList{"a", "b", "c"} << QStringList{} << QStringList{};
    // Only a truly empty line ends a section; " " stays an item.
    QTest::newRow("blank line is not empty")
        << QStringList{"a", " ", "b", "", "c"}
        << QStringList{"a", " ", "b", ""} << QStringList{"c"} << QStringList{};
    // Two empty lines in a row give expected2 a section holding only the empty line.
    QTest::newRow("consecutive empty lines each close a section")
        << QStringList{"a", "", "", "b", "", "c"}
        << QStringList{"a", ""} << QStringList{""} << QStringList{"b", ""};
    QTest::newRow("empty file") << QStringList{} << QStringList{} << QStringList{} << QStringList{};
}

void TestSortExercise::split()
{
    QFETCH(QStringList, lines);
    const Sections s = SortExercise::split(lines);
    // QTEST compares against the named column of the current row, so the expected lists need no
    // QFETCH.
    QTEST(s.pool, "pool");
    QTEST(s.expected2, "expected2");
    QTEST(s.expected3, "expected3");
}

void TestSortExercise::errors_data()
{
    QTest::addColumn<QStringList>("expected2");
    QTest::addColumn<QStringList>("list2");
    QTest::addColumn<QStringList>("expected3");
    QTest::addColumn<QStringList>("list3");
    QTest::addColumn<int>("errors");

    const QStringList e2{"apple", "pear"};
    const QStringList e3{"carrot", "beet"};
    // Each expected item missing from its own list costs one error, and each placed item not
    // expected in that list costs one; case is ignored, Cyrillic included.
    QTest::newRow("all correct, any order")
        << e2 << QStringList{"pear", "apple"} << e3 << QStringList{"beet", "carrot"} << 0;
    QTest::newRow("nothing sorted: four left in the pool")
        << e2 << QStringList{} << e3 << QStringList{} << 4;
    // apple sits in list 3, so it is missing from list 2 and stray in list 3, making 2.
    QTest::newRow("one cross-placed item counts twice")
        << e2 << QStringList{"pear"} << e3 << QStringList{"carrot", "beet", "apple"} << 2;
    QTest::newRow("two swapped items count four")
        << e2 << QStringList{"pear", "carrot"} << e3 << QStringList{"beet", "apple"} << 4;
    QTest::newRow("stray item not expected anywhere")
        << e2 << QStringList{"apple", "pear", "stone"} << e3 << QStringList{"carrot", "beet"} << 1;
    QTest::newRow("case differs, latin")
        << e2 << QStringList{"APPLE", "Pear"} << e3 << QStringList{"carrot", "BEET"} << 0;
    QTest::newRow("case differs, cyrillic")
        << QStringList{"Яблоко", "ёлка"} << QStringList{"яБЛОКО", "ЁЛКА"}
        << QStringList{"Морковь"} << QStringList{"МОРКОВЬ"} << 0;
    // The look-alike starts with a Cyrillic letter, so it matches nothing: one item missing and
    // one stray.
    QTest::newRow("cyrillic look-alike is not a match")
        << QStringList{"cat"} << QStringList{"сat"} << QStringList{} << QStringList{} << 2;
    // Matching is by presence: one placed apple satisfies both expected entries, and a second
    // placed Apple is no error either.
    QTest::newRow("duplicate expected entry satisfied once")
        << QStringList{"apple", "apple"} << QStringList{"apple"} << QStringList{} << QStringList{} << 0;
    QTest::newRow("duplicate placed item counts no error")
        << e2 << QStringList{"apple", "pear", "Apple"} << e3 << QStringList{"carrot", "beet"} << 0;
    // Empty strings are neither expected nor counted when placed.
    QTest::newRow("empty expected entry is a separator, not an item")
        << QStringList{"apple", ""} << QStringList{"apple"} << QStringList{""} << QStringList{} << 0;
    QTest::newRow("empty item placed is no error")
        << QStringList{"apple"} << QStringList{"apple", ""} << QStringList{} << QStringList{""} << 0;
    // A blank expected entry is a real item, and leaving it out costs one error.
    QTest::newRow("blank item is not empty")
        << QStringList{"apple", " "} << QStringList{"apple"} << QStringList{} << QStringList{} << 1;
    // Blanks are not trimmed: "apple " is stray and apple is missing.
    QTest::newRow("surrounding blanks are not ignored")
        << QStringList{"apple"} << QStringList{"apple "} << QStringList{} << QStringList{} << 2;
}

void TestSortExercise::errors()
{
    QFETCH(QStringList, expected2);
    QFETCH(QStringList, list2);
    QFETCH(QStringList, expected3);
    QFETCH(QStringList, list3);
    QTEST(SortExercise::errors(expected2, list2, expected3, list3), "errors");
}

// Runs the slots without creating an application object.
QTEST_APPLESS_MAIN(TestSortExercise)
#include "tst_sortexercise.moc"
