// The free-text answer page with the real page engine: a lesson of the sample
// course launched from the catalogue, the learner's answer pasted into the
// page, Check pressed, and the answer file read back.
#include "application.h"
#include "catalogueclick.h"
#include "coursecopy.h"
#include "coursetext.h"
#include "coursewindows.h"
#include "dispatcher.h"
#include "main.h"
#include "multi.h"
#include "pagecontrol.h"
#include "pageview.h"
#include "recordingplatform.h"

#include <QClipboard>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>

#include <signal.h>

namespace {

const int Timeout = 60000;

} // namespace

class TestFreeTextE2E : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void answerIsSavedWhole_data();
    void answerIsSavedWhole();
    void busyOrGonePageIsTold();
    void tooLargeAnswerIsRefusedWithAMessage();
    void tooLargePasteIsToldAtOnce();
    void cancelledSaveKeepsTheAnswer_data();
    void cancelledSaveKeepsTheAnswer();

private:
    void launch();
    QWebEnginePage *page() const { return view(MultiFrm->CppWebBrowser1)->page(); }
    QVariant js(const QString &script);

    CourseCopy *m_course = nullptr;
    QString m_oldDir;
    RecordingPlatform *m_platform = nullptr;
    QStringList errors() const { return m_platform->fakeMessages.errorsAndNotices(); }
    QStringList boxes() const { return m_platform->fakeMessages.titledTexts(Messages::Kind::Box); }
    QString m_answerPath;
    int m_asked = 0;   // times the save dialog was shown
};

void TestFreeTextE2E::init()
{
    m_oldDir = QDir::currentPath();
    m_platform = &RecordingPlatform::install();
    m_course = new CourseCopy;
    openCourseBesideTest(*m_course);
    m_answerPath = m_course->dir.filePath("answer.htm");
    m_asked = 0;
}

void TestFreeTextE2E::cleanup()
{
    closeCourseWindows(m_oldDir);
    delete m_course;
    m_course = nullptr;
}

void TestFreeTextE2E::launch()
{
    // The first free-text lesson of the sample course.
    const int row = int(m_course->lines("main.mtp").indexOf("6"));
    QVERIFY(row >= 0);
    clickCatalogueRow(row);
    click(MainFrm->m22);
    QTRY_VERIFY_WITH_TIMEOUT(MultiFrm->isVisible() && MultiFrm->CppWebBrowser1->Document(), Timeout);
    MultiFrm->saveDialog = [this](const QString &) { ++m_asked; return m_answerPath; };
}

QVariant TestFreeTextE2E::js(const QString &script)
{
    return pageScript(page(), script, Timeout);
}

void TestFreeTextE2E::answerIsSavedWhole_data()
{
    QTest::addColumn<int>("lines");     // of the answer, Russian text
    QTest::addColumn<int>("length");    // sentences a line
    QTest::newRow("a line") << 1 << 1;
    QTest::newRow("1 MB") << 20000 << 1;
    QTest::newRow("10 MB") << 200000 << 1;
    QTest::newRow("10 MB in one line") << 1 << 200000;
}

// The learner pastes the answer into the answer box and presses Check. The
// engine's own paste of 10 MB kept the page busy for many minutes, so that
// Check never got the page's answer.
void TestFreeTextE2E::answerIsSavedWhole()
{
    QFETCH(int, lines);
    QFETCH(int, length);
    launch();
    QStringList answer;
    for (int i = 0; i < lines; ++i)
        answer << QStringLiteral("Строка %1 моего ответа: у меня есть мама, папа и сестра. ").arg(i + 1).repeated(length);
    const QString pasted = QStringLiteral("НАЧАЛО") + answer.join('\n') + QStringLiteral("КОНЕЦ");
    QGuiApplication::clipboard()->setText(pasted);
    js("document.querySelector('.answer').focus(); document.execCommand('selectAll'); 1");
    page()->triggerAction(QWebEnginePage::Paste);
    QTRY_COMPARE_WITH_TIMEOUT(js("document.querySelector('.answer').textContent.length").toInt(),
                              int(pasted.size() - lines + 1), Timeout);

    click(MultiFrm->m33);
    QTRY_COMPARE_WITH_TIMEOUT(m_asked, 1, Timeout);
    QVERIFY(!MultiFrm->isVisible());
    QCOMPARE(errors(), QStringList());
    QCOMPARE(boxes(), QStringList());

    // The file holds the page's markup with the whole answer, as Windows-1251,
    // line by line.
    QFile file(m_answerPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    QVERIFY2(saved.startsWith("<head>"), saved.left(80).constData());
    QVERIFY(saved.endsWith("</body>\r\n"));
    const QString text = decodeWindows1251(saved);
    const qsizetype begin = text.indexOf(QStringLiteral("НАЧАЛО"));
    const qsizetype end = text.indexOf(QStringLiteral("КОНЕЦ"));
    QVERIFY(begin > 0 && end > begin);
    const QStringList got = text.mid(begin + 6, end - begin - 6).split(QRegularExpression("<br ?/?>"));
    QCOMPARE(got.size(), answer.size());
    QVERIFY(got == answer);
}

// Check on a page that is busy, then gone: each press is answered, the
// window stays open, and nothing is saved.
void TestFreeTextE2E::busyOrGonePageIsTold()
{
    launch();
    QWebEnginePage *p = page();
    const qint64 pid = p->renderProcessPid();
    QVERIFY(pid > 0);
    p->runJavaScript("for (;;) {}");
    click(MultiFrm->m33);
    QVERIFY(!MultiFrm->findChild<QMessageBox *>("BusyNote"));
    click(MultiFrm->m33);
    const QPointer<QMessageBox> note = MultiFrm->findChild<QMessageBox *>("BusyNote");
    QVERIFY(note);
    QTRY_VERIFY_WITH_TIMEOUT(note->isVisible(), Timeout);
    QVERIFY2(note->text().contains(QStringLiteral("still busy")), qPrintable(note->text()));
    QCOMPARE(errors(), QStringList());

    QCOMPARE(::kill(pid_t(pid), SIGKILL), 0);
    QTRY_COMPARE_WITH_TIMEOUT(errors().size(), 1, Timeout);
    QCOMPARE(errors().at(0), QStringLiteral("The lesson page has stopped working"));
    QTRY_VERIFY_WITH_TIMEOUT(!note, Timeout);
    QVERIFY(MultiFrm->isVisible());
    click(MultiFrm->m33);
    QTRY_COMPARE_WITH_TIMEOUT(errors().size(), 2, Timeout);
    QCOMPARE(errors().at(1), QStringLiteral("The lesson page has stopped working"));
    QCOMPARE(m_asked, 0);
    QCOMPARE(boxes(), QStringList());
}

// Beyond 64 MB of page text the answer is refused with a message, and the
// window stays open.
void TestFreeTextE2E::tooLargeAnswerIsRefusedWithAMessage()
{
    launch();
    // In an attribute, which the page need not lay out.
    js(QStringLiteral("document.querySelector('.answer').setAttribute('title', 'x'.repeat(%1)); 1").arg(64 << 20));
    click(MultiFrm->m33);
    QTRY_COMPARE_WITH_TIMEOUT(errors().size(), 1, Timeout);
    QVERIFY2(errors().at(0).startsWith(QStringLiteral("The answer is too large to be saved")), qPrintable(errors().at(0)));
    QVERIFY(MultiFrm->isVisible());
    QCOMPARE(m_asked, 0);
    QVERIFY(!QFile::exists(m_answerPath));
}

// A paste beyond what can be saved kept the page busy for many minutes, and
// Check said nothing meanwhile. It is refused, and Check says why at once.
void TestFreeTextE2E::tooLargePasteIsToldAtOnce()
{
    launch();
    QGuiApplication::clipboard()->setText(QString(PageDocument::MaxMarkupChars + 1, QLatin1Char('x')));
    // The page's own listener hears the paste after ours has handled it.
    js("document.addEventListener('paste', function () { window.pasted = true; }); "
       "document.querySelector('.answer').focus(); 1");
    page()->triggerAction(QWebEnginePage::Paste);
    QTRY_VERIFY_WITH_TIMEOUT(js("window.pasted === true").toBool(), Timeout);
    QGuiApplication::clipboard()->clear();
    click(MultiFrm->m33);
    QTRY_COMPARE_WITH_TIMEOUT(errors().size(), 1, Timeout);
    QVERIFY2(errors().at(0).startsWith(QStringLiteral("The answer is too large to be saved")), qPrintable(errors().at(0)));
    QVERIFY(MultiFrm->isVisible());
    QCOMPARE(m_asked, 0);

    // Typing after it makes the answer an ordinary one again.
    js("document.querySelector('.answer').focus(); document.execCommand('insertText', false, 'short answer'); 1");
    click(MultiFrm->m33);
    QTRY_COMPARE_WITH_TIMEOUT(m_asked, 1, Timeout);
    QCOMPARE(errors().size(), 1);
}

void TestFreeTextE2E::cancelledSaveKeepsTheAnswer_data()
{
    QTest::addColumn<bool>("escape");   // else the dialog's Cancel button
    QTest::newRow("Escape") << true;
    QTest::newRow("Cancel button") << false;
}

// The learner writes an answer, presses Check and then cancels the program's
// own save dialog: the window and the answer stay, a later Check saves that
// answer, and Exit still leaves.
void TestFreeTextE2E::cancelledSaveKeepsTheAnswer()
{
    QFETCH(bool, escape);
    const auto realDialog = MultiFrm->saveDialog;
    launch();
    MultiFrm->saveDialog = [this, realDialog](const QString &offered) {
        ++m_asked;
        return realDialog(offered);
    };
    const QString answer = QStringLiteral("Мой ответ, который нельзя терять");
    js(QStringLiteral("document.querySelector('.answer').focus(); "
                      "document.execCommand('insertText', false, '%1'); 1").arg(answer));
    QTRY_VERIFY_WITH_TIMEOUT(js("document.querySelector('.answer').textContent").toString().contains(answer), Timeout);

    // The dialog runs its own loop: it is answered from a timer once it shows.
    bool cancelled = false;
    QTimer watcher;
    watcher.setInterval(10);
    connect(&watcher, &QTimer::timeout, this, [&watcher, &cancelled, escape] {
        const QPointer<QFileDialog> dialog = MultiFrm->SaveDialog1;
        if (!dialog || !dialog->isVisible())
            return;
        watcher.stop();
        if (escape) {
            QTest::keyClick(dialog, Qt::Key_Escape);
        } else {
            auto *buttons = dialog->findChild<QDialogButtonBox *>();
            QVERIFY(buttons && buttons->button(QDialogButtonBox::Cancel));
            QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
        }
        cancelled = dialog && !dialog->isVisible();
    });
    watcher.start();
    click(MultiFrm->m33);
    QTRY_COMPARE_WITH_TIMEOUT(m_asked, 1, Timeout);
    QTRY_VERIFY_WITH_TIMEOUT(cancelled, Timeout);
    QVERIFY(MultiFrm->isVisible());
    QVERIFY(!QFile::exists(m_answerPath));
    QVERIFY(js("document.querySelector('.answer').textContent").toString().contains(answer));
    QCOMPARE(errors(), QStringList());
    QCOMPARE(boxes(), QStringList());

    // Checked again, the same answer is saved.
    MultiFrm->saveDialog = [this](const QString &) { ++m_asked; return m_answerPath; };
    click(MultiFrm->m33);
    QTRY_COMPARE_WITH_TIMEOUT(m_asked, 2, Timeout);
    QVERIFY(!MultiFrm->isVisible());
    QFile file(m_answerPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(decodeWindows1251(file.readAll()).contains(answer));

    // A cancel then Exit leaves without saving.
    QVERIFY(file.remove());
    launch();
    MultiFrm->saveDialog = [this](const QString &) { ++m_asked; return QString(); };
    click(MultiFrm->m33);
    QTRY_COMPARE_WITH_TIMEOUT(m_asked, 3, Timeout);
    QVERIFY(MultiFrm->isVisible());
    click(MultiFrm->m55);
    QVERIFY(!MultiFrm->isVisible());
    QVERIFY(!QFile::exists(m_answerPath));
}

COURSE_PAGES_TEST_MAIN(TestFreeTextE2E)
#include "tst_freetext_e2e.moc"
