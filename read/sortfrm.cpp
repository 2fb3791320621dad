/*
 * Builds the sort exercise window: three drag-and-drop lists in which the learner moves items from
 * the pool into two answer lists while a one-second timer counts down. A SortListBox drag carries
 * only the source list's object name; the window's dragOver and dragDrop handlers, set in the
 * constructor, decide whether a drop is accepted and then move the current item's text.
 * takeLesson() fills the pool and the expected lists from the lesson's file. Run and Stop start
 * and pause Timer1, and when SecondsLeft reaches zero the answer lists are compared with the
 * expected ones and any errors are reported in a message box. The list layout is recomputed
 * whenever Panel3 is resized.
 */
#include "sortfrm.h"

#include "application.h"
#include "courselines.h"
#include "lessonwindow.h"
#include "main.h"
#include "messages.h"
#include "platform.h"
#include "shell.h"
#include "sortexercise.h"

#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QPalette>
#include <QResizeEvent>
#include <QTimer>

// Global pointer to the sort window, null until assigned.
TfrmSort *frmSort = nullptr;

namespace {

QStringList itemTexts(const QListWidget *list)
{
    // Collects the texts of all items in list order, as SortExercise::errors compares them.
    QStringList texts;
    texts.reserve(list->count());
    for (int i = 0; i < list->count(); ++i)
        texts.append(list->item(i)->text());
    return texts;
}

QWidget *makeShape(const char *name, QWidget *parent)
{
    // A black filled widget used as a divider line; autoFillBackground is needed for the palette's
    // Window colour to be painted. FormResize gives it its one-pixel width.
    auto *shape = new QWidget(parent);
    shape->setObjectName(name);
    shape->setAutoFillBackground(true);
    QPalette pal = shape->palette();
    pal.setColor(QPalette::Window, Qt::black);
    shape->setPalette(pal);
    return shape;
}

} // namespace

SortListBox::SortListBox(QWidget *parent) : QListWidget(parent)
{
    setFrameShape(QFrame::NoFrame);
    // SingleSelection makes currentRow the one item that a drag moves.
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setDropIndicatorShown(false);   // the drop point plays no part
}

QString SortListBox::mimeType()
{
    return QStringLiteral("application/x-course-sort-item");
}

void SortListBox::startDrag(Qt::DropActions)
{
    // Replaces the item view's default drag, so the view itself removes no rows after a move; with
    // no current row there is nothing to drag.
    if (currentRow() < 0)
        return;
    auto *mime = new QMimeData;
    mime->setData(mimeType(), objectName().toUtf8());
    // The drop handler moves the item itself; nothing is removed here.
    auto *drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->exec(Qt::MoveAction);
}

QListWidget *SortListBox::sourceOf(const QDropEvent *event) const
{
    // Maps the drag's list name back to a list, giving null for foreign data, an empty name or a
    // name that is not found.
    const QMimeData *mime = event->mimeData();
    if (!mime || !mime->hasFormat(mimeType()))
        return nullptr;
    const QString name = QString::fromUtf8(mime->data(mimeType()));
    if (name.isEmpty())
        return nullptr;
    // Only the lists of this same window take part.
    return window()->findChild<SortListBox *>(name);
}

void SortListBox::dragEnterEvent(QDragEnterEvent *event)
{
    // QDragEnterEvent derives from QDragMoveEvent, so entering and moving share one test;
    // accepting on enter is what lets Qt deliver the later move and drop events.
    dragMoveEvent(event);
}

void SortListBox::dragMoveEvent(QDragMoveEvent *event)
{
    // With no dragOver set, every drag is refused; a null source from sourceOf is passed on for
    // the window to refuse.
    if (dragOver && dragOver(sourceOf(event))) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void SortListBox::dropEvent(QDropEvent *event)
{
    QListWidget *source = sourceOf(event);
    // The test is repeated at the drop, so a drop is judged by the same rule even without an
    // earlier accepted move.
    if (!dragOver || !dragOver(source)) {
        event->ignore();
        return;
    }
    // The event is accepted before dragDrop moves the item; dragDrop is optional.
    event->setDropAction(Qt::MoveAction);
    event->accept();
    if (dragDrop)
        dragDrop(source);
}

TfrmSort::TfrmSort(QWidget *parent) : FramedForm(parent)
{
    setObjectName("frmSort");
    setWindowTitle(QStringLiteral("frmSort"));
    // A sizeable border: the lists share whatever width the learner gives it.
    setSizeable(true);
    setOuterWidth(694);
    setOuterHeight(480);
    move(200, 186);

    Label1 = createCountdownLabel();

    // Created left to right as listed in the header; the two shapes are the dividers between the
    // lists.
    ListBox1 = new SortListBox(Panel3);
    ListBox1->setObjectName("ListBox1");
    Shape1 = makeShape("Shape1", Panel3);
    ListBox3 = new SortListBox(Panel3);
    ListBox3->setObjectName("ListBox3");
    Shape2 = makeShape("Shape2", Panel3);
    ListBox2 = new SortListBox(Panel3);
    ListBox2->setObjectName("ListBox2");
    for (SortListBox *list : {ListBox1, ListBox2, ListBox3}) {
        // Each list's handlers capture that list as the target. The drop goes through runHandler,
        // like the button handlers, but the acceptance test does not.
        list->dragOver = [this, list](QListWidget *source) { return ListBoxDragOver(list, source); };
        list->dragDrop = [this, list](QListWidget *source) {
            runHandler([&] { ListBoxDragDrop(list, source); });
        };
    }
    // A resize of Panel3 re-runs FormResize through eventFilter.
    Panel3->installEventFilter(this);

    createButtons(Panel2, 5);
    m22->hide();   // no action in this window

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    // Ticks once a second once it is started; each tick lowers SecondsLeft in Timer1Timer.
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] { runHandler([this] { Timer1Timer(); }); });

    connect(m11, &HotSpot::clicked, this, [this] { runHandler([this] { m11Click(); }); });
    connect(m33, &HotSpot::clicked, this, [this] { runHandler([this] { m33Click(); }); });
    connect(m44, &HotSpot::clicked, this, [this] { runHandler([this] { m44Click(); }); });
    connect(m55, &HotSpot::clicked, this, [this] { runHandler([this] { m55Click(); }); });

    // Lays out the lists for the panel's initial size.
    FormResize();
}

bool TfrmSort::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Panel3 && event->type() == QEvent::Resize)
        FormResize();
    // The event is passed on to FramedForm's filter, not consumed here.
    return FramedForm::eventFilter(watched, event);
}

void TfrmSort::setVisible(bool visible)
{
    if (!visible)
        Timer1->stop();
    FramedForm::setVisible(visible);
}

void TfrmSort::FormResize()
{
    const int w = Panel3->width();
    const int h = Panel3->height();
    // Example with w = 300: third = 100, so ListBox1 covers 0 to 99, Shape1 sits at 100, ListBox3
    // starts at 101 with width 98, Shape2 sits at 199 and ListBox2 covers 200 to 299. qMax keeps
    // ListBox3's width from going negative on very narrow panels (w = 3 gives 3 − 2 − 2 = −1).
    const int third = w / 3;
    ListBox1->setGeometry(0, 0, third, h);
    Shape1->setGeometry(third, 0, 1, h);
    ListBox2->setGeometry(w - third, 0, third, h);
    Shape2->setGeometry(w - third - 1, 0, 1, h);
    ListBox3->setGeometry(third + 1, 0, qMax(0, w - 2 * third - 2), h);
}

bool TfrmSort::takeLesson(const LessonRow &lesson)
{
    // The title and the emptied lists are set before the file is read, so they stay that way if
    // readItemLines raises.
    setWindowTitle(lesson.title());
    ListBox1->clear();
    ListBox2->clear();
    ListBox3->clear();
    const QStringList lines = readItemLines(lesson.textFile()).toStringList();
    // The expected lists are cleared only after the read succeeds and are then replaced by the
    // split's sections; the pool goes to ListBox1, and both answer lists start empty.
    ExpectedItems2.clear();
    ExpectedItems3.clear();
    const SortExercise::Sections sections = SortExercise::split(lines);
    ListBox1->addItems(sections.pool);
    ExpectedItems2 = sections.expected2;
    ExpectedItems3 = sections.expected3;
    LessonWindow::startCountdown(this, lesson.timeLimit());
    return true;
}

void TfrmSort::messageBox(const QString &title, const QString &text)
{
    Platform::current().messages().show(Messages::Kind::Box, title, text, this);
}

void TfrmSort::m11Click()
{
    // Starts only when time is left and the timer is stopped. Starting at zero would tick
    // SecondsLeft below zero, where Timer1Timer never stops or evaluates, and starting a running
    // QTimer would restart its one-second interval.
    if (SecondsLeft > 0 && !Timer1->isActive())
        Timer1->start();
}

void TfrmSort::m33Click()
{
    // Pauses the countdown: SecondsLeft is kept, so Run continues from the same count.
    Timer1->stop();
}

void TfrmSort::m44Click()
{
    // The help page of the lesson type of the entry that opened this lesson.
    if (!MainFrm)
        return;
    Platform::current().shell().openLessonHelp(MainFrm->BaseDir, MainFrm->TypeList.line(MainFrm->selectedRow()));
}

void TfrmSort::m55Click()
{
    // The countdown is stopped before closing, and no evaluation is made on exit.
    Timer1->stop();
    close();
}

bool TfrmSort::ListBoxDragOver(QListWidget *target, QObject *source) const
{
    // A null source stands for a foreign or unknown drag; a list never accepts its own items.
    return source && source != target;
}

void TfrmSort::ListBoxDragDrop(QListWidget *target, QObject *source)
{
    auto *from = qobject_cast<QListWidget *>(source);
    if (!from || from == target)
        return;
    // A drag can start with no item chosen (an empty list): nothing to move.
    const int row = from->currentRow();
    if (row < 0 || row >= from->count())
        return;
    // Only the text moves, appended at the end of the target; the source item is taken out and
    // deleted.
    target->addItem(from->item(row)->text());
    delete from->takeItem(row);
}

int TfrmSort::errorCount() const
{
    // Only ListBox2 and ListBox3 are compared; items left in the pool are not passed in.
    return SortExercise::errors(ExpectedItems2, itemTexts(ListBox2), ExpectedItems3, itemTexts(ListBox3));
}

void TfrmSort::Timer1Timer()
{
    --SecondsLeft;
    Label1->setText(QStringLiteral("Time countdown: %1 seconds").arg(SecondsLeft));
    // Evaluation happens only on the tick that reaches exactly zero. The timer is stopped first,
    // and a message appears only when there is at least one error, so a correct answer gets no
    // message.
    if (SecondsLeft != 0)
        return;
    Timer1->stop();
    const int errors = errorCount();
    if (errors > 0)
        messageBox(applicationTitle(), QStringLiteral("Вы допустили ошибок: %1").arg(errors));
}
