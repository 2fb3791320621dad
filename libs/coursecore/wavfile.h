#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

class QIODevice;

// Sound format of a WAV file as its "fmt " chunk states it.
struct WavFormat
{
    enum Tag { Pcm = 1, Float = 3, Extensible = 0xFFFE };

    // What real sound files hold; a header beyond it is not a sound file.
    static constexpr int MaxSampleRate = 384000;
    static constexpr int MaxChannels = 8;
    // What microphones give: a recording is kept in no more.
    static constexpr int MaxRecordRate = 96000;
    static constexpr int MaxRecordChannels = 2;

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
    // A linear format that microphones give (no more than MaxRecordChannels
    // and MaxRecordRate).
    bool isRecordable() const;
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

// Converts samples between linear formats: sample type, channel count and
// sample rate (see PcmConverter). Both formats must be isLinear() and their
// rates within the resampler's reach; otherwise the result is empty.
QByteArray convertPcm(const QByteArray &data, const WavFormat &from, const WavFormat &to);

// The format a recording that replaces the whole sound is kept in: the
// template's when a microphone gives such sound and the device's sound
// converts to it, otherwise the device's own, cut to what a microphone gives
// (WavFormat::MaxRecordChannels, MaxRecordRate).
WavFormat recordingFormat(const WavFormat &templ, const WavFormat &device);

} // namespace WavFile

struct SRC_STATE_tag;

// Converts linear samples to another linear format as they come, block by
// block, so that nothing but the output grows with the length of the sound.
//
// Channels: every source channel is heard in the target.
//  - the same count: channel for channel;
//  - mono to more: the one channel in every target channel;
//  - more to fewer: source channel c goes to target channel c % target
//    count, and each target channel is the average of the channels it gets
//    (4 to 2: left = average of 1 and 3, right = of 2 and 4; any to mono:
//    the average of all), so the mix never clips;
//  - two or more to more: target channel t repeats source channel t % source
//    count.
// Rate: libsamplerate's sinc resampler. The whole output of n source frames is
// exactly n * to.sampleRate / from.sampleRate frames (rounded down), whatever
// the blocks the source came in.
class PcmConverter
{
public:
    PcmConverter(const WavFormat &from, const WavFormat &to);
    ~PcmConverter();
    PcmConverter(const PcmConverter &) = delete;
    PcmConverter &operator=(const PcmConverter &) = delete;

    // Whether from can be converted to to: both linear, and the rates no more
    // than the resampler's 256 times apart.
    static bool canConvert(const WavFormat &from, const WavFormat &to);
    bool isValid() const { return m_valid; }
    const WavFormat &from() const { return m_from; }
    const WavFormat &to() const { return m_to; }

    // Converts the next bytes of the source and appends the result to out.
    // A frame cut off at the end waits for the rest in the next call.
    void push(const char *data, qint64 size, QByteArray &out);
    void push(const QByteArray &data, QByteArray &out) { push(data.constData(), data.size(), out); }
    // The source has ended: appends what the resampler still holds. A frame
    // left incomplete is dropped.
    void finish(QByteArray &out);
    // Whole source frames taken so far.
    qint64 framesIn() const { return m_framesIn; }

private:
    void mixFrames(const uchar *in, qint64 frames);
    void resample(qint64 frames, bool last, QByteArray &out);
    void emitFrames(const float *frames, qint64 count, QByteArray &out);
    qint64 framesDue() const;

    WavFormat m_from;
    WavFormat m_to;
    bool m_valid = false;
    SRC_STATE_tag *m_resampler = nullptr;   // none when the rates are equal
    double m_ratio = 1;
    QByteArray m_partial;       // the start of a source frame cut off by a block's end
    std::vector<double> m_mixed;   // a block in the target's channels
    std::vector<float> m_in;       // the same, for the resampler
    std::vector<float> m_out;      // what the resampler gives back
    std::vector<float> m_held;     // resampled frames beyond the output's length so far
    qint64 m_framesIn = 0;
    qint64 m_framesOut = 0;
};
