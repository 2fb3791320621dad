// The text and translation window with the real page engine and the real media
// player on the test sound server, playing a text-with-translation lesson of
// the sample course.
#include "coursescheme.h"
#include "lessontable.h"
#include "mediaplayer.h"
#include "pagecontrol.h"
#include "recordingplatform.h"
#include "worktxt.h"

#include <QDir>
#include <QFileInfo>
#include <QSlider>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include "highlighttrail.h"

#include <QtTest>

// The sound library that Qt Multimedia plays through keeps a few blocks until
// exit; they are not ours.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libpulse.so\n";
}

namespace {

const int Timeout = 20000;


} // namespace

class tst_WorkTxtE2E : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void playTextWithTranslation();
};

void tst_WorkTxtE2E::playTextWithTranslation()
{
    const QString base = QDir::cleanPath(QStringLiteral(PROJECT_SOURCE_DIR "/examples/course"));
    if (!QFileInfo::exists(base + "/main.mtp"))
        QSKIP("the sample course is not there");

    // The first row of lesson type "2" that has a translation page.
    LessonTable types, texts, translations, sounds, marksFiles;
    types.loadFromFile(base + "/main.mtp");
    texts.loadFromFile(base + "/text.mtp");
    translations.loadFromFile(base + "/trans.mtp");
    sounds.loadFromFile(base + "/sound.mtp");
    marksFiles.loadFromFile(base + "/zmarks.mtp");
    int row = -1;
    for (int i = 0; i < types.count() && row < 0; ++i)
        if (types.line(i) == QLatin1String("2") && !translations.line(i).isEmpty())
            row = i;
    QVERIFY2(row >= 0, "the sample course has no text-with-translation lesson");

    RecordingPlatform &platform = RecordingPlatform::install();
    TWorkTxtFrm w;
    w.m11->setGeometry(10, 10, 40, 40);
    w.m33->setGeometry(110, 10, 40, 40);

    // What the main window and the dispatcher do for a type "2" lesson.
    CourseScheme::setCourseRoot(base);
    w.BaseDir = base;
    w.LessonType = QStringLiteral("2");
    w.CppWebBrowser1->Navigate(base + "\\data\\text\\" + texts.line(row));
    w.CppWebBrowser2->Navigate(base + "\\data\\text\\" + translations.line(row));
    w.Marks.loadFromFile(base + "\\data\\marks\\" + marksFiles.line(row));
    QVERIFY(w.Marks.count() >= 3);
    w.TrackBar1->setMaximum(w.Marks.count() - 1);
    w.MediaPlayer1->FileName = base + "\\data\\sound\\" + sounds.line(row);
    w.MediaPlayer1->Open();
    w.setTextPaneWidth(400);
    w.show();

    auto *textView = qobject_cast<QWebEngineView *>(w.CppWebBrowser1->widget());
    auto *translationView = qobject_cast<QWebEngineView *>(w.CppWebBrowser2->widget());
    QVERIFY(textView && translationView);
    HighlightTrail textTrail(textView), translationTrail(translationView);

    // Each pane highlights its own sentence 1 once it has loaded.
    QTRY_VERIFY_WITH_TIMEOUT(w.DocumentReady == 1 && w.TranslationReady == 1, Timeout);
    QTRY_COMPARE_WITH_TIMEOUT(textTrail.now, QStringLiteral("t1"), Timeout);
    QTRY_COMPARE_WITH_TIMEOUT(translationTrail.now, QStringLiteral("t1"), Timeout);

    QTest::mouseClick(w.m11, Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(w.Timer1->isActive());
    QTRY_VERIFY_WITH_TIMEOUT(w.CurrentLine >= 3, Timeout);
    QVERIFY(w.MediaPlayer1->Position() > 0);
    QTRY_VERIFY_WITH_TIMEOUT(textTrail.seen.size() >= 3 && translationTrail.seen.size() >= 3, Timeout);
    QCOMPARE(textTrail.seen.mid(0, 3), QStringList({"t1", "t2", "t3"}));
    QCOMPARE(translationTrail.seen.mid(0, 3), QStringList({"t1", "t2", "t3"}));
    QCOMPARE(w.TrackBar1->value(), w.CurrentLine - 1);
    QVERIFY(!w.TrackBar1->isEnabled());

    // Stop returns both panes to sentence 1.
    QTest::mouseClick(w.m33, Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(!w.Timer1->isActive());
    QCOMPARE(w.CurrentLine, 1);
    QTRY_COMPARE_WITH_TIMEOUT(textTrail.now, QStringLiteral("t1"), Timeout);
    QTRY_COMPARE_WITH_TIMEOUT(translationTrail.now, QStringLiteral("t1"), Timeout);
    const QStringList errors = platform.fakeMessages.texts(Messages::Kind::Error);
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
    w.close();
}

COURSE_PAGES_TEST_MAIN(tst_WorkTxtE2E)
#include "tst_worktxt_e2e.moc"
