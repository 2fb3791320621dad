// Running a lesson from the catalogue: every lesson type opens its window set
// up for the row, a launch first puts the lesson windows back to rest, and a
// broken row stops with its message before any window opens.
#include "application.h"
#include "coursecopy.h"
#include "courselines.h"
#include "coursewindows.h"
#include "dispatcher.h"
#include "fakeplatform.h"
#include "main.h"
#include "multi.h"
#include "sortfrm.h"
#include "viewtxt.h"
#include "worktxt.h"

#include <QSlider>
#include <QTreeWidget>
#include "catalogueclick.h"

#include <QtTest>

namespace {

// The course the tests run: one chapter holding a row of every lesson type,
// a few codes that open nothing and a listening row with an empty marks file.
struct Row
{
    const char *caption;   // catalogue entry and window caption
    // The lesson type written to main.mtp. An empty code marks a chapter, which writeCourse writes
    // into main.mrb without the leading tab; the codes " 1", "12" and "10" in rows 11 to 13 are
    // expected to open no window.
    const char *code;
    const char *text;      // lesson page or sort file
    // Translation page, navigated to by the second page control of the translation window for
    // codes 2 and 4.
    const char *trans;
    // File under data/marks whose lines the listening and translation windows load as Marks,
    // except that playback (code 4) reads data/umarks.txt and a timed recording (code 8) keeps the
    // marks it had.
    const char *marks;
    const char *sound;
    // Limit in seconds for codes 5 to 9, read as an integer; the failures rows show that text
    // which is not an integer stops the launch with a message.
    const char *time;
};

const Row rows[] = {
    {"Глава 1", "", "", "", "", "", ""},
    {"Слушаем текст", "1", "family1.htm", "", "family1.txt", "family1.wav", ""},
    {"Текст и перевод", "2", "family2.htm", "family2_ru.htm", "family2.txt", "family2.wav", ""},
    {"Record along", "3", "city1.htm", "", "city1.txt", "city1.wav", ""},
    {"Play back", "4", "city2.htm", "city2_ru.htm", "city2.txt", "city2.wav", ""},
    {"Record with sound", "11", "family1.htm", "", "family1.txt", "family1.wav", ""},
    {"Choice test", "5", "test.htm", "", "", "", "30"},
    {"Free text", "6", "answer.htm", "", "", "", "45"},
    {"Free text, keep label", "7", "answer.htm", "", "", "", "0"},
    {"Timed recording", "8", "city1.htm", "", "", "", "12"},
    {"Sort", "9", "sort.txt", "", "", "", "20"},
    {"Unknown", "12", "family1.htm", "", "family1.txt", "family1.wav", "10"},
    {"Padded", " 1", "family1.htm", "", "family1.txt", "family1.wav", ""},
    {"No such code", "10", "family1.htm", "", "family1.txt", "family1.wav", "10"},
    {"Listen, no marks", "1", "family1.htm", "", "none.txt", "family1.wav", ""},
};
const int rowCount = int(std::size(rows));

// qobject_cast gives null when the object is not of the fake type, and the tests dereference the
// result at once, so they rely on the platform installed in init having made fakes.
FakePageControl *fakePage(PageControl *control) { return qobject_cast<FakePageControl *>(control); }
FakeMediaPlayer *fakePlayer(MediaPlayer *player) { return qobject_cast<FakeMediaPlayer *>(player); }

// Collects the texts in row order, keeping empty items, so the blank separator lines of a sort
// file appear as "".
QStringList items(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

} // namespace

class TestDispatcher : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    // Each _data slot fills the table for the slot of the same name, and QFETCH there reads its
    // columns by name and type; the column types must match or Qt Test fails the row.
    void listeningWindow_data();
    void listeningWindow();
    void translationWindow_data();
    void translationWindow();
    void testWindow_data();
    void testWindow();
    void sortWindow();
    void onlyReset_data();
    void onlyReset();
    void doubleClickRuns();
    void playbackWithoutMarks();
    void failures_data();
    void failures();
    void resetMovesTrackBarsBeforeClosing();
    void countdownLabelAcrossLaunches();
    void timedRecordingLimit_data();
    void timedRecordingLimit();
    void tooLargePage_data();
    void tooLargePage();

private:
    // Writes one line per Row, in array order, to each course table, plus the marks, sort and
    // recording files the lessons read.
    void writeCourse();
    void start();
    void launch(int row);
    // Expected paths are built with backslashes after the course folder. For example,
    // text("family1.htm") gives base + "\data\text\family1.htm". They are only compared with what
    // the fakes logged.
    QString base() const { return m_course->baseDir(); }
    QString text(const QString &name) const { return base() + "\\data\\text\\" + name; }
    QString sound(const QString &name) const { return base() + "\\data\\sound\\" + name; }
    QString tempWav() const { return base() + "\\data\\temp.wav"; }
    // Reads through CourseCopy with forward slashes; the empty none.txt gives an empty list.
    QStringList marks(const QString &name) const { return m_course->lines("data/marks/" + name); }
    // The calls the fake player recorded, as strings such as "Close", "Open <path>" and "Seek
    // <ms>".
    QStringList log(MediaPlayer *p) const { return fakePlayer(p)->log; }

    // Created in init and deleted in cleanup, so each test function and each data row gets its own
    // course copy.
    CourseCopy *m_course = nullptr;
    // Working directory before the test, handed back to closeCourseWindows in cleanup.
    QString m_oldDir;
    // Every dialog passed to the dispatcher's show hook, in the order shown; the tests compare it
    // to learn which windows a launch opened.
    QList<QDialog *> m_shown;
    // Set by FakePlatform::install in init and not deleted here.
    FakePlatform *m_platform = nullptr;
    // The application's error box, and the plain messages of the dispatcher.
    QStringList errors() const { return m_platform->fakeMessages.texts(Messages::Kind::Error); }
    QStringList messages() const { return m_platform->fakeMessages.texts(Messages::Kind::Notice); }
};

// Qt Test calls this before every test function and every data row. The show hook and the fake
// platform are set first, then the course is written, and only then are the windows opened on it.
void TestDispatcher::init()
{
    m_oldDir = QDir::currentPath();
    m_shown.clear();
    Dispatcher::setShowHook([this](QDialog *w) { m_shown << w; });
    m_platform = &FakePlatform::install();
    m_course = new CourseCopy;
    writeCourse();
    openCourseWindows(*m_course);
}

// Closes the windows opened in init and returns to the old working directory before the course
// copy goes.
void TestDispatcher::cleanup()
{
    closeCourseWindows(m_oldDir);
    delete m_course;
    m_course = nullptr;
}

void TestDispatcher::writeCourse()
{
    // Parallel lists: the nth entry of each belongs to rows[n].
    QStringList mrb, type, title, textCol, trans, marksCol, soundCol, time, descr, name;
    for (const Row &r : rows) {
        // Chapter rows go in unindented and lesson rows get a tab. doubleClickRuns expects rows[1]
        // to be the first child of the first top-level item.
        mrb << (QString::fromUtf8(r.code).isEmpty() ? "" : "\t") + QString::fromUtf8(r.caption);
        type << r.code;
        title << QString::fromUtf8(r.caption);
        name << QString::fromUtf8(r.caption);
        textCol << r.text;
        trans << r.trans;
        marksCol << r.marks;
        soundCol << r.sound;
        time << r.time;
        // Every row gets the same description page.
        descr << "family1.htm";
    }
    m_course->writeLines("main.mrb", mrb);
    m_course->writeLines("main.mtp", type);
    m_course->writeLines("zagol.mtp", title);
    m_course->writeLines("name.mtp", name);
    m_course->writeLines("text.mtp", textCol);
    m_course->writeLines("trans.mtp", trans);
    m_course->writeLines("zmarks.mtp", marksCol);
    m_course->writeLines("sound.mtp", soundCol);
    m_course->writeLines("time.mtp", time);
    m_course->writeLines("descr.mtp", descr);
    // The empty marks file of the "Listen, no marks" row.
    m_course->writeLines("data/marks/none.txt", {});
    // Two items and the pool's closing blank, one item for each target list
    // with its blank, and a line after the third blank that is dropped.
    m_course->writeLines("data/text/sort.txt", {"apple", "pear", "", "cat", "", "dog", "", "extra"});
    // Marks that playback (code 4) reads: three values, so its track bar maximum becomes 2.
    m_course->writeLines("data/umarks.txt", {"1000", "2500", "4000"});
    // Non-empty, so a test can tell whether a recording launch replaced it with empty.wav.
    m_course->writeBytes("data/temp.wav", "an old recording");
}

void TestDispatcher::start()
{
    // Shows the main window and checks that no error box came up on the way. The tree is expanded
    // so child rows have a visible rectangle to click.
    MainFrm->show();
    QVERIFY(MainFrm->isVisible());
    QCOMPARE(errors(), QStringList());
    MainFrm->TreeView1->expandAll();
}

// As the learner does it: click the entry, then the run-lesson button.
void TestDispatcher::launch(int row)
{
    clickCatalogueRow(row);
    // The catalogue click may fail the test; the run button is then not pressed, so a second
    // failure is not piled on the first.
    if (QTest::currentTestFailed())
        return;
    // m22 is the run-lesson button, and the point (2, 2) lies inside it.
    QTest::mouseClick(MainFrm->m22, Qt::LeftButton, {}, QPoint(2, 2));
}

void TestDispatcher::listeningWindow_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("recording");
    QTest::addColumn<bool>("playAlong");
    QTest::addColumn<bool>("timed");

    // Tags lead with the lesson code, while the number streamed is the index in rows. For example,
    // code 11 is rows[5] and code 8 is rows[9].
    QTest::newRow("1 listen") << 1 << false << false << false;
    QTest::newRow("3 record along") << 3 << true << false << false;
    QTest::newRow("11 record with the sound") << 5 << true << true << false;
    QTest::newRow("8 timed recording") << 9 << true << false << true;
    QTest::newRow("1 with an empty marks file") << 14 << false << false << false;
}

void TestDispatcher::listeningWindow()
{
    QFETCH(int, row);
    QFETCH(bool, recording);
    QFETCH(bool, playAlong);
    QFETCH(bool, timed);
    const Row &r = rows[row];
    start();

    // Left over from an earlier lesson: everything the launch must set again.
    TViewTxtFrm *w = ViewTxtFrm;
    w->Marks.setLines({"100", "200"});
    w->CurrentLine = w->LastHighlighted = 4;
    w->PositionMs = 1234;
    w->DocumentReady = w->Paused = w->RecordingSaved = 1;
    // The opposite of what the case expects.
    w->RecordMode = recording ? 0 : 1;
    w->PlayAlong = playAlong ? 0 : 1;
    // 42 survives only where the launch has nothing to size the bar from.
    w->TrackBar1->setMaximum(42);
    w->m22->setHint("Run");

    launch(row);
    QCOMPARE(errors(), QStringList());
    QCOMPARE(m_shown, QList<QDialog *>{w});
    QCOMPARE(w->windowTitle(), QString::fromUtf8(r.caption));
    QCOMPARE(w->LessonType, QString::fromUtf8(r.code));
    QCOMPARE(w->m11->hint(), QString::fromLatin1(recording ? "Start record" : "Play"));
    QCOMPARE(w->m33->hint(), QString::fromLatin1(recording ? "Stop record" : "Stop"));
    QCOMPARE(w->m22->hint(), QStringLiteral("Pause"));
    QCOMPARE(fakePage(w->CppWebBrowser1)->navigations, QStringList{text(r.text)});

    // Worked cases: a listening row takes its marks file and the maximum is one less than the
    // number of lines. A timed row keeps {"100", "200"} and its maximum becomes the 12-second
    // limit. The empty marks file leaves the maximum at 42.
    const QStringList expectedMarks = timed ? QStringList{"100", "200"} : marks(r.marks);
    QCOMPARE(w->Marks.lines(), expectedMarks);
    const int expectedMax = timed ? 12 : expectedMarks.isEmpty() ? 42 : int(expectedMarks.size()) - 1;
    QCOMPARE(w->TrackBar1->maximum(), expectedMax);
    QCOMPARE(w->TrackBar1->value(), 0);
    // The bar is disabled while recording.
    QCOMPARE(w->TrackBar1->isEnabled(), !recording);
    if (timed)
        QCOMPARE(w->SecondsLeft, 12.0);

    // Player 1 is closed and then opened on temp.wav when recording, or on the lesson sound
    // otherwise. Player 2 is only closed, unless the lesson plays along (code 11).
    QCOMPARE(log(w->MediaPlayer1), (QStringList{"Close", "Open " + (recording ? tempWav() : sound(r.sound))}));
    QCOMPARE(log(w->MediaPlayer2), playAlong ? QStringList({"Close", "Open " + sound(r.sound)}) : QStringList({"Close"}));
    // A recording starts from the empty template, never from the last one.
    QCOMPARE(m_course->readBytes("data/temp.wav"),
             recording ? m_course->readBytes("data/empty.wav") : QByteArray("an old recording"));

    // Counters go back to 1 and flags to 0, whatever they were left at.
    QCOMPARE(w->CurrentLine, 1);
    QCOMPARE(w->LastHighlighted, 1);
    QCOMPARE(w->PositionMs, 0);
    QCOMPARE(w->DocumentReady, 0);
    QCOMPARE(w->Paused, 0);
    QCOMPARE(w->RecordingSaved, 0);
    QCOMPARE(w->RecordMode, recording ? 1 : 0);
    QCOMPARE(w->PlayAlong, playAlong ? 1 : 0);
    // True only for the timed row.
    QCOMPARE(w->FreeRecording, timed);
    QVERIFY(!w->Timer1->isActive());
    QVERIFY(!w->Timer2->isActive());
}

void TestDispatcher::translationWindow_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("playback");
    QTest::newRow("2 text with translation") << 2 << false;
    QTest::newRow("4 own recording") << 4 << true;
}

void TestDispatcher::translationWindow()
{
    QFETCH(int, row);
    QFETCH(bool, playback);
    const Row &r = rows[row];
    start();

    TWorkTxtFrm *w = WorkTxtFrm;
    // The state-0 pictures are kept as references. The state-2 load must change c's picture, or
    // the check after launch would prove nothing.
    w->LoadUnitButtonPictures(0);
    const QImage c0 = w->c->picture().toImage();
    const QImage ca0 = w->ca->picture().toImage();
    w->LoadUnitButtonPictures(2);
    QVERIFY(w->c->picture().toImage() != c0);
    w->CurrentLine = w->LastHighlighted = 3;
    w->PositionMs = 999;
    w->DocumentReady = w->TranslationReady = w->Paused = w->CyclePlaying = 1;
    w->UnitButtonState = 2;
    w->caa->setHint("Play cycle");
    w->m22->setHint("Run");
    // A wrong width that the launch must recompute.
    w->setTextPaneWidth(100);

    launch(row);
    QCOMPARE(errors(), QStringList());
    QCOMPARE(m_shown, QList<QDialog *>{w});
    QCOMPARE(w->windowTitle(), QString::fromUtf8(r.caption));
    QCOMPARE(w->LessonType, QString::fromUtf8(r.code));
    QCOMPARE(fakePage(w->CppWebBrowser1)->navigations, QStringList{text(r.text)});
    QCOMPARE(fakePage(w->CppWebBrowser2)->navigations, QStringList{text(r.trans)});
    // Playback reads the three marks of data/umarks.txt, giving maximum 2.
    const QStringList expectedMarks = playback ? QStringList{"1000", "2500", "4000"} : marks(r.marks);
    QCOMPARE(w->Marks.lines(), expectedMarks);
    QCOMPARE(w->TrackBar1->maximum(), int(expectedMarks.size()) - 1);
    QCOMPARE(w->TrackBar1->value(), 0);
    QCOMPARE(w->TrackBar1->isEnabled(), !playback);
    QCOMPARE(log(w->MediaPlayer1), (QStringList{"Close", "Open " + (playback ? tempWav() : sound(r.sound))}));
    // The unit buttons are hidden only when playing back one's own recording.
    QCOMPARE(w->c->isHidden(), playback);
    QCOMPARE(w->caa->isHidden(), playback);
    QCOMPARE(w->c->picture().toImage(), c0);
    QCOMPARE(w->ca->picture().toImage(), ca0);
    QCOMPARE(w->caa->hint(), QStringLiteral("Begin unit"));
    QCOMPARE(w->m22->hint(), QStringLiteral("Pause"));
    // Two equal panes share what is left after both images and 6 pixels. For example, outer 806
    // with images of 100 each gives (806 - 200 - 6) / 2 = 300.
    QCOMPARE(w->textPaneWidth(), (w->outerWidth() - w->Image1->width() - w->Image2->width() - 6) / 2);

    QCOMPARE(w->CurrentLine, 1);
    QCOMPARE(w->LastHighlighted, 1);
    QCOMPARE(w->PositionMs, 0);
    QCOMPARE(w->DocumentReady, 0);
    QCOMPARE(w->TranslationReady, 0);
    QCOMPARE(w->Paused, 0);
    QCOMPARE(w->CyclePlaying, 0);
    QCOMPARE(w->UnitButtonState, 0);
    QVERIFY(!w->Timer1->isActive());
}

void TestDispatcher::testWindow_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<bool>("labelShown");
    QTest::addColumn<QString>("label");

    // Row 6 is code 5 and row 7 is code 6; both show the limit in the label.
    QTest::newRow("5 choice test") << 6 << "multi" << 30 << true << "Time countdown: 30 seconds";
    QTest::newRow("6 free text") << 7 << "txt" << 45 << true << "Time countdown: 45 seconds";
    // No limit: no countdown, and the label is left as it was.
    QTest::newRow("7 free text, no limit") << 8 << "txt" << 0 << true << "left over";
}

void TestDispatcher::testWindow()
{
    QFETCH(int, row);
    QFETCH(QString, mode);
    QFETCH(int, seconds);
    QFETCH(bool, labelShown);
    QFETCH(QString, label);
    start();
    TMultiFrm *w = MultiFrm;
    w->Label1->setText("left over");
    w->Label1->show();
    // Cleared so the comparison shows the launch set "multi" for code 5 and "txt" for codes 6 and
    // 7.
    w->Mode.clear();

    launch(row);
    QCOMPARE(errors(), QStringList());
    QCOMPARE(m_shown, QList<QDialog *>{w});
    QCOMPARE(w->windowTitle(), QString::fromUtf8(rows[row].caption));
    QCOMPARE(w->Mode, mode);
    QCOMPARE(fakePage(w->CppWebBrowser1)->navigations, QStringList{text(rows[row].text)});
    QCOMPARE(w->SecondsLeft, seconds);
    // The countdown runs only with a positive limit.
    QCOMPARE(w->Timer1->isActive(), seconds > 0);
    QCOMPARE(!w->Label1->isHidden(), labelShown);
    QCOMPARE(w->Label1->text(), label);
}

void TestDispatcher::sortWindow()
{
    start();
    TfrmSort *w = frmSort;
    w->ListBox2->addItem("from the last lesson");
    w->ListBox3->addItem("from the last lesson");
    w->ExpectedItems2 = QStringList{"old"};

    launch(10);
    QCOMPARE(errors(), QStringList());
    QCOMPARE(m_shown, QList<QDialog *>{w});
    QCOMPARE(w->windowTitle(), QStringLiteral("Sort"));
    // Lines up to and including the first blank fill ListBox1. The next block, "cat" and its
    // blank, becomes ExpectedItems2, and "dog" with its blank becomes ExpectedItems3. "extra"
    // after the third blank is dropped, and the two target lists start empty.
    QCOMPARE(items(w->ListBox1), (QStringList{"apple", "pear", ""}));
    QCOMPARE(items(w->ListBox2), QStringList());
    QCOMPARE(items(w->ListBox3), QStringList());
    QCOMPARE(w->ExpectedItems2, (QStringList{"cat", ""}));
    QCOMPARE(w->ExpectedItems3, (QStringList{"dog", ""}));
    QCOMPARE(w->SecondsLeft, 20);
    QVERIFY(w->Timer1->isActive());
    QVERIFY(!w->Label1->isHidden());
    QCOMPARE(w->Label1->text(), QStringLiteral("Time countdown: 20 seconds"));
}

void TestDispatcher::onlyReset_data()
{
    QTest::addColumn<int>("row");
    // The chapter, code 12, the padded " 1" (which is not read as 1) and code 10: each must only
    // reset the windows.
    QTest::newRow("chapter") << 0;
    QTest::newRow("unknown code") << 11;
    QTest::newRow("code with a blank") << 12;
    QTest::newRow("no code 10") << 13;
}

void TestDispatcher::onlyReset()
{
    QFETCH(int, row);
    start();
    // Leftovers of closed lessons. The intervals keep the timers from firing
    // during the test.
    ViewTxtFrm->Timer1->start(3600000);
    ViewTxtFrm->Timer2->start(3600000);
    WorkTxtFrm->Timer1->start(3600000);
    MultiFrm->Timer1->start(3600000);
    frmSort->Timer1->start(3600000);
    WorkTxtFrm->c->hide();
    WorkTxtFrm->caa->hide();
    ViewTxtFrm->FreeRecording = true;
    ViewTxtFrm->TrackBar1->setEnabled(false);
    WorkTxtFrm->TrackBar1->setEnabled(false);
    frmSort->Label1->show();
    MainFrm->m2->show();

    launch(row);
    QCOMPARE(errors(), QStringList());
    QCOMPARE(messages(), QStringList());
    QCOMPARE(m_shown, QList<QDialog *>());
    // Each player gets exactly one Close from the reset and is opened on nothing.
    for (MediaPlayer *p : {ViewTxtFrm->MediaPlayer1, ViewTxtFrm->MediaPlayer2, WorkTxtFrm->MediaPlayer1})
        QCOMPARE(log(p), QStringList{"Close"});
    QVERIFY(!ViewTxtFrm->Timer1->isActive());
    QVERIFY(!ViewTxtFrm->Timer2->isActive());
    QVERIFY(!WorkTxtFrm->Timer1->isActive());
    // The reset shows the unit buttons again, clears free recording, enables both bars and hides
    // the sort label and m2.
    QVERIFY(!WorkTxtFrm->c->isHidden());
    QVERIFY(!WorkTxtFrm->caa->isHidden());
    QVERIFY(!ViewTxtFrm->FreeRecording);
    QVERIFY(ViewTxtFrm->TrackBar1->isEnabled());
    QVERIFY(WorkTxtFrm->TrackBar1->isEnabled());
    QVERIFY(frmSort->Label1->isHidden());
    QVERIFY(MainFrm->m2->isHidden());
    // The countdowns of the test and sort windows are theirs to stop.
    QVERIFY(MultiFrm->Timer1->isActive());
    QVERIFY(frmSort->Timer1->isActive());
    // Nothing was opened anywhere.
    QCOMPARE(fakePage(ViewTxtFrm->CppWebBrowser1)->navigations, QStringList());
    QCOMPARE(fakePage(WorkTxtFrm->CppWebBrowser1)->navigations, QStringList());
    QCOMPARE(fakePage(MultiFrm->CppWebBrowser1)->navigations, QStringList());
}

void TestDispatcher::doubleClickRuns()
{
    start();
    QTreeWidget *tree = MainFrm->TreeView1;
    // The first child of the chapter is rows[1].
    QTreeWidgetItem *item = tree->topLevelItem(0)->child(0);
    const QPoint at = tree->visualItemRect(item).center();
    // The first click selects the row; press, double click and release follow as the mouse
    // delivers them. No run button is pressed, so the double click alone must open the listening
    // window.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(errors(), QStringList());
    QCOMPARE(m_shown, QList<QDialog *>{ViewTxtFrm});
    QCOMPARE(ViewTxtFrm->windowTitle(), QString::fromUtf8(rows[1].caption));
}

void TestDispatcher::playbackWithoutMarks()
{
    // A timed recording leaves no marks behind.
    m_course->writeBytes("data/umarks.txt", {});
    start();
    launch(4);
    // An empty umarks.txt gives a notice, not the error box, and no window is shown.
    QCOMPARE(messages(), QStringList{"Sound file empty."});
    QCOMPARE(errors(), QStringList());
    QCOMPARE(m_shown, QList<QDialog *>());
    TWorkTxtFrm *w = WorkTxtFrm;
    // The reset's Close only: the player is not opened on temp.wav.
    QCOMPARE(log(w->MediaPlayer1), QStringList{"Close"});
    // What was done before the check stays done.
    QCOMPARE(w->windowTitle(), QString::fromUtf8(rows[4].caption));
    QCOMPARE(fakePage(w->CppWebBrowser1)->navigations, QStringList{text(rows[4].text)});
    QCOMPARE(fakePage(w->CppWebBrowser2)->navigations, QStringList{text(rows[4].trans)});
    QVERIFY(w->c->isHidden());
    QVERIFY(w->caa->isHidden());
}

void TestDispatcher::failures_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("file");    // course file to break
    QTest::addColumn<int>("line");        // -1: remove the file, -2: cut it before the row, -3: grow it past
                                          // the size limit (a hole), -4: one empty line more than a sort
                                          // file may have, else the line to replace
    QTest::addColumn<QString>("text");    // the replacement line
    QTest::addColumn<QString>("message"); // %1: the course folder

    // %1 stands for the course folder, filled in by failures.
    QTest::newRow("missing marks file") << 1 << "data/marks/family1.txt" << -1 << ""
                                        << "Cannot open file %1/data/marks/family1.txt";
    QTest::newRow("missing recording marks") << 4 << "data/umarks.txt" << -1 << ""
                                             << "Cannot open file %1/data/umarks.txt";
    QTest::newRow("missing sort file") << 10 << "data/text/sort.txt" << -1 << ""
                                       << "Cannot open file %1/data/text/sort.txt";
    QTest::newRow("bad limit, test") << 6 << "time.mtp" << 6 << "30s" << "'30s' is not a valid integer value";
    QTest::newRow("bad limit, timed recording") << 9 << "time.mtp" << 9 << "1.5"
                                                << "'1.5' is not a valid integer value";
    QTest::newRow("bad limit, sort") << 10 << "time.mtp" << 10 << "" << "'' is not a valid integer value";
    // Each table is cut to its first row lines, so index row is one past the end. For example,
    // zagol.mtp keeps 5 lines, and row 5 gives "List index out of bounds (5)".
    QTest::newRow("short caption table") << 5 << "zagol.mtp" << -2 << "" << "List index out of bounds (5)";
    QTest::newRow("short type table") << 9 << "main.mtp" << -2 << "" << "List index out of bounds (9)";
    QTest::newRow("short sound table") << 2 << "sound.mtp" << -2 << "" << "List index out of bounds (2)";
    QTest::newRow("huge marks file") << 1 << "data/marks/family1.txt" << -3 << ""
                                     << "Cannot open file %1/data/marks/family1.txt (larger than 64 MB)";
    QTest::newRow("huge sort file") << 10 << "data/text/sort.txt" << -3 << ""
                                    << "Cannot open file %1/data/text/sort.txt (larger than 64 MB)";
    QTest::newRow("sort file of too many lines") << 10 << "data/text/sort.txt" << -4 << ""
                                                 << "Cannot open file %1/data/text/sort.txt (more than 100,000 lines)";
    // 10 MiB of '3' and an 's'. The message quotes only the first 79 characters and then an
    // ellipsis.
    QTest::newRow("huge bad limit") << 6 << "time.mtp" << 6 << QString(10 * 1024 * 1024, u'3') + 's'
                                    << "'" + QString(79, u'3') + QStringLiteral("\u2026' is not a valid integer value");
}

void TestDispatcher::failures()
{
    QFETCH(int, row);
    QFETCH(QString, file);
    QFETCH(int, line);
    QFETCH(QString, text);
    QFETCH(QString, message);
    if (line == -1)
        m_course->remove(file);
    else if (line == -2)
        m_course->writeLines(file, m_course->lines(file).mid(0, row));
    else if (line == -3)
        QVERIFY(QFile(m_course->file(file)).resize(maxCourseFileSize + 1));
    else if (line == -4)
        m_course->writeBytes(file, QByteArray(maxItemLines + 1, '\n'));
    else
        m_course->setLine(file, line, text);
    start();

    launch(row);
    // arg is applied only where the message has the placeholder.
    QCOMPARE(errors(), QStringList{message.contains("%1") ? message.arg(base()) : message});
    // Files are named as the file system has them, never with a backslash.
    QVERIFY(!errors().value(0).contains(u'\\'));
    QCOMPARE(m_shown, QList<QDialog *>());
    QCOMPARE(messages(), QStringList());
    // A bad limit starts no countdown.
    QVERIFY(!MultiFrm->Timer1->isActive());
    QVERIFY(!frmSort->Timer1->isActive());
    QVERIFY(frmSort->Label1->isHidden());
}

void TestDispatcher::resetMovesTrackBarsBeforeClosing()
{
    start();
    // A translation lesson left at its third sentence.
    launch(2);
    TWorkTxtFrm *work = WorkTxtFrm;
    // Both pages must report loaded before the bar moves the player. The sum reaches 2 only when
    // each flag is set.
    fakePage(work->CppWebBrowser1)->completeLoad(FakeDocument::lessonPage(10));
    fakePage(work->CppWebBrowser2)->completeLoad(FakeDocument::lessonPage(10));
    QTRY_COMPARE(work->DocumentReady + work->TranslationReady, 2);
    const QStringList workMarks = marks(rows[2].marks);
    // Moving to the third sentence seeks the player to the third mark.
    work->TrackBar1->setValue(2);
    QCOMPARE(log(work->MediaPlayer1).last(), "Seek " + workMarks[2]);

    // The next launch moves the bar home while the player is still open.
    launch(1);
    // mid(1) skips the Close from the first launch. The order Open, Seek to mark 2, Seek to mark
    // 0, Close shows the bar went home while the player was still open.
    QCOMPARE(log(work->MediaPlayer1).mid(1),
             (QStringList{"Open " + sound(rows[2].sound), "Seek " + workMarks[2], "Seek " + workMarks[0], "Close"}));
    QCOMPARE(work->CurrentLine, 1);

    // The same for the listening window.
    TViewTxtFrm *view = ViewTxtFrm;
    fakePage(view->CppWebBrowser1)->completeLoad(FakeDocument::lessonPage(10));
    QTRY_COMPARE(view->DocumentReady, 1);
    const QStringList viewMarks = marks(rows[1].marks);
    view->TrackBar1->setValue(3);
    launch(0);
    // mid(2) skips the Close from each of the two earlier launches' resets; the rest follows the
    // same order as for the translation window.
    QCOMPARE(log(view->MediaPlayer1).mid(2),
             (QStringList{"Open " + sound(rows[1].sound), "Seek " + viewMarks[3], "Seek " + viewMarks[0], "Close"}));
    QCOMPARE(view->CurrentLine, 1);
    QCOMPARE(errors(), QStringList());
    // Windows in launch order; the chapter row shows none.
    QCOMPARE(m_shown, (QList<QDialog *>{work, view}));
}

void TestDispatcher::countdownLabelAcrossLaunches()
{
    start();
    launch(6);   // "5", 30 seconds
    QCOMPARE(MultiFrm->Label1->text(), QStringLiteral("Time countdown: 30 seconds"));
    launch(8);   // "7", no limit: the label stays as it was
    QVERIFY(!MultiFrm->Label1->isHidden());
    QCOMPARE(MultiFrm->Label1->text(), QStringLiteral("Time countdown: 30 seconds"));
    QVERIFY(!MultiFrm->Timer1->isActive());
    // Row 7 is code 6, which, unlike code 7, hides the label when there is no limit. The table is
    // edited after start, so TimeList is reloaded by hand.
    m_course->setLine("time.mtp", 7, "0");
    MainFrm->TimeList.loadFromFile(m_course->file("time.mtp"));
    launch(7);   // "6", no limit: hidden
    QVERIFY(MultiFrm->Label1->isHidden());
    QVERIFY(!MultiFrm->Timer1->isActive());
    QCOMPARE(errors(), QStringList());
}

void TestDispatcher::timedRecordingLimit_data()
{
    QTest::addColumn<QString>("limit");
    QTest::addColumn<int>("max");
    // 0 sets the maximum to 0, while -5 leaves the 42 set below; SecondsLeft takes the limit
    // either way, -5 giving -5.0.
    QTest::newRow("zero") << "0" << 0;
    QTest::newRow("negative keeps the maximum") << "-5" << 42;
}

void TestDispatcher::timedRecordingLimit()
{
    QFETCH(QString, limit);
    QFETCH(int, max);
    // Row 9 is the timed recording, code 8.
    m_course->setLine("time.mtp", 9, limit);
    start();
    ViewTxtFrm->TrackBar1->setMaximum(42);
    launch(9);
    QCOMPARE(errors(), QStringList());
    QCOMPARE(m_shown, QList<QDialog *>{ViewTxtFrm});
    QCOMPARE(ViewTxtFrm->SecondsLeft, limit.toDouble());
    QCOMPARE(ViewTxtFrm->TrackBar1->maximum(), max);
    QCOMPARE(ViewTxtFrm->TrackBar1->minimum(), 0);
}

void TestDispatcher::tooLargePage_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("page");
    QTest::newRow("lesson page") << 1 << "family1.htm";
    QTest::newRow("translation page") << 2 << "family2_ru.htm";
    QTest::newRow("test page") << 6 << "test.htm";
}

// A page too large for the page engine to lay out in reasonable time is
// refused at once, before any window takes the lesson.
void TestDispatcher::tooLargePage()
{
    QFETCH(int, row);
    QFETCH(QString, page);
    QFile file(m_course->file("data/text/" + page));
    // Resizing grows the page past the limit without writing its bytes.
    QVERIFY(file.open(QIODevice::ReadWrite) && file.resize(maxLessonPageSize + 1));   // a hole
    file.close();
    start();
    launch(row);
    QCOMPARE(errors(), QStringList{QStringLiteral("Cannot open file %1/data/text/%2 (a lesson page larger than 8 MB)")
                                       .arg(base(), page)});
    QCOMPARE(m_shown, QList<QDialog *>());
    QCOMPARE(messages(), QStringList());
}

// Runs every private slot in declaration order, with init and cleanup around each.
QTEST_MAIN(TestDispatcher)
#include "tst_dispatcher.moc"
