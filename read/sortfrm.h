#pragma once

#include "framedform.h"
#include "lessonrow.h"

#include <QListWidget>
#include <QStringList>
#include <QTimer>
#include <functional>

// A list of the sort window: its items are dragged to the other lists. The
// drag carries the name of the list it comes from; what moves is decided by
// the window's drop handler.
class SortListBox : public QListWidget
{
    Q_OBJECT
public:
    explicit SortListBox(QWidget *parent = nullptr);

    // The drag data's type; its value is the source list's object name.
    static QString mimeType();

    // Set by the window: accept a drag from `source` (nullptr: not one of
    // ours) / drop it here.
    std::function<bool(QListWidget *source)> dragOver;
    std::function<void(QListWidget *source)> dragDrop;

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    QListWidget *sourceOf(const QDropEvent *event) const;
};

// The sort exercise. takeLesson() fills the public fields and lists and starts
// Timer1 before exec().
class TfrmSort : public FramedForm
{
    Q_OBJECT
public:
    explicit TfrmSort(QWidget *parent = nullptr);

    QLabel *Label1;          // the countdown line
    // Left to right: the pool, the list for the third section, the list for
    // the second section.
    SortListBox *ListBox1;
    QWidget *Shape1;
    SortListBox *ListBox3;
    QWidget *Shape2;
    SortListBox *ListBox2;
    QTimer *Timer1;          // 1000 ms countdown, stopped at creation

    int SecondsLeft = 0;
    QStringList ExpectedItems2;   // belongs in ListBox2
    QStringList ExpectedItems3;   // belongs in ListBox3

    // Prepares the window for a sort lesson from the lesson's row. Raises
    // CourseError at the step that fails (a missing sort file: after the
    // caption was set and the lists emptied). True: the window is to be shown.
    bool takeLesson(const LessonRow &lesson);

    void m11Click();    // Run
    void m33Click();    // Stop
    void m44Click();    // Help
    void m55Click();    // Exit
    void Timer1Timer(); // one countdown step; the evaluation at zero
    void FormResize();

    // The same for all three lists: a drop is accepted from another list only.
    bool ListBox1DragOver(QObject *source) { return ListBoxDragOver(ListBox1, source); }
    bool ListBox2DragOver(QObject *source) { return ListBoxDragOver(ListBox2, source); }
    bool ListBox3DragOver(QObject *source) { return ListBoxDragOver(ListBox3, source); }
    void ListBox1DragDrop(QObject *source) { ListBoxDragDrop(ListBox1, source); }
    void ListBox2DragDrop(QObject *source) { ListBoxDragDrop(ListBox2, source); }
    void ListBox3DragDrop(QObject *source) { ListBoxDragDrop(ListBox3, source); }

    // The learner's errors for the lists as they stand.
    int errorCount() const;

    // Hiding the window in any way stops the countdown.
    void setVisible(bool visible) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void messageBox(const QString &title, const QString &text);
    bool ListBoxDragOver(QListWidget *target, QObject *source) const;
    void ListBoxDragDrop(QListWidget *target, QObject *source);
};

extern TfrmSort *frmSort;
