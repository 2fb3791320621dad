#pragma once

#include <QByteArray>

// The canonical 44-byte WAV header: "RIFF" with its size (data + 36),
// "WAVE", a 16-byte "fmt " chunk and the "data" chunk header. The fields are
// written as given, little-endian.
namespace WavHeader {

struct Fields
{
    quint16 formatTag;
    quint16 channels;
    quint32 sampleRate;
    quint32 byteRate;
    quint16 blockAlign;
    quint16 bitsPerSample;
};

QByteArray make(const Fields &fields, quint32 dataSize);

} // namespace WavHeader
