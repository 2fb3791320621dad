// The highlight step of the listening window (one tick: the highlight moves
// from sentence N to N + 1) on a short and a long lesson page, with the real
// page engine. The GUI thread's cost of a step must not depend on the page's
// length, and must stay well under a millisecond.
//
// Usage: bench_highlightstep   (run headless: . scripts/headless-env;
//        QT_QPA_PLATFORM=offscreen)

#include "benchutil.h"
#include "countingplatform.h"
#include "coursescheme.h"
#include "enginecommandline.h"
#include "pagecontrol.h"
#include "pagehighlighter.h"
#include "viewtxt.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kRounds = 12;         // interleaved batches per page
constexpr int kStepsPerRound = 30;  // timed steps per batch
constexpr int kWarmUpSteps = 30;
constexpr double kFlatGoal = 1.25;  // long page against short, at most
constexpr int kPauseMs = 50;       // after each step, of the 250 ms between ticks

QString writePage(const QString &dir, int sentences)
{
    QByteArray html = "<!DOCTYPE html><html><head><meta charset=\"windows-1251\"><style>"
                      ".instext{background:#ffe27a}.inscomm{background:#ffe27a}</style></head><body><p>\n";
    for (int n = 1; n <= sentences; ++n) {
        html += QStringLiteral("<a id=\"a%1\" name=\"a%1\" href=\"#a%1\"></a><span id=\"t%1\" class=\"%2\">"
                               "Sentence %1 of the lesson, long enough to wrap now and then.</span>\n")
                    .arg(n)
                    .arg(n % 7 == 0 ? "comm" : "text")
                    .toLatin1();
    }
    html += "</p></body></html>\n";
    const QString path = QStringLiteral("%1/page%2.htm").arg(dir).arg(sentences);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(html) != html.size())
        return {};
    return path;
}

void pump(int ms)
{
    QDeadlineTimer until(ms);
    while (!until.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// One window set up as a record-along lesson whose marks lie one tick apart,
// so that every tick moves the highlight on by one sentence.
struct Lesson
{
    int sentences;
    std::unique_ptr<TViewTxtFrm> w = std::make_unique<TViewTxtFrm>();
    std::vector<qint64> ns;       // GUI-thread CPU time per step
    std::vector<qint64> wallNs;   // wall-clock time per step
    std::vector<double> roundMedians;   // GUI-thread CPU median of each batch, us

    explicit Lesson(int count) : sentences(count)
    {
        QStringList marks;
        for (int n = 1; n <= sentences; ++n)
            marks << QString::number(250 * n);
        w->Marks.setLines(marks);
        w->RecordMode = 1;
        w->TrackBar1->setMaximum(sentences - 1);
    }

    bool load(const QString &path)
    {
        bool done = false;
        const auto connection = QObject::connect(w->CppWebBrowser1, &PageControl::DocumentComplete, w.get(),
                                                 [&done] { done = true; });
        w->CppWebBrowser1->Navigate(path);
        w->show();
        QDeadlineTimer until(60000);
        while (!done && !until.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QObject::disconnect(connection);
        // The timer counts as running, so the track bar only moves; its ticks
        // are ours to give.
        w->Timer1->blockSignals(true);
        w->Timer1->start();
        return done && w->Document;
    }

    // Back to sentence 1 before the last mark would end the lesson.
    void rewind()
    {
        if (w->CurrentLine > 1)
            PageHighlighter::Unhighlight(*w->Document, w->CurrentLine - 1);
        w->CurrentLine = 1;
        w->PositionMs = 0;
        w->TrackBar1->setValue(0);
    }

    void step(bool timed)
    {
        if (w->CurrentLine >= sentences - 1)
            rewind();
        QElapsedTimer t;
        const qint64 cpuBefore = Bench::threadCpuNs();
        t.start();
        w->Timer1Timer();
        const qint64 wall = t.nsecsElapsed();
        const qint64 cpu = Bench::threadCpuNs() - cpuBefore;
        if (timed) {
            ns.push_back(cpu);
            wallNs.push_back(wall);
        }
        settle();
    }

    // Ticks come 250 ms apart, so the engine has long finished one step when
    // the next begins: wait until the page has answered a script posted after
    // the step's changes, then until its drawing is over too. Without the
    // pause the engine's own threads (styles, layout, drawing of the long
    // page) still run beside the next step and slow it down.
    void settle()
    {
        auto *view = qobject_cast<QWebEngineView *>(w->CppWebBrowser1->widget());
        auto answered = std::make_shared<bool>(false);
        view->page()->runJavaScript(QStringLiteral("0"), [answered](const QVariant &) { *answered = true; });
        QDeadlineTimer until(10000);
        while (!*answered && !until.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        pump(kPauseMs);
    }
};

struct Stats
{
    double median = 0, mean = 0, p95 = 0;
};

Stats stats(std::vector<qint64> v)
{
    Stats s;
    if (v.empty())
        return s;
    std::sort(v.begin(), v.end());
    s.median = v[v.size() / 2] / 1000.0;
    s.p95 = v[v.size() * 95 / 100] / 1000.0;
    double sum = 0;
    for (qint64 x : v)
        sum += double(x);
    s.mean = sum / double(v.size()) / 1000.0;
    return s;
}

} // namespace

int main(int argc, char *argv[])
{
    // The bench clicks anchors far faster than a learner's lesson (four a
    // second); the engine would throttle those jumps as a flood.
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    flags += " --disable-ipc-flooding-protection";
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    EngineCommandLine engine(argc, argv);
    QApplication app(engine.argc(), engine.argv());
    auto owned = std::make_unique<CountingPlatform>();
    const CountingPlatform &platform = *owned;
    Platform::install(std::move(owned));
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    // The pages' course folder: the only one they are served from.
    CourseScheme::setCourseRoot(dir.path());

    Lesson small(50), large(5000);
    const QString smallPage = writePage(dir.path(), small.sentences);
    const QString largePage = writePage(dir.path(), large.sentences);
    if (!small.load(smallPage) || !large.load(largePage)) {
        std::fprintf(stderr, "a lesson page did not load\n");
        return 1;
    }
    pump(500);

    for (int i = 0; i < kWarmUpSteps; ++i) {
        small.step(false);
        large.step(false);
    }
    // A batch of steps on one page, and its median.
    const auto batch = [](Lesson &lesson) {
        const size_t from = lesson.ns.size();
        for (int i = 0; i < kStepsPerRound; ++i)
            lesson.step(true);
        lesson.roundMedians.push_back(
            Bench::median(std::vector<double>(lesson.ns.begin() + qsizetype(from), lesson.ns.end())) / 1000.0);
    };
    std::vector<double> roundRatios;
    for (int round = 0; round < kRounds; ++round) {
        // Alternating, so that the machine's changing load hits both alike.
        Bench::alternate(round, [&] { batch(small); }, [&] { batch(large); });
        roundRatios.push_back(large.roundMedians.back() / std::max(small.roundMedians.back(), 1e-3));
        pump(20);
    }

    const Stats s = stats(small.ns);
    const Stats l = stats(large.ns);
    const Stats sw = stats(small.wallNs);
    const Stats lw = stats(large.wallNs);
    // Judged on medians of medians: each batch's median against the other
    // page's batch run right beside it, under the same load, and the median
    // of those ratios; one batch slowed down by a neighbour's load does not
    // decide it, nor does the load drifting over the run.
    const double smallMedian = Bench::median(small.roundMedians);
    const double largeMedian = Bench::median(large.roundMedians);
    const double ratio = Bench::median(roundRatios);
    // A step whose cost followed the sentences would cost a hundred times as
    // much on the long page; measured, it costs about a tenth more. The goal
    // leaves room for that and for the load, so the verdict does not flip
    // between runs.
    const bool flat = ratio >= 0.8 && ratio <= kFlatGoal;
    const bool fast = largeMedian < 500.0 && smallMedian < 500.0;

    std::printf("Highlight step: one tick of the listening window (sentence N to N + 1), real page engine\n");
    std::printf("%-16s %8s %14s %12s %12s %14s %12s\n", "page", "steps", "cpu median us", "cpu mean us",
                "cpu p95 us", "wall median us", "wall p95 us");
    std::printf("%-16s %8zu %14.1f %12.1f %12.1f %14.1f %12.1f\n", "50 sentences", small.ns.size(), s.median,
                s.mean, s.p95, sw.median, sw.p95);
    std::printf("%-16s %8zu %14.1f %12.1f %12.1f %14.1f %12.1f\n", "5000 sentences", large.ns.size(), l.median,
                l.mean, l.p95, lw.median, lw.p95);
    std::printf("GUI-thread CPU, median of %d batch medians: 50 sentences %.1f us, 5000 sentences %.1f us\n",
                kRounds, smallMedian, largeMedian);
    std::printf("ratio 5000/50, median of the %d batch ratios: %.3f (goal 0.8 to %.2f): %s; "
                "ratio of the medians of medians %.3f\n",
                kRounds, ratio, kFlatGoal, flat ? "met" : "NOT MET", largeMedian / std::max(smallMedian, 1e-3));
    std::printf("GUI-thread CPU median under 500 us (well under 1 ms): %s\n", fast ? "met" : "NOT MET");
    if (platform.count)
        std::printf("step failures: %d\n", platform.count);
    return flat && fast && !platform.count ? 0 : 1;
}
