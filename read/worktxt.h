#pragma once

#include "framedform.h"
#include "lessonrow.h"
#include "lessontable.h"

#include <QString>
#include <functional>

class MediaPlayer;
class PageControl;
class PageDocument;
class QSlider;
class QSplitter;
class QTimer;

// The text and translation window: lesson types "2" (text with translation)
// and "4" (the learner's last recording played against the same pages). Both
// panes follow the sound; the loop button repeats a run of sentences.
// takeLesson() fills the public fields and controls before exec().
class TWorkTxtFrm : public FramedForm
{
    Q_OBJECT
public:
    explicit TWorkTxtFrm(QWidget *parent = nullptr);
    ~TWorkTxtFrm() override;

    // Controls.
    PageControl *CppWebBrowser1;   // text pane
    PageControl *CppWebBrowser2;   // translation pane
    QSplitter *Splitter1;          // between the panes; the learner may drag it
    // Position = current sentence - 1. Code changes run TrackBar1Change at once
    // (none when the value stays); the learner's scroll actions run it even when
    // they leave the position unchanged. A maximum below 0 is ignored.
    QSlider *TrackBar1;
    QTimer *Timer1;               // 250 ms, the highlight step
    MediaPlayer *MediaPlayer1;    // lesson sound, or the recording "\data\temp.wav"
    // The loop button: state picture, its highlight and the hot spot on top;
    // all three share one rectangle.
    Picture *c;
    Picture *ca;
    HotSpot *caa;

    // State.
    int CurrentLine = 1;
    PageDocument *Document = nullptr;              // text pane, taken at load and by Run/jumps
    PageDocument *TranslationDocument = nullptr;   // translation pane, likewise
    LessonTable Marks;
    int PositionMs = 0;
    int DocumentReady = 0;
    int TranslationReady = 0;
    int Paused = 0;
    int LastHighlighted = 1;
    int UnitStart = 0;
    int UnitEnd = 0;
    int CyclePlaying = 0;
    int UnitButtonState = 0;

    // Course folder (no trailing separator) and the lesson type code of the
    // open lesson (for its help page). takeLesson() sets both; BaseDir starts
    // as the current directory.
    QString BaseDir;
    QString LessonType;

    // Width of the text pane; the translation pane takes the rest. A fixed
    // width set on CppWebBrowser1's widget is taken over at the next showing.
    void setTextPaneWidth(int width);
    int textPaneWidth() const;

    // Loads the loop button's pictures of a state (0, 1 or 2) into c and ca.
    // Both files are read before either image changes; a file that cannot be
    // read raises CourseError and leaves both images as they were.
    void LoadUnitButtonPictures(int state);

    // Prepares the window for a lesson of its types from the lesson's row.
    // Raises CourseError at the step that fails; what came before stays done.
    // False when the window is not to be shown: a recording to play back that
    // passed no marks, after the message "Sound file empty.".
    bool takeLesson(const LessonRow &lesson);

    // Handlers. They may raise CourseError; the connections to the controls run
    // them through runHandler. Timer1Timer stops Timer1 before a failure leaves.
    void CppWebBrowser1DocumentComplete();
    void CppWebBrowser2DocumentComplete();
    void m11Click();
    void m22Click();
    void m33Click();
    void m44Click();
    void m55Click();
    void caaClick();
    void Timer1Timer();
    void TrackBar1Change();
    void FormClose();
    void m11MouseMove();
    void m22MouseMove();
    void m33MouseMove();
    void m44MouseMove();
    void m55MouseMove();
    void caaMouseMove();
    void Image4MouseMove();

public Q_SLOTS:
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void handle(const std::function<void()> &handler);
    void takeDocuments();
    PageDocument &textDoc() const;
    PageDocument &translationDoc() const;
    void showSentence(int n);
    void unhighlightBoth(int n);
    void unhighlightTranslation(int n);
    void markRange();
    void clearRange();
    int markAt(int line) const;
    void setTrackBarPosition(int position);
    void normalStep();
    void loopStep();
    void startPlay();
    void onTrackBarValueChanged();
    void onTrackBarAction(int action);
    void onTrackBarRangeChanged(int min, int max);
    void hoverOnly(Picture *shown);

    int m_textPaneWidth = 489;
    int m_lastValidMaximum = 100;
    bool m_trackBarChanged = false;   // a change event ran since the learner's last action
};

extern TWorkTxtFrm *WorkTxtFrm;
