#pragma once

#include "soundscript.h"
#include "wavfile.h"

#include <QtEndian>

#include <cmath>
#include <cstdlib>

// The frequency of the sound in 16-bit mono samples, from its rising zero
// crossings; silence before the sound starts counts for nothing.
inline double frequencyOf(const QByteArray &mono16, int rate)
{
    qsizetype first = -1, last = -1;
    int crossings = 0;
    for (qsizetype i = 1; i < mono16.size() / 2; ++i) {
        const qint16 a = qFromLittleEndian<qint16>(mono16.constData() + (i - 1) * 2);
        const qint16 b = qFromLittleEndian<qint16>(mono16.constData() + i * 2);
        if (a < 0 && b >= 0) {
            if (first < 0)
                first = i;
            last = i;
            ++crossings;
        }
    }
    return crossings < 2 ? 0 : double(crossings - 1) * rate / double(last - first);
}

// Empty when a saved recording holds the virtual microphone's 440 Hz tone;
// else what it holds.
inline QString toneMissingFrom(const QString &path)
{
    QString why;
    const auto info = WavFile::readInfo(path, &why);
    if (!info)
        return why;
    WavFormat mono16;
    mono16.channels = 1;
    mono16.sampleRate = info->format.sampleRate;
    const QByteArray heard = WavFile::convertPcm(WavFile::readData(path, *info), info->format, mono16);
    const double frequency = frequencyOf(heard, mono16.sampleRate);
    if (peak(heard) <= 100 || std::abs(frequency - 440) >= 440 * 0.01)
        return QStringLiteral("peak %1, %2 Hz").arg(peak(heard)).arg(frequency);
    return QString();
}
