/*
 * Builds the main window's widget tree by hand: a stacked widget of sixteen pages, namely name and
 * variant, microphone check, rules, twelve stage pages and results. Small helpers create, name and
 * style widgets. buildStagePage builds one stage page, and the PREP and ANSWER macros pass it the
 * stringized member names and copy the resulting pointers back into those members, so each
 * widget's object name equals its member's name. setupUi creates everything, then retranslateUi
 * fills in the texts, and only then are slots connected by name, which depends on those object
 * names.
 */
#include "trainerform.h"

#include <QCoreApplication>
#include <QFont>
#include <QMetaObject>

namespace {

// Paired with a bounded dimension, as in QSize(kMax, 24), it caps only the height and leaves the
// width free.
constexpr int kMax = 16777215; // the toolkit's "no limit" for a widget size

// The base of every font in the window: one family, and the default point size when pointSize is 0
// or less, which is what textEdit_3 asks for by passing 0.
QFont timesFont(int pointSize)
{
    QFont f;
    f.setFamilies({QStringLiteral("Times New Roman")});
    if (pointSize > 0)
        f.setPointSize(pointSize);
    return f;
}

QFont normalFont(int pointSize)
{
    // Bold is cleared through both setBold and setWeight, leaving QFont::Normal; boldFont below
    // sets both the other way.
    QFont f = timesFont(pointSize);
    f.setBold(false);
    f.setWeight(QFont::Normal);
    return f;
}

QFont boldFont(int pointSize)
{
    QFont f = timesFont(pointSize);
    f.setBold(true);
    f.setWeight(QFont::Bold);
    return f;
}

QVBoxLayout *pageLayout(QWidget *page, const char *name)
{
    // The layout is installed on page by its constructor; every page gets the same 11-pixel
    // margins and 6-pixel spacing.
    auto *l = new QVBoxLayout(page);
    l->setSpacing(6);
    l->setContentsMargins(11, 11, 11, 11);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

QHBoxLayout *row(QVBoxLayout *into, const char *name)
{
    // Added at the end of into, so rows appear top to bottom in call order, and into takes
    // ownership of the row.
    auto *r = new QHBoxLayout();
    r->setSpacing(6);
    r->setObjectName(QString::fromLatin1(name));
    into->addLayout(r);
    return r;
}

QSpacerItem *hSpacer()
{
    // 40 by 20 at rest and growing only sideways, it pushes a row's buttons apart or to one side.
    return new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

template<typename W>
W *make(QWidget *page, const char *name)
{
    // Owned by page. The object name given here is the same text as the member the caller stores
    // the widget in, which connectSlotsByName relies on.
    auto *w = new W(page);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

void centre(QLabel *l)
{
    l->setAlignment(Qt::AlignCenter);
}

// What the window has to say about the microphone on a page that records;
// hidden until there is something to say.
QLabel *microphoneNote(QWidget *page, const char *name)
{
    auto *l = make<QLabel>(page, name);
    l->setFont(boldFont(12));
    l->setStyleSheet(QStringLiteral("color: #c00000;"));
    // Plain text, so whatever message is set later is shown as it stands and no markup in it is
    // interpreted.
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    centre(l);
    l->setVisible(false);
    return l;
}

QString tr(const char *text)
{
    // Looks texts up under the context TreiningProgrammClass; without an installed translation,
    // the text comes back unchanged.
    return QCoreApplication::translate("TreiningProgrammClass", text, nullptr);
}

// The widgets of one stage page, in creation order.
struct StagePage {
    // Set on every page. The members defaulting to nullptr stay null on the kind of page that
    // lacks them, which is why preparation() and answerPage() copy different sets.
    QWidget *page;
    QVBoxLayout *layout;
    QHBoxLayout *header;
    QLabel *headerLabel;
    QLabel *timeLabel;
    QLabel *minutesLabel;
    QProgressBar *countdown;
    QLabel *picture;
    QLabel *note = nullptr;              // answer pages
    QHBoxLayout *bottom;
    QSpacerItem *spacer = nullptr;       // preparation pages
    QLabel *levelCaption = nullptr;      // answer pages
    QProgressBar *levelBar = nullptr;    // answer pages
    QPushButton *ready;
};

// One object name per StagePage widget. PREP passes nullptr for note, levelCaption and levelBar,
// which buildStagePage reads only when answer is true.
struct StageNames {
    const char *page, *layout, *header, *headerLabel, *timeLabel, *minutesLabel, *countdown,
        *picture, *note, *bottom, *levelCaption, *levelBar, *ready;
};

// Builds the header row (caption, time, minutes label, countdown), then the picture, then the
// bottom row, and appends the page to the stack. A stage's stack index therefore follows only from
// the order of the calls in setupUi.
StagePage buildStagePage(QStackedWidget *stack, const StageNames &n, bool answer, int pictureHeight)
{
    StagePage s;
    s.page = new QWidget();
    s.page->setObjectName(QString::fromLatin1(n.page));
    s.layout = pageLayout(s.page, n.layout);

    s.header = row(s.layout, n.header);
    s.headerLabel = make<QLabel>(s.page, n.headerLabel);
    // Answer pages give the header caption a minimum width of 440 pixels against 340, as their
    // caption, 'Recording answer, remaining time', is the longer one.
    s.headerLabel->setMinimumSize(QSize(answer ? 440 : 340, 0));
    s.headerLabel->setFont(boldFont(12));
    centre(s.headerLabel);
    s.headerLabel->setWordWrap(true);
    s.header->addWidget(s.headerLabel);

    s.timeLabel = make<QLabel>(s.page, n.timeLabel);
    s.timeLabel->setMinimumSize(QSize(60, 0));
    QFont timeFont = boldFont(12);
    timeFont.setKerning(false);
    s.timeLabel->setFont(timeFont);
    s.timeLabel->setMouseTracking(true);
    centre(s.timeLabel);
    s.timeLabel->setWordWrap(false);
    s.header->addWidget(s.timeLabel);

    s.minutesLabel = make<QLabel>(s.page, n.minutesLabel);
    s.minutesLabel->setFont(boldFont(12));
    centre(s.minutesLabel);
    s.minutesLabel->setWordWrap(true);
    s.header->addWidget(s.minutesLabel);

    s.countdown = make<QProgressBar>(s.page, n.countdown);
    // Starts at 24 of the default 0 to 100 range until something sets it; the level bars and the
    // microphone check's bar start the same way.
    s.countdown->setValue(24);
    s.countdown->setTextVisible(false);
    s.header->addWidget(s.countdown);
    // Index 3 is the countdown, the fourth widget added to the header, so it alone takes the spare
    // width. Adding the header's widgets in another order would move the stretch.
    s.header->setStretch(3, 1);

    s.picture = make<QLabel>(s.page, n.picture);
    // Only the height varies per page (421 to 435, from the PREP and ANSWER calls); a pixmap set
    // later is stretched to the label's size.
    s.picture->setMinimumSize(QSize(818, pictureHeight));
    s.picture->setScaledContents(true);
    centre(s.picture);
    s.layout->addWidget(s.picture);

    s.bottom = row(s.layout, n.bottom);
    // Preparation pages push the ready button to the right with a spacer; answer pages put the
    // level caption, the level bar and the hidden microphone note there instead.
    if (!answer) {
        s.spacer = hSpacer();
        s.bottom->addItem(s.spacer);
    } else {
        s.levelCaption = make<QLabel>(s.page, n.levelCaption);
        s.levelCaption->setFont(timesFont(14));
        s.bottom->addWidget(s.levelCaption);
        s.levelBar = make<QProgressBar>(s.page, n.levelBar);
        s.levelBar->setValue(24);
        s.bottom->addWidget(s.levelBar);
        // Shown in the meter's place, which has nothing to show without a
        // microphone: the page keeps its height.
        s.note = microphoneNote(s.page, n.note);
        // Stretch 1 gives the note the row's spare width when it is shown, while the caption and
        // the bar keep the default of 0.
        s.bottom->addWidget(s.note, 1);
    }
    s.ready = make<QPushButton>(s.page, n.ready);
    s.ready->setFont(timesFont(14));
    s.bottom->addWidget(s.ready);

    // The page was created without a parent; adding it to the stack makes the stack its owner.
    stack->addWidget(s.page);
    return s;
}

// Copies a preparation page's eleven widgets into the caller's members through references, so one
// PREP line assigns them all.
void preparation(const StagePage &s, QWidget *&page, QVBoxLayout *&layout, QHBoxLayout *&header,
                 QLabel *&headerLabel, QLabel *&timeLabel, QLabel *&minutesLabel,
                 QProgressBar *&countdown, QLabel *&picture, QHBoxLayout *&bottom,
                 QSpacerItem *&spacer, QPushButton *&ready)
{
    page = s.page; layout = s.layout; header = s.header; headerLabel = s.headerLabel;
    timeLabel = s.timeLabel; minutesLabel = s.minutesLabel; countdown = s.countdown;
    picture = s.picture; bottom = s.bottom; spacer = s.spacer; ready = s.ready;
}

// As preparation(), for an answer page's thirteen widgets, the microphone note, level caption and
// level bar among them.
void answerPage(const StagePage &s, QWidget *&page, QVBoxLayout *&layout, QHBoxLayout *&header,
                QLabel *&headerLabel, QLabel *&timeLabel, QLabel *&minutesLabel,
                QProgressBar *&countdown, QLabel *&picture, QLabel *&note, QHBoxLayout *&bottom,
                QLabel *&levelCaption, QProgressBar *&levelBar, QPushButton *&ready)
{
    page = s.page; layout = s.layout; header = s.header; headerLabel = s.headerLabel;
    timeLabel = s.timeLabel; minutesLabel = s.minutesLabel; countdown = s.countdown;
    picture = s.picture; note = s.note; bottom = s.bottom; levelCaption = s.levelCaption;
    levelBar = s.levelBar; ready = s.ready;
}

// #pg and the like turn each member's name into its object name; the spacer sp gets none, as a
// QSpacerItem is no QObject. Both macros name stackedWidget, so they work only inside setupUi once
// the stack exists.
#define PREP(pg, vl, hr, hl, tl, ml, cb, pic, h, br, sp, rb)                                          \
    preparation(buildStagePage(stackedWidget,                                                          \
                               {#pg, #vl, #hr, #hl, #tl, #ml, #cb, #pic, nullptr, #br, nullptr,     \
                                nullptr, #rb},                                                         \
                               false, h),                                                              \
                pg, vl, hr, hl, tl, ml, cb, pic, br, sp, rb)

// Unlike PREP it passes every name, since buildStagePage creates all of an answer page's widgets.
#define ANSWER(pg, vl, hr, hl, tl, ml, cb, pic, h, nt, br, lc, lb, rb)                             \
    answerPage(buildStagePage(stackedWidget,                                                        \
                              {#pg, #vl, #hr, #hl, #tl, #ml, #cb, #pic, #nt, #br, #lc, #lb, #rb},   \
                              true, h),                                                             \
               pg, vl, hr, hl, tl, ml, cb, pic, nt, br, lc, lb, rb)

// The green initial text of a time label.
QString timeText(const char *time)
{
    // The markup is built before tr(), so the whole HTML, colour included, is the translation key;
    // a translation that drops the span loses the green.
    const QByteArray html = QByteArray("<html><head/><body><p><span style=\" color:#07ab2d;\">") + time
                          + "</span></p></body></html>";
    return tr(html.constData());
}

} // namespace

// Widgets are created in stack order. The page numbers in the comments below are stackedWidget
// indices, fixed only by the order of the addWidget calls.
void TreiningProgrammClass::setupUi(QMainWindow *TreiningProgrammClass)
{
    // An object name the window already has is kept.
    if (TreiningProgrammClass->objectName().isEmpty())
        TreiningProgrammClass->setObjectName(QString::fromUtf8("TreiningProgrammClass"));
    TreiningProgrammClass->resize(834, 594);
    // The window may shrink to 480 pixels wide; no minimum height is set.
    TreiningProgrammClass->setMinimumSize(QSize(480, 0));

    centralWidget = new QWidget(TreiningProgrammClass);
    centralWidget->setObjectName(QString::fromUtf8("centralWidget"));
    // The stacked widget, added at the end of setupUi, is this layout's only item, so the current
    // page fills the central area.
    verticalLayout = new QVBoxLayout(centralWidget);
    verticalLayout->setSpacing(6);
    verticalLayout->setContentsMargins(11, 11, 11, 11);
    verticalLayout->setObjectName(QString::fromUtf8("verticalLayout"));
    stackedWidget = new QStackedWidget(centralWidget);
    stackedWidget->setObjectName(QString::fromUtf8("stackedWidget"));

    // Page 0: name and variant.
    page = new QWidget();
    page->setObjectName(QString::fromUtf8("page"));
    verticalLayout_2 = pageLayout(page, "verticalLayout_2");
    label_3 = make<QLabel>(page, "label_3");
    label_3->setFont(normalFont(20));
    // AutoText lets the HTML document set in retranslateUi render as rich text.
    label_3->setTextFormat(Qt::AutoText);
    label_3->setAlignment(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignTop);
    label_3->setMaximumSize(QSize(kMax, kMax));
    verticalLayout_2->addWidget(label_3);
    horizontalLayout = row(verticalLayout_2, "horizontalLayout");
    label = make<QLabel>(page, "label");
    label->setFont(timesFont(14));
    horizontalLayout->addWidget(label);
    leFIO = make<QLineEdit>(page, "leFIO");
    leFIO->setFont(timesFont(12));
    horizontalLayout->addWidget(leFIO);
    // Stretch index 1 is leFIO, so the name field takes the row's spare width and its caption
    // keeps its own size.
    horizontalLayout->setStretch(1, 1);
    label_55 = make<QLabel>(page, "label_55");
    label_55->setFont(timesFont(14));
    verticalLayout_2->addWidget(label_55);
    listWidget = make<QListWidget>(page, "listWidget");
    // Items cannot be edited, and whole rows are selected.
    listWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    listWidget->setSelectionBehavior(QAbstractItemView::SelectRows);
    listWidget->setSelectionRectVisible(true);
    verticalLayout_2->addWidget(listWidget);
    horizontalLayout_2 = row(verticalLayout_2, "horizontalLayout_2");
    // Spacers on both sides keep pbToPage2 centred.
    horizontalSpacer = hSpacer();
    horizontalLayout_2->addItem(horizontalSpacer);
    pbToPage2 = make<QPushButton>(page, "pbToPage2");
    pbToPage2->setFont(timesFont(12));
    horizontalLayout_2->addWidget(pbToPage2);
    horizontalSpacer_2 = hSpacer();
    horizontalLayout_2->addItem(horizontalSpacer_2);
    stackedWidget->addWidget(page);

    // Page 1: microphone check.
    page_2 = new QWidget();
    page_2->setObjectName(QString::fromUtf8("page_2"));
    verticalLayout_3 = pageLayout(page_2, "verticalLayout_3");
    label_4 = make<QLabel>(page_2, "label_4");
    label_4->setFont(normalFont(16));
    centre(label_4);
    // Word wrap lets the heading break into lines as the window narrows toward its 480-pixel
    // minimum.
    label_4->setWordWrap(true);
    verticalLayout_3->addWidget(label_4);
    textEdit = make<QTextEdit>(page_2, "textEdit");
    textEdit->setReadOnly(true);
    verticalLayout_3->addWidget(textEdit);
    // Sits between the instructions and the level meter, hidden until shown.
    lblMicrophone = microphoneNote(page_2, "lblMicrophone");
    verticalLayout_3->addWidget(lblMicrophone);
    horizontalLayout_4 = row(verticalLayout_3, "horizontalLayout_4");
    label_5 = make<QLabel>(page_2, "label_5");
    label_5->setFont(timesFont(14));
    horizontalLayout_4->addWidget(label_5);
    progressBar = make<QProgressBar>(page_2, "progressBar");
    progressBar->setValue(24);
    horizontalLayout_4->addWidget(progressBar);
    horizontalLayout_3 = row(verticalLayout_3, "horizontalLayout_3");
    pbStartSoundTest = make<QPushButton>(page_2, "pbStartSoundTest");
    pbStartSoundTest->setFont(timesFont(14));
    horizontalLayout_3->addWidget(pbStartSoundTest);
    pbStopSoundTest = make<QPushButton>(page_2, "pbStopSoundTest");
    // Stop and Listen start disabled, so at first only Start and Next can be pressed on this page.
    pbStopSoundTest->setEnabled(false);
    pbStopSoundTest->setFont(timesFont(14));
    horizontalLayout_3->addWidget(pbStopSoundTest);
    pbCheckTestRecord = make<QPushButton>(page_2, "pbCheckTestRecord");
    pbCheckTestRecord->setEnabled(false);
    pbCheckTestRecord->setFont(timesFont(14));
    horizontalLayout_3->addWidget(pbCheckTestRecord);
    horizontalSpacer_3 = hSpacer();
    horizontalLayout_3->addItem(horizontalSpacer_3);
    // The spacer before it pushes pbToPage3 to the right edge.
    pbToPage3 = make<QPushButton>(page_2, "pbToPage3");
    pbToPage3->setFont(timesFont(14));
    horizontalLayout_3->addWidget(pbToPage3);
    stackedWidget->addWidget(page_2);

    // Page 2: rules.
    page_3 = new QWidget();
    page_3->setObjectName(QString::fromUtf8("page_3"));
    verticalLayout_4 = pageLayout(page_3, "verticalLayout_4");
    label_7 = make<QLabel>(page_3, "label_7");
    label_7->setFont(normalFont(16));
    centre(label_7);
    label_7->setWordWrap(true);
    verticalLayout_4->addWidget(label_7);
    textEdit_2 = make<QTextEdit>(page_3, "textEdit_2");
    textEdit_2->setReadOnly(false);
    verticalLayout_4->addWidget(textEdit_2);
    horizontalLayout_5 = row(verticalLayout_4, "horizontalLayout_5");
    horizontalSpacer_4 = hSpacer();
    horizontalLayout_5->addItem(horizontalSpacer_4);
    // The lone spacer before it puts pbStartTest at the bottom right, where the rules text tells
    // the student to look.
    pbStartTest = make<QPushButton>(page_3, "pbStartTest");
    pbStartTest->setFont(timesFont(14));
    horizontalLayout_5->addWidget(pbStartTest);
    stackedWidget->addWidget(page_3);

    // Pages 3 to 14: the twelve stages.
    PREP(page_4, verticalLayout_5, horizontalLayout_6, label_8, label_10, label_9, progressBar_2,
         lblTask1Image1, 424, horizontalLayout_7, horizontalSpacer_5, pbTask1Ready);
    // Member numbering does not follow page order. On page_8 the header row is horizontalLayout_15
    // and the bottom row is horizontalLayout_14, and page_5's level caption is label_6. A stage's
    // widget is found by its macro argument, never by counting.
    ANSWER(page_5, verticalLayout_6, horizontalLayout_8, label_11, label_12, label_13, progressBar_3,
           lblTask1Image2, 434, lblMicrophone1, horizontalLayout_9, label_6, progressBar_4, pbTask1Ready2);
    // Task 2 has one preparation page and five answer pages, page_7 to page_11, each with its own
    // note, lblMicrophone21 to lblMicrophone25.
    PREP(page_6, verticalLayout_7, horizontalLayout_10, label_14, label_15, label_16, progressBar_5,
         lblTask2Image1, 421, horizontalLayout_11, horizontalSpacer_6, pbTask2Ready);
    ANSWER(page_7, verticalLayout_8, horizontalLayout_12, label_17, label_18, label_19, progressBar_6,
           lblTask2Image2, 435, lblMicrophone21, horizontalLayout_13, label_20, progressBar_7, pbTask2Ready2);
    ANSWER(page_8, verticalLayout_9, horizontalLayout_15, label_22, label_23, label_24, progressBar_9,
           lblTask2Image3, 435, lblMicrophone22, horizontalLayout_14, label_21, progressBar_8, pbTask2Ready3);
    ANSWER(page_9, verticalLayout_10, horizontalLayout_17, label_26, label_27, label_28, progressBar_11,
           lblTask2Image4, 435, lblMicrophone23, horizontalLayout_16, label_25, progressBar_10, pbTask2Ready4);
    ANSWER(page_10, verticalLayout_11, horizontalLayout_19, label_30, label_31, label_32, progressBar_13,
           lblTask2Image5, 435, lblMicrophone24, horizontalLayout_18, label_29, progressBar_12, pbTask2Ready5);
    ANSWER(page_11, verticalLayout_12, horizontalLayout_21, label_34, label_35, label_36, progressBar_15,
           lblTask2Image6, 435, lblMicrophone25, horizontalLayout_20, label_33, progressBar_14, pbTask2Ready6);
    // Tasks 3 and 4 each have one preparation page and one answer page, as task 1 has.
    PREP(page_12, verticalLayout_13, horizontalLayout_23, label_37, label_38, label_39, progressBar_16,
         lblTask3Image1, 431, horizontalLayout_22, horizontalSpacer_7, pbTask3Ready);
    ANSWER(page_13, verticalLayout_14, horizontalLayout_24, label_41, label_42, label_43, progressBar_17,
           lblTask3Image2, 425, lblMicrophone3, horizontalLayout_25, label_44, progressBar_18, pbTask3Ready2);
    PREP(page_14, verticalLayout_15, horizontalLayout_27, label_45, label_46, label_47, progressBar_19,
         lblTask4Image1, 431, horizontalLayout_26, horizontalSpacer_8, pbTask4Ready);
    // Its widgets are adjusted after the macro, so the sizes buildStagePage gave them are the ones
    // overridden below.
    ANSWER(page_15, verticalLayout_16, horizontalLayout_28, label_48, label_49, label_50, progressBar_20,
           lblTask4Image2, 431, lblMicrophone4, horizontalLayout_29, label_51, progressBar_21, pbTask4Ready2);
    // The last answer page keeps its two rows low.
    for (QWidget *w : {static_cast<QWidget *>(label_48), static_cast<QWidget *>(label_49),
                       static_cast<QWidget *>(label_50), static_cast<QWidget *>(progressBar_20)})
        w->setMaximumSize(QSize(kMax, 24));
    // The bottom row's widgets also lose their minimum sizes, so none of them holds the row above
    // 24 pixels. The header's widgets keep theirs, the caption's 440-pixel minimum width among
    // them.
    for (QWidget *w : {static_cast<QWidget *>(label_51), static_cast<QWidget *>(progressBar_21),
                       static_cast<QWidget *>(pbTask4Ready2)}) {
        w->setMinimumSize(QSize(0, 0));
        w->setMaximumSize(QSize(kMax, 24));
    }

    // Page 15: results.
    page_16 = new QWidget();
    page_16->setObjectName(QString::fromUtf8("page_16"));
    verticalLayout_17 = pageLayout(page_16, "verticalLayout_17");
    label_53 = make<QLabel>(page_16, "label_53");
    label_53->setFont(normalFont(16));
    centre(label_53);
    label_53->setWordWrap(true);
    verticalLayout_17->addWidget(label_53);
    textEdit_3 = make<QTextEdit>(page_16, "textEdit_3");
    // With no minimum size, the results text may shrink as the window does.
    textEdit_3->setMinimumSize(QSize(0, 0));
    textEdit_3->setFont(timesFont(0));
    textEdit_3->setReadOnly(false);
    verticalLayout_17->addWidget(textEdit_3);
    label_54 = make<QLabel>(page_16, "label_54");
    label_54->setFont(boldFont(14));
    centre(label_54);
    label_54->setWordWrap(true);
    verticalLayout_17->addWidget(label_54);
    horizontalLayout_30 = row(verticalLayout_17, "horizontalLayout_30");
    // Creates one listen button per answer page, each named like its member: eight buttons for the
    // eight answer pages.
    const auto checkButton = [this](const char *name) {
        auto *b = make<QPushButton>(page_16, name);
        b->setFont(timesFont(14));
        horizontalLayout_30->addWidget(b);
        return b;
    };
    // The order of these calls is the buttons' order in the row, left to right in stage order.
    pbCheck1 = checkButton("pbCheck1");
    pbCheck21 = checkButton("pbCheck21");
    pbCheck22 = checkButton("pbCheck22");
    pbCheck23 = checkButton("pbCheck23");
    pbCheck24 = checkButton("pbCheck24");
    pbCheck25 = checkButton("pbCheck25");
    pbCheck3 = checkButton("pbCheck3");
    pbCheck4 = checkButton("pbCheck4");
    horizontalLayout_33 = row(verticalLayout_17, "horizontalLayout_33");
    label_56 = make<QLabel>(page_16, "label_56");
    // Equal minimum and maximum widths hold label_56 at exactly 250 pixels.
    label_56->setMinimumSize(QSize(250, 0));
    label_56->setMaximumSize(QSize(250, kMax));
    label_56->setFont(boldFont(14));
    centre(label_56);
    label_56->setWordWrap(true);
    horizontalLayout_33->addWidget(label_56);
    leResultsFolder = make<QLineEdit>(page_16, "leResultsFolder");
    leResultsFolder->setFont(timesFont(12));
    // Read-only, so the folder shown can only be changed by code, not typed in.
    leResultsFolder->setReadOnly(true);
    horizontalLayout_33->addWidget(leResultsFolder);
    pbResultsFolder = make<QPushButton>(page_16, "pbResultsFolder");
    pbResultsFolder->setEnabled(true);
    // A narrow button, at most 35 pixels wide, that holds the '...' text set in retranslateUi.
    pbResultsFolder->setMaximumSize(QSize(35, kMax));
    pbResultsFolder->setFont(timesFont(14));
    horizontalLayout_33->addWidget(pbResultsFolder);
    // Stretch index 1 is leResultsFolder, which takes the spare width between the caption and the
    // button.
    horizontalLayout_33->setStretch(1, 1);
    // Expanding vertically, it pushes pbStopTest's row to the bottom of the page.
    verticalSpacer = new QSpacerItem(20, 130, QSizePolicy::Minimum, QSizePolicy::Expanding);
    verticalLayout_17->addItem(verticalSpacer);
    horizontalLayout_31 = row(verticalLayout_17, "horizontalLayout_31");
    horizontalSpacer_9 = hSpacer();
    horizontalLayout_31->addItem(horizontalSpacer_9);
    pbStopTest = make<QPushButton>(page_16, "pbStopTest");
    pbStopTest->setFont(timesFont(14));
    horizontalLayout_31->addWidget(pbStopTest);
    stackedWidget->addWidget(page_16);

    verticalLayout->addWidget(stackedWidget);
    TreiningProgrammClass->setCentralWidget(centralWidget);
    // The status bar is created empty; nothing in this file writes to it.
    statusBar = new QStatusBar(TreiningProgrammClass);
    statusBar->setObjectName(QString::fromUtf8("statusBar"));
    TreiningProgrammClass->setStatusBar(statusBar);

    // Texts are set only after every widget exists, since retranslateUi touches them all.
    retranslateUi(TreiningProgrammClass);

    stackedWidget->setCurrentIndex(0);
    // Runs last, once every named child exists. It connects slots of the form on_<object
    // name>_<signal>, and a widget created after this call gets no such connection.
    QMetaObject::connectSlotsByName(TreiningProgrammClass);
}

// Only sets texts, so calling it again re-applies translations without rebuilding any widget; the
// stage pages' texts come from the table below.
void TreiningProgrammClass::retranslateUi(QMainWindow *TreiningProgrammClass)
{
    TreiningProgrammClass->setWindowTitle(tr("Ardexa. Английский. Устная часть. v 1.2"));

    label_3->setText(tr(
        "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0//EN\" \"http://www.w3.org/TR/REC-html40/strict.dtd\">\n"
        "<html><head><meta name=\"qrichtext\" content=\"1\" /><style type=\"text/css\">\n"
        "p, li { white-space: pre-wrap; }\n"
        "</style></head><body style=\" font-family:'Times New Roman'; font-size:20pt; font-weight:400; font-style:normal;\">\n"
        "<p style=\" margin-top:12px; margin-bottom:12px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;\"><span style=\" font-family:'Times New Roman,serif'; font-size:16pt;\">Введите ваши фамилию, имя, отчество и выберите вариант</span></p>\n"
        "<p style=\" margin-top:12px; margin-bottom:12px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;\"><span style=\" font-family:'Times New Roman,serif'; font-size:16pt;\">для выполнения теста. </span></p>\n"
        "<p style=\" margin-top:12px; margin-bottom:12px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;\"><span style=\" font-family:'Times New Roman,serif'; font-size:16pt;\">Звуковые файлы с вашими ответами будут помещены в папку,</span></p>\n"
        "<p style=\" margin-top:12px; margin-bottom:12px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;\"><span style=\" font-family:'Times New Roman,serif'; font-size:16pt;\">имя которой будет соответствовать данным, которые вы сейчас</span></p>\n"
        "<p style=\" margin-top:12px; margin-bottom:12px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;\"><span style=\" font-family:'Times New Roman,serif'; font-size:16pt;\">введете.</span></p></body></html>"));
    label->setText(tr("ФИО:"));
    label_55->setText(tr("Доступные варианты:"));
    pbToPage2->setText(tr("Далее"));

    label_4->setText(tr("Проверяем уровень записи голоса через микрофон"));
    // The numbered steps quote the Start, Stop and Listen buttons by the texts set just below, so
    // renaming a button means editing this text as well.
    textEdit->setHtml(tr(
        "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0//EN\" \"http://www.w3.org/TR/REC-html40/strict.dtd\">\n"
        "<html><head><meta name=\"qrichtext\" content=\"1\" /><style type=\"text/css\">\n"
        "p, li { white-space: pre-wrap; }\n"
        "</style></head><body style=\" font-family:'MS Shell Dlg 2'; font-size:7.5pt; font-weight:400; font-style:normal;\">\n"
        "<p style=\"-qt-paragraph-type:empty; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px; font-size:8pt;\"><br /></p>\n"
        "<p style=\"-qt-paragraph-type:empty; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px; font-family:'Times New Roman,serif'; font-size:14pt;\"><br /></p>\n"
        "<p style=\" margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;\"><span style=\" font-family:'Times New Roman,serif'; font-size:14pt;\">1. Нажмите кнопку «Старт» и произнесите несколько слов с привычным уровнем громкости.</span></p>\n"
        "<p style=\"-qt-paragraph-type:empty; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px; font-family:'Times New Roman,serif'; font-size:14pt;\"><br /></p>\n"
        "<p style=\" margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;\"><span style=\" font-family:'Times New Roman,serif'; font-size:14pt;\">2. По окончании записи нажмите кнопку «Стоп».</span></p>\n"
        "<p style=\"-qt-paragraph-type:empty; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px; font-family:'Times New Roman,serif'; font-size:14pt;\"><br /></p>\n"
        "<p style=\" margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;\"><span style=\" font-family:'Times New Roman,serif'; font-size:14pt;\">3. Нажмите кнопку «Прослушать» и убедитесь, что запись получилась качественной.</span></p>\n"
        "<p style=\"-qt-paragraph-type:empty; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px; font-family:'Times New Roman,serif'; font-size:14pt;\"><br /></p>\n"
        "<p style=\" margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;\"><span style=\" font-family:'Times New Roman,serif'; font-size:14pt;\">4. При необходимости измените уровень записи в настройках звука вашего компьютера, подберите правильное расстояние до микрофона и повторите пробную запись снова.</span></p></body></html>"));
    label_5->setText(tr("Уровень звука"));
    pbStartSoundTest->setText(tr("Старт"));
    pbStopSoundTest->setText(tr("Стоп"));
    pbCheckTestRecord->setText(tr("Прослушать"));
    pbToPage3->setText(tr("Далее"));

    label_7->setText(tr("Сейчас начнется тест."));
    // The last paragraph points to the button at the bottom right, which is pbStartTest as placed
    // in setupUi.
    textEdit_2->setHtml(tr(
        "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0//EN\" \"http://www.w3.org/TR/REC-html40/strict.dtd\">\n"
        "<html><head><meta name=\"qrichtext\" content=\"1\" /><style type=\"text/css\">\n"
        "p, li { white-space: pre-wrap; }\n"
        "</style></head><body style=\" font-family:'MS Shell Dlg 2'; font-size:7.5pt; font-weight:400; font-style:normal;\">\n"
        "<p align=\"justify\" style=\"-qt-paragraph-type:empty; margin-top:12px; margin-bottom:12px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px; font-size:8pt;\"><br /></p>\n"
        "<p align=\"justify\" style=\" margin-top:12px; margin-bottom:12px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;\"><span style=\" font-family:'Times New Roman,serif'; font-size:14pt;\">Убедитесь, что во время выполнения теста вам не будут мешать посторонние звуки, которые могут быть записаны вместе с вашим голосом.</span><span style=\" font-size:14pt;\"> </span><span style=\" font-family:'Times New Roman,serif'; font-size:14pt;\">&nbsp;</span><span style=\" font-size:14pt;\"> </span></p>\n"
        "<p align=\"justify\" style=\"-qt-paragraph-type:empty; margin-top:12px; margin-bottom:12px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px; font-size:8pt;\"><br /></p>\n"
        "<p align=\"justify\" style=\" margin-top:12px; margin-bottom:12px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;\"><span style=\" font-family:'Times New Roman,serif'; font-size:14pt;\">Вам предстоит выполнить несколько заданий, на которые дается ограниченное время. Следить за оставшимся временем можно с помощью обратного отсчета, который будет виден в верхней части окна. Как только отведенное время будет исчерпано, произойдет переход к следующему заданию, но вам не обязательно каждый раз дожидаться истечения лимита времени. Если вы будете готовы раньше, то для досрочного перехода к следующему заданию используйте соответствующую кнопку.</span><span style=\" font-size:14pt;\"> </span></p>\n"
        "<p align=\"justify\" style=\"-qt-paragraph-type:empty; margin-top:12px; margin-bottom:12px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px; font-size:8pt;\"><br /></p>\n"
        "<p align=\"justify\" style=\" margin-top:12px; margin-bottom:12px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;\"><span style=\" font-family:'Times New Roman,serif'; font-size:14pt;\">Для того, чтобы приступить к выполнению теста, нажмите кнопку справа внизу.</span></p></body></html>"));
    pbStartTest->setText(tr("START TEST"));

    // One row per stage page, in stack order. levelCaption is nullptr for the four preparation
    // pages, which have no level meter, and the loop skips it for them.
    const struct {
        QLabel *header, *time, *minutes;
        QPushButton *ready;
        QLabel *levelCaption;
        // initialTime is only the time label's first text. Preparation pages and task 1's answer
        // page start at 01:30; every other answer page starts at 00:30.
        const char *headerText, *initialTime, *readyText;
    } stages[] = {
        {label_8, label_10, label_9, pbTask1Ready, nullptr, "Task 1.           Be ready to answer after", "01:30", "READY TO ANSWER"},
        {label_11, label_12, label_13, pbTask1Ready2, label_6, "Task 1.                Recording answer, remaining time", "01:30", "READY"},
        {label_14, label_15, label_16, pbTask2Ready, nullptr, "Task 2.           Be ready to answer after", "01:30", "READY TO ANSWER"},
        {label_17, label_18, label_19, pbTask2Ready2, label_20, "Task 2.                Recording answer, remaining time", "00:30", "READY"},
        {label_22, label_23, label_24, pbTask2Ready3, label_21, "Task 2.                Recording answer, remaining time", "00:30", "READY"},
        {label_26, label_27, label_28, pbTask2Ready4, label_25, "Task 2.                Recording answer, remaining time", "00:30", "READY"},
        {label_30, label_31, label_32, pbTask2Ready5, label_29, "Task 2.                Recording answer, remaining time", "00:30", "READY"},
        {label_34, label_35, label_36, pbTask2Ready6, label_33, "Task 2.                Recording answer, remaining time", "00:30", "READY"},
        {label_37, label_38, label_39, pbTask3Ready, nullptr, "Task 3.           Be ready to answer after", "01:30", "READY TO ANSWER"},
        {label_41, label_42, label_43, pbTask3Ready2, label_44, "Task 3.                Recording answer, remaining time", "00:30", "READY"},
        {label_45, label_46, label_47, pbTask4Ready, nullptr, "Task 4.           Be ready to answer after", "01:30", "READY TO ANSWER"},
        {label_48, label_49, label_50, pbTask4Ready2, label_51, "Task 4.                Recording answer, remaining time", "00:30", "READY"},
    };
    for (const auto &s : stages) {
        s.header->setText(tr(s.headerText));
        s.time->setText(timeText(s.initialTime));
        s.minutes->setText(tr("minutes"));
        if (s.levelCaption)
            s.levelCaption->setText(tr("Уровень звука"));
        s.ready->setText(tr(s.readyText));
    }
    // A QLabel shows one content at a time, so clearing the text also drops any pixmap a label
    // holds; calling retranslateUi again therefore removes pictures already shown.
    for (QLabel *picture : {lblTask1Image1, lblTask1Image2, lblTask2Image1, lblTask2Image2,
                            lblTask2Image3, lblTask2Image4, lblTask2Image5, lblTask2Image6,
                            lblTask3Image1, lblTask3Image2, lblTask4Image1, lblTask4Image2})
        picture->setText(QString());

    label_53->setText(tr("Тест завершен."));
    // The text describes the numbered listen buttons whose labels are set below.
    textEdit_3->setHtml(tr(
        "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0//EN\" \"http://www.w3.org/TR/REC-html40/strict.dtd\">\n"
        "<html><head><meta name=\"qrichtext\" content=\"1\" /><style type=\"text/css\">\n"
        "p, li { white-space: pre-wrap; }\n"
        "</style></head><body style=\" font-family:'Times New Roman'; font-size:7.5pt; font-weight:400; font-style:normal;\">\n"
        "<p style=\" margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;\"><span style=\" font-family:'Times New Roman,serif'; font-size:12pt;\">Теперь вы можете:</span><span style=\" font-size:12pt;\"> </span></p>\n"
        "<p style=\" margin-top:12px; margin-bottom:12px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;\"><span style=\" font-family:'Times New Roman,serif'; font-size:12pt;\">1. Послушать все ваши ответы (нажмите на кнопку с номером задания, ответ на которое вы хотите услышать). </span></p>\n"
        "<p style=\" margin-top:12px; margin-bottom:12px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;\"><span style=\" font-family:'Times New Roman,serif'; font-size:12pt;\">2. Открыть папку со звуковыми файлами, в которых записаны ваши ответы, и послать их вашему учителю на проверку. Для открытия папки с файлами нажмите на кнопку справа внизу.</span><span style=\" font-size:12pt;\"> </span></p></body></html>"));
    label_54->setText(tr("Прослушать ответы на задания:"));
    // The labels number the answers: №1 for task 1, №2.1 to №2.5 for the five task 2 answers, then
    // №3 and №4, matching the member names.
    pbCheck1->setText(tr("№1"));
    pbCheck21->setText(tr("№2.1"));
    pbCheck22->setText(tr("№2.2"));
    pbCheck23->setText(tr("№2.3"));
    pbCheck24->setText(tr("№2.4"));
    pbCheck25->setText(tr("№2.5"));
    pbCheck3->setText(tr("№3"));
    pbCheck4->setText(tr("№4"));
    // Captions the read-only leResultsFolder beside it.
    label_56->setText(tr("Ваши ответы в папке:"));
    pbResultsFolder->setText(tr("..."));
    pbStopTest->setText(tr("Завершить"));
}
