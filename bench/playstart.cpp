// What a Play costs the GUI thread of the course player, and what it costs in
// memory, for a short and a long lesson sound: one Play from the middle, one
// track-bar jump (position, then Play) and one loop restart (Pause, position,
// Play while the sound runs), on a 1-minute and a 60-minute WAV, the two
// lengths alternating. Each must stay under 20 ms at the median, cost the same
// for either length, and keep memory flat. Also reports how far the player's
// position is from the sound heard at the sound server's output.
//
// Usage: bench_playstart [rounds]   (needs a sound server: scripts/run-benchmarks
//        starts the private one)

#include "benchutil.h"
#include "qtmediaplayer.h"
#include "wavfile.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QMediaDevices>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr double kGoalMs = 20.0;       // per operation, at the median
constexpr double kGoalRatio = 1.2;     // long against short
constexpr double kGoalMemoryMb = 10.0; // above the player's baseline

const WavFormat kFormat;   // 16-bit 44.1 kHz stereo, as lesson sounds are

// A WAV of the given length in which every frame says where it is: frame i
// holds the low 15 bits of i on the left and the next 15 on the right, so a
// frame heard at the sound server's output tells which one it was.
bool writeSound(const QString &path, int minutes)
{
    const qint64 frames = qint64(minutes) * 60 * kFormat.sampleRate;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray header = WavFile::makeHeader(kFormat, quint32(frames * kFormat.blockAlign()));
    bool ok = file.write(header) == header.size();
    QByteArray second(kFormat.byteRate(), Qt::Uninitialized);
    for (qint64 first = 0; ok && first < frames; first += kFormat.sampleRate) {
        for (qint64 n = 0; n < kFormat.sampleRate; ++n) {
            const qint64 i = first + n;
            qToLittleEndian(qint16(i & 0x7fff), second.data() + n * 4);
            qToLittleEndian(qint16((i >> 15) & 0x7fff), second.data() + n * 4 + 2);
        }
        ok = file.write(second) == second.size();
    }
    return file.flush() && ok;
}

void pump(int ms)
{
    QDeadlineTimer until(ms);
    while (!until.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Until the sound has run on 200 ms from where it started.
bool waitRunning(QtMediaPlayer &player, int from)
{
    QDeadlineTimer until(20000);
    while (!until.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (player.mode() == QtMediaPlayer::Playing && player.Position() > from + 200)
            return true;
    }
    return false;
}

qint64 frameAt(const QByteArray &pcm, qsizetype frame)
{
    return qint64(qFromLittleEndian<qint16>(pcm.constData() + frame * 4))
        | qint64(qFromLittleEndian<qint16>(pcm.constData() + frame * 4 + 2)) << 15;
}

// The player's position against the sound leaving the sound server: while
// the sound runs from the middle, each block heard at the monitor of the
// server's output names its last frame; the player's position at that moment
// less that frame's time. Empty when the server has no monitor.
std::vector<double> syncOffsets(QtMediaPlayer &player, const QString &path, int fromMs)
{
    std::vector<double> offsets;
    // Qt lists no monitors; the sound server's own recorder does.
    QProcess listener;
    listener.start(QStringLiteral("parec"),
                   {QStringLiteral("--device=@DEFAULT_MONITOR@"), QStringLiteral("--raw"),
                    QStringLiteral("--format=s16le"), QStringLiteral("--rate=%1").arg(kFormat.sampleRate),
                    QStringLiteral("--channels=%1").arg(kFormat.channels), QStringLiteral("--latency-msec=10")});
    if (!listener.waitForStarted(10000))
        return offsets;
    QByteArray pending;
    QObject::connect(&listener, &QProcess::readyReadStandardOutput, &listener, [&] {
        pending += listener.readAllStandardOutput();
        const qsizetype frames = pending.size() / 4;
        if (frames == 0)
            return;
        const qint64 last = frameAt(pending, frames - 1);
        pending = pending.right(pending.size() % 4);
        // Silence before the sound starts and after it stops names frame 0.
        if (last > 0 && player.mode() == QtMediaPlayer::Playing)
            offsets.push_back(player.Position() - last * 1000.0 / kFormat.sampleRate);
    });
    pump(500);
    player.FileName = path;
    player.Open();
    player.setPosition(fromMs);
    player.Play();
    waitRunning(player, fromMs);
    pump(3000);
    player.Stop();
    listener.kill();
    listener.waitForFinished(10000);
    player.Close();
    // The first blocks still hold the end of the silence before the sound.
    if (offsets.size() > 5)
        offsets.erase(offsets.begin(), offsets.begin() + 5);
    return offsets;
}

struct Samples
{
    std::vector<double> wallMs, cpuMs, memoryMb;
};

struct Sound
{
    QString name;
    QString path;
    int lengthMs = 0;
    std::map<std::string, Samples> ops;
    int failures = 0;
};

// Times one operation on the GUI thread, then lets the sound run and notes
// the process's peak memory above the baseline meanwhile.
void measure(Sound &sound, const char *op, QtMediaPlayer &player, qint64 baselineKb, int startsAt,
             const std::function<void()> &action)
{
    Bench::resetPeakResident();
    QElapsedTimer wall;
    const qint64 cpuBefore = Bench::threadCpuNs();
    wall.start();
    action();
    const qint64 wallNs = wall.nsecsElapsed();
    const qint64 cpuNs = Bench::threadCpuNs() - cpuBefore;
    if (!waitRunning(player, startsAt)) {
        ++sound.failures;
        std::fprintf(stderr, "%s: %s did not start\n", qPrintable(sound.name), op);
    }
    pump(100);
    Samples &s = sound.ops[op];
    s.wallMs.push_back(wallNs / 1e6);
    s.cpuMs.push_back(cpuNs / 1e6);
    s.memoryMb.push_back((Bench::peakResidentKb() - baselineKb) / 1024.0);
}

void round(Sound &sound, QtMediaPlayer &player, qint64 baselineKb)
{
    player.FileName = sound.path;
    player.Open();
    const int middle = sound.lengthMs / 2;
    const int quarter = sound.lengthMs / 4;
    player.setPosition(middle);
    measure(sound, "Play", player, baselineKb, middle, [&] { player.Play(); });
    player.Stop();
    measure(sound, "jump", player, baselineKb, quarter, [&] {
        player.setPosition(quarter);
        player.Play();
    });
    measure(sound, "loop restart", player, baselineKb, quarter, [&] {
        player.Pause();
        player.setPosition(quarter);
        player.Play();
    });
    player.Stop();
    player.Close();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    if (QMediaDevices::defaultAudioOutput().isNull()) {
        std::fprintf(stderr, "no sound output: start a sound server (tests/support/sound-server start)\n");
        return 2;
    }
    QTemporaryDir dir;
    Sound shortSound{QStringLiteral("1 minute"), dir.filePath(QStringLiteral("short.wav")), 60000, {}, 0};
    Sound longSound{QStringLiteral("60 minutes"), dir.filePath(QStringLiteral("long.wav")), 3600000, {}, 0};
    if (!dir.isValid() || !writeSound(shortSound.path, 1) || !writeSound(longSound.path, 60)) {
        std::fprintf(stderr, "cannot write the sounds\n");
        return 1;
    }

    QtMediaPlayer player;
    // Warm up: the media framework loads its plug-ins on the first play.
    for (Sound *s : {&shortSound, &longSound}) {
        player.FileName = s->path;
        player.Open();
        player.Play();
        waitRunning(player, 0);
        player.Close();
    }
    pump(300);
    const qint64 baselineKb = Bench::residentKb();

    for (int r = 0; r < rounds; ++r)
        Bench::alternate(r, [&] { round(shortSound, player, baselineKb); },
                         [&] { round(longSound, player, baselineKb); });

    std::printf("Play start: GUI-thread cost of starting the lesson sound, %d rounds, lengths alternating\n",
                rounds);
    std::printf("baseline: %.1f MB resident after warm-up\n", baselineKb / 1024.0);
    std::printf("%-14s %-12s %14s %14s %16s\n", "operation", "sound", "wall median ms", "cpu median ms",
                "peak over base MB");
    bool met = !shortSound.failures && !longSound.failures;
    for (const char *op : {"Play", "jump", "loop restart"}) {
        double wall[2], memory[2];
        int i = 0;
        for (Sound *s : {&shortSound, &longSound}) {
            const Samples &x = s->ops[op];
            wall[i] = Bench::median(x.wallMs);
            memory[i] = *std::max_element(x.memoryMb.begin(), x.memoryMb.end());
            std::printf("%-14s %-12s %14.2f %14.2f %16.1f\n", op, qPrintable(s->name), wall[i],
                        Bench::median(x.cpuMs), memory[i]);
            ++i;
        }
        // Each round's long sound against its short one, measured side by
        // side under the same load; the median of those ratios decides.
        const std::vector<double> &shortWall = shortSound.ops[op].wallMs;
        const std::vector<double> &longWall = longSound.ops[op].wallMs;
        std::vector<double> ratios;
        for (size_t r = 0; r < std::min(shortWall.size(), longWall.size()); ++r)
            ratios.push_back(longWall[r] / std::max(shortWall[r], 1e-3));
        const double ratio = Bench::median(ratios);
        // Below a millisecond either way the ratio is noise, not growth.
        const bool flat = ratio <= kGoalRatio || (wall[0] < 1.0 && wall[1] < 1.0);
        const bool fast = wall[0] < kGoalMs && wall[1] < kGoalMs;
        const bool lean = memory[0] < kGoalMemoryMb && memory[1] < kGoalMemoryMb;
        std::printf("%-14s 60 min / 1 min, median of the rounds' ratios %.2fx (goal <= %.1fx): %s; "
                    "ratio of the medians %.2fx; under %.0f ms: %s; memory under %.0f MB: %s\n",
                    op, ratio, kGoalRatio, flat ? "met" : "NOT MET", wall[1] / std::max(wall[0], 1e-3), kGoalMs,
                    fast ? "met" : "NOT MET", kGoalMemoryMb, lean ? "met" : "NOT MET");
        met = met && flat && fast && lean;
    }
    // Only the sound's timing, not part of the verdict on speed.
    for (Sound *s : {&shortSound, &longSound}) {
        std::vector<double> offsets = syncOffsets(player, s->path, s->lengthMs / 2);
        if (offsets.empty()) {
            std::printf("position against the sound heard, %s: not measured (no parec)\n",
                        qPrintable(s->name));
            continue;
        }
        // Judged on the 5th to 95th percentile: now and then a block reaches
        // the listener late, which is the listener's delay, not the player's.
        std::sort(offsets.begin(), offsets.end());
        const double low = offsets[offsets.size() * 5 / 100];
        const double high = offsets[offsets.size() * 95 / 100];
        const bool close = low >= -50 && high <= 50;
        std::printf("position less the sound heard at the server's output, %s: median %+.0f ms, "
                    "5th-95th percentile %+.0f to %+.0f ms, all %+.0f to %+.0f ms, %zu blocks "
                    "(goal within 50 ms): %s\n",
                    qPrintable(s->name), Bench::median(offsets), low, high, offsets.front(), offsets.back(),
                    offsets.size(), close ? "met" : "NOT MET");
        met = met && close;
    }
    if (shortSound.failures || longSound.failures)
        std::printf("sound did not start %d times\n", shortSound.failures + longSound.failures);
    return met ? 0 : 1;
}
