// A course page whose script never ends holds its page process. The real
// windows and page engine of the sample course: a page is made to hang, and
// the window must give it up with one message, end its process, and load the
// next page as usual.
#include "application.h"
#include "catalogueclick.h"
#include "coursecopy.h"
#include "coursewindows.h"
#include "dispatcher.h"
#include "main.h"
#include "multi.h"
#include "pagecontrol.h"
#include "pageview.h"
#include "recordingplatform.h"

#include <QFile>
#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>

#include <optional>

namespace {

// Long enough for the page to be given up and the next one to load, on a
// loaded machine.
const int Timeout = 90000;
const char *const Hang = "setTimeout(function () { for (;;) {} }, 0); 1";

// Whether a process runs: it exists and is not a zombie waiting to be reaped.
bool processRuns(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close > 0 && line.size() > close + 2 && line.at(close + 2) != 'Z';
}

} // namespace

class TestHungPageE2E : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void hungLessonPageIsGivenUp_data();
    void hungLessonPageIsGivenUp();
    void hungStartPageIsGivenUp();
    void pageHangingAsItLoadsIsGivenUpOnce();

private:
    void launch(const char *type);
    QVariant js(QWebEnginePage *page, const QString &script);
    QStringList errors() const { return m_platform->fakeMessages.errorsAndNotices(); }

    CourseCopy *m_course = nullptr;
    QString m_oldDir;
    RecordingPlatform *m_platform = nullptr;
    int m_asked = 0;   // times the free-text save dialog was shown
};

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
    std::optional<QVariant> answer;
    QPointer<QObject> guard(this);
    page->runJavaScript(script, [&answer, guard](const QVariant &v) {
        if (guard)
            answer = v;
    });
    if (!QTest::qWaitFor([&answer] { return answer.has_value(); }, Timeout))
        qWarning("no answer from the page to: %s", qPrintable(script.left(80)));
    return answer.value_or(QVariant());
}

void TestHungPageE2E::hungLessonPageIsGivenUp_data()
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

void TestHungPageE2E::hungLessonPageIsGivenUp()
{
    QFETCH(QByteArray, type);
    QFETCH(bool, check);
    QFETCH(QString, message);
    launch(type.constData());
    QWebEnginePage *page = view(MultiFrm->CppWebBrowser1)->page();
    const qint64 pid = page->renderProcessPid();
    QVERIFY(pid > 0);
    js(page, Hang);

    if (check) {
        click(MultiFrm->m33);
        QTRY_COMPARE_WITH_TIMEOUT(errors(), QStringList{message}, Timeout);
        QTRY_VERIFY_WITH_TIMEOUT(!processRuns(pid), Timeout);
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
    QCOMPARE(js(next, "document.querySelector('.answer') ? 'answer box' : 'none'").toString(), QStringLiteral("answer box"));
    QCOMPARE(errors().size(), check ? 1 : 0);
}

// The start page hangs, and the learner picks another catalogue entry: the
// hung page is given up with one message, and the entry's page loads.
void TestHungPageE2E::hungStartPageIsGivenUp()
{
    QWebEnginePage *page = view(MainFrm->CppWebBrowser1)->page();
    QTRY_VERIFY_WITH_TIMEOUT(MainFrm->CppWebBrowser1->Document(), Timeout);
    const qint64 pid = page->renderProcessPid();
    QVERIFY(pid > 0);
    js(page, Hang);
    const QUrl hung = page->url();

    QSignalSpy loaded(MainFrm->CppWebBrowser1, &PageControl::DocumentComplete);
    const QStringList types = m_course->lines("main.mtp");
    clickCatalogueRow(int(types.indexOf("5")));
    QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), Timeout);
    QVERIFY(page->url() != hung);
    QVERIFY(!processRuns(pid));
    QCOMPARE(errors(), QStringList{QStringLiteral("The lesson page does not respond and has been stopped")});
    QCOMPARE(js(page, "document.body ? 'body' : 'none'").toString(), QStringLiteral("body"));
}

// A page whose own script never ends as it loads is asked for once more (it
// might only have waited behind another), then given up for good: one
// message, and no page process left running.
void TestHungPageE2E::pageHangingAsItLoadsIsGivenUpOnce()
{
    QTRY_VERIFY_WITH_TIMEOUT(MainFrm->CppWebBrowser1->Document(), Timeout);
    const int row = int(m_course->lines("main.mtp").indexOf("5"));
    QFile page(m_course->file("data/descr/" + m_course->lines("descr.mtp").at(row)));
    QVERIFY(page.open(QIODevice::WriteOnly | QIODevice::Truncate));
    page.write("<html><body><p id=\"t1\">hangs</p><script>for (;;) {}</script></body></html>");
    page.close();

    QWebEnginePage *engine = view(MainFrm->CppWebBrowser1)->page();
    QSignalSpy ended(engine, &QWebEnginePage::renderProcessTerminated);
    clickCatalogueRow(row);
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 2, 2 * Timeout);
    QCOMPARE(errors(), QStringList{QStringLiteral("The lesson page does not respond and has been stopped")});
    QTRY_VERIFY_WITH_TIMEOUT(!processRuns(engine->renderProcessPid()), Timeout);
}

COURSE_PAGES_TEST_MAIN(TestHungPageE2E)
#include "tst_hungpage_e2e.moc"
