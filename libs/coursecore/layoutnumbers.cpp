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

} // namespace LayoutNumbers
