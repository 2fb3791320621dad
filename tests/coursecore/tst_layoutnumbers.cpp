#include "layoutnumbers.h"

#include <QtTest>

#include <limits>

namespace {
constexpr int intMax = std::numeric_limits<int>::max();
constexpr int intMin = std::numeric_limits<int>::min();
constexpr int maxExtent = LayoutNumbers::maxExtent;
constexpr int minWidth = LayoutNumbers::minWindowWidth;
constexpr int minHeight = LayoutNumbers::minWindowHeight;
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
    void outerSize_data();
    void outerSize();
    void keepOnScreen_data();
    void keepOnScreen();
};

void TestLayoutNumbers::windowWidth_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("width");
    QTest::newRow("designed") << 970 << 976;
    // A window never gets narrower than one can be: room for a title bar.
    QTest::newRow("zero") << 0 << minWidth;
    QTest::newRow("-6") << -6 << minWidth;
    QTest::newRow("negative") << -100 << minWidth;
    QTest::newRow("narrowest kept") << minWidth - 6 << minWidth;
    QTest::newRow("one less") << minWidth - 7 << minWidth;
    QTest::newRow("largest kept") << maxExtent - 6 << maxExtent;
    QTest::newRow("one more") << maxExtent - 5 << maxExtent;
    QTest::newRow("int max") << intMax << maxExtent;       // + 6 overflowed an int
    QTest::newRow("int max - 5") << intMax - 5 << maxExtent;
    QTest::newRow("int min") << intMin << minWidth;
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

void TestLayoutNumbers::outerSize_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("designed") << 640 << 640 << 640;
    QTest::newRow("smallest kept") << minWidth << minWidth << minWidth;
    QTest::newRow("between the least height and width") << minHeight << minWidth << minHeight;
    QTest::newRow("one") << 1 << minWidth << minHeight;
    QTest::newRow("zero") << 0 << minWidth << minHeight;
    QTest::newRow("negative") << -1 << minWidth << minHeight;
    QTest::newRow("int min") << intMin << minWidth << minHeight;
    QTest::newRow("past the limit") << maxExtent + 1 << maxExtent << maxExtent;
    QTest::newRow("int max") << intMax << maxExtent << maxExtent;
}

void TestLayoutNumbers::outerSize()
{
    QFETCH(int, value);
    QFETCH(int, width);
    QFETCH(int, height);
    QCOMPARE(LayoutNumbers::outerWidth(value), width);
    QCOMPARE(LayoutNumbers::outerHeight(value), height);
}

void TestLayoutNumbers::keepOnScreen_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QPoint>("place");
    const QRect screen(0, 0, 1280, 1024);
    const QRect second(1280, 0, 1024, 768);   // right of the first
    QTest::newRow("inside stays") << QRect(200, 186, 700, 480) << screen << QPoint(200, 186);
    QTest::newRow("filling the screen") << screen << screen << QPoint(0, 0);
    QTest::newRow("past the right edge") << QRect(1000, 100, 700, 480) << screen << QPoint(580, 100);
    QTest::newRow("past the bottom edge") << QRect(100, 900, 700, 480) << screen << QPoint(100, 544);
    QTest::newRow("above and left") << QRect(-300, -50, 700, 480) << screen << QPoint(0, 0);
    QTest::newRow("wholly off to the left") << QRect(-5000, 10, 700, 480) << screen << QPoint(0, 10);
    QTest::newRow("wholly off below") << QRect(10, 9000, 700, 480) << screen << QPoint(10, 544);
    QTest::newRow("larger, centred beyond the corner")
        << QRect(640 - 4096, 512 - 4096, 8192, 8192) << screen << QPoint(0, 0);
    QTest::newRow("larger, to the right") << QRect(900, 0, 8192, 300) << screen << QPoint(0, 0);
    QTest::newRow("wider only") << QRect(50, 50, 2000, 300) << screen << QPoint(0, 50);
    QTest::newRow("second screen") << QRect(1200, 700, 300, 200) << second << QPoint(1280, 568);
    QTest::newRow("free area below a panel")
        << QRect(0, 0, 300, 200) << QRect(0, 32, 1280, 992) << QPoint(0, 32);
    QTest::newRow("far out") << QRect(2000000000, -2000000000, 8192, 8192) << screen << QPoint(0, 0);
    QTest::newRow("no screen area: left alone") << QRect(-5000, 10, 700, 480) << QRect() << QPoint(-5000, 10);
}

void TestLayoutNumbers::keepOnScreen()
{
    QFETCH(QRect, frame);
    QFETCH(QRect, screen);
    QFETCH(QPoint, place);
    const QPoint got = LayoutNumbers::keepOnScreen(frame, screen);
    QCOMPARE(got, place);
    if (!screen.isEmpty())
        QVERIFY(screen.contains(got));
}

QTEST_APPLESS_MAIN(TestLayoutNumbers)
#include "tst_layoutnumbers.moc"
