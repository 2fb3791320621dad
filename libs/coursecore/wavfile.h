#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class QIODevice;

// Sound format of a WAV file as its "fmt " chunk states it.
struct WavFormat
{
    enum Tag { Pcm = 1, Float = 3, Extensible = 0xFFFE };

    // What real sound files hold; a header beyond it is not a sound file.
    static constexpr int MaxSampleRate = 384000;
    static constexpr int MaxChannels = 8;

    int formatTag = Pcm;     // after unwrapping WAVE_FORMAT_EXTENSIBLE
    int channels = 2;
    int sampleRate = 44100;
    int bitsPerSample = 16;

    int bytesPerSample() const { return (bitsPerSample + 7) / 8; }
    int blockAlign() const { return channels * bytesPerSample(); }
    qint64 byteRate() const { return qint64(sampleRate) * blockAlign(); }
    // A rate and channel count that sound files use and, for plain samples,
    // a sample size they use; compressed formats are left to the decoder.
    bool isSound() const;
    // Plain samples that convertPcm() understands: a sound format with
    // integer 8/16/24/32-bit or 32-bit float samples.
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
    qint64 statedDataSize = 0;   // what the "data" chunk's header claims
    int statedBlockAlign = 0;    // what the "fmt " chunk claims
    qint64 durationMs() const { return format.bytesToMs(dataSize); }
};

namespace WavFile {

// Reads the RIFF chunks from the start of a device; chunks other than "fmt "
// and "data" are skipped. A data chunk longer than the device (a truncated
// file) is cut to what is there. Returns nothing, and sets *error, for
// anything that is not a readable WAV, a header whose format no sound file
// has (see checkFormat()) included.
std::optional<WavInfo> parse(QIODevice &device, QString *error = nullptr);
// The chunks alone, whatever the "fmt " chunk says: parse() without
// checkFormat(). Sizes from such a header are only good for telling whether
// the file holds any sound.
std::optional<WavInfo> parseChunks(QIODevice &device, QString *error = nullptr);
// Whether a parsed header states a format that sound files hold, its block
// align included; if not, why.
bool checkFormat(const WavInfo &info, QString *error = nullptr);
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
