#pragma once

#include "framedform.h"
#include "lessontable.h"

#include <QIcon>
#include <QList>
#include <QString>

class PageControl;
class QTreeWidget;
class QTreeWidgetItem;

// The main window: the catalogue tree beside the description page of the
// selected entry, and five image buttons in the banner. Its first showing runs
// the whole start-up of the course (FormShow).
class TMainFrm : public FramedForm
{
    Q_OBJECT
public:
    explicit TMainFrm(QWidget *parent = nullptr);
    ~TMainFrm() override;

    // The course folder (the current directory at construction, no trailing
    // separator) and the same followed by "\".
    QString BaseDir;
    QString BasePath;

    // The lesson tables, line-aligned with the catalogue rows. Declared in the
    // order they are created.
    LessonTable SoundList;
    LessonTable NameList;
    LessonTable TypeList;
    LessonTable DescrList;
    LessonTable TitleList;
    LessonTable TextList;
    LessonTable TransList;
    LessonTable MarksList;
    LessonTable TimeList;
    LessonTable WindList;

    QTreeWidget *TreeView1;
    PageControl *CppWebBrowser1;
    // The catalogue icons: 0 red (the first entry until it is clicked), 1 grey.
    QList<QIcon> ImageList1;

    // The selected entry's lesson row (its depth-first position), -1 when no
    // entry is selected.
    int selectedRow() const;
    // The icon index an entry shows (-1 for none).
    static int iconIndex(const QTreeWidgetItem *item);
    // Draws icon `index` of the image list.
    static QPixmap catalogueIcon(int index);

    // Start-up; runs on the first show, before the window becomes visible.
    void FormShow();

    void m1Click();    // Introduction
    void m22Click();   // Run lesson; defined in dispatcher.cpp
    void m3Click();    // Help
    void m4Click();    // About
    void m5Click();    // Exit

    void m11MouseMove();
    void m22MouseMove();
    void m33MouseMove();
    void m44MouseMove();
    void m55MouseMove();
    void Image3MouseMove();

    void TreeView1Click();
    void TreeView1MouseMove();
    void TreeView1MouseUp();

    void setVisible(bool visible) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loadCatalogue();
    void readHints();
    void setIcon(QTreeWidgetItem *item, int index);
    // Navigates the information window to line `pageLine` of the window
    // settings, captions it with `captionLine` and shows it when `switchLine`
    // is true.
    void showInformation(int pageLine, int captionLine, int switchLine);
    void singleExpand(QTreeWidgetItem *current, QTreeWidgetItem *previous);
    void keepSelectionOnCurrent();

    bool m_started = false;
    bool m_selecting = false;         // start-up selects without expanding
    bool m_skipNextClick = false;     // the release that ends a double click
};

extern TMainFrm *MainFrm;
