#pragma once

#include <QByteArray>
#include <QtEndian>

#include <algorithm>

// A WAV file of any format tag, with its "fmt " chunk as compressed formats
// have it (18 bytes, no extra data): for sounds that only the media backend
// reads.
inline QByteArray wavWithTag(int tag, int channels, int rate, int bits, const QByteArray &data)
{
    QByteArray fmt(18, '\0');
    const int align = std::max(1, channels * bits / 8);
    qToLittleEndian(quint16(tag), fmt.data());
    qToLittleEndian(quint16(channels), fmt.data() + 2);
    qToLittleEndian(quint32(rate), fmt.data() + 4);
    qToLittleEndian(quint32(rate * align), fmt.data() + 8);
    qToLittleEndian(quint16(align), fmt.data() + 12);
    qToLittleEndian(quint16(bits), fmt.data() + 14);
    QByteArray out = "RIFF" + QByteArray(4, '\0') + "WAVEfmt " + QByteArray(4, '\0') + fmt + "data"
        + QByteArray(4, '\0') + data;
    qToLittleEndian(quint32(out.size() - 8), out.data() + 4);
    qToLittleEndian(quint32(fmt.size()), out.data() + 16);
    qToLittleEndian(quint32(data.size()), out.data() + 16 + 4 + fmt.size() + 4);
    return out;
}

// mu-law (format tag 7), 8 bits.
constexpr int MuLawTag = 7;
