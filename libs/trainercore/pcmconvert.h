#pragma once

#include <QtGlobal>
#include <cstdint>

// Captured samples in whatever format the input device gives, turned into the
// 16-bit signed samples that the recordings and the level meter work on.
namespace PcmConvert {

enum class Format { UInt8, Int16, Int32, Float };

// Bytes of one sample of the format.
int bytesPerSample(Format format);

// Converts count samples from src (native byte order, as the device delivers
// them) to 16-bit signed samples in dst. Floats outside [-1, 1] are clipped.
void toInt16(Format format, const char *src, qint64 count, int16_t *dst);

} // namespace PcmConvert
