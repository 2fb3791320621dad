// Start-up of the course and the main window: the loading order and where a
// broken course stops it, the catalogue and its icons, the click rules and the
// image buttons.
#include "application.h"
#include "coursecopy.h"
#include "coursewindows.h"
#include "coursetext.h"
#include "fakeplatform.h"
#include "recordingplatform.h"
#include "intro.h"
#include "main.h"
#include "multi.h"
#include "sortfrm.h"
#include "systemmouse.h"
#include "view.h"
#include "viewtxt.h"
#include "worktxt.h"

#include <QApplication>
#include <QDirIterator>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include <optional>

namespace {

// qobject_cast yields null when the control is not a FakePageControl, so callers that read
// navigations through this need the fake platform installed.
[[maybe_unused]] FakePageControl *fakePage(PageControl *control)
{
    return qobject_cast<FakePageControl *>(control);
}

// Only the direct children are read, in order, from column 0. For "Chapter A" in catalogueShape
// this gives "Lesson A1" and "Lesson A2", but not "Deep", which sits one level lower.
QStringList captions(const QTreeWidgetItem *parent)
{
    QStringList out;
    for (int i = 0; i < parent->childCount(); ++i)
        out.append(parent->child(i)->text(0));
    return out;
}

// The whole pixmap is converted to an image on every call, which is fine for the few samples taken
// here.
QColor pixel(const QPixmap &p, int x, int y) { return p.toImage().pixelColor(x, y); }

} // namespace

// init and cleanup give every test a fresh course copy and freshly opened course windows, so edits
// to course files never leak from one test into the next.
class TestMainFrm : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void startUp();
    void catalogueShape();
    void iconPictures();
    void withoutHints();
    void failures_data();
    void failures();
    void badLevelKeepsEntries();
    void splashThenIntroductionBeforeMainWindow();
    void clickShowsDescription();
    void mouseUpChangesFirstIcon();
    void singleExpand();
    void doubleClickRunsClickOnce();
    void clickAfterDoubleClickLaunch_data();
    void clickAfterDoubleClickLaunch();
    void rightClickSelectsNothing();
    void selectionFollowsClickAcrossCollapse();
    void hintKeys_data();
    void hintKeys();
    void keyboardDoesNotNavigate();
    void clickOnShortDescriptionTable();
    void help();
    void doubleClickOnButtonIsOnePress();
    void information_data();
    void information();
    void exitCloses();
    void realPageShowsDescription();

private:
    void show();
    QTreeWidgetItem *item(int row) const;
    void click(QTreeWidgetItem *item);
    // These are the addresses the main window's page control was asked to load, oldest first;
    // tests compare sizes and the last entry.
    QStringList pageNavigations() const { return fakePage(MainFrm->CppWebBrowser1)->navigations; }
    // Backslashes are used because the application builds page paths that way. The base folder,
    // then "\data\descr\", then the name from descr.mtp.
    QString descr(const QString &name) const { return m_course->baseDir() + "\\data\\descr\\" + name; }

    CourseCopy *m_course = nullptr;
    FakePlatform *m_platform = nullptr;
    QString m_oldDir;
    // The application's error boxes.
    FakeMessages *m_boxes = nullptr;
    // Only error boxes are counted; notices are shown for real, so they never appear here.
    QStringList messages() const { return m_boxes->texts(Messages::Kind::Error); }
    QStringList titles() const { return m_boxes->titles(Messages::Kind::Error); }
};

void TestMainFrm::init()
{
    // Saved before anything else, because start-up switches the current directory to the course
    // folder and cleanup must put it back.
    m_oldDir = QDir::currentPath();
    // Installed before the course windows are opened below, so the windows are built against the
    // fake platform and its message recorder.
    m_platform = &FakePlatform::install();
    m_boxes = &m_platform->fakeMessages;
    // Plain messages are real boxes: a test waits for one.
    m_boxes->showForReal = {Messages::Kind::Notice};
    m_course = new CourseCopy;
    openCourseWindows(*m_course);
}

void TestMainFrm::cleanup()
{
    // The windows are closed and the directory restored before the course copy is deleted.
    closeCourseWindows(m_oldDir);
    delete m_course;
    m_course = nullptr;
}

void TestMainFrm::show()
{
    // The course is read as the main window is shown, so a test edits course files first and only
    // then calls this. After a failed load the window is still shown and the error boxes hold the
    // reason.
    MainFrm->show();
    QVERIFY(MainFrm->isVisible());
}

QTreeWidgetItem *TestMainFrm::item(int row) const
{
    // Rows count every item in the iterator's depth-first order, children of collapsed entries
    // included, so a row number matches the entry's line in main.mrb and in descr.mtp. Past the
    // last item the result is null.
    int i = 0;
    for (QTreeWidgetItemIterator it(MainFrm->TreeView1); *it; ++it, ++i)
        if (i == row)
            return *it;
    return nullptr;
}

void TestMainFrm::click(QTreeWidgetItem *it)
{
    QTreeWidget *tree = MainFrm->TreeView1;
    // A hidden item, such as a child of a collapsed chapter, has an invalid rect. The check then
    // fails and ends only this helper; the test is already marked failed.
    const QRect r = tree->visualItemRect(it);
    QVERIFY(r.isValid());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, r.center());
}

void TestMainFrm::startUp()
{
    const QStringList wind = m_course->lines(QStringLiteral("wind.mtp"));
    show();
    QCOMPARE(messages(), QStringList());
    QCOMPARE(MainFrm->BaseDir, m_course->baseDir());
    QCOMPARE(MainFrm->BasePath, m_course->baseDir() + "\\");
    QCOMPARE(MainFrm->windowTitle(), wind[0]);
    QCOMPARE(applicationTitle(), wind[0]);
    QCOMPARE(MainFrm->TypeList.lines(), m_course->lines(QStringLiteral("main.mtp")));
    QCOMPARE(MainFrm->TitleList.lines(), m_course->lines(QStringLiteral("zagol.mtp")));
    QCOMPARE(MainFrm->MarksList.lines(), m_course->lines(QStringLiteral("zmarks.mtp")));
    // Exactly one page is loaded at start, the description of row 0.
    QCOMPARE(pageNavigations(), QStringList{descr(m_course->lines("descr.mtp").at(0))});
    QCOMPARE(MainFrm->selectedRow(), 0);
    // The Introduction page is loaded even when it is not shown at start.
    QCOMPARE(fakePage(ViewFrm->Browser)->navigations, QStringList{descr(wind[4])});
    QCOMPARE(ViewFrm->windowTitle(), wind[3]);
    QVERIFY(!ViewFrm->isVisible());
    // The hint texts come from the sample Strings.ini; withoutHints shows that removing that file
    // empties them.
    QCOMPARE(MainFrm->m11->hint(), QStringLiteral("Введение в курс"));
    QCOMPARE(ViewFrm->m11->hint(), QStringLiteral("Вернуться в главное меню"));
    QCOMPARE(QDir::currentPath(), m_course->baseDir());
    // The splash stayed off: no sound was opened.
    for (FakeMediaPlayer *p : m_platform->players)
        if (p && p->parent() == IntroFrm)
            QCOMPARE(p->log, QStringList());
}

void TestMainFrm::catalogueShape()
{
    // Each leading space or tab counts as one level. So "\tLesson A1" is a child of "Chapter A", "
    // \tDeep" is a child of that lesson, " Lesson B1" is a child of "Chapter B", and the empty
    // line becomes a top-level entry with an empty caption.
    m_course->writeLines(QStringLiteral("main.mrb"),
                         {"Chapter A", "\tLesson A1", " \tDeep", "\tLesson A2", "", "Chapter B", " Lesson B1"});
    show();
    QCOMPARE(messages(), QStringList());
    QTreeWidget *tree = MainFrm->TreeView1;
    // The three top-level entries are "Chapter A", the empty one and "Chapter B". In iterator
    // order the seven rows are Chapter A, Lesson A1, Deep, Lesson A2, the empty entry, Chapter B
    // and Lesson B1.
    QCOMPARE(tree->topLevelItemCount(), 3);
    QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("Chapter A"));
    QCOMPARE(captions(tree->topLevelItem(0)), (QStringList{"Lesson A1", "Lesson A2"}));
    QCOMPARE(captions(tree->topLevelItem(0)->child(0)), QStringList{"Deep"});
    QCOMPARE(tree->topLevelItem(1)->text(0), QString());
    QCOMPARE(captions(tree->topLevelItem(2)), QStringList{"Lesson B1"});
    // All collapsed, the first entry selected with icon 0, every other icon 1.
    for (int row = 0; row < 7; ++row) {
        QTreeWidgetItem *it = item(row);
        QVERIFY(it);
        QVERIFY(!it->isExpanded());
        QCOMPARE(TMainFrm::iconIndex(it), row == 0 ? 0 : 1);
        QCOMPARE(it->icon(0).pixmap(16, 16).toImage(), TMainFrm::catalogueIcon(row == 0 ? 0 : 1).toImage());
    }
    QCOMPARE(MainFrm->selectedRow(), 0);
}

void TestMainFrm::iconPictures()
{
    // Both catalogue icons are generated 16x16 pictures. Sample pixels check their colours, and
    // the listed points of the red one must be fully transparent.
    const QPixmap red = TMainFrm::catalogueIcon(0);
    const QPixmap grey = TMainFrm::catalogueIcon(1);
    QCOMPARE(red.size(), QSize(16, 16));
    QCOMPARE(pixel(red, 5, 5), QColor(144, 0, 0));
    QCOMPARE(pixel(red, 10, 7), QColor(144, 0, 0));
    QCOMPARE(pixel(red, 7, 8), QColor(223, 0, 0));
    QCOMPARE(pixel(grey, 10, 10), QColor(80, 80, 80));
    QCOMPARE(pixel(grey, 9, 6), QColor(206, 206, 206));
    for (const QPoint p : {QPoint(4, 5), QPoint(11, 10), QPoint(0, 0), QPoint(15, 15), QPoint(7, 11)})
        QCOMPARE(pixel(red, p.x(), p.y()).alpha(), 0);
}

void TestMainFrm::withoutHints()
{
    // A missing hint file is not an error: start-up goes on and every hint is left empty.
    m_course->remove(QStringLiteral("Strings.ini"));
    show();
    QCOMPARE(messages(), QStringList());
    for (int k = 1; k <= 5; ++k)
        QCOMPARE(MainFrm->hotSpot(k)->hint(), QString());
    QCOMPARE(ViewFrm->m11->hint(), QString());   // the designed "Main menu" is replaced too
}

void TestMainFrm::failures_data()
{
    // Each row breaks one course file. It gives the single error box expected and how far start-up
    // got before it stopped.
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("line");        // -1: remove the file; -2: empty it; -3: grow it past the
                                          // size limit (a hole); else change a line
    QTest::addColumn<QString>("text");    // the new line, or "<cut>" to cut the file before it
    QTest::addColumn<QString>("message"); // "%1" stands for the course folder
    // In every row where the title step ran, the catalogue step ran too, so the catalogue is built
    // before the title is set.
    QTest::addColumn<bool>("titled");     // the title step ran
    QTest::addColumn<bool>("catalogue");  // the catalogue step ran

    // Some messages carry the full course path and some a relative name, as the application
    // reports them; %1 is filled in by failures().
    QTest::newRow("no layout") << "main.dsg" << -1 << "" << "Cannot open file %1/main.dsg" << false << false;
    QTest::newRow("no table") << "zagol.mtp" << -1 << "" << "Cannot open file %1/zagol.mtp" << false << false;
    QTest::newRow("no catalogue") << "main.mrb" << -1 << "" << "Cannot open file main.mrb" << false << false;
    // Catalogue true with titled false: a missing main.rbp stops start-up after the tree is built
    // but before the title is set.
    QTest::newRow("no rbp") << "main.rbp" << -1 << "" << "Cannot open file main.rbp" << false << true;
    QTest::newRow("no skin picture") << "gdata/top2.jpg" << -1 << "" << "Cannot open file gdata/top2.jpg" << false << true;
    QTest::newRow("no splash picture") << "data/descr/splash.jpg" << -1 << ""
                                       << "Cannot open file %1/data/descr/splash.jpg" << false << true;
    QTest::newRow("short layout") << "main.dsg" << 52 << "<cut>" << "List index out of bounds (52)" << false << true;
    QTest::newRow("layout sizes short") << "main.dsg" << 1 << "<cut>" << "List index out of bounds (1)" << false << false;
    QTest::newRow("bad size") << "main.dsg" << 1 << "6x0" << "'6x0' is not a valid integer value" << false << false;
    QTest::newRow("bad panel") << "main.dsg" << 7 << "" << "'' is not a valid integer value" << false << true;
    QTest::newRow("bad place") << "main.dsg" << 13 << "left" << "'left' is not a valid integer value" << false << true;
    QTest::newRow("short settings") << "wind.mtp" << 2 << "<cut>" << "List index out of bounds (2)" << false << true;
    QTest::newRow("short settings intro") << "wind.mtp" << 4 << "<cut>" << "List index out of bounds (4)" << true << true;
    QTest::newRow("bad splash switch") << "wind.mtp" << 2 << "yes" << "'yes' is not a valid boolean value" << false << true;
    QTest::newRow("bad intro switch") << "wind.mtp" << 5 << "maybe" << "'maybe' is not a valid boolean value" << true << true;
    QTest::newRow("empty descriptions") << "descr.mtp" << -2 << "" << "List index out of bounds (0)" << false << true;
    QTest::newRow("huge table") << "zagol.mtp" << -3 << "" << "Cannot open file %1/zagol.mtp (larger than 64 MB)"
                                << false << false;
    QTest::newRow("huge hint file") << "Strings.ini" << -3 << ""
                                    << "Cannot open file %1/Strings.ini (larger than 64 MB)" << false << false;
    QTest::newRow("huge catalogue") << "main.mrb" << -3 << "" << "Cannot open file main.mrb (larger than 64 MB)"
                                    << false << false;
    QTest::newRow("huge skin picture") << "gdata/top2.jpg" << -3 << ""
                                       << "Cannot open file gdata/top2.jpg (larger than 64 MB)" << false << true;
    // The 10 MB bad value is clipped in the message: 79 characters followed by an ellipsis, so a
    // huge line cannot flood the error box.
    QTest::newRow("huge bad layout line") << "main.dsg" << 1 << QString(10 * 1024 * 1024, u'6') + 'x'
                                          << "'" + QString(79, u'6') + QStringLiteral("\u2026' is not a valid integer value")
                                          << false << false;
    QTest::newRow("huge bad switch") << "wind.mtp" << 5 << QString(10 * 1024 * 1024, u'y')
                                     << "'" + QString(79, u'y') + QStringLiteral("\u2026' is not a valid boolean value")
                                     << true << true;
}

void TestMainFrm::failures()
{
    QFETCH(QString, file);
    QFETCH(int, line);
    QFETCH(QString, text);
    QFETCH(QString, message);
    QFETCH(bool, titled);
    QFETCH(bool, catalogue);
    // Dispatch on the line code: -1 removes the file, -2 writes it with no lines, -3 grows it, and
    // any other value either cuts the file or replaces one line.
    if (line == -1) {
        m_course->remove(file);
    } else if (line == -2) {
        m_course->writeLines(file, {});
    } else if (line == -3) {
        QFile f(m_course->file(file));
        QVERIFY(f.open(QIODevice::ReadWrite));
        // One byte over the size limit is enough to trip the check. Its contents never matter,
        // since the file is refused by size alone.
        QVERIFY(f.resize(maxCourseFileSize + 1));
    } else if (text == QLatin1String("<cut>")) {
        m_course->writeLines(file, m_course->lines(file).mid(0, line));
    } else {
        m_course->setLine(file, line, text);
    }
    show();
    // Exactly one error box, however far start-up got.
    QCOMPARE(messages(), QStringList{message.contains("%1") ? message.arg(m_course->baseDir()) : message});
    // Files are named as the file system has them, never with a backslash.
    QVERIFY(!messages().value(0).contains(u'\\'));
    QVERIFY(MainFrm->isVisible());
    const QString title = m_course->lines(QStringLiteral("wind.mtp")).value(0);
    // An error box is titled with the course title once the title step has run, and with the
    // application name before that.
    QCOMPARE(titles(), QStringList{titled ? title : QCoreApplication::applicationName()});
    // "MainFrm" is the window's own title, kept when start-up stops before the title step.
    QCOMPARE(MainFrm->windowTitle(), titled ? title : QStringLiteral("MainFrm"));
    QCOMPARE(MainFrm->TreeView1->topLevelItemCount() > 0, catalogue);
    // Icons come after the title.
    QCOMPARE(TMainFrm::iconIndex(item(0)) == 0, titled);
}

void TestMainFrm::badLevelKeepsEntries()
{
    // "Too deep" jumps from level 1 straight to level 3, which is refused.
    m_course->writeLines(QStringLiteral("main.mrb"), {"One", "\tTwo", "\t\t\tToo deep", "Three"});
    show();
    QCOMPARE(messages(), QStringList{QStringLiteral("Invalid level (3) for item \"Too deep\"")});
    // Entries read before the bad line stay: "One" with its child "Two". "Three" comes after the
    // error and is never added.
    QCOMPARE(MainFrm->TreeView1->topLevelItemCount(), 1);
    QCOMPARE(captions(MainFrm->TreeView1->topLevelItem(0)), QStringList{"Two"});
    // The catalogue error also stops the title step, so the window keeps its own title.
    QCOMPARE(MainFrm->windowTitle(), QStringLiteral("MainFrm"));
}

void TestMainFrm::splashThenIntroductionBeforeMainWindow()
{
    m_course->setLine(QStringLiteral("wind.mtp"), 2, QStringLiteral("True"));
    m_course->setLine(QStringLiteral("wind.mtp"), 5, QStringLiteral("-1"));
    const QStringList wind = m_course->lines(QStringLiteral("wind.mtp"));
    QStringList seen;
    // A timer of this frame, so the watch cannot run after the test returns.
    QTimer watcher;
    connect(&watcher, &QTimer::timeout, this, [&] {
        // The poll runs every 10 ms. It notes each window once: its title and whether the main
        // window was already visible, then closes it. The splash is closed through its picture's
        // click handler, the Introduction through its return button.
        if (IntroFrm->isVisible() && !seen.contains("splash")) {
            seen << "splash" << IntroFrm->windowTitle() << (MainFrm->isVisible() ? "main" : "-");
            IntroFrm->Image1Click();
        } else if (ViewFrm->isVisible()) {
            seen << "information" << ViewFrm->windowTitle() << (MainFrm->isVisible() ? "main" : "-");
            watcher.stop();
            QTest::mouseClick(ViewFrm->m11, Qt::LeftButton);
        }
    });
    watcher.start(10);
    // show() returns only after both windows have closed, so everything noted by the timer is
    // already in place when the checks below run.
    show();
    QCOMPARE(messages(), QStringList());
    // Splash first, then the Introduction, and the main window is hidden during both.
    QCOMPARE(seen, (QStringList{"splash", wind[0], "-", "information", wind[3], "-"}));
    FakeMediaPlayer *player = nullptr;
    for (FakeMediaPlayer *p : m_platform->players)
        if (p && p->parent() == IntroFrm)
            player = p;
    QVERIFY(player);
    // The splash opened, played and stopped its sound, in that order.
    QCOMPARE(player->log, (QStringList{"Open " + m_course->baseDir() + "\\data\\intro.wav", "Play", "Stop"}));
}

void TestMainFrm::clickShowsDescription()
{
    show();
    const QStringList descrs = m_course->lines(QStringLiteral("descr.mtp"));
    QTreeWidgetItem *chapter2 = MainFrm->TreeView1->topLevelItem(1);
    // In the sample course, row 3 is the second chapter.
    const int row = 3;
    QCOMPARE(item(row), chapter2);
    QVERIFY(QDir::setCurrent(QDir::tempPath()));   // as a save dialog may leave it
    // The click selects the chapter, loads its page and opens it, which makes its children
    // clickable below.
    click(chapter2);
    QCOMPARE(MainFrm->selectedRow(), row);
    QCOMPARE(pageNavigations().last(), descr(descrs[row]));
    QCOMPARE(QDir::currentPath(), m_course->baseDir());
    // A lesson inside the opened chapter.
    click(chapter2->child(1));
    // Rows are fixed by file order, so the chapter's second child is row 5 whether or not the
    // chapter is open.
    QCOMPARE(MainFrm->selectedRow(), 5);
    QCOMPARE(pageNavigations().last(), descr(descrs[5]));
    // The first click on the first entry shows its page again.
    click(item(0));
    // Four loads in all: the start page, the chapter, the lesson, and row 0 again.
    QCOMPARE(pageNavigations().size(), 4);
    QCOMPARE(pageNavigations().last(), descr(descrs[0]));
}

void TestMainFrm::mouseUpChangesFirstIcon()
{
    show();
    // Clicking another entry leaves the first entry's icon at 0.
    click(MainFrm->TreeView1->topLevelItem(1));
    QCOMPARE(TMainFrm::iconIndex(item(0)), 0);
    QCOMPARE(TMainFrm::iconIndex(MainFrm->TreeView1->topLevelItem(1)), 1);
    click(item(0));
    // Only a button release over the first entry itself switches its icon to 1.
    QCOMPARE(TMainFrm::iconIndex(item(0)), 1);
    // A right button release counts too, but changes nothing more.
    QTest::mouseClick(MainFrm->TreeView1->viewport(), Qt::RightButton, {},
                      MainFrm->TreeView1->visualItemRect(item(0)).center());
    // After that every row shows icon 1. A further release on the first entry leaves it that way.
    for (int row = 0; row < 6; ++row)
        QCOMPARE(TMainFrm::iconIndex(item(row)), 1);
}

void TestMainFrm::singleExpand()
{
    show();
    QTreeWidgetItem *a = MainFrm->TreeView1->topLevelItem(0);
    QTreeWidgetItem *b = MainFrm->TreeView1->topLevelItem(1);
    // The first entry is selected from start-up, so this click opens it rather than just selecting
    // it.
    click(a);   // already selected: the click opens it
    QVERIFY(a->isExpanded());
    click(a->child(0));
    QVERIFY(a->isExpanded());
    // Opening a second chapter closes the first: at most one chapter is open at a time.
    click(b);
    QVERIFY(b->isExpanded());
    QVERIFY(!a->isExpanded());
}

void TestMainFrm::doubleClickRunsClickOnce()
{
    show();
    QTreeWidgetItem *chapter = MainFrm->TreeView1->topLevelItem(1);
    const QPoint at = MainFrm->TreeView1->visualItemRect(chapter).center();
    QWidget *viewport = MainFrm->TreeView1->viewport();
    // What the system delivers: press, release, press, double click, release.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
    QTest::mousePress(viewport, Qt::LeftButton, {}, at);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
    // The row's type code opens nothing for a chapter: only the first press navigated.
    QCOMPARE(pageNavigations().size(), 2);
    QCOMPARE(MainFrm->selectedRow(), 3);
    QCOMPARE(messages(), QStringList());
}

void TestMainFrm::clickAfterDoubleClickLaunch_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("opens");   // class of the modal window the double click opens
    QTest::newRow("lesson window") << 1 << "TViewTxtFrm";
    // Row 1 opens a lesson window; row 9 opens a message box.
    QTest::newRow("message box") << 9 << "QMessageBox";   // "Sound file empty."
}

void TestMainFrm::clickAfterDoubleClickLaunch()
{
    QFETCH(int, row);
    QFETCH(QString, opens);
    m_course->writeBytes(QStringLiteral("data/umarks.txt"), {});
    show();
    QVERIFY(QTest::qWaitForWindowExposed(MainFrm));
    QTreeWidget *tree = MainFrm->TreeView1;
    QWidget *viewport = tree->viewport();
    auto centre = [tree](QTreeWidgetItem *it) { return tree->visualItemRect(it).center(); };
    // The chapter is opened first, because a child of a collapsed chapter has no clickable rect.
    SystemMouse::click(viewport, centre(item(row)->parent()));   // opens the chapter
    const QPoint at = centre(item(row));

    // The real modal loop runs: the release that ends the double click goes
    // to the window system while the lesson window or the message is up, and
    // the main window, blocked by it, never sees it.
    QString opened;
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&] {
        // The poll waits for a visible modal window other than the main one. It records its class,
        // sends the pending release while that window is up, then closes it so the blocked press
        // below can return.
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || modal == MainFrm)
            return;
        watch.stop();
        opened = QString::fromLatin1(modal->metaObject()->className());
        SystemMouse::release(viewport, at);
        modal->close();
    });
    watch.start(10);
    SystemMouse::press(viewport, at);
    SystemMouse::release(viewport, at);
    SystemMouse::press(viewport, at);   // the double click: returns once the window has closed
    SystemMouse::pauseBetweenClicks();
    watch.stop();
    QCOMPARE(opened, opens);
    QCOMPARE(MainFrm->selectedRow(), row);

    // One click on another entry shows its page at once.
    const int other = row == 1 ? 2 : 8;
    const int before = int(pageNavigations().size());
    SystemMouse::click(viewport, centre(item(other)));
    QCOMPARE(MainFrm->selectedRow(), other);
    QCOMPARE(pageNavigations().size(), before + 1);
    QCOMPARE(pageNavigations().last(), descr(m_course->lines("descr.mtp").at(other)));
    QCOMPARE(messages(), QStringList());
}

void TestMainFrm::rightClickSelectsNothing()
{
    int shown = -1;   // the row Run lesson opened
    // The hook records the selected row whenever a dialog is shown, so -1 afterwards means Run
    // lesson opened nothing.
    Dispatcher::setShowHook([&shown](QDialog *) { shown = MainFrm->selectedRow(); });
    show();
    QTreeWidget *tree = MainFrm->TreeView1;
    click(item(0));   // opens the first chapter
    QVERIFY(item(0)->isExpanded());
    const QStringList descrs = m_course->lines(QStringLiteral("descr.mtp"));
    const int pages = int(pageNavigations().size());
    // The targets are a lesson inside the open chapter and a collapsed chapter. Right, middle and
    // right double clicks must neither select nor open either one.
    for (QTreeWidgetItem *target : {item(1), tree->topLevelItem(1)}) {
        const QPoint at = tree->visualItemRect(target).center();
        QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, at);
        QTest::mouseClick(tree->viewport(), Qt::MiddleButton, {}, at);
        QTest::mouseDClick(tree->viewport(), Qt::RightButton, {}, at);
        QTest::mouseRelease(tree->viewport(), Qt::RightButton, {}, at);
        QCOMPARE(MainFrm->selectedRow(), 0);
        QVERIFY(!target->isExpanded());
    }
    QCOMPARE(pageNavigations().size(), pages);
    QCOMPARE(pageNavigations().last(), descr(descrs[0]));
    // Selection and page still agree: Run lesson runs the entry on the page.
    QTest::mouseClick(MainFrm->m22, Qt::LeftButton);
    QCOMPARE(shown, -1);   // the chapter opens nothing
    click(item(1));
    QCOMPARE(pageNavigations().last(), descr(descrs[1]));
    // A right click on another entry does not move the selection, so Run lesson still runs row 1,
    // whose page is shown.
    QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, tree->visualItemRect(item(2)).center());
    QTest::mouseClick(MainFrm->m22, Qt::LeftButton);
    QCOMPARE(shown, 1);
    QCOMPARE(messages(), QStringList());
}

// Clicking a chapter below an open one closes that one, so the chapter moves
// up under the pointer: the entry shown selected is still the one clicked,
// whose page is shown and which Run lesson would run.
void TestMainFrm::selectionFollowsClickAcrossCollapse()
{
    show();
    QVERIFY(QTest::qWaitForWindowExposed(MainFrm));
    QTreeWidget *tree = MainFrm->TreeView1;
    QWidget *viewport = tree->viewport();
    // Real system clicks arrive through the event queue, hence the polling checks below.
    SystemMouse::click(viewport, tree->visualItemRect(item(0)).center());   // opens chapter 1
    QTRY_VERIFY(item(0)->isExpanded());
    QTreeWidgetItem *chapter3 = tree->topLevelItem(2);
    SystemMouse::click(viewport, tree->visualItemRect(chapter3).center());
    QTRY_VERIFY(chapter3->isExpanded());
    QVERIFY(!item(0)->isExpanded());
    QCOMPARE(tree->currentItem(), chapter3);
    QCOMPARE(tree->selectedItems(), QList<QTreeWidgetItem *>{chapter3});
    // The page shown must belong to the row the application reports as selected.
    QCOMPARE(pageNavigations().last(), descr(m_course->lines("descr.mtp").at(MainFrm->selectedRow())));
}

void TestMainFrm::hintKeys_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("button");
    // Each key maps to its window and hot spot number. In the lesson windows HELP is spot 4 and
    // EXIT spot 5, so the row order in this table does not follow the numbers.
    const struct
    {
        const char *section, *key, *window;
        int button;
    } keys[] = {
        {"Main", "MAIN_INTRO", "MainFrm", 1},         {"Main", "MAIN_EXEC", "MainFrm", 2},
        {"Main", "MAIN_HELP", "MainFrm", 3},          {"Main", "MAIN_ABOUT", "MainFrm", 4},
        {"Main", "MAIN_EXIT", "MainFrm", 5},          {"View", "VIEW_BUTTON", "ViewFrm", 1},
        {"Sort", "SORT_RUN", "frmSort", 1},           {"Sort", "SORT_PAUSE", "frmSort", 2},
        {"Sort", "SORT_STOP", "frmSort", 3},          {"Sort", "SORT_EXIT", "frmSort", 5},
        {"Sort", "SORT_HELP", "frmSort", 4},          {"Multi", "MULTI_RUN", "MultiFrm", 1},
        {"Multi", "MULTI_PAUSE", "MultiFrm", 2},      {"Multi", "MULTI_STOP", "MultiFrm", 3},
        {"Multi", "MULTI_EXIT", "MultiFrm", 5},       {"Multi", "MULTI_HELP", "MultiFrm", 4},
        {"ViewTxt", "VIEWTXT_RUN", "ViewTxtFrm", 1},  {"ViewTxt", "VIEWTXT_PAUSE", "ViewTxtFrm", 2},
        {"ViewTxt", "VIEWTXT_STOP", "ViewTxtFrm", 3}, {"ViewTxt", "VIEWTXT_EXIT", "ViewTxtFrm", 5},
        {"ViewTxt", "VIEWTXT_HELP", "ViewTxtFrm", 4}, {"WorkTxt", "WORKTXT_RUN", "WorkTxtFrm", 1},
        {"WorkTxt", "WORKTXT_PAUSE", "WorkTxtFrm", 2}, {"WorkTxt", "WORKTXT_STOP", "WorkTxtFrm", 3},
        {"WorkTxt", "WORKTXT_EXIT", "WorkTxtFrm", 5}, {"WorkTxt", "WORKTXT_HELP", "WorkTxtFrm", 4},
    };
    for (const auto &k : keys)
        QTest::newRow(k.key) << k.section << k.key << k.window << k.button;
}

void TestMainFrm::hintKeys()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, window);
    QFETCH(int, button);
    // The sample file with every value made distinct: a key read into the
    // wrong hot spot shows up as a wrong text there.
    QStringList ini;
    QString current;
    // Every key=value line gets " (Section/Key)" appended. In [Main], "MAIN_EXIT=X" becomes
    // "MAIN_EXIT=X (Main/MAIN_EXIT)". Lines starting with '=' or holding none pass through
    // unchanged.
    for (const QString &line : m_course->lines(QStringLiteral("Strings.ini"))) {
        if (line.startsWith('['))
            current = line.mid(1, line.indexOf(']') - 1);
        const qsizetype eq = line.indexOf('=');
        ini << (eq > 0 ? line + " (" + current + "/" + line.left(eq) + ")" : line);
    }
    m_course->writeLines(QStringLiteral("Strings.ini"), ini);
    QString expected;
    // If a key appears twice, the last match wins.
    for (const QString &line : ini)
        if (line.startsWith(key + "="))
            expected = line.mid(key.size() + 1);
    QVERIFY(expected.endsWith("(" + section + "/" + key + ")"));
    // The suffix adds section, key and 4 more characters: space, "(", "/" and ")". A longer value
    // proves the sample's own text is non-empty.
    QVERIFY(expected.size() > section.size() + key.size() + 4);   // the sample's own text is there too
    show();
    QCOMPARE(messages(), QStringList());
    // Window names as used in the table, mapped to the course windows.
    const QHash<QString, FramedForm *> windows{
        {"MainFrm", MainFrm},       {"ViewFrm", ViewFrm},       {"frmSort", frmSort},
        {"MultiFrm", MultiFrm},     {"ViewTxtFrm", ViewTxtFrm}, {"WorkTxtFrm", WorkTxtFrm},
    };
    FramedForm *w = windows.value(window);
    QVERIFY(w);
    QCOMPARE(w->hotSpot(button)->hint(), expected);
}

void TestMainFrm::keyboardDoesNotNavigate()
{
    show();
    MainFrm->TreeView1->setFocus();
    QTest::keyClick(MainFrm->TreeView1, Qt::Key_Down);
    // Down moves the selection from the first chapter to the next top-level entry, row 3, because
    // the chapter is collapsed. No page is loaded for it.
    QCOMPARE(MainFrm->selectedRow(), 3);
    QCOMPARE(pageNavigations().size(), 1);
}

void TestMainFrm::clickOnShortDescriptionTable()
{
    QStringList descrs = m_course->lines(QStringLiteral("descr.mtp"));
    // Only two descriptions are kept, so clicking row 3 reads past the end of the table.
    m_course->writeLines(QStringLiteral("descr.mtp"), descrs.mid(0, 2));
    show();
    QCOMPARE(messages(), QStringList());
    click(MainFrm->TreeView1->topLevelItem(1));
    QCOMPARE(messages(), QStringList{QStringLiteral("List index out of bounds (3)")});
    // By now the title step has run, so the box is titled with the course title.
    QCOMPARE(titles().last(), m_course->lines(QStringLiteral("wind.mtp")).at(0));
    QCOMPARE(pageNavigations().size(), 1);
    QVERIFY(MainFrm->isVisible());
}

void TestMainFrm::help()
{
    show();
    // Hovering shows the highlight over the hot spot.
    QTest::mouseMove(MainFrm->m33, QPoint(3, 3));
    QVERIFY(MainFrm->m3->isVisible());
    QTest::mouseClick(MainFrm->m33, Qt::LeftButton);
    QVERIFY(!MainFrm->m3->isVisible());
    // The help page is opened through the platform shell, not in the page control.
    const QString page = m_course->baseDir() + "\\help\\help.htm";
    QCOMPARE(m_platform->fakeShell.opened, QStringList{page});
    // The highlight carries the same handler as its hot spot.
    MainFrm->m3->show();
    QTest::mouseClick(MainFrm->m3, Qt::LeftButton, {}, QPoint(4, 4));
    QCOMPARE(m_platform->fakeShell.opened, (QStringList{page, page}));
    QVERIFY(!MainFrm->m3->isVisible());
}

// A double click on an image button, hot spot or highlight, is one press.
void TestMainFrm::doubleClickOnButtonIsOnePress()
{
    show();
    QVERIFY(QTest::qWaitForWindowExposed(MainFrm));
    const QString page = m_course->baseDir() + "\\help\\help.htm";
    // System-level double clicks: each counts as one press, and a plain click after them still
    // works.
    SystemMouse::doubleClick(MainFrm->m33, QPoint(4, 4));
    QCOMPARE(m_platform->fakeShell.opened, QStringList{page});
    MainFrm->m3->show();
    MainFrm->m3->raise();
    SystemMouse::doubleClick(MainFrm->m3, QPoint(4, 4));
    QCOMPARE(m_platform->fakeShell.opened, (QStringList{page, page}));
    SystemMouse::click(MainFrm->m33, QPoint(4, 4));
    QCOMPARE(m_platform->fakeShell.opened, (QStringList{page, page, page}));
}

void TestMainFrm::information_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("switchValue");
    QTest::addColumn<bool>("shown");
    QTest::newRow("introduction shown") << 1 << "True" << true;
    QTest::newRow("introduction hidden") << 1 << "false" << false;
    QTest::newRow("about shown") << 4 << "1" << true;
    QTest::newRow("about hidden") << 4 << "0" << false;
}

void TestMainFrm::information()
{
    QFETCH(int, button);
    QFETCH(QString, switchValue);
    QFETCH(bool, shown);
    const int first = button == 1 ? 3 : 6;   // caption, page, switch
    show();
    m_course->setLine(QStringLiteral("wind.mtp"), first + 2, switchValue);
    // The switch is changed after start-up, so the list is reloaded here for the click to see the
    // new value.
    MainFrm->WindList.loadFromFile(m_course->file(QStringLiteral("wind.mtp")));
    const QStringList wind = MainFrm->WindList.lines();
    bool wasShown = false;
    QTimer watcher;
    connect(&watcher, &QTimer::timeout, this, [&] {
        if (ViewFrm->isVisible()) {
            wasShown = true;
            QTest::mouseClick(ViewFrm->m11, Qt::LeftButton);
        }
    });
    watcher.start(10);
    // Hovering shows the highlight, and the click must hide it again.
    QTest::mouseMove(MainFrm->hotSpot(button), QPoint(3, 3));
    QTest::mouseClick(MainFrm->hotSpot(button), Qt::LeftButton);
    QCOMPARE(wasShown, shown);
    QVERIFY(!MainFrm->highlight(button)->isVisible());
    // The page and caption are loaded even when the switch keeps the window hidden.
    QCOMPARE(fakePage(ViewFrm->Browser)->navigations.last(), descr(wind[first + 1]));
    QCOMPARE(ViewFrm->windowTitle(), wind[first]);
    QCOMPARE(messages(), QStringList());
}

void TestMainFrm::exitCloses()
{
    show();
    // The exit hot spot closes the main window and hides its own highlight.
    QTest::mouseClick(MainFrm->m55, Qt::LeftButton);
    QVERIFY(!MainFrm->isVisible());
    QVERIFY(!MainFrm->m5->isVisible());
}

void TestMainFrm::realPageShowsDescription()
{
    // The real page engine: the start page arrives with its Russian text intact.
    destroyCourseWindows();
    // Cleared so nothing here reaches the removed fake platform.
    m_platform = nullptr;
    m_boxes = &RecordingPlatform::install().fakeMessages;
    createCourseWindows();
    show();
    QCOMPARE(messages(), QStringList());
    // The real engine loads asynchronously, so the test waits up to 30 seconds for a document.
    QTRY_VERIFY_WITH_TIMEOUT(MainFrm->CppWebBrowser1->Document(), 30000);
    std::optional<QString> markup;
    // The markup arrives through a callback; the optional stays empty until it runs.
    MainFrm->CppWebBrowser1->Document()->fetchMarkup([&markup](const PageDocument::Markup &m) { markup = m.text; });
    QTRY_VERIFY_WITH_TIMEOUT(markup.has_value(), 20000);
    // On failure, the first 400 characters of the markup are printed to help find the cause.
    QVERIFY2(markup->contains(QStringLiteral("В этой главе вы познакомитесь с семьёй Джона")),
             qPrintable(markup->left(400)));
}

COURSE_PAGES_TEST_MAIN(TestMainFrm)
#include "tst_mainfrm.moc"
