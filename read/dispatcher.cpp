#include "dispatcher.h"

#include "lessonrow.h"
#include "main.h"
#include "mediaplayer.h"
#include "multi.h"
#include "sortfrm.h"
#include "viewtxt.h"
#include "worktxt.h"

#include <QSlider>
#include <QTimer>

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

// The window takes its lesson from the row and, unless it declines, runs.
template <class Window>
void run(Window *w, const LessonRow &lesson)
{
    if (w->takeLesson(lesson))
        showModal(w);
}

// Puts the listening and translation windows back to rest before a launch.
void resetLessonWindows(Picture *m2)
{
    // The track bars first, so a previous lesson's change handling runs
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
}

} // namespace

namespace Dispatcher {
void setShowHook(ShowHook hook) { showHook() = std::move(hook); }
} // namespace Dispatcher

void TMainFrm::m22Click()
{
    resetLessonWindows(m2);

    const int row = selectedRow();
    if (row < 0)
        return;

    const QString code = TypeList.line(row);
    const std::optional<TLessonType> found = lessonTypeFromCode(code);
    if (!found)
        return;   // a chapter, or a code that opens nothing
    const LessonRow lesson{row, *found, code, BaseDir, BasePath, TitleList, TextList,
                           TransList, MarksList, SoundList, TimeList};
    // A page too large to be laid out in reasonable time is refused at once.
    lesson.checkPageSizes();

    switch (lesson.type) {
    case TLessonType::ltListen:
    case TLessonType::ltRecordAlong:
    case TLessonType::ltRecordWithSound:
    case TLessonType::ltTimedRecording:
        run(ViewTxtFrm, lesson);
        break;
    case TLessonType::ltTranslation:
    case TLessonType::ltPlayRecording:
        run(WorkTxtFrm, lesson);
        break;
    case TLessonType::ltChoiceTest:
    case TLessonType::ltFreeText:
    case TLessonType::ltFreeTextKeepLabel:
        run(MultiFrm, lesson);
        break;
    case TLessonType::ltSort:
        run(frmSort, lesson);
        break;
    }
}
