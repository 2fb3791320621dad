/*
 * Qt Test cases for the sort-exercise window TfrmSort. They check how its three list boxes are
 * laid out when the window is resized, its minimum-size rules, drag-and-drop between the lists,
 * the countdown that ends in an evaluation message, and the help button. Each test gets a new
 * window from init and a fake platform, which records the message boxes shown and the pages the
 * shell opens. Drag-and-drop is simulated in two steps: a real mouse click makes an item current,
 * then hand-built drag events carry a payload that names the source list. Tests that need start-up
 * sizing open a full course copy with the global windows and restore the working directory through
 * a scope guard.
 */
#include "application.h"
#include "coursecopy.h"
#include "coursewindows.h"
#include "fakeplatform.h"
#include "main.h"
#include "multi.h"
#include "sortexercise.h"
#include "sortfrm.h"

#include <QDropEvent>
#include <QMimeData>
#include <QScopeGuard>
#include <QTest>
#include <QTreeWidget>
#include <QWindow>
#include <memory>

namespace {

// Collects the item texts in row order, so a whole list can be compared with one QStringList; an
// empty list gives an empty list.
QStringList texts(const QListWidget *list)
{
    QStringList t;
    for (int i = 0; i < list->count(); ++i)
        t << list->item(i)->text();
    return t;
}

} // namespace

class TestSortFrm : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void listsLeftToRight_data();
    void listsLeftToRight();
    void sizeableAfterStartUp();
    void openingSizeIsTheLeast_data();
    void openingSizeIsTheLeast();
    void designSizeIsTheLeast();
    void dragAndDrop_data();
    void dragAndDrop();
    void dragFromOutsideRefused();
    void dropWithNothingChosen();
    void realMouseDragMovesNothingByItself();
    void evaluation_data();
    void evaluation();
    void countdownStopRunAndEnd();
    void closingStopsCountdown();
    void helpOpensLessonTypePage();

private:
    // Maps 1, 2 and 3 to ListBox1, ListBox2 and ListBox3, and any other n to ListBox3. The layout
    // test shows that ListBox2 is the right-hand list and ListBox3 the middle one.
    SortListBox *list(int n) const
    {
        return n == 1 ? w->ListBox1 : n == 2 ? w->ListBox2 : w->ListBox3;
    }
    // What the dispatcher does for a sort lesson.
    void setUpLesson(const QStringList &fileLines, int seconds)
    {
        // Clears all three lists first, because countdownStopRunAndEnd sets up a second lesson in
        // the same window.
        for (QListWidget *l : {static_cast<QListWidget *>(w->ListBox1), static_cast<QListWidget *>(w->ListBox2),
                               static_cast<QListWidget *>(w->ListBox3)})
            l->clear();
        const SortExercise::Sections s = SortExercise::split(fileLines);
        w->ListBox1->addItems(s.pool);
        w->ExpectedItems2 = s.expected2;
        w->ExpectedItems3 = s.expected3;
        w->SecondsLeft = seconds;
        // Tests usually call Timer1Timer directly to count down one tick instead of waiting for
        // the running timer.
        w->Timer1->start();
    }
    // Presses the mouse on the item (choosing it) in list `from`.
    bool choose(int from, const QString &text)
    {
        SortListBox *src = list(from);
        const auto found = src->findItems(text, Qt::MatchExactly);
        if (found.isEmpty())
            return false;
        // Clicks the centre of the item's rectangle. The result is true only if the click made
        // that item current, because the drop moves the current item.
        const QRect r = src->visualItemRect(found.first());
        QTest::mouseClick(src->viewport(), Qt::LeftButton, {}, r.center());
        return src->currentItem() == found.first();
    }
    // Sends the drag events of a drop from list `from` at `pos` of list `to`;
    // returns whether the drop was accepted.
    bool drop(int from, int to, QPoint pos = {2, 2})
    {
        QMimeData mime;
        // The payload is the source list's objectName under the list's own mime type;
        // dragFromOutsideRefused shows that a name matching no list is refused.
        mime.setData(SortListBox::mimeType(), list(from)->objectName().toUtf8());
        return sendDrop(list(to), &mime, pos);
    }
    static bool sendDrop(QListWidget *target, const QMimeData *mime, QPoint pos)
    {
        QWidget *vp = target->viewport();
        // Sends enter and then move, the order a real drag uses; acceptance is read from the move
        // event, and a disagreement is only reported.
        QDragEnterEvent enter(pos, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(vp, &enter);
        QDragMoveEvent move(pos, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(vp, &move);
        if (enter.isAccepted() != move.isAccepted())
            qWarning("enter and move disagree");
        // A refused move ends the drag with a leave event and no drop, as a real drag would.
        if (!move.isAccepted()) {
            QDragLeaveEvent leave;
            QCoreApplication::sendEvent(vp, &leave);
            return false;
        }
        QDropEvent dropEvent(QPointF(pos), Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(vp, &dropEvent);
        return dropEvent.isAccepted();
    }
    // The point (5, 5) falls inside the 30x30 geometry that init gives each hot spot.
    void click(HotSpot *spot) { QTest::mouseClick(spot, Qt::LeftButton, {}, QPoint(5, 5)); }

    // Owns the window; cleanup resets it before uninstalling the platform.
    std::unique_ptr<TfrmSort> w;
    FakePlatform *m_platform = nullptr;
    // Texts of the message boxes the fake platform has recorded, in the order they were shown.
    QStringList boxes() const { return m_platform->fakeMessages.texts(Messages::Kind::Box); }
};

void TestSortFrm::init()
{
    // Keeps the installed fake so that tests can read the messages it records.
    m_platform = &FakePlatform::install();
    w = std::make_unique<TfrmSort>();
    // Fixed, non-overlapping geometry for Run, Stop, Help and Exit, so that click lands on each of
    // them.
    w->m11->setGeometry(10, 10, 30, 30);
    w->m33->setGeometry(50, 10, 30, 30);
    w->m44->setGeometry(90, 10, 30, 30);
    w->m55->setGeometry(130, 10, 30, 30);
    w->show();
    // Waits until the window is exposed, so that geometry and mouse events behave as they would on
    // screen.
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
}

void TestSortFrm::cleanup()
{
    // Destroys the window while the fake platform is still installed, then removes it.
    w.reset();
    Platform::install(nullptr);
}

void TestSortFrm::listsLeftToRight_data()
{
    // The design width, one pixel more and a larger width give different remainders when Panel3's
    // width is divided by three.
    QTest::addColumn<int>("width");
    QTest::newRow("design width") << 694;
    QTest::newRow("one more pixel") << 695;
    QTest::newRow("wider") << 1001;
}

void TestSortFrm::listsLeftToRight()
{
    QFETCH(int, width);
    QVERIFY(w->m22->isHidden());
    w->resize(width, 480);
    // QTRY because the window system may apply the resize after the call returns.
    QTRY_COMPARE(w->width(), width);
    const int pw = w->Panel3->width();
    // Panel3 takes the width left between the two side pictures.
    QCOMPARE(pw, width - w->Image1->width() - w->Image2->width());
    QCOMPARE(w->ListBox1->width(), pw / 3);
    QCOMPARE(w->ListBox2->width(), pw / 3);
    QCOMPARE(w->Shape1->width(), 1);
    QCOMPARE(w->Shape2->width(), 1);
    // ListBox3 gets the remainder: for a panel width of 601, the first two lists get 200 each and
    // ListBox3 gets 601 - 400 - 2 = 199, the 2 being the two 1-pixel shapes.
    QCOMPARE(w->ListBox3->width(), pw - 2 * (pw / 3) - 2);
    // Pool, then the middle list, then the right-hand list, edge to edge.
    QCOMPARE(w->ListBox1->x(), 0);
    // Order from the left is ListBox1, Shape1, ListBox3, Shape2, ListBox2, each starting one pixel
    // after the previous one ends.
    QCOMPARE(w->Shape1->x(), w->ListBox1->geometry().right() + 1);
    QCOMPARE(w->ListBox3->x(), w->Shape1->x() + 1);
    QCOMPARE(w->Shape2->x(), w->ListBox3->geometry().right() + 1);
    QCOMPARE(w->ListBox2->x(), w->Shape2->x() + 1);
    QCOMPARE(w->ListBox2->geometry().right(), pw - 1);
}

// Start-up gives the window its size from the layout numbers; the learner
// may still change it, and the lists follow.
void TestSortFrm::sizeableAfterStartUp()
{
    // The guard passes this directory back to closeCourseWindows on every exit, including a failed
    // QCOMPARE that returns early.
    const QString oldDir = QDir::currentPath();
    CourseCopy course;
    openCourseWindows(course);
    const auto closeWindows = qScopeGuard([&oldDir] { closeCourseWindows(oldDir); });
    MainFrm->show();
    const QStringList layout = course.lines(QStringLiteral("main.dsg"));
    // Start-up width is the layout's first line plus 6; the height is its second line unchanged.
    QCOMPARE(frmSort->width(), layout[0].toInt() + 6);
    QCOMPARE(frmSort->height(), layout[1].toInt());
    frmSort->show();
    QVERIFY(QTest::qWaitForWindowExposed(frmSort));
    // First grows both ways by an odd width, then only wider, so the lists must follow both times.
    for (const QSize size : {frmSort->size() + QSize(301, 40), frmSort->size() + QSize(200, 0)}) {
        frmSort->resize(size);
        QTRY_COMPARE(frmSort->size(), size);
        const int pw = frmSort->Panel3->width();
        QTRY_COMPARE(frmSort->ListBox1->width(), pw / 3);
        QCOMPARE(frmSort->ListBox2->width(), pw / 3);
        QCOMPARE(frmSort->ListBox3->width(), pw - 2 * (pw / 3) - 2);
        QCOMPARE(frmSort->ListBox2->geometry().right(), pw - 1);
        // The lists fill Panel3's full height.
        QCOMPARE(frmSort->ListBox1->height(), frmSort->Panel3->height());
    }
    // The other framed windows keep the size start-up gave them.
    QCOMPARE(MultiFrm->minimumWidth(), MultiFrm->maximumWidth());
    // Minimum equal to maximum means the main window's height is fixed.
    QCOMPARE(MainFrm->minimumHeight(), MainFrm->maximumHeight());
}

void TestSortFrm::openingSizeIsTheLeast_data()
{
    QTest::addColumn<QSize>("change");   // added to the opening size
    // Taking 976 away from the opening width leaves a request of 32 pixels.
    QTest::newRow("narrowed to 32 px") << QSize(32 - 976, 0);
    QTest::newRow("narrower than the buttons") << QSize(-100, 0);
    QTest::newRow("lower") << QSize(0, -300);
    QTest::newRow("smaller both ways") << QSize(-500, -400);
    QTest::newRow("one pixel narrower") << QSize(-1, 0);
    QTest::newRow("as opened") << QSize(0, 0);
    QTest::newRow("wider") << QSize(301, 0);
    QTest::newRow("taller") << QSize(0, 213);
    QTest::newRow("larger both ways") << QSize(650, 420);
    QTest::newRow("wider, lower") << QSize(120, -80);
}

// The window opens at the layout's size and can grow from there, never
// shrink: the pictures of its frame follow its edges and its buttons stay in
// the window.
void TestSortFrm::openingSizeIsTheLeast()
{
    QFETCH(QSize, change);
    const QString oldDir = QDir::currentPath();
    CourseCopy course;
    openCourseWindows(course);
    const auto closeWindows = qScopeGuard([&oldDir] { closeCourseWindows(oldDir); });
    MainFrm->show();
    const QStringList layout = course.lines(QStringLiteral("main.dsg"));
    const QSize opening(layout[0].toInt() + 6, layout[1].toInt());
    // Pins the course's layout to 970x680, so every data row works from a known size.
    QCOMPARE(opening, QSize(976, 680));
    frmSort->show();
    QVERIFY(QTest::qWaitForWindowExposed(frmSort));
    QCOMPARE(frmSort->size(), opening);
    QCOMPARE(frmSort->minimumSize(), opening);
    // What the window manager is told: the learner cannot drag it smaller.
    QCOMPARE(frmSort->windowHandle()->minimumSize(), opening);
    // No upper limit: the window may grow without bound.
    QCOMPARE(frmSort->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));

    // The minimum clamps each side separately: a change of (120, -80) asks for 1096x600 and gets
    // 1096x680.
    const QSize expected = (opening + change).expandedTo(opening);
    frmSort->resize(opening + change);
    QTRY_COMPARE(frmSort->size(), expected);
    // The resize may land before the panels are laid out again, hence QTRY.
    QTRY_COMPARE(frmSort->Panel1->width(), expected.width());
    QCOMPARE(frmSort->minimumSize(), opening);

    // The bands cover the window's new width and height.
    QCOMPARE(frmSort->Image3->x(), 0);
    // At least as wide, because a picture may reach past its panel.
    QVERIFY(frmSort->Image3->width() >= frmSort->Panel1->width());
    QCOMPARE(frmSort->Image3->height(), frmSort->Panel1->height());
    QVERIFY(frmSort->Image4->width() >= frmSort->Panel2->width());
    QCOMPARE(frmSort->Image4->height(), frmSort->Panel2->height());
    for (Picture *side : {frmSort->Image1, frmSort->Image2})
        QCOMPARE(side->height(), frmSort->Panel3->height());
    QCOMPARE(frmSort->Panel2->geometry().bottom(), expected.height() - 1);
    QCOMPARE(frmSort->Image2->geometry().right(), expected.width() - 1);
    // What is drawn there is the picture, its edge carried on past its end:
    // no grey gap.
    const QImage shot = frmSort->grab().toImage();
    // Maps a point from the part's coordinates to the window's and reads the colour of the
    // screenshot there.
    auto drawn = [&shot](QWidget *part, QPoint at) { return shot.pixelColor(part->mapTo(frmSort, at)); };
    // Reads the picture's own pixel, clamping to its last column and row, so a point past the
    // picture's end expects the edge colour repeated.
    auto edge = [](const Picture *part, QPoint at) {
        const QImage picture = part->picture().toImage();
        return picture.pixelColor(qMin(at.x(), picture.width() - 1), qMin(at.y(), picture.height() - 1));
    };
    for (Picture *band : {frmSort->Image3, frmSort->Image4}) {
        // The far column of the band's panel, which lies past the picture's own width once the
        // window has been widened.
        const int right = band->parentWidget()->width() - 1;
        const int last = band->height() - 1;
        for (const QPoint at : {QPoint(right, 2), QPoint(right, last / 2), QPoint(right - 1, last)})
            QCOMPARE(drawn(band, at), edge(band, at));
    }
    for (Picture *side : {frmSort->Image1, frmSort->Image2}) {
        const int bottom = side->height() - 1;
        const int right = side->width() - 1;
        // The two bottom corners and the centre of each side picture.
        for (const QPoint at : {QPoint(0, bottom), QPoint(right, bottom), QPoint(right / 2, bottom / 2)})
            QCOMPARE(drawn(side, at), edge(side, at));
    }
    // Run, Stop, Help and Exit lie wholly inside the window.
    for (HotSpot *button : {frmSort->m11, frmSort->m33, frmSort->m44, frmSort->m55}) {
        // The button's rectangle in window coordinates, so it can be compared with the window's
        // rect.
        const QRect r(button->mapTo(frmSort, QPoint(0, 0)), button->size());
        QVERIFY2(frmSort->rect().contains(r), qPrintable(button->objectName()));
        QVERIFY(button->isVisibleTo(frmSort));
    }
}

// Before start-up sets the layout's size, the designed size is the least.
void TestSortFrm::designSizeIsTheLeast()
{
    // Before start-up has set the layout's size, the window is still at its designed 694x480.
    QCOMPARE(w->size(), QSize(694, 480));
    QCOMPARE(w->minimumSize(), QSize(694, 480));
    w->resize(300, 200);
    // A smaller request settles at the minimum, not at the requested size.
    QTRY_COMPARE(w->size(), QSize(694, 480));
    w->resize(800, 500);
    QTRY_COMPARE(w->size(), QSize(800, 500));
}

void TestSortFrm::dragAndDrop_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QStringList>("list1");
    QTest::addColumn<QStringList>("list2");
    QTest::addColumn<QStringList>("list3");

    // In these rows 2 is the right-hand list and 3 the middle one. A moved item is appended at the
    // end whatever the drop point: "b" goes after "x" and "y" although it is dropped at the top.
    QTest::newRow("pool to right-hand list, dropped at the top")
        << 1 << 2 << "b" << QPoint(2, 2) << true
        << QStringList{"a", "c"} << QStringList{"x", "y", "b"} << QStringList{"m"};
    QTest::newRow("pool to middle list, dropped below the items")
        << 1 << 3 << "a" << QPoint(5, 200) << true
        << QStringList{"b", "c"} << QStringList{"x", "y"} << QStringList{"m", "a"};
    // Moving back to the pool also appends, so "x" follows "c".
    QTest::newRow("right-hand list back to the pool")
        << 2 << 1 << "x" << QPoint(2, 2) << true
        << QStringList{"a", "b", "c", "x"} << QStringList{"y"} << QStringList{"m"};
    QTest::newRow("middle to right-hand list")
        << 3 << 2 << "m" << QPoint(2, 2) << true
        << QStringList{"a", "b", "c"} << QStringList{"x", "y", "m"} << QStringList{};
    // A drop on its own list is refused and leaves every list unchanged.
    QTest::newRow("drop on its own list refused")
        << 2 << 2 << "x" << QPoint(5, 100) << false
        << QStringList{"a", "b", "c"} << QStringList{"x", "y"} << QStringList{"m"};
}

void TestSortFrm::dragAndDrop()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, item);
    QFETCH(QPoint, at);
    QFETCH(bool, accepted);
    w->ListBox1->addItems({"a", "b", "c"});
    w->ListBox2->addItems({"x", "y"});
    w->ListBox3->addItems({"m"});

    // Choosing sets the current item that the drop moves.
    QVERIFY(choose(from, item));
    QCOMPARE(drop(from, to, at), accepted);
    // QTEST compares with the data column of that name.
    QTEST(texts(w->ListBox1), "list1");
    QTEST(texts(w->ListBox2), "list2");
    QTEST(texts(w->ListBox3), "list3");
}

void TestSortFrm::dragFromOutsideRefused()
{
    w->ListBox1->addItems({"a"});
    QVERIFY(choose(1, "a"));
    QMimeData text;
    text.setText("a");
    // Plain text without the list's mime type is refused.
    QVERIFY(!sendDrop(w->ListBox2, &text, {2, 2}));
    QMimeData unknown;
    unknown.setData(SortListBox::mimeType(), "NoSuchList");
    // The correct mime type but a name that matches no list is refused too.
    QVERIFY(!sendDrop(w->ListBox2, &unknown, {2, 2}));
    QCOMPARE(texts(w->ListBox1), QStringList{"a"});
    QCOMPARE(w->ListBox2->count(), 0);
}

void TestSortFrm::dropWithNothingChosen()
{
    // An empty source list has no chosen item: nothing moves, nothing fails.
    QVERIFY(drop(3, 2));
    w->ListBox1->addItems({"a"});
    // Row -1 leaves the list with items but no current item.
    w->ListBox1->setCurrentRow(-1);
    // The drop is still accepted, yet nothing moves.
    QVERIFY(drop(1, 2));
    QCOMPARE(texts(w->ListBox1), QStringList{"a"});
    QCOMPARE(w->ListBox2->count(), 0);
}

// Pressing and moving starts the platform's drag; without a desktop it ends
// at once and must leave the lists alone (the drop handler moves items).
void TestSortFrm::realMouseDragMovesNothingByItself()
{
    w->ListBox1->addItems({"a", "b"});
    QWidget *vp = w->ListBox1->viewport();
    // Presses on the centre of the second item.
    const QPoint start = w->ListBox1->visualItemRect(w->ListBox1->item(1)).center();
    QTest::mousePress(vp, Qt::LeftButton, {}, start);
    QCOMPARE(w->ListBox1->currentRow(), 1);
    QTest::mouseMove(vp, start + QPoint(30, 30));
    QTest::mouseMove(vp, start + QPoint(60, 60));
    // The release after the moves ends the drag with nothing dropped.
    QTest::mouseRelease(vp, Qt::LeftButton, {}, start + QPoint(60, 60));
    QCOMPARE(texts(w->ListBox1), (QStringList{"a", "b"}));
    QCOMPARE(w->ListBox2->count() + w->ListBox3->count(), 0);
}

void TestSortFrm::evaluation_data()
{
    QTest::addColumn<QStringList>("file");
    QTest::addColumn<QStringList>("moves");   // "text>2": into the right-hand list
    QTest::addColumn<QStringList>("message");

    // Pool: apple, carrot, pear, Beet, stone and the empty separator item;
    // right-hand: APPLE, pear and the separator; middle: carrot, beet.
    const QStringList file{"apple", "carrot", "pear", "Beet", "stone", "", "APPLE", "pear", "", "carrot", "beet"};
    // Letter case is ignored when matching: "Beet" counts for "beet" in the middle list and
    // "apple" for "APPLE" in the right-hand list.
    const QStringList correct{"apple>2", "pear>2", "carrot>3", "Beet>3"};
    QTest::newRow("fully correct: no message") << file << correct << QStringList{};
    // All four expected items are still in the pool, so four errors.
    QTest::newRow("nothing sorted") << file << QStringList{}
                                    << QStringList{"Вы допустили ошибок: 4"};
    // "apple" in the middle list is one stray item there and one missing item in the right-hand
    // list: two errors. ">2" moves the separator.
    QTest::newRow("cross-placed item counts two")
        << file << QStringList{"apple>3", "pear>2", ">2", "carrot>3", "Beet>3"}
        << QStringList{"Вы допустили ошибок: 2"};
    // "stone" is expected in neither list, so placing it adds one error.
    QTest::newRow("stray item placed") << file << (correct + QStringList{"stone>3"})
                                       << QStringList{"Вы допустили ошибок: 1"};
    // The separator item in the right-hand list is not counted.
    QTest::newRow("separator moved too: still no error")
        << file << (correct + QStringList{">2"}) << QStringList{};
    // Case is also ignored for Cyrillic letters, including the Ё/ё pair.
    QTest::newRow("cyrillic letter case ignored")
        << QStringList{"ЁЖ", "Яблоко", "", "ёж", "", "ЯБЛОКО"} << QStringList{"ЁЖ>2", "Яблоко>3", ">2"}
        << QStringList{};
}

void TestSortFrm::evaluation()
{
    QFETCH(QStringList, file);
    QFETCH(QStringList, moves);
    // Two seconds, so the second manual tick reaches zero.
    setUpLesson(file, 2);
    for (const QString &m : moves) {
        // Splits "text>n" into the item text and the target list; ">2" gives an empty text, which
        // is the separator item.
        const QString text = m.section('>', 0, 0);
        const int to = m.section('>', 1).toInt();
        // On failure, QVERIFY2 names the move that could not be chosen.
        QVERIFY2(choose(1, text), qPrintable(m));
        QVERIFY(drop(1, to));
    }
    // First tick: 2 seconds become 1, and there is no evaluation yet.
    w->Timer1Timer();
    QVERIFY(boxes().isEmpty());
    // Second tick reaches 0: the lesson is evaluated, at most one box is shown, the timer stops
    // and the window stays open.
    w->Timer1Timer();
    QTEST(boxes(), "message");
    QVERIFY(!w->Timer1->isActive());
    QVERIFY(w->isVisible());
}

void TestSortFrm::countdownStopRunAndEnd()
{
    // Pool "a", expected "a" in the right-hand list; left unsorted, this gives one error.
    setUpLesson({"a", "", "a"}, 3);
    // One tick: 3 seconds become 2, shown on the label.
    w->Timer1Timer();
    QCOMPARE(w->Label1->text(), QStringLiteral("Time countdown: 2 seconds"));
    click(w->m33);                 // Stop: nothing evaluated
    QVERIFY(!w->Timer1->isActive());
    QVERIFY(boxes().isEmpty());
    click(w->m11);                 // Run: on from the seconds left
    QVERIFY(w->Timer1->isActive());
    QCOMPARE(w->SecondsLeft, 2);

    // The live timer must tick twice more before it evaluates, so the wait allows a long timeout.
    QTRY_COMPARE_WITH_TIMEOUT(boxes(), QStringList{"Вы допустили ошибок: 1"}, 20000);
    QCOMPARE(w->SecondsLeft, 0);
    QCOMPARE(w->Label1->text(), QStringLiteral("Time countdown: 0 seconds"));
    QVERIFY(!w->Timer1->isActive());
    click(w->m11);                 // nothing to resume after the evaluation
    QVERIFY(!w->Timer1->isActive());

    // Below zero the exercise is never evaluated.
    setUpLesson({"a", "", "a"}, 0);
    // Starting from 0, the ticks give -1 and then -2, so the count never lands on zero.
    w->Timer1Timer();
    w->Timer1Timer();
    QCOMPARE(w->SecondsLeft, -2);
    // The single box is the one from the first lesson; recorded boxes are not cleared between
    // lessons.
    QCOMPARE(boxes().size(), 1);
    click(w->m11);
    QVERIFY(w->Timer1->isActive());   // still running from the set-up
    // Exit both stops the timer and hides the window.
    click(w->m55);                    // Exit
    QVERIFY(!w->Timer1->isActive());
    QVERIFY(!w->isVisible());
}

void TestSortFrm::closingStopsCountdown()
{
    // With one second left, closing must stop the timer before it can evaluate.
    setUpLesson({"a", "", "b"}, 1);
    w->close();                    // the title bar's close button
    QVERIFY(!w->Timer1->isActive());
    QVERIFY(boxes().isEmpty());
}

void TestSortFrm::helpOpensLessonTypePage()
{
    TMainFrm main;
    // Help reads the global main window, so a local one is put in its place for this test.
    MainFrm = &main;
    main.BaseDir = "D:\\kurs";
    main.TypeList.setLines({"1", "9"});
    new QTreeWidgetItem(main.TreeView1, {"Listen"});
    main.TreeView1->setCurrentItem(new QTreeWidgetItem(main.TreeView1, {"Sort"}));

    click(w->m44);
    // Clears the global before the local main window goes out of scope.
    MainFrm = nullptr;
    // The cast holds because init installed a FakePlatform.
    auto &shell = static_cast<FakePlatform &>(Platform::current()).fakeShell;
    QCOMPARE(shell.opened, QStringList{"D:\\kurs\\help\\help_9.htm"});
}

// Creates the application object and runs every slot of TestSortFrm, with init and cleanup around
// each one.
QTEST_MAIN(TestSortFrm)
#include "tst_sortfrm.moc"
