// The listening and recording window with the real page engine and the real
// media player on the test sound server, over a copy of the sample course.

#include "coursecopy.h"
#include "coursefiles.h"
#include "coursescheme.h"
#include "mediaplayer.h"
#include "pagecontrol.h"
#include "viewtxt.h"
#include "wavfile.h"

#include <QFile>
#include <QSlider>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>

#include "highlighttrail.h"

namespace {

const int Timeout = 20000;

} // namespace

class TestViewTxtE2E : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void listenToLesson();
    void recordAlong();

private:
    // What the run-lesson handler does for the lesson of city1 as type "1" or "3".
    void setUp(const QString &type);
    QWebEngineView *view() const { return qobject_cast<QWebEngineView *>(w->CppWebBrowser1->widget()); }

    std::unique_ptr<CourseCopy> course;
    std::unique_ptr<TViewTxtFrm> w;
    QStringList boxes;
};

void TestViewTxtE2E::init()
{
    course = std::make_unique<CourseCopy>();
    w = std::make_unique<TViewTxtFrm>();
    boxes.clear();
    w->messageHook = [this](const QString &title, const QString &text) { boxes << title + '|' + text; };
    w->saveDialogHook = [](const QString &) { return QString(); };
    w->BaseDir = course->path;
    // The main window makes the course folder the one its pages may read.
    CourseScheme::setCourseRoot(course->path);
}

void TestViewTxtE2E::cleanup()
{
    w.reset();
    course.reset();
}

void TestViewTxtE2E::setUp(const QString &type)
{
    const QString base = w->BaseDir;
    const bool record = type != "1";
    if (record)
        copyFileOver(base + "\\data\\empty.wav", base + "\\data\\temp.wav");
    w->m11->setHint(record ? "Start record" : "Play");
    w->m33->setHint(record ? "Stop record" : "Stop");
    w->CppWebBrowser1->Navigate(base + "\\data\\text\\city1.htm");
    w->Marks.loadFromFile(base + "\\data\\marks\\city1.txt");
    w->CurrentLine = 1;
    w->LastHighlighted = 1;
    w->PositionMs = 0;
    w->TrackBar1->setMaximum(w->Marks.count() - 1);
    w->MediaPlayer1->FileName = record ? base + "\\data\\temp.wav" : base + "\\data\\sound\\city1.wav";
    w->MediaPlayer1->Open();
    w->DocumentReady = 0;
    w->Paused = 0;
    w->RecordingSaved = 0;
    w->m22->setHint("Pause");
    w->RecordMode = record ? 1 : 0;
    w->PlayAlong = 0;
    w->TrackBar1->setEnabled(!record);
    w->TrackBar1->setValue(0);
    w->LessonType = type;
}

void TestViewTxtE2E::listenToLesson()
{
    setUp("1");
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QTRY_COMPARE_WITH_TIMEOUT(w->DocumentReady, 1, Timeout);

    HighlightTrail watch(view());
    QTRY_COMPARE_WITH_TIMEOUT(watch.seen, QStringList{"t1"}, Timeout);
    QTest::mouseClick(w->m11, Qt::LeftButton);
    QVERIFY(w->Timer1->isActive());
    // The lesson ends by itself after its last mark (about 15 s of sound).
    QTRY_VERIFY_WITH_TIMEOUT(!w->Timer1->isActive(), 4 * Timeout);
    QCOMPARE(w->CurrentLine, 1);
    QTRY_COMPARE_WITH_TIMEOUT(watch.seen, (QStringList{"t1", "t2", "t3", "t4", "t5", "t1"}), Timeout);
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join('\n')));
    QVERIFY(w->TrackBar1->isEnabled());
}

void TestViewTxtE2E::recordAlong()
{
    setUp("3");
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QTRY_COMPARE_WITH_TIMEOUT(w->DocumentReady, 1, Timeout);

    QTest::mouseClick(w->m11, Qt::LeftButton);   // Start record
    QVERIFY(w->Timer1->isActive());
    // Two sentences passed: the guide is on the third.
    QTRY_COMPARE_WITH_TIMEOUT(w->CurrentLine, 3, 2 * Timeout);
    QTest::mouseClick(w->m33, Qt::LeftButton);   // Stop record
    QCOMPARE(w->RecordingSaved, 1);
    QTest::mouseClick(w->m55, Qt::LeftButton);   // Exit
    QVERIFY(!w->isVisible());
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join('\n')));

    QFile marks(course->file("data/umarks.txt"));
    QVERIFY(marks.open(QIODevice::ReadOnly));
    QCOMPARE(marks.readAll(), QByteArray("2854\r\n5897\r\n"));

    QString why;
    const auto info = WavFile::readInfo(course->file("data/temp.wav"), &why);
    QVERIFY2(info.has_value(), qPrintable(why));
    // About six seconds were recorded (the ticks of two sentences and a little).
    QVERIFY2(info->durationMs() > 3000, qPrintable(QString::number(info->durationMs())));
    QVERIFY(info->dataSize > 0);
}

QTEST_MAIN(TestViewTxtE2E)
#include "tst_viewtxt_e2e.moc"
