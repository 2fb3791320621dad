/*
 * The course's main window: a catalogue tree beside a description page in the client panel, and
 * five image buttons in the top panel. The first showing runs FormShow, which loads the hint
 * strings, the layout and lesson tables, window sizes, the catalogue, the skin, the optional
 * splash and the button places, and then opens the first entry's page. An event filter on the
 * tree's viewport turns presses, double clicks and releases into the click, mouse-up and
 * run-lesson handlers. The row an entry has in a walk over the whole tree picks its line in
 * DescrList.
 */
#include "main.h"

#include "application.h"
#include "catalogue.h"
#include "courseerror.h"
#include "coursescheme.h"
#include "hintfile.h"
#include "intro.h"
#include "multi.h"
#include "pagecontrol.h"
#include "platform.h"
#include "shell.h"
#include "skin.h"
#include "sortfrm.h"
#include "strconv.h"
#include "view.h"
#include "viewtxt.h"
#include "worktxt.h"

#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <type_traits>

TMainFrm *MainFrm = nullptr;

namespace {

// Holds an entry's icon index (0 or 1 into ImageList1). iconIndex reads it and gives -1 when it is
// absent.
constexpr int IconRole = Qt::UserRole + 1;

// A catalogue entry. Its caption and icon live in the item itself, which
// keeps a catalogue of a million entries small, and lets start-up give every
// entry its icon without a change signal for each: the view looks every
// changed entry up among its rows, so one signal per entry grows with the
// square of the entries.
class CatalogueItem final : public QTreeWidgetItem
{
public:
    // Lets code check type() before casting an item to CatalogueItem; plain QTreeWidgetItems keep
    // the base type.
    static constexpr int Type = UserType + 1;

    explicit CatalogueItem(QString caption) : QTreeWidgetItem(Type), m_caption(std::move(caption)) {}

    // Column 0 answers caption and icon from the members. Decoration and IconRole stay invalid
    // until an index of 0 or above has been set; other columns and roles fall to the base storage.
    QVariant data(int column, int role) const override
    {
        if (column == 0) {
            switch (role) {
            case Qt::DisplayRole:
            case Qt::EditRole:
                return m_caption;
            case Qt::DecorationRole:
                return m_iconIndex >= 0 ? QVariant(m_icon) : QVariant();
            case IconRole:
                return m_iconIndex >= 0 ? QVariant(m_iconIndex) : QVariant();
            default:
                break;
            }
        }
        return QTreeWidgetItem::data(column, role);
    }

    // Only the caption goes to the member. Any other role is stored by the base, so IconRole
    // written that way would never be read back, because data() answers it from m_iconIndex.
    void setData(int column, int role, const QVariant &value) override
    {
        if (column == 0 && (role == Qt::DisplayRole || role == Qt::EditRole)) {
            m_caption = value.toString();
            emitDataChanged();
            return;
        }
        QTreeWidgetItem::setData(column, role, value);
    }

    // Without a change signal; the caller lays the view out again.
    void setIconQuietly(int index, const QIcon &icon)
    {
        m_iconIndex = index;
        m_icon = icon;
    }

    // Emits one change signal, so the view repaints just this entry; for many entries use
    // setIconQuietly and lay the view out once.
    void setIcon(int index, const QIcon &icon)
    {
        setIconQuietly(index, icon);
        emitDataChanged();
    }

private:
    QString m_caption;
    QIcon m_icon;
    int m_iconIndex = -1;
};

// Joins with backslashes: baseDir "C:\c" and name "a.htm" give "C:\c\data\descr\a.htm".
QString descrPath(const QString &baseDir, const QString &name)
{
    return baseDir + QStringLiteral("\\data\\descr\\") + name;
}

} // namespace

TMainFrm::TMainFrm(QWidget *parent) : FramedForm(parent)
{
    setObjectName("MainFrm");
    setWindowTitle(QStringLiteral("MainFrm"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // The designed outer size; the skin's window sizes, applied in FormShow, may change it later.
    setFixedSize(976, 634);

    TreeView1 = new QTreeWidget(Panel3);
    TreeView1->setObjectName("TreeView1");
    TreeView1->setFixedWidth(430);
    TreeView1->setFrameShape(QFrame::NoFrame);
    TreeView1->setHeaderHidden(true);
    TreeView1->setColumnCount(1);
    TreeView1->setIndentation(29);
    TreeView1->setIconSize(QSize(16, 16));
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView1->setSelectionMode(QAbstractItemView::SingleSelection);
    TreeView1->setExpandsOnDoubleClick(false);
    QFont treeFont(QStringLiteral("Arial"));
    treeFont.setPixelSize(13);
    TreeView1->setFont(treeFont);
    TreeView1->setMouseTracking(true);
    TreeView1->viewport()->setMouseTracking(true);
    // The filter sees the viewport's mouse events before the tree does, so it can swallow presses
    // and run the click handlers.
    TreeView1->viewport()->installEventFilter(this);
    connect(TreeView1, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current, QTreeWidgetItem *previous) { singleExpand(current, previous); });
    // Runs after every selection change, so the one selected entry stays the current one.
    connect(TreeView1->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { keepSelectionOnCurrent(); });

    CppWebBrowser1 = Platform::current().createPageControl(Panel3);
    CppWebBrowser1->setObjectName("CppWebBrowser1");
    CppWebBrowser1->setPageName(QStringLiteral("description page"));

    auto *client = new QHBoxLayout(Panel3);
    client->setContentsMargins(0, 0, 0, 0);
    client->setSpacing(0);
    client->addWidget(TreeView1);
    // Stretch 1 gives the page all the width the fixed 430-pixel tree leaves.
    client->addWidget(CppWebBrowser1->widget(), 1);

    // Index 0 is the red square, index 1 the grey one; setIcon and FormShow use these indices.
    ImageList1 = {QIcon(catalogueIcon(0)), QIcon(catalogueIcon(1))};

    // Creates m1..m5 and m11..m55 in the top panel; the connects below need them to exist.
    createButtons(Panel1, 5);
    connect(m11, &HotSpot::mouseMoved, this, [this] { m11MouseMove(); });
    connect(m22, &HotSpot::mouseMoved, this, [this] { m22MouseMove(); });
    connect(m33, &HotSpot::mouseMoved, this, [this] { m33MouseMove(); });
    connect(m44, &HotSpot::mouseMoved, this, [this] { m44MouseMove(); });
    connect(m55, &HotSpot::mouseMoved, this, [this] { m55MouseMove(); });
    connect(Image3, &Picture::mouseMoved, this, [this] { Image3MouseMove(); });

    // Generic lambda: the sender's pointee type picks the clicked signal of HotSpot or Picture,
    // and every handler runs through runHandler. A hot spot and its highlight share a handler,
    // except that m22 has no highlight connected.
    auto onClick = [this](auto *sender, void (TMainFrm::*handler)()) {
        connect(sender, &std::remove_pointer_t<decltype(sender)>::clicked, this,
                [this, handler] { runHandler([this, handler] { (this->*handler)(); }); });
    };
    onClick(m11, &TMainFrm::m1Click);
    onClick(m1, &TMainFrm::m1Click);
    onClick(m22, &TMainFrm::m22Click);
    onClick(m33, &TMainFrm::m3Click);
    onClick(m3, &TMainFrm::m3Click);
    onClick(m44, &TMainFrm::m4Click);
    onClick(m4, &TMainFrm::m4Click);
    onClick(m55, &TMainFrm::m5Click);
    onClick(m5, &TMainFrm::m5Click);

    // The working directory at construction becomes the course root for every later path.
    BaseDir = QDir::currentPath();
    // Course pages may read the files of this course and nothing else.
    CourseScheme::setCourseRoot(BaseDir);
}

TMainFrm::~TMainFrm() = default;

// A 16x16 transparent image with a 6x6 square at 5..10: a one-pixel border and a filled inside,
// red for index 0 and grey for any other.
QPixmap TMainFrm::catalogueIcon(int index)
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    const QColor border = index == 0 ? QColor(144, 0, 0) : QColor(80, 80, 80);
    const QColor inside = index == 0 ? QColor(223, 0, 0) : QColor(206, 206, 206);
    for (int y = 5; y <= 10; ++y)
        for (int x = 5; x <= 10; ++x)
            image.setPixelColor(x, y, (x == 5 || x == 10 || y == 5 || y == 10) ? border : inside);
    return QPixmap::fromImage(image);
}

// A null item, or one without IconRole data, gives -1.
int TMainFrm::iconIndex(const QTreeWidgetItem *item)
{
    const QVariant v = item ? item->data(0, IconRole) : QVariant();
    return v.isValid() ? v.toInt() : -1;
}

// A CatalogueItem takes its icon through its own member, since base storage of IconRole is hidden
// by its data(). A plain item stores the role and the icon. An index outside ImageList1 yields a
// null icon.
void TMainFrm::setIcon(QTreeWidgetItem *item, int index)
{
    if (item->type() == CatalogueItem::Type) {
        static_cast<CatalogueItem *>(item)->setIcon(index, ImageList1.value(index));
        return;
    }
    item->setData(0, IconRole, index);
    item->setIcon(0, ImageList1.value(index));
}

// The current item's position in a pre-order walk over every item, expanded or not. With a first
// top-level entry holding two children, the children are rows 1 and 2 and the next top-level entry
// is row 3. Gives -1 without a current item.
int TMainFrm::selectedRow() const
{
    const QTreeWidgetItem *selected = TreeView1->currentItem();
    if (!selected)
        return -1;
    int row = 0;
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it, ++row)
        if (*it == selected)
            return row;
    return -1;
}

// m_started makes start-up run only on the first showing, before the window appears; later hides
// and shows reload nothing. The window is then centred on its screen's free area.
void TMainFrm::setVisible(bool visible)
{
    if (visible && !m_started) {
        // Start-up runs before the window appears; whatever it loaded is shown.
        m_started = true;
        runHandler([this] { FormShow(); });
        if (QScreen *s = screen())
            move(s->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    }
    FramedForm::setVisible(visible);
}

// Each entry ties a section and key of Strings.ini to a window and a hot spot number. A window not
// yet created, or a hot spot it lacks, is skipped; a missing key gives an empty hint.
void TMainFrm::readHints()
{
    struct Hint
    {
        const char *section;
        const char *key;
        FramedForm *window;
        int button;
    };
    const Hint hints[] = {
        {"Main", "MAIN_INTRO", this, 1},       {"Main", "MAIN_EXEC", this, 2},
        {"Main", "MAIN_HELP", this, 3},        {"Main", "MAIN_ABOUT", this, 4},
        {"Main", "MAIN_EXIT", this, 5},        {"View", "VIEW_BUTTON", ViewFrm, 1},
        {"Sort", "SORT_RUN", frmSort, 1},         {"Sort", "SORT_PAUSE", frmSort, 2},
        {"Sort", "SORT_STOP", frmSort, 3},        {"Sort", "SORT_EXIT", frmSort, 5},
        {"Sort", "SORT_HELP", frmSort, 4},        {"Multi", "MULTI_RUN", MultiFrm, 1},
        {"Multi", "MULTI_PAUSE", MultiFrm, 2},    {"Multi", "MULTI_STOP", MultiFrm, 3},
        {"Multi", "MULTI_EXIT", MultiFrm, 5},     {"Multi", "MULTI_HELP", MultiFrm, 4},
        {"ViewTxt", "VIEWTXT_RUN", ViewTxtFrm, 1}, {"ViewTxt", "VIEWTXT_PAUSE", ViewTxtFrm, 2},
        {"ViewTxt", "VIEWTXT_STOP", ViewTxtFrm, 3}, {"ViewTxt", "VIEWTXT_EXIT", ViewTxtFrm, 5},
        {"ViewTxt", "VIEWTXT_HELP", ViewTxtFrm, 4}, {"WorkTxt", "WORKTXT_RUN", WorkTxtFrm, 1},
        {"WorkTxt", "WORKTXT_PAUSE", WorkTxtFrm, 2}, {"WorkTxt", "WORKTXT_STOP", WorkTxtFrm, 3},
        {"WorkTxt", "WORKTXT_EXIT", WorkTxtFrm, 5}, {"WorkTxt", "WORKTXT_HELP", WorkTxtFrm, 4},
    };
    const HintFile ini(BaseDir + QStringLiteral("\\Strings.ini"));
    for (const Hint &h : hints) {
        const QString value = ini.readString(QLatin1String(h.section), QLatin1String(h.key), QString());
        if (h.window && h.window->hotSpot(h.button))
            h.window->hotSpot(h.button)->setHint(value);
    }
}

// The path is relative, so it depends on the working directory at that moment. Each entry's parent
// index must name an earlier entry, since items.at looks it up among the items already made.
void TMainFrm::loadCatalogue()
{
    Catalogue catalogue;
    // The tree shows the entries made before a bad line too. The items are
    // made apart from the view and handed to it at once: one insertion, not
    // one per entry.
    auto build = [this, &catalogue] {
        TreeView1->clear();
        const QList<CatalogueEntry> &entries = catalogue.entries();
        QList<QTreeWidgetItem *> items;
        items.reserve(entries.size());
        QList<QTreeWidgetItem *> topLevel;
        for (qsizetype i = 0; i < entries.size(); ++i) {
            auto *item = new CatalogueItem(catalogue.caption(i));
            if (entries[i].parent >= 0)
                items.at(entries[i].parent)->addChild(item);
            else
                topLevel.append(item);
            items.append(item);
        }
        TreeView1->addTopLevelItems(topLevel);
    };
    // On a load error the tree still gets what was read, and the error goes on to the caller.
    try {
        catalogue.loadFromFile(QStringLiteral("main.mrb"));
    } catch (const CourseError &) {
        build();
        throw;
    }
    build();
}

// Steps run in order: window sizes come before the catalogue and skin, the splash before the
// button places, and the working directory is reset before pages are navigated.
void TMainFrm::FormShow()
{
    // 1
    BasePath = BaseDir + QStringLiteral("\\");
    // 2
    readHints();
    // 3
    LessonTable layout;
    layout.loadFromFile(BaseDir + QStringLiteral("\\main.dsg"));
    // 4
    const std::pair<LessonTable *, const char *> tables[] = {
        {&TypeList, "main.mtp"},   {&SoundList, "sound.mtp"}, {&NameList, "name.mtp"},
        {&TextList, "text.mtp"},   {&TransList, "trans.mtp"}, {&DescrList, "descr.mtp"},
        {&TimeList, "time.mtp"},   {&TitleList, "zagol.mtp"}, {&MarksList, "zmarks.mtp"},
        {&WindList, "wind.mtp"},
    };
    for (const auto &[table, file] : tables)
        table->loadFromFile(BaseDir + QStringLiteral("\\") + QLatin1String(file));
    // 5
    Skin::applyWindowSizes(layout);
    // 6
    loadCatalogue();
    {
        LessonTable scratch;
        scratch.loadFromFile(QStringLiteral("main.rbp"));
    }
    // 7
    Skin::applySkin(layout);
    // 8
    if (IntroFrm) {
        IntroFrm->Image1->setPicture(Skin::loadPicture(descrPath(BaseDir, WindList.line(1))));
        IntroFrm->setWindowTitle(WindList.line(0));
        if (StrToBool(WindList.line(2)))
            IntroFrm->exec();
    }
    // 9
    Skin::applyButtonPlaces(layout);
    // 10
    layout.clear();
    // TreeView1Click resets the directory the same way before it navigates.
    QDir::setCurrent(BaseDir);
    // 11
    CppWebBrowser1->Navigate(descrPath(BaseDir, DescrList.line(0)));
    // 12
    {
        LessonTable scratch;
        scratch.loadFromFile(QStringLiteral("main.rbp"));
    }
    // 13
    setWindowTitle(WindList.line(0));
    setApplicationTitle(WindList.line(0));
    // 14: the icons go into the items quietly and the view lays the tree out
    // once after them (see CatalogueItem).
    TreeView1->collapseAll();
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it)
        if ((*it)->type() == CatalogueItem::Type)
            static_cast<CatalogueItem *>(*it)->setIconQuietly(1, ImageList1.value(1));
    TreeView1->doItemsLayout();
    // m_selecting keeps singleExpand from opening the first entry; that entry then gets icon 0
    // with a change signal.
    if (QTreeWidgetItem *first = TreeView1->topLevelItem(0)) {
        m_selecting = true;
        TreeView1->setCurrentItem(first);
        m_selecting = false;
        setIcon(first, 0);
    }
    // 16: the Introduction page, when the course asks for it at start.
    if (ViewFrm)
        showInformation(4, 3, 5);
}

// The three numbers are WindList lines: the page, the caption and the switch. Navigation and
// caption happen in every case; the dialog opens modally only when the switch line reads true.
void TMainFrm::showInformation(int pageLine, int captionLine, int switchLine)
{
    if (!ViewFrm)
        return;
    ViewFrm->Browser->Navigate(descrPath(BaseDir, WindList.line(pageLine)));
    ViewFrm->setWindowTitle(WindList.line(captionLine));
    if (StrToBool(WindList.line(switchLine)))
        ViewFrm->exec();
}

void TMainFrm::m1Click()
{
    m1->hide();
    showInformation(4, 3, 5);
}

void TMainFrm::m4Click()
{
    m4->hide();
    showInformation(7, 6, 8);
}

void TMainFrm::m3Click()
{
    m3->hide();
    Platform::current().shell().open(BaseDir + QStringLiteral("\\help\\help.htm"));
}

void TMainFrm::m5Click()
{
    m5->hide();
    // close() runs the dialog's normal closing; the main window is only left through here or its
    // title bar.
    close();
}

// Each hot spot shows its own highlight and hides the others; moving on the top picture away from
// any hot spot hides them all.
void TMainFrm::m11MouseMove() { showOnly(m1, {m1, m2, m3, m4, m5}); }
void TMainFrm::m22MouseMove() { showOnly(m2, {m1, m2, m3, m4, m5}); }
void TMainFrm::m33MouseMove() { showOnly(m3, {m1, m2, m3, m4, m5}); }
void TMainFrm::m44MouseMove() { showOnly(m4, {m1, m2, m3, m4, m5}); }
void TMainFrm::m55MouseMove() { showOnly(m5, {m1, m2, m3, m4, m5}); }
void TMainFrm::Image3MouseMove() { showOnly(nullptr, {m1, m2, m3, m4, m5}); }

// An empty tree or no current entry leaves the page as it is.
void TMainFrm::TreeView1Click()
{
    QDir::setCurrent(BaseDir);
    const int row = selectedRow();
    if (row < 0)
        return;
    CppWebBrowser1->Navigate(descrPath(BaseDir, DescrList.line(row)));
}

void TMainFrm::TreeView1MouseMove() { TreeView1->setFocus(); }

// Whatever the button, the released-on current entry gets icon 1.
void TMainFrm::TreeView1MouseUp()
{
    if (QTreeWidgetItem *selected = TreeView1->currentItem())
        setIcon(selected, 1);
}

// From the previous entry upward, every ancestor that is not also above the new one is collapsed.
// With previous A/B/C and current A/D, C and B close, A stays open, and D is opened.
void TMainFrm::singleExpand(QTreeWidgetItem *current, QTreeWidgetItem *previous)
{
    if (m_selecting || !current)
        return;
    // Collapse the branch selected before, up to where it meets the new one.
    auto isAncestorOrSelf = [](const QTreeWidgetItem *a, const QTreeWidgetItem *of) {
        for (; of; of = of->parent())
            if (of == a)
                return true;
        return false;
    };
    for (QTreeWidgetItem *p = previous; p; p = p->parent())
        if (!isAncestorOrSelf(p, current))
            p->setExpanded(false);
    current->setExpanded(true);
}

void TMainFrm::keepSelectionOnCurrent()
{
    // The tree has one selected entry, the current one, whose page is shown.
    // A press whose entry moves away under the pointer (the branch above it
    // closes) would otherwise select what moved in.
    QTreeWidgetItem *current = TreeView1->currentItem();
    if (!current)
        return;
    const QList<QTreeWidgetItem *> selected = TreeView1->selectedItems();
    // Any selection other than exactly the current entry is replaced by the current entry alone.
    if (selected.size() != 1 || selected.first() != current)
        TreeView1->selectionModel()->select(TreeView1->currentIndex(), QItemSelectionModel::ClearAndSelect);
}

bool TMainFrm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == TreeView1->viewport()) {
        switch (event->type()) {
        case QEvent::MouseMove:
            TreeView1MouseMove();
            break;
        case QEvent::MouseButtonPress: {
            const auto *me = static_cast<QMouseEvent *>(event);
            // Only the left button selects: the page must show the entry that
            // Run lesson would run.
            if (me->button() != Qt::LeftButton)
                return true;
            // A new press starts a new click. The release that ended a double
            // click may never have come back here (it went to the lesson window
            // or the message the double click opened), so its skip ends now.
            m_skipNextClick = false;
            // A click on the selected entry opens it when it is closed.
            const QPoint at = me->position().toPoint();
            QTreeWidgetItem *hit = TreeView1->itemAt(at);
            // Only a press inside the current entry's own rectangle opens it; an open entry is
            // left open.
            if (hit && hit == TreeView1->currentItem()
                && TreeView1->visualItemRect(hit).contains(at) && !hit->isExpanded())
                hit->setExpanded(true);
            break;
        }
        // Non-left double clicks are swallowed. A left one runs the lesson and marks the coming
        // release, so that release does not run the click a second time.
        case QEvent::MouseButtonDblClick:
            if (static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
                return true;   // selects nothing, like a single press of that button
            // The first press already ran the click; the second runs the lesson.
            m_skipNextClick = true;
            runHandler([this] { m22Click(); });
            return true;
        case QEvent::MouseButtonRelease: {
            const auto *me = static_cast<QMouseEvent *>(event);
            // Non-left releases still run the mouse-up handler, although their presses never
            // reached the tree.
            if (me->button() != Qt::LeftButton) {
                // Its press was kept from the tree; the release still counts.
                runHandler([this] { TreeView1MouseUp(); });
                return true;
            }
            // A release right after a double click clears the skip instead of navigating; the
            // mouse-up handler runs in both cases.
            if (m_skipNextClick)
                m_skipNextClick = false;
            else
                runHandler([this] { TreeView1Click(); });
            runHandler([this] { TreeView1MouseUp(); });
            break;
        }
        default:
            break;
        }
    }
    // Every event, swallowed or not, except those returned above, goes on to FramedForm's own
    // filtering.
    return FramedForm::eventFilter(watched, event);
}
