/*
 * Checks that the form class TreiningProgrammClass builds the expected widget tree onto a plain
 * QMainWindow. It covers page count and names, the items of each layout, texts and rich-text
 * documents, initial enabled and read-only states, sizes and fonts. init gives every slot a fresh
 * window and form, and cleanup drops them, so no case sees widgets another case changed. The Stage
 * table of twelve timed pages drives layoutTree_data, texts_data, headerSpaces and initialState,
 * so one wrong row there fails in several tests. describe flattens one layout level into names,
 * which are compared with the expected lists.
 */
#include "trainerform.h"

#include <QLayout>
#include <QMainWindow>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

// The form alone, on a plain main window.
class tst_TrainerForm : public QObject
{
    Q_OBJECT
private slots:
    // Runs before every test slot; setupUi needs both objects to exist, because it fills m_window
    // with child widgets and stores pointers to them in m_ui.
    void init();
    void cleanup();
    void objectName();
    void pages();
    void layoutTree_data();
    void layoutTree();
    void texts_data();
    void texts();
    void headerSpaces();
    void richTexts();
    void initialState();
    void sizesAndFonts();
    void pointersMatchNames();

private:
    QMainWindow *m_window = nullptr;
    TreiningProgrammClass *m_ui = nullptr;
};

void tst_TrainerForm::init()
{
    m_window = new QMainWindow;
    m_ui = new TreiningProgrammClass;
    m_ui->setupUi(m_window);
}

// Runs after every slot; deleting the window destroys the widgets setupUi made as its children,
// and both members dangle until the next init replaces them.
void tst_TrainerForm::cleanup()
{
    delete m_ui; // owns no widget
    delete m_window;
}

// The fixture window has no name before setupUi, so it takes the form's name; the second window is
// already named and keeps "mine", so setupUi only names a window that has no name. A minimum
// height of 0 means only the width is bounded.
void tst_TrainerForm::objectName()
{
    QCOMPARE(m_window->objectName(), QString("TreiningProgrammClass"));
    QMainWindow named;
    named.setObjectName("mine");
    TreiningProgrammClass ui;
    ui.setupUi(&named);
    QCOMPARE(named.objectName(), QString("mine"));
    QCOMPARE(named.windowTitle(), QString("Ardexa. Английский. Устная часть. v 1.2"));
    QCOMPARE(named.size(), QSize(834, 594));
    QCOMPARE(named.minimumSize(), QSize(480, 0));
}

// Sixteen pages, with no "page_1": index 0 is "page" and index i is "page_" plus i+1, so index 1
// is "page_2" and index 15 is "page_16".
void tst_TrainerForm::pages()
{
    QStackedWidget *stack = m_ui->stackedWidget;
    QCOMPARE(stack->count(), 16);
    QCOMPARE(stack->currentIndex(), 0);
    QCOMPARE(stack->widget(0)->objectName(), QString("page"));
    for (int i = 1; i < 16; ++i)
        QCOMPARE(stack->widget(i)->objectName(), QString("page_%1").arg(i + 1));
    // The form's own pointers must be the ones installed on the window, or code that reaches the
    // status bar through m_ui would write to a widget that is never shown.
    QCOMPARE(m_window->centralWidget(), m_ui->centralWidget);
    QCOMPARE(m_window->statusBar(), m_ui->statusBar);
    QVERIFY(m_ui->statusBar->currentMessage().isEmpty());
}

namespace {
// The items of a layout: widgets and layouts by name, spacers as "~".
QStringList describe(QLayout *layout)
{
    // Reads only direct items: a nested layout appears by its objectName and is not expanded, so
    // each level needs its own row in layoutTree_data. An item with neither widget nor layout is a
    // spacer, so every spacer reads the same "~" and a nameless layout reads as an empty string.
    QStringList out;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (item->widget())
            out << item->widget()->objectName();
        else if (item->layout())
            out << item->layout()->objectName();
        else
            out << "~";
    }
    return out;
}

// One timed stage page: its vertical layout, the header row with its four items, the picture label
// and the bottom row. note, caption and level are null on preparation pages, which have no
// microphone note or level meter; ready is the button that ends the stage.
struct Stage {
    const char *page, *layout, *header, *headerLabel, *time, *minutes, *bar, *picture, *note, *bottom,
        *caption, *level, *ready;
};
// Twelve rows in page order, page_4 to page_15; headerSpaces pairs them by position with its own
// task array, so the order matters. Task 1, 3 and 4 have one preparation and one recording page;
// task 2 has one preparation page then five recording pages.
const Stage stages[] = {
    {"page_4", "verticalLayout_5", "horizontalLayout_6", "label_8", "label_10", "label_9", "progressBar_2", "lblTask1Image1", nullptr, "horizontalLayout_7", nullptr, nullptr, "pbTask1Ready"},
    {"page_5", "verticalLayout_6", "horizontalLayout_8", "label_11", "label_12", "label_13", "progressBar_3", "lblTask1Image2", "lblMicrophone1", "horizontalLayout_9", "label_6", "progressBar_4", "pbTask1Ready2"},
    {"page_6", "verticalLayout_7", "horizontalLayout_10", "label_14", "label_15", "label_16", "progressBar_5", "lblTask2Image1", nullptr, "horizontalLayout_11", nullptr, nullptr, "pbTask2Ready"},
    {"page_7", "verticalLayout_8", "horizontalLayout_12", "label_17", "label_18", "label_19", "progressBar_6", "lblTask2Image2", "lblMicrophone21", "horizontalLayout_13", "label_20", "progressBar_7", "pbTask2Ready2"},
    {"page_8", "verticalLayout_9", "horizontalLayout_15", "label_22", "label_23", "label_24", "progressBar_9", "lblTask2Image3", "lblMicrophone22", "horizontalLayout_14", "label_21", "progressBar_8", "pbTask2Ready3"},
    {"page_9", "verticalLayout_10", "horizontalLayout_17", "label_26", "label_27", "label_28", "progressBar_11", "lblTask2Image4", "lblMicrophone23", "horizontalLayout_16", "label_25", "progressBar_10", "pbTask2Ready4"},
    {"page_10", "verticalLayout_11", "horizontalLayout_19", "label_30", "label_31", "label_32", "progressBar_13", "lblTask2Image5", "lblMicrophone24", "horizontalLayout_18", "label_29", "progressBar_12", "pbTask2Ready5"},
    {"page_11", "verticalLayout_12", "horizontalLayout_21", "label_34", "label_35", "label_36", "progressBar_15", "lblTask2Image6", "lblMicrophone25", "horizontalLayout_20", "label_33", "progressBar_14", "pbTask2Ready6"},
    {"page_12", "verticalLayout_13", "horizontalLayout_23", "label_37", "label_38", "label_39", "progressBar_16", "lblTask3Image1", nullptr, "horizontalLayout_22", nullptr, nullptr, "pbTask3Ready"},
    {"page_13", "verticalLayout_14", "horizontalLayout_24", "label_41", "label_42", "label_43", "progressBar_17", "lblTask3Image2", "lblMicrophone3", "horizontalLayout_25", "label_44", "progressBar_18", "pbTask3Ready2"},
    {"page_14", "verticalLayout_15", "horizontalLayout_27", "label_45", "label_46", "label_47", "progressBar_19", "lblTask4Image1", nullptr, "horizontalLayout_26", nullptr, nullptr, "pbTask4Ready"},
    {"page_15", "verticalLayout_16", "horizontalLayout_28", "label_48", "label_49", "label_50", "progressBar_20", "lblTask4Image2", "lblMicrophone4", "horizontalLayout_29", "label_51", "progressBar_21", "pbTask4Ready2"},
};
} // namespace

// owner names the widget searched for the layout, so a layout found there also proves it sits
// under that widget.
void tst_TrainerForm::layoutTree_data()
{
    QTest::addColumn<QString>("owner"); // the widget the layout belongs to
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("central") << "centralWidget" << "verticalLayout" << QStringList{"stackedWidget"};
    QTest::newRow("page") << "page" << "verticalLayout_2"
                          << QStringList{"label_3", "horizontalLayout", "label_55", "listWidget", "horizontalLayout_2"};
    QTest::newRow("name row") << "page" << "horizontalLayout" << QStringList{"label", "leFIO"};
    // Spacers on both sides of pbToPage2 centre it in the row.
    QTest::newRow("next row") << "page" << "horizontalLayout_2" << QStringList{"~", "pbToPage2", "~"};
    QTest::newRow("page_2") << "page_2" << "verticalLayout_3"
                            << QStringList{"label_4", "textEdit", "lblMicrophone", "horizontalLayout_4",
                                           "horizontalLayout_3"};
    QTest::newRow("level row") << "page_2" << "horizontalLayout_4" << QStringList{"label_5", "progressBar"};
    QTest::newRow("check row") << "page_2" << "horizontalLayout_3"
                               << QStringList{"pbStartSoundTest", "pbStopSoundTest", "pbCheckTestRecord", "~", "pbToPage3"};
    QTest::newRow("page_3") << "page_3" << "verticalLayout_4" << QStringList{"label_7", "textEdit_2", "horizontalLayout_5"};
    QTest::newRow("start row") << "page_3" << "horizontalLayout_5" << QStringList{"~", "pbStartTest"};
    // Three rows per stage, named with printf-style formats such as "page_5 header". On recording
    // pages the bottom row is caption, level meter, note and ready button. On preparation pages it
    // is a spacer then the button, so page_4 gives {"~", "pbTask1Ready"}.
    for (const Stage &s : stages) {
        QTest::addRow("%s", s.page) << s.page << s.layout << QStringList{s.header, s.picture, s.bottom};
        QTest::addRow("%s header", s.page) << s.page << s.header << QStringList{s.headerLabel, s.time, s.minutes, s.bar};
        QTest::addRow("%s bottom", s.page)
            << s.page << s.bottom
            << (s.caption ? QStringList{s.caption, s.level, s.note, s.ready} : QStringList{"~", s.ready});
    }
    // A spacer between the folder row and the finish row pushes the finish button to the bottom of
    // page_16.
    QTest::newRow("page_16") << "page_16" << "verticalLayout_17"
                             << QStringList{"label_53", "textEdit_3", "label_54", "horizontalLayout_30",
                                            "horizontalLayout_33", "~", "horizontalLayout_31"};
    QTest::newRow("listen row") << "page_16" << "horizontalLayout_30"
                                << QStringList{"pbCheck1", "pbCheck21", "pbCheck22", "pbCheck23",
                                               "pbCheck24", "pbCheck25", "pbCheck3", "pbCheck4"};
    QTest::newRow("folder row") << "page_16" << "horizontalLayout_33"
                                << QStringList{"label_56", "leResultsFolder", "pbResultsFolder"};
    QTest::newRow("finish row") << "page_16" << "horizontalLayout_31" << QStringList{"~", "pbStopTest"};
}

// Each row checks item order, the 6-pixel spacing, the margins by layout kind and the parent of
// every listed widget.
void tst_TrainerForm::layoutTree()
{
    QFETCH(QString, owner);
    QFETCH(QString, layout);
    QFETCH(QStringList, items);
    // findChild searches the whole tree under the window, so owner can be a page nested inside the
    // stack.
    auto *widget = m_window->findChild<QWidget *>(owner);
    QVERIFY(widget);
    auto *l = widget->findChild<QLayout *>(layout);
    QVERIFY2(l, qPrintable(layout));
    QCOMPARE(describe(l), items);
    QCOMPARE(l->spacing(), 6);
    // Vertical layouts, the central one included, carry 11-pixel margins; the horizontal rows
    // nested in them carry none, so the margins are not added twice.
    if (qobject_cast<QVBoxLayout *>(l))
        QCOMPARE(l->contentsMargins(), QMargins(11, 11, 11, 11));
    else
        QCOMPARE(l->contentsMargins(), QMargins(0, 0, 0, 0));
    // Every widget of a page belongs to that page.
    for (int i = 0; i < l->count(); ++i) {
        // Only widget items are checked; nested layouts and spacers return null here. Thus
        // stackedWidget must be a direct child of centralWidget.
        if (QWidget *w = l->itemAt(i)->widget())
            QCOMPARE(w->parentWidget(), widget);
    }
}

void tst_TrainerForm::texts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    // Object name and expected text. The literals are UTF-8 and go through fromUtf8 below; the two
    // line edits start empty.
    const QList<QPair<const char *, const char *>> rows = {
        {"label", "ФИО:"}, {"label_55", "Доступные варианты:"}, {"pbToPage2", "Далее"},
        {"label_4", "Проверяем уровень записи голоса через микрофон"}, {"label_5", "Уровень звука"},
        {"pbStartSoundTest", "Старт"}, {"pbStopSoundTest", "Стоп"}, {"pbCheckTestRecord", "Прослушать"},
        {"pbToPage3", "Далее"}, {"label_7", "Сейчас начнется тест."}, {"pbStartTest", "START TEST"},
        {"label_53", "Тест завершен."}, {"label_54", "Прослушать ответы на задания:"},
        {"pbCheck1", "№1"}, {"pbCheck21", "№2.1"}, {"pbCheck22", "№2.2"}, {"pbCheck23", "№2.3"},
        {"pbCheck24", "№2.4"}, {"pbCheck25", "№2.5"}, {"pbCheck3", "№3"}, {"pbCheck4", "№4"},
        {"label_56", "Ваши ответы в папке:"}, {"pbResultsFolder", "..."}, {"pbStopTest", "Завершить"},
        {"leFIO", ""}, {"leResultsFolder", ""},
    };
    // Each object name is the row name; the names are unique, so no two rows share a tag.
    for (const auto &r : rows)
        QTest::newRow(r.first) << r.first << QString::fromUtf8(r.second);
    for (const Stage &s : stages) {
        // Every minutes label reads "minutes", and every picture label has no text: it only holds
        // a pixmap later. A ready button reads "READY" on recording pages (caption set) and "READY
        // TO ANSWER" on preparation pages.
        QTest::addRow("%s", s.minutes) << s.minutes << "minutes";
        QTest::addRow("%s", s.picture) << s.picture << "";
        QTest::addRow("%s", s.ready) << s.ready << (s.caption ? "READY" : "READY TO ANSWER");
        if (s.caption)
            QTest::addRow("%s", s.caption) << s.caption << "Уровень звука";
        if (s.note)
            QTest::addRow("%s", s.note) << s.note << "";
    }
    // lblMicrophone sits on page_2, outside the stage table, so it gets its own row.
    QTest::newRow("lblMicrophone") << "lblMicrophone" << "";
}

// Reads the "text" property through the meta-object, so one check covers labels, buttons and line
// edits without casting to each type.
void tst_TrainerForm::texts()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QObject *o = m_window->findChild<QObject *>(name);
    QVERIFY2(o, qPrintable(name));
    QCOMPARE(o->property("text").toString(), text);
}

// Headers are the task number, a fixed run of spaces, then the phrase: 11 spaces before the
// preparation phrase and 16 before the recording one. Stage 0 thus reads "Task 1." then 11 spaces
// then "Be ready to answer after".
void tst_TrainerForm::headerSpaces()
{
    const QString prep = QString(11, ' ') + "Be ready to answer after";
    const QString answer = QString(16, ' ') + "Recording answer, remaining time";
    // Parallel to stages by index; stages[4] is page_8, so task[4] is "Task 2.".
    const char *task[] = {"Task 1.", "Task 1.", "Task 2.", "Task 2.", "Task 2.", "Task 2.",
                          "Task 2.", "Task 2.", "Task 3.", "Task 3.", "Task 4.", "Task 4."};
    for (int i = 0; i < 12; ++i) {
        const Stage &s = stages[i];
        auto *header = m_window->findChild<QLabel *>(s.headerLabel);
        QCOMPARE(header->text(), QString(task[i]) + (s.caption ? answer : prep));
        auto *time = m_window->findChild<QLabel *>(s.time);
        // The time label holds HTML with an inline green colour, so its visible text is taken from
        // a QTextDocument rather than compared raw.
        QVERIFY(Qt::mightBeRichText(time->text()));
        QVERIFY2(time->text().contains("color:#07ab2d;"), qPrintable(time->text()));
        QTextDocument doc;
        doc.setHtml(time->text());
        // Stages 0, 1, 2, 8 and 10 start at "01:30", the rest at "00:30": i = 1 (page_5,
        // recording) gives "01:30", and i = 3 (page_7) gives "00:30".
        QCOMPARE(doc.toPlainText(), QString(i == 0 || i == 1 || i == 2 || i == 8 || i == 10 ? "01:30" : "00:30"));
    }
}

void tst_TrainerForm::richTexts()
{
    QTextDocument label3;
    // Parsing the HTML compares what is displayed, not the markup, so changes to tags or styles
    // that keep the text still pass.
    label3.setHtml(m_ui->label_3->text());
    QCOMPARE(label3.toPlainText(),
             QString("Введите ваши фамилию, имя, отчество и выберите вариант\n"
                     "для выполнения теста. \n"
                     "Звуковые файлы с вашими ответами будут помещены в папку,\n"
                     "имя которой будет соответствовать данным, которые вы сейчас\n"
                     "введете."));
    // Five blocks, one per line of the expected text, which has four line breaks.
    QCOMPARE(label3.blockCount(), 5);
    QTextBlock first = label3.firstBlock();
    // The first block's margin, point size and font family list come from the HTML; the family
    // list is one entry with the comma inside it, not two families.
    QCOMPARE(first.blockFormat().topMargin(), 12.0);
    QCOMPARE(first.begin().fragment().charFormat().fontPointSize(), 16.0);
    QCOMPARE(first.begin().fragment().charFormat().fontFamilies().toStringList(),
             QStringList{"Times New Roman,serif"});

    // Plain text of the instructions: two empty paragraphs first, then four numbered steps with a
    // blank paragraph between each.
    const QString steps = m_ui->textEdit->toPlainText();
    QCOMPARE(steps,
             QString("\n\n1. Нажмите кнопку «Старт» и произнесите несколько слов с привычным уровнем громкости.\n\n"
                     "2. По окончании записи нажмите кнопку «Стоп».\n\n"
                     "3. Нажмите кнопку «Прослушать» и убедитесь, что запись получилась качественной.\n\n"
                     "4. При необходимости измените уровень записи в настройках звука вашего компьютера, "
                     "подберите правильное расстояние до микрофона и повторите пробную запись снова."));

    // Every one of the six paragraphs of the rules must be justified and spaced 12 points from the
    // one above; alignment is tested as a flag because other alignment bits may be set too.
    QTextDocument *rules = m_ui->textEdit_2->document();
    QCOMPARE(rules->blockCount(), 6);
    for (QTextBlock b = rules->firstBlock(); b.isValid(); b = b.next()) {
        QVERIFY(b.blockFormat().alignment() & Qt::AlignJustify);
        QCOMPARE(b.blockFormat().topMargin(), 12.0);
    }
    // Block 1 ends with a no-break space (U+00A0) between ordinary spaces, which a text-only
    // comparison of the document keeps.
    QVERIFY(rules->findBlockByNumber(1).text().endsWith(QString("голосом. ") + QChar(0xA0) + " "));
    QVERIFY(rules->findBlockByNumber(3).text().startsWith("Вам предстоит выполнить несколько заданий"));
    QVERIFY(rules->findBlockByNumber(3).text().endsWith("соответствующую кнопку. "));
    QCOMPARE(rules->findBlockByNumber(5).text(),
             QString("Для того, чтобы приступить к выполнению теста, нажмите кнопку справа внизу."));

    // On the results page only the first paragraph has no top margin; the second is spaced 12
    // points.
    QTextDocument *results = m_ui->textEdit_3->document();
    QCOMPARE(results->blockCount(), 3);
    QCOMPARE(results->findBlockByNumber(0).text(), QString("Теперь вы можете: "));
    QCOMPARE(results->findBlockByNumber(0).blockFormat().topMargin(), 0.0);
    QCOMPARE(results->findBlockByNumber(1).blockFormat().topMargin(), 12.0);
    QVERIFY(results->findBlockByNumber(2).text().startsWith("2. Открыть папку со звуковыми файлами"));
}

// The form's values before any variant is loaded; the trainer later changes bars and labels from a
// variant's data.
void tst_TrainerForm::initialState()
{
    const auto bars = m_window->findChildren<QProgressBar *>();
    // 21 = the sound-test bar on page_2, the twelve stage countdown bars, and eight level meters
    // on the recording pages; each starts at 24 on a 0 to 100 range.
    QCOMPARE(bars.size(), 21);
    for (QProgressBar *bar : bars) {
        QCOMPARE(bar->value(), 24);
        QCOMPARE(bar->minimum(), 0);
        QCOMPARE(bar->maximum(), 100);
    }
    for (const Stage &s : stages) {
        // Countdown bars hide their percentage text; the level meters on recording pages, and the
        // one on page_2, show it.
        QVERIFY(!m_window->findChild<QProgressBar *>(s.bar)->isTextVisible());
        if (s.level)
            QVERIFY(m_window->findChild<QProgressBar *>(s.level)->isTextVisible());
    }
    QVERIFY(m_ui->progressBar->isTextVisible());

    // Every push button starts enabled except the sound-test stop and listen buttons; the != acts
    // as an exclusive or, so a button fails both when a listed button is enabled and when any
    // other is disabled.
    for (QPushButton *b : m_window->findChildren<QPushButton *>()) {
        const bool disabled = b == m_ui->pbStopSoundTest || b == m_ui->pbCheckTestRecord;
        QVERIFY2(b->isEnabled() != disabled, qPrintable(b->objectName()));
    }
    // Only the instructions on page_2 and the results folder box are read-only; the rules and
    // results editors and the name box can be typed in.
    QVERIFY(m_ui->textEdit->isReadOnly());
    QVERIFY(!m_ui->textEdit_2->isReadOnly());
    QVERIFY(!m_ui->textEdit_3->isReadOnly());
    QVERIFY(m_ui->leResultsFolder->isReadOnly());
    QVERIFY(!m_ui->leFIO->isReadOnly());
    // The variant list starts empty, cannot be edited in place and selects whole rows.
    QCOMPARE(m_ui->listWidget->count(), 0);
    QCOMPARE(m_ui->listWidget->editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(m_ui->listWidget->selectionBehavior(), QAbstractItemView::SelectRows);
    QVERIFY(m_ui->listWidget->isSelectionRectVisible());

    // The pages that record have a note about the microphone, hidden until
    // the window has something to say, and shown as plain text.
    QList<QLabel *> notes{m_ui->lblMicrophone};
    // Only recording stages have a note, so eight come from the table and lblMicrophone makes
    // nine.
    for (const Stage &s : stages) {
        if (s.note)
            notes << m_window->findChild<QLabel *>(s.note);
    }
    QCOMPARE(notes.size(), 9);
    for (QLabel *note : notes) {
        QVERIFY(note);
        // The window is never shown here, so visibility is judged against the parent: the note
        // must be hidden explicitly, not merely unshown.
        QVERIFY(!note->isVisibleTo(note->parentWidget()));
        QCOMPARE(note->textFormat(), Qt::PlainText);
        QVERIFY(note->wordWrap());
    }
}

// Size limits, stretch factors and fonts set by the form; the numbers are the form's own.
void tst_TrainerForm::sizesAndFonts()
{
    QCOMPARE(m_ui->pbResultsFolder->maximumWidth(), 35);
    QCOMPARE(m_ui->label_56->minimumWidth(), 250);
    QCOMPARE(m_ui->label_56->maximumWidth(), 250);
    // Picture labels share a minimum width of 818 but differ in minimum height: 424, 435 and 425.
    QCOMPARE(m_ui->lblTask1Image1->minimumSize(), QSize(818, 424));
    QCOMPARE(m_ui->lblTask2Image6->minimumSize(), QSize(818, 435));
    QCOMPARE(m_ui->lblTask3Image2->minimumSize(), QSize(818, 425));
    QVERIFY(m_ui->lblTask4Image2->hasScaledContents());
    // Only the last answer page keeps its rows low.
    for (QWidget *w : std::initializer_list<QWidget *>{m_ui->label_48, m_ui->label_49, m_ui->label_50,
                                                       m_ui->progressBar_20, m_ui->label_51,
                                                       m_ui->progressBar_21, m_ui->pbTask4Ready2})
        QCOMPARE(w->maximumHeight(), 24);
    // Other stage pages leave their rows unlimited, as these two samples show.
    QVERIFY(m_ui->label_11->maximumHeight() > 24);
    QVERIFY(m_ui->pbTask3Ready2->maximumHeight() > 24);
    QCOMPARE(m_ui->label_8->minimumWidth(), 340);
    QCOMPARE(m_ui->label_11->minimumWidth(), 440);
    QCOMPARE(m_ui->label_10->minimumWidth(), 60);
    QVERIFY(m_ui->label_10->hasMouseTracking());
    QVERIFY(!m_ui->label_10->wordWrap());
    QVERIFY(m_ui->label_9->wordWrap());
    QCOMPARE(m_ui->label_9->alignment(), Qt::AlignCenter);
    // Index 3 of horizontalLayout_6 is progressBar_2 (label_8, label_10, label_9, progressBar_2);
    // index 1 of horizontalLayout is leFIO and of horizontalLayout_33 is leResultsFolder, so the
    // bar and the edit boxes take the spare width.
    QCOMPARE(m_ui->horizontalLayout_6->stretch(3), 1);
    QCOMPARE(m_ui->horizontalLayout->stretch(1), 1);
    QCOMPARE(m_ui->horizontalLayout_33->stretch(1), 1);

    // One font per widget: size in points and whether it is bold. Only the first family is
    // compared below.
    const struct {
        QWidget *w;
        int size;
        bool bold;
    } fonts[] = {
        {m_ui->label_3, 20, false}, {m_ui->label_4, 16, false},    {m_ui->label_53, 16, false},
        {m_ui->label, 14, false},   {m_ui->pbStartTest, 14, false}, {m_ui->label_54, 14, true},
        {m_ui->label_56, 14, true}, {m_ui->leFIO, 12, false},       {m_ui->pbToPage2, 12, false},
        {m_ui->label_8, 12, true},  {m_ui->label_10, 12, true},     {m_ui->label_50, 12, true},
    };
    for (const auto &f : fonts) {
        QCOMPARE(f.w->font().families().value(0), QString("Times New Roman"));
        QCOMPARE(f.w->font().pointSize(), f.size);
        QCOMPARE(f.w->font().bold(), f.bold);
    }
    // label_10 is the timer label; its kerning is switched off.
    QVERIFY(!m_ui->label_10->font().kerning());
    QCOMPARE(m_ui->textEdit_3->font().families().value(0), QString("Times New Roman"));
}

// Checks a sample of member pointers against the object names they should hold, so a pointer set
// to the wrong widget in setupUi is caught.
void tst_TrainerForm::pointersMatchNames()
{
    const QList<QPair<QObject *, const char *>> some = {
        {m_ui->listWidget, "listWidget"},     {m_ui->progressBar_9, "progressBar_9"},
        {m_ui->label_23, "label_23"},         {m_ui->lblTask2Image3, "lblTask2Image3"},
        {m_ui->horizontalLayout_14, "horizontalLayout_14"}, {m_ui->pbTask2Ready3, "pbTask2Ready3"},
        {m_ui->label_21, "label_21"},         {m_ui->progressBar_8, "progressBar_8"},
        {m_ui->verticalLayout_17, "verticalLayout_17"}, {m_ui->pbCheck25, "pbCheck25"},
    };
    for (const auto &p : some)
        QCOMPARE(p.first->objectName(), QString(p.second));
}

// Defines main with an application object, so this file builds as a test program of its own; the
// moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(tst_TrainerForm)
#include "tst_trainerform.moc"
