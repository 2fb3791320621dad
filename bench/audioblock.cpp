// Cost of handling captured sound: smoothing and level of 96,000-byte blocks as
// a multiple of real time, and writing a long answer as a WAV file against a
// plain copy of the same bytes (medians of alternating rounds).
#include "audioblock.h"
#include "benchutil.h"
#include "wavwriter.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QtGlobal>
#include <cmath>
#include <cstdio>
#include <vector>

int main()
{
    constexpr int blockBytes = 96000;
    constexpr int samples = blockBytes / 2;
    constexpr double bytesPerSecond = 44100.0 * 2 * 2;
    std::vector<int16_t> source(samples);
    for (int i = 0; i < samples; ++i)
        source[i] = static_cast<int16_t>(12000 * std::sin(i * 0.0627));

    std::vector<int16_t> block(samples);
    const int rounds = 2000;
    volatile int sink = 0;
    QElapsedTimer t;
    t.start();
    for (int r = 0; r < rounds; ++r) {
        block = source;
        AudioBlock::smooth(block.data(), samples);
        sink = sink + AudioBlock::level(block.data(), samples);
    }
    const double seconds = t.nsecsElapsed() / 1e9;
    const double soundSeconds = rounds * blockBytes / bytesPerSecond;
    std::printf("block processing: %d blocks of %d bytes in %.3f s, %.0f times faster than real time\n",
                rounds, blockBytes, seconds, soundSeconds / seconds);

    // The WAV writer against a plain copy of the same bytes, in alternating
    // order: whichever runs second finds the page cache and the disk warmed
    // or clogged by the first.
    QTemporaryDir dir;
    const QByteArray answer(static_cast<qsizetype>(bytesPerSecond * 600), '\x11'); // ten minutes
    constexpr int writeRounds = 12;
    std::vector<double> wavTimes, copyTimes;
    bool ok = dir.isValid();
    for (int r = 0; ok && r < writeRounds; ++r) {
        Bench::alternate(
            r,
            [&] {
                QFile::remove(dir.filePath("answer.wav"));   // both write a new file, neither replaces one
                t.restart();
                ok = WavWriter::write(dir.filePath("answer.wav"), answer, 44100, 2) && ok;
                wavTimes.push_back(t.nsecsElapsed() / 1e9);
            },
            [&] {
                QFile::remove(dir.filePath("copy.raw"));
                t.restart();
                {
                    QSaveFile copy(dir.filePath("copy.raw"));
                    ok = copy.open(QIODevice::WriteOnly) && copy.write(answer) == answer.size() && copy.commit()
                        && ok;
                }
                copyTimes.push_back(t.nsecsElapsed() / 1e9);
            });
    }
    const double wavSeconds = Bench::median(wavTimes);
    const double copySeconds = Bench::median(copyTimes);
    std::printf("WAV write of %lld bytes, %d rounds in alternating order: median %.3f s (%s); "
                "plain copy: median %.3f s; ratio of medians %.2f\n",
                static_cast<long long>(answer.size()), writeRounds, wavSeconds, ok ? "ok" : "FAILED",
                copySeconds, wavSeconds / copySeconds);
    return ok ? 0 : 1;
}
