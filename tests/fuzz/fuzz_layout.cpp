// The layout numbers of "main.dsg" turned into window sizes and places.
#include "courseerror.h"
#include "coursetext.h"
#include "fuzzcheck.h"
#include "layoutnumbers.h"
#include "lessontable.h"
#include "strconv.h"

#include <QRect>

using LayoutNumbers::maxExtent;
using LayoutNumbers::minWindowHeight;
using LayoutNumbers::minWindowWidth;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    LessonTable layout;
    layout.setLines(splitCourseLines(decodeWindows1251(bytesOf(data, size))));
    QList<int> numbers;
    for (int i = 0; i < qMin(layout.count(), 64); ++i) {
        try {
            numbers.append(StrToInt(layout.line(i)));
        } catch (const CourseError &) {
        }
    }
    for (const int v : numbers) {
        const int extent = LayoutNumbers::extent(v);
        const int position = LayoutNumbers::position(v);
        const int window = LayoutNumbers::windowWidth(v);
        const int pane = LayoutNumbers::textPaneWidth(window);
        const int outerWidth = LayoutNumbers::outerWidth(v);
        const int outerHeight = LayoutNumbers::outerHeight(v);
        FUZZ_CHECK(extent >= 0 && extent <= maxExtent);
        FUZZ_CHECK(position >= -maxExtent && position <= maxExtent);
        // Every window can be mapped and used: never below the least size.
        FUZZ_CHECK(window >= minWindowWidth && window <= maxExtent);
        FUZZ_CHECK(outerWidth >= minWindowWidth && outerWidth <= maxExtent);
        FUZZ_CHECK(outerHeight >= minWindowHeight && outerHeight <= maxExtent);
        FUZZ_CHECK(pane >= 0 && pane <= window);
        // Numbers a screen can show are taken as they are.
        if (v >= 0 && v <= maxExtent)
            FUZZ_CHECK(extent == v);
        if (v >= -maxExtent && v <= maxExtent)
            FUZZ_CHECK(position == v);
        if (v >= minWindowWidth - 6 && v <= maxExtent - 6)
            FUZZ_CHECK(window == v + 6);
        if (v >= minWindowWidth && v <= maxExtent)
            FUZZ_CHECK(outerWidth == v);
        if (v >= minWindowHeight && v <= maxExtent)
            FUZZ_CHECK(outerHeight == v);
        if (window >= 12)
            FUZZ_CHECK(pane == window / 2 - 6);
        FUZZ_CHECK(LayoutNumbers::textPaneWidth(v) >= 0 && LayoutNumbers::textPaneWidth(v) <= maxExtent);
    }
    // Consecutive numbers as a button's width, height, top and left: the
    // rectangle's far corner is still an int and no further than the bounds.
    for (qsizetype i = 0; i + 3 < numbers.size(); ++i) {
        QRect r(0, 0, 1, 1);
        r.setWidth(LayoutNumbers::extent(numbers[i]));
        r.setHeight(LayoutNumbers::extent(numbers[i + 1]));
        r.moveTop(LayoutNumbers::position(numbers[i + 2]));
        r.moveLeft(LayoutNumbers::position(numbers[i + 3]));
        FUZZ_CHECK(r.width() == LayoutNumbers::extent(numbers[i]));
        FUZZ_CHECK(r.height() == LayoutNumbers::extent(numbers[i + 1]));
        FUZZ_CHECK(qint64(r.left()) + r.width() <= 2 * maxExtent);
        FUZZ_CHECK(qint64(r.top()) + r.height() <= 2 * maxExtent);
    }
    // Consecutive numbers as a window's place and outer size: it is put on
    // the screen, wholly when it fits, else with its top-left corner on it.
    const QRect screen(0, 0, 1280, 1024);
    for (qsizetype i = 0; i + 3 < numbers.size(); ++i) {
        const QRect frame(LayoutNumbers::position(numbers[i]), LayoutNumbers::position(numbers[i + 1]),
                          LayoutNumbers::outerWidth(numbers[i + 2]), LayoutNumbers::outerHeight(numbers[i + 3]));
        const QPoint place = LayoutNumbers::keepOnScreen(frame, screen);
        FUZZ_CHECK(screen.contains(place));
        const QRect placed(place, frame.size());
        if (frame.width() <= screen.width())
            FUZZ_CHECK(placed.left() >= screen.left() && placed.right() <= screen.right());
        else
            FUZZ_CHECK(place.x() == screen.left());
        if (frame.height() <= screen.height())
            FUZZ_CHECK(placed.top() >= screen.top() && placed.bottom() <= screen.bottom());
        else
            FUZZ_CHECK(place.y() == screen.top());
        if (screen.contains(frame))
            FUZZ_CHECK(place == frame.topLeft());
    }
    return 0;
}
