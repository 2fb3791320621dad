#include "dispatcher.h"

#include "application.h"
#include "coursefiles.h"
#include "coursetext.h"
#include "main.h"
#include "mediaplayer.h"
#include "messages.h"
#include "multi.h"
#include "pagecontrol.h"
#include "platform.h"
#include "shell.h"
#include "sortexercise.h"
#include "sortfrm.h"
#include "strconv.h"
#include "viewtxt.h"
#include "worktxt.h"

#include <QHash>
#include <QSlider>
#include <QTimer>
#include <cmath>

namespace {

Dispatcher::ShowHook &showHook()
{
    static Dispatcher::ShowHook hook;
    return hook;
}

void showModal(QDialog *window)
{
    if (showHook())
        showHook()(window);
    else
        window->exec();
}

void showMessage(const QString &text)
{
    Platform::current().messages().show(Messages::Kind::Notice, applicationTitle(), text);
}

// Sets a track bar's maximum the way the course's track bar does: a maximum
// below the minimum is ignored.
void setTrackBarMax(QSlider *bar, int max)
{
    if (max >= bar->minimum())
        bar->setMaximum(max);
}

// The test and sort windows' countdown. The timer starts only once the limit
// has converted, and a limit of 0 or below means no time limit at all.
template <class Window>
void startCountdown(Window *w, const QString &limitText)
{
    w->Timer1->stop();
    w->SecondsLeft = StrToInt(limitText);
    if (w->SecondsLeft > 0) {
        w->Timer1->start();
        w->Label1->show();
        w->Label1->setText(QStringLiteral("Time countdown: ") + QString::number(w->SecondsLeft)
                           + QStringLiteral(" seconds"));
    }
}

} // namespace

namespace Dispatcher {
void setShowHook(ShowHook hook) { showHook() = std::move(hook); }
} // namespace Dispatcher

std::optional<TLessonType> lessonTypeFromCode(const QString &code)
{
    static const QHash<QString, TLessonType> types{
        {QStringLiteral("1"), TLessonType::ltListen},
        {QStringLiteral("2"), TLessonType::ltTranslation},
        {QStringLiteral("3"), TLessonType::ltRecordAlong},
        {QStringLiteral("4"), TLessonType::ltPlayRecording},
        {QStringLiteral("11"), TLessonType::ltRecordWithSound},
        {QStringLiteral("5"), TLessonType::ltChoiceTest},
        {QStringLiteral("6"), TLessonType::ltFreeText},
        {QStringLiteral("7"), TLessonType::ltFreeTextKeepLabel},
        {QStringLiteral("8"), TLessonType::ltTimedRecording},
        {QStringLiteral("9"), TLessonType::ltSort},
    };
    const auto it = types.constFind(code);
    if (it == types.constEnd())
        return std::nullopt;
    return *it;
}

void openLessonHelp(const QString &baseDir, const QString &typeCode)
{
    Platform::current().shell().open(baseDir + QStringLiteral("\\help\\help_") + typeCode + QStringLiteral(".htm"));
}

void TMainFrm::m22Click()
{
    // Reset: the track bars first, so a previous lesson's change handling runs
    // while its players are still open.
    WorkTxtFrm->TrackBar1->setValue(0);
    ViewTxtFrm->TrackBar1->setValue(0);
    ViewTxtFrm->MediaPlayer1->Close();
    ViewTxtFrm->MediaPlayer2->Close();
    WorkTxtFrm->MediaPlayer1->Close();
    m2->hide();
    WorkTxtFrm->TrackBar1->setEnabled(true);
    ViewTxtFrm->TrackBar1->setEnabled(true);
    ViewTxtFrm->Timer1->stop();
    ViewTxtFrm->Timer2->stop();
    WorkTxtFrm->Timer1->stop();
    WorkTxtFrm->c->show();
    WorkTxtFrm->caa->show();
    ViewTxtFrm->FreeRecording = false;
    frmSort->Label1->hide();

    const int row = selectedRow();
    if (row < 0)
        return;

    const QString code = TypeList.line(row);
    const std::optional<TLessonType> found = lessonTypeFromCode(code);
    if (!found)
        return;   // a chapter, or a code that opens nothing
    const TLessonType type = *found;
    const QString textDir = BaseDir + QStringLiteral("\\data\\text\\");
    const QString marksDir = BaseDir + QStringLiteral("\\data\\marks\\");
    const QString soundDir = BasePath + QStringLiteral("data\\sound\\");
    const QString tempWav = BaseDir + QStringLiteral("\\data\\temp.wav");
    const QString emptyWav = BaseDir + QStringLiteral("\\data\\empty.wav");

    // Listening and recording window.
    if (type == TLessonType::ltListen || type == TLessonType::ltRecordAlong
        || type == TLessonType::ltRecordWithSound || type == TLessonType::ltTimedRecording) {
        TViewTxtFrm *w = ViewTxtFrm;
        const bool listening = type == TLessonType::ltListen;
        w->BaseDir = BaseDir;
        w->LessonType = code;
        w->setWindowTitle(TitleList.line(row));
        if (!listening)
            copyFileOver(emptyWav, tempWav);
        w->m11->setHint(listening ? QStringLiteral("Play") : QStringLiteral("Start record"));
        w->m33->setHint(listening ? QStringLiteral("Stop") : QStringLiteral("Stop record"));
        w->CppWebBrowser1->Navigate(textDir + TextList.line(row));
        if (type != TLessonType::ltTimedRecording)
            w->Marks.loadFromFile(marksDir + MarksList.line(row));
        w->Timer1->stop();
        w->CurrentLine = 1;
        w->LastHighlighted = 1;
        w->PositionMs = 0;
        if (type != TLessonType::ltTimedRecording) {
            setTrackBarMax(w->TrackBar1, w->Marks.count() - 1);
        } else {
            w->SecondsLeft = StrToInt(TimeList.line(row));
            setTrackBarMax(w->TrackBar1, static_cast<int>(std::trunc(w->SecondsLeft)));
        }
        w->MediaPlayer1->FileName = listening ? soundDir + SoundList.line(row) : tempWav;
        w->MediaPlayer1->Open();
        if (type == TLessonType::ltRecordWithSound) {
            w->MediaPlayer2->FileName = soundDir + SoundList.line(row);
            w->MediaPlayer2->Open();
        }
        w->DocumentReady = 0;
        w->Paused = 0;
        w->RecordingSaved = 0;
        w->m22->setHint(QStringLiteral("Pause"));
        w->RecordMode = listening ? 0 : 1;
        w->PlayAlong = type == TLessonType::ltRecordWithSound ? 1 : 0;
        w->TrackBar1->setEnabled(listening);
        w->TrackBar1->setValue(0);
        if (type == TLessonType::ltTimedRecording)
            w->FreeRecording = true;
        showModal(w);
    }

    // Text and translation window.
    if (type == TLessonType::ltTranslation || type == TLessonType::ltPlayRecording) {
        TWorkTxtFrm *w = WorkTxtFrm;
        const bool playback = type == TLessonType::ltPlayRecording;
        w->BaseDir = BaseDir;
        w->LessonType = code;
        if (playback) {
            w->c->hide();
            w->caa->hide();
        }
        w->setWindowTitle(TitleList.line(row));
        w->CppWebBrowser1->Navigate(textDir + TextList.line(row));
        w->CppWebBrowser2->Navigate(textDir + TransList.line(row));
        if (playback)
            w->Marks.loadFromFile(BaseDir + QStringLiteral("\\data\\umarks.txt"));
        else
            w->Marks.loadFromFile(marksDir + MarksList.line(row));
        if (playback && w->Marks.count() == 0) {
            showMessage(QStringLiteral("Sound file empty."));
            return;
        }
        w->Timer1->stop();
        w->CurrentLine = 1;
        w->LastHighlighted = 1;
        w->PositionMs = 0;
        setTrackBarMax(w->TrackBar1, w->Marks.count() - 1);
        w->MediaPlayer1->FileName = playback ? tempWav : soundDir + SoundList.line(row);
        w->MediaPlayer1->Open();
        w->setTextPaneWidth((w->outerWidth() - w->Image1->width() - w->Image2->width() - 6) / 2);
        w->DocumentReady = 0;
        w->TranslationReady = 0;
        w->Paused = 0;
        w->CyclePlaying = 0;
        w->UnitButtonState = 0;
        w->m22->setHint(QStringLiteral("Pause"));
        w->caa->setHint(QStringLiteral("Begin unit"));
        w->LoadUnitButtonPictures(0);
        w->TrackBar1->setValue(0);
        if (playback)
            w->TrackBar1->setEnabled(false);
        showModal(w);
    }

    // Choice test and free-text page. A limit of 0 or below means no time
    // limit: no countdown runs, so the page can be checked or saved any time.
    if (type == TLessonType::ltChoiceTest || type == TLessonType::ltFreeText
        || type == TLessonType::ltFreeTextKeepLabel) {
        TMultiFrm *w = MultiFrm;
        if (type == TLessonType::ltFreeText)
            w->Label1->hide();
        w->setWindowTitle(TitleList.line(row));
        w->Mode = type == TLessonType::ltChoiceTest ? QStringLiteral("multi") : QStringLiteral("txt");
        w->CppWebBrowser1->Navigate(textDir + TextList.line(row));
        startCountdown(w, TimeList.line(row));
        showModal(w);
    }

    // Sort exercise.
    if (type == TLessonType::ltSort) {
        TfrmSort *w = frmSort;
        w->setWindowTitle(TitleList.line(row));
        w->ListBox1->clear();
        w->ListBox2->clear();
        w->ListBox3->clear();
        const QStringList lines = readCourseLines(textDir + TextList.line(row));
        w->ExpectedItems2.clear();
        w->ExpectedItems3.clear();
        const SortExercise::Sections sections = SortExercise::split(lines);
        w->ListBox1->addItems(sections.pool);
        w->ExpectedItems2 = sections.expected2;
        w->ExpectedItems3 = sections.expected3;
        startCountdown(w, TimeList.line(row));
        showModal(w);
    }
}
