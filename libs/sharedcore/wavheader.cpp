/*
 * Builds the 44-byte WAV header by appending the fixed tags and the given fields in order. Each
 * number goes through put16 or put32, which write it little-endian.
 */
#include "wavheader.h"

#include <QtEndian>

namespace WavHeader {

namespace {
void put32(QByteArray &out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}
void put16(QByteArray &out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}
} // namespace

QByteArray make(const Fields &fields, quint32 dataSize)
{
    QByteArray h;
    h.reserve(44);
    h.append("RIFF", 4);
    // 36 counts the header bytes after this field that precede the samples: 4 for "WAVE", 8 + 16
    // for the fmt chunk and 8 for the data chunk header.
    put32(h, dataSize + 36);
    h.append("WAVE", 4);
    h.append("fmt ", 4);
    put32(h, 16);
    put16(h, fields.formatTag);
    put16(h, fields.channels);
    put32(h, fields.sampleRate);
    put32(h, fields.byteRate);
    put16(h, fields.blockAlign);
    put16(h, fields.bitsPerSample);
    h.append("data", 4);
    put32(h, dataSize);
    return h;
}

} // namespace WavHeader
