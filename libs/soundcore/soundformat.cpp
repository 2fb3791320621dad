/*
 * Works out sizes and times for a SoundFormat from its sample type, channel count and rate.
 */
#include "soundformat.h"

int SoundFormat::bytesPerSample() const
{
    switch (sample) {
    case Sample::UInt8: return 1;
    case Sample::Int16: return 2;
    case Sample::Int24: return 3;
    case Sample::Int32:
    case Sample::Float32: return 4;
    }
    // Reached only for a value outside the listed samples.
    return 2;
}

bool SoundFormat::isValid() const
{
    return channels > 0 && channels <= 32 && sampleRate > 0 && sampleRate <= 768000;
}

qint64 SoundFormat::bytesToMs(qint64 bytes) const
{
    const qint64 rate = qint64(sampleRate) * bytesPerFrame();
    if (rate <= 0 || bytes <= 0)
        return 0;
    // bytes * 1000 / rate without overflowing for any 64-bit size.
    return bytes / rate * 1000 + bytes % rate * 1000 / rate;
}

qint64 SoundFormat::msToBytes(qint64 ms) const
{
    if (ms <= 0 || sampleRate <= 0)
        return 0;
    // Whole seconds and the rest are scaled apart, and the rest is rounded down to whole frames.
    // Example: 1500 ms at 44100 Hz, 16-bit stereo gives 1*44100*4 + 22050*4 = 264600 bytes.
    return ms / 1000 * sampleRate * bytesPerFrame() + ms % 1000 * sampleRate / 1000 * bytesPerFrame();
}
