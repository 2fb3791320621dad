/*
 * Converts samples of four device formats to 16-bit signed samples. bytesPerSample gives each
 * format's width, which is the stride toInt16 reads src at.
 */
#include "pcmconvert.h"

#include <cmath>
#include <cstring>

namespace PcmConvert {

int bytesPerSample(Format format)
{
    switch (format) {
    case Format::UInt8:
        return 1;
    case Format::Int16:
        return 2;
    case Format::Int32:
    case Format::Float:
        return 4;
    }
    // Reached only for a value outside the enum's four members.
    return 2;
}

void toInt16(Format format, const char *src, qint64 count, int16_t *dst)
{
    switch (format) {
    case Format::UInt8:
        for (qint64 i = 0; i < count; ++i)
            dst[i] = static_cast<int16_t>((static_cast<int>(static_cast<uint8_t>(src[i])) - 128) * 256);
        return;
    case Format::Int16:
        // memmove rather than memcpy, so src and dst may be the same buffer.
        std::memmove(dst, src, static_cast<size_t>(count) * 2);
        return;
    case Format::Int32:
        for (qint64 i = 0; i < count; ++i) {
            int32_t v;
            std::memcpy(&v, src + 4 * i, 4);
            // Keeps the top 16 bits: 0x12345678 becomes 0x1234.
            dst[i] = static_cast<int16_t>(v >> 16);
        }
        return;
    case Format::Float:
        for (qint64 i = 0; i < count; ++i) {
            float v;
            std::memcpy(&v, src + 4 * i, 4);
            // fmin and fmax would pass over a NaN and give 32767, so NaN is read as silence
            // instead.
            if (std::isnan(v))
                v = 0.0f;
            // Full scale +1.0 maps to the largest sample, -1.0 to the smallest.
            const double scaled = v >= 0 ? double(v) * 32767.0 : double(v) * 32768.0;
            // Examples: 1.5 scales to 49150.5 and clips to 32767, while -0.5 gives -16384.
            dst[i] = static_cast<int16_t>(std::fmax(-32768.0, std::fmin(32767.0, scaled)));
        }
        return;
    }
}

} // namespace PcmConvert
