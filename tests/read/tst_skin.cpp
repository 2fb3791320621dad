// Layout numbers and skin pictures applied at start-up, and the image-button
// hover and click rules of the main and information windows.
#include "application.h"
#include "coursecopy.h"
#include "coursewindows.h"
#include "coursetext.h"
#include "fakeplatform.h"
#include "intro.h"
#include "layoutnumbers.h"
#include "main.h"
#include "multi.h"
#include "skin.h"
#include "sortfrm.h"
#include "view.h"
#include "viewtxt.h"
#include "worktxt.h"

#include <QDirIterator>
#include <QScreen>
#include <QWindow>
#include <QTemporaryDir>
#include <QtTest>

#include <limits>

namespace {

// qobject_cast yields null when the control is not a FakePageControl, so callers must check the
// result.
[[maybe_unused]] FakePageControl *fakePage(PageControl *control)
{
    return qobject_cast<FakePageControl *>(control);
}

QList<FramedForm *> framedWindows()
{
    return {MainFrm, ViewFrm, MultiFrm, frmSort, ViewTxtFrm, WorkTxtFrm};
}

QList<FramedForm *> lessonWindows()
{
    return {ViewTxtFrm, MultiFrm, frmSort, WorkTxtFrm};
}

// The room a window system's frame takes at most: a window larger than the
// screen is cut to the screen less its frame.
constexpr int kFrameRoom = 64;

// A window of the size the layout asks for where that fits on the screen,
// else one that fits with room for its frame.
void verifyFitted(const QString &name, QSize size, QSize wanted, QSize screen)
{
    // Text shown when a check fails: the window, its size, the size asked for and the screen.
    const QString what = QStringLiteral("%1: %2 x %3 for %4 x %5 on %6 x %7")
                             .arg(name)
                             .arg(size.width())
                             .arg(size.height())
                             .arg(wanted.width())
                             .arg(wanted.height())
                             .arg(screen.width())
                             .arg(screen.height());
    // Example: want 970 on a 1920 room gives 970 <= 1856, so got must be exactly 970. Want
    // 2147483647 on a 1080 room must instead give got between 1016 and 1080.
    auto fits = [](int got, int want, int room) {
        return want <= room - kFrameRoom ? got == want : got <= room && got >= room - kFrameRoom;
    };
    QVERIFY2(fits(size.width(), wanted.width(), screen.width()), qPrintable(what));
    QVERIFY2(fits(size.height(), wanted.height(), screen.height()), qPrintable(what));
}

// Escape as the learner presses it: to whatever has the window's focus.
void pressEscape(QWidget *window)
{
    // focusWidget can be null when nothing in the window holds focus, so the key then goes to the
    // window itself.
    QWidget *focus = window->focusWidget();
    QTest::keyClick(focus ? focus : window, Qt::Key_Escape);
}

QRect rectFromLayout(const QStringList &layout, int first)
{
    return QRect(layout[first + 3].toInt(), layout[first + 2].toInt(), layout[first].toInt(),
                 layout[first + 1].toInt());
}

} // namespace

// Each slot runs on a fresh course copy. init opens the course windows on it, and cleanup closes
// them again. Tests edit the course files first, then call startUp, then check error messages and
// window state.
class TestSkin : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void windowSizes_data();
    void windowSizes();
    void textPaneWidth_data();
    void textPaneWidth();
    void extremeNumbers_data();
    void extremeNumbers();
    void hostileLayoutOpensOnScreen_data();
    void hostileLayoutOpensOnScreen();
    void bordersWithoutLayout();
    void panelsAndFrames();
    void buttonPlaces();
    void unreadLinesIgnored();
    void shortLayoutStopsAfterSplash();
    void missingBottomPicture();
    void badPicture_data();
    void badPicture();
    void mainHover();
    void mainClickHidesHighlight();
    void informationHoverAndClick();

private:
    // Shows the main window, which runs start-up on the course files as edited so far. Modal
    // splash or information pages run inside this call.
    void startUp();

    // Owned here: created in init and deleted in cleanup after the windows are closed.
    CourseCopy *m_course = nullptr;
    // Working directory before the test, handed back to closeCourseWindows.
    QString m_oldDir;
    // Points at the installed fake platform and is never deleted here.
    FakePlatform *m_platform = nullptr;
    // Only error messages count; other kinds are ignored by every check that uses this.
    QStringList messages() const { return m_platform->fakeMessages.texts(Messages::Kind::Error); }
};

void TestSkin::init()
{
    // Recorded first, so cleanup can return to the directory that was current before the course
    // windows opened.
    m_oldDir = QDir::currentPath();
    m_platform = &FakePlatform::install();
    m_course = new CourseCopy;
    openCourseWindows(*m_course);
}

void TestSkin::cleanup()
{
    // Windows close before the course copy they were opened on is deleted.
    closeCourseWindows(m_oldDir);
    delete m_course;
    m_course = nullptr;
}

void TestSkin::startUp()
{
    MainFrm->show();
    QVERIFY(MainFrm->isVisible());
}

void TestSkin::windowSizes_data()
{
    QTest::addColumn<int>("line0");
    QTest::addColumn<int>("line1");
    QTest::addColumn<int>("line50");
    QTest::addColumn<int>("line51");
    QTest::newRow("designed") << 970 << 640 << 1134 << 622;
    QTest::newRow("small") << 794 << 560 << 500 << 300;
}

void TestSkin::windowSizes()
{
    QFETCH(int, line0);
    QFETCH(int, line1);
    QFETCH(int, line50);
    QFETCH(int, line51);
    QStringList layout = m_course->lines(QStringLiteral("main.dsg"));
    layout[0] = QString::number(line0);
    layout[1] = QString::number(line1);
    layout[50] = QString::number(line50);
    layout[51] = QString::number(line51);
    m_course->writeLines(QStringLiteral("main.dsg"), layout);
    startUp();
    QCOMPARE(messages(), QStringList());
    for (FramedForm *w : framedWindows()) {
        QCOMPARE(w->outerWidth(), line0 + 6);
        QCOMPARE(w->outerHeight(), line1);
    }
    QCOMPARE(IntroFrm->outerWidth(), line50);
    QCOMPARE(IntroFrm->outerHeight(), line51);
}

void TestSkin::textPaneWidth_data()
{
    QTest::addColumn<int>("line0");
    QTest::addColumn<int>("pane");
    QTest::newRow("970") << 970 << 482;
    QTest::newRow("odd window width") << 971 << 482;
    QTest::newRow("800") << 800 << 397;
}

void TestSkin::textPaneWidth()
{
    QFETCH(int, line0);
    QFETCH(int, pane);
    QCOMPARE(LayoutNumbers::textPaneWidth(line0 + 6), pane);
    m_course->setLine(QStringLiteral("main.dsg"), 0, QString::number(line0));
    startUp();
    QCOMPARE(WorkTxtFrm->textPaneWidth(), pane);
}

void TestSkin::extremeNumbers_data()
{
    QTest::addColumn<QList<int>>("lines");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("buttonsInView");
    QList<int> every;
    for (int i = 0; i < 60; ++i)
        if (i != 2 && i != 5)
            every.append(i);
    constexpr int intMax = std::numeric_limits<int>::max();
    constexpr int intMin = std::numeric_limits<int>::min();
    // buttonsInView is true only where a single line is extreme, so the main window's buttons
    // still fit on the screen and can be hovered.
    QTest::newRow("width at int max") << QList<int>{0} << intMax << true;
    QTest::newRow("width at int max - 5") << QList<int>{0} << intMax - 5 << true;
    QTest::newRow("height at int max") << QList<int>{1} << intMax << true;
    QTest::newRow("every line at int max") << every << intMax << false;
    QTest::newRow("every line at int min") << every << intMin << false;
}

void TestSkin::extremeNumbers()
{
    // Any int in the layout opens the windows, bounded, and start-up goes on.
    QFETCH(QList<int>, lines);
    QFETCH(int, value);
    QFETCH(bool, buttonsInView);
    QStringList layout = m_course->lines(QStringLiteral("main.dsg"));
    for (int i : lines)
        layout[i] = QString::number(value);
    m_course->writeLines(QStringLiteral("main.dsg"), layout);
    startUp();
    QCOMPARE(messages(), QStringList());
    QCOMPARE(MainFrm->windowTitle(), m_course->lines(QStringLiteral("wind.mtp")).at(0));
    // Upper bound on the extent of pictures and of hot spot sizes and positions.
    const int maxExtent = LayoutNumbers::maxExtent;
    const QSize room = MainFrm->screen()->availableGeometry().size();
    for (FramedForm *w : framedWindows()) {
        // The size the raw lines ask for. verifyFitted accepts it exactly when it fits, or cut to
        // the screen less kFrameRoom when it does not.
        const QSize wanted(LayoutNumbers::windowWidth(layout[0].toInt()),
                           LayoutNumbers::outerHeight(layout[1].toInt()));
        verifyFitted(w->objectName(), w->size(), wanted, room);
        QVERIFY(w->Image3->width() <= maxExtent && w->Image3->height() <= maxExtent);
        QVERIFY(w->Image1->width() <= maxExtent && w->Image2->width() <= maxExtent);
        for (int k = 1; k <= 5; ++k) {
            // Not every window has all five hot spots; absent ones are skipped.
            if (!w->hotSpot(k))
                continue;
            const QRect r = w->hotSpot(k)->geometry();
            QVERIFY2(r.width() >= 0 && r.width() <= maxExtent && r.height() <= maxExtent,
                     qPrintable(w->objectName()));
            // Positions are bounded in absolute value, since extreme lines can also push them
            // negative.
            QVERIFY(qAbs(r.left()) <= maxExtent && qAbs(r.top()) <= maxExtent);
        }
    }
    verifyFitted(IntroFrm->objectName(), IntroFrm->size(),
                 QSize(LayoutNumbers::outerWidth(layout[50].toInt()), LayoutNumbers::outerHeight(layout[51].toInt())),
                 room);
    QCOMPARE(WorkTxtFrm->textPaneWidth(), LayoutNumbers::textPaneWidth(WorkTxtFrm->outerWidth()));
    QVERIFY(MainFrm->isVisible());
    if (buttonsInView) {
        // A window wider than the screen opens at its left edge; its buttons work.
        const QRect screen = MainFrm->screen()->availableGeometry();
        QVERIFY(screen.contains(MainFrm->frameGeometry()));
        // A point in the top picture away from the buttons keeps the highlight m1 hidden; only the
        // pointer over m11 shows it.
        QTest::mouseMove(MainFrm->Image3, QPoint(300, 40));
        QVERIFY(MainFrm->m1->isHidden());
        QTest::mouseMove(MainFrm->m11, QPoint(5, 5));
        QVERIFY(MainFrm->m1->isVisible());
    }
}

void TestSkin::hostileLayoutOpensOnScreen_data()
{
    QTest::addColumn<QStringList>("layout");
    constexpr int intMax = std::numeric_limits<int>::max();
    constexpr int intMin = std::numeric_limits<int>::min();
    // Builds all 60 layout lines from value(i). In the alternating rows, odd lines get the second
    // value.
    auto every = [](auto value) {
        QStringList lines;
        for (int i = 0; i < 60; ++i)
            lines.append(QString::number(value(i)));
        return lines;
    };
    QTest::newRow("every line at int max") << every([](int) { return intMax; });
    QTest::newRow("every line at int min") << every([](int) { return intMin; });
    QTest::newRow("int max, int min, ...") << every([](int i) { return i % 2 ? intMin : intMax; });
    QTest::newRow("int min, int max, ...") << every([](int i) { return i % 2 ? intMax : intMin; });
    QTest::newRow("every line 0") << every([](int) { return 0; });
    QTest::newRow("every line -1") << every([](int) { return -1; });
    QTest::newRow("every line 1") << every([](int) { return 1; });
    QTest::newRow("larger than the screen") << every([](int) { return 3000; });
}

// Whatever the layout says, every window opens mapped and wholly on the
// screen, large enough to be used and closed: the splash and the Introduction
// page that start-up shows modally, the main window, the information window
// and the four lesson windows. Each image button that its panel has room for
// can be clicked on the screen, and Escape closes each window but the main
// one.
void TestSkin::hostileLayoutOpensOnScreen()
{
    QFETCH(QStringList, layout);
    m_course->writeLines(QStringLiteral("main.dsg"), layout);
    // These two wind.mtp lines make start-up show the splash and then the information window
    // modally, the two windows the checks below expect.
    m_course->setLine(QStringLiteral("wind.mtp"), 2, QStringLiteral("1"));
    m_course->setLine(QStringLiteral("wind.mtp"), 5, QStringLiteral("True"));

    // A snapshot taken while the window is open, since the modal ones are closed again before the
    // checks run.
    struct Shown
    {
        QString name;
        bool mapped = false;
        bool exposed = false;
        QSize size;
        QRect frame;
        QRect screen;
        QStringList unreachable;   // buttons that cannot be clicked on the screen
    };
    auto inspect = [](QWidget *w) {
        Shown s;
        s.name = w->objectName();
        const QWindow *handle = w->windowHandle();
        // Mapping is read from the native window, not from the widget's own visibility flag.
        s.mapped = handle && handle->isVisible();
        // A window that is not mapped is never exposed: no need to wait.
        s.exposed = s.mapped && QTest::qWaitForWindowExposed(w);
        s.size = w->size();
        s.frame = w->frameGeometry();
        if (const QScreen *screen = w->screen())
            s.screen = screen->availableGeometry();
        const auto *form = qobject_cast<FramedForm *>(w);
        QList<QWidget *> spots;
        // hotSpot can return null; nulls are appended and skipped in the loop below.
        for (int k = 1; form && k <= 5; ++k)
            spots.append(form->hotSpot(k));
        // The work window has one more clickable part beyond its five hot spots.
        if (w == WorkTxtFrm)
            spots.append(WorkTxtFrm->caa);
        // The window's client area in global coordinates, which each button must lie within.
        const QRect inside(w->mapToGlobal(QPoint(0, 0)), w->size());
        for (QWidget *spot : spots) {
            // A panel of no size holds no button to click: the window's title
            // bar and Escape close it.
            if (!spot || spot->isHidden() || spot->size().isEmpty() || spot->parentWidget()->size().isEmpty())
                continue;
            // Only the part of a button inside its panel counts. A button at x 90, 20 wide, on a
            // 100-wide panel shows 10 pixels.
            const QRect shown = spot->geometry() & spot->parentWidget()->rect();
            const QRect global(spot->parentWidget()->mapToGlobal(shown.topLeft()), shown.size());
            // A button is out of reach when nothing of it shows, or when its visible part leaves
            // the window or the screen.
            if (shown.isEmpty() || !inside.contains(global) || !s.screen.contains(global))
                s.unreachable.append(QStringLiteral("%1 (%2, %3 on %4, %5)")
                                         .arg(spot->objectName())
                                         .arg(spot->x())
                                         .arg(spot->y())
                                         .arg(spot->parentWidget()->objectName())
                                         .arg(spot->parentWidget()->y()));
        }
        return s;
    };
    // QVERIFY2 inside this lambda only returns from the lambda, so each call is followed by a
    // currentTestFailed check.
    auto verifyOnScreen = [](const Shown &s) {
        const QString what = QStringLiteral("%1 at %2, %3, %4 x %5 on %6 x %7")
                                 .arg(s.name)
                                 .arg(s.frame.x())
                                 .arg(s.frame.y())
                                 .arg(s.size.width())
                                 .arg(s.size.height())
                                 .arg(s.screen.width())
                                 .arg(s.screen.height());
        QVERIFY2(s.mapped, qPrintable(what + ": not mapped"));
        QVERIFY2(s.exposed, qPrintable(what + ": not exposed"));
        QVERIFY2(s.size.width() >= LayoutNumbers::minWindowWidth, qPrintable(what));
        QVERIFY2(s.size.height() >= LayoutNumbers::minWindowHeight, qPrintable(what));
        // The whole window, title bar and close button included, on screen.
        QVERIFY2(s.screen.contains(s.frame), qPrintable(what));
        QVERIFY2(s.unreachable.isEmpty(), qPrintable(what + ": out of reach: " + s.unreachable.join(' ')));
    };

    // The splash and the Introduction page run their own event loops inside
    // start-up: each is looked at there, then closed as the learner would.
    // A window that is never mapped is no modal window to the application
    // either, so the watch goes by the windows' own state.
    // Each is closed with Escape; one that stays open is closed by its
    // button and noted.
    QList<Shown> modal;
    QStringList escapeKept;
    QTimer watch;   // of this frame, so it cannot fire after the test returns
    watch.setSingleShot(true);
    // On a window's first tick it is inspected and sent Escape. If the same window is still
    // showing on the next tick, Escape failed: it is noted and closed by its own button so
    // start-up can go on.
    connect(&watch, &QTimer::timeout, this, [&] {
        // The Introduction page is tested before the information window, matching the order
        // start-up shows them.
        QWidget *shown = IntroFrm->isVisible() ? static_cast<QWidget *>(IntroFrm)
                         : ViewFrm->isVisible() ? static_cast<QWidget *>(ViewFrm)
                                                : nullptr;
        if (shown && (modal.isEmpty() || modal.last().name != shown->objectName())) {
            modal.append(inspect(shown));
            pressEscape(shown);
        } else if (shown) {
            escapeKept.append(shown->objectName());
            if (shown == IntroFrm)
                IntroFrm->Image1Click();
            else
                ViewFrm->m11Click();
        }
        // With the default zero interval it fires again as soon as the running event loop is idle.
        watch.start();
    });
    watch.start();
    startUp();
    // Stopped once start-up returns, so it cannot act during the checks that follow.
    watch.stop();
    QCOMPARE(messages(), QStringList());
    QCOMPARE(escapeKept, QStringList());
    // Exactly two modal windows, in this order; a window seen twice in a row would have landed in
    // escapeKept instead.
    QCOMPARE(modal.size(), 2);
    QCOMPARE(modal[0].name, QStringLiteral("IntroFrm"));
    QCOMPARE(modal[1].name, QStringLiteral("ViewFrm"));
    for (const Shown &s : modal) {
        verifyOnScreen(s);
        // Stops at the first failing window, since the failure inside verifyOnScreen did not end
        // the test.
        if (QTest::currentTestFailed())
            return;
    }

    verifyOnScreen(inspect(MainFrm));
    if (QTest::currentTestFailed())
        return;
    // Escape must leave the main window open, unlike every other window.
    pressEscape(MainFrm);
    QVERIFY(MainFrm->isVisible());
    // The information window is checked again, now shown without a modal loop.
    for (QWidget *w : std::initializer_list<QWidget *>{ViewFrm, ViewTxtFrm, MultiFrm, frmSort, WorkTxtFrm}) {
        w->show();
        const Shown shown = inspect(w);
        pressEscape(w);
        // Read before hide, which would otherwise make every window look closed.
        const bool closed = !w->isVisible();
        w->hide();
        verifyOnScreen(shown);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(closed, qPrintable(shown.name + ": Escape left it open"));
    }
}

// Start-up that stops before it sizes the windows leaves each its designed
// border: fixed for all but the sort window, which cannot get smaller than it
// opens.
void TestSkin::bordersWithoutLayout()
{
    // Without main.dsg, start-up gives one error and stops before any window is sized.
    m_course->remove(QStringLiteral("main.dsg"));
    startUp();
    QCOMPARE(messages().size(), 1);
    for (FramedForm *w : framedWindows()) {
        if (w == frmSort)
            continue;
        // A fixed border: the minimum equals the maximum, and the window opens at that size.
        QVERIFY2(w->minimumSize() == w->maximumSize(), qPrintable(w->objectName()));
        QCOMPARE(w->size(), w->minimumSize());
    }
    QCOMPARE(frmSort->minimumSize(), QSize(694, 480));
    QCOMPARE(frmSort->size(), QSize(694, 480));
}

void TestSkin::panelsAndFrames()
{
    const QStringList layout = m_course->lines(QStringLiteral("main.dsg"));
    startUp();
    QCOMPARE(messages(), QStringList());
    for (FramedForm *w : framedWindows()) {
        QVERIFY2(!w->Image3->picture().isNull(), qPrintable(w->objectName()));
        QVERIFY(!w->Image4->picture().isNull());
        QCOMPARE(w->Panel1->height(), layout[4].toInt());
        QCOMPARE(w->Image3->size(), QSize(layout[3].toInt(), layout[4].toInt()));
        QCOMPARE(w->Panel2->height(), layout[7].toInt());
        QCOMPARE(w->Image4->size(), QSize(layout[6].toInt(), layout[7].toInt()));
        QCOMPARE(w->Image1->width(), layout[8].toInt());
        QCOMPARE(w->Image2->width(), layout[9].toInt());
    }
    // Each window shows its own pictures.
    const QImage top = Skin::loadPicture(QStringLiteral("gdata\\top.jpg")).toImage();
    const QImage bottom3 = Skin::loadPicture(QStringLiteral("gdata\\bot3.jpg")).toImage();
    QCOMPARE(MainFrm->Image3->picture().toImage(), top);
    QCOMPARE(ViewTxtFrm->Image4->picture().toImage(), bottom3);
    // The information window's bottom picture differs from the lesson window's bot3.jpg.
    QVERIFY(ViewFrm->Image4->picture().toImage() != bottom3);
    const QImage m9 = Skin::loadPicture(QStringLiteral("gdata\\m9.jpg")).toImage();
    for (FramedForm *w : lessonWindows())
        if (w->m3)
            QCOMPARE(w->m3->picture().toImage(), m9);
    QCOMPARE(WorkTxtFrm->c->picture().toImage(), Skin::loadPicture(QStringLiteral("gdata\\c1.jpg")).toImage());
    QCOMPARE(WorkTxtFrm->ca->picture().toImage(), Skin::loadPicture(QStringLiteral("gdata\\c2a.jpg")).toImage());
    // The splash picture comes from the description folder.
    QVERIFY(!IntroFrm->Image1->picture().isNull());
}

void TestSkin::buttonPlaces()
{
    const QStringList layout = m_course->lines(QStringLiteral("main.dsg"));
    startUp();
    for (int k = 1; k <= 5; ++k) {
        const QRect r = rectFromLayout(layout, 10 + (k - 1) * 4);
        QCOMPARE(MainFrm->highlight(k)->geometry(), r);
        QCOMPARE(MainFrm->hotSpot(k)->geometry(), r);
        QCOMPARE(MainFrm->hotSpot(k)->parentWidget(), MainFrm->Panel1);
    }
    QCOMPARE(ViewFrm->m11->geometry(), rectFromLayout(layout, 30));
    QCOMPARE(ViewFrm->m11->parentWidget(), ViewFrm->Panel2);
    for (FramedForm *w : lessonWindows()) {
        for (int k = 1; k <= 5; ++k) {
            if (!w->hotSpot(k))
                continue;
            const QRect r = rectFromLayout(layout, k == 5 ? 52 : 34 + (k - 1) * 4);
            QCOMPARE(w->highlight(k)->geometry(), r);
            QCOMPARE(w->hotSpot(k)->geometry(), r);
        }
    }
    for (QWidget *part : {static_cast<QWidget *>(WorkTxtFrm->c), static_cast<QWidget *>(WorkTxtFrm->ca),
                          static_cast<QWidget *>(WorkTxtFrm->caa)})
        QCOMPARE(part->geometry(), rectFromLayout(layout, 56));
}

void TestSkin::unreadLinesIgnored()
{
    m_course->setLine(QStringLiteral("main.dsg"), 2, QStringLiteral("not a number"));
    m_course->setLine(QStringLiteral("main.dsg"), 5, QString());
    startUp();
    QCOMPARE(messages(), QStringList());
    QCOMPARE(MainFrm->windowTitle(), m_course->lines(QStringLiteral("wind.mtp")).at(0));
}

void TestSkin::shortLayoutStopsAfterSplash()
{
    QStringList layout = m_course->lines(QStringLiteral("main.dsg"));
    layout.removeLast();
    m_course->writeLines(QStringLiteral("main.dsg"), layout);
    m_course->setLine(QStringLiteral("wind.mtp"), 2, QStringLiteral("1"));
    bool splashShown = false;
    // A timer of this frame, so the click cannot fire after the test returns.
    QTimer clickSplash;
    clickSplash.setSingleShot(true);
    connect(&clickSplash, &QTimer::timeout, this, [&] {
        splashShown = IntroFrm->isVisible();
        IntroFrm->Image1Click();
    });
    // A zero timeout fires inside the splash's own event loop, and the click there closes the
    // splash.
    clickSplash.start(0);
    startUp();
    QVERIFY(splashShown);
    QCOMPARE(messages(), QStringList{QStringLiteral("List index out of bounds (59)")});
    // Every button before the loop button was placed; the title step never ran.
    QCOMPARE(MainFrm->m11->geometry(), rectFromLayout(layout, 10));
    QCOMPARE(ViewTxtFrm->m55->geometry(), rectFromLayout(layout, 52));
    // The title keeps the object name because the error came before the title step.
    QCOMPARE(MainFrm->windowTitle(), QStringLiteral("MainFrm"));
}

void TestSkin::missingBottomPicture()
{
    m_course->remove(QStringLiteral("gdata/bot3.jpg"));
    const QList<FramedForm *> unskinned = lessonWindows() + QList<FramedForm *>{MainFrm};
    // Bottom panel heights captured before start-up, for comparison after it stops.
    QList<int> designedBottom;
    for (FramedForm *w : unskinned)
        designedBottom.append(w->Panel2->height());
    startUp();
    QCOMPARE(messages(), QStringList{QStringLiteral("Cannot open file gdata/bot3.jpg")});
    // The information window got both its pictures and its bottom height before bot3.jpg was
    // needed.
    QVERIFY(!ViewFrm->Image3->picture().isNull());
    QVERIFY(!ViewFrm->Image4->picture().isNull());
    QCOMPARE(ViewFrm->Panel2->height(), m_course->lines(QStringLiteral("main.dsg")).at(7).toInt());
    for (int i = 0; i < unskinned.size(); ++i) {
        FramedForm *w = unskinned[i];
        // Windows skinned after the failure keep no pictures and their designed bottom height.
        QVERIFY(w->Image4->picture().isNull());
        QVERIFY(w->Image1->picture().isNull());
        QCOMPARE(w->Panel2->height(), designedBottom[i]);
    }
    QVERIFY(MainFrm->Image3->picture().isNull());
    QVERIFY(MainFrm->isVisible());
}

void TestSkin::badPicture_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    QTest::newRow("text") << "gdata/left.jpg" << QByteArray("not a picture")
                          << "Cannot read picture gdata/left.jpg: not a valid JPEG image";
    QTest::newRow("empty") << "gdata/m7.jpg" << QByteArray()
                           << "Cannot read picture gdata/m7.jpg: not a valid JPEG image";
    QByteArray truncated;
    {
        // The first 20 bytes of a real JPEG from the example course; the file closes when the
        // block ends.
        QFile f(QStringLiteral(PROJECT_SOURCE_DIR "/examples/course/gdata/top2.jpg"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        truncated = f.read(20);
    }
    QTest::newRow("cut short") << "gdata/top2.jpg" << truncated
                               << "Cannot read picture gdata/top2.jpg: not a valid JPEG image";
}

void TestSkin::badPicture()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    m_course->writeBytes(file, bytes);
    startUp();
    QCOMPARE(messages(), QStringList{message});
    // A bad picture stops start-up before the title step.
    QCOMPARE(MainFrm->windowTitle(), QStringLiteral("MainFrm"));
}

void TestSkin::mainHover()
{
    startUp();
    QList<Picture *> highlights;
    for (int k = 1; k <= 5; ++k)
        highlights.append(MainFrm->highlight(k));
    // Over each hot spot exactly one highlight, its own, is visible.
    for (int k = 1; k <= 5; ++k) {
        QTest::mouseMove(MainFrm->hotSpot(k), QPoint(5, 5));
        for (int j = 1; j <= 5; ++j)
            QCOMPARE(highlights[j - 1]->isVisible(), j == k);
    }
    // Moving to the top picture away from the buttons hides every highlight.
    QTest::mouseMove(MainFrm->Image3, QPoint(5, 5));
    for (Picture *p : highlights)
        QVERIFY(!p->isVisible());
}

void TestSkin::mainClickHidesHighlight()
{
    // About with its switch off only loads the page.
    m_course->setLine(QStringLiteral("wind.mtp"), 8, QStringLiteral("False"));
    startUp();
    // Hovering m44 shows m4; the click then hides it and opens no information window.
    QTest::mouseMove(MainFrm->m44, QPoint(5, 5));
    QVERIFY(MainFrm->m4->isVisible());
    QTest::mouseClick(MainFrm->m44, Qt::LeftButton);
    QVERIFY(!MainFrm->m4->isVisible());
    QVERIFY(!ViewFrm->isVisible());
}

void TestSkin::informationHoverAndClick()
{
    startUp();
    // The main window could otherwise lie under the pointer over the information window.
    MainFrm->hide();   // the pointer must reach the information window alone
    ViewFrm->show();
    QVERIFY(ViewFrm->m1->isHidden());
    QTest::mouseMove(ViewFrm->m11, QPoint(5, 5));
    QVERIFY(ViewFrm->m1->isVisible());
    // Leaving the button towards the page keeps the highlight.
    QTest::mouseMove(ViewFrm->Browser->widget(), QPoint(5, 5));
    QVERIFY(ViewFrm->m1->isVisible());
    QTest::mouseMove(ViewFrm->Image4, QPoint(2, 2));
    QVERIFY(ViewFrm->m1->isHidden());
    QTest::mouseMove(ViewFrm->m11, QPoint(5, 5));
    // Clicking m11 closes the information window and leaves its highlight hidden.
    QTest::mouseClick(ViewFrm->m11, Qt::LeftButton);
    QVERIFY(!ViewFrm->isVisible());
    QVERIFY(ViewFrm->m1->isHidden());
}

// Creates the application and runs each slot, with init before and cleanup after it.
QTEST_MAIN(TestSkin)
#include "tst_skin.moc"
