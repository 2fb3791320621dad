// A course page's dialogs (alert, confirm, prompt, and the question before a
// page is left) are shown in the page's own pane: they hold no other window,
// never keep the learner from closing the window or choosing another entry,
// cannot follow each other for ever, and their time never counts against the
// page. The real windows and page engine of the sample course.
#include "application.h"
#include "catalogueclick.h"
#include "coursecopy.h"
#include "coursewindows.h"
#include "main.h"
#include "multi.h"
#include "pagecontrol.h"
#include "pagenotice.h"
#include "processstate.h"
#include "pageview.h"
#include "recordingplatform.h"
#include "systemmouse.h"
#include "webpagecontrol.h"

#include <QApplication>
#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>


namespace {

const int Timeout = 90000;
const int ResponseLimitMs = 1000;

} // namespace

class TestPageDialogsE2E : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void dialogsCannotFollowEachOtherForEver();
    void timeInADialogIsNotCountedAgainstThePage();
    void pageStillHungAfterItsDialogIsAskedAboutAgain();
    void closingTheWindowEndsItsPageDialog();
    void leavingAtTheProgramsAskingIsNeverHeld();

private:
    // Makes the description page of the first lesson of `type` the given
    // markup and returns its catalogue row.
    int describeWith(const char *type, const QByteArray &markup);
    QVariant js(QWebEnginePage *page, const QString &script);
    QStringList errors() const { return m_platform->fakeMessages.errorsAndNotices(); }
    PageControl *mainPage() const { return MainFrm->CppWebBrowser1; }

    CourseCopy *m_course = nullptr;
    QString m_oldDir;
    RecordingPlatform *m_platform = nullptr;
};

void TestPageDialogsE2E::initTestCase()
{
    WebPageControl::setResponseLimit(ResponseLimitMs);
}

void TestPageDialogsE2E::init()
{
    m_oldDir = QDir::currentPath();
    m_platform = &RecordingPlatform::install();
    m_course = new CourseCopy;
    openCourseBesideTest(*m_course);
    QTRY_VERIFY_WITH_TIMEOUT(mainPage()->Document(), Timeout);
}

void TestPageDialogsE2E::cleanup()
{
    closeCourseWindows(m_oldDir);
    delete m_course;
    m_course = nullptr;
}

int TestPageDialogsE2E::describeWith(const char *type, const QByteArray &markup)
{
    const int row = int(m_course->lines("main.mtp").indexOf(type));
    m_course->writeBytes("data/descr/" + m_course->lines("descr.mtp").at(row), markup);
    return row;
}

QVariant TestPageDialogsE2E::js(QWebEnginePage *page, const QString &script)
{
    return pageScript(page, script, Timeout);
}

// A page that raises dialogs one after another for ever: the first holds no
// other window, and from the second on the learner may refuse any more.
void TestPageDialogsE2E::dialogsCannotFollowEachOtherForEver()
{
    const int row = describeWith("5", "<html><body><p id=\"t1\" class=\"text\">dialogs</p><script>"
                                      "window.onload = function () {"
                                      "  for (var i = 0; i < 1000; ++i) { alert('a' + i); confirm('c' + i); }"
                                      "  document.getElementById('t1').className = 'done';"
                                      "};</script></body></html>");
    QVERIFY(row >= 0);
    bool modal = false;
    bool refusalAtFirst = true;
    bool refusalAtSecond = false;
    PageDialogAnswerer answerer(mainPage(), [&](PageControl *control, int shown) {
        QWidget *refuse = pageNotice(control)->findChild<QCheckBox *>("PageDialogRefuse");
        modal |= QApplication::activeModalWidget() != nullptr;
        if (shown == 1)
            refusalAtFirst = refuse->isVisible();
        if (shown == 2) {
            refusalAtSecond = refuse->isVisible();
            qobject_cast<QCheckBox *>(refuse)->setChecked(true);
        }
        pressNotice(control, "PageDialogOk");
    });
    clickCatalogueRow(row);
    QWebEnginePage *page = view(mainPage())->page();
    QTRY_COMPARE_WITH_TIMEOUT(js(page, "var e = document.getElementById('t1'); e ? e.className : ''").toString(),
                              QStringLiteral("done"), Timeout);
    QCOMPARE(answerer.shown(), 2);
    QCOMPARE(answerer.texts, (QStringList{"a0", "c0"}));
    QVERIFY(!modal);
    QVERIFY(!refusalAtFirst);
    QVERIFY(refusalAtSecond);
    QVERIFY(!noticeShown(mainPage()));
    QCOMPARE(errors(), QStringList());
}

// A page that asks as it loads: however long the learner takes to answer,
// the page is not taken for one that does not respond.
void TestPageDialogsE2E::timeInADialogIsNotCountedAgainstThePage()
{
    const int row = describeWith("5", "<html><body><script>alert('welcome');</script>"
                                      "<p id=\"t1\" class=\"text\">after</p></body></html>");
    QVERIFY(row >= 0);
    bool askedAboutThePage = false;
    // The learner's answer comes no later than this test.
    QObject scope;
    PageDialogAnswerer answerer(mainPage(), [&](PageControl *control, int) {
        // The learner reads for longer than the page may keep us waiting.
        QTimer::singleShot(3 * ResponseLimitMs, &scope, [&, control = QPointer<PageControl>(control)] {
            if (!control)
                return;
            askedAboutThePage |= noticeButton(control, "PageStop") != nullptr;
            pressNotice(control, "PageDialogOk");
        });
    });
    QSignalSpy loaded(mainPage(), &PageControl::DocumentComplete);
    clickCatalogueRow(row);
    QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), Timeout);
    QCOMPARE(answerer.shown(), 1);
    QVERIFY(!askedAboutThePage);
    QVERIFY(mainPage()->Document()->hasElement("t1"));
    QVERIFY(!noticeShown(mainPage()));
}

// A page that keeps us waiting raises a dialog while the learner is asked
// about it, and hangs again once it is answered: it is asked about again.
void TestPageDialogsE2E::pageStillHungAfterItsDialogIsAskedAboutAgain()
{
    // The page hangs as it loads until the test lets it go on (a course file
    // appears), raises a dialog, then hangs for good.
    const int row = describeWith("5", "<html><body><script>"
                                      "function has(name) { var r = new XMLHttpRequest(); r.open('GET', name, false);"
                                      "  try { r.send(); return r.status == 200; } catch (e) { return false; } }"
                                      "while (!has('go-on.txt')) {}"
                                      "alert('awake');"
                                      "for (;;) {}"
                                      "</script><p id=\"t1\" class=\"text\">never</p></body></html>");
    QVERIFY(row >= 0);
    PageDialogAnswerer answerer(mainPage(), [](PageControl *control, int) { pressNotice(control, "PageDialogOk"); });
    clickCatalogueRow(row);
    QTRY_VERIFY_WITH_TIMEOUT(noticeButton(mainPage(), "PageStop"), Timeout);
    m_course->writeBytes("data/descr/go-on.txt", "go on");
    QTRY_COMPARE_WITH_TIMEOUT(answerer.shown(), 1, Timeout);
    QCOMPARE(answerer.texts, QStringList{"awake"});
    QTRY_VERIFY_WITH_TIMEOUT(noticeButton(mainPage(), "PageStop"), Timeout);
    QCOMPARE(answerer.shown(), 1);
}

// The learner closes a lesson window while its page shows a dialog: the
// window closes at once, and the next lesson runs.
void TestPageDialogsE2E::closingTheWindowEndsItsPageDialog()
{
    const int row = int(m_course->lines("main.mtp").indexOf("5"));
    clickCatalogueRow(row);
    QSignalSpy loaded(MultiFrm->CppWebBrowser1, &PageControl::DocumentComplete);
    click(MainFrm->m22);
    QTRY_VERIFY_WITH_TIMEOUT(MultiFrm->isVisible() && !loaded.isEmpty(), Timeout);
    QWebEnginePage *page = view(MultiFrm->CppWebBrowser1)->page();
    const qint64 pid = page->renderProcessPid();
    QVERIFY(pid > 0);
    bool closed = false;
    PageDialogAnswerer answerer(MultiFrm->CppWebBrowser1, [&](PageControl *, int) {
        click(MultiFrm->m55);
        closed = !MultiFrm->isVisible();
    });
    js(page, "setTimeout(function () { for (;;) alert('stay'); }, 0); 1");
    QTRY_COMPARE_WITH_TIMEOUT(answerer.shown(), 1, Timeout);
    QVERIFY(closed);
    QVERIFY(!MultiFrm->isVisible());
    // Out of sight, its page raises no more dialogs and is ended.
    QTRY_VERIFY_WITH_TIMEOUT(!processRuns(pid), Timeout);

    loaded.clear();
    click(MainFrm->m22);
    QTRY_VERIFY_WITH_TIMEOUT(MultiFrm->isVisible() && !loaded.isEmpty(), Timeout);
    QCOMPARE(js(view(MultiFrm->CppWebBrowser1)->page(), "document.body ? 'body' : 'none'").toString(),
             QStringLiteral("body"));
    QCOMPARE(answerer.shown(), 1);
    QCOMPARE(errors(), QStringList());
}

// A page that asks before it is left (and that the learner has used, which it
// must have been for the engine to ask) does not hold another catalogue entry.
void TestPageDialogsE2E::leavingAtTheProgramsAskingIsNeverHeld()
{
    const int row = describeWith("5", "<html><body style=\"height: 2000px\"><p id=\"t1\" class=\"text\">stay</p>"
                                      "<script>window.addEventListener('beforeunload', function (e) {"
                                      "  e.preventDefault(); e.returnValue = 'stay'; return 'stay'; });"
                                      "document.addEventListener('mousedown', function () { document.title = 'used'; });"
                                      "</script></body></html>");
    QVERIFY(row >= 0);
    QSignalSpy loaded(mainPage(), &PageControl::DocumentComplete);
    clickCatalogueRow(row);
    QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), Timeout);
    QWebEnginePage *page = view(mainPage())->page();
    // The learner clicks in the page.
    QWidget *surface = view(mainPage())->focusProxy();
    QVERIFY(surface);
    QTRY_VERIFY_WITH_TIMEOUT((SystemMouse::click(surface, QPoint(40, 40)), page->title() == QLatin1String("used")),
                             Timeout);

    PageDialogAnswerer answerer(mainPage(), [](PageControl *control, int) { pressNotice(control, "PageDialogCancel"); });
    loaded.clear();
    const int other = int(m_course->lines("main.mtp").indexOf("6"));
    clickCatalogueRow(other);
    QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), Timeout);
    QVERIFY(page->title() != QLatin1String("used"));
    QCOMPARE(answerer.shown(), 0);
    QVERIFY(!QApplication::activeModalWidget());
}

COURSE_PAGES_TEST_MAIN(TestPageDialogsE2E)
#include "tst_pagedialogs_e2e.moc"
