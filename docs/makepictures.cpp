// Takes a picture of every window of both programs as a learner sees it, for
// the README. The windows are the real ones: the real page engine, the real
// media player on the sound server, the real trainer against a content server.
// scripts/make-pictures gives it a display, the sound server and the content
// server, and passes the folder (PICTURES_DIR) and the server (PICTURES_SERVER).
#include "application.h"
#include "catalogueclick.h"
#include "coursecopy.h"
#include "coursewindows.h"
#include "dispatcher.h"
#include "enginecommandline.h"
#include "highlighttrail.h"
#include "intro.h"
#include "main.h"
#include "multi.h"
#include "pagecontrol.h"
#include "recordingplatform.h"
#include "sortfrm.h"
#include "trainerbuild.h"
#include "trainerform.h"
#include "trainermessages.h"
#include "treiningprogramm.h"
#include "view.h"
#include "viewtxt.h"
#include "worktxt.h"

#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QSet>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>

#include <memory>

namespace {

// Generous: the page engine and the sound server start slowly on a busy machine.
const int Timeout = 30000;

// The page's own colours for a highlighted sentence and a marked loop.
const QRgb HighlightColour = qRgb(0xff, 0xe2, 0x7a);
const QRgb LoopColour = qRgb(0xcf, 0xe6, 0xff);

// QTest::qWaitFor that says what it waited for in vain.
bool waitFor(const char *what, const std::function<bool()> &condition)
{
    if (QTest::qWaitFor(condition, Timeout))
        return true;
    qWarning("timed out waiting for %s", what);
    return false;
}

QString outputDir()
{
    return qEnvironmentVariable("PICTURES_DIR", QStringLiteral(PROJECT_SOURCE_DIR "/docs/pictures"));
}

QWebEngineView *webView(PageControl *control) { return qobject_cast<QWebEngineView *>(control->widget()); }

void click(QWidget *hotSpot) { QTest::mouseClick(hotSpot, Qt::LeftButton, {}, hotSpot->rect().center()); }

QRect onScreen(const QWidget *w)
{
    return w->isWindow() ? w->frameGeometry() : QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

// What the display shows: a page engine view paints into its window only once
// a frame has come, so the screen, not the widget, is the truth.
QImage grabScreen(const QRect &r)
{
    return QGuiApplication::primaryScreen()->grabWindow(0, r.x(), r.y(), r.width(), r.height()).toImage();
}

QImage grabScreen(const QWidget *w) { return grabScreen(onScreen(w)); }

// More than a plain fill: text or pictures are drawn.
bool showsContent(const QWidget *w)
{
    const QImage image = grabScreen(w);
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            colours.insert(image.pixel(x, y));
    return colours.size() >= 16;
}

int pixelsOf(const QWidget *w, QRgb colour)
{
    const QImage image = grabScreen(w).convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += (image.pixel(x, y) & 0xffffff) == (colour & 0xffffff);
    return n;
}

bool save(const QRect &area, const QString &name)
{
    const QString path = outputDir() + QLatin1Char('/') + name + QStringLiteral(".png");
    const bool ok = grabScreen(area).save(path);
    if (ok)
        qInfo("wrote %s", qPrintable(path));
    return ok;
}

// With a window manager (PICTURES_WM set), a window's title bar and frame
// come some time after it is shown.
bool framed(const QWidget *window)
{
    if (!qEnvironmentVariableIsSet("PICTURES_WM") || window->windowFlags().testFlag(Qt::FramelessWindowHint))
        return true;
    return window->frameGeometry().size() != window->geometry().size();
}

// Paints the window at once, so the screen holds its last change.
bool save(QWidget *window, const QString &name)
{
    if (!waitFor("the window's frame", [window] { return framed(window); }))
        return false;
    window->repaint();
    return save(onScreen(window), name);
}

void centreOnScreen(QWidget *window)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    window->move(screen.center() - QPoint(window->width() / 2, window->height() / 2));
}

// Runs a script in a page and waits for it to finish.
bool runScript(PageControl *control, const QString &script)
{
    // Shared: the answer may come after a time-out has ended this call.
    const auto done = std::make_shared<bool>(false);
    webView(control)->page()->runJavaScript(script, [done](const QVariant &) { *done = true; });
    return waitFor("a page script", [done] { return *done; });
}

// Runs `open`, which starts a modal loop (at once or later), and `whileModal`
// once `isOpen` says the modal window is up; `whileModal` must end that loop.
// False when the modal window never came.
bool duringModal(const std::function<void()> &open, const std::function<bool()> &isOpen,
                 const std::function<void()> &whileModal)
{
    bool done = false;
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, &poll, [&poll, &done, &isOpen, &whileModal] {
        if (!isOpen())
            return;
        poll.stop();
        whileModal();
        done = true;
    });
    poll.start();
    open();
    return waitFor("a modal window", [&done] { return done; });
}

bool isExposed(const QWidget *w)
{
    return w && w->isVisible() && w->windowHandle() && w->windowHandle()->isExposed();
}

} // namespace

// The course player on a copy of the sample course.
class CoursePictures : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void mainWindow();
    void information();
    void listening();
    void translation();
    void choiceTest();
    void freeText();
    void sort();

private:
    // Selects a catalogue row (a chapter row first opens its chapter) and runs it.
    void launch(int chapterRow, int row);

    std::unique_ptr<CourseCopy> m_course;
    QString m_oldDir;
    RecordingPlatform *m_platform = nullptr;
    // Errors and plain messages; the lesson windows' own boxes are shown.
    QStringList errors() const
    {
        const FakeMessages &m = m_platform->fakeMessages;
        return m.texts(Messages::Kind::Error) + m.texts(Messages::Kind::Notice);
    }
};

void CoursePictures::initTestCase()
{
    m_oldDir = QDir::currentPath();
    m_platform = &RecordingPlatform::install();
    m_platform->fakeMessages.showForReal = {Messages::Kind::Box};
    // The lesson windows open beside the program instead of in modal loops.
    Dispatcher::setShowHook([](QDialog *w) { w->show(); });
    m_course = std::make_unique<CourseCopy>();
    // The splash on, as the sample course has it; the Introduction stays off.
    m_course->setLine(QStringLiteral("wind.mtp"), 2, QStringLiteral("1"));
    openCourseWindows(*m_course);
    centreOnScreen(MainFrm);

    // The splash runs modally inside the main window's first showing.
    bool splashSaved = false;
    const bool shown = duringModal([] { MainFrm->show(); }, [] { return isExposed(IntroFrm); },
                [&splashSaved] {
                    if (waitFor("the splash's picture", [] { return showsContent(IntroFrm); }))
                        splashSaved = save(IntroFrm, QStringLiteral("read-splash"));
                    click(IntroFrm->Image1);   // a click ends the splash
                });
    QVERIFY2(shown, "no splash");
    QVERIFY(splashSaved);
    QVERIFY(QTest::qWaitForWindowExposed(MainFrm));
    QCOMPARE(errors(), QStringList());
}

void CoursePictures::cleanupTestCase()
{
    closeCourseWindows(m_oldDir);
    m_course.reset();
}

void CoursePictures::launch(int chapterRow, int row)
{
    clickCatalogueRow(chapterRow);
    clickCatalogueRow(row);
    click(MainFrm->m22);
}

void CoursePictures::mainWindow()
{
    QWebEngineView *page = webView(MainFrm->CppWebBrowser1);
    QTRY_VERIFY_WITH_TIMEOUT(showsContent(page), Timeout);
    clickCatalogueRow(0);   // opens the first chapter
    const QImage chapterPage = grabScreen(page);
    QSignalSpy loaded(MainFrm->CppWebBrowser1, &PageControl::DocumentComplete);
    clickCatalogueRow(1);
    QTRY_VERIFY_WITH_TIMEOUT(loaded.count() > 0, Timeout);
    QTRY_VERIFY_WITH_TIMEOUT(grabScreen(page) != chapterPage && showsContent(page), Timeout);
    QVERIFY(save(MainFrm, QStringLiteral("read-main")));
    QCOMPARE(errors(), QStringList());
}

void CoursePictures::information()
{
    // "About" shows the information window modally.
    bool saved = false;
    QSignalSpy loaded(ViewFrm->Browser, &PageControl::DocumentComplete);
    const bool shown = duringModal([] { click(MainFrm->m44); }, [] { return isExposed(ViewFrm); },
                                   [&saved, &loaded] {
                                       if (waitFor("the About page", [&loaded] {
                                               return loaded.count() > 0 && showsContent(webView(ViewFrm->Browser));
                                           }))
                                           saved = save(ViewFrm, QStringLiteral("read-information"));
                                       click(ViewFrm->m11);   // "Main menu" closes it
                                   });
    QVERIFY2(shown, "no information window");
    QVERIFY(saved);
    QVERIFY(!ViewFrm->isVisible());
    QCOMPARE(errors(), QStringList());
}

void CoursePictures::listening()
{
    launch(0, 1);   // Lesson 1: listening
    TViewTxtFrm *w = ViewTxtFrm;
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QTRY_COMPARE_WITH_TIMEOUT(w->DocumentReady, 1, Timeout);
    QWebEngineView *page = webView(w->CppWebBrowser1);
    HighlightTrail trail(page);
    QTRY_COMPARE_WITH_TIMEOUT(trail.now, QStringLiteral("t1"), Timeout);
    QTRY_VERIFY_WITH_TIMEOUT(pixelsOf(page, HighlightColour) > 200, Timeout);
    const QImage firstSentence = grabScreen(page);
    click(w->m11);   // Play
    QTRY_COMPARE_WITH_TIMEOUT(trail.now, QStringLiteral("t3"), 3 * Timeout);
    click(w->m22);   // Pause: the third sentence stays highlighted
    QCOMPARE(w->Paused, 1);
    QTRY_VERIFY_WITH_TIMEOUT(grabScreen(page) != firstSentence && pixelsOf(page, HighlightColour) > 200, Timeout);
    QVERIFY(save(w, QStringLiteral("read-listening")));
    click(w->m55);   // Exit
    QVERIFY(!w->isVisible());
    QCOMPARE(errors(), QStringList());
}

void CoursePictures::translation()
{
    launch(0, 2);   // Lesson 2: text and translation
    TWorkTxtFrm *w = WorkTxtFrm;
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QTRY_VERIFY_WITH_TIMEOUT(w->DocumentReady == 1 && w->TranslationReady == 1, Timeout);
    // The loop from the second sentence to the fourth: begin, move on, end.
    w->TrackBar1->setValue(1);
    click(w->caa);
    QCOMPARE(w->UnitButtonState, 1);
    w->TrackBar1->setValue(3);
    click(w->caa);
    QCOMPARE(w->UnitButtonState, 2);
    QTRY_VERIFY_WITH_TIMEOUT(pixelsOf(webView(w->CppWebBrowser1), LoopColour) > 200
                                 && pixelsOf(webView(w->CppWebBrowser2), LoopColour) > 200,
                             Timeout);
    QVERIFY(save(w, QStringLiteral("read-translation")));
    click(w->m55);   // Exit
    QVERIFY(!w->isVisible());
    QCOMPARE(errors(), QStringList());
}

void CoursePictures::choiceTest()
{
    TMultiFrm *w = MultiFrm;
    QSignalSpy loaded(w->CppWebBrowser1, &PageControl::DocumentComplete);
    launch(10, 11);   // Test 1
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QTRY_VERIFY_WITH_TIMEOUT(loaded.count() > 0, Timeout);
    // One right answer, one wrong, one right.
    QVERIFY(runScript(w->CppWebBrowser1, QStringLiteral("for (const id of ['q1', 'q4', 'q7'])"
                                                        " document.getElementById(id).checked = true;")));
    QWebEngineView *page = webView(w->CppWebBrowser1);
    QTRY_VERIFY_WITH_TIMEOUT(showsContent(page), Timeout);

    // The result comes in a modal box over the window; the wrong answer's
    // feedback shows in the page behind it.
    bool saved = false;
    const auto resultBox = [] { return qobject_cast<QMessageBox *>(QApplication::activeModalWidget()); };
    const bool shown = duringModal([w] { click(w->m33); }, [resultBox] { return isExposed(resultBox()); },
                [&saved, w, page, resultBox] {
                    QMessageBox *box = resultBox();
                    if (waitFor("the feedback", [page] { return pixelsOf(page, HighlightColour) > 20; })
                        && waitFor("the result box", [box, w] { return showsContent(box) && framed(box) && framed(w); })) {
                        w->repaint();
                        box->repaint();
                        saved = save(onScreen(w) | onScreen(box), QStringLiteral("read-choice-test"));
                    }
                    box->accept();
                });
    QVERIFY2(shown, "no result");
    QVERIFY(saved);
    click(w->m55);   // Exit
    QVERIFY(!w->isVisible());
    QCOMPARE(errors(), QStringList());
}

void CoursePictures::freeText()
{
    TMultiFrm *w = MultiFrm;
    QSignalSpy loaded(w->CppWebBrowser1, &PageControl::DocumentComplete);
    launch(10, 12);   // the essay about the learner's family
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QTRY_VERIFY_WITH_TIMEOUT(loaded.count() > 0, Timeout);
    QWebEngineView *page = webView(w->CppWebBrowser1);
    QTRY_VERIFY_WITH_TIMEOUT(showsContent(page), Timeout);
    const QImage empty = grabScreen(page);
    // What a learner might have typed so far.
    QVERIFY(runScript(w->CppWebBrowser1,
                      QStringLiteral("document.querySelector('.answer').innerHTML ="
                                     " '<p>My family is not very big. I have a mother, a father and a"
                                     " little sister. We live in Moscow.</p>';")));
    QTRY_VERIFY_WITH_TIMEOUT(grabScreen(page) != empty, Timeout);
    QVERIFY(save(w, QStringLiteral("read-free-text")));
    click(w->m55);   // Exit without saving
    QVERIFY(!w->isVisible());
    QCOMPARE(errors(), QStringList());
}

void CoursePictures::sort()
{
    launch(10, 15);   // the sort exercise
    TfrmSort *w = frmSort;
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QVERIFY(w->ListBox1->count() > 0);
    // A few words already dropped where they belong, as the window's drop does.
    const auto move = [w](const QString &word, void (TfrmSort::*drop)(QObject *)) {
        const QList<QListWidgetItem *> found = w->ListBox1->findItems(word, Qt::MatchExactly);
        QVERIFY(!found.isEmpty());
        w->ListBox1->setCurrentItem(found.first());
        (w->*drop)(w->ListBox1);
    };
    move(QStringLiteral("read"), &TfrmSort::ListBox2DragDrop);
    move(QStringLiteral("live"), &TfrmSort::ListBox2DragDrop);
    move(QStringLiteral("book"), &TfrmSort::ListBox3DragDrop);
    move(QStringLiteral("house"), &TfrmSort::ListBox3DragDrop);
    w->ListBox1->setCurrentRow(-1);
    QCOMPARE(w->ListBox2->count(), 2);
    QCOMPARE(w->ListBox3->count(), 2);
    QTRY_VERIFY_WITH_TIMEOUT(showsContent(w->ListBox2) && showsContent(w->ListBox3), Timeout);
    QVERIFY(save(w, QStringLiteral("read-sort")));
    click(w->m55);   // Exit
    QVERIFY(!w->isVisible());
    QCOMPARE(errors(), QStringList());
}

// The trainer against the sample content server, recording the sound
// server's microphone.
class TrainerPictures : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void firstPage();
    void microphoneCheck();
    void answerStage();
    void results();

private:
    void press(QPushButton *button) { QTest::mouseClick(button, Qt::LeftButton); }
    QPushButton *pageButton() const
    {
        const auto buttons = m_window->ui->stackedWidget->currentWidget()->findChildren<QPushButton *>();
        return buttons.isEmpty() ? nullptr : buttons.constLast();
    }

    QTemporaryDir m_folder;
    std::unique_ptr<TreiningProgramm> m_window;
    QStringList m_messages;
};

void TrainerPictures::initTestCase()
{
    QVERIFY(m_folder.isValid());
    TrainerMessages::setHandler([this](const QString &title, const QString &text) { m_messages << title + ": " + text; });
    const QString server = qEnvironmentVariable("PICTURES_SERVER", QStringLiteral("http://127.0.0.1:8765"));
    m_window = std::make_unique<TreiningProgramm>();
    m_window->setBuild(TrainerBuild::full(server));
    m_window->setProgramFolder(m_folder.path());
    QCOMPARE(m_window->init(), 1);
    centreOnScreen(m_window.get());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QCOMPARE(m_messages, QStringList());
}

void TrainerPictures::cleanupTestCase()
{
    if (m_window)
        m_window->close();
    m_window.reset();
    TrainerMessages::setHandler({});
}

void TrainerPictures::firstPage()
{
    TreiningProgrammClass *ui = m_window->ui;
    QCOMPARE(ui->stackedWidget->currentIndex(), 0);
    QVERIFY(ui->listWidget->count() > 0);
    ui->leFIO->setText(QStringLiteral("Иванова Анна"));   // key clicks know no Cyrillic
    ui->listWidget->setCurrentRow(0);
    QTRY_VERIFY_WITH_TIMEOUT(showsContent(ui->listWidget), Timeout);
    QVERIFY(save(m_window.get(), QStringLiteral("trainer-first-page")));
}

void TrainerPictures::microphoneCheck()
{
    TreiningProgrammClass *ui = m_window->ui;
    press(ui->pbToPage2);   // loads the variant's pictures
    QTRY_COMPARE_WITH_TIMEOUT(ui->stackedWidget->currentIndex(), 1, Timeout);
    press(ui->pbStartSoundTest);
    QTRY_VERIFY_WITH_TIMEOUT(ui->progressBar->value() > 0, Timeout);   // the microphone is heard
    QVERIFY(save(m_window.get(), QStringLiteral("trainer-microphone")));
    press(ui->pbStopSoundTest);
    QCOMPARE(m_messages, QStringList());
}

void TrainerPictures::answerStage()
{
    TreiningProgrammClass *ui = m_window->ui;
    press(ui->pbToPage3);
    press(ui->pbStartTest);
    QCOMPARE(m_window->stage, int(TreiningProgramm::Task1Preparation));
    press(ui->pbTask1Ready);
    QCOMPARE(m_window->stage, int(TreiningProgramm::Task1Answer));
    // Recording: the level moves and the countdown has ticked once.
    const QString start = ui->label_12->text();
    QTRY_VERIFY_WITH_TIMEOUT(ui->label_12->text() != start, Timeout);
    QTRY_VERIFY_WITH_TIMEOUT(ui->progressBar_4->value() > 0, Timeout);
    QTRY_VERIFY_WITH_TIMEOUT(showsContent(ui->lblTask1Image2), Timeout);
    QVERIFY(save(m_window.get(), QStringLiteral("trainer-answer")));
    QCOMPARE(m_messages, QStringList());
}

void TrainerPictures::results()
{
    TreiningProgrammClass *ui = m_window->ui;
    // "READY" through the remaining stages.
    const int resultsPage = ui->stackedWidget->count() - 1;
    for (int i = 0; i < 16 && ui->stackedWidget->currentIndex() != resultsPage; ++i)
        press(pageButton());
    QCOMPARE(ui->stackedWidget->currentIndex(), resultsPage);
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QTRY_VERIFY_WITH_TIMEOUT(showsContent(ui->textEdit_3), Timeout);
    QVERIFY(save(m_window.get(), QStringLiteral("trainer-results")));
    QCOMPARE(m_messages, QStringList());
}

int main(int argc, char *argv[])
{
    // The page engine needs this before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    EngineCommandLine engine(argc, argv);
    QApplication app(engine.argc(), engine.argv());
    // The program's own options, less those the application object took.
    const int ownCount = engine.programArgumentCount();
    QApplication::setQuitOnLastWindowClosed(false);
    if (!QDir().mkpath(outputDir()))
        qFatal("cannot make %s", qPrintable(outputDir()));
    int failures = 0;
    {
        CoursePictures course;
        failures += QTest::qExec(&course, ownCount, engine.argv());
    }
    {
        TrainerPictures trainer;
        failures += QTest::qExec(&trainer, ownCount, engine.argv());
    }
    return failures == 0 ? 0 : 1;
}

#include "makepictures.moc"
