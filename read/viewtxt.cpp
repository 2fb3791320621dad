#include "viewtxt.h"

#include "application.h"
#include "courseerror.h"
#include "coursefiles.h"
#include "coursepath.h"
#include "lessonwindow.h"
#include "main.h"
#include "mediaplayer.h"
#include "messages.h"
#include "pagecontrol.h"
#include "pagehighlighter.h"
#include "platform.h"
#include "shell.h"
#include "strconv.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSaveFile>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <optional>

using namespace PageHighlighter;

TViewTxtFrm *ViewTxtFrm = nullptr;

namespace {
const QString kStartRecord = QStringLiteral("Start record");
const QString kPause = QStringLiteral("Pause");
const QString kContinue = QStringLiteral("Continue");
const QString kTempWav = QStringLiteral("\\data\\temp.wav");
const QString kEmptyWav = QStringLiteral("\\data\\empty.wav");
const QString kUserMarks = QStringLiteral("\\data\\umarks.txt");
} // namespace

TViewTxtFrm::TViewTxtFrm(QWidget *parent) : FramedForm(parent)
{
    setObjectName("ViewTxtFrm");
    setFixedSize(934, 612);
    BaseDir = QDir::currentPath();

    MediaPlayer1 = Platform::current().createMediaPlayer(Panel1);
    MediaPlayer1->setObjectName("MediaPlayer1");
    MediaPlayer2 = Platform::current().createMediaPlayer(Panel1);
    MediaPlayer2->setObjectName("MediaPlayer2");

    auto *client = new QVBoxLayout(Panel3);
    client->setContentsMargins(0, 0, 0, 0);
    client->setSpacing(0);
    CppWebBrowser1 = Platform::current().createPageControl(Panel3);
    CppWebBrowser1->setObjectName("CppWebBrowser1");
    client->addWidget(CppWebBrowser1->widget(), 1);
    TrackBar1 = new QSlider(Qt::Horizontal, Panel3);
    TrackBar1->setObjectName("TrackBar1");
    TrackBar1->setFixedHeight(31);
    TrackBar1->setRange(0, 10);
    TrackBar1->setTickPosition(QSlider::TicksBelow);
    TrackBar1->setTickInterval(1);
    TrackBar1->setSingleStep(1);
    TrackBar1->setPageStep(1);
    m_lastValidMaximum = TrackBar1->maximum();
    client->addWidget(TrackBar1);

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(250);
    Timer2 = new QTimer(this);
    Timer2->setObjectName("Timer2");
    Timer2->setInterval(100);

    createButtons(Panel2, 5);
    const char *hints[] = {"Play", "Pause", "Stop", "Help", "Exit"};
    Picture *highlights[] = {m1, m2, m3, m4, m5};
    HotSpot *spots[] = {m11, m22, m33, m44, m55};
    for (int i = 0; i < 5; ++i) {
        // Designed places; the course's layout numbers replace them at start-up.
        const QRect place(150 + i * 130, 20, 110, 44);
        highlights[i]->setGeometry(place);
        spots[i]->setGeometry(place);
        spots[i]->setHint(QString::fromLatin1(hints[i]));
    }

    connect(m11, &HotSpot::clicked, this, [this] { runHandler([this] { m11Click(); }); });
    connect(m22, &HotSpot::clicked, this, [this] { runHandler([this] { m22Click(); }); });
    connect(m33, &HotSpot::clicked, this, [this] { runHandler([this] { m33Click(); }); });
    connect(m44, &HotSpot::clicked, this, [this] { runHandler([this] { m44Click(); }); });
    connect(m55, &HotSpot::clicked, this, [this] { runHandler([this] { m55Click(); }); });
    connect(m11, &HotSpot::mouseMoved, this, &TViewTxtFrm::m11MouseMove);
    connect(m22, &HotSpot::mouseMoved, this, &TViewTxtFrm::m22MouseMove);
    connect(m33, &HotSpot::mouseMoved, this, &TViewTxtFrm::m33MouseMove);
    connect(m44, &HotSpot::mouseMoved, this, &TViewTxtFrm::m44MouseMove);
    connect(m55, &HotSpot::mouseMoved, this, &TViewTxtFrm::m55MouseMove);
    connect(Image4, &Picture::mouseMoved, this, &TViewTxtFrm::Image4MouseMove);

    connect(Timer1, &QTimer::timeout, this, [this] { runHandler([this] { Timer1Timer(); }); });
    connect(Timer2, &QTimer::timeout, this, [this] { runHandler([this] { Timer2Timer(); }); });

    // Position changes (from code or the learner) raise the change at once;
    // scroll actions that leave the position as it was raise it as well, and so
    // does the end of a drag.
    connect(TrackBar1, &QSlider::valueChanged, this, [this] { runHandler([this] { TrackBar1Change(); }); });
    connect(TrackBar1, &QSlider::actionTriggered, this, &TViewTxtFrm::onTrackBarAction);
    connect(TrackBar1, &QSlider::sliderReleased, this, [this] { runHandler([this] { TrackBar1Change(); }); });
    connect(TrackBar1, &QSlider::rangeChanged, this, &TViewTxtFrm::onTrackBarRangeChanged);

    connect(CppWebBrowser1, &PageControl::DocumentComplete, this,
            [this] { runHandler([this] { CppWebBrowser1DocumentComplete(); }); });

    // A lesson sound that cannot be heard is reported as one that cannot be
    // opened. The listening highlight follows the sound, so it stops with it;
    // a recording's guide goes on by its own count.
    connect(MediaPlayer1, &MediaPlayer::playFailed, this, [this](const QString &message) {
        if (!RecordMode)
            Timer1->stop();
        reportSoundFailure(message);
    });
    connect(MediaPlayer2, &MediaPlayer::playFailed, this, &TViewTxtFrm::reportSoundFailure);
    // A recording that stopped by itself keeps what it recorded, which Stop
    // saves as ever. The lesson sound played along goes with it.
    connect(MediaPlayer1, &MediaPlayer::recordFailed, this, [this](const QString &message) {
        if (PlayAlong == 1)
            runHandler([this] { MediaPlayer2->Stop(); });
        reportSoundFailure(message);
    });
}

void TViewTxtFrm::reportSoundFailure(const QString &message)
{
    // The sound system going away fails both players at once: while the box
    // of one is up, the other's says nothing new.
    if (m_soundFailureShown)
        return;
    m_soundFailureShown = true;
    showException(message);
    m_soundFailureShown = false;
}

TViewTxtFrm::~TViewTxtFrm()
{
    // The players and the page go with their panels; nothing may tick meanwhile.
    Timer1->stop();
    Timer2->stop();
}

void TViewTxtFrm::onTrackBarAction(int action)
{
    if (action == QAbstractSlider::SliderNoAction)
        return;
    // A changed position arrives through valueChanged right after this.
    if (TrackBar1->sliderPosition() == TrackBar1->value())
        runHandler([this] { TrackBar1Change(); });
}

void TViewTxtFrm::onTrackBarRangeChanged(int min, int max)
{
    // A maximum below the minimum 0 is ignored, as the course's windows expect
    // (an empty marks list, a negative time limit).
    if (min < 0)
        TrackBar1->setRange(0, m_lastValidMaximum);
    else
        m_lastValidMaximum = max;
}

namespace {

// Copies a file to a path of the learner's choice. It is written beside the
// target and renamed over it, so a failed copy keeps what the target held;
// in a folder where no new file can be made, a writable target is written
// in place. False when the copy failed.
bool copyToLocalFile(const QString &source, const QString &target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QSaveFile out(target);
    out.setDirectWriteFallback(true);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    char buffer[64 * 1024];
    for (;;) {
        const qint64 got = in.read(buffer, sizeof buffer);
        if (got == 0)
            break;
        if (got < 0 || out.write(buffer, got) != got) {
            out.cancelWriting();
            return false;
        }
    }
    return out.commit();
}

} // namespace

PageDocument &TViewTxtFrm::doc() const
{
    if (!Document)
        throw CourseError(QStringLiteral("The lesson page has not been loaded."), CourseError::Kind::Page);
    return *Document;
}

void TViewTxtFrm::showMessageBox(const QString &title, const QString &text)
{
    Platform::current().messages().show(Messages::Kind::Box, title, text);
}

bool TViewTxtFrm::SaveDialog1Execute()
{
    QString chosen;
    if (saveDialogHook) {
        chosen = saveDialogHook(SaveDialog1FileName);
    } else {
        QFileDialog dialog(this);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilter(QStringLiteral("WAV FILE (*.wav)"));
        dialog.setDefaultSuffix(QStringLiteral("wav"));
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        if (!SaveDialog1FileName.isEmpty())
            dialog.selectFile(SaveDialog1FileName);
        if (dialog.exec() == QDialog::Accepted)
            chosen = dialog.selectedFiles().value(0);
    }
    if (chosen.isEmpty())
        return false;
    if (QFileInfo(chosen).suffix().isEmpty())
        chosen += QStringLiteral(".wav");
    SaveDialog1FileName = chosen;
    return true;
}

void TViewTxtFrm::copyRecordingToChosenFile()
{
    if (!SaveDialog1Execute() || SaveDialog1FileName.isEmpty())
        return;
    // The learner's path is a local one, used as it is: a backslash in it is
    // part of the file name, not a separator.
    if (!copyToLocalFile(CoursePath::resolve(coursePath(kTempWav)), SaveDialog1FileName))
        showException(QStringLiteral("Cannot save the sound to \"%1\"").arg(SaveDialog1FileName));
}

bool TViewTxtFrm::takeLesson(const LessonRow &lesson)
{
    const TLessonType type = lesson.type;
    const bool listening = type == TLessonType::ltListen;
    BaseDir = lesson.BaseDir;
    LessonType = lesson.code;
    setWindowTitle(lesson.title());
    if (!listening)
        copyFileOver(lesson.emptyWav(), lesson.tempWav());
    m11->setHint(listening ? QStringLiteral("Play") : QStringLiteral("Start record"));
    m33->setHint(listening ? QStringLiteral("Stop") : QStringLiteral("Stop record"));
    CppWebBrowser1->Navigate(lesson.textFile());
    if (type != TLessonType::ltTimedRecording)
        Marks.loadFromFile(lesson.marksFile());
    Timer1->stop();
    CurrentLine = 1;
    LastHighlighted = 1;
    PositionMs = 0;
    if (type != TLessonType::ltTimedRecording) {
        LessonWindow::setTrackBarMax(TrackBar1, Marks.count() - 1);
    } else {
        SecondsLeft = StrToInt(lesson.timeLimit());
        LessonWindow::setTrackBarMax(TrackBar1, static_cast<int>(std::trunc(SecondsLeft)));
    }
    MediaPlayer1->FileName = listening ? lesson.soundFile() : lesson.tempWav();
    MediaPlayer1->Open();
    if (type == TLessonType::ltRecordWithSound) {
        MediaPlayer2->FileName = lesson.soundFile();
        MediaPlayer2->Open();
    }
    DocumentReady = 0;
    Paused = 0;
    RecordingSaved = 0;
    m22->setHint(QStringLiteral("Pause"));
    RecordMode = listening ? 0 : 1;
    PlayAlong = type == TLessonType::ltRecordWithSound ? 1 : 0;
    TrackBar1->setEnabled(listening);
    TrackBar1->setValue(0);
    if (type == TLessonType::ltTimedRecording)
        FreeRecording = true;
    return true;
}

// Play / Start record.
void TViewTxtFrm::m11Click()
{
    if (Timer1->isActive())
        return;
    if (!Document)
        showMessageBox(applicationTitle(), QStringLiteral("Ошибка инициализации документа."));

    if (!RecordMode) {
        MediaPlayer1->setPosition(SentenceStart(Marks, CurrentLine));
        TrackBar1->setEnabled(false);
        MediaPlayer1->Play();
        Timer1->start();
        Paused = 0;
        m22->setHint(kPause);
        return;
    }

    if (Paused == 1)
        return;
    UserMarks.clear();
    Timer2->start();
    if (RecordingSaved == 1) {
        // Every recording starts in a fresh copy of the empty template.
        MediaPlayer1->Close();
        copyFileOver(coursePath(kEmptyWav), coursePath(kTempWav));
        MediaPlayer1->FileName = coursePath(kTempWav);
        MediaPlayer1->Open();
        RecordingSaved = 0;
    }
    MediaPlayer1->StartRecording();
    TrackBar1->setEnabled(false);
    Timer1->start();
    if (PlayAlong == 1) {
        MediaPlayer2->setPosition(SentenceStart(Marks, CurrentLine));
        MediaPlayer2->Play();
    }
}

// The highlight step.
void TViewTxtFrm::Timer1Timer()
{
    if (FreeRecording)
        return;
    try {
        const int count = Marks.count();
        if (count < CurrentLine - 1)
            return;
        // While recording the ticks are counted, not the clock.
        PositionMs = RecordMode ? PositionMs + Timer1->interval() : MediaPlayer1->Position();

        PageDocument &d = doc();
        if (CurrentLine > 1)
            Unhighlight(d, CurrentLine - 1);
        ScrollTo(d, CurrentLine);
        Highlight(d, CurrentLine);

        if (MarkPassed(Marks, CurrentLine, PositionMs, Timer1->interval())) {
            ++CurrentLine;
            TrackBar1->setValue(TrackBar1->value() + 1);
            UserMarks.append(Marks.line(CurrentLine - 2));
        }

        if (CurrentLine == count + 1) {
            TrackBar1->setEnabled(true);
            if (RecordMode) {
                TrackBar1->setEnabled(false);
                Timer2->stop();
            }
            MediaPlayer1->Stop();
            if (RecordMode) {
                MediaPlayer1->Save();
                RecordingSaved = 1;
            }
            if (PlayAlong == 1)
                MediaPlayer2->Stop();
            Unhighlight(d, CurrentLine - 1);
            ScrollTo(d, 1);
            Highlight(d, 1);
            CurrentLine = 1;
            PositionMs = 0;
            TrackBar1->setValue(0);   // Timer1 is still on: only the bar moves
            Timer1->stop();
        }
    } catch (const CourseError &e) {
        // The box runs a message loop that would deliver further ticks.
        Timer1->stop();
        showMessageBox(QStringLiteral("Error!"), e.message());
    } catch (const std::exception &e) {
        Timer1->stop();
        showMessageBox(QStringLiteral("Error!"), QString::fromUtf8(e.what()));
    }
}

// The countdown of a timed recording.
void TViewTxtFrm::Timer2Timer()
{
    if (!FreeRecording)
        return;
    SecondsLeft -= 0.1;
    // The whole seconds elapsed. The limit is any int and the bar keeps an
    // earlier maximum when it is negative, so the difference may not fit an
    // int: bound it to the bar's range before converting.
    const double elapsed = std::trunc(TrackBar1->maximum() - SecondsLeft);
    TrackBar1->setValue(static_cast<int>(
        std::clamp(elapsed, double(TrackBar1->minimum()), double(TrackBar1->maximum()))));
    if (SecondsLeft > 0)
        return;
    // Off before the dialog, whose message loop would deliver further ticks.
    Timer2->stop();
    MediaPlayer1->Stop();
    MediaPlayer1->Save();
    copyRecordingToChosenFile();
    RecordingSaved = 1;
}

// Pause / Continue.
void TViewTxtFrm::m22Click()
{
    if (FreeRecording)
        return;
    if (!RecordMode) {
        if (Paused == 0) {
            MediaPlayer1->Pause();
            TrackBar1->setEnabled(false);
            Timer1->stop();
            Paused = 1;
            m22->setHint(kContinue);
        } else {
            TrackBar1->setEnabled(false);
            MediaPlayer1->setPosition(SentenceStart(Marks, CurrentLine));
            MediaPlayer1->Play();
            Timer1->start();
            Paused = 0;
            m22->setHint(kPause);
        }
        return;
    }
    // Record modes: the recording runs on; only the guide and the lesson sound stop.
    if (Paused == 0) {
        if (PlayAlong == 1)
            MediaPlayer2->Pause();
        Timer1->stop();
        Paused = 1;
        m22->setHint(kContinue);
    } else {
        if (PlayAlong == 1) {
            MediaPlayer2->setPosition(SentenceStart(Marks, CurrentLine));
            MediaPlayer2->Play();
        }
        Timer1->start();
        Paused = 0;
        m22->setHint(kPause);
    }
}

// Stop / Stop record.
void TViewTxtFrm::m33Click()
{
    if (m11->hint() != kStartRecord)
        TrackBar1->setEnabled(true);
    if (RecordMode) {
        TrackBar1->setEnabled(false);
        Timer2->stop();
    }
    if (Timer1->isActive()) {
        if (RecordMode) {
            MediaPlayer1->Stop();
            MediaPlayer1->Save();
            if (FreeRecording)
                copyRecordingToChosenFile();
            RecordingSaved = 1;
        }
        MediaPlayer1->Stop();
        if (PlayAlong == 1)
            MediaPlayer2->Stop();
    }
    if (FreeRecording)
        return;   // Timer1 stays on: a new recording needs the lesson opened again

    PageDocument &d = doc();
    if (CurrentLine > 1) {
        Unhighlight(d, CurrentLine - 1);
        Unhighlight(d, CurrentLine);
    }
    ScrollTo(d, 1);
    Highlight(d, 1);
    CurrentLine = 1;
    PositionMs = 0;
    TrackBar1->setValue(0);
    Timer1->stop();
}

void TViewTxtFrm::m44Click()
{
    Platform::current().shell().openLessonHelp(BaseDir, LessonType);
}

void TViewTxtFrm::m55Click()
{
    close();
}

// Jump to the sentence the track bar shows.
void TViewTxtFrm::TrackBar1Change()
{
    if (FreeRecording || Timer1->isActive())
        return;
    CurrentLine = TrackBar1->value() + 1;
    PositionMs = StrToInt(Marks.line(CurrentLine - 1));
    PageDocument &d = doc();
    if (CurrentLine > 1)
        Unhighlight(d, CurrentLine - 1);
    if (CurrentLine < TrackBar1->maximum() + 1)
        Unhighlight(d, CurrentLine + 1);
    Unhighlight(d, LastHighlighted);
    LastHighlighted = CurrentLine;
    ScrollTo(d, CurrentLine);
    Highlight(d, CurrentLine);
    MediaPlayer1->setPosition(PositionMs);
}

void TViewTxtFrm::CppWebBrowser1DocumentComplete()
{
    Document = CppWebBrowser1->Document();
    if (FreeRecording || DocumentReady == 1)
        return;
    PageDocument &d = doc();
    ScrollTo(d, 1);
    Highlight(d, 1);
    DocumentReady = 1;
}

void TViewTxtFrm::FormClose()
{
    // Every step is tried, so that a failing player cannot keep the window
    // open or lose the marks passed; the first failure is reported afterwards.
    std::optional<CourseError> failure;
    auto attempt = [&failure](const std::function<void()> &step) {
        try {
            step();
        } catch (const CourseError &e) {
            if (!failure)
                failure = e;
        }
    };
    attempt([this] { MediaPlayer1->Stop(); });
    if (PlayAlong == 1)
        attempt([this] { MediaPlayer2->Stop(); });
    Timer1->stop();
    Timer2->stop();
    if (RecordMode) {
        attempt([this] { MediaPlayer1->Save(); });
        attempt([this] { writeLinesCrLf(coursePath(kUserMarks), UserMarks); });
    }
    if (failure)
        throw *failure;
}

void TViewTxtFrm::m11MouseMove() { showOnly(m1, {m1, m2, m3, m4, m5}); }
void TViewTxtFrm::m22MouseMove() { showOnly(m2, {m1, m2, m3, m4, m5}); }
void TViewTxtFrm::m33MouseMove() { showOnly(m3, {m1, m2, m3, m4, m5}); }
void TViewTxtFrm::m44MouseMove() { showOnly(m4, {m1, m2, m3, m4, m5}); }
void TViewTxtFrm::m55MouseMove() { showOnly(m5, {m1, m2, m3, m4, m5}); }
void TViewTxtFrm::Image4MouseMove() { showOnly(nullptr, {m1, m2, m3, m4, m5}); }

void TViewTxtFrm::reject()
{
    // Exit, the title-bar close and done() alike pass here.
    runHandler([this] { FormClose(); });
    FramedForm::reject();
}

void TViewTxtFrm::showEvent(QShowEvent *event)
{
    if (MainFrm && static_cast<QWidget *>(MainFrm) != this && MainFrm->isVisible())
        move(MainFrm->frameGeometry().center() - rect().center());
    FramedForm::showEvent(event);
}
