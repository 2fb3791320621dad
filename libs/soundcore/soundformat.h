#pragma once

#include <QtGlobal>

// Plain interleaved samples, little-endian, as the sound server takes and
// gives them.
struct SoundFormat
{
    enum class Sample { UInt8, Int16, Int24, Int32, Float32 };

    Sample sample = Sample::Int16;
    int channels = 2;
    int sampleRate = 44100;

    int bytesPerSample() const;
    int bytesPerFrame() const { return channels * bytesPerSample(); }
    bool isValid() const;
    qint64 bytesToMs(qint64 bytes) const;
    qint64 msToBytes(qint64 ms) const;   // whole frames, rounded down
    // What a byte of silence is: unsigned 8-bit samples are silent at 0x80.
    char silence() const { return sample == Sample::UInt8 ? char(0x80) : '\0'; }
    bool operator==(const SoundFormat &) const = default;
};
