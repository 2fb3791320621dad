#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class QIODevice;

// Sound format of a WAV file as its "fmt " chunk states it.
struct WavFormat
{
    enum Tag { Pcm = 1, Float = 3, Extensible = 0xFFFE };

    int formatTag = Pcm;     // after unwrapping WAVE_FORMAT_EXTENSIBLE
    int channels = 2;
    int sampleRate = 44100;
    int bitsPerSample = 16;

    int bytesPerSample() const { return (bitsPerSample + 7) / 8; }
    int blockAlign() const { return channels * bytesPerSample(); }
    int byteRate() const { return sampleRate * blockAlign(); }
    // Plain samples that convertPcm() understands: integer 8/16/24/32 bits
    // or 32-bit float, at least one channel and a sample rate.
    bool isLinear() const;
    qint64 bytesToMs(qint64 bytes) const;
    qint64 msToBytes(qint64 ms) const;   // whole frames, rounded down
    bool operator==(const WavFormat &) const = default;
};

struct WavInfo
{
    WavFormat format;
    qint64 dataOffset = 0;   // first byte of the samples in the file
    qint64 dataSize = 0;     // sample bytes, cut to what the file really holds
    qint64 durationMs() const { return format.bytesToMs(dataSize); }
};

namespace WavFile {

// Reads the RIFF chunks from the start of a device; chunks other than "fmt "
// and "data" are skipped. A data chunk longer than the device (a truncated
// file) is cut to what is there. Returns nothing, and sets *error, for
// anything that is not a readable WAV.
std::optional<WavInfo> parse(QIODevice &device, QString *error = nullptr);
std::optional<WavInfo> parse(const QByteArray &bytes, QString *error = nullptr);
std::optional<WavInfo> readInfo(const QString &path, QString *error = nullptr);

// The sample bytes of a parsed file; empty on a read failure.
QByteArray readData(const QString &path, const WavInfo &info);

// A canonical 44-byte header: RIFF, "fmt " (16 bytes) and the "data" chunk
// header for dataSize bytes.
QByteArray makeHeader(const WavFormat &format, quint32 dataSize);

// Writes header and data to a temporary file beside path and renames it over
// path, so a failure leaves any old file whole. False on any failure.
bool write(const QString &path, const WavFormat &format, const QByteArray &data);

// Converts samples between linear formats: sample type, channel count (mono
// is spread to every channel, more channels are mixed down to fewer) and
// sample rate (linear interpolation). Both formats must be isLinear().
QByteArray convertPcm(const QByteArray &data, const WavFormat &from, const WavFormat &to);

} // namespace WavFile
