/*
 * Declares the widget handles for a main window built around one stacked widget. Its pages run
 * from a name and variant page, through a microphone check and rules, to preparation and answer
 * pages for four tasks, and end with a results page. Each page is a QWidget with its own vertical
 * layout. Preparation pages pair a header row of three labels, a progress bar, an image label and
 * a ready button. Answer pages also add a microphone label and a second label with its own
 * progress bar. The class keeps no state beyond these pointers and declares only the two member
 * functions that take the window.
 */
#pragma once

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWidget>

// The trainer's whole user interface: sixteen pages in one stacked widget.
// Holds a pointer to every object it creates and owns none of them: the
// widgets belong to the window through their parents.
class TreiningProgrammClass
{
public:
    // These three form the root chain: the central widget, its vertical layout, and the stacked
    // widget that holds page through page_16. No pointer in the class has an initializer, so each
    // one is indeterminate until it is assigned and must not be read before then.
    QWidget *centralWidget;
    QVBoxLayout *verticalLayout;
    QStackedWidget *stackedWidget;

    // Name and variant.
    QWidget *page;
    QVBoxLayout *verticalLayout_2;
    QLabel *label_3;
    QHBoxLayout *horizontalLayout;
    QLabel *label;
    QLineEdit *leFIO;
    QLabel *label_55;
    // This sits on the first page next to leFIO; between them they hold the two inputs that the
    // group comment names.
    QListWidget *listWidget;
    QHBoxLayout *horizontalLayout_2;
    QSpacerItem *horizontalSpacer;
    QPushButton *pbToPage2;
    QSpacerItem *horizontalSpacer_2;

    // Microphone check.
    QWidget *page_2;
    QVBoxLayout *verticalLayout_3;
    QLabel *label_4;
    QTextEdit *textEdit;
    QLabel *lblMicrophone; // what the window says about the microphone, hidden until then
    QHBoxLayout *horizontalLayout_4;
    QLabel *label_5;
    QProgressBar *progressBar;
    QHBoxLayout *horizontalLayout_3;
    // The microphone page has three actions in one row (start, stop and check the test record),
    // with pbToPage3 pushed to the right by the spacer.
    QPushButton *pbStartSoundTest;
    QPushButton *pbStopSoundTest;
    QPushButton *pbCheckTestRecord;
    QSpacerItem *horizontalSpacer_3;
    QPushButton *pbToPage3;

    // Rules.
    QWidget *page_3;
    QVBoxLayout *verticalLayout_4;
    QLabel *label_7;
    QTextEdit *textEdit_2;
    QHBoxLayout *horizontalLayout_5;
    QSpacerItem *horizontalSpacer_4;
    QPushButton *pbStartTest;

    // Task 1 preparation.
    QWidget *page_4;
    QVBoxLayout *verticalLayout_5;
    // Every preparation page repeats this shape under its own suffixes: a header row of three
    // labels, a progress bar, an image label, and a row where a spacer pushes a single ready
    // button to the right.
    QHBoxLayout *horizontalLayout_6;
    QLabel *label_8;
    QLabel *label_10;
    QLabel *label_9;
    QProgressBar *progressBar_2;
    QLabel *lblTask1Image1;
    QHBoxLayout *horizontalLayout_7;
    QSpacerItem *horizontalSpacer_5;
    QPushButton *pbTask1Ready;

    // Task 1 answer.
    QWidget *page_5;
    QVBoxLayout *verticalLayout_6;
    QHBoxLayout *horizontalLayout_8;
    QLabel *label_11;
    QLabel *label_12;
    QLabel *label_13;
    QProgressBar *progressBar_3;
    QLabel *lblTask1Image2;
    // Each of the eight answer pages has its own microphone label: lblMicrophone1, lblMicrophone21
    // to lblMicrophone25, lblMicrophone3 and lblMicrophone4. A change to how one of them shows the
    // microphone needs the same change on all eight.
    QLabel *lblMicrophone1;
    QHBoxLayout *horizontalLayout_9;
    QLabel *label_6;
    QProgressBar *progressBar_4;
    QPushButton *pbTask1Ready2;

    // Task 2 preparation.
    QWidget *page_6;
    QVBoxLayout *verticalLayout_7;
    QHBoxLayout *horizontalLayout_10;
    QLabel *label_14;
    QLabel *label_15;
    QLabel *label_16;
    QProgressBar *progressBar_5;
    QLabel *lblTask2Image1;
    QHBoxLayout *horizontalLayout_11;
    QSpacerItem *horizontalSpacer_6;
    QPushButton *pbTask2Ready;

    // Task 2.1 answer.
    QWidget *page_7;
    // Task 2 has one preparation page, page_6, followed by five answer pages, page_7 to page_11.
    // Each of those pages has its own image label, from lblTask2Image2 to lblTask2Image6.
    QVBoxLayout *verticalLayout_8;
    QHBoxLayout *horizontalLayout_12;
    QLabel *label_17;
    QLabel *label_18;
    QLabel *label_19;
    QProgressBar *progressBar_6;
    QLabel *lblTask2Image2;
    QLabel *lblMicrophone21;
    QHBoxLayout *horizontalLayout_13;
    QLabel *label_20;
    QProgressBar *progressBar_7;
    QPushButton *pbTask2Ready2;

    // Task 2.2 answer.
    QWidget *page_8;
    QVBoxLayout *verticalLayout_9;
    // Numeric suffixes do not follow page order. Here horizontalLayout_15 comes before _14, and
    // progressBar_9 comes before _8. Go by the page group a pointer is declared in, not by its
    // number.
    QHBoxLayout *horizontalLayout_15;
    QLabel *label_22;
    QLabel *label_23;
    QLabel *label_24;
    QProgressBar *progressBar_9;
    QLabel *lblTask2Image3;
    QLabel *lblMicrophone22;
    QHBoxLayout *horizontalLayout_14;
    QLabel *label_21;
    QProgressBar *progressBar_8;
    QPushButton *pbTask2Ready3;

    // Task 2.3 answer.
    QWidget *page_9;
    QVBoxLayout *verticalLayout_10;
    QHBoxLayout *horizontalLayout_17;
    QLabel *label_26;
    QLabel *label_27;
    QLabel *label_28;
    QProgressBar *progressBar_11;
    QLabel *lblTask2Image4;
    QLabel *lblMicrophone23;
    QHBoxLayout *horizontalLayout_16;
    QLabel *label_25;
    QProgressBar *progressBar_10;
    QPushButton *pbTask2Ready4;

    // Task 2.4 answer.
    QWidget *page_10;
    QVBoxLayout *verticalLayout_11;
    QHBoxLayout *horizontalLayout_19;
    QLabel *label_30;
    QLabel *label_31;
    QLabel *label_32;
    QProgressBar *progressBar_13;
    QLabel *lblTask2Image5;
    QLabel *lblMicrophone24;
    QHBoxLayout *horizontalLayout_18;
    QLabel *label_29;
    QProgressBar *progressBar_12;
    QPushButton *pbTask2Ready5;

    // Task 2.5 answer.
    QWidget *page_11;
    QVBoxLayout *verticalLayout_12;
    QHBoxLayout *horizontalLayout_21;
    QLabel *label_34;
    QLabel *label_35;
    QLabel *label_36;
    QProgressBar *progressBar_15;
    QLabel *lblTask2Image6;
    QLabel *lblMicrophone25;
    QHBoxLayout *horizontalLayout_20;
    QLabel *label_33;
    QProgressBar *progressBar_14;
    QPushButton *pbTask2Ready6;

    // Task 3 preparation.
    QWidget *page_12;
    QVBoxLayout *verticalLayout_13;
    QHBoxLayout *horizontalLayout_23;
    QLabel *label_37;
    QLabel *label_38;
    QLabel *label_39;
    QProgressBar *progressBar_16;
    QLabel *lblTask3Image1;
    QHBoxLayout *horizontalLayout_22;
    QSpacerItem *horizontalSpacer_7;
    QPushButton *pbTask3Ready;

    // Task 3 answer.
    QWidget *page_13;
    QVBoxLayout *verticalLayout_14;
    QHBoxLayout *horizontalLayout_24;
    QLabel *label_41;
    QLabel *label_42;
    QLabel *label_43;
    QProgressBar *progressBar_17;
    QLabel *lblTask3Image2;
    QLabel *lblMicrophone3;
    QHBoxLayout *horizontalLayout_25;
    QLabel *label_44;
    QProgressBar *progressBar_18;
    QPushButton *pbTask3Ready2;

    // Task 4 preparation.
    QWidget *page_14;
    QVBoxLayout *verticalLayout_15;
    QHBoxLayout *horizontalLayout_27;
    QLabel *label_45;
    QLabel *label_46;
    QLabel *label_47;
    QProgressBar *progressBar_19;
    QLabel *lblTask4Image1;
    QHBoxLayout *horizontalLayout_26;
    QSpacerItem *horizontalSpacer_8;
    QPushButton *pbTask4Ready;

    // Task 4 answer.
    QWidget *page_15;
    QVBoxLayout *verticalLayout_16;
    QHBoxLayout *horizontalLayout_28;
    QLabel *label_48;
    QLabel *label_49;
    QLabel *label_50;
    QProgressBar *progressBar_20;
    QLabel *lblTask4Image2;
    QLabel *lblMicrophone4;
    QHBoxLayout *horizontalLayout_29;
    QLabel *label_51;
    QProgressBar *progressBar_21;
    QPushButton *pbTask4Ready2;

    // Results.
    QWidget *page_16;
    QVBoxLayout *verticalLayout_17;
    QLabel *label_53;
    QTextEdit *textEdit_3;
    QLabel *label_54;
    QHBoxLayout *horizontalLayout_30;
    // There is one check button for each answer page: pbCheck1 for page_5, pbCheck21 to pbCheck25
    // for page_7 to page_11, pbCheck3 for page_13 and pbCheck4 for page_15. Adding or removing an
    // answer page means updating this row to match.
    QPushButton *pbCheck1;
    QPushButton *pbCheck21;
    QPushButton *pbCheck22;
    QPushButton *pbCheck23;
    QPushButton *pbCheck24;
    QPushButton *pbCheck25;
    QPushButton *pbCheck3;
    QPushButton *pbCheck4;
    QHBoxLayout *horizontalLayout_33;
    QLabel *label_56;
    // The folder line edit and its button share horizontalLayout_33, with label_56 in front of
    // them.
    QLineEdit *leResultsFolder;
    QPushButton *pbResultsFolder;
    // This vertical spacer sits between the folder row and the bottom row, which holds pbStopTest
    // pushed to the right.
    QSpacerItem *verticalSpacer;
    QHBoxLayout *horizontalLayout_31;
    QSpacerItem *horizontalSpacer_9;
    QPushButton *pbStopTest;

    QStatusBar *statusBar;

    // The parameter has the same name as the class, so inside the definition that name refers to
    // the window argument, not to the type.
    void setupUi(QMainWindow *TreiningProgrammClass);
    // This takes the same window type as setupUi.
    void retranslateUi(QMainWindow *TreiningProgrammClass);
};
