#pragma once

#include "framedform.h"
#include "lessonrow.h"
#include "lessontable.h"

#include <QStringList>
#include <functional>

class MediaPlayer;
class PageControl;
class PageDocument;
class QSlider;
class QTimer;

// The listening and recording window: lesson types "1" (listen), "3" (record
// along), "11" (record along with the lesson sound) and "8" (timed recording).
// takeLesson() fills the public fields and controls before exec().
class TViewTxtFrm : public FramedForm
{
    Q_OBJECT
public:
    explicit TViewTxtFrm(QWidget *parent = nullptr);
    ~TViewTxtFrm() override;

    // Controls.
    MediaPlayer *MediaPlayer1;   // lesson sound, or the recording "\data\temp.wav"
    MediaPlayer *MediaPlayer2;   // lesson sound played along while recording
    PageControl *CppWebBrowser1;
    // Position = current sentence - 1, or whole seconds in a timed recording.
    // Code changes run TrackBar1Change at once; the learner's scroll actions run
    // it even when they leave the position unchanged. A maximum below 0 is
    // ignored.
    QSlider *TrackBar1;
    QTimer *Timer1;   // 250 ms, the highlight step
    QTimer *Timer2;   // 100 ms, the countdown of a timed recording

    // State.
    int CurrentLine = 1;
    PageDocument *Document = nullptr;   // taken at every load-complete event
    LessonTable Marks;
    QStringList UserMarks;   // marks passed; written to "\data\umarks.txt"
    int PositionMs = 0;
    int DocumentReady = 0;
    int Paused = 0;
    int RecordMode = 0;
    int PlayAlong = 0;
    int LastHighlighted = 1;
    int RecordingSaved = 0;
    bool FreeRecording = false;
    double SecondsLeft = 0;

    // Course folder (no trailing separator) and the lesson type code of the
    // open lesson (for its help page). takeLesson() sets both; BaseDir starts
    // as the current directory, like the main window's.
    QString BaseDir;
    QString LessonType;

    // The save dialog of a timed recording: the file it proposes is the one
    // chosen last. The hook, when set, stands in for the dialog and returns the
    // chosen path, or an empty string for Cancel.
    QString SaveDialog1FileName;
    std::function<QString(const QString &proposed)> saveDialogHook;
    bool SaveDialog1Execute();

    // Every message box of the window goes through here.
    void showMessageBox(const QString &title, const QString &text);

    // Prepares the window for a lesson of its types from the lesson's row.
    // Raises CourseError at the step that fails; what came before stays done.
    // True when the window is to be shown.
    bool takeLesson(const LessonRow &lesson);

    // Handlers. They may raise CourseError; the connections to the controls run
    // them through runHandler. Timer1Timer reports its own failures.
    void m11Click();
    void m22Click();
    void m33Click();
    void m44Click();
    void m55Click();
    void Timer1Timer();
    void Timer2Timer();
    void TrackBar1Change();
    void CppWebBrowser1DocumentComplete();
    void FormClose();
    void m11MouseMove();
    void m22MouseMove();
    void m33MouseMove();
    void m44MouseMove();
    void m55MouseMove();
    void Image4MouseMove();

public Q_SLOTS:
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    PageDocument &doc() const;
    QString coursePath(const QString &relative) const { return BaseDir + relative; }
    void copyRecordingToChosenFile();
    void onTrackBarAction(int action);
    void onTrackBarRangeChanged(int min, int max);
    void reportSoundFailure(const QString &message);

    int m_lastValidMaximum = 0;
    bool m_soundFailureShown = false;
};

extern TViewTxtFrm *ViewTxtFrm;
