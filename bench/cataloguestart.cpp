// Start-up of the course player to the shown catalogue, with the real windows
// and page engine, for a catalogue of 100,000 entries and one of 1,000,000
// (chapters of nine lessons). Each start runs in a process of its own, from
// the process's start to the first painting of the tree; the two sizes take
// turns, three starts each, and the medians are compared. Filling the tree
// must be linear: the larger at most 12 times the smaller, and a million
// entries in a few seconds (under 10 s).
//
// Usage: bench_cataloguestart   (run headless: . scripts/headless-env;
//        QT_QPA_PLATFORM=offscreen)

#include "application.h"
#include "benchutil.h"
#include "countingplatform.h"
#include "enginecommandline.h"
#include "coursescheme.h"
#include "coursetext.h"
#include "main.h"

#include <QApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <cstdio>
#include <vector>

namespace {

constexpr int kRounds = 3;
constexpr double kLinearGoal = 12;   // a million entries against 100,000, at most
constexpr double kMillionGoalS = 10;

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// The sample course with a catalogue of `entries` entries and tables to
// match (the sample's rows over and over); no splash, no Introduction page.
void makeCourse(const QString &dir, int entries)
{
    const QString source = QStringLiteral(PROJECT_SOURCE_DIR "/examples/course");
    QDirIterator it(source, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = dir + file.mid(source.size());
        QDir().mkpath(QFileInfo(target).path());
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", qPrintable(file));
        writeFile(target, in.readAll());
    }
    for (const char *table : {"main.mtp", "sound.mtp", "name.mtp", "text.mtp", "trans.mtp", "descr.mtp",
                              "time.mtp", "zagol.mtp", "zmarks.mtp"}) {
        const QStringList sample = readCourseLines(dir + "/" + table);
        QByteArray bytes;
        for (int row = 0; row < entries; ++row)
            bytes += encodeWindows1251(sample.at(row % sample.size())) + "\r\n";
        writeFile(dir + "/" + table, bytes);
    }
    QByteArray catalogue;
    for (int row = 0; row < entries; ++row) {
        const QByteArray n = QByteArray::number(row);
        catalogue += row % 10 == 0 ? "\xc3\xeb\xe0\xe2\xe0 " + n + "\r\n"   // a chapter
                                   : "\t\xd3\xf0\xee\xea " + n + " - Reading and listening\r\n";
    }
    writeFile(dir + "/main.mrb", catalogue);
    QStringList wind = readCourseLines(dir + "/wind.mtp");
    wind[2] = QStringLiteral("0");
    wind[5] = QStringLiteral("False");
    writeFile(dir + "/wind.mtp", encodeWindows1251(wind.join(QStringLiteral("\r\n"))) + "\r\n");
}

class PaintWatch : public QObject
{
public:
    bool painted = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return QObject::eventFilter(watched, event);
    }
};

// One start in this process: prints the seconds to the painted tree and the
// peak memory in kB. Returns non-zero when start-up reported anything.
int startOnce(int argc, char *argv[], const QString &dir, const QElapsedTimer &sinceStart)
{
    CourseScheme::registerScheme();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    EngineCommandLine engine(argc, argv);
    QApplication app(engine.argc(), engine.argv());
    auto owned = std::make_unique<CountingPlatform>();
    const CountingPlatform &platform = *owned;
    Platform::install(std::move(owned));
    QDir::setCurrent(dir);
    createCourseWindows();
    PaintWatch watch;
    MainFrm->TreeView1->viewport()->installEventFilter(&watch);
    MainFrm->show();
    while (!watch.painted)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    const double seconds = double(sinceStart.nsecsElapsed()) / 1e9;
    std::printf("%.3f %lld %d\n", seconds, Bench::peakResidentKb(), MainFrm->TreeView1->topLevelItemCount());
    std::fflush(stdout);
    MainFrm->TreeView1->viewport()->removeEventFilter(&watch);
    const int messages = platform.count;
    destroyCourseWindows();
    return messages == 0 ? 0 : 1;
}

struct Start
{
    double seconds = 0;
    double peakMb = 0;
};

Start startChild(const QString &dir, int entries)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--start"), dir});
    if (!child.waitForFinished(-1) || child.exitCode() != 0)
        qFatal("the start in %s failed", qPrintable(dir));
    const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
    if (fields.size() != 3 || fields[2].toInt() != entries / 10)
        qFatal("the start in %s showed an unexpected tree", qPrintable(dir));
    return {fields[0].toDouble(), fields[1].toDouble() / 1024};
}

} // namespace

int main(int argc, char *argv[])
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    if (argc == 3 && qstrcmp(argv[1], "--start") == 0)
        return startOnce(argc, argv, QString::fromLocal8Bit(argv[2]), sinceStart);

    QCoreApplication app(argc, argv);
    QTemporaryDir root;
    if (!root.isValid())
        qFatal("no temporary folder");
    const int sizes[2] = {100000, 1000000};
    QString dirs[2];
    for (int i = 0; i < 2; ++i) {
        dirs[i] = root.path() + QStringLiteral("/c%1").arg(sizes[i]);
        makeCourse(dirs[i], sizes[i]);
    }
    std::vector<double> seconds[2], peak[2];
    for (int round = 0; round < kRounds; ++round) {
        auto run = [&](int i) {
            const Start s = startChild(dirs[i], sizes[i]);
            seconds[i].push_back(s.seconds);
            peak[i].push_back(s.peakMb);
        };
        Bench::alternate(round, [&] { run(0); }, [&] { run(1); });
    }
    std::printf("Start-up to the shown catalogue (median of %d starts, sizes taking turns)\n", kRounds);
    std::printf("%10s %10s %14s\n", "entries", "seconds", "peak MB");
    for (int i = 0; i < 2; ++i)
        std::printf("%10d %10.2f %14.0f\n", sizes[i], Bench::median(seconds[i]), Bench::median(peak[i]));
    const double ratio = Bench::median(seconds[1]) / Bench::median(seconds[0]);
    const bool ok = ratio <= kLinearGoal && Bench::median(seconds[1]) < kMillionGoalS;
    std::printf("1,000,000 against 100,000 entries: %.1f times (goal <= %.0f), %.2f s (goal < %.0f s): %s\n",
                ratio, kLinearGoal, Bench::median(seconds[1]), kMillionGoalS, ok ? "met" : "MISSED");
    return ok ? 0 : 1;
}
