// A long lesson page, from the load to its first highlight, with the real
// page engine: a page of 40,000 sentences in one paragraph (7 MB, under the
// 8 MB a lesson page may be) against one of 5,000. The time must grow with
// the page's length, not with its square, and the long page must show its
// first highlight within seconds.
//
// Usage: bench_pageload   (run headless: . scripts/headless-env;
//        QT_QPA_PLATFORM=offscreen)

#include "benchutil.h"
#include "coursescheme.h"
#include "enginecommandline.h"
#include "pagehighlighter.h"
#include "webpagecontrol.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kRounds = 3;
constexpr int kShort = 5000;
constexpr int kLong = 40000;
constexpr double kLongGoalS = 20.0;   // the long page's first highlight, at most
constexpr double kGrowthGoal = 16.0;  // long against short: 8 if linear, 64 if quadratic
constexpr int kGiveUpMs = 300000;

QString writePage(const QString &dir, int sentences)
{
    QByteArray html = "<html><head><meta charset=\"windows-1251\"></head><body><p>\r\n";
    for (int n = 1; n <= sentences; ++n)
        html += QStringLiteral("<a class=\"anchor\" id=\"a%1\" name=\"a%1\" href=\"#a%1\"></a>"
                               "<span id=\"t%1\" class=\"text\">Sentence %1 of a very long lesson, long enough "
                               "to wrap now and then.</span>\r\n")
                    .arg(n)
                    .toLatin1();
    html += "</p></body></html>\r\n";
    const QString path = QStringLiteral("%1/page%2.htm").arg(dir).arg(sentences);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(html) != html.size())
        return {};
    return path;
}

// Seconds from the navigation until the page shows sentence 1 highlighted;
// a negative number when it never did.
double firstHighlight(const QString &path)
{
    QWidget host;
    host.resize(800, 600);
    auto *control = new WebPageControl(&host);
    control->widget()->resize(800, 600);
    host.show();
    QElapsedTimer clock;
    bool shown = false;
    QObject::connect(control, &PageControl::DocumentComplete, &host, [&] {
        PageHighlighter::ScrollTo(*control->Document(), 1);
        PageHighlighter::Highlight(*control->Document(), 1);
    });
    clock.start();
    control->Navigate(path);
    QDeadlineTimer until(kGiveUpMs);
    auto pending = std::make_shared<bool>(false);
    auto seen = std::make_shared<bool>(false);
    while (!shown && !until.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (*pending || !control->Document())
            continue;
        *pending = true;
        control->view()->page()->runJavaScript(QStringLiteral("document.getElementById('t1').className"),
                                               [pending, seen](const QVariant &v) {
            *pending = false;
            *seen = v.toString() == QLatin1String("instext");
        });
        shown = *seen;
    }
    return shown ? clock.elapsed() / 1000.0 : -1;
}

} // namespace

int main(int argc, char *argv[])
{
    EngineCommandLine engine(argc, argv);
    QApplication app(engine.argc(), engine.argv());
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    CourseScheme::setCourseRoot(dir.path());
    const QString shortPage = writePage(dir.path(), kShort);
    const QString longPage = writePage(dir.path(), kLong);
    if (shortPage.isEmpty() || longPage.isEmpty()) {
        std::fprintf(stderr, "the pages could not be written\n");
        return 1;
    }
    firstHighlight(shortPage);   // the engine starts
    std::vector<double> shortS, longS;
    bool failed = false;
    for (int round = 0; round < kRounds; ++round) {
        Bench::alternate(round, [&] { shortS.push_back(firstHighlight(shortPage)); },
                         [&] { longS.push_back(firstHighlight(longPage)); });
        failed = failed || shortS.back() < 0 || longS.back() < 0;
    }
    const double s = Bench::median(shortS);
    const double l = Bench::median(longS);
    const double growth = l / std::max(s, 1e-3);
    const bool quick = !failed && l <= kLongGoalS;
    const bool linear = !failed && growth <= kGrowthGoal;
    std::printf("Lesson page in one paragraph, navigation to first highlight, real page engine, median of %d\n",
                kRounds);
    std::printf("%6d sentences (%.1f MB): %.2f s\n", kShort, QFileInfo(shortPage).size() / 1e6, s);
    std::printf("%6d sentences (%.1f MB): %.2f s (goal at most %.0f s): %s\n", kLong,
                QFileInfo(longPage).size() / 1e6, l, kLongGoalS, quick ? "met" : "NOT MET");
    std::printf("growth %d to %d sentences: %.1f times (goal at most %.0f; linear 8, quadratic 64): %s\n", kShort,
                kLong, growth, kGrowthGoal, linear ? "met" : "NOT MET");
    if (failed)
        std::printf("a page showed no highlight within %d s\n", kGiveUpMs / 1000);
    return quick && linear ? 0 : 1;
}
