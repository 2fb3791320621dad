#pragma once

#include <cstdint>

// Processing of one captured block of 16-bit signed samples (channels
// interleaved, taken as one sequence): in-place smoothing and the input level.
namespace AudioBlock {

// y[0] = x[0]; y[i] = 0.667 * y[i-1] + 0.333 * x[i], truncated toward zero.
// No state is kept between blocks.
void smooth(int16_t *samples, int64_t count);

// The level of a block, 0 to 100: the RMS of the samples scaled to [-1, 1),
// limited to [0, 1], times 100, truncated. A block without samples is 0.
int level(const int16_t *samples, int64_t count);

} // namespace AudioBlock
