#include "layoutnumbers.h"

#include <QtTest>

#include <limits>

namespace {
constexpr int intMax = std::numeric_limits<int>::max();
constexpr int intMin = std::numeric_limits<int>::min();
constexpr int maxExtent = LayoutNumbers::maxExtent;
} // namespace

class TestLayoutNumbers : public QObject
{
    Q_OBJECT
private slots:
    void windowWidth_data();
    void windowWidth();
    void extentAndPosition_data();
    void extentAndPosition();
    void textPaneWidth_data();
    void textPaneWidth();
};

void TestLayoutNumbers::windowWidth_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("width");
    QTest::newRow("designed") << 970 << 976;
    QTest::newRow("zero") << 0 << 6;
    QTest::newRow("-6") << -6 << 0;
    QTest::newRow("negative") << -100 << 0;
    QTest::newRow("largest kept") << maxExtent - 6 << maxExtent;
    QTest::newRow("one more") << maxExtent - 5 << maxExtent;
    QTest::newRow("int max") << intMax << maxExtent;       // + 6 overflowed an int
    QTest::newRow("int max - 5") << intMax - 5 << maxExtent;
    QTest::newRow("int min") << intMin << 0;
}

void TestLayoutNumbers::windowWidth()
{
    QFETCH(int, line);
    QFETCH(int, width);
    QCOMPARE(LayoutNumbers::windowWidth(line), width);
}

void TestLayoutNumbers::extentAndPosition_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("extent");
    QTest::addColumn<int>("position");
    QTest::newRow("designed") << 81 << 81 << 81;
    QTest::newRow("zero") << 0 << 0 << 0;
    QTest::newRow("negative") << -12 << 0 << -12;
    QTest::newRow("limit") << maxExtent << maxExtent << maxExtent;
    QTest::newRow("past the limit") << maxExtent + 1 << maxExtent << maxExtent;
    QTest::newRow("negative limit") << -maxExtent << 0 << -maxExtent;
    QTest::newRow("int max") << intMax << maxExtent << maxExtent;
    QTest::newRow("int min") << intMin << 0 << -maxExtent;
}

void TestLayoutNumbers::extentAndPosition()
{
    QFETCH(int, value);
    QFETCH(int, extent);
    QFETCH(int, position);
    QCOMPARE(LayoutNumbers::extent(value), extent);
    QCOMPARE(LayoutNumbers::position(value), position);
}

void TestLayoutNumbers::textPaneWidth_data()
{
    QTest::addColumn<int>("window");
    QTest::addColumn<int>("pane");
    QTest::newRow("976") << 976 << 482;
    QTest::newRow("odd") << 977 << 482;
    QTest::newRow("12") << 12 << 0;
    QTest::newRow("narrower than the margins") << 5 << 0;
    QTest::newRow("negative") << -100 << 0;
    QTest::newRow("int max") << intMax << maxExtent;
    QTest::newRow("int min") << intMin << 0;
}

void TestLayoutNumbers::textPaneWidth()
{
    QFETCH(int, window);
    QFETCH(int, pane);
    QCOMPARE(LayoutNumbers::textPaneWidth(window), pane);
}

QTEST_APPLESS_MAIN(TestLayoutNumbers)
#include "tst_layoutnumbers.moc"
