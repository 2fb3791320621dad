// WAV files of the course player: the header read from the file, and the
// recording converted to the lesson sound's format.
#include "fuzzcheck.h"
#include "wavfile.h"

#include <fuzzer/FuzzedDataProvider.h>

namespace {

// Formats an input device may give the recorder.
WavFormat deviceFormat(FuzzedDataProvider &input)
{
    static const int rates[] = {8000, 11025, 16000, 22050, 32000, 44100, 48000, 96000};
    WavFormat f;
    switch (input.ConsumeIntegralInRange(0, 3)) {
    case 0: f.bitsPerSample = 8; break;
    case 1: f.bitsPerSample = 16; break;
    case 2: f.bitsPerSample = 32; break;
    default: f.formatTag = WavFormat::Float; f.bitsPerSample = 32; break;
    }
    f.channels = input.ConsumeIntegralInRange(1, 2);
    f.sampleRate = input.PickValueInArray(rates);
    return f;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The file is the input as a whole, so any WAV file is a seed; the
    // recording's format and samples come from the input read backwards.
    const QByteArray bytes = bytesOf(data, size);
    QString error;
    const std::optional<WavInfo> info = WavFile::parse(bytes, &error);
    if (!info) {
        FUZZ_CHECK(!error.isEmpty());
        return 0;
    }
    const WavFormat &f = info->format;
    FUZZ_CHECK(f.sampleRate >= 1 && f.sampleRate <= 384000);
    FUZZ_CHECK(f.channels >= 1 && f.channels <= 8);
    FUZZ_CHECK(info->dataOffset >= 12 && info->dataSize >= 0);
    FUZZ_CHECK(info->dataOffset + info->dataSize <= bytes.size());
    FUZZ_CHECK(info->durationMs() >= 0);
    // Compressed sounds go to the sound library as they are; only plain
    // samples are counted and converted here.
    if (f.formatTag != WavFormat::Pcm && f.formatTag != WavFormat::Float) {
        FUZZ_CHECK(f.bitsPerSample >= 0 && f.bitsPerSample <= 64);
        return 0;
    }
    if (f.formatTag == WavFormat::Pcm)
        FUZZ_CHECK(f.bitsPerSample == 8 || f.bitsPerSample == 16 || f.bitsPerSample == 24 || f.bitsPerSample == 32);
    else
        FUZZ_CHECK(f.bitsPerSample == 16 || f.bitsPerSample == 32 || f.bitsPerSample == 64);
    FUZZ_CHECK(f.blockAlign() > 0 && f.byteRate() > 0);
    FUZZ_CHECK(info->dataSize % f.blockAlign() == 0);
    const qint64 duration = info->durationMs();
    FUZZ_CHECK(duration >= 0);
    // The duration never stands for more sound than the file holds.
    FUZZ_CHECK(f.msToBytes(duration) <= info->dataSize);
    FUZZ_CHECK(f.msToBytes(duration) % f.blockAlign() == 0);

    if (!f.isLinear())
        return 0;
    FuzzedDataProvider input(data, size);
    const WavFormat recordFormat = deviceFormat(input);
    // A recording is converted as it comes, in blocks of the device's size.
    const int blockBytes = input.ConsumeIntegralInRange(1, 4096);
    const std::vector<uint8_t> recorded = input.ConsumeBytes<uint8_t>(input.ConsumeIntegralInRange<size_t>(0, 2048));
    const QByteArray samples(reinterpret_cast<const char *>(recorded.data()), qsizetype(recorded.size()));
    const QByteArray converted = WavFile::convertPcm(samples, recordFormat, f);
    const qint64 inFrames = samples.size() / recordFormat.blockAlign();
    const qint64 outFrames = inFrames * f.sampleRate / recordFormat.sampleRate;
    const bool convertible = PcmConverter::canConvert(recordFormat, f);
    FUZZ_CHECK(WavFile::recordingFormat(f, recordFormat).isRecordable());
    if (recordFormat == f)
        FUZZ_CHECK(converted == samples);
    else if (!convertible)
        FUZZ_CHECK(converted.isEmpty());
    else
        FUZZ_CHECK(converted.size() == outFrames * f.blockAlign());
    if (convertible && !(recordFormat == f)) {
        PcmConverter converter(recordFormat, f);
        FUZZ_CHECK(converter.isValid());
        QByteArray pieces;
        for (qsizetype at = 0; at < samples.size(); at += blockBytes) {
            converter.push(samples.mid(at, blockBytes), pieces);
            FUZZ_CHECK(pieces.size() <= converter.framesIn() * f.sampleRate / recordFormat.sampleRate * f.blockAlign());
        }
        FUZZ_CHECK(converter.framesIn() == inFrames);
        converter.finish(pieces);
        FUZZ_CHECK(pieces == converted);
    }

    // The file's own samples as the player's usual output; a very low rate
    // multiplies the frames, so only a few are taken.
    const WavFormat cd;
    const qint64 frames = qBound<qint64>(1, qint64(1 << 16) * f.sampleRate / cd.sampleRate, qint64(4096));
    const QByteArray played = WavFile::convertPcm(bytes.mid(info->dataOffset, qMin<qint64>(info->dataSize, frames * f.blockAlign())), f, cd);
    FUZZ_CHECK(played.size() % cd.blockAlign() == 0);
    return 0;
}
