#include "layoutnumbers.h"

#include <algorithm>
#include <cstdint>

namespace {

// The sums are done in 64 bits: an int from the file plus a constant fits.
int bounded(std::int64_t value, std::int64_t low, std::int64_t high)
{
    return int(std::clamp(value, low, high));
}

} // namespace

namespace LayoutNumbers {

int extent(int value) { return bounded(value, 0, maxExtent); }

int position(int value) { return bounded(value, -maxExtent, maxExtent); }

int windowWidth(int value) { return bounded(std::int64_t(value) + 6, 0, maxExtent); }

int textPaneWidth(int windowWidth)
{
    return bounded(std::int64_t(windowWidth) / 2 - 6, 0, maxExtent);
}

} // namespace LayoutNumbers
