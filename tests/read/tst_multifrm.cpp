/*
 * Drives the TMultiFrm lesson window through the course's run-lesson handler and checks its two
 * kinds of lesson. Type 5 is a choice test: ticked options are scored, erring options are marked
 * on the page, and a result box is shown. Types 6 and 7 are free text: the page markup is written
 * to a file chosen in a save dialog. Each test starts from init(), which installs FakePlatform,
 * creates the course windows, turns dialog showing into a plain show() and replaces the save
 * dialog with a recording lambda. Outcomes are read back from the platform's recorded boxes, the
 * FakeDocument's element classes and the written file's bytes.
 */
#include "application.h"
#include "dispatcher.h"
#include "fakeplatform.h"
#include "main.h"
#include "multi.h"
#include "unprivileged.h"

#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <memory>

namespace {

// "q1|1|T|a": id, rtype, ticked (T/F), name; "-" for a value the element
// does not have (an empty field is an empty text).
PageDocument::Inputs makeInputs(const QStringList &rows, int count)
{
    PageDocument::Inputs inputs;
    for (const QString &s : rows) {
        // Each row needs at least four fields, since p[1] to p[3] are indexed without a size
        // check.
        const QStringList p = s.split('|');
        PageDocument::Input in;
        // A "-" leaves the field unset, so the check meets an element without that value; an empty
        // field still sets it, to an empty text.
        if (p[1] != "-")
            in.rtype = p[1];
        // Any value other than "T", an empty field included, sets checked to false.
        if (p[2] != "-")
            in.checked = p[2] == "T";
        if (p[3] != "-")
            in.name = p[3];
        inputs.byId.insert(p[0], in);
    }
    // A negative count reports as many inputs as rows. Other counts let choiceCheck_data bound the
    // check's loop apart from the rows: three rows with count 2 leave q3 unread.
    inputs.count = count < 0 ? int(rows.size()) : count;
    return inputs;
}

// A test page with inputs and a feedback element "f" + N for each "q" + N.
FakeDocument *testPage(const PageDocument::Inputs &inputs, bool withFeedback = true)
{
    auto *doc = new FakeDocument;
    doc->inputs = inputs;
    // Each feedback id is the input id with its first character replaced by "f", so "q12" gets
    // "f12". Every feedback element starts with class "fb", and the tests expect a marked error to
    // read "instext".
    for (const QString &id : inputs.byId.keys())
        if (withFeedback)
            doc->addElement("f" + id.mid(1), "fb");
    return doc;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // A missing or unreadable file reads as an empty array, so an empty expected content means "no
    // file".
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestMultiFrm : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void noHighlightsAndNoPause();
    void choiceCheck_data();
    void choiceCheck();
    void missingFeedbackEndsCheck();
    void brokenOptionEndsCheck_data();
    void brokenOptionEndsCheck();
    void correctedChoiceKeepsMark();
    void countdownRunAndCheck();
    void emptyModeDoesNothing();
    void closingStopsCountdownAndDropsAnswer();
    void freeTextSave_data();
    void freeTextSave();
    void freeTextOffersLastName();
    void freeTextUnwritableTarget();
    void checkOnAPageThatDoesNotAnswer_data();
    void checkOnAPageThatDoesNotAnswer();
    void freeTextIntoFolderWithoutNewFiles_data();
    void freeTextIntoFolderWithoutNewFiles();
    void freeTextKeepsItsCharset_data();
    void freeTextKeepsItsCharset();
    void freeTextWithoutTimeLimit_data();
    void freeTextWithoutTimeLimit();
    void freeTextAfterTimeRanOut();
    void helpOpensLessonTypePage();

private:
    // Opens a lesson of the test window's types ("5", "6", "7") with a time
    // limit through the run-lesson handler, the window shown without a modal
    // loop; the page then loads with load().
    void launch(const QString &type, const QString &limit);
    void load(FakeDocument *doc) { page()->completeLoad(doc); }
    // qobject_cast yields null if the window's browser member is not a FakePageControl, so every
    // helper below needs init() to have run.
    FakePageControl *page() { return qobject_cast<FakePageControl *>(w->CppWebBrowser1); }
    // (5,5) falls inside the 30x30 geometry that init() gives each hot spot.
    void click(HotSpot *spot) { QTest::mouseClick(spot, Qt::LeftButton, {}, QPoint(5, 5)); }

    // Points at the course's MultiFrm window; cleanup() clears it once destroyCourseWindows() has
    // run.
    TMultiFrm *w = nullptr;
    FakePlatform *m_platform = nullptr;
    // "title|text" of every message box, and the texts of the application's error boxes.
    QStringList boxes() const { return m_platform->fakeMessages.titledTexts(Messages::Kind::Box); }
    QStringList errors() const { return m_platform->fakeMessages.texts(Messages::Kind::Error); }
    QStringList offered;      // names the save dialog offered
    QString answerPath;       // what the save dialog answers (empty: cancel)
};

void TestMultiFrm::init()
{
    // The platform is installed first, and cleanup() uninstalls it last, after the windows are
    // gone.
    m_platform = &FakePlatform::install();
    offered.clear();
    answerPath.clear();
    createCourseWindows();
    // launch() compares the navigation with BasePath, "data\\text\\" and the page name, so these
    // backslash paths must agree with its expected string.
    MainFrm->BaseDir = QStringLiteral("C:\\course");
    MainFrm->BasePath = MainFrm->BaseDir + "\\";
    // The item's text matches the title that launch() puts into TitleList.
    MainFrm->TreeView1->setCurrentItem(new QTreeWidgetItem(MainFrm->TreeView1, {"Test"}));
    Dispatcher::setShowHook([](QDialog *window) { window->show(); });
    w = MultiFrm;
    // Each name the window offers is appended in call order, so tests can compare the whole
    // sequence.
    w->saveDialog = [this](const QString &name) { offered << name; return answerPath; };
    // The layout step places the buttons; any places will do here.
    w->m11->setGeometry(10, 10, 30, 30);
    w->m33->setGeometry(50, 10, 30, 30);
    w->m44->setGeometry(90, 10, 30, 30);
    w->m55->setGeometry(130, 10, 30, 30);
}

void TestMultiFrm::cleanup()
{
    destroyCourseWindows();
    w = nullptr;
    // The hook and the platform are cleared only after the windows are destroyed, while they can
    // still use them.
    Dispatcher::setShowHook({});
    Platform::install(nullptr);
}

void TestMultiFrm::launch(const QString &type, const QString &limit)
{
    // Each list gets one line, so a single lesson with this type, title, page and limit is on
    // offer; the limit goes in as text.
    MainFrm->TypeList.setLines({type});
    MainFrm->TitleList.setLines({"Test"});
    MainFrm->TextList.setLines({"test.htm"});
    MainFrm->TimeList.setLines({limit});
    // m22Click runs the lesson; the page control records the navigation it was asked for.
    MainFrm->m22Click();
    QCOMPARE(page()->navigations.last(), QStringLiteral("C:\\course\\data\\text\\test.htm"));
    QVERIFY(QTest::qWaitForWindowExposed(w));
}

void TestMultiFrm::noHighlightsAndNoPause()
{
    // The window is shown directly, without launch(), so no lesson is set up and the countdown
    // never starts.
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QVERIFY(w->m22->isHidden());
    QVERIFY(!w->Timer1->isActive());
    QCOMPARE(w->Timer1->interval(), 1000);
    QCOMPARE(w->Label1->text(), QStringLiteral("Осталось 0 сек"));
    // Passing over each hot spot must leave all five highlight pictures, m1 to m5, hidden.
    for (HotSpot *spot : {w->m11, w->m33, w->m44, w->m55})
        QTest::mouseMove(spot, QPoint(5, 5));
    for (Picture *h : {w->m1, w->m2, w->m3, w->m4, w->m5})
        QVERIFY(h->isHidden());
}

void TestMultiFrm::choiceCheck_data()
{
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<int>("count");       // number of <input> elements; -1: as listed
    QTest::addColumn<int>("errors");
    QTest::addColumn<QStringList>("marked");

    QTest::newRow("all correct") << QStringList{"q1|1|T|a", "q2|0|F|a", "q3|0|F|b", "q4|1|T|b"}
                                 << -1 << 0 << QStringList{};
    // Only q2 exists while the count is 3: the check starts at q1, finds none and stops, so q2's
    // wrong tick is never seen.
    QTest::newRow("no option 1") << QStringList{"q2|0|T|a"} << 3 << 0 << QStringList{};
    // q3 is missing, so the loop stops there and q4's wrong tick is not read, although the count
    // of 4 would reach it.
    QTest::newRow("numbering gap ends the loop")
        << QStringList{"q1|1|T|a", "q2|0|F|a", "q4|0|T|b"} << 4 << 0 << QStringList{};
    // With a count of 2, q3's wrong tick lies beyond the bound and is not read.
    QTest::newRow("loop bounded by the input count")
        << QStringList{"q1|1|T|a", "q2|0|F|a", "q3|0|T|b"} << 2 << 0 << QStringList{};
    // Both options share name "a": the question is one error, and only the ticked wrong option f2
    // is marked, not the unticked right one.
    QTest::newRow("correct unticked and wrong ticked in one question")
        << QStringList{"q1|1|F|a", "q2|0|T|a"} << -1 << 1 << QStringList{"f2"};
    // q1 and q2 are wrong and ticked under one name, so both are marked but counted once; q3's
    // unticked right option adds nothing more.
    QTest::newRow("two wrong ticked in one question")
        << QStringList{"q1|0|T|a", "q2|0|T|a", "q3|1|F|a"} << -1 << 1 << QStringList{"f1", "f2"};
    // Each erring option counts when its name differs from the name before it: A, B, A makes three
    // changes, while A, A, B below makes two.
    QTest::newRow("A B A counts three")
        << QStringList{"q1|0|T|A", "q2|0|T|B", "q3|0|T|A"} << -1 << 3 << QStringList{"f1", "f2", "f3"};
    QTest::newRow("A A B counts two")
        << QStringList{"q1|0|T|A", "q2|0|T|A", "q3|0|T|B"} << -1 << 2 << QStringList{"f1", "f2", "f3"};
    // An erring option with an empty name that no named error precedes is marked but not counted;
    // q2 shares that empty name.
    QTest::newRow("unnamed error before any named one")
        << QStringList{"q1|0|T|", "q2|1|F|"} << -1 << 0 << QStringList{"f1"};
    // After "a", the empty name of q2 is a change and counts, making 2; q3 repeats q2's empty name
    // and adds none.
    QTest::newRow("unnamed error after a named one")
        << QStringList{"q1|0|T|a", "q2|0|T|", "q3|1|F|"} << -1 << 2 << QStringList{"f1", "f2"};
    QTest::newRow("names compare with letter case")
        << QStringList{"q1|0|T|a", "q2|0|T|A"} << -1 << 2 << QStringList{"f1", "f2"};
    // Only exactly "1" or "0" make an option right or wrong; "01", " 1", "00" and "" are neither,
    // whether ticked or not.
    QTest::newRow("rtype other than 1 or 0 never counts")
        << QStringList{"q1|01|F|a", "q2| 1|F|b", "q3|00|T|c", "q4||T|d"} << -1 << 0 << QStringList{};
}

// The same page state through the Check button and through the countdown.
void TestMultiFrm::choiceCheck()
{
    QFETCH(QStringList, inputs);
    QFETCH(int, count);
    QFETCH(int, errors);
    QFETCH(QStringList, marked);
    const PageDocument::Inputs in = makeInputs(inputs, count);
    // A 30-second limit keeps the countdown running while the Check button is tested.
    launch("5", "30");
    load(testPage(in));
    QVERIFY(w->Timer1->isActive());
    // Check stops the countdown before its result box appears.
    click(w->m33);
    QVERIFY(!w->Timer1->isActive());
    // The result comes back asynchronously, so it is polled with a long timeout.
    QTRY_COMPARE_WITH_TIMEOUT(boxes().size(), 1, 20000);
    QCOMPARE(boxes()[0], errors ? QStringLiteral("Results|Number of errors: %1").arg(errors)
                              : QStringLiteral("Results|All correct"));
    FakeDocument *doc = page()->fakeDocument();
    for (const QString &id : in.byId.keys()) {
        const QString f = "f" + id.mid(1);
        QCOMPARE(doc->className(f), marked.contains(f) ? QStringLiteral("instext") : QStringLiteral("fb"));
    }
    QVERIFY(w->isVisible());

    // The countdown's own check reports one more, unless all is correct.
    load(testPage(in));
    // With one second left, a single tick reaches zero and runs the check itself.
    w->SecondsLeft = 1;
    w->Timer1Timer();
    QCOMPARE(w->Label1->text(), QStringLiteral("Time countdown: 0 seconds"));
    QVERIFY(!w->Timer1->isActive());
    QTRY_COMPARE_WITH_TIMEOUT(boxes().size(), 2, 20000);
    // A row with 2 errors from Check expects 3 from the countdown; an all-correct row still
    // expects "All correct".
    QCOMPARE(boxes()[1], errors ? QStringLiteral("Results|Number of errors: %1").arg(errors + 1)
                              : QStringLiteral("Results|All correct"));
    // this-> is needed because the fetched int named errors hides the member function here.
    QVERIFY(this->errors().isEmpty());
}

void TestMultiFrm::missingFeedbackEndsCheck()
{
    launch("5", "10");
    auto *doc = testPage(makeInputs({"q1|0|T|a", "q2|0|T|b", "q3|0|T|c"}, -1));
    // With f2 removed, the check marks f1, fails on q2's feedback and never reaches q3, so f3
    // stays "fb".
    doc->classes.remove("f2");
    load(doc);
    click(w->m33);
    QTRY_COMPARE_WITH_TIMEOUT(errors().size(), 1, 20000);
    QVERIFY(errors()[0].contains("f2"));
    QVERIFY(boxes().isEmpty());
    QVERIFY(!w->Timer1->isActive());
    QCOMPARE(doc->className("f1"), QStringLiteral("instext"));
    QCOMPARE(doc->className("f3"), QStringLiteral("fb"));

    // A check before any page has loaded fails the same way.
    TMultiFrm fresh;
    fresh.Mode = "multi";
    fresh.SecondsLeft = 5;
    fresh.Timer1->start();
    runHandler([&] { fresh.m33Click(); });
    QCOMPARE(errors().size(), 2);
    QVERIFY(!fresh.Timer1->isActive());
}

void TestMultiFrm::brokenOptionEndsCheck_data()
{
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<QString>("failure");   // empty: the check ends normally
    QTest::addColumn<QStringList>("marked");

    // An unticked option still needs rtype, so its absence is reported.
    QTest::newRow("no rtype on an unticked option")
        << QStringList{"q1|1|T|a", "q2|-|F|b"} << "The option element \"q2\" has no \"rtype\"" << QStringList{};
    QTest::newRow("no rtype on a ticked option")
        << QStringList{"q1|-|T|a"} << "The option element \"q1\" has no \"rtype\"" << QStringList{};
    QTest::newRow("an element that cannot be ticked, wrong option")
        << QStringList{"q1|0|-|a"} << "The option element \"q1\" has no \"Checked\"" << QStringList{};
    QTest::newRow("an element that cannot be ticked, right option")
        << QStringList{"q1|1|-|a"} << "The option element \"q1\" has no \"Checked\"" << QStringList{};
    // The name is read, and missing, even on a right option left unticked.
    QTest::newRow("no name on a right option left unticked")
        << QStringList{"q1|1|F|-"} << "The option element \"q1\" has no \"name\"" << QStringList{};
    QTest::newRow("no name on a wrong option ticked")
        << QStringList{"q1|0|T|-"} << "The option element \"q1\" has no \"name\"" << QStringList{};
    // q1 and q2 are marked before q3's missing rtype ends the check, and their marks stay.
    QTest::newRow("marks made before the broken option stay")
        << QStringList{"q1|0|T|a", "q2|0|T|b", "q3|-|F|c"} << "The option element \"q3\" has no \"rtype\""
        << QStringList{"f1", "f2"};
    // q1 is right and ticked and q2 wrong and unticked, so no error arises and neither name is
    // needed.
    QTest::newRow("a name that is never read may be missing")
        << QStringList{"q1|1|T|-", "q2|0|F|-"} << QString() << QStringList{};
    // An empty rtype makes an option neither right nor wrong, so no value is missing and no error
    // counts.
    QTest::newRow("an empty rtype is no failure")
        << QStringList{"q1||F|a", "q2||T|a"} << QString() << QStringList{};
}

// An option without a value the check reads ends the check: the failure is
// reported, no result box, the countdown stays stopped.
void TestMultiFrm::brokenOptionEndsCheck()
{
    QFETCH(QStringList, inputs);
    QFETCH(QString, failure);
    QFETCH(QStringList, marked);
    launch("5", "10");
    FakeDocument *doc = testPage(makeInputs(inputs, -1));
    load(doc);
    click(w->m33);
    if (failure.isEmpty()) {
        QTRY_COMPARE_WITH_TIMEOUT(boxes(), QStringList{"Results|All correct"}, 20000);
        QCOMPARE(errors(), QStringList());
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(errors(), QStringList{failure}, 20000);
        QCOMPARE(boxes(), QStringList());
    }
    QVERIFY(!w->Timer1->isActive());
    QVERIFY(w->isVisible());
    // Feedback ids run f1 to fN in row order because every row here is numbered q1 to qN.
    for (int n = 1; n <= inputs.size(); ++n) {
        const QString f = QStringLiteral("f%1").arg(n);
        QCOMPARE(doc->className(f), marked.contains(f) ? QStringLiteral("instext") : QStringLiteral("fb"));
    }
}

void TestMultiFrm::correctedChoiceKeepsMark()
{
    launch("5", "0");
    load(testPage(makeInputs({"q1|0|T|a", "q2|1|F|a"}, -1)));
    click(w->m33);
    QTRY_COMPARE_WITH_TIMEOUT(boxes().size(), 1, 20000);
    QCOMPARE(boxes()[0], QStringLiteral("Results|Number of errors: 1"));

    FakeDocument *doc = page()->fakeDocument();
    // Only the inputs change; the same document keeps the classes set by the first check.
    doc->inputs = makeInputs({"q1|0|F|a", "q2|1|T|a"}, -1);
    click(w->m33);
    QTRY_COMPARE_WITH_TIMEOUT(boxes().size(), 2, 20000);
    QCOMPARE(boxes()[1], QStringLiteral("Results|All correct"));
    // A later all-correct check leaves f1's earlier mark in place.
    QCOMPARE(doc->className("f1"), QStringLiteral("instext"));
}

void TestMultiFrm::countdownRunAndCheck()
{
    launch("5", "3");
    load(testPage(makeInputs({"q1|1|F|a"}, -1)));
    // Before any tick, the label shows the full limit.
    QCOMPARE(w->Label1->text(), QStringLiteral("Time countdown: 3 seconds"));

    // Each tick lowers SecondsLeft by one and rewrites the label.
    w->Timer1Timer();
    QCOMPARE(w->SecondsLeft, 2);
    QCOMPARE(w->Label1->text(), QStringLiteral("Time countdown: 2 seconds"));
    QVERIFY(boxes().isEmpty());

    click(w->m33);                       // Check pauses the countdown
    QTRY_COMPARE_WITH_TIMEOUT(boxes().size(), 1, 20000);
    QVERIFY(!w->Timer1->isActive());
    click(w->m11);                       // Run resumes it from the seconds left
    QVERIFY(w->Timer1->isActive());
    QCOMPARE(w->SecondsLeft, 2);

    // Let the real timer run out.
    QTRY_COMPARE_WITH_TIMEOUT(boxes().size(), 2, 20000);
    // The lone right option left unticked is one error, and the countdown's own check adds one,
    // giving 2.
    QCOMPARE(boxes()[1], QStringLiteral("Results|Number of errors: 2"));
    QCOMPARE(w->SecondsLeft, 0);
    QVERIFY(!w->Timer1->isActive());

    click(w->m11);                       // nothing to resume at zero
    QVERIFY(!w->Timer1->isActive());

    // The timer is restarted by hand so that Exit is seen to stop a running countdown.
    w->Timer1->start();
    click(w->m55);                       // Exit
    QVERIFY(!w->Timer1->isActive());
    QVERIFY(!w->isVisible());
}

void TestMultiFrm::emptyModeDoesNothing()
{
    // Without launch() no lesson is set up, and the tick to zero and the Check click below must
    // both do nothing visible.
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    load(testPage(makeInputs({"q1|1|F|a"}, -1)));
    w->SecondsLeft = 1;
    w->Timer1->start();
    w->Timer1Timer();
    click(w->m33);
    QTest::qWait(50);
    QVERIFY(boxes().isEmpty());
    QVERIFY(offered.isEmpty());
    // The tick to zero stops the timer even though no check follows.
    QVERIFY(!w->Timer1->isActive());
}

void TestMultiFrm::closingStopsCountdownAndDropsAnswer()
{
    launch("5", "1");
    load(testPage(makeInputs({"q1|1|F|a"}, -1)));
    w->close();                          // the title bar's close button
    QVERIFY(!w->Timer1->isActive());

    // A check whose answer comes back after the window closed shows nothing.
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    // The check starts and the window closes before its answer is handled.
    w->m33Click();
    w->close();
    // The same is repeated in "txt" mode, closed by reject(), so the free-text path must drop its
    // answer too.
    w->Mode = "txt";
    w->show();
    w->m33Click();
    w->reject();
    // The wait lets any late answer arrive before the tests confirm nothing was shown or offered.
    QTest::qWait(100);
    QVERIFY(boxes().isEmpty());
    QVERIFY(offered.isEmpty());
    QVERIFY(errors().isEmpty());
}

void TestMultiFrm::freeTextSave_data()
{
    QTest::addColumn<QString>("markup");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<QByteArray>("before");   // earlier content; empty: no file
    QTest::addColumn<QByteArray>("after");    // expected content; empty: no file

    const QString plain = "<HEAD></HEAD><BODY><TEXTAREA>my answer</TEXTAREA></BODY>";
    QTest::newRow("new file") << plain << true << QByteArray()
                              << (plain.toLatin1() + "\r\n");
    // A longer earlier file must be replaced whole, with none of its tail left.
    QTest::newRow("existing file replaced") << plain << true << QByteArray("old answer, longer than the new one ......................................")
                                            << (plain.toLatin1() + "\r\n");
    QTest::newRow("cancel writes nothing") << plain << false << QByteArray() << QByteArray();
    QTest::newRow("cancel keeps an existing file") << plain << false << QByteArray("old") << QByteArray("old");
    // Characters the default charset cannot hold become decimal character references; the other
    // bytes match the "no declaration" row of freeTextKeepsItsCharset_data.
    QTest::newRow("russian, chinese and emoji")
        << QStringLiteral("<BODY><TEXTAREA>Ответ: 你好 😀</TEXTAREA></BODY>") << true << QByteArray()
        << QByteArray("<BODY><TEXTAREA>\xCE\xF2\xE2\xE5\xF2: &#20320;&#22909; &#128512;</TEXTAREA></BODY>\r\n");
}

void TestMultiFrm::freeTextSave()
{
    QFETCH(QString, markup);
    QFETCH(bool, confirm);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QTemporaryDir dir;
    const QString path = dir.filePath("answer.htm");
    // An empty before means no file exists when the check starts.
    if (!before.isEmpty()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(before);
    }
    answerPath = confirm ? path : QString();

    launch("6", "20");
    // Free-text mode reads only the markup, so this document needs no inputs.
    auto *doc = new FakeDocument;
    doc->markup = markup;
    load(doc);
    click(w->m33);
    // Check stops the countdown at once, before the dialog answers.
    QVERIFY(!w->Timer1->isActive());
    QTRY_COMPARE_WITH_TIMEOUT(offered.size(), 1, 20000);
    // A save closes the window; a cancel keeps it, with the answer, until Exit.
    QCOMPARE(w->isVisible(), !confirm);
    QCOMPARE(QFile::exists(path), !after.isEmpty());
    QCOMPARE(readAll(path), after);
    QVERIFY(errors().isEmpty());
    QVERIFY(boxes().isEmpty());
    // After a cancel, Exit closes the window without writing anything.
    if (!confirm) {
        click(w->m55);
        QVERIFY(!w->isVisible());
        QCOMPARE(readAll(path), after);
    }
}

void TestMultiFrm::freeTextOffersLastName()
{
    QTemporaryDir dir;
    launch("6", "0");
    auto *doc = new FakeDocument;
    doc->markup = "<BODY>1</BODY>";
    load(doc);
    answerPath = dir.filePath("first.htm");
    click(w->m33);
    QTRY_VERIFY_WITH_TIMEOUT(!w->isVisible(), 20000);

    launch("7", "0");   // the next free-text lesson
    // An empty answer cancels, so the window stays open for the Exit below.
    answerPath.clear();
    click(w->m33);
    QTRY_COMPARE_WITH_TIMEOUT(offered.size(), 2, 20000);
    click(w->m55);
    // The first save offered no name; the second offered the path saved before.
    QCOMPARE(offered, (QStringList{QString(), dir.filePath("first.htm")}));
    // The last saved path is kept even after a cancelled dialog.
    QCOMPARE(w->saveFileName(), dir.filePath("first.htm"));
}

void TestMultiFrm::freeTextUnwritableTarget()
{
    QTemporaryDir dir;
    QFile blocker(dir.filePath("plainfile"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // A folder that is a plain file cannot hold the answer, whoever runs this.
    answerPath = dir.filePath("plainfile/answer.htm");

    launch("6", "0");
    auto *doc = new FakeDocument;
    doc->markup = "<BODY>x</BODY>";
    load(doc);
    click(w->m33);
    QTRY_COMPARE_WITH_TIMEOUT(errors().size(), 1, 20000);
    // The error names the full target path after "Cannot create file ".
    QCOMPARE(errors()[0], "Cannot create file " + answerPath);
    QVERIFY(w->isVisible());            // the learner may check again
    QVERIFY(!QFile::exists(answerPath));

    // A retry with a usable path saves and closes the window, so the failed attempt left nothing
    // behind that blocks it.
    answerPath = dir.filePath("answer.htm");
    click(w->m33);
    QTRY_VERIFY_WITH_TIMEOUT(!w->isVisible(), 20000);
    QCOMPARE(readAll(answerPath), QByteArray("<BODY>x</BODY>\r\n"));
}

// A page that is busy, or cannot give what the check reads, is never met with
// silence: each press says why, the window stays open, and once the page
// answers the check goes on.
void TestMultiFrm::checkOnAPageThatDoesNotAnswer_data()
{
    QTest::addColumn<QString>("type");
    QTest::newRow("free text") << "6";
    QTest::newRow("choice test") << "5";
}

void TestMultiFrm::checkOnAPageThatDoesNotAnswer()
{
    QFETCH(QString, type);
    QTemporaryDir dir;
    answerPath = dir.filePath("answer.htm");
    launch(type, "0");
    auto *doc = testPage(makeInputs({"q1|1|F|a"}, -1));
    doc->markup = "<BODY>x</BODY>";
    doc->answers = false;   // busy
    load(doc);
    // A single press on a busy page shows no note within 50 ms.
    click(w->m33);
    QTest::qWait(50);
    QVERIFY(!w->findChild<QMessageBox *>("BusyNote"));
    w->m33Click();   // the note takes the window's mouse clicks
    w->m33Click();
    // Repeated presses share one note rather than opening one each.
    QCOMPARE(w->findChildren<QMessageBox *>("BusyNote").size(), 1);
    // A QPointer turns null once the note is deleted, which the wait below depends on.
    const QPointer<QMessageBox> note = w->findChild<QMessageBox *>("BusyNote");
    QTRY_VERIFY_WITH_TIMEOUT(note->isVisible(), 20000);
    QCOMPARE(note->text(), "The lesson page is still busy. The check goes on as soon as it answers.");
    QVERIFY(errors().isEmpty());

    // What the page gives when its process has gone; the note goes with the
    // page's answer.
    doc->markupFailure = "The lesson page gave no answer";
    doc->inputs.failure = "The lesson page gave no answer";
    doc->answers = true;
    // answerWaiting releases the held answer. Both markup and inputs carry the failure, so either
    // lesson type reports the same text.
    doc->answerWaiting();
    QTRY_COMPARE_WITH_TIMEOUT(errors().size(), 1, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!note, 20000);
    QCOMPARE(errors()[0], "The lesson page gave no answer");
    QVERIFY(w->isVisible());
    QVERIFY(boxes().isEmpty() && offered.isEmpty());

    // Too large.
    doc->markupFailure.clear();
    doc->inputs.failure.clear();
    if (type == "6") {
        // One character beyond MaxMarkupChars is refused with an error, and the window stays open.
        doc->markup = QString(PageDocument::MaxMarkupChars + 1, QLatin1Char('x'));
        click(w->m33);
        QTRY_COMPARE_WITH_TIMEOUT(errors().size(), 2, 20000);
        QCOMPARE(errors()[1], "The answer is too large to be saved: 65 MB of page text, at most 64 MB");
        QVERIFY(w->isVisible());
        doc->markup = "<BODY>x</BODY>";
    }

    // The page answers again: the check goes on as ever.
    click(w->m33);
    if (type == "6") {
        QTRY_VERIFY_WITH_TIMEOUT(!w->isVisible(), 20000);
        QCOMPARE(readAll(answerPath), QByteArray("<BODY>x</BODY>\r\n"));
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(boxes(), QStringList{"Results|Number of errors: 1"}, 20000);
    }
}

// The answer goes to a temporary file beside the target, renamed over it when
// written. Where that cannot be made, a writable target is written in place.
void TestMultiFrm::freeTextIntoFolderWithoutNewFiles_data()
{
    QTest::addColumn<bool>("writable");   // the answer file itself
    QTest::newRow("writable answer file") << true;
    QTest::newRow("read-only answer file") << false;
}

void TestMultiFrm::freeTextIntoFolderWithoutNewFiles()
{
    QFETCH(bool, writable);
    QTemporaryDir dir;
    const QString folder = dir.filePath("answers");
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + "/answer.htm";
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("earlier answer, longer than the new one");
    }
    // Read and execute for all but no write, on both the temporary folder and the answers folder,
    // so no new file can be made in either.
    const auto everyone = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther
                          | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    QVERIFY(QFile::setPermissions(dir.path(), everyone));
    QVERIFY(QFile::setPermissions(folder, everyone));
    const auto writeAll = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    // The answer file loses execute and keeps read, and it gains write for all only in the
    // writable case.
    QVERIFY(QFile::setPermissions(path, (everyone & ~(QFileDevice::ExeOwner | QFileDevice::ExeGroup
                                                      | QFileDevice::ExeOther))
                                            | (writable ? writeAll : QFileDevice::Permissions())));
    // The guard gives write access back on every exit, QSKIP included, so QTemporaryDir can remove
    // the tree.
    const auto restore = qScopeGuard([&] {
        QFile::setPermissions(folder, everyone | QFileDevice::WriteOwner);
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    });
    answerPath = path;
    launch("6", "0");
    auto *doc = new FakeDocument;
    doc->markup = "<BODY>new</BODY>";
    load(doc);
    {
        UnprivilegedFiles asUser;
        // The test is skipped where no user without the right to make new files is available, or
        // where that user can still make files in the folder.
        if (!asUser.active() || UnprivilegedFiles::canCreateIn(folder))
            QSKIP("cannot make a folder where this user cannot make new files");
        // The click and its wait stay inside asUser's scope, so the save runs under that user.
        click(w->m33);
        if (writable)
            QTRY_VERIFY_WITH_TIMEOUT(!w->isVisible(), 20000);
        else
            QTRY_COMPARE_WITH_TIMEOUT(errors().size(), 1, 20000);
    }
    if (writable) {
        QCOMPARE(errors(), QStringList());
        QCOMPARE(readAll(path), QByteArray("<BODY>new</BODY>\r\n"));
    } else {
        QCOMPARE(errors(), QStringList{"Cannot create file " + path});
        QCOMPARE(readAll(path), QByteArray("earlier answer, longer than the new one"));
        QVERIFY(w->isVisible());   // the learner may check again
    }
}

// The saved file's bytes agree with the charset the page declares.
void TestMultiFrm::freeTextKeepsItsCharset_data()
{
    QTest::addColumn<QString>("head");
    QTest::addColumn<QByteArray>("bytes");
    // Without a declaration, the saved bytes equal the windows-1251 row below, apart from the
    // head.
    QTest::newRow("no declaration") << "<head></head>"
                                    << QByteArray("<head></head><body>\xCE\xF2\xE2\xE5\xF2 &#128512;</body>\r\n");
    QTest::newRow("windows-1251") << "<head><meta charset=\"windows-1251\"></head>"
                                  << QByteArray("<head><meta charset=\"windows-1251\"></head>"
                                                "<body>\xCE\xF2\xE2\xE5\xF2 &#128512;</body>\r\n");
    // UTF-8 keeps every character as it is, the emoji included.
    QTest::newRow("utf-8") << "<head><meta charset=\"utf-8\"></head>"
                           << (QStringLiteral("<head><meta charset=\"utf-8\"></head><body>Ответ 😀</body>").toUtf8()
                               + "\r\n");
    // A declared charset other than these is rewritten to windows-1251 in the saved head, and the
    // body is encoded to match it.
    QTest::newRow("another charset") << "<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=koi8-r\"></head>"
                                     << QByteArray("<head><meta http-equiv=\"Content-Type\" content=\"text/html; "
                                                   "charset=windows-1251\"></head><body>\xCE\xF2\xE2\xE5\xF2 &#128512;</body>\r\n");
}

void TestMultiFrm::freeTextKeepsItsCharset()
{
    QFETCH(QString, head);
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    answerPath = dir.filePath("answer.htm");
    launch("6", "0");
    auto *doc = new FakeDocument;
    // The body mixes Cyrillic text and an emoji, so each row shows how characters beyond a
    // single-byte charset are written.
    doc->markup = head + QStringLiteral("<body>Ответ 😀</body>");
    load(doc);
    click(w->m33);
    QTRY_VERIFY_WITH_TIMEOUT(!w->isVisible(), 20000);
    QCOMPARE(readAll(answerPath), bytes);
}

void TestMultiFrm::freeTextWithoutTimeLimit_data()
{
    QTest::addColumn<QString>("limit");
    QTest::newRow("0") << "0";
    QTest::newRow("-1") << "-1";
    QTest::newRow("-5") << "-5";
}

// A limit of 0 or below is no time limit: no countdown, and the page can be
// saved at any time.
void TestMultiFrm::freeTextWithoutTimeLimit()
{
    QFETCH(QString, limit);
    QTemporaryDir dir;
    answerPath = dir.filePath("free.htm");
    launch("6", limit);
    QVERIFY(!w->Timer1->isActive());
    // With no limit, the countdown label is hidden as well.
    QVERIFY(w->Label1->isHidden());
    auto *doc = new FakeDocument;
    doc->markup = "<BODY>t</BODY>";
    load(doc);
    click(w->m11);   // Run starts nothing either
    QVERIFY(!w->Timer1->isActive());
    click(w->m33);
    QTRY_VERIFY_WITH_TIMEOUT(!w->isVisible(), 20000);
    // The dialog was offered exactly once.
    QCOMPARE(offered.size(), 1);
    QCOMPARE(readAll(answerPath), QByteArray("<BODY>t</BODY>\r\n"));
    QCOMPARE(errors(), QStringList());
}

void TestMultiFrm::freeTextAfterTimeRanOut()
{
    QTemporaryDir dir;
    answerPath = dir.filePath("timed.htm");
    launch("6", "1");
    auto *doc = new FakeDocument;
    doc->markup = "<BODY>t</BODY>";
    load(doc);

    // Reaching zero saves what is there.
    QVERIFY(w->Timer1->isActive());
    // From one second, a single tick reaches zero and saves without any Check press.
    w->Timer1Timer();
    QVERIFY(!w->Timer1->isActive());
    QTRY_VERIFY_WITH_TIMEOUT(!w->isVisible(), 20000);
    QCOMPARE(readAll(answerPath), QByteArray("<BODY>t</BODY>\r\n"));
}

void TestMultiFrm::helpOpensLessonTypePage()
{
    MainFrm->TreeView1->clear();
    // The tree holds the chapter, "Test" and "Free text" in that order; the expected help_5.htm
    // shows that the selected "Test" takes the second line, "5".
    MainFrm->TypeList.setLines({"0", "5", "7"});
    auto *chapter = new QTreeWidgetItem(MainFrm->TreeView1, {"Chapter"});
    auto *lesson = new QTreeWidgetItem(chapter, {"Test"});
    new QTreeWidgetItem(chapter, {"Free text"});
    MainFrm->TreeView1->setCurrentItem(lesson);
    w->show();

    click(w->m44);
    // The static_cast depends on init() having installed FakePlatform as the current platform.
    auto &shell = static_cast<FakePlatform &>(Platform::current()).fakeShell;
    QCOMPARE(shell.opened, QStringList{"C:\\course\\help\\help_5.htm"});
    // Opening help leaves the lesson window open.
    QVERIFY(w->isVisible());
}

QTEST_MAIN(TestMultiFrm)
#include "tst_multifrm.moc"
