#include "audioblock.h"

#include <algorithm>
#include <cmath>

namespace AudioBlock {

void smooth(int16_t *samples, int64_t count)
{
    if (count <= 0)
        return;
    // Converting a double to an integer truncates toward zero; the result of
    // mixing two 16-bit samples with weights summing to 1 stays in range.
    int previous = samples[0];
    for (int64_t i = 1; i < count; ++i) {
        previous = static_cast<int>(0.667 * previous + 0.333 * samples[i]);
        samples[i] = static_cast<int16_t>(previous);
    }
}

int level(const int16_t *samples, int64_t count)
{
    if (count <= 0)
        return 0;
    constexpr double scale = 1.0 / 32768.0;
    double sum = 0.0;
    for (int64_t i = 0; i < count; ++i) {
        const double v = samples[i] * scale;
        sum += v * v;
    }
    double r = std::sqrt(sum / static_cast<double>(count));
    r = std::min(std::max(r, 0.0), 1.0);
    return static_cast<int>(r * 100.0);
}

} // namespace AudioBlock
