/*
 * Table-driven checks for LayoutNumbers, the integer helpers that bound window widths, extents,
 * positions and pane sizes, keep a window frame on a screen, shrink a wanted size to fit a screen,
 * keep a button reachable inside a panel and share room between two bands. Each pair of slots
 * follows the QtTest data pattern: the _data slot declares columns and adds named rows, and the
 * slot of the same name runs once per row, fetches the columns and compares the helper's result.
 * Rows at the int limits expect clamped results, so the helpers must do their arithmetic without
 * overflowing.
 */
#include "layoutnumbers.h"

#include <QtTest>

#include <limits>

namespace {
// The int extremes feed rows where plain arithmetic, such as adding a margin, would overflow; the
// expected results are the clamped bounds.
constexpr int intMax = std::numeric_limits<int>::max();
constexpr int intMin = std::numeric_limits<int>::min();
// maxExtent is the upper clamp for every size and position checked here; minWidth and minHeight
// are the least width and height that the window and outer-size helpers return.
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
    void fitOnScreen_data();
    void fitOnScreen();
    void keepReachable_data();
    void keepReachable();
    void bandSizes_data();
    void bandSizes();
};

void TestLayoutNumbers::windowWidth_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("width");
    // The rows agree with the line width plus 6, clamped to [minWidth, maxExtent]: 970 gives 976,
    // and maxExtent − 6 is the largest input that reaches maxExtent without being clamped.
    QTest::newRow("designed") << 970 << 976;
    // A window never gets narrower than one can be: room for a title bar.
    QTest::newRow("zero") << 0 << minWidth;
    QTest::newRow("-6") << -6 << minWidth;
    QTest::newRow("negative") << -100 << minWidth;
    QTest::newRow("narrowest kept") << minWidth - 6 << minWidth;
    // minWidth − 7 plus 6 falls one below minWidth and is raised to it.
    QTest::newRow("one less") << minWidth - 7 << minWidth;
    QTest::newRow("largest kept") << maxExtent - 6 << maxExtent;
    // maxExtent − 5 plus 6 is one past the limit and is cut back to maxExtent.
    QTest::newRow("one more") << maxExtent - 5 << maxExtent;
    QTest::newRow("int max") << intMax << maxExtent;       // + 6 overflowed an int
    // intMax − 5 plus 6 would still pass intMax, so this checks the same guard one step inside the
    // limit.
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
    // extent clamps to [0, maxExtent] while position clamps to [−maxExtent, maxExtent], so a
    // negative value survives as a position but becomes 0 as an extent.
    QTest::newRow("designed") << 81 << 81 << 81;
    QTest::newRow("zero") << 0 << 0 << 0;
    QTest::newRow("negative") << -12 << 0 << -12;
    QTest::newRow("limit") << maxExtent << maxExtent << maxExtent;
    QTest::newRow("past the limit") << maxExtent + 1 << maxExtent << maxExtent;
    QTest::newRow("negative limit") << -maxExtent << 0 << -maxExtent;
    QTest::newRow("int max") << intMax << maxExtent << maxExtent;
    // intMin has no positive counterpart in int; position must still clamp it to −maxExtent.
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
    // The rows fit half of what is left after 12 is taken off, rounded down: (976 − 12) / 2 = 482,
    // and 977 also gives 482. A window of 12 or less yields 0, and int max is capped at maxExtent.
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
    // outerWidth clamps the value to [minWidth, maxExtent] and outerHeight to [minHeight,
    // maxExtent].
    QTest::newRow("designed") << 640 << 640 << 640;
    QTest::newRow("smallest kept") << minWidth << minWidth << minWidth;
    // minHeight lies below minWidth, so the same input is raised for the width yet kept for the
    // height.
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
    // keepOnScreen returns a new top-left: each axis moves just far enough to bring the frame
    // inside the screen, and an axis on which the frame is larger than the screen is pinned to the
    // screen's left or top edge.
    QTest::newRow("inside stays") << QRect(200, 186, 700, 480) << screen << QPoint(200, 186);
    QTest::newRow("filling the screen") << screen << screen << QPoint(0, 0);
    // 1000 + 700 runs past 1280, so x becomes 1280 − 700 = 580 while y is untouched; the next row
    // does the same with 1024 − 480 = 544.
    QTest::newRow("past the right edge") << QRect(1000, 100, 700, 480) << screen << QPoint(580, 100);
    QTest::newRow("past the bottom edge") << QRect(100, 900, 700, 480) << screen << QPoint(100, 544);
    QTest::newRow("above and left") << QRect(-300, -50, 700, 480) << screen << QPoint(0, 0);
    QTest::newRow("wholly off to the left") << QRect(-5000, 10, 700, 480) << screen << QPoint(0, 10);
    QTest::newRow("wholly off below") << QRect(10, 9000, 700, 480) << screen << QPoint(10, 544);
    QTest::newRow("larger, centred beyond the corner")
        << QRect(640 - 4096, 512 - 4096, 8192, 8192) << screen << QPoint(0, 0);
    QTest::newRow("larger, to the right") << QRect(900, 0, 8192, 300) << screen << QPoint(0, 0);
    // Only the width, 2000, exceeds 1280, so x is pinned to 0 while y stays 50.
    QTest::newRow("wider only") << QRect(50, 50, 2000, 300) << screen << QPoint(0, 50);
    // This screen starts at x 1280: the frame is pushed right to 1280 and up to 768 − 200 = 568,
    // so the screen's own origin is honoured.
    QTest::newRow("second screen") << QRect(1200, 700, 300, 200) << second << QPoint(1280, 568);
    // The usable area can start below 0; y is raised to its top, 32.
    QTest::newRow("free area below a panel")
        << QRect(0, 0, 300, 200) << QRect(0, 32, 1280, 992) << QPoint(0, 32);
    // Coordinates near the int limits must not overflow when the frame's size is added to them.
    QTest::newRow("far out") << QRect(2000000000, -2000000000, 8192, 8192) << screen << QPoint(0, 0);
    // An empty QRect has no area, so the frame's own top-left is returned.
    QTest::newRow("no screen area: left alone") << QRect(-5000, 10, 700, 480) << QRect() << QPoint(-5000, 10);
}

void TestLayoutNumbers::keepOnScreen()
{
    QFETCH(QRect, frame);
    QFETCH(QRect, screen);
    QFETCH(QPoint, place);
    const QPoint got = LayoutNumbers::keepOnScreen(frame, screen);
    QCOMPARE(got, place);
    // Besides matching exactly, the returned point must lie inside any non-empty screen.
    if (!screen.isEmpty())
        QVERIFY(screen.contains(got));
}

void TestLayoutNumbers::fitOnScreen_data()
{
    QTest::addColumn<QSize>("wanted");
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QSize>("size");
    const QSize screen(1280, 1024);
    const QSize frame(8, 31);   // borders and a title bar
    // fitOnScreen caps the wanted size at the screen minus the frame's borders, 1280 − 8 = 1272 by
    // 1024 − 31 = 993; sizes that already fit are kept.
    QTest::newRow("designed stays") << QSize(976, 680) << screen << frame << QSize(976, 680);
    QTest::newRow("just fits") << QSize(1272, 993) << screen << frame << QSize(1272, 993);
    QTest::newRow("one too many") << QSize(1273, 994) << screen << frame << QSize(1272, 993);
    QTest::newRow("largest") << QSize(maxExtent, maxExtent) << screen << frame << QSize(1272, 993);
    // A default QSize is invalid (−1 by −1); with it the cap is the screen size itself.
    QTest::newRow("no frame known") << QSize(maxExtent, maxExtent) << screen << QSize() << screen;
    QTest::newRow("wide only") << QSize(maxExtent, minHeight) << screen << frame << QSize(1272, minHeight);
    QTest::newRow("smallest stays") << QSize(minWidth, minHeight) << screen << frame << QSize(minWidth, minHeight);
    // The least window size is not enforced here: 300 − 8 and 200 − 31 give 292 by 169.
    QTest::newRow("screen smaller than the smallest window")
        << QSize(976, 680) << QSize(300, 200) << frame << QSize(292, 169);
    // 20 − 40 would be negative; the result is held at 1 by 1.
    QTest::newRow("frame larger than the screen") << QSize(976, 680) << QSize(20, 20) << QSize(40, 40) << QSize(1, 1);
    // With no screen size the wanted size passes through uncapped.
    QTest::newRow("no screen: as wanted") << QSize(maxExtent, maxExtent) << QSize() << frame
                                          << QSize(maxExtent, maxExtent);
}

void TestLayoutNumbers::fitOnScreen()
{
    QFETCH(QSize, wanted);
    QFETCH(QSize, screen);
    QFETCH(QSize, frame);
    QFETCH(QSize, size);
    QCOMPARE(LayoutNumbers::fitOnScreen(wanted, screen, frame), size);
}

void TestLayoutNumbers::keepReachable_data()
{
    QTest::addColumn<QRect>("button");
    QTest::addColumn<QSize>("panel");
    QTest::addColumn<QPoint>("place");
    const QSize panel(976, 72);
    // keepReachable returns a position within a panel of the given size that keeps at least half
    // of the button inside; a button already that far in keeps its place.
    QTest::newRow("inside stays") << QRect(413, 8, 84, 56) << panel << QPoint(413, 8);
    // 81 of the 105 pixels still lie inside the 89-high panel, more than half, so the button
    // stays.
    QTest::newRow("over the bottom edge by less than half stays")
        << QRect(368, 8, 105, 105) << QSize(813, 89) << QPoint(368, 8);
    QTest::newRow("half off to the left stays") << QRect(-42, 8, 84, 56) << panel << QPoint(-42, 8);
    // At −43 only 41 of 84 pixels are inside; it moves back to −42, leaving exactly half.
    QTest::newRow("more than half off to the left") << QRect(-43, 8, 84, 56) << panel << QPoint(-42, 8);
    // Far right and down, it is pulled back until half remains: 976 − 42 = 934 and 72 − 28 = 44.
    QTest::newRow("far to the right") << QRect(maxExtent, maxExtent, 84, 56) << panel << QPoint(934, 44);
    QTest::newRow("far up and left") << QRect(-maxExtent, -maxExtent, 84, 56) << panel << QPoint(-42, -28);
    // A button far larger than the panel is placed to cover it instead: position maxExtent gives
    // 0, and in the next row −maxExtent gives 976 − maxExtent.
    QTest::newRow("larger than the panel")
        << QRect(maxExtent, maxExtent, maxExtent, maxExtent) << panel << QPoint(0, 0);
    QTest::newRow("larger, far up and left")
        << QRect(-maxExtent, -maxExtent, maxExtent, maxExtent) << panel << QPoint(976 - maxExtent, 72 - maxExtent);
    // An odd width keeps the larger half, 43 of 85, inside: 976 − 43 = 933.
    QTest::newRow("odd size: the larger half") << QRect(1000, 8, 85, 56) << panel << QPoint(933, 8);
    // A button of no size is held to the panel's edges, x to 976 and y to 0.
    QTest::newRow("no size") << QRect(maxExtent, -maxExtent, 0, 0) << panel << QPoint(976, 0);
    // A panel of height 0 cannot hold half of any button, and y becomes 0.
    QTest::newRow("panel of no height") << QRect(10, 8, 84, 56) << QSize(976, 0) << QPoint(10, 0);
}

void TestLayoutNumbers::keepReachable()
{
    QFETCH(QRect, button);
    QFETCH(QSize, panel);
    QFETCH(QPoint, place);
    QCOMPARE(LayoutNumbers::keepReachable(button, panel), place);
}

void TestLayoutNumbers::bandSizes_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<int>("room");
    QTest::addColumn<int>("firstShown");
    QTest::addColumn<int>("secondShown");
    // bandSizes keeps two band sizes that fit the room together, counts negative sizes as 0, and
    // gives a band that is too large whatever the other leaves.
    QTest::newRow("designed") << 96 << 72 << 680 << 96 << 72;
    QTest::newRow("filling the window") << 600 << 80 << 680 << 600 << 80;
    // The first band gets 1020 − 72 = 948.
    QTest::newRow("first too large") << maxExtent << 72 << 1020 << 948 << 72;
    QTest::newRow("second too large") << 96 << maxExtent << 1020 << 96 << 924;
    // When neither band fits beside the other, the room is split evenly.
    QTest::newRow("both too large: half each") << maxExtent << maxExtent << 1020 << 510 << 510;
    // 1021 splits into 510 and 511, with the odd pixel going to the second band.
    QTest::newRow("odd room") << maxExtent << maxExtent << 1021 << 510 << 511;
    QTest::newRow("none") << 0 << 0 << 680 << 0 << 0;
    QTest::newRow("negative") << -5 << -5 << 680 << 0 << 0;
    QTest::newRow("no room") << 96 << 72 << 0 << 0 << 0;
    // The room is not capped at maxExtent: intMax with a second band of intMin, counted as 0,
    // yields intMax and 0 without overflow.
    QTest::newRow("int extremes") << intMax << intMin << intMax << intMax << 0;
}

void TestLayoutNumbers::bandSizes()
{
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(int, room);
    QFETCH(int, firstShown);
    QFETCH(int, secondShown);
    QCOMPARE(LayoutNumbers::bandSizes(first, second, room), qMakePair(firstShown, secondShown));
}

// QTEST_APPLESS_MAIN runs these slots without creating an application object, which these integer
// checks do not need.
QTEST_APPLESS_MAIN(TestLayoutNumbers)
#include "tst_layoutnumbers.moc"
