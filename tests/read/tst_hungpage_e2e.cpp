// A course page whose script never ends holds its page process, and a slow
// one keeps us waiting for a while. The real windows and page engine of the
// sample course: the window asks the learner whether to wait or to stop the
// page, never ends it on a timer alone while it is in sight, says in the pane
// what became of it, and loads the next page as usual.
#include "application.h"
#include "catalogueclick.h"
#include "coursecopy.h"
#include "coursewindows.h"
#include "dispatcher.h"
#include "main.h"
#include "multi.h"
#include "pagecontrol.h"
#include "pagenotice.h"
#include "processstate.h"
#include "pageview.h"
#include "recordingplatform.h"
#include "webpagecontrol.h"

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>

#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>

namespace {

// Long enough for the page to be given up and the next one to load, on a
// loaded machine.
const int Timeout = 90000;
// Sent without waiting for an answer, which never comes: scripts reach the
// page in the order they are sent, so whatever is asked of the page next
// finds it hung.
const char *const Hang = "for (;;) {}";
// How long a page may keep a window waiting before the learner is asked.
const int ResponseLimitMs = 1000;
const QString NotAnswering = QStringLiteral("The lesson page does not respond. You can wait for it or stop it.");

// Every thread of a process on one core.
bool pinToCore(qint64 pid, int core)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(core, &set);
    bool any = false;
    QDirIterator threads(QStringLiteral("/proc/%1/task").arg(pid), QDir::Dirs | QDir::NoDotAndDotDot);
    while (threads.hasNext())
        any |= sched_setaffinity(pid_t(threads.next().section('/', -1).toInt()), sizeof set, &set) == 0;
    return any;
}

// A machine made busy on purpose: loops that share one core with a page
// process. They end with the test, however it ends.
class BusyCore
{
public:
    explicit BusyCore(qint64 pagePid, int loops = 3)
    {
        const int core = 0;
        pinned = pinToCore(pagePid, core);
        for (int i = 0; i < loops; ++i) {
            auto *loop = new QProcess;
            loop->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
            loop->start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("while :; do :; done")});
            if (loop->waitForStarted())
                pinned &= pinToCore(loop->processId(), core);
            m_loops.append(loop);
        }
    }
    ~BusyCore()
    {
        for (QProcess *loop : std::as_const(m_loops)) {
            loop->kill();
            loop->waitForFinished();
            delete loop;
        }
    }
    bool pinned = false;

private:
    QList<QProcess *> m_loops;
};

} // namespace

class TestHungPageE2E : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void hungLessonPageIsStoppedByTheLearner_data();
    void hungLessonPageIsStoppedByTheLearner();
    void slowPageOnABusyMachineIsWaitedFor();
    void hungStartPageGivesWayToTheNextEntry();
    void pageHangingAsItLoadsIsStoppedAndSaidInItsPane();

private:
    void launch(const char *type);
    QVariant js(QWebEnginePage *page, const QString &script);
    QStringList errors() const { return m_platform->fakeMessages.errorsAndNotices(); }

    CourseCopy *m_course = nullptr;
    QString m_oldDir;
    RecordingPlatform *m_platform = nullptr;
    int m_asked = 0;   // times the free-text save dialog was shown
};

void TestHungPageE2E::initTestCase()
{
    WebPageControl::setResponseLimit(ResponseLimitMs);
}

void TestHungPageE2E::init()
{
    m_oldDir = QDir::currentPath();
    m_platform = &RecordingPlatform::install();
    m_course = new CourseCopy;
    openCourseBesideTest(*m_course);
    m_asked = 0;
}

void TestHungPageE2E::cleanup()
{
    closeCourseWindows(m_oldDir);
    delete m_course;
    m_course = nullptr;
}

// Opens the first lesson of a type code from the catalogue and waits for its
// page to be read.
void TestHungPageE2E::launch(const char *type)
{
    const int row = int(m_course->lines("main.mtp").indexOf(type));
    QVERIFY(row >= 0);
    clickCatalogueRow(row);
    QSignalSpy loaded(MultiFrm->CppWebBrowser1, &PageControl::DocumentComplete);
    click(MainFrm->m22);
    QTRY_VERIFY_WITH_TIMEOUT(MultiFrm->isVisible() && !loaded.isEmpty(), Timeout);
    MultiFrm->saveDialog = [this](const QString &) { ++m_asked; return QString(); };
}

QVariant TestHungPageE2E::js(QWebEnginePage *page, const QString &script)
{
    return pageScript(page, script, Timeout);
}

void TestHungPageE2E::hungLessonPageIsStoppedByTheLearner_data()
{
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<bool>("check");       // Check pressed on the hung page, or the window closed
    QTest::addColumn<QString>("message");  // what the learner is told
    const QString stopped = QStringLiteral("The lesson page does not respond and has been stopped");
    QTest::newRow("choice test, checked") << QByteArray("5") << true << stopped;
    QTest::newRow("free text, checked") << QByteArray("6") << true
                                        << stopped + QStringLiteral(". The answer has not been saved.");
    QTest::newRow("choice test, closed") << QByteArray("5") << false << QString();
}

void TestHungPageE2E::hungLessonPageIsStoppedByTheLearner()
{
    QFETCH(QByteArray, type);
    QFETCH(bool, check);
    QFETCH(QString, message);
    launch(type.constData());
    PageControl *control = MultiFrm->CppWebBrowser1;
    QWebEnginePage *page = view(control)->page();
    const qint64 pid = page->renderProcessPid();
    QVERIFY(pid > 0);
    page->runJavaScript(QString::fromLatin1(Hang));

    if (check) {
        click(MultiFrm->m33);
        // The learner is asked in the window, and the page runs on until
        // they choose.
        QTRY_COMPARE_WITH_TIMEOUT(noticeText(control), NotAnswering, Timeout);
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(processRuns(pid));
        QCOMPARE(errors(), QStringList());
        // Waiting asks again later.
        QVERIFY(pressNotice(control, "PageWait"));
        QVERIFY(!noticeShown(control));
        QTRY_COMPARE_WITH_TIMEOUT(noticeText(control), NotAnswering, Timeout);
        QVERIFY(processRuns(pid));

        QVERIFY(pressNotice(control, "PageStop"));
        QTRY_COMPARE_WITH_TIMEOUT(errors(), QStringList{message}, Timeout);
        // Told only once the process has gone.
        QVERIFY(!processRuns(pid));
        QCOMPARE(noticeText(control), QStringLiteral("The lesson page does not respond and has been stopped."));
        QVERIFY(noticeButton(control, "PageReload"));
        // The window stays usable and nothing was saved.
        QVERIFY(MultiFrm->isVisible());
        QCOMPARE(m_asked, 0);
        QVERIFY(!MultiFrm->findChild<QMessageBox *>("BusyNote"));
        click(MultiFrm->m55);
        QVERIFY(!MultiFrm->isVisible());
    } else {
        // Closed with the page hanging: it is ended without a word.
        click(MultiFrm->m55);
        QVERIFY(!MultiFrm->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!processRuns(pid), Timeout);
        QCOMPARE(errors(), QStringList());
    }

    // The next lesson loads in a page process of its own and answers.
    launch("6");
    QWebEnginePage *next = view(MultiFrm->CppWebBrowser1)->page();
    QVERIFY(next->renderProcessPid() != pid);
    QVERIFY(!noticeShown(MultiFrm->CppWebBrowser1));
    QCOMPARE(js(next, "document.querySelector('.answer') ? 'answer box' : 'none'").toString(), QStringLiteral("answer box"));
    QCOMPARE(errors().size(), check ? 1 : 0);
}

// A page that takes its time on a loaded machine is good all the same: the
// learner who waits for it gets the check's result, with what they ticked.
void TestHungPageE2E::slowPageOnABusyMachineIsWaitedFor()
{
    launch("5");
    PageControl *control = MultiFrm->CppWebBrowser1;
    QWebEnginePage *page = view(control)->page();
    const qint64 pid = page->renderProcessPid();
    QVERIFY(pid > 0);
    BusyCore busy(pid);
    if (!busy.pinned)
        QSKIP("cannot pin the page process and the busy loops to one core");
    // Every right answer ticked; then the page is busy for a while, longer
    // than the window waits before asking.
    QCOMPARE(js(page, "var n = 0; for (const e of document.querySelectorAll('[rtype=\"1\"]')) { e.checked = true; ++n; } n").toInt() > 0, true);
    page->runJavaScript("var end = Date.now() + 4 * " + QString::number(ResponseLimitMs)
                        + "; var x = 0; while (Date.now() < end) x += Math.sqrt(x + 1);");
    click(MultiFrm->m33);

    QTRY_COMPARE_WITH_TIMEOUT(noticeText(control), NotAnswering, Timeout);
    QVERIFY(pressNotice(control, "PageWait"));
    // However often it asks, the learner waits, and the page answers.
    QTRY_VERIFY_WITH_TIMEOUT((pressNotice(control, "PageWait"), !m_platform->fakeMessages.shown.isEmpty()), 4 * Timeout);
    QCOMPARE(m_platform->fakeMessages.shown.size(), 1);
    QCOMPARE(m_platform->fakeMessages.shown.at(0).text, QStringLiteral("All correct"));
    QVERIFY(!noticeShown(control));
    QCOMPARE(page->renderProcessPid(), pid);
    QVERIFY(processRuns(pid));
    QCOMPARE(errors(), QStringList());
}

// The start page hangs, and the learner picks another catalogue entry: the
// entry's page waits behind the hung one, the learner is asked about it in
// the pane, stops it, and the entry's page loads without a message.
void TestHungPageE2E::hungStartPageGivesWayToTheNextEntry()
{
    PageControl *control = MainFrm->CppWebBrowser1;
    QWebEnginePage *page = view(control)->page();
    QTRY_VERIFY_WITH_TIMEOUT(control->Document(), Timeout);
    const qint64 pid = page->renderProcessPid();
    QVERIFY(pid > 0);
    page->runJavaScript(QString::fromLatin1(Hang));
    const QUrl hung = page->url();

    QSignalSpy loaded(control, &PageControl::DocumentComplete);
    const QStringList types = m_course->lines("main.mtp");
    clickCatalogueRow(int(types.indexOf("5")));
    QTRY_COMPARE_WITH_TIMEOUT(noticeText(control),
                              QStringLiteral("The description page does not respond. You can wait for it or stop it."),
                              Timeout);
    QVERIFY(pressNotice(control, "PageStop"));
    QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), Timeout);
    QVERIFY(page->url() != hung);
    QVERIFY(!processRuns(pid));
    QVERIFY(!noticeShown(control));
    QCOMPARE(errors(), QStringList());
    QCOMPARE(js(page, "document.body ? 'body' : 'none'").toString(), QStringLiteral("body"));
}

// A page whose own script never ends as it loads is asked for once more when
// the learner stops it (it might only have waited behind another); stopped
// again, the pane says so and offers it again. No message box, and no page
// process left running.
void TestHungPageE2E::pageHangingAsItLoadsIsStoppedAndSaidInItsPane()
{
    PageControl *control = MainFrm->CppWebBrowser1;
    QTRY_VERIFY_WITH_TIMEOUT(control->Document(), Timeout);
    const int row = int(m_course->lines("main.mtp").indexOf("5"));
    QFile page(m_course->file("data/descr/" + m_course->lines("descr.mtp").at(row)));
    QVERIFY(page.open(QIODevice::WriteOnly | QIODevice::Truncate));
    page.write("<html><body><p id=\"t1\">hangs</p><script>for (;;) {}</script></body></html>");
    page.close();

    QWebEnginePage *engine = view(control)->page();
    QSignalSpy ended(engine, &QWebEnginePage::renderProcessTerminated);
    clickCatalogueRow(row);
    for (int stop = 1; stop <= 2; ++stop) {
        QTRY_VERIFY_WITH_TIMEOUT(noticeButton(control, "PageStop"), Timeout);
        QVERIFY(pressNotice(control, "PageStop"));
        QTRY_COMPARE_WITH_TIMEOUT(ended.size(), stop, Timeout);
    }
    QTRY_COMPARE_WITH_TIMEOUT(noticeText(control), QStringLiteral("The description page does not respond and has been stopped."),
                              Timeout);
    QCOMPARE(errors(), QStringList());
    QTRY_VERIFY_WITH_TIMEOUT(!processRuns(engine->renderProcessPid()), Timeout);

    // Mended, the page loads again at the learner's asking.
    QVERIFY(page.open(QIODevice::WriteOnly | QIODevice::Truncate));
    page.write("<html><body><p id=\"t1\">mended</p></body></html>");
    page.close();
    QSignalSpy loaded(control, &PageControl::DocumentComplete);
    QVERIFY(pressNotice(control, "PageReload"));
    QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), Timeout);
    QCOMPARE(js(engine, "document.getElementById('t1').textContent").toString(), QStringLiteral("mended"));
    QVERIFY(!noticeShown(control));
}

COURSE_PAGES_TEST_MAIN(TestHungPageE2E)
#include "tst_hungpage_e2e.moc"
