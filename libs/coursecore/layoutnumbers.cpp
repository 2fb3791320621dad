#include "layoutnumbers.h"

#include <algorithm>
#include <cstdint>

namespace {

// The sums are done in 64 bits: an int from the file plus a constant fits.
int bounded(std::int64_t value, std::int64_t low, std::int64_t high)
{
    return int(std::clamp(value, low, high));
}

// The start of a span of `size` that lies in [low, low + room) when it fits,
// else starts at low.
std::int64_t keepInside(std::int64_t start, std::int64_t size, std::int64_t low, std::int64_t room)
{
    return std::max(low, std::min(start, low + room - size));
}

} // namespace

namespace LayoutNumbers {

int extent(int value) { return bounded(value, 0, maxExtent); }

int position(int value) { return bounded(value, -maxExtent, maxExtent); }

int outerWidth(int value) { return bounded(value, minWindowWidth, maxExtent); }

int outerHeight(int value) { return bounded(value, minWindowHeight, maxExtent); }

int windowWidth(int value) { return outerWidth(bounded(std::int64_t(value) + 6, 0, maxExtent)); }

int textPaneWidth(int windowWidth)
{
    return bounded(std::int64_t(windowWidth) / 2 - 6, 0, maxExtent);
}

QPoint keepOnScreen(const QRect &frame, const QRect &available)
{
    if (available.isEmpty())
        return frame.topLeft();
    // QRect's own right and bottom can overflow for rectangles near the int
    // range; the sums here are done in 64 bits.
    return QPoint(int(keepInside(frame.x(), frame.width(), available.x(), available.width())),
                  int(keepInside(frame.y(), frame.height(), available.y(), available.height())));
}

QSize fitOnScreen(QSize wanted, QSize available, QSize frame)
{
    if (available.isEmpty())
        return wanted;
    auto fit = [](std::int64_t want, std::int64_t room, std::int64_t frameSize) {
        return int(std::min(want, std::max<std::int64_t>(room - std::max<std::int64_t>(frameSize, 0), 1)));
    };
    return QSize(fit(wanted.width(), available.width(), frame.width()),
                 fit(wanted.height(), available.height(), frame.height()));
}

QPair<int, int> bandSizes(int first, int second, int room)
{
    const std::int64_t inside = std::max(room, 0);
    const std::int64_t firstShown =
        std::clamp<std::int64_t>(first, 0, std::max(inside - std::max(second, 0), inside / 2));
    return {int(firstShown), int(std::clamp<std::int64_t>(second, 0, inside - firstShown))};
}

QPoint keepReachable(const QRect &wanted, QSize panel)
{
    auto along = [](std::int64_t start, std::int64_t size, std::int64_t room) {
        const std::int64_t shown = std::min((size + 1) / 2, std::max<std::int64_t>(room, 0));
        return int(std::clamp(start, shown - size, std::max(shown - size, room - shown)));
    };
    return QPoint(along(wanted.x(), wanted.width(), panel.width()),
                  along(wanted.y(), wanted.height(), panel.height()));
}

} // namespace LayoutNumbers
