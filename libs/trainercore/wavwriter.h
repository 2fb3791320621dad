#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// WAV files of 16-bit PCM: a 44-byte header followed by the samples.
namespace WavWriter {

// The largest data size a header's 32-bit fields can state (RIFF size = data + 36).
constexpr qint64 maxDataSize = 0xFFFFFFFFll - 36;

// The 44-byte header for `dataSize` bytes of 16-bit samples.
QByteArray header(quint32 dataSize, quint32 sampleRate, quint16 channels);

// Writes header + data to `path`, replacing the file only once everything is
// written. Data beyond maxDataSize is cut at a whole sample frame. Returns false
// when the file could not be written (the old file, if any, is left as it was),
// and then sets `reason`, if given, to why, as failureReason() words it.
bool write(const QString &path, const QByteArray &data, quint32 sampleRate, quint16 channels,
           QString *reason = nullptr);

// What a file this writer wrote holds, for playing it back.
struct Contents {
    quint32 sampleRate;
    quint16 channels;
    qint64 dataSize; // bytes of samples after the header, whole frames, at most what the file holds
};

// Reads the header that header() makes from the first bytes of a file of
// fileSize bytes. Nothing when it is not such a header: another layout or
// sample format, or a rate or channel count no sound file has (rate 1 to
// 384000 Hz, 1 to 8 channels).
std::optional<Contents> readHeader(const QByteArray &first, qint64 fileSize);

// Why a file could not be written, for the student: a short Russian phrase
// for the common system error numbers, else the system's own text.
QString failureReason(int error, const QString &systemText);

} // namespace WavWriter
