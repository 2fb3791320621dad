// The listening and recording window on the deterministic platform: pages are
// in-memory documents, players run on a clock the test advances, the highlight
// step is ticked by hand (or by its own timer where said).

#include "application.h"
#include "courseerror.h"
#include "coursefiles.h"
#include "dispatcher.h"
#include "fakeplatform.h"
#include "main.h"
#include "systemmouse.h"
#include "unprivileged.h"
#include "viewtxt.h"

#include <QFile>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <limits>
#include <memory>

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The course windows on a fresh fake platform, a temporary course folder
// with "data/empty.wav", and the message boxes and save dialogs captured.
// Lessons are opened by the run-lesson handler, as the learner opens them.
struct Lesson
{
    FakePlatform &platform = FakePlatform::install();
    QTemporaryDir dir;
    TViewTxtFrm *w = nullptr;
    QStringList dialogProposals;  // the file each save dialog proposed
    QString dialogAnswer;         // what the learner picks; empty = Cancel
    // "title|text" of the window's boxes; the application's error box.
    QStringList boxes() const { return platform.fakeMessages.titledTexts(Messages::Kind::Box); }
    QStringList errors() const { return platform.fakeMessages.texts(Messages::Kind::Error); }

    Lesson()
    {
        createCourseWindows();
        w = ViewTxtFrm;
        QDir(dir.path()).mkpath("data/marks");
        writeFile(dir.path() + "/data/empty.wav", "EMPTY");
        MainFrm->BaseDir = dir.path();
        MainFrm->BasePath = dir.path() + "\\";
        w->BaseDir = dir.path();
        w->saveDialogHook = [this](const QString &proposed) {
            dialogProposals << proposed;
            return dialogAnswer;
        };
        // The window is set up but not run modally; tests drive it.
        Dispatcher::setShowHook([](QDialog *) {});
        MainFrm->TreeView1->setCurrentItem(new QTreeWidgetItem(MainFrm->TreeView1, {"Lesson"}));
    }
    ~Lesson()
    {
        platform.fakeMessages.whileShown = {};
        // Close without the window's own saving: the hidden window ignores reject.
        w->Timer1->stop();
        w->Timer2->stop();
        destroyCourseWindows();
        Dispatcher::setShowHook({});
    }

    FakeMediaPlayer *player1() const { return static_cast<FakeMediaPlayer *>(w->MediaPlayer1); }
    FakeMediaPlayer *player2() const { return static_cast<FakeMediaPlayer *>(w->MediaPlayer2); }
    FakePageControl *page() const { return static_cast<FakePageControl *>(w->CppWebBrowser1); }
    FakeDocument *doc() const { return page()->fakeDocument(); }
    QString temp() const { return dir.path() + "/data/temp.wav"; }
    QString umarks() const { return dir.path() + "/data/umarks.txt"; }

    // Opens a lesson of the window's types through the run-lesson handler: a
    // catalogue row of that type, its marks file and time limit.
    void setUp(const QString &type, const QStringList &marks, int timeLimit = 0)
    {
        MainFrm->TypeList.setLines({type});
        MainFrm->TitleList.setLines({"Lesson"});
        MainFrm->TextList.setLines({"lesson.htm"});
        MainFrm->MarksList.setLines({"lesson.txt"});
        MainFrm->SoundList.setLines({"lesson.wav"});
        MainFrm->TimeList.setLines({QString::number(timeLimit)});
        QByteArray marksFile;
        for (const QString &m : marks)
            marksFile += m.toLatin1() + "\r\n";
        writeFile(dir.path() + "/data/marks/lesson.txt", marksFile);
        MainFrm->m22Click();
        QCOMPARE(w->LessonType, type);
        player1()->log.clear();
        player2()->log.clear();
    }

    // The page finishes loading with `sentences` sentences.
    void load(int sentences)
    {
        page()->completeLoad(FakeDocument::lessonPage(sentences));
        doc()->log.clear();
    }

    void tick() { w->Timer1Timer(); }
    // Advances the lesson sound by ms, then ticks.
    void playAndTick(int ms)
    {
        player1()->advance(ms);
        tick();
    }
    QString cls(int n) const { return doc()->classes.value(QStringLiteral("t%1").arg(n)); }
    // The sentences currently highlighted.
    QList<int> highlighted() const
    {
        QList<int> out;
        for (auto it = doc()->classes.cbegin(); it != doc()->classes.cend(); ++it)
            if (it.value() == "instext" || it.value() == "inscomm")
                out << it.key().mid(1).toInt();
        std::sort(out.begin(), out.end());
        return out;
    }
};

const QStringList kMarks{"1000", "2000", "3000", "4000"};

void moveOver(QWidget *widget)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), widget->mapToGlobal(QPointF(5, 5)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

} // namespace

class TestViewTxtFrm : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void createdState();
    void pageLoadHighlightsFirstSentence_data();
    void pageLoadHighlightsFirstSentence();
    void advance_data();
    void advance();
    void highlightFollowsAdvanceByOneTick();
    void timerDrivesHighlight();
    void playPauseContinueStop();
    void continueRestartsSentence_data();
    void continueRestartsSentence();
    void stopWhilePaused();
    void trackBarJump();
    void trackBarChangeSemantics();
    void failingStep_data();
    void failingStep();
    void playBeforePageLoaded();
    void soundThatCannotBeHeard_data();
    void soundThatCannotBeHeard();
    void recordingLostIsToldOnce_data();
    void recordingLostIsToldOnce();
    void recordAlong_data();
    void recordAlong();
    void recordAlongPauseAndStop();
    void secondRecordingStartsFresh();
    void timedRecordingLimitZero();
    void timedRecordingCountdown();
    void timedRecordingExtremeLimits_data();
    void timedRecordingExtremeLimits();
    void timedRecordingChosenPathAsItIs_data();
    void timedRecordingChosenPathAsItIs();
    void timedRecordingFailedCopyReported();
    void timedRecordingIntoFolderWithoutNewFiles();
    void doubleClickOnButtonIsOnePress_data();
    void doubleClickOnButtonIsOnePress();
    void closing_data();
    void closing();
    void closeWritesMarksOfListeningToo();
    void closeWithFailingPlayer();
    void hoverHighlights();
    void helpPage();
};

void TestViewTxtFrm::createdState()
{
    Lesson l;
    QCOMPARE(l.w->m11->hint(), QString("Play"));
    QCOMPARE(l.w->m22->hint(), QString("Pause"));
    QCOMPARE(l.w->m33->hint(), QString("Stop"));
    QCOMPARE(l.w->m44->hint(), QString("Help"));
    QCOMPARE(l.w->m55->hint(), QString("Exit"));
    QCOMPARE(l.w->Timer1->interval(), 250);
    QCOMPARE(l.w->Timer2->interval(), 100);
    QVERIFY(!l.w->Timer1->isActive());
    QVERIFY(!l.w->Timer2->isActive());
    QVERIFY(l.w->Document == nullptr);
    // Two players and one page of its own.
    int players = 0, pages = 0;
    for (const auto &p : l.platform.players) {
        const auto *holder = qobject_cast<QWidget *>(p ? p->parent() : nullptr);
        players += holder && holder->window() == l.w;
    }
    for (const auto &p : l.platform.pages)
        pages += p && p->widget()->window() == l.w;
    QCOMPARE(players, 2);
    QCOMPARE(pages, 1);
    QCOMPARE(l.w->TrackBar1->pageStep(), 1);
    QCOMPARE(l.w->TrackBar1->tickPosition(), QSlider::TicksBelow);
}

void TestViewTxtFrm::pageLoadHighlightsFirstSentence_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("listening") << "1" << QStringList{"click a1", "set t1 instext"};
    QTest::newRow("record along") << "3" << QStringList{"click a1", "set t1 instext"};
    QTest::newRow("timed recording") << "8" << QStringList{};
}

void TestViewTxtFrm::pageLoadHighlightsFirstSentence()
{
    QFETCH(QString, type);
    QFETCH(QStringList, expected);
    Lesson l;
    l.setUp(type, kMarks, 5);
    l.page()->completeLoad(FakeDocument::lessonPage(4));
    QCOMPARE(l.doc()->log, expected);
    QVERIFY(l.w->Document == l.doc());
    // A second load-complete takes the document again but highlights nothing.
    auto *second = FakeDocument::lessonPage(4);
    l.page()->completeLoad(second);
    QVERIFY(l.w->Document == second);
    QVERIFY(second->log.isEmpty());
}

// Player positions sampled at each tick and the sentence after it.
void TestViewTxtFrm::advance_data()
{
    QTest::addColumn<QStringList>("marks");
    QTest::addColumn<QList<int>>("positions");
    QTest::addColumn<QList<int>>("sentence");
    QTest::addColumn<QStringList>("userMarks");
    // A sentence is left once the position is past its mark less 500 ms; at most
    // one sentence a tick.
    QTest::newRow("lead time") << kMarks << QList<int>{0, 500, 501, 501, 1501, 2600}
                               << QList<int>{1, 1, 2, 2, 3, 4} << QStringList{"1000", "2000", "3000"};
    QTest::newRow("first mark below lead time") << QStringList{"400", "2000"} << QList<int>{0}
                                                << QList<int>{2} << QStringList{"400"};
    QTest::newRow("one sentence ends in its tick") << QStringList{"1000"} << QList<int>{0, 501}
                                                   << QList<int>{1, 1} << QStringList{"1000"};
    QTest::newRow("end of the marks") << QStringList{"1000", "2000"} << QList<int>{600, 1600}
                                      << QList<int>{2, 1} << QStringList{"1000", "2000"};
}

void TestViewTxtFrm::advance()
{
    QFETCH(QStringList, marks);
    QFETCH(QList<int>, positions);
    QFETCH(QList<int>, sentence);
    QFETCH(QStringList, userMarks);
    Lesson l;
    l.setUp("1", marks);
    l.load(int(marks.size()));
    l.w->m11Click();
    QVERIFY(l.w->Timer1->isActive());
    for (int i = 0; i < positions.size(); ++i) {
        l.player1()->advance(positions[i] - l.player1()->Position());
        l.tick();
        QCOMPARE(l.w->CurrentLine, sentence[i]);
        if (sentence[i] > 1)
            QCOMPARE(l.w->TrackBar1->value(), sentence[i] - 1);
    }
    QCOMPARE(l.w->UserMarks, userMarks);
    QVERIFY(l.boxes().isEmpty());
    if (userMarks.size() == marks.size()) {
        // The lesson ended in the tick that passed the last mark.
        QVERIFY(!l.w->Timer1->isActive());
        QCOMPARE(l.player1()->mode(), FakeMediaPlayer::Stopped);
        QCOMPARE(l.w->PositionMs, 0);
        QCOMPARE(l.w->TrackBar1->value(), 0);
        QVERIFY(l.w->TrackBar1->isEnabled());
        QCOMPARE(l.highlighted(), QList<int>{1});
        QCOMPARE(l.doc()->log.mid(l.doc()->log.size() - 3),
                 (QStringList{QString("set t%1 text").arg(marks.size()), "click a1", "set t1 instext"}));
    } else {
        QVERIFY(l.w->Timer1->isActive());
    }
}

void TestViewTxtFrm::highlightFollowsAdvanceByOneTick()
{
    Lesson l;
    l.setUp("1", kMarks);
    l.load(4);
    l.w->m11Click();
    l.playAndTick(600);   // leaves sentence 1; the highlight still shows it
    QCOMPARE(l.w->CurrentLine, 2);
    QCOMPARE(l.highlighted(), QList<int>{1});
    l.doc()->log.clear();
    l.playAndTick(100);
    QCOMPARE(l.doc()->log, (QStringList{"set t1 text", "click a2", "set t2 instext"}));
    QCOMPARE(l.highlighted(), QList<int>{2});
}

void TestViewTxtFrm::timerDrivesHighlight()
{
    Lesson l;
    l.setUp("1", kMarks);
    l.load(4);
    l.w->m11Click();
    l.player1()->advance(1600);
    // Two ticks pass sentences 1 and 2; the third shows sentence 3.
    QTRY_COMPARE_WITH_TIMEOUT(l.highlighted(), QList<int>{3}, 20000);
    QCOMPARE(l.w->CurrentLine, 3);
    QCOMPARE(l.w->PositionMs, 1600);
}

void TestViewTxtFrm::playPauseContinueStop()
{
    Lesson l;
    l.setUp("1", kMarks);
    l.load(4);
    QTest::mouseClick(l.w->m11, Qt::LeftButton);
    QCOMPARE(l.player1()->log, (QStringList{"Seek 0", "Play"}));
    QCOMPARE(l.player1()->mode(), FakeMediaPlayer::Playing);
    QVERIFY(l.w->Timer1->isActive());
    QVERIFY(!l.w->TrackBar1->isEnabled());

    // Play while playing does nothing.
    QTest::mouseClick(l.w->m11, Qt::LeftButton);
    QCOMPARE(l.player1()->log.size(), 2);

    l.playAndTick(600);
    l.playAndTick(1000);
    QCOMPARE(l.w->CurrentLine, 3);

    QTest::mouseClick(l.w->m22, Qt::LeftButton);   // Pause
    QCOMPARE(l.player1()->mode(), FakeMediaPlayer::Paused);
    QVERIFY(!l.w->Timer1->isActive());
    QCOMPARE(l.w->Paused, 1);
    QCOMPARE(l.w->m22->hint(), QString("Continue"));
    QVERIFY(!l.w->TrackBar1->isEnabled());

    QTest::mouseClick(l.w->m22, Qt::LeftButton);   // Continue from the start of sentence 3
    QCOMPARE(l.player1()->log.mid(l.player1()->log.size() - 2), (QStringList{"Seek 2000", "Play"}));
    QVERIFY(l.w->Timer1->isActive());
    QCOMPARE(l.w->Paused, 0);
    QCOMPARE(l.w->m22->hint(), QString("Pause"));

    l.tick();
    l.doc()->log.clear();
    l.player1()->log.clear();
    QTest::mouseClick(l.w->m33, Qt::LeftButton);   // Stop
    QCOMPARE(l.player1()->log, QStringList{"Stop"});
    QCOMPARE(l.doc()->log,
             (QStringList{"set t2 text", "set t3 text", "click a1", "set t1 instext"}));
    QCOMPARE(l.w->CurrentLine, 1);
    QCOMPARE(l.w->PositionMs, 0);
    QCOMPARE(l.w->TrackBar1->value(), 0);
    QVERIFY(l.w->TrackBar1->isEnabled());
    QVERIFY(!l.w->Timer1->isActive());
    QVERIFY(l.boxes().isEmpty());
}

void TestViewTxtFrm::continueRestartsSentence_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("seek");
    QTest::newRow("sentence 1") << 100 << "Seek 0";
    QTest::newRow("sentence 2") << 600 << "Seek 1000";
}

void TestViewTxtFrm::continueRestartsSentence()
{
    QFETCH(int, position);
    QFETCH(QString, seek);
    Lesson l;
    l.setUp("1", kMarks);
    l.load(4);
    l.w->m11Click();
    l.playAndTick(position);
    l.w->m22Click();
    l.player1()->log.clear();
    l.w->m22Click();
    QCOMPARE(l.player1()->log, (QStringList{seek, "Play"}));
}

void TestViewTxtFrm::stopWhilePaused()
{
    Lesson l;
    l.setUp("1", kMarks);
    l.load(4);
    l.w->m11Click();
    l.playAndTick(600);
    l.playAndTick(1000);
    l.w->m22Click();   // Pause at sentence 3
    l.player1()->log.clear();
    l.w->m33Click();
    // Stop leaves Paused; the track bar back at 0 runs the jump, whose seek
    // leaves the player stopped at the end of sentence 1.
    QCOMPARE(l.w->Paused, 1);
    QCOMPARE(l.w->CurrentLine, 1);
    QCOMPARE(l.player1()->log, QStringList{"Seek 1000"});
    QCOMPARE(l.player1()->mode(), FakeMediaPlayer::Stopped);
    QCOMPARE(l.highlighted(), QList<int>{1});
    // Play starts from sentence 1.
    l.player1()->log.clear();
    l.w->m11Click();
    QCOMPARE(l.player1()->log, (QStringList{"Seek 0", "Play"}));
}

void TestViewTxtFrm::trackBarJump()
{
    Lesson l;
    l.setUp("1", kMarks);
    l.load(4);
    l.w->TrackBar1->setValue(2);   // runs the jump before returning
    QCOMPARE(l.w->CurrentLine, 3);
    QCOMPARE(l.w->PositionMs, 3000);   // the end of sentence 3, not its start
    QCOMPARE(l.w->LastHighlighted, 3);
    QCOMPARE(l.player1()->log, QStringList{"Seek 3000"});
    QCOMPARE(l.doc()->log,
             (QStringList{"set t2 text", "set t4 text", "set t1 text", "click a3", "set t3 instext"}));
    QCOMPARE(l.highlighted(), QList<int>{3});

    // The last position: no sentence after it to un-highlight.
    l.doc()->log.clear();
    l.w->TrackBar1->setValue(3);
    QCOMPARE(l.doc()->log, (QStringList{"set t3 text", "set t3 text", "click a4", "set t4 instext"}));

    // Play seeks again to the start of the sentence.
    l.player1()->log.clear();
    l.w->m11Click();
    QCOMPARE(l.player1()->log, (QStringList{"Seek 3000", "Play"}));

    // While the highlight runs, settings only move the bar.
    l.doc()->log.clear();
    l.w->TrackBar1->setValue(1);
    QCOMPARE(l.w->CurrentLine, 4);
    QVERIFY(l.doc()->log.isEmpty());
}

void TestViewTxtFrm::trackBarChangeSemantics()
{
    Lesson l;
    l.setUp("1", kMarks);
    l.load(4);
    l.w->TrackBar1->setValue(1);
    l.doc()->log.clear();
    // The same value again: no event.
    l.w->TrackBar1->setValue(1);
    QVERIFY(l.doc()->log.isEmpty());
    // Out of range: clamped to the maximum.
    l.w->TrackBar1->setValue(99);
    QCOMPARE(l.w->CurrentLine, 4);
    // The learner's scroll that leaves the position unchanged raises it again,
    // and the jump ends in the same state.
    l.doc()->log.clear();
    l.w->TrackBar1->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(l.w->TrackBar1->value(), 3);
    QCOMPARE(l.doc()->log.last(), QString("set t4 instext"));
    QCOMPARE(l.highlighted(), QList<int>{4});
    // A changed position from the learner raises it once.
    l.doc()->log.clear();
    l.w->TrackBar1->triggerAction(QAbstractSlider::SliderSingleStepSub);
    QCOMPARE(l.w->CurrentLine, 3);
    QCOMPARE(l.doc()->log.count("set t3 instext"), 1);
    // A maximum below 0 (an empty marks list) is ignored.
    l.w->TrackBar1->setMaximum(-1);
    QCOMPARE(l.w->TrackBar1->minimum(), 0);
    QCOMPARE(l.w->TrackBar1->maximum(), 3);
    QCOMPARE(l.w->TrackBar1->value(), 2);
}

// A failing highlight step: one "Error!" box after Timer1 is off.
void TestViewTxtFrm::failingStep_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("marks");
    QTest::addColumn<int>("sentences");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty marks list") << "1" << QStringList{} << 3 << "List index out of bounds (0)";
    QTest::newRow("letters in a marks line") << "1" << QStringList{"1x0"} << 3
                                             << "'1x0' is not a valid integer value";
    QTest::newRow("letters while recording") << "3" << QStringList{"abc"} << 3
                                             << "'abc' is not a valid integer value";
    QTest::newRow("page without the sentence") << "1" << QStringList{"100", "5000"} << 1
                                               << "The page has no element \"a2\"";
    // The box quotes only the start of a huge bad line.
    QTest::newRow("10 MB marks line") << "1" << QStringList{"100", QString(10 * 1024 * 1024, u'7') + 'x'} << 3
                                      << "'" + QString(79, u'7') + QStringLiteral("\u2026' is not a valid integer value");
}

void TestViewTxtFrm::failingStep()
{
    QFETCH(QString, type);
    QFETCH(QStringList, marks);
    QFETCH(int, sentences);
    QFETCH(QString, message);
    bool timerOffAtBox = false;   // outlives the hook that sets it
    Lesson l;
    l.setUp(type, marks);
    l.load(sentences);
    l.platform.fakeMessages.whileShown = [&](const FakeMessages::Shown &) {
        timerOffAtBox = !l.w->Timer1->isActive();
    };
    l.w->m11Click();
    for (int i = 0; i < 3 && l.w->Timer1->isActive(); ++i)
        l.tick();   // the failing sentence may be the second
    QCOMPARE(l.boxes(), QStringList{"Error!|" + message});
    QVERIFY(l.boxes()[0].size() < 200);
    QVERIFY(timerOffAtBox);
    QVERIFY(!l.w->Timer1->isActive());
    // Further ticks of a stopped timer are not delivered; the lesson stays put.
    QCOMPARE(l.player1()->mode(), type == "1" ? FakeMediaPlayer::Playing : FakeMediaPlayer::Recording);
}

void TestViewTxtFrm::soundThatCannotBeHeard_data()
{
    QTest::addColumn<QString>("type");
    QTest::newRow("listening") << "1";
    QTest::newRow("recording with the lesson sound") << "11";
}

// The player reports a lesson sound it cannot play after Play has returned:
// the report reaches the learner once, as a sound that cannot be opened. A
// listening highlight stops with the sound; a recording's guide goes on.
void TestViewTxtFrm::soundThatCannotBeHeard()
{
    QFETCH(QString, type);
    const bool listening = type == "1";
    Lesson l;
    l.setUp(type, kMarks);
    l.load(4);
    FakeMediaPlayer *lessonSound = listening ? l.player1() : l.player2();
    lessonSound->failPlay = true;
    l.w->m11Click();
    QVERIFY(l.errors().isEmpty());
    QVERIFY(l.w->Timer1->isActive());
    QTRY_COMPARE(l.errors().size(), 1);
    QCOMPARE(l.errors()[0], "Cannot open the sound file " + lessonSound->FileName);
    QVERIFY(l.boxes().isEmpty());
    QCOMPARE(l.w->Timer1->isActive(), !listening);
    if (!listening) {
        QCOMPARE(l.player1()->mode(), FakeMediaPlayer::Recording);
        for (int i = 0; i < 4 && l.w->CurrentLine == 1; ++i)
            l.tick();
        QCOMPARE(l.w->CurrentLine, 2);   // the guide goes on by its count
    } else {
        QCOMPARE(l.w->CurrentLine, 1);
        // Play again: tried again, reported again.
        l.w->m11Click();
        QTRY_COMPARE(l.errors().size(), 2);
        QVERIFY(!l.w->Timer1->isActive());
    }
}

void TestViewTxtFrm::recordingLostIsToldOnce_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("lessonSoundFirst");   // its report comes first
    QTest::newRow("record along") << "3" << false;
    QTest::newRow("with the lesson sound, the recording told first") << "11" << false;
    QTest::newRow("with the lesson sound, the lesson sound told first") << "11" << true;
}

// The sound system goes away during a recording: one box tells it, whichever
// player reports first, and Stop then saves what was recorded.
void TestViewTxtFrm::recordingLostIsToldOnce()
{
    QFETCH(QString, type);
    QFETCH(bool, lessonSoundFirst);
    Lesson l;
    l.setUp(type, kMarks);
    l.load(4);
    l.w->m11Click();
    l.tick();
    const QString lost = "The recording stopped: the sound system went away";
    if (lessonSoundFirst) {
        // The recording's report comes while the first box is up.
        l.platform.fakeMessages.whileShown = [&](const auto &) { l.player1()->loseRecording(lost); };
        Q_EMIT l.player2()->playFailed("The sound stopped: the sound system went away");
    } else {
        l.player1()->loseRecording(lost);
    }
    QCOMPARE(l.errors(), QStringList{lessonSoundFirst ? "The sound stopped: the sound system went away" : lost});
    QCOMPARE(l.player1()->mode(), FakeMediaPlayer::Stopped);
    if (type == "11")
        QCOMPARE(l.player2()->mode(), FakeMediaPlayer::Stopped);
    l.platform.fakeMessages.whileShown = {};
    l.player1()->log.clear();
    l.w->m33Click();
    QCOMPARE(l.player1()->log.mid(0, 2), (QStringList{"Stop", "Save " + l.w->BaseDir + "\\data\\temp.wav"}));
    QCOMPARE(l.w->RecordingSaved, 1);
    QCOMPARE(l.errors().size(), 1);
    QVERIFY(l.boxes().isEmpty());
}

void TestViewTxtFrm::playBeforePageLoaded()
{
    Lesson l;
    l.setUp("1", kMarks);
    l.w->m11Click();
    QCOMPARE(l.boxes().size(), 1);
    QVERIFY(l.boxes()[0].endsWith("|Ошибка инициализации документа."));
    QCOMPARE(l.player1()->mode(), FakeMediaPlayer::Playing);   // the sound starts anyway
    l.tick();
    QCOMPARE(l.boxes().size(), 2);
    QVERIFY(l.boxes()[1].startsWith("Error!|"));
    QVERIFY(!l.w->Timer1->isActive());
    // Once the page has loaded, Play works without a message.
    l.load(4);
    l.w->m11Click();
    l.tick();
    QCOMPARE(l.boxes().size(), 2);
    QCOMPARE(l.highlighted(), QList<int>{1});
}

void TestViewTxtFrm::recordAlong_data()
{
    QTest::addColumn<QString>("type");
    QTest::newRow("record along") << "3";
    QTest::newRow("record along with the lesson sound") << "11";
}

void TestViewTxtFrm::recordAlong()
{
    QFETCH(QString, type);
    Lesson l;
    l.setUp(type, {"600", "1000", "1500"});
    l.load(3);
    l.w->UserMarks = QStringList{"old"};
    QTest::mouseClick(l.w->m11, Qt::LeftButton);
    QVERIFY(l.w->UserMarks.isEmpty());
    QCOMPARE(l.player1()->log, QStringList{"StartRecording"});
    QVERIFY(l.w->Timer1->isActive());
    QVERIFY(l.w->Timer2->isActive());
    QVERIFY(!l.w->TrackBar1->isEnabled());
    QCOMPARE(l.w->m22->hint(), QString("Pause"));
    if (type == "11")
        QCOMPARE(l.player2()->log, (QStringList{"Seek 0", "Play"}));
    else
        QVERIFY(l.player2()->log.isEmpty());

    // Ticks count 250 ms each, whatever the players say.
    l.player2()->advance(5000);
    const QList<int> sentence{2, 2, 3, 3, 1};   // positions 250, 500, 750, 1000, 1250
    for (int expected : sentence) {
        l.tick();
        QCOMPARE(l.w->CurrentLine, expected);
    }
    QCOMPARE(l.w->UserMarks, (QStringList{"600", "1000", "1500"}));
    QVERIFY(!l.w->Timer1->isActive());
    QVERIFY(!l.w->Timer2->isActive());
    QVERIFY(!l.w->TrackBar1->isEnabled());
    QCOMPARE(l.w->RecordingSaved, 1);
    QCOMPARE(l.player1()->log.mid(1), (QStringList{"Stop", "Save " + l.w->BaseDir + "\\data\\temp.wav"}));
    if (type == "11")
        QCOMPARE(l.player2()->log.last(), QString("Stop"));
    QCOMPARE(l.highlighted(), QList<int>{1});
    QCOMPARE(l.w->PositionMs, 0);
    QVERIFY(l.boxes().isEmpty());
}

void TestViewTxtFrm::recordAlongPauseAndStop()
{
    Lesson l;
    l.setUp("11", kMarks);
    l.load(4);
    l.w->m11Click();
    for (int i = 0; i < 4; ++i)
        l.tick();   // 1000 ms: sentence 2
    QCOMPARE(l.w->CurrentLine, 2);
    l.w->m22Click();   // Pause the guide
    QCOMPARE(l.player1()->mode(), FakeMediaPlayer::Recording);
    QCOMPARE(l.player2()->mode(), FakeMediaPlayer::Paused);
    QVERIFY(!l.w->Timer1->isActive());
    QCOMPARE(l.w->m22->hint(), QString("Continue"));
    // Start record is refused while the guide is paused.
    l.player1()->log.clear();
    l.w->m11Click();
    QVERIFY(l.player1()->log.isEmpty());
    QVERIFY(!l.w->Timer1->isActive());
    // Continue: the lesson sound restarts at sentence 2, the count goes on.
    l.player2()->log.clear();
    l.w->m22Click();
    QCOMPARE(l.player2()->log, (QStringList{"Seek 1000", "Play"}));
    QVERIFY(l.w->Timer1->isActive());
    l.tick();
    QCOMPARE(l.w->PositionMs, 1250);
    // Stop record: stopped and saved, back to sentence 1.
    l.player1()->log.clear();
    QTest::mouseClick(l.w->m33, Qt::LeftButton);
    QCOMPARE(l.player1()->log, (QStringList{"Stop", "Save " + l.w->BaseDir + "\\data\\temp.wav", "Stop"}));
    QCOMPARE(l.player2()->mode(), FakeMediaPlayer::Stopped);
    QCOMPARE(l.w->RecordingSaved, 1);
    QCOMPARE(l.w->CurrentLine, 1);
    QVERIFY(!l.w->Timer1->isActive());
    QVERIFY(!l.w->Timer2->isActive());
    QVERIFY(!l.w->TrackBar1->isEnabled());
    QCOMPARE(l.highlighted(), QList<int>{1});
    QVERIFY(l.dialogProposals.isEmpty());
}

void TestViewTxtFrm::secondRecordingStartsFresh()
{
    Lesson l;
    l.setUp("3", kMarks);
    l.load(4);
    QCOMPARE(readAll(l.temp()), QByteArray("EMPTY"));
    l.w->m11Click();
    l.w->m33Click();
    writeFile(l.temp(), "RECORDED");   // what the device saved
    l.player1()->log.clear();
    l.w->m11Click();
    QCOMPARE(l.player1()->log,
             (QStringList{"Close", "Open " + l.w->BaseDir + "\\data\\temp.wav", "StartRecording"}));
    QCOMPARE(readAll(l.temp()), QByteArray("EMPTY"));
    QCOMPARE(l.w->RecordingSaved, 0);

    // A reopening that fails leaves RecordingSaved set and records nothing.
    l.w->m33Click();
    l.player1()->failOpen = true;
    l.player1()->log.clear();
    QVERIFY_THROWS_EXCEPTION(CourseError, l.w->m11Click());
    QCOMPARE(l.w->RecordingSaved, 1);
    QVERIFY(!l.player1()->log.contains("StartRecording"));
    QVERIFY(!l.w->Timer1->isActive());
}

void TestViewTxtFrm::timedRecordingLimitZero()
{
    bool timer2OffAtDialog = false;   // outlives the hook that sets it
    Lesson l;
    l.setUp("8", {}, 0);
    l.load(4);
    const QString chosen = l.dir.path() + "/mine.wav";
    l.dialogAnswer = chosen;
    l.w->m11Click();
    QCOMPARE(l.player1()->log, QStringList{"StartRecording"});
    QVERIFY(l.w->Timer1->isActive());
    QVERIFY(l.w->Timer2->isActive());
    // Ticks of the highlight do nothing in a timed recording; Pause neither.
    l.tick();
    l.w->m22Click();
    QVERIFY(l.doc()->log.isEmpty());
    QCOMPARE(l.w->Paused, 0);

    writeFile(l.temp(), "TAKE1");
    l.w->saveDialogHook = [&](const QString &proposed) {
        timer2OffAtDialog = !l.w->Timer2->isActive();
        l.dialogProposals << proposed;
        return l.dialogAnswer;
    };
    l.w->Timer2Timer();   // time is up at the first countdown tick
    QVERIFY(timer2OffAtDialog);
    QCOMPARE(l.dialogProposals, QStringList{QString()});
    QCOMPARE(readAll(chosen), QByteArray("TAKE1"));
    QCOMPARE(l.player1()->log.mid(1), (QStringList{"Stop", "Save " + l.w->BaseDir + "\\data\\temp.wav"}));
    QCOMPARE(l.w->RecordingSaved, 1);
    QVERIFY(l.w->Timer1->isActive());   // so Start record stays refused
    QVERIFY(!l.w->Timer2->isActive());

    l.player1()->log.clear();
    l.w->m11Click();
    QVERIFY(l.player1()->log.isEmpty());

    // Stop record saves again and offers the dialog again, proposing the last
    // file; Cancel leaves that file alone.
    writeFile(l.temp(), "TAKE2");
    l.dialogAnswer.clear();
    l.w->m33Click();
    QCOMPARE(l.dialogProposals, (QStringList{QString(), chosen}));
    QCOMPARE(readAll(chosen), QByteArray("TAKE1"));
    QCOMPARE(l.player1()->log, (QStringList{"Stop", "Save " + l.w->BaseDir + "\\data\\temp.wav", "Stop"}));
    QVERIFY(l.w->Timer1->isActive());
    QVERIFY(l.boxes().isEmpty());

    // Confirming replaces the chosen file.
    l.dialogAnswer = chosen;
    l.w->m33Click();
    QCOMPARE(readAll(chosen), QByteArray("TAKE2"));
}

void TestViewTxtFrm::timedRecordingCountdown()
{
    Lesson l;
    l.setUp("8", {}, 2);
    l.load(4);
    l.w->m11Click();
    int ticks = 0;
    QList<int> bar;
    while (l.w->Timer2->isActive() && ticks < 50) {
        l.w->Timer2Timer();
        ++ticks;
        bar << l.w->TrackBar1->value();
    }
    // Twenty tenths, give or take the last tenth's rounding.
    QVERIFY2(ticks == 20 || ticks == 21, qPrintable(QString::number(ticks)));
    QCOMPARE(bar.at(8), 0);
    QCOMPARE(bar.at(10), 1);
    QCOMPARE(bar.last(), 2);
    QCOMPARE(l.dialogProposals.size(), 1);
    QVERIFY(l.doc()->log.isEmpty());
}

// Any int is a time limit. A negative one leaves the bar's earlier maximum
// (10 in a fresh window), so the seconds elapsed are far beyond any int: the
// bar shows its maximum and the time is up at the first tick.
void TestViewTxtFrm::timedRecordingExtremeLimits_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<bool>("timeUp");
    QTest::newRow("int min") << std::numeric_limits<int>::min() << 10 << true;
    QTest::newRow("minus one") << -1 << 10 << true;
    QTest::newRow("int max") << std::numeric_limits<int>::max() << std::numeric_limits<int>::max() << false;
}

void TestViewTxtFrm::timedRecordingExtremeLimits()
{
    QFETCH(int, limit);
    QFETCH(int, maximum);
    QFETCH(bool, timeUp);
    Lesson l;
    l.setUp("8", {}, limit);
    l.load(4);
    QCOMPARE(l.w->TrackBar1->maximum(), maximum);
    l.w->m11Click();
    l.w->Timer2Timer();
    QCOMPARE(l.w->TrackBar1->value(), timeUp ? maximum : 0);
    QCOMPARE(l.w->Timer2->isActive(), !timeUp);
    QCOMPARE(l.dialogProposals.size(), timeUp ? 1 : 0);
    QVERIFY(l.boxes().isEmpty());
    QVERIFY(l.errors().isEmpty());
}

void TestViewTxtFrm::timedRecordingChosenPathAsItIs_data()
{
    QTest::addColumn<bool>("folderExists");
    QTest::newRow("a folder of the name before the backslash exists") << true;
    QTest::newRow("no such folder") << false;
}

// The learner's file name is a local one: a backslash in it belongs to the
// name ("take\1.wav" is one file on this system).
void TestViewTxtFrm::timedRecordingChosenPathAsItIs()
{
    QFETCH(bool, folderExists);
    Lesson l;
    l.setUp("8", {}, 0);
    l.load(4);
    const QString unrelated = l.dir.path() + "/take/1.wav";
    if (folderExists) {
        QDir(l.dir.path()).mkpath("take");
        writeFile(unrelated, "UNRELATED");
    }
    l.dialogAnswer = l.dir.path() + "/take\\1.wav";
    l.w->m11Click();
    writeFile(l.temp(), "TAKE1");
    l.w->Timer2Timer();   // time is up: the dialog, then the copy
    QCOMPARE(l.dialogProposals.size(), 1);
    QCOMPARE(readAll(l.dialogAnswer), QByteArray("TAKE1"));
    QCOMPARE(readAll(unrelated), folderExists ? QByteArray("UNRELATED") : QByteArray("<missing>"));
    QCOMPARE(l.errors(), QStringList());
}

// A copy that fails is reported the way a failed save of the recording is,
// and the recording stays as it is.
void TestViewTxtFrm::timedRecordingFailedCopyReported()
{
    Lesson l;
    l.setUp("8", {}, 0);
    l.load(4);
    writeFile(l.dir.path() + "/plainfile", "x");
    // A folder that is a plain file cannot take the copy, whoever runs this.
    const QString target = l.dir.path() + "/plainfile/take.wav";
    l.dialogAnswer = target;
    l.w->m11Click();
    writeFile(l.temp(), "TAKE1");
    l.w->Timer2Timer();
    QCOMPARE(l.errors(), QStringList{"Cannot save the sound to \"" + target + "\""});
    QCOMPARE(readAll(l.temp()), QByteArray("TAKE1"));
    QCOMPARE(l.w->RecordingSaved, 1);
    QVERIFY(!l.w->Timer2->isActive());

    // Stop record offers the dialog again; a good target then gets the copy.
    l.dialogAnswer = l.dir.path() + "/take.wav";
    l.w->m33Click();
    QCOMPARE(l.errors().size(), 1);
    QCOMPARE(readAll(l.dialogAnswer), QByteArray("TAKE1"));
}

// The copy is written beside the chosen file and renamed over it; where no
// new file can be made, a writable chosen file is written in place.
void TestViewTxtFrm::timedRecordingIntoFolderWithoutNewFiles()
{
    Lesson l;
    l.setUp("8", {}, 0);
    l.load(4);
    const QString folder = l.dir.path() + "/takes";
    QVERIFY(QDir().mkpath(folder));
    const QString chosen = folder + "/take.wav";
    writeFile(chosen, "EARLIER TAKE, LONGER THAN THE NEW ONE");
    const auto readAndEnter = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther
                              | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    QVERIFY(QFile::setPermissions(l.dir.path(), readAndEnter));
    QVERIFY(QFile::setPermissions(l.dir.path() + "/data", readAndEnter));
    QVERIFY(QFile::setPermissions(folder, readAndEnter));
    QVERIFY(QFile::setPermissions(chosen, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                              | QFileDevice::WriteGroup | QFileDevice::ReadOther
                                              | QFileDevice::WriteOther));
    writeFile(l.temp(), "TAKE1");
    QVERIFY(QFile::setPermissions(l.temp(), QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    const auto restore = qScopeGuard([&] {
        for (const QString &d : {l.dir.path(), l.dir.path() + "/data", folder})
            QFile::setPermissions(d, readAndEnter | QFileDevice::WriteOwner);
    });
    l.dialogAnswer = chosen;
    l.w->m11Click();
    {
        UnprivilegedFiles asUser;
        if (!asUser.active() || UnprivilegedFiles::canCreateIn(folder))
            QSKIP("cannot make a folder where this user cannot make new files");
        l.w->m33Click();   // Stop record: saved, the dialog, the copy
    }
    QCOMPARE(l.errors(), QStringList());
    QCOMPARE(readAll(chosen), QByteArray("TAKE1"));
}

void TestViewTxtFrm::doubleClickOnButtonIsOnePress_data()
{
    QTest::addColumn<QString>("type");
    QTest::newRow("listening") << "1";
    QTest::newRow("record along with the lesson sound") << "11";
}

// A double click on Pause pauses once; it does not pause and continue at
// once (listening) or restart the guide sound (record along).
void TestViewTxtFrm::doubleClickOnButtonIsOnePress()
{
    QFETCH(QString, type);
    Lesson l;
    l.setUp(type, kMarks);
    l.load(4);
    l.w->show();
    QVERIFY(QTest::qWaitForWindowExposed(l.w));
    l.w->m11Click();
    l.player1()->log.clear();
    l.player2()->log.clear();
    SystemMouse::doubleClick(l.w->m22, QPoint(20, 20));
    QCOMPARE(l.w->Paused, 1);
    QCOMPARE(l.w->m22->hint(), QString("Continue"));
    QVERIFY(!l.w->Timer1->isActive());
    if (type == "1") {
        QCOMPARE(l.player1()->log, QStringList{"Pause"});
    } else {
        QCOMPARE(l.player1()->log, QStringList());
        QCOMPARE(l.player2()->log, QStringList{"Pause"});
    }
    // The next single click is a press of its own: Continue.
    SystemMouse::click(l.w->m22, QPoint(20, 20));
    QCOMPARE(l.w->Paused, 0);
    QVERIFY(l.w->Timer1->isActive());
}

// Closing through Exit in each mode.
void TestViewTxtFrm::closing_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("started");
    QTest::newRow("listening, playing") << "1" << true;
    QTest::newRow("record along, not started") << "3" << false;
    QTest::newRow("record along, recording") << "3" << true;
    QTest::newRow("with the lesson sound, recording") << "11" << true;
    QTest::newRow("timed, recording") << "8" << true;
}

void TestViewTxtFrm::closing()
{
    QFETCH(QString, type);
    QFETCH(bool, started);
    Lesson l;
    l.setUp(type, kMarks, 30);
    l.load(4);
    l.w->show();
    QVERIFY(QTest::qWaitForWindowExposed(l.w));
    l.w->UserMarks = QStringList{"left over"};
    if (started) {
        l.w->m11Click();
        l.tick();
        l.tick();
        l.tick();   // 750 ms recorded: sentence 1 passed
        l.w->Timer2Timer();
    }
    l.player1()->log.clear();
    QTest::mouseClick(l.w->m55, Qt::LeftButton);
    QVERIFY(!l.w->isVisible());
    QVERIFY(!l.w->Timer1->isActive());
    QVERIFY(!l.w->Timer2->isActive());
    QVERIFY(l.player1()->mode() != FakeMediaPlayer::Playing && l.player1()->mode() != FakeMediaPlayer::Recording);
    QVERIFY(l.player2()->mode() != FakeMediaPlayer::Playing);
    QVERIFY(l.dialogProposals.isEmpty());
    QVERIFY(l.boxes().isEmpty());
    if (type == "1") {
        QCOMPARE(l.player1()->log, QStringList{"Stop"});
        QVERIFY(!QFile::exists(l.umarks()));
        return;
    }
    QCOMPARE(l.player1()->log, (QStringList{"Stop", "Save " + l.w->BaseDir + "\\data\\temp.wav"}));
    QByteArray expected;
    if (!started)
        expected = "left over\r\n";
    else if (type != "8")
        expected = "1000\r\n";
    QCOMPARE(readAll(l.umarks()), expected);
}

void TestViewTxtFrm::closeWritesMarksOfListeningToo()
{
    // Marks passed while listening stay in the list; a record lesson closed
    // without recording writes them.
    Lesson l;
    l.setUp("1", kMarks);
    l.load(4);
    l.w->m11Click();
    l.playAndTick(600);
    l.w->m33Click();
    l.setUp("3", kMarks);
    l.w->FormClose();
    QCOMPARE(readAll(l.umarks()), QByteArray("1000\r\n"));
}

void TestViewTxtFrm::closeWithFailingPlayer()
{
    // A player that has lost its device cannot keep the window open or lose
    // the marks passed; the failure is reported once.
    Lesson l;
    l.setUp("11", kMarks);
    l.load(4);
    l.w->show();
    QVERIFY(QTest::qWaitForWindowExposed(l.w));
    l.w->m11Click();
    l.w->UserMarks = QStringList{"1000", "2000"};
    l.w->MediaPlayer1->Close();
    const qsizetype before = l.errors().size();
    QTest::mouseClick(l.w->m55, Qt::LeftButton);
    const QStringList reported = l.errors().mid(before);
    QCOMPARE(reported, QStringList{"No MCI device open"});
    QVERIFY(!l.w->isVisible());
    QVERIFY(!l.w->Timer1->isActive());
    QVERIFY(!l.w->Timer2->isActive());
    QCOMPARE(l.player2()->mode(), FakeMediaPlayer::Stopped);
    QCOMPARE(readAll(l.umarks()), QByteArray("1000\r\n2000\r\n"));
}

void TestViewTxtFrm::hoverHighlights()
{
    Lesson l;
    Picture *highlights[] = {l.w->m1, l.w->m2, l.w->m3, l.w->m4, l.w->m5};
    HotSpot *spots[] = {l.w->m11, l.w->m22, l.w->m33, l.w->m44, l.w->m55};
    for (int i = 0; i < 5; ++i) {
        moveOver(spots[i]);
        for (int k = 0; k < 5; ++k)
            QCOMPARE(!highlights[k]->isHidden(), k == i);
    }
    // A click leaves the highlight.
    l.setUp("1", kMarks);
    l.load(4);
    QTest::mouseClick(l.w->m55, Qt::LeftButton);
    QVERIFY(!l.w->m5->isHidden());
    moveOver(l.w->Image4);
    for (Picture *p : highlights)
        QVERIFY(p->isHidden());
}

void TestViewTxtFrm::helpPage()
{
    Lesson l;
    l.setUp("11", kMarks);
    QTest::mouseClick(l.w->m44, Qt::LeftButton);
    QCOMPARE(l.platform.fakeShell.opened, QStringList{l.w->BaseDir + "\\help\\help_11.htm"});
}

QTEST_MAIN(TestViewTxtFrm)
#include "tst_viewtxtfrm.moc"
