// The trainer's captured samples, in any device format, turned into 16-bit
// samples, and the level meter on them.
#include "audioblock.h"
#include "fuzzcheck.h"
#include "pcmconvert.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <algorithm>
#include <cstring>
#include <vector>

using PcmConvert::Format;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    // The format comes from the input's last bytes, so whatever precedes them is read as raw
    // samples.
    const Format format = input.PickValueInArray({Format::UInt8, Format::Int16, Format::Int32, Format::Float});
    std::vector<uint8_t> raw = input.ConsumeRemainingBytes<uint8_t>();
    const size_t rawSize = raw.size();
    raw.push_back(0);   // a device buffer is never null, even when empty
    const int width = PcmConvert::bytesPerSample(format);
    FUZZ_CHECK(width == 1 || width == 2 || width == 4);
    // Trailing bytes that do not fill a sample are dropped; for example, 7 bytes as Int32 give one
    // sample and three unused bytes.
    const qint64 count = qint64(rawSize) / width;
    // The extra slot holds a marker that toInt16 must leave alone.
    std::vector<int16_t> out(size_t(count) + 1, int16_t(0x5A5A));
    PcmConvert::toInt16(format, reinterpret_cast<const char *>(raw.data()), count, out.data());
    FUZZ_CHECK(out[size_t(count)] == int16_t(0x5A5A));   // nothing written past the end

    for (qint64 i = 0; i < count; ++i) {
        const uint8_t *p = raw.data() + i * width;
        const int16_t got = out[size_t(i)];
        switch (format) {
        case Format::UInt8:
            // Unsigned bytes are centred on 128 and scaled by 256, so 0 gives -32768 and 255 gives
            // 32512.
            FUZZ_CHECK(got == (int(p[0]) - 128) * 256);
            break;
        case Format::Int16: {
            int16_t v;
            std::memcpy(&v, p, 2);
            FUZZ_CHECK(got == v);
            break;
        }
        case Format::Int32: {
            int32_t v;
            std::memcpy(&v, p, 4);
            // Only the high 16 bits are kept: 0x12345678 becomes 0x1234.
            FUZZ_CHECK(got == int16_t(v >> 16));
            break;
        }
        case Format::Float: {
            float v;
            std::memcpy(&v, p, 4);
            if (std::isnan(v))
                FUZZ_CHECK(got == 0);
            else if (v >= 1.0f)
                FUZZ_CHECK(got == 32767);
            else if (v <= -1.0f)
                FUZZ_CHECK(got == -32768);
            else
                FUZZ_CHECK((got >= 0) == (v >= 0) || got == 0);
            break;
        }
        }
    }

    const int level = AudioBlock::level(out.data(), count);
    FUZZ_CHECK(level >= 0 && level <= 100);
    // The copy leaves out the marker slot, so it holds exactly count samples.
    std::vector<int16_t> smoothed(out.begin(), out.end() - 1);
    AudioBlock::smooth(smoothed.data(), count);
    if (count > 0)
        FUZZ_CHECK(smoothed[0] == out[0]);
    // Smoothing never leaves the range of what came in.
    int16_t low = 0, high = 0;
    for (qint64 i = 0; i < count; ++i) {
        low = std::min(low, out[size_t(i)]);
        high = std::max(high, out[size_t(i)]);
    }
    for (int16_t v : smoothed)
        FUZZ_CHECK(v >= low && v <= high);
    return 0;
}
