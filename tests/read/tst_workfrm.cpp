// The text and translation window on the deterministic platform: both panes are
// in-memory documents, the player runs on a clock the test advances, and the
// highlight step runs when the test fires the window's timer.
#include "coursetext.h"
#include "fakeplatform.h"
#include "worktxt.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSlider>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Builds one end mark per sentence, so sentence n ends at n*1000 ms; marksOf(3) gives "1000",
// "2000", "3000". The tests rely on these round numbers to predict seeks: the start of sentence n
// is mark n-1, so sentence 5 starts at 4000.
QStringList marksOf(int sentences)
{
    QStringList marks;
    for (int n = 1; n <= sentences; ++n)
        marks << QString::number(n * 1000);
    return marks;
}

} // namespace

// Qt Test driver for the window: each private slot is one test, each _data slot feeds rows to the
// test of the same name, and init/cleanup build and destroy a fresh window on a freshly installed
// fake platform around every test.
class tst_WorkFrm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void firstLoadHighlightsEachPaneOnce_data();
    void firstLoadHighlightsEachPaneOnce();
    void runFromSentence_data();
    void runFromSentence();
    void endOfLessonReturnsToStart();
    void loopButtonRefuses_data();
    void loopButtonRefuses();
    void loopRepeatsRange();
    void loopFromSecondSentenceStartsAtFirstMark();
    void stopInLoopClearsRange();
    void pauseBeforePlay();
    void playCycleWhilePaused();
    void pauseInLoopJumpBeyondRangeRestarts();
    void stopWhilePausedJumpsToStart();
    void failingStepReportsOnce_data();
    void failingStepReportsOnce();
    void soundThatCannotBeHeard();
    void badLoopPictureChangesNothing_data();
    void badLoopPictureChangesNothing();
    void trackBarEvents();
    void playRecordingLesson_data();
    void playRecordingLesson();
    void hoverHighlights();
    void textPaneWidth();
    void helpAndExit();
    void closingStopsLoop();

private:
    // What the dispatcher does before it shows the window for a type "2" lesson.
    void prepareLesson(const QStringList &marks, const QString &type = QStringLiteral("2"));
    // Hands both panes their pages, as the page engine does after navigation.
    void loadPages(int textSentences, int translationSentences, const QList<int> &comments = {},
                   const QList<int> &translationComments = {});
    // One 250 ms period: the sound moves on, then the timer fires if it runs.
    void tick();
    // Ticks until the condition holds; fails after `limit` ticks.
    bool tickUntil(const std::function<bool()> &condition, int limit = 400);
    // The bar counts from 0 while sentences count from 1, so sentence 3 is value 2. Setting the
    // value from code runs the window's jump at once, as trackBarEvents checks.
    void jumpTo(int sentence) { w->TrackBar1->setValue(sentence - 1); }
    // Clicks at (5, 5) inside the hot spot, which only lands if the spot has a size, as init gives
    // it.
    void click(HotSpot *spot) { QTest::mouseClick(spot, Qt::LeftButton, {}, QPoint(5, 5)); }
    // Begin unit on `from`, End unit on `to`, while nothing plays.
    void defineRange(int from, int to);

    // Reads the class the fake document recorded for element "t<n>"; an element never set yields
    // an empty string.
    QString textClass(int n) const { return text()->fakeDocument()->classes.value(QStringLiteral("t%1").arg(n)); }
    QString transClass(int n) const { return trans()->fakeDocument()->classes.value(QStringLiteral("t%1").arg(n)); }
    // The tests treat the first page control as the text pane and the second as the translation
    // pane.
    FakePageControl *text() const { return platform->pages.at(0); }
    FakePageControl *trans() const { return platform->pages.at(1); }
    FakeMediaPlayer *player() const { return platform->players.at(0); }
    // Walks the player log from the newest entry back and returns the latest "Seek" entry, or an
    // empty string when nothing was sought.
    QString lastSeek() const
    {
        for (qsizetype i = player()->log.size() - 1; i >= 0; --i)
            if (player()->log.at(i).startsWith(QLatin1String("Seek")))
                return player()->log.at(i);
        return {};
    }

    // Temporary course folder holding the gdata pictures; it is the working directory for the
    // whole run, so relative paths such as "gdata/c1a.jpg" resolve inside it.
    QTemporaryDir course;
    QString previousDir;
    FakePlatform *platform = nullptr;
    // Created in init and deleted in cleanup, so no state leaks from one test to the next.
    TWorkTxtFrm *w = nullptr;
    // Texts of error-kind messages collected by the fake platform; an empty list is how the tests
    // show nothing was reported.
    QStringList errors() const { return platform->fakeMessages.texts(Messages::Kind::Error); }
};

// Writes six 8x8 JPEGs, each filled with a different hue (0, 50, 100, ...), so pictures of
// different button states compare unequal and a test can see the loop picture change.
void tst_WorkFrm::initTestCase()
{
    QVERIFY(course.isValid());
    QVERIFY(QDir(course.path()).mkpath("gdata"));
    const QStringList pictures = {"c1", "c2a", "c2", "c1a", "c3", "c3a"};
    for (int i = 0; i < pictures.size(); ++i) {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(QColor::fromHsv(i * 50, 200, 200));
        QVERIFY(image.save(course.filePath("gdata/" + pictures.at(i) + ".jpg"), "JPG"));
    }
    previousDir = QDir::currentPath();
    // Changing the working directory comes after all pictures are written, because the save paths
    // above are absolute.
    QVERIFY(QDir::setCurrent(course.path()));
}

void tst_WorkFrm::init()
{
    // A new fake platform per test gives empty logs, message lists, pages and players, so each
    // test's expectations start from zero.
    platform = &FakePlatform::install();
    w = new TWorkTxtFrm;
    // The layout normally places the buttons; give the hot spots room to click.
    w->m11->setGeometry(10, 10, 40, 40);
    w->m22->setGeometry(60, 10, 40, 40);
    w->m33->setGeometry(110, 10, 40, 40);
    w->m44->setGeometry(160, 10, 40, 40);
    w->m55->setGeometry(210, 10, 40, 40);
    // caa is the loop button the tests click for Begin unit, End unit and Play cycle.
    w->caa->setGeometry(260, 10, 40, 40);
}

void tst_WorkFrm::cleanup()
{
    // The window is deleted while the fake platform is still installed; only then is the platform
    // uninstalled and the working directory put back on the course folder.
    delete w;
    w = nullptr;
    Platform::install(nullptr);
    platform = nullptr;
    QDir::setCurrent(course.path());
}

// Sets the window up in a fixed order: bar and timer reset, loop picture and button shown unless
// the type is "4", both panes navigated, marks loaded, sound opened, flags cleared, then the
// window shown.
void tst_WorkFrm::prepareLesson(const QStringList &marks, const QString &type)
{
    w->TrackBar1->setValue(0);
    w->TrackBar1->setEnabled(true);
    w->Timer1->stop();
    w->c->show();
    w->caa->show();
    if (type == QLatin1String("4")) {
        w->c->hide();
        w->caa->hide();
    }
    w->setWindowTitle(QStringLiteral("Lesson"));
    w->CppWebBrowser1->Navigate(w->BaseDir + "\\data\\text\\lesson.htm");
    w->CppWebBrowser2->Navigate(w->BaseDir + "\\data\\text\\lesson_ru.htm");
    // CurrentLine 1 and PositionMs 0 make every lesson start on sentence 1 at the start of the
    // sound.
    w->Marks.setLines(marks);
    w->CurrentLine = 1;
    w->LastHighlighted = 1;
    w->PositionMs = 0;
    // The maximum is one less than the number of marks, so 10 marks give bar values 0 to 9; no
    // marks give -1.
    w->TrackBar1->setMaximum(int(marks.size()) - 1);
    w->MediaPlayer1->FileName = w->BaseDir + "\\data\\sound\\lesson.wav";
    w->MediaPlayer1->Open();
    // Ready flags, pause, loop play and the loop button state all start at 0, so the first page
    // load of each pane counts as the first.
    w->DocumentReady = w->TranslationReady = w->Paused = w->CyclePlaying = w->UnitButtonState = 0;
    w->m22->setHint("Pause");
    w->caa->setHint("Begin unit");
    w->LoadUnitButtonPictures(0);
    // The value is set to 0 again after the maximum changed above.
    w->TrackBar1->setValue(0);
    // A type "4" lesson starts with the bar disabled, which pauseBeforePlay and
    // playRecordingLesson rely on.
    if (type == QLatin1String("4"))
        w->TrackBar1->setEnabled(false);
    w->LessonType = type;
    w->show();
}

void tst_WorkFrm::loadPages(int textSentences, int translationSentences, const QList<int> &comments,
                            const QList<int> &translationComments)
{
    // comments lists the sentence numbers the fake page marks as comments in each pane.
    text()->completeLoad(FakeDocument::lessonPage(textSentences, comments));
    trans()->completeLoad(FakeDocument::lessonPage(translationSentences, translationComments));
}

void tst_WorkFrm::tick()
{
    // The sound moves first so the highlight step sees the new position; invoking the timeout
    // signal runs the connected slots at once, and an inactive timer means no step runs at all.
    player()->advance(250);
    if (w->Timer1->isActive())
        QMetaObject::invokeMethod(w->Timer1, "timeout");
}

// Checks the condition before each tick and once more after the last, so up to `limit` ticks run;
// the default 400 covers 100 s of sound.
bool tst_WorkFrm::tickUntil(const std::function<bool()> &condition, int limit)
{
    for (int i = 0; i < limit; ++i) {
        if (condition())
            return true;
        tick();
    }
    return condition();
}

void tst_WorkFrm::defineRange(int from, int to)
{
    // Clicking caa twice moves the loop button from state 0 through 1 to 2; the final compare
    // fails the test if either click was refused.
    jumpTo(from);
    click(w->caa);
    jumpTo(to);
    click(w->caa);
    QCOMPARE(w->UnitButtonState, 2);
}

void tst_WorkFrm::firstLoadHighlightsEachPaneOnce_data()
{
    // Both load orders must end with one highlight per pane.
    QTest::addColumn<bool>("translationFirst");
    QTest::newRow("text pane first") << false;
    QTest::newRow("translation pane first") << true;
}

void tst_WorkFrm::firstLoadHighlightsEachPaneOnce()
{
    QFETCH(bool, translationFirst);
    prepareLesson(marksOf(4));
    // The pane that loads first highlights only itself; the other ready flag stays 0 until the
    // second pane arrives.
    if (translationFirst) {
        trans()->completeLoad(FakeDocument::lessonPage(4));
        QCOMPARE(transClass(1), "instext");
        QCOMPARE(w->DocumentReady, 0);
        text()->completeLoad(FakeDocument::lessonPage(4, {1}));
    } else {
        text()->completeLoad(FakeDocument::lessonPage(4, {1}));
        QCOMPARE(w->TranslationReady, 0);
        trans()->completeLoad(FakeDocument::lessonPage(4));
    }
    // Sentence 1 of the text page is a comment, so it gets "inscomm", while the translation's
    // plain sentence gets "instext".
    QCOMPARE(textClass(1), "inscomm");
    QCOMPARE(transClass(1), "instext");
    // Exactly one click and one class change on the text page proves the highlight ran once, not
    // once per load.
    QCOMPARE(text()->fakeDocument()->log, QStringList({"click a1", "set t1 inscomm"}));
    QCOMPARE(w->DocumentReady, 1);
    QCOMPARE(w->TranslationReady, 1);

    // A later load of the same lesson (a frame, a reload) only takes the document.
    text()->completeLoad(FakeDocument::lessonPage(4));
    trans()->completeLoad(FakeDocument::lessonPage(4));
    // The reloaded pages carry no highlight, yet the window keeps pointing at the new documents.
    QCOMPARE(textClass(1), "text");
    QCOMPARE(transClass(1), "text");
    QCOMPARE(w->Document, text()->Document());
    QCOMPARE(w->TranslationDocument, trans()->Document());
    QVERIFY(errors().isEmpty());
}

void tst_WorkFrm::runFromSentence_data()
{
    QTest::addColumn<int>("sentence");
    // seek is the start of the chosen sentence, the mark before it: sentence 2 seeks 1000,
    // sentence 5 seeks 4000, sentence 1 seeks 0.
    QTest::addColumn<int>("seek");
    QTest::addColumn<int>("positionMs");
    QTest::newRow("sentence 1") << 1 << 0 << 0;
    QTest::newRow("sentence 2") << 2 << 1000 << 0;
    QTest::newRow("sentence 5") << 5 << 4000 << 4000;
}

void tst_WorkFrm::runFromSentence()
{
    QFETCH(int, sentence);
    QFETCH(int, seek);
    QFETCH(int, positionMs);
    prepareLesson(marksOf(10));
    loadPages(10, 10);
    // The bar is already at sentence 1, so only later sentences need a jump.
    if (sentence > 1)
        jumpTo(sentence);
    // Clearing the log leaves only what Run itself asks of the player.
    player()->log.clear();

    click(w->m11);
    QVERIFY(errors().isEmpty());
    QCOMPARE(player()->log, QStringList({QStringLiteral("Seek %1").arg(seek), "Play"}));
    QCOMPARE(player()->mode(), FakeMediaPlayer::Playing);
    QCOMPARE(w->PositionMs, positionMs);
    QVERIFY(w->Timer1->isActive());
    QVERIFY(!w->TrackBar1->isEnabled());
    QCOMPARE(w->m22->hint(), "Pause");

    // The sentence stays highlighted until its own end (less the lead) is passed:
    // three steps at 250 ms from its start, then the fourth moves on.
    for (int i = 0; i < 3; ++i) {
        tick();
        QCOMPARE(w->CurrentLine, sentence);
        QCOMPARE(textClass(sentence), "instext");
        QCOMPARE(transClass(sentence), "instext");
    }
    tick();
    QCOMPARE(w->CurrentLine, sentence + 1);
    // After the move the bar value equals the old sentence number, which is the new sentence
    // counted from 0.
    QCOMPARE(w->TrackBar1->value(), sentence);
    QCOMPARE(textClass(sentence), "text");
    QCOMPARE(transClass(sentence), "text");
    QCOMPARE(textClass(sentence + 1), "instext");
    QCOMPARE(transClass(sentence + 1), "instext");
    QVERIFY(text()->fakeDocument()->log.contains(QStringLiteral("click a%1").arg(sentence + 1)));
    QVERIFY(trans()->fakeDocument()->log.contains(QStringLiteral("click a%1").arg(sentence + 1)));
    QVERIFY(errors().isEmpty());
}

void tst_WorkFrm::endOfLessonReturnsToStart()
{
    prepareLesson(marksOf(3));
    // Sentence 2 is a comment in both panes, to show how each pane restores a comment.
    loadPages(3, 3, {2}, {2});
    click(w->m11);
    // The timer stopping marks the end of the lesson; 400 ticks are far more than 3 s of sound
    // needs.
    QVERIFY(tickUntil([this] { return !w->Timer1->isActive(); }));
    QVERIFY(errors().isEmpty());

    QCOMPARE(player()->mode(), FakeMediaPlayer::Stopped);
    QCOMPARE(w->CurrentLine, 1);
    QCOMPARE(w->TrackBar1->value(), 0);
    QVERIFY(w->TrackBar1->isEnabled());
    // Each pane's log ends with a click on a1 and its highlight, showing the window went back to
    // sentence 1 as its last action.
    for (auto *pane : {text(), trans()}) {
        const auto &classes = pane->fakeDocument()->classes;
        QCOMPARE(classes.value("t1"), "instext");
        QCOMPARE(classes.value("t3"), "text");
        QVERIFY(pane->fakeDocument()->log.endsWith("set t1 instext"));
        QCOMPARE(pane->fakeDocument()->log.at(pane->fakeDocument()->log.size() - 2), "click a1");
    }
    // The translation pane highlights comments alike but un-highlights to "text".
    QVERIFY(trans()->fakeDocument()->log.contains("set t2 inscomm"));
    QCOMPARE(textClass(2), "comm");
    QCOMPARE(transClass(2), "text");
    // The sound stopped ahead of the last mark by less than the lead time.
    QVERIFY(w->PositionMs > 2500 && w->PositionMs <= 3000);
    QCOMPARE(w->PositionMs, player()->Position());

    // The next Run plays the lesson from its start.
    player()->log.clear();
    click(w->m11);
    QCOMPARE(player()->log, QStringList({"Seek 0", "Play"}));
    QCOMPARE(w->PositionMs, 0);
    tick();
    QCOMPARE(w->CurrentLine, 1);
    QCOMPARE(textClass(1), "instext");
}

void tst_WorkFrm::loopButtonRefuses_data()
{
    // state is the loop button state before the refused click: 0 no range, 1 start chosen, 2 range
    // complete.
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("sentence");
    QTest::addColumn<bool>("playing");
    QTest::newRow("begin unit on sentence 1") << 0 << 1 << false;
    QTest::newRow("end unit on its start") << 1 << 4 << false;
    QTest::newRow("end unit before its start") << 1 << 3 << false;
    QTest::newRow("begin unit while playing") << 0 << 3 << true;
    QTest::newRow("play cycle while playing") << 2 << 3 << true;
}

void tst_WorkFrm::loopButtonRefuses()
{
    QFETCH(int, state);
    QFETCH(int, sentence);
    QFETCH(bool, playing);
    prepareLesson(marksOf(10));
    loadPages(10, 10);
    // State 1 starts the range on sentence 4 and state 2 ends it on 6.
    if (state >= 1) {
        jumpTo(4);
        click(w->caa);
    }
    if (state == 2) {
        jumpTo(6);
        click(w->caa);
    }
    QCOMPARE(w->UnitButtonState, state);
    jumpTo(sentence);
    if (playing)
        click(w->m11);
    // Snapshots of hint, picture and both logs let the test prove the refused click changed
    // nothing at all.
    const QString hint = w->caa->hint();
    const QImage picture = w->c->pixmap().toImage();
    const QStringList textLog = text()->fakeDocument()->log;
    const QStringList playerLog = player()->log;

    click(w->caa);
    QVERIFY(errors().isEmpty());
    QCOMPARE(w->UnitButtonState, state);
    QCOMPARE(w->caa->hint(), hint);
    QCOMPARE(w->c->pixmap().toImage(), picture);
    QCOMPARE(w->CyclePlaying, 0);
    QCOMPARE(text()->fakeDocument()->log, textLog);
    QCOMPARE(player()->log, playerLog);
}

void tst_WorkFrm::loopRepeatsRange()
{
    prepareLesson(marksOf(10));
    loadPages(10, 10);
    // The state-0 picture is kept to show it changes on Begin unit and comes back after Play
    // cycle.
    const QImage state0 = w->c->pixmap().toImage();

    jumpTo(3);
    click(w->caa);
    QCOMPARE(w->UnitButtonState, 1);
    QCOMPARE(w->UnitStart, 3);
    QCOMPARE(w->caa->hint(), "End unit");
    // Begin unit marks the start sentence "cycle" in both panes.
    QCOMPARE(textClass(3), "cycle");
    QCOMPARE(transClass(3), "cycle");
    QVERIFY(w->c->pixmap().toImage() != state0);

    jumpTo(6);
    click(w->caa);
    QCOMPARE(w->UnitButtonState, 2);
    QCOMPARE(w->UnitEnd, 6);
    QCOMPARE(w->caa->hint(), "Play cycle");
    // The bar stays on the end sentence, 6, which is value 5.
    QCOMPARE(w->TrackBar1->value(), 5);
    player()->log.clear();

    click(w->caa);   // Play cycle
    QVERIFY(errors().isEmpty());
    QCOMPARE(w->CyclePlaying, 1);
    QCOMPARE(w->UnitButtonState, 0);
    QCOMPARE(w->caa->hint(), "Begin unit");
    QCOMPARE(w->c->pixmap().toImage(), state0);
    // Play cycle seeks the start of sentence 3 (2000) and sets CurrentLine one before the range,
    // to 2.
    QCOMPARE(player()->log, QStringList({"Seek 2000", "Play"}));
    QCOMPARE(w->CurrentLine, 2);
    QCOMPARE(w->PositionMs, 2000);
    QVERIFY(w->Timer1->isActive());
    QVERIFY(!w->TrackBar1->isEnabled());
    for (int n = 3; n <= 6; ++n) {
        QCOMPARE(textClass(n), "cycle");
        QCOMPARE(transClass(n), "cycle");
    }

    // Three passes: every time sentence 6 is passed the sound goes back to the
    // start of sentence 3; it never runs on into sentence 7.
    int furthest = 0;
    // Records the furthest position seen on each tick and stops at the fourth "Seek 2000": one
    // from Play cycle plus three returns.
    QVERIFY(tickUntil([&] {
        furthest = qMax(furthest, player()->Position());
        return player()->log.count("Seek 2000") == 4;
    }));
    QCOMPARE(w->CurrentLine, 2);
    // Each return is preceded by a pause, as loopFromSecondSentenceStartsAtFirstMark shows in the
    // log order.
    QCOMPARE(player()->log.count("Pause"), 3);
    // Staying below 6000, the end mark of sentence 6, proves the sound never played into sentence
    // 7.
    QVERIFY(furthest < 6000);
    QVERIFY(errors().isEmpty());
    QCOMPARE(player()->mode(), FakeMediaPlayer::Playing);
    // The thumb went on growing one position per advance and stays at its maximum.
    QCOMPARE(w->TrackBar1->value(), 9);

    // Within the range the current sentence is highlighted, the rest carry "cycle".
    QVERIFY(tickUntil([this] { return w->CurrentLine == 4; }));
    tick();
    // Pointers to the two member readers let the same five checks run on both panes.
    for (auto cls : {&tst_WorkFrm::textClass, &tst_WorkFrm::transClass}) {
        QCOMPARE((this->*cls)(3), "cycle");
        QCOMPARE((this->*cls)(4), "instext");
        QCOMPARE((this->*cls)(5), "cycle");
        QCOMPARE((this->*cls)(6), "cycle");
        QCOMPARE((this->*cls)(7), "text");
    }

    // Pause in the loop enables the bar where the thumb stands.
    click(w->m22);
    QVERIFY(w->TrackBar1->isEnabled());
    QCOMPARE(w->TrackBar1->value(), 9);
    QCOMPARE(w->CurrentLine, 4);
}

void tst_WorkFrm::loopFromSecondSentenceStartsAtFirstMark()
{
    prepareLesson(marksOf(6));
    loadPages(6, 6);
    // With the range starting at sentence 2, Play cycle sets CurrentLine to 1 and seeks 1000, the
    // start of sentence 2.
    defineRange(2, 4);
    player()->log.clear();
    click(w->caa);
    QCOMPARE(w->CurrentLine, 1);
    QCOMPARE(w->PositionMs, 0);
    QCOMPARE(player()->log, QStringList({"Seek 1000", "Play"}));
    player()->log.clear();
    // A return to the range start appears in the log as Pause, Seek 1000, Play, with nothing in
    // between.
    QVERIFY(tickUntil([this] { return player()->log.contains("Seek 1000"); }));
    QCOMPARE(player()->log, QStringList({"Pause", "Seek 1000", "Play"}));
    QVERIFY(errors().isEmpty());
}

void tst_WorkFrm::stopInLoopClearsRange()
{
    prepareLesson(marksOf(10));
    // Sentences 4 and 5 of the text page are comments, and both lie inside the range 3 to 6.
    loadPages(10, 10, {4, 5});
    defineRange(3, 6);
    click(w->caa);
    QVERIFY(tickUntil([this] { return w->CurrentLine == 5; }));
    tick();
    // Inside a playing range a comment carries "cycle" rather than a comment class.
    QCOMPARE(textClass(4), "cycle");

    // m33 stops.
    click(w->m33);
    QVERIFY(errors().isEmpty());
    QCOMPARE(player()->mode(), FakeMediaPlayer::Stopped);
    QVERIFY(!w->Timer1->isActive());
    QCOMPARE(w->CyclePlaying, 0);
    QCOMPARE(w->CurrentLine, 1);
    QCOMPARE(w->TrackBar1->value(), 0);
    QVERIFY(w->TrackBar1->isEnabled());
    for (int n = 3; n <= 6; ++n) {
        QCOMPARE(textClass(n), "text");   // comments in the range come back as text
        QCOMPARE(transClass(n), "text");
    }
    QCOMPARE(textClass(1), "instext");
    QCOMPARE(transClass(1), "instext");
    // The loop button keeps its state and hint.
    QCOMPARE(w->UnitButtonState, 0);
    QCOMPARE(w->caa->hint(), "Begin unit");
}

void tst_WorkFrm::pauseBeforePlay()
{
    // A type "4" lesson, so the bar starts disabled.
    prepareLesson(marksOf(5), "4");
    loadPages(5, 5);
    QVERIFY(!w->TrackBar1->isEnabled());
    // Pause before any Run sets the pause state and enables the bar, yet the player stays stopped.
    click(w->m22);
    QVERIFY(errors().isEmpty());
    QCOMPARE(w->Paused, 1);
    QCOMPARE(w->m22->hint(), QString::fromUtf8("\xD0\xA1ontinue"));
    QVERIFY(w->TrackBar1->isEnabled());
    QCOMPARE(player()->mode(), FakeMediaPlayer::Stopped);

    jumpTo(3);
    player()->log.clear();
    click(w->m22);   // Continue from the start of the current sentence
    // Continue seeks the start of sentence 3, which is mark 2, 2000.
    QCOMPARE(player()->log, QStringList({"Seek 2000", "Play"}));
    QCOMPARE(w->PositionMs, 2000);
    QCOMPARE(w->Paused, 0);
    QCOMPARE(w->m22->hint(), "Pause");
    QVERIFY(w->Timer1->isActive());
    QVERIFY(!w->TrackBar1->isEnabled());
}

void tst_WorkFrm::playCycleWhilePaused()
{
    prepareLesson(marksOf(10));
    loadPages(10, 10);
    click(w->m11);
    // Pausing on sentence 3 leaves the bar there, so the next Begin unit takes sentence 3 with no
    // jump.
    QVERIFY(tickUntil([this] { return w->CurrentLine == 3; }));
    click(w->m22);
    QCOMPARE(player()->mode(), FakeMediaPlayer::Paused);
    click(w->caa);           // Begin unit on 3
    jumpTo(6);
    click(w->caa);           // End unit on 6
    // Play cycle while paused keeps the pause and its hint, only preparing the loop: the timer
    // runs while the player stays paused.
    click(w->caa);           // Play cycle
    QVERIFY(errors().isEmpty());
    QCOMPARE(w->CyclePlaying, 1);
    QCOMPARE(w->Paused, 1);
    QCOMPARE(w->m22->hint(), QStringLiteral("\u0421ontinue"));
    QVERIFY(w->Timer1->isActive());

    // As in loopRepeatsRange, CurrentLine is one before the range start.
    QCOMPARE(w->CurrentLine, 2);
    player()->log.clear();
    click(w->m22);   // plays on from the start of the current sentence
    // Continue seeks the start of sentence 2, which is 1000.
    QCOMPARE(player()->log, QStringList({"Seek 1000", "Play"}));
    QCOMPARE(player()->mode(), FakeMediaPlayer::Playing);
    QCOMPARE(w->Paused, 0);
    QCOMPARE(w->CyclePlaying, 1);
    QVERIFY(w->Timer1->isActive());
}

void tst_WorkFrm::pauseInLoopJumpBeyondRangeRestarts()
{
    prepareLesson(marksOf(10));
    loadPages(10, 10);
    defineRange(3, 6);
    click(w->caa);
    QVERIFY(tickUntil([this] { return w->CurrentLine == 4; }));
    click(w->m22);
    // The thumb ran ahead of the loop (it stands at 7 now), so move it to 9.
    QCOMPARE(w->TrackBar1->value(), 7);
    jumpTo(9);
    // Jumping while in the loop leaves the range's "cycle" classes in place and highlights the
    // target sentence.
    for (int n = 3; n <= 6; ++n)
        QCOMPARE(textClass(n), "cycle");
    QCOMPARE(textClass(9), "instext");
    QCOMPARE(transClass(9), "instext");
    click(w->m22);
    player()->log.clear();
    // The first step after Continue sees a position beyond the range and sends the sound back to
    // its start.
    tick();
    QCOMPARE(w->CurrentLine, 2);
    QCOMPARE(player()->log, QStringList({"Pause", "Seek 2000", "Play"}));
    QVERIFY(errors().isEmpty());
}

void tst_WorkFrm::stopWhilePausedJumpsToStart()
{
    prepareLesson(marksOf(10));
    loadPages(10, 10);
    click(w->m11);
    QVERIFY(tickUntil([this] { return w->CurrentLine == 4; }));
    click(w->m22);
    // Value 3 is sentence 4, where play was paused.
    QCOMPARE(w->TrackBar1->value(), 3);
    // A jump back clears the sentence that play had highlighted after it.
    jumpTo(3);
    QCOMPARE(textClass(4), "text");
    QCOMPARE(transClass(4), "text");
    QCOMPARE(textClass(3), "instext");
    QCOMPARE(transClass(3), "instext");
    player()->log.clear();

    click(w->m33);
    QVERIFY(errors().isEmpty());
    QCOMPARE(w->CurrentLine, 1);
    QCOMPARE(w->LastHighlighted, 1);
    QCOMPARE(w->PositionMs, 1000);   // the jump's rule: the end of sentence 1
    // Stop while paused only seeks; there is no Play, and the pause state and its hint stay.
    QCOMPARE(player()->log, QStringList({"Seek 1000"}));
    QCOMPARE(w->Paused, 1);
    QCOMPARE(w->m22->hint(), QStringLiteral("\u0421ontinue"));
    // Every sentence play had touched is back to "text", and only sentence 1 is highlighted.
    for (int n = 2; n <= 4; ++n) {
        QCOMPARE(textClass(n), "text");
        QCOMPARE(transClass(n), "text");
    }
    QCOMPARE(textClass(1), "instext");
    QCOMPARE(transClass(1), "instext");
}

void tst_WorkFrm::failingStepReportsOnce_data()
{
    // message is a substring the first reported error must contain.
    QTest::addColumn<QStringList>("marks");
    QTest::addColumn<int>("translationSentences");
    QTest::addColumn<QString>("message");
    QTest::newRow("translation page lacks sentence 4")
        << marksOf(6) << 3 << QStringLiteral("\"a4\"");
    QStringList bad = marksOf(6);
    // The third mark is no longer a number, so the step fails when it reads that mark.
    bad[2] = QStringLiteral("3 s");
    QTest::newRow("marks line not a number")
        << bad << 6 << QStringLiteral("'3 s' is not a valid integer value");
    // With no marks at all, even the first step fails.
    QTest::newRow("no marks at all")
        << QStringList() << 6 << QStringLiteral("List index out of bounds (0)");
}

void tst_WorkFrm::failingStepReportsOnce()
{
    QFETCH(QStringList, marks);
    QFETCH(int, translationSentences);
    QFETCH(QString, message);
    prepareLesson(marks);
    loadPages(6, translationSentences);
    click(w->m11);
    // At most 40 ticks, 10 s of sound, for the failure to show.
    QVERIFY(tickUntil([this] { return !errors().isEmpty(); }, 40));
    QVERIFY2(errors().first().contains(message), qPrintable(errors().first()));
    QVERIFY(!w->Timer1->isActive());
    QCOMPARE(player()->mode(), FakeMediaPlayer::Playing);   // the sound plays on
    // Ten more ticks add no second report, because tick skips the step once the timer has stopped.
    for (int i = 0; i < 10; ++i)
        tick();
    QCOMPARE(errors().size(), 1);
}

// A lesson sound the player cannot play is reported once for the Play, as a
// sound that cannot be opened; the highlight stops with it.
void tst_WorkFrm::soundThatCannotBeHeard()
{
    prepareLesson(marksOf(6));
    loadPages(6, 6);
    // The fake player fails every Play from here on.
    player()->failPlay = true;
    click(w->m11);
    // The failure is not reported within the click itself; QTRY_COMPARE lets the event loop run
    // until it arrives.
    QVERIFY(errors().isEmpty());
    QTRY_COMPARE(errors(), QStringList{"Cannot open the sound file " + player()->FileName});
    QVERIFY(!w->Timer1->isActive());
    QCOMPARE(w->CurrentLine, 1);
    click(w->m11);   // tried again, reported again
    QTRY_COMPARE(errors().size(), 2);
    QVERIFY(!w->Timer1->isActive());
}

void tst_WorkFrm::badLoopPictureChangesNothing_data()
{
    // -1 means the picture file is removed and nothing put in its place.
    QTest::addColumn<qint64>("size");   // -1: no file
    QTest::addColumn<QString>("message");
    QTest::newRow("missing") << qint64(-1) << "Cannot open file gdata/c1a.jpg";
    // The size limit of every skin picture holds here too; the file is a hole.
    QTest::newRow("too large") << maxCourseFileSize + 1 << "Cannot open file gdata/c1a.jpg (larger than 64 MB)";
}

void tst_WorkFrm::badLoopPictureChangesNothing()
{
    QFETCH(qint64, size);
    QFETCH(QString, message);
    prepareLesson(marksOf(6));
    loadPages(6, 6);
    jumpTo(3);
    // The real picture is moved aside and restored after the click, so later tests find it again.
    QVERIFY(QFile::rename("gdata/c1a.jpg", "gdata/c1a.bak"));
    if (size >= 0) {
        QFile huge("gdata/c1a.jpg");
        QVERIFY(huge.open(QIODevice::WriteOnly));
        // Resizing an empty file gives the required size without writing the bytes.
        QVERIFY(huge.resize(size));
    }
    const QStringList log = text()->fakeDocument()->log;
    click(w->caa);
    QFile::remove("gdata/c1a.jpg");
    QVERIFY(QFile::rename("gdata/c1a.bak", "gdata/c1a.jpg"));
    // Exactly one error, and the loop button, hint and text log are as before the click.
    QCOMPARE(errors(), QStringList({message}));
    QCOMPARE(w->UnitButtonState, 0);
    QCOMPARE(w->caa->hint(), "Begin unit");
    QCOMPARE(text()->fakeDocument()->log, log);
    // Sentence 3 keeps its highlight instead of turning "cycle".
    QCOMPARE(textClass(3), "instext");
}

void tst_WorkFrm::trackBarEvents()
{
    prepareLesson(marksOf(5));
    loadPages(5, 5);
    auto *log = &text()->fakeDocument()->log;

    // From code: the jump runs at once; the same value again runs nothing.
    jumpTo(5);
    QCOMPARE(w->CurrentLine, 5);
    // A jump puts the position at the end mark of the sentence, here 5000 for sentence 5, and
    // seeks there.
    QCOMPARE(w->PositionMs, 5000);
    QCOMPARE(lastSeek(), "Seek 5000");
    const int entries = int(log->size());
    // The same value again emits no change, so the log gains nothing.
    jumpTo(5);
    QCOMPARE(log->size(), entries);

    // The learner's key at the end of the bar leaves the position but jumps again.
    w->TrackBar1->setFocus();
    // Right at the maximum leaves the value at 4, yet the window jumps again; the key goes through
    // the event loop, hence the QTRY wait.
    QTest::keyClick(w->TrackBar1, Qt::Key_Right);
    QTRY_VERIFY(log->size() > entries);
    QCOMPARE(w->TrackBar1->value(), 4);
    QCOMPARE(textClass(5), "instext");
    QCOMPARE(textClass(4), "text");
    QVERIFY(errors().isEmpty());

    // While playing, a change only takes the documents.
    w->TrackBar1->setValue(0);
    click(w->m11);
    text()->completeLoad(FakeDocument::lessonPage(5));
    // Clearing Document shows the change while playing fetches the document again.
    w->Document = nullptr;
    w->TrackBar1->setValue(3);
    QCOMPARE(w->Document, text()->Document());
    // CurrentLine stays 1 and the freshly loaded page logs nothing, so no jump or highlight ran.
    QCOMPARE(w->CurrentLine, 1);
    QVERIFY(text()->fakeDocument()->log.isEmpty());

    // A lesson without marks keeps the maximum the bar had.
    click(w->m33);
    // With 5 marks the maximum was 4; a maximum of -1 leaves the range 0 to 4.
    w->TrackBar1->setMaximum(-1);
    QCOMPARE(w->TrackBar1->minimum(), 0);
    QCOMPARE(w->TrackBar1->maximum(), 4);
}

void tst_WorkFrm::playRecordingLesson_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("pause") << "pause";
    QTest::newRow("stop") << "stop";
    QTest::newRow("end of lesson") << "end";
}

void tst_WorkFrm::playRecordingLesson()
{
    QFETCH(QString, action);
    prepareLesson(marksOf(3), "4");
    loadPages(3, 3);
    // Type "4" hides the loop picture and button and keeps the bar disabled through playing.
    QVERIFY(w->c->isHidden());
    QVERIFY(w->caa->isHidden());
    QVERIFY(!w->TrackBar1->isEnabled());
    click(w->m11);
    tick();
    tick();
    QVERIFY(!w->TrackBar1->isEnabled());
    if (action == "pause")
        click(w->m22);
    else if (action == "stop")
        click(w->m33);
    else
        QVERIFY(tickUntil([this] { return !w->Timer1->isActive(); }));
    // Whether play ends by pause, stop or end of lesson, the bar is enabled again.
    QVERIFY(w->TrackBar1->isEnabled());
    QVERIFY(errors().isEmpty());
}

void tst_WorkFrm::hoverHighlights()
{
    prepareLesson(marksOf(3));
    const QList<Picture *> highlights = {w->m1, w->m2, w->m3, w->m4, w->m5, w->ca};
    const QList<HotSpot *> spots = {w->m11, w->m22, w->m33, w->m44, w->m55, w->caa};
    // Moving over each hot spot shows only its own highlight picture and hides the other five.
    for (int i = 0; i < spots.size(); ++i) {
        Q_EMIT spots.at(i)->mouseMoved();
        for (int j = 0; j < highlights.size(); ++j)
            QCOMPARE(highlights.at(j)->isVisible(), i == j);
    }
    // Calling the handler directly hides the loop highlight that the caa row left visible.
    w->m55MouseMove();
    QVERIFY(w->ca->isHidden());
    click(w->m11);
    // After m55MouseMove, m5 is visible, and the click on m11 leaves it so.
    QVERIFY(w->m5->isVisible());   // a click hides nothing
    // Moving over Image4 hides every highlight.
    Q_EMIT w->Image4->mouseMoved();
    for (auto *h : highlights)
        QVERIFY(h->isHidden());
}

void tst_WorkFrm::textPaneWidth()
{
    // The outer width and the fixed pane width are set before the window is shown, since showing
    // applies them.
    w->setOuterWidth(976);
    w->CppWebBrowser1->widget()->setFixedWidth(482);
    prepareLesson(marksOf(3));
    // The splitter handle is 1 pixel wide.
    QCOMPARE(w->Splitter1->handleWidth(), 1);
    QTRY_COMPARE(w->CppWebBrowser1->widget()->width(), 482);
    QCOMPARE(w->textPaneWidth(), 482);
    // The learner can still drag the splitter.
    QCOMPARE(w->CppWebBrowser1->widget()->maximumWidth(), QWIDGETSIZE_MAX);
    // Asking for a width after showing resizes the pane; the QTRY wait lets the layout catch up.
    w->setTextPaneWidth(300);
    QTRY_COMPARE(w->CppWebBrowser1->widget()->width(), 300);

    // A width asked for after the fixed one wins at the next showing.
    w->hide();
    w->CppWebBrowser1->widget()->setFixedWidth(482);
    w->setTextPaneWidth(350);
    w->show();
    QTRY_COMPARE(w->CppWebBrowser1->widget()->width(), 350);
}

void tst_WorkFrm::helpAndExit()
{
    prepareLesson(marksOf(3), "4");
    w->BaseDir = "C:\\course";
    click(w->m44);
    // The help path is BaseDir plus help\help_<type>.htm, so lesson type "4" opens help_4.htm.
    QCOMPARE(platform->fakeShell.opened, QStringList({"C:\\course\\help\\help_4.htm"}));
    QVERIFY(w->isVisible());
    click(w->m11);
    // Exit after Run hides the window and stops the player.
    click(w->m55);
    QVERIFY(!w->isVisible());
    QCOMPARE(player()->mode(), FakeMediaPlayer::Stopped);
}

void tst_WorkFrm::closingStopsLoop()
{
    prepareLesson(marksOf(6));
    loadPages(6, 6);
    defineRange(2, 4);
    click(w->caa);
    // One step inside the loop before closing, so the timer and player are running when close
    // comes.
    tick();
    w->close();
    QVERIFY(!w->Timer1->isActive());
    QCOMPARE(player()->mode(), FakeMediaPlayer::Stopped);
    QVERIFY(errors().isEmpty());
}

// QTEST_MAIN builds main; the moc include is needed because the Q_OBJECT class is declared in this
// file.
QTEST_MAIN(tst_WorkFrm)
#include "tst_workfrm.moc"
