// Record along with a lesson, then hear the recording against the text and its
// translation: both launched from the catalogue of a course copy, with the real
// page engine, the real media player and the test sound server's microphone.
#include "application.h"
#include "coursecopy.h"
#include "coursewindows.h"
#include "dispatcher.h"
#include "main.h"
#include "mediaplayer.h"
#include "pagecontrol.h"
#include "pageview.h"
#include "recordingplatform.h"
#include "soundserver.h"
#include "viewtxt.h"
#include "wavfile.h"
#include "worktxt.h"

#include <QPointer>
#include <QSlider>
#include <QTimer>
#include <QTreeWidget>
#include <QWebEnginePage>
#include <QWebEngineView>
#include "highlighttrail.h"

#include "catalogueclick.h"

#include <QtTest>

namespace {

const int Timeout = 20000;

} // namespace

class TestLessonsE2E : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void recordThenPlayBack();
    void soundServerGoesAndComesBack_data();
    void soundServerGoesAndComesBack();

private:
    void launch(int row);

    CourseCopy *m_course = nullptr;
    QString m_oldDir;
    RecordingPlatform *m_platform = nullptr;
    // The error boxes and plain messages, and the lesson windows' own boxes.
    QStringList errors() const { return m_platform->fakeMessages.errorsAndNotices(); }
    QStringList boxes() const { return m_platform->fakeMessages.titledTexts(Messages::Kind::Box); }
};

void TestLessonsE2E::init()
{
    m_oldDir = QDir::currentPath();
    m_platform = &RecordingPlatform::install();
    // The lesson runs beside the test instead of in a modal loop.
    Dispatcher::setShowHook([](QDialog *w) { w->show(); });
    m_course = new CourseCopy;
    QVERIFY(QDir::setCurrent(m_course->path));
}

void TestLessonsE2E::cleanup()
{
    closeCourseWindows(m_oldDir);
    delete m_course;
    m_course = nullptr;
}

void TestLessonsE2E::launch(int row)
{
    clickCatalogueRow(row);
    if (QTest::currentTestFailed())
        return;
    click(MainFrm->m22);
}

void TestLessonsE2E::recordThenPlayBack()
{
    // Two rows appended on the first text-with-translation lesson: record along
    // with it and play the recording back.
    const QStringList mtp = m_course->lines("main.mtp");
    const QStringList translations = m_course->lines("trans.mtp");
    int source = -1;
    for (int i = 0; i < mtp.size() && source < 0; ++i)
        if (mtp[i] == QLatin1String("2") && !translations.value(i).isEmpty())
            source = i;
    QVERIFY2(source >= 0, "the sample course has no text-with-translation lesson");
    QStringList mrb = m_course->lines("main.mrb");
    const int recordRow = int(mrb.size());
    const int playRow = recordRow + 1;
    for (const char *table : {"main.mtp", "sound.mtp", "name.mtp", "text.mtp", "trans.mtp", "descr.mtp",
                              "time.mtp", "zagol.mtp", "zmarks.mtp"}) {
        QStringList lines = m_course->lines(table);
        const QString cell = lines.value(source);
        lines.resize(recordRow);
        const bool type = QLatin1String(table) == QLatin1String("main.mtp");
        lines << (type ? QStringLiteral("3") : cell) << (type ? QStringLiteral("4") : cell);
        m_course->writeLines(table, lines);
    }
    m_course->writeLines("main.mrb", mrb << "Record along" << "Play back");
    QFile::remove(m_course->file("data/umarks.txt"));
    const QStringList marks = m_course->lines("data/marks/" + m_course->lines("zmarks.mtp").at(source));
    QVERIFY(marks.size() >= 4);

    createCourseWindows();
    MainFrm->show();
    QVERIFY(QTest::qWaitForWindowExposed(MainFrm));
    QCOMPARE(errors(), QStringList());
    const QString base = MainFrm->BaseDir;

    // Record along until three sentences have passed.
    launch(recordRow);
    TViewTxtFrm *rec = ViewTxtFrm;
    QVERIFY(rec->isVisible());
    QCOMPARE(errors(), QStringList());
    QCOMPARE(rec->MediaPlayer1->FileName, base + "\\data\\temp.wav");
    QTRY_COMPARE_WITH_TIMEOUT(rec->DocumentReady, 1, Timeout);
    click(rec->m11);   // Start record
    QVERIFY(rec->Timer1->isActive());
    QTRY_COMPARE_WITH_TIMEOUT(rec->CurrentLine, 4, 3 * Timeout);
    click(rec->m33);   // Stop record
    QCOMPARE(rec->RecordingSaved, 1);
    click(rec->m55);   // Exit
    QVERIFY(!rec->isVisible());
    QVERIFY2(boxes().isEmpty(), qPrintable(boxes().join('\n')));

    QString why;
    const auto info = WavFile::readInfo(m_course->file("data/temp.wav"), &why);
    QVERIFY2(info.has_value(), qPrintable(why));
    QVERIFY(info->dataSize > 0);
    QVERIFY2(info->durationMs() > marks[1].toInt(), qPrintable(QString::number(info->durationMs())));
    QCOMPARE(m_course->readBytes("data/umarks.txt"), (marks.mid(0, 3).join("\r\n") + "\r\n").toLatin1());

    // Play the recording back: both panes follow the passed marks.
    launch(playRow);
    TWorkTxtFrm *play = WorkTxtFrm;
    QVERIFY(play->isVisible());
    QCOMPARE(errors(), QStringList());
    QCOMPARE(play->Marks.lines(), marks.mid(0, 3));
    QCOMPARE(play->TrackBar1->maximum(), 2);
    QVERIFY(!play->TrackBar1->isEnabled());
    QVERIFY(play->caa->isHidden());
    QCOMPARE(play->MediaPlayer1->FileName, base + "\\data\\temp.wav");
    HighlightTrail textTrail(view(play->CppWebBrowser1)), translationTrail(view(play->CppWebBrowser2));
    QTRY_VERIFY_WITH_TIMEOUT(play->DocumentReady == 1 && play->TranslationReady == 1, Timeout);
    QTRY_COMPARE_WITH_TIMEOUT(textTrail.now, QStringLiteral("t1"), Timeout);
    QTRY_COMPARE_WITH_TIMEOUT(translationTrail.now, QStringLiteral("t1"), Timeout);

    click(play->m11);   // Play
    QVERIFY(play->Timer1->isActive());
    QTRY_VERIFY_WITH_TIMEOUT(textTrail.seen.size() >= 3 && translationTrail.seen.size() >= 3, 3 * Timeout);
    QCOMPARE(textTrail.seen.mid(0, 3), (QStringList{"t1", "t2", "t3"}));
    QCOMPARE(translationTrail.seen.mid(0, 3), (QStringList{"t1", "t2", "t3"}));
    click(play->m55);   // Exit
    QVERIFY(!play->isVisible());
    QVERIFY2(boxes().isEmpty(), qPrintable(boxes().join('\n')));
    QCOMPARE(errors(), QStringList());
}

enum class Loss { DuringPlay, DuringRecording, BetweenLessons, RecordingTriedWhileAway };
Q_DECLARE_METATYPE(Loss)

void TestLessonsE2E::soundServerGoesAndComesBack_data()
{
    QTest::addColumn<Loss>("loss");
    QTest::newRow("during a play") << Loss::DuringPlay;
    QTest::newRow("during a recording") << Loss::DuringRecording;
    QTest::newRow("between lessons") << Loss::BetweenLessons;
    // A long loss: the learner tries to record while the server is away.
    QTest::newRow("a recording tried while it is away") << Loss::RecordingTriedWhileAway;
}

// The sample course's "Урок 1" (listening) and "Урок 5" (reading aloud) while
// the sound server is stopped and started again under the program: a loss is
// told once in the error box, and once the server is back the next recording
// hears the microphone and the next play moves the highlight.
void TestLessonsE2E::soundServerGoesAndComesBack()
{
    QFETCH(Loss, loss);
    const int listenRow = 1;
    const int recordRow = 7;
    QCOMPARE(m_course->lines("main.mtp").value(listenRow), QStringLiteral("1"));
    QCOMPARE(m_course->lines("main.mtp").value(recordRow), QStringLiteral("3"));
    const QString temp = m_course->file("data/temp.wav");
    createCourseWindows();
    MainFrm->show();
    QVERIFY(QTest::qWaitForWindowExposed(MainFrm));
    const auto open = [this](int row) {
        launch(row);
        QVERIFY(ViewTxtFrm->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(ViewTxtFrm->DocumentReady, 1, Timeout);
    };

    switch (loss) {
    case Loss::DuringPlay:
        open(listenRow);
        click(ViewTxtFrm->m11);   // Play
        QTRY_VERIFY_WITH_TIMEOUT(ViewTxtFrm->MediaPlayer1->Position() > 500, Timeout);
        QVERIFY(soundServer({QStringLiteral("stop")}));
        // Away until the window has told it.
        QTRY_COMPARE_WITH_TIMEOUT(errors().size(), 1, Timeout);
        QVERIFY2(errors()[0].contains(QStringLiteral("stopped: the sound system went away")), qPrintable(errors()[0]));
        QVERIFY(!ViewTxtFrm->Timer1->isActive());
        break;
    case Loss::DuringRecording:
        open(recordRow);
        click(ViewTxtFrm->m11);   // Start record
        QTRY_VERIFY_WITH_TIMEOUT(ViewTxtFrm->CurrentLine >= 2, Timeout);
        QVERIFY(soundServer({QStringLiteral("stop")}));
        QTRY_COMPARE_WITH_TIMEOUT(errors().size(), 1, Timeout);
        QVERIFY2(errors()[0].startsWith(QStringLiteral("The recording stopped: the sound system went away")),
                 qPrintable(errors()[0]));
        click(ViewTxtFrm->m33);   // Stop record saves what came before
        QCOMPARE(ViewTxtFrm->RecordingSaved, 1);
        QCOMPARE(toneMissingFrom(temp), QString());
        break;
    case Loss::BetweenLessons:
        QVERIFY(soundServer({QStringLiteral("stop")}));
        break;
    case Loss::RecordingTriedWhileAway:
        QVERIFY(soundServer({QStringLiteral("stop")}));
        open(recordRow);
        click(ViewTxtFrm->m11);
        QTRY_COMPARE_WITH_TIMEOUT(errors().size(), 1, Timeout);
        QCOMPARE(errors()[0], QStringLiteral("Cannot record: the sound system is not available (Connection refused)"));
        click(ViewTxtFrm->m33);
        break;
    }
    if (ViewTxtFrm->isVisible())
        click(ViewTxtFrm->m55);   // Exit
    QVERIFY(soundServer({QStringLiteral("start")}));
    const QStringList told = errors();

    open(recordRow);
    click(ViewTxtFrm->m11);
    QTRY_VERIFY_WITH_TIMEOUT(ViewTxtFrm->CurrentLine >= 3, 3 * Timeout);
    click(ViewTxtFrm->m33);
    QCOMPARE(ViewTxtFrm->RecordingSaved, 1);
    QCOMPARE(toneMissingFrom(temp), QString());
    click(ViewTxtFrm->m55);

    open(listenRow);
    HighlightTrail trail(view(ViewTxtFrm->CppWebBrowser1));
    click(ViewTxtFrm->m11);
    QTRY_VERIFY_WITH_TIMEOUT(trail.seen.contains(QStringLiteral("t2")), 3 * Timeout);
    click(ViewTxtFrm->m55);
    QCOMPARE(errors(), told);
}

COURSE_PAGES_TEST_MAIN(TestLessonsE2E)
#include "tst_lessons_e2e.moc"
