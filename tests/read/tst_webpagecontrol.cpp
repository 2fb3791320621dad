#include "courseerror.h"
#include "coursescheme.h"
#include "pagenotice.h"
#include "pageview.h"
#include "webpagecontrol.h"

#include <QImage>
#include <QPointer>
#include <QSignalSpy>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <QtTest>

#include <memory>
#include <signal.h>

// Drives the real page engine over a course folder whose pages are
// Windows-1251 files without a charset, reached through Windows-style paths in
// the wrong letter case.
class TestWebPageControl : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void loadsPageAndDescribesIt();
    void pagesDecodeByTheirCharset_data();
    void pagesDecodeByTheirCharset();
    void classWritesReachThePage();
    void missingElementNamesTheId_data();
    void missingElementNamesTheId();
    void anchorClickScrolls_data();
    void anchorClickScrolls();
    void fetchInputsReadsTheLivePage();
    void fetchInputsTellsMissingFromEmpty();
    void fetchMarkupHoldsTypedAndRussianText();
    void fetchMarkupInPartsHoldsItWhole_data();
    void fetchMarkupInPartsHoldsItWhole();
    void fetchMarkupRefusesATooLargePage();
    void aPageWhoseProcessDiesSaysSoAndLoadsAgain();
    void linksAndImagesResolveIgnoringCase();
    void missingPageGivesADocumentWithoutElements();
    void answersNeverReachADestroyedControl();
    void urlsStayInsideTheCourse_data();
    void urlsStayInsideTheCourse();

private:
    void load(const QString &windowsPath);
    QVariant js(const QString &script);

    QTemporaryDir m_dir;
    QString m_lesson;              // Windows-style path, wrong letter case
    QWidget *m_window = nullptr;
    WebPageControl *m_control = nullptr;
};

static void writeAnsi(const QString &path, const QString &text)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QStringEncoder enc("windows-1251");
    f.write(enc.encode(text));
}

void TestWebPageControl::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir(m_dir.path()).mkpath("Course/Data/Text/Img"));
    const QString text = m_dir.path() + "/Course/Data/Text/";
    // Mostly English with a few Russian words: the page the engine guessed wrong.
    writeAnsi(text + "Lesson.htm", QStringLiteral(
        "<html><head><title>Lesson</title><link rel=\"stylesheet\" href=\"STYLE.CSS\"></head><body>\n"
        "<p>This lesson is about the weather. It is cold today. Слово дня: погода.</p>\n"
        "<span id=\"t1\" class=\"text\">It is cold.</span>\n"
        "<div style=\"height:4000px\"></div>\n"
        "<a id=\"a3\" href=\"#a2\">jump</a>\n"
        "<a name=\"a2\"></a><span id=\"t2\" class=\"comm\">Холодно.</span>\n"
        "<div style=\"height:4000px\"></div>\n"
        "<form><input type=\"radio\" id=\"q1\" name=\"g1\" rtype=\"1\">"
        "<input type=\"radio\" id=\"q2\" name=\"g1\" rtype=\"0\" checked>"
        "<input type=\"checkbox\" id=\"q3\" rtype=\"1\">"
        "<input type=\"text\" id=\"answer\" value=\"\">"
        "<textarea id=\"essay\"></textarea></form>\n"
        "<img id=\"pic\" src=\"img\\PIC.PNG\">\n"
        "<a id=\"next\" href=\"..\\TEXT\\page2.HTM\">next</a>\n"
        "</body></html>\n"));
    writeAnsi(text + "Options.htm", QStringLiteral(
        "<html><body><form>"
        "<input type=\"checkbox\" id=\"q1\" name=\"g1\" rtype=\"\">"
        "<input type=\"checkbox\" id=\"q2\" name=\"g2\" checked>"
        "<div id=\"q3\" name=\"g3\" rtype=\"1\">not an input</div>"
        "<span id=\"q4\">nor this</span>"
        "<input type=\"text\"><input type=\"text\"><input type=\"text\">"
        "<p id=\"q6\">beyond the first missing number</p>"
        "</form></body></html>\n"));
    writeAnsi(text + "Page2.htm", QStringLiteral(
        "<html><body><span id=\"t9\" class=\"text\">Вторая страница.</span></body></html>\n"));
    // The page that the engine, left to guess, decoded as GBK.
    writeAnsi(text + "Word.htm", QStringLiteral(
        "<html><body><p id=\"t1\" class=\"text\">Word: ёж</p></body></html>\n"));
    writeAnsi(text + QStringLiteral("Урок #1 100%.htm"), QStringLiteral("<html><body>Word: ёж\n</body></html>"));
    // Pages that name their own charset keep it.
    {
        QFile f(text + "Utf8.htm");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("<html><head><meta charset=\"UTF-8\"></head><body>Word: ёж\n</body></html>").toUtf8());
        QFile k(text + "Koi8.htm");
        QVERIFY(k.open(QIODevice::WriteOnly));
        QStringEncoder koi("KOI8-R");
        k.write(koi.encode(QStringLiteral("<html><head><META HTTP-EQUIV=\"Content-Type\" "
                                          "CONTENT=\"text/html; charset=koi8-r\"></head><body>Word: ёж\n</body></html>")));
    }
    writeAnsi(text + "style.css", QStringLiteral("body { background-color: rgb(1, 2, 3); }\n"));
    QImage image(7, 5, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(text + "Img/pic.png"));
    m_lesson = m_dir.path() + "/course\\DATA\\text\\LESSON.HTM";
    // Beside the course: a file its pages must not read, and a link to it.
    writeAnsi(m_dir.path() + "/secret.htm", QStringLiteral("<html><body>secret</body></html>"));
    QVERIFY(QFile::link(m_dir.path() + "/secret.htm", text + "Link.htm"));
    // What the main window does at start.
    CourseScheme::setCourseRoot(m_dir.path() + "/Course");
}

void TestWebPageControl::init()
{
    // The engine only lays out and scrolls a page whose view is shown.
    m_window = new QWidget;
    m_window->resize(400, 300);
    m_control = new WebPageControl(m_window);
    auto *layout = new QVBoxLayout(m_window);
    layout->addWidget(m_control->widget());
    m_window->show();
}

void TestWebPageControl::cleanup()
{
    delete m_window;   // takes the control and its view along
    m_window = nullptr;
    m_control = nullptr;
}

void TestWebPageControl::load(const QString &windowsPath)
{
    QSignalSpy complete(m_control, &PageControl::DocumentComplete);
    m_control->Navigate(windowsPath);
    QTRY_COMPARE_WITH_TIMEOUT(complete.count(), 1, 30000);
    QVERIFY(m_control->Document());
}

// Evaluates a script in the page's main world and waits for the answer.
QVariant TestWebPageControl::js(const QString &script)
{
    return pageScript(m_control->view()->page(), script, 20000);
}

void TestWebPageControl::loadsPageAndDescribesIt()
{
    QVERIFY(!m_control->Document());
    load(m_lesson);
    PageDocument *doc = m_control->Document();
    QCOMPARE(doc->className("t1"), QStringLiteral("text"));
    QCOMPARE(doc->className("t2"), QStringLiteral("comm"));
    // Found by name, as the page's `all` collection finds it.
    QVERIFY(doc->hasElement("a2"));
    QVERIFY(!doc->hasElement("t3"));
    // The page was decoded as Windows-1251.
    QCOMPARE(js("document.getElementById('t2').textContent").toString(), QStringLiteral("Холодно."));
    QCOMPARE(js("document.characterSet").toString().toLower(), QStringLiteral("windows-1251"));
}

void TestWebPageControl::pagesDecodeByTheirCharset_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("charset");
    // Left to guess, the engine took this one for GBK.
    QTest::newRow("none: Windows-1251") << "word.htm" << "windows-1251";
    QTest::newRow("meta charset") << "UTF8.HTM" << "utf-8";
    QTest::newRow("http-equiv") << "koi8.htm" << "koi8-r";
    QTest::newRow("name with # and %") << QStringLiteral("урок #1 100%.HTM") << "windows-1251";
}

void TestWebPageControl::pagesDecodeByTheirCharset()
{
    QFETCH(QString, file);
    QFETCH(QString, charset);
    load(m_dir.path() + "/COURSE\\data\\Text\\" + file);
    QCOMPARE(js("document.body.textContent").toString(), QStringLiteral("Word: ёж\n"));
    QCOMPARE(js("document.characterSet").toString().toLower(), charset);
}

void TestWebPageControl::classWritesReachThePage()
{
    load(m_lesson);
    PageDocument *doc = m_control->Document();
    doc->setClassName("t1", "instext");
    doc->setClassName("t2", "inscomm");
    doc->setClassName("t1", "cycle");
    QCOMPARE(doc->className("t1"), QStringLiteral("cycle"));
    QCOMPARE(doc->className("t2"), QStringLiteral("inscomm"));
    // Writes go to the page in order: the last one wins there too.
    QTRY_COMPARE_WITH_TIMEOUT(js("document.getElementById('t1').className + ' ' + "
                                "document.getElementById('t2').className").toString(),
                              QStringLiteral("cycle inscomm"), 20000);
}

void TestWebPageControl::missingElementNamesTheId_data()
{
    QTest::addColumn<int>("operation");
    QTest::newRow("className") << 0;
    QTest::newRow("setClassName") << 1;
    QTest::newRow("click") << 2;
}

void TestWebPageControl::missingElementNamesTheId()
{
    QFETCH(int, operation);
    load(m_lesson);
    PageDocument *doc = m_control->Document();
    try {
        switch (operation) {
        case 0: doc->className("t17"); break;
        case 1: doc->setClassName("t17", "instext"); break;
        default: doc->click("t17"); break;
        }
        QFAIL("no error for a missing element");
    } catch (const CourseError &e) {
        QCOMPARE(e.kind(), CourseError::Kind::Page);
        QVERIFY2(e.message().contains("t17"), qPrintable(e.message()));
    }
}

void TestWebPageControl::anchorClickScrolls_data()
{
    QTest::addColumn<QString>("anchor");
    QTest::newRow("named anchor") << "a2";
    QTest::newRow("link into the page") << "a3";
}

void TestWebPageControl::anchorClickScrolls()
{
    QFETCH(QString, anchor);
    load(m_lesson);
    QCOMPARE(js("window.scrollY").toInt(), 0);
    QSignalSpy complete(m_control, &PageControl::DocumentComplete);
    m_control->Document()->click(anchor);
    QTRY_VERIFY_WITH_TIMEOUT(js("window.scrollY").toInt() > 3000, 20000);
    // A jump inside the page is no new document: writes still reach it.
    m_control->Document()->setClassName("t2", "inscomm");
    QTRY_COMPARE_WITH_TIMEOUT(js("document.getElementById('t2').className").toString(),
                              QStringLiteral("inscomm"), 20000);
    QCOMPARE(complete.count(), 0);
    QCOMPARE(m_control->Document()->className("t1"), QStringLiteral("text"));
}

void TestWebPageControl::fetchInputsReadsTheLivePage()
{
    load(m_lesson);
    PageDocument *doc = m_control->Document();
    doc->click("q1");   // the learner picks the first option; the second unticks
    doc->click("q3");
    std::optional<PageDocument::Inputs> got;
    doc->fetchInputs([&got](const PageDocument::Inputs &in) { got = in; });
    QTRY_VERIFY_WITH_TIMEOUT(got.has_value(), 20000);
    QCOMPARE(got->count, 4);
    // The options up to the first number the page lacks ("q4").
    QCOMPARE(got->byId.keys(), (QStringList{"q1", "q2", "q3"}));
    const auto q1 = got->byId.value("q1"), q2 = got->byId.value("q2"), q3 = got->byId.value("q3");
    QCOMPARE(q1.rtype.value_or("<none>"), QStringLiteral("1"));
    QCOMPARE(q1.checked, std::optional<bool>(true));
    QCOMPARE(q1.name.value_or("<none>"), QStringLiteral("g1"));
    QCOMPARE(q2.rtype.value_or("<none>"), QStringLiteral("0"));
    QCOMPARE(q2.checked, std::optional<bool>(false));
    QCOMPARE(q3.checked, std::optional<bool>(true));
    QCOMPARE(q3.name.value_or("<none>"), QString());   // an input always has a name, maybe empty
}

// An option is found by id whatever its tag, and a value it lacks is told
// from an empty one.
void TestWebPageControl::fetchInputsTellsMissingFromEmpty()
{
    load(m_dir.path() + "/Course/Data/Text/Options.htm");
    std::optional<PageDocument::Inputs> got;
    m_control->Document()->fetchInputs([&got](const PageDocument::Inputs &in) { got = in; });
    QTRY_VERIFY_WITH_TIMEOUT(got.has_value(), 20000);
    QCOMPARE(got->count, 5);
    QCOMPARE(got->byId.keys(), (QStringList{"q1", "q2", "q3", "q4"}));
    const auto q1 = got->byId.value("q1"), q2 = got->byId.value("q2");
    const auto q3 = got->byId.value("q3"), q4 = got->byId.value("q4");
    QCOMPARE(q1.rtype.value_or("<none>"), QString());
    QCOMPARE(q2.rtype.value_or("<none>"), QStringLiteral("<none>"));
    QCOMPARE(q2.checked, std::optional<bool>(true));
    QCOMPARE(q3.rtype.value_or("<none>"), QStringLiteral("1"));
    QCOMPARE(q3.checked, std::optional<bool>());
    QCOMPARE(q3.name.value_or("<none>"), QStringLiteral("g3"));
    QCOMPARE(q4.rtype.value_or("<none>"), QStringLiteral("<none>"));
    QCOMPARE(q4.checked, std::optional<bool>());
    QCOMPARE(q4.name.value_or("<none>"), QStringLiteral("<none>"));
}

void TestWebPageControl::fetchMarkupHoldsTypedAndRussianText()
{
    load(m_lesson);
    // What typing does: the live values change, the attributes do not.
    js("document.getElementById('answer').value = 'Ответ \"один\"';"
       "document.getElementById('essay').value = 'Мой текст <b>';"
       "document.getElementById('q1').checked = true;");
    std::optional<QString> markup;
    m_control->Document()->fetchMarkup([&markup](const PageDocument::Markup &m) { markup = m.text; });
    QTRY_VERIFY_WITH_TIMEOUT(markup.has_value(), 20000);
    QVERIFY2(markup->startsWith("<head>"), qPrintable(markup->left(80)));
    QVERIFY(markup->contains(QStringLiteral("Слово дня: погода.")));
    QVERIFY(markup->contains(QStringLiteral("value=\"Ответ &quot;один&quot;\"")));
    QVERIFY(markup->contains(QStringLiteral(">Мой текст &lt;b&gt;</textarea>")));
    QVERIFY(markup->contains(QStringLiteral("id=\"q1\" name=\"g1\" rtype=\"1\" checked=\"checked\"")));
    QVERIFY(!markup->contains(QStringLiteral("rtype=\"0\" checked")));
    // The live page itself is left as it was.
    QCOMPARE(js("document.getElementById('answer').getAttribute('value')").toString(), QString());
}

// The markup comes over in parts; wherever they are cut, even inside a pair
// of surrogates, the whole arrives as one read gives it.
void TestWebPageControl::fetchMarkupInPartsHoldsItWhole_data()
{
    QTest::addColumn<qsizetype>("part");
    QTest::newRow("2") << qsizetype(2);
    QTest::newRow("3") << qsizetype(3);
    QTest::newRow("7") << qsizetype(7);
    QTest::newRow("1000") << qsizetype(1000);
}

void TestWebPageControl::fetchMarkupInPartsHoldsItWhole()
{
    QFETCH(qsizetype, part);
    load(m_lesson);
    js("document.getElementById('essay').value = 'Ответ 😀😀 one 😀 two 😀😀😀 end';");
    auto read = [this](qsizetype chars) {
        m_control->setMarkupPartChars(chars);
        std::optional<PageDocument::Markup> got;
        m_control->Document()->fetchMarkup([&got](const PageDocument::Markup &m) { got = m; });
        if (!QTest::qWaitFor([&got] { return got.has_value(); }, 20000))
            return PageDocument::Markup{{}, QStringLiteral("no answer")};
        return *got;
    };
    const PageDocument::Markup whole = read(qsizetype(1) << 30);
    QCOMPARE(whole.failure, QString());
    QVERIFY(whole.text.contains(QStringLiteral(">Ответ 😀😀 one 😀 two 😀😀😀 end</textarea>")));
    const PageDocument::Markup parts = read(part);
    QCOMPARE(parts.failure, QString());
    QCOMPARE(parts.text.size(), whole.text.size());
    QVERIFY(parts.text == whole.text);
    // Nothing of the reads stays behind in the page.
    std::optional<QVariant> kept;
    m_control->view()->page()->runJavaScript("Object.keys(window.courseMarkup || {}).length",
                                             QWebEngineScript::ApplicationWorld,
                                             [&kept](const QVariant &v) { kept = v; });
    QTRY_VERIFY_WITH_TIMEOUT(kept.has_value(), 20000);
    QCOMPARE(kept->toInt(), 0);
}

// Beyond the limit the page's markup is not taken at all: the read says why.
void TestWebPageControl::fetchMarkupRefusesATooLargePage()
{
    load(m_lesson);
    QCOMPARE(PageDocument::MaxMarkupChars, qsizetype(64) << 20);
    // In an attribute, which the page need not lay out.
    js(QStringLiteral("document.body.setAttribute('title', 'x'.repeat(%1)); 1").arg(PageDocument::MaxMarkupChars));
    std::optional<PageDocument::Markup> got;
    m_control->Document()->fetchMarkup([&got](const PageDocument::Markup &m) { got = m; });
    QTRY_VERIFY_WITH_TIMEOUT(got.has_value(), 60000);
    QCOMPARE(got->text, QString());
    QVERIFY2(got->failure.startsWith(QStringLiteral("The answer is too large to be saved: 65 MB")),
             qPrintable(got->failure));
}

// A page whose process dies while a read waits for it (here: busy in a loop
// of its own) answers with a failure instead of never.
void TestWebPageControl::aPageWhoseProcessDiesSaysSoAndLoadsAgain()
{
    load(m_lesson);
    QWebEnginePage *page = m_control->view()->page();
    const qint64 pid = page->renderProcessPid();
    QVERIFY(pid > 0);
    page->runJavaScript("for (;;) {}");
    std::optional<PageDocument::Markup> markup;
    std::optional<PageDocument::Inputs> inputs;
    m_control->Document()->fetchMarkup([&markup](const PageDocument::Markup &m) { markup = m; });
    m_control->Document()->fetchInputs([&inputs](const PageDocument::Inputs &in) { inputs = in; });
    QSignalSpy gone(page, &QWebEnginePage::renderProcessTerminated);
    QCOMPARE(::kill(pid_t(pid), SIGKILL), 0);
    QTRY_VERIFY_WITH_TIMEOUT(markup.has_value() && inputs.has_value(), 30000);
    QCOMPARE(markup->failure, PageDocument::crashed());
    QCOMPARE(markup->text, QString());
    QCOMPARE(inputs->failure, PageDocument::crashed());
    QCOMPARE(gone.count(), 1);
    // The pane says so, in place of a grey page.
    QCOMPARE(noticeText(m_control), QStringLiteral("The lesson page has stopped working."));

    // Asked again, the gone page answers at once that it cannot.
    markup.reset();
    m_control->Document()->fetchMarkup([&markup](const PageDocument::Markup &m) { markup = m; });
    QVERIFY(!markup.has_value());
    QTRY_VERIFY_WITH_TIMEOUT(markup.has_value(), 30000);
    QCOMPARE(markup->failure, PageDocument::crashed());

    // The learner loads it again, and it answers.
    QSignalSpy complete(m_control, &PageControl::DocumentComplete);
    QVERIFY(pressNotice(m_control, "PageReload"));
    QVERIFY(!noticeShown(m_control));
    QTRY_COMPARE_WITH_TIMEOUT(complete.count(), 1, 30000);
    QVERIFY(page->renderProcessPid() != pid);
    QCOMPARE(js("document.getElementById('t1').className").toString(), QStringLiteral("text"));
}

void TestWebPageControl::linksAndImagesResolveIgnoringCase()
{
    load(m_lesson);
    // Stylesheet "STYLE.CSS" and image "img\PIC.PNG" are style.css and Img/pic.png.
    QTRY_COMPARE_WITH_TIMEOUT(js("getComputedStyle(document.body).backgroundColor").toString(),
                              QStringLiteral("rgb(1, 2, 3)"), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(js("document.getElementById('pic').naturalWidth").toInt(), 7, 20000);

    // Following the link "..\TEXT\page2.HTM" loads the next page; until it has
    // completed, the document still describes the old one.
    PageDocument *doc = m_control->Document();
    QSignalSpy complete(m_control, &PageControl::DocumentComplete);
    doc->click("next");
    QVERIFY(doc->hasElement("t1"));
    QTRY_COMPARE_WITH_TIMEOUT(complete.count(), 1, 30000);
    QCOMPARE(m_control->Document(), doc);
    QVERIFY(!doc->hasElement("t1"));
    QCOMPARE(doc->className("t9"), QStringLiteral("text"));
    QCOMPARE(js("document.getElementById('t9').textContent").toString(), QStringLiteral("Вторая страница."));
}

void TestWebPageControl::missingPageGivesADocumentWithoutElements()
{
    load(m_lesson);
    // The engine shows its own error page; the windows then find no sentences.
    load(m_dir.path() + "/Course\\Data\\Text\\nosuch.htm");
    QVERIFY(!m_control->Document()->hasElement("t1"));
    QVERIFY_THROWS_EXCEPTION(CourseError, m_control->Document()->className("t1"));
}

void TestWebPageControl::answersNeverReachADestroyedControl()
{
    load(m_lesson);
    auto called = std::make_shared<int>(0);
    m_control->Document()->fetchMarkup([called](const PageDocument::Markup &) { ++*called; });
    m_control->Document()->fetchInputs([called](const PageDocument::Inputs &) { ++*called; });
    delete m_control;
    m_control = nullptr;

    // A second control's full load outlasts any answer still on its way.
    m_control = new WebPageControl(m_window);
    m_window->layout()->addWidget(m_control->widget());
    load(m_lesson);
    QCOMPARE(*called, 0);
}

// The scheme serves a URL's file only when it lies inside the course folder
// once the URL is decoded and its path resolved.
void TestWebPageControl::urlsStayInsideTheCourse_data()
{
    QTest::addColumn<QString>("url");       // %C stands for the course folder
    QTest::addColumn<QString>("file");      // below the course folder; empty: refused
    QTest::newRow("page") << "course://local%C/Data/Text/Lesson.htm" << "Data/Text/Lesson.htm";
    QTest::newRow("other letter case") << "course://local%C/data/TEXT/lesson.HTM" << "Data/Text/Lesson.htm";
    QTest::newRow("encoded name") << "course://local%C/Data/Text/%4Cesson.htm" << "Data/Text/Lesson.htm";
    QTest::newRow("dot dot inside") << "course://local%C/Data/Text/Img/../Lesson.htm" << "Data/Text/Lesson.htm";
    QTest::newRow("encoded backslashes inside") << "course://local%C/Data%5CText%5CLesson.htm" << "Data/Text/Lesson.htm";
    QTest::newRow("dot dot out") << "course://local%C/Data/Text/../../../secret.htm" << "";
    QTest::newRow("encoded dot dot") << "course://local%C/Data/Text/%2e%2e/%2E%2E/%2e%2e/secret.htm" << "";
    QTest::newRow("encoded slashes") << "course://local%C/Data/Text/..%2f..%2f..%2fsecret.htm" << "";
    QTest::newRow("encoded backslashes") << "course://local%C/Data/Text/..%5c..%5c..%5csecret.htm" << "";
    QTest::newRow("doubly encoded dot dot") << "course://local%C/Data/Text/%252e%252e/%252e%252e/%252e%252e/secret.htm" << "";
    QTest::newRow("absolute path outside") << "course://local/etc/passwd" << "";
    QTest::newRow("link out of the course") << "course://local%C/Data/Text/Link.htm" << "";
    QTest::newRow("the course folder") << "course://local%C" << "";
    QTest::newRow("file: URL") << "file://%C/Data/Text/Lesson.htm" << "";
    QTest::newRow("http URL") << "http://local%C/Data/Text/Lesson.htm" << "";
}

void TestWebPageControl::urlsStayInsideTheCourse()
{
    QFETCH(QString, url);
    QFETCH(QString, file);
    const QString course = QFileInfo(m_dir.path() + "/Course").canonicalFilePath();
    const QString path = CourseScheme::localPath(QUrl(url.replace("%C", course)));
    QCOMPARE(path, file.isEmpty() ? QString() : course + '/' + file);
}

COURSE_PAGES_TEST_MAIN(TestWebPageControl)
#include "tst_webpagecontrol.moc"
