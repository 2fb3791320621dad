// The listening and recording window with the real page engine and the real
// media player on the test sound server, over a copy of the sample course.

#include "application.h"
#include "courseerror.h"
#include "coursecopy.h"
#include "coursefiles.h"
#include "coursescheme.h"
#include "lessonrow.h"
#include "mediaplayer.h"
#include "pagecontrol.h"
#include "recordingplatform.h"
#include "viewtxt.h"
#include "wavbytes.h"
#include "wavfile.h"

#include <QFile>
#include <QSlider>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>

#include <memory>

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
    void undecodableLessonSound();
    void longPageHighlightsItsFirstSentence();
    void escapeInThePageClosesTheWindow();

private:
    // What the run-lesson handler does for the lesson of city1 as type "1" or
    // "3", its page `page` under data/text.
    void setUp(const QString &type, const QString &page = QStringLiteral("city1.htm"));
    QWebEngineView *view() const { return qobject_cast<QWebEngineView *>(w->CppWebBrowser1->widget()); }

    std::unique_ptr<CourseCopy> course;
    std::unique_ptr<TViewTxtFrm> w;
    RecordingPlatform *platform = nullptr;
    // The window's boxes, and the application's error box.
    QStringList boxes() const { return platform->fakeMessages.titledTexts(Messages::Kind::Box); }
    QStringList errors() const { return platform->fakeMessages.texts(Messages::Kind::Error); }
};

void TestViewTxtE2E::init()
{
    course = std::make_unique<CourseCopy>();
    platform = &RecordingPlatform::install();
    w = std::make_unique<TViewTxtFrm>();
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

void TestViewTxtE2E::setUp(const QString &type, const QString &page)
{
    const QString base = w->BaseDir;
    const bool record = type != "1";
    if (record)
        copyFileOver(base + "\\data\\empty.wav", base + "\\data\\temp.wav");
    w->m11->setHint(record ? "Start record" : "Play");
    w->m33->setHint(record ? "Stop record" : "Stop");
    w->CppWebBrowser1->Navigate(base + "\\data\\text\\" + page);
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
    QVERIFY2(boxes().isEmpty(), qPrintable(boxes().join('\n')));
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
    QVERIFY2(boxes().isEmpty(), qPrintable(boxes().join('\n')));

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

// A lesson sound that the media backend cannot decode (mu-law at a rate it
// has no decoder for): the window opens, and each Play is reported as a sound
// that cannot be opened, instead of silence and a highlight that never moves.
void TestViewTxtE2E::undecodableLessonSound()
{
    QFile sound(course->file("data/sound/city1.wav"));
    QVERIFY(sound.open(QIODevice::WriteOnly));
    sound.write(wavWithTag(MuLawTag, 1, 4000, 8, QByteArray(4000 * 20, '\x7f')));
    sound.close();
    setUp("1");
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QTRY_COMPARE_WITH_TIMEOUT(w->DocumentReady, 1, Timeout);

    QTest::mouseClick(w->m11, Qt::LeftButton);   // Play
    QTRY_COMPARE_WITH_TIMEOUT(errors().size(), 1, Timeout);
    QVERIFY2(errors()[0].startsWith("Cannot open the sound file \"" + CourseMessage::fileName(w->MediaPlayer1->FileName) + "\""),
             qPrintable(errors()[0]));
    // The highlight, which follows the sound, has stopped with it.
    QVERIFY(!w->Timer1->isActive());
    QCOMPARE(w->CurrentLine, 1);
    QVERIFY2(boxes().isEmpty(), qPrintable(boxes().join('\n')));

    QTest::mouseClick(w->m11, Qt::LeftButton);   // Play again: reported again
    QTRY_COMPARE_WITH_TIMEOUT(errors().size(), 2, Timeout);
    QCOMPARE(errors()[1], errors()[0]);
    QVERIFY(!w->Timer1->isActive());
}

// A lesson page of 40,000 sentences in one paragraph, 7 MB (the largest
// shown is 8 MB): laid out as it was read in, such a page kept the engine
// busy for more than a minute before its first sentence was highlighted.
void TestViewTxtE2E::longPageHighlightsItsFirstSentence()
{
    const int sentences = 40000;
    QByteArray html = "<html><head><meta charset=\"windows-1251\"></head><body><p>\r\n";
    for (int n = 1; n <= sentences; ++n)
        html += QStringLiteral("<a class=\"anchor\" id=\"a%1\" name=\"a%1\" href=\"#a%1\"></a>"
                               "<span id=\"t%1\" class=\"text\">Sentence %1 of a very long lesson, long enough to wrap now and then.</span>\r\n")
                    .arg(n)
                    .toLatin1();
    html += "</p></body></html>\r\n";
    QVERIFY(html.size() > 6 * 1000 * 1000 && html.size() < maxLessonPageSize);
    QFile page(course->file("data/text/long.htm"));
    QVERIFY(page.open(QIODevice::WriteOnly) && page.write(html) == html.size());
    page.close();

    setUp("1", "long.htm");
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    HighlightTrail watch(view());
    QTRY_COMPARE_WITH_TIMEOUT(watch.seen, QStringList{"t1"}, 2 * Timeout);
    QCOMPARE(w->DocumentReady, 1);
    // The page is laid out and shown, its last sentence too.
    // Shared: the answer may come after the test has given up waiting.
    const auto height = std::make_shared<QVariant>();
    view()->page()->runJavaScript(QStringLiteral("document.getElementById('t%1').getBoundingClientRect().height")
                                      .arg(sentences),
                                  [height](const QVariant &v) { *height = v; });
    QTRY_VERIFY_WITH_TIMEOUT(height->isValid(), Timeout);
    QVERIFY2(height->toDouble() > 0, qPrintable(height->toString()));
    QVERIFY2(boxes().isEmpty(), qPrintable(boxes().join('\n')));
}

// Escape closes the lesson window as its title bar's close button does, also
// with the focus in the page, whose engine keeps the keys the page does not
// use from the window.
void TestViewTxtE2E::escapeInThePageClosesTheWindow()
{
    setUp("1");
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    QTRY_COMPARE_WITH_TIMEOUT(w->DocumentReady, 1, Timeout);
    view()->setFocus();
    QTRY_VERIFY(QApplication::focusWidget() && view()->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!w->isVisible(), Timeout);
    QVERIFY2(boxes().isEmpty(), qPrintable(boxes().join('\n')));
}

COURSE_PAGES_TEST_MAIN(TestViewTxtE2E)
#include "tst_viewtxt_e2e.moc"
