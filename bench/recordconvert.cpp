// Peak memory of converting a ten-minute recording from the input device's
// format (48 kHz stereo, 16 bits) to the course's (44.1 kHz stereo, 16 bits):
//  - former: the recording held whole, then decoded whole to doubles and
//    resampled by linear interpolation (what the player did before);
//  - whole: the recording held whole, converted by WavFile::convertPcm;
//  - as it comes: device blocks of 20 ms converted by a PcmConverter as
//    they arrive (what the player does while recording): only the output
//    grows.
// The three alternate in rotating order; medians of the rounds are reported,
// as the growth of the peak resident size over the output's size.
//
// Usage: bench_recordconvert [rounds]

#include "benchutil.h"
#include "wavfile.h"

#include <QtEndian>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

namespace {

const WavFormat Device = [] {
    WavFormat f;
    f.sampleRate = 48000;
    return f;
}();
const WavFormat Course;   // 44.1 kHz stereo, 16 bits
constexpr qint64 Seconds = 600;
constexpr qint64 BlockFrames = 960;   // 20 ms at 48 kHz

// Device frames from `first` on: a 440 Hz tone, left and right.
void fillBlock(QByteArray &block, qint64 first, qint64 frames)
{
    block.resize(frames * Device.blockAlign());
    for (qint64 i = 0; i < frames; ++i) {
        const auto v = qint16(std::lround(8000 * std::sin(2 * M_PI * 440 * double(first + i) / Device.sampleRate)));
        qToLittleEndian(v, block.data() + i * 4);
        qToLittleEndian(v, block.data() + i * 4 + 2);
    }
}

QByteArray wholeRecording()
{
    QByteArray all;
    all.reserve(Seconds * Device.sampleRate * Device.blockAlign());
    QByteArray block;
    for (qint64 at = 0; at < Seconds * Device.sampleRate; at += BlockFrames) {
        fillBlock(block, at, BlockFrames);
        all.append(block);
    }
    return all;
}

// The former conversion, for 16-bit stereo to 16-bit stereo: every frame as
// doubles, then linear interpolation into the result.
QByteArray formerConvert(const QByteArray &data, const WavFormat &from, const WavFormat &to)
{
    const qint64 inFrames = data.size() / from.blockAlign();
    std::vector<double> frames(size_t(inFrames) * size_t(to.channels));
    for (qint64 i = 0; i < inFrames * to.channels; ++i)
        frames[size_t(i)] = qFromLittleEndian<qint16>(data.constData() + i * 2) / 32768.0;
    const qint64 outFrames = inFrames * to.sampleRate / from.sampleRate;
    QByteArray result(outFrames * to.blockAlign(), Qt::Uninitialized);
    for (qint64 j = 0; j < outFrames; ++j) {
        const double pos = double(j) * from.sampleRate / to.sampleRate;
        const qint64 i0 = std::min<qint64>(qint64(pos), inFrames - 1);
        const qint64 i1 = std::min<qint64>(i0 + 1, inFrames - 1);
        const double frac = pos - double(i0);
        for (int c = 0; c < to.channels; ++c) {
            const double a = frames[size_t(i0 * to.channels + c)];
            const double b = frames[size_t(i1 * to.channels + c)];
            const double x = std::clamp(a + (b - a) * frac, -1.0, 1.0);
            qToLittleEndian(qint16(std::clamp(std::lround(x * 32768), -32768L, 32767L)),
                            result.data() + j * to.blockAlign() + c * 2);
        }
    }
    return result;
}

struct Run
{
    Run(const char *n, std::function<qint64()> c) : name(n), convert(std::move(c)) {}
    const char *name;
    std::function<qint64()> convert;   // returns the output's size
    std::vector<double> growthMb;      // peak resident size over the start, MB
    std::vector<double> cpuSeconds;
    qint64 outputBytes = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    std::vector<Run> runs;
    runs.emplace_back("former (whole, doubles, linear)", [] {
                        const QByteArray recording = wholeRecording();
                        return qint64(formerConvert(recording, Device, Course).size());
                    });
    runs.emplace_back("whole (convertPcm)", [] {
                        const QByteArray recording = wholeRecording();
                        return qint64(WavFile::convertPcm(recording, Device, Course).size());
                    });
    runs.emplace_back("as it comes (PcmConverter)", [] {
                        PcmConverter converter(Device, Course);
                        QByteArray sound;
                        QByteArray block;
                        for (qint64 at = 0; at < Seconds * Device.sampleRate; at += BlockFrames) {
                            fillBlock(block, at, BlockFrames);
                            converter.push(block, sound);
                        }
                        converter.finish(sound);
                        return qint64(sound.size());
                    });

    if (!Bench::resetPeakResident()) {
        std::printf("cannot reset the peak resident size (/proc/self/clear_refs)\n");
        return 1;
    }
    for (int round = 0; round < rounds; ++round) {
        for (size_t k = 0; k < runs.size(); ++k) {
            Run &run = runs[(k + size_t(round)) % runs.size()];
            Bench::resetPeakResident();
            const qint64 before = Bench::residentKb();
            const qint64 cpu = Bench::threadCpuNs();
            run.outputBytes = run.convert();
            run.cpuSeconds.push_back(double(Bench::threadCpuNs() - cpu) / 1e9);
            run.growthMb.push_back(double(Bench::peakResidentKb() - before) / 1024);
        }
    }

    const double recordingMb = double(Seconds * Device.sampleRate * Device.blockAlign()) / (1 << 20);
    std::printf("%lld s recording, %.1f MB at 48 kHz stereo 16-bit, to 44.1 kHz; %d rounds in rotating order\n",
                static_cast<long long>(Seconds), recordingMb, rounds);
    bool ok = true;
    for (const Run &run : runs) {
        const double outputMb = double(run.outputBytes) / (1 << 20);
        const double growth = Bench::median(run.growthMb);
        std::printf("  %-34s output %6.1f MB, peak growth median %7.1f MB (%.2f x output), cpu median %.2f s\n",
                    run.name, outputMb, growth, growth / outputMb, Bench::median(run.cpuSeconds));
        ok = ok && run.outputBytes == Seconds * Course.sampleRate * Course.blockAlign();
    }
    // The goal: converting as it comes holds about the output and a small constant.
    const double streamed = Bench::median(runs[2].growthMb);
    const double output = double(runs[2].outputBytes) / (1 << 20);
    const bool withinGoal = streamed < output + 8;
    std::printf("as it comes: %s (output + %.1f MB; goal: output + 8 MB at most)\n", withinGoal ? "ok" : "OVER",
                streamed - output);
    return ok && withinGoal ? 0 : 1;
}
