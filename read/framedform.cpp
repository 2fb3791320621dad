#include "framedform.h"

#include "layoutnumbers.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>
#include <QWindow>

Picture::Picture(QWidget *parent) : QLabel(parent)
{
    setScaledContents(false);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setMouseTracking(true);
    setContentsMargins(0, 0, 0, 0);
}

void Picture::setPicture(const QPixmap &pixmap) { setPixmap(pixmap); }

QPixmap Picture::picture() const { return pixmap(); }

void Picture::setExtendsEdges(bool extends)
{
    m_extendsEdges = extends;
    update();
}

void Picture::paintEvent(QPaintEvent *event)
{
    const QPixmap pm = pixmap();
    if (!m_extendsEdges || pm.isNull()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, pm);
    // One source pixel drawn over many: no smoothing, so the edge is repeated
    // exactly.
    const int w = pm.width();
    const int h = pm.height();
    const int coveredWidth = qMin(w, width());
    const int coveredHeight = qMin(h, height());
    if (width() > w)
        painter.drawPixmap(QRect(w, 0, width() - w, coveredHeight), pm, QRect(w - 1, 0, 1, coveredHeight));
    if (height() > h)
        painter.drawPixmap(QRect(0, h, coveredWidth, height() - h), pm, QRect(0, h - 1, coveredWidth, 1));
    if (width() > w && height() > h)
        painter.drawPixmap(QRect(w, h, width() - w, height() - h), pm, QRect(w - 1, h - 1, 1, 1));
}

void Picture::mouseMoveEvent(QMouseEvent *event)
{
    Q_EMIT mouseMoved();
    QLabel::mouseMoveEvent(event);
}

// A click is a left press and release over the button. The second press of a
// double click does not count, so a double click is one press.
static void notePress(const QMouseEvent *event, bool &pressed)
{
    if (event->button() == Qt::LeftButton)
        pressed = event->type() == QEvent::MouseButtonPress;
}

static bool endsClick(const QWidget *button, const QMouseEvent *event, bool &pressed)
{
    if (event->button() != Qt::LeftButton)
        return false;
    const bool wasPressed = pressed;
    pressed = false;
    return wasPressed && button->rect().contains(event->position().toPoint());
}

void Picture::mousePressEvent(QMouseEvent *event)
{
    notePress(event, m_pressed);
    event->accept();
}

void Picture::mouseDoubleClickEvent(QMouseEvent *event)
{
    notePress(event, m_pressed);
    event->accept();
}

void Picture::mouseReleaseEvent(QMouseEvent *event)
{
    if (endsClick(this, event, m_pressed))
        Q_EMIT clicked();
    QLabel::mouseReleaseEvent(event);
}

HotSpot::HotSpot(QWidget *parent) : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
    setMouseTracking(true);
    setAttribute(Qt::WA_NoSystemBackground);
}

void HotSpot::mouseMoveEvent(QMouseEvent *event)
{
    Q_EMIT mouseMoved();
    QWidget::mouseMoveEvent(event);
}

void HotSpot::mousePressEvent(QMouseEvent *event)
{
    notePress(event, m_pressed);
    event->accept();
}

void HotSpot::mouseDoubleClickEvent(QMouseEvent *event)
{
    notePress(event, m_pressed);
    event->accept();
}

void HotSpot::mouseReleaseEvent(QMouseEvent *event)
{
    if (endsClick(this, event, m_pressed))
        Q_EMIT clicked();
    QWidget::mouseReleaseEvent(event);
}

FramedForm::FramedForm(QWidget *parent) : QDialog(parent)
{
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    m_outer = new QVBoxLayout(this);
    m_outer->setContentsMargins(0, 0, 0, 0);
    m_outer->setSpacing(0);

    Panel1 = new QWidget(this);
    Panel1->setObjectName("Panel1");
    Image3 = new Picture(Panel1);
    Image3->setObjectName("Image3");
    m_outer->addWidget(Panel1);

    m_middle = new QHBoxLayout;
    m_middle->setContentsMargins(0, 0, 0, 0);
    m_middle->setSpacing(0);
    Image1 = new Picture(this);
    Image1->setObjectName("Image1");
    Panel3 = new QWidget(this);
    Panel3->setObjectName("Panel3");
    Image2 = new Picture(this);
    Image2->setObjectName("Image2");
    m_middle->addWidget(Image1);
    m_middle->addWidget(Panel3, 1);
    m_middle->addWidget(Image2);
    m_outer->addLayout(m_middle, 1);

    Panel2 = new QWidget(this);
    Panel2->setObjectName("Panel2");
    Image4 = new Picture(Panel2);
    Image4->setObjectName("Image4");
    m_outer->addWidget(Panel2);

    Panel1->installEventFilter(this);
    Panel2->installEventFilter(this);

    // A key the page does not use goes to the page's own parent, not up to
    // the window: Escape is a shortcut of the window instead, so it is heard
    // wherever the focus is.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, [this] {
        if (windowType() == Qt::Dialog)
            reject();
    });

    // The frame pictures are as high as the window lets them be, whatever
    // their pictures' heights.
    for (Picture *side : {Image1, Image2})
        side->setSizePolicy(side->sizePolicy().horizontalPolicy(), QSizePolicy::Ignored);
    setLeftFrameWidth(49);
    setRightFrameWidth(46);
    setPanel1Size(976, 81);
    setPanel2Size(976, 84);
}

Picture *FramedForm::highlight(int k) const
{
    Picture *const all[] = {m1, m2, m3, m4, m5};
    return k >= 1 && k <= 5 ? all[k - 1] : nullptr;
}

HotSpot *FramedForm::hotSpot(int k) const
{
    HotSpot *const all[] = {m11, m22, m33, m44, m55};
    return k >= 1 && k <= 5 ? all[k - 1] : nullptr;
}

void FramedForm::createButtons(QWidget *panel, int count)
{
    Picture **highlights[] = {&m1, &m2, &m3, &m4, &m5};
    HotSpot **spots[] = {&m11, &m22, &m33, &m44, &m55};
    for (int i = 0; i < count && i < 5; ++i) {
        auto *h = new Picture(panel);
        h->setObjectName(QStringLiteral("m%1").arg(i + 1));
        h->hide();
        auto *s = new HotSpot(panel);
        s->setObjectName(QStringLiteral("m%1%1").arg(i + 1));
        s->raise();
        *highlights[i] = h;
        *spots[i] = s;
    }
}

void FramedForm::showOnly(Picture *shown, std::initializer_list<Picture *> all)
{
    if (shown && shown->isHidden())
        shown->show();
    for (Picture *p : all)
        if (p && p != shown)
            p->hide();
}

namespace {

// The screen a window opens on: the one under its centre, else its own, else
// the primary.
QScreen *screenOf(const QWidget *window)
{
    QScreen *screen = QGuiApplication::screenAt(window->frameGeometry().center());
    if (!screen)
        screen = window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen;
}

} // namespace

void keepOnScreen(QWidget *window)
{
    if (!window || !window->isWindow())
        return;
    QScreen *screen = screenOf(window);
    if (!screen)
        return;
    const QRect frame = window->frameGeometry();
    const QPoint place = LayoutNumbers::keepOnScreen(frame, screen->availableGeometry());
    if (place != frame.topLeft())
        window->move(place);
}

QSize fitOnScreen(QWidget *window, QSize wanted)
{
    static QSize largestFrame;   // of any window seen so far
    const QScreen *screen = screenOf(window);
    if (!screen)
        return wanted;
    QSize frame = window->frameGeometry().size() - window->size();
    if (frame.isEmpty())
        frame = frame.expandedTo(largestFrame);
    largestFrame = largestFrame.expandedTo(frame);
    return LayoutNumbers::fitOnScreen(wanted, screen->availableGeometry().size(), frame);
}

bool FramedForm::event(QEvent *event)
{
    const bool handled = QDialog::event(event);
    // Sent before the window is mapped; the subclasses place their windows in
    // their own show handlers, which have run now.
    if (event->type() == QEvent::Show && !event->spontaneous()) {
        fitSize(true);
        keepOnScreen(this);
        keepButtonsReachable(Panel1);
        keepButtonsReachable(Panel2);
        // The window system frames the window as it maps it, after this: its
        // first exposure places it again, frame and all.
        m_placing = true;
        if (QWindow *handle = windowHandle(); handle && handle != m_handle) {
            m_handle = handle;
            handle->installEventFilter(this);
        }
    }
    return handled;
}

bool FramedForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && (watched == Panel1 || watched == Panel2))
        keepButtonsReachable(static_cast<QWidget *>(watched));
    if (event->type() == QEvent::Expose && watched == m_handle && m_placing && m_handle->isExposed()) {
        m_placing = false;
        if (frameSize() != m_fittedFrame)
            fitSize(true);
        keepOnScreen(this);
    }
    return QDialog::eventFilter(watched, event);
}

void FramedForm::placeButton(QWidget *part, const QRect &place)
{
    if (!part)
        return;
    m_buttonPlaces.insert(part, place);
    part->setGeometry(place);
    keepButtonsReachable(part->parentWidget());
}

void FramedForm::keepButtonsReachable(const QWidget *panel)
{
    // A hidden window's panels have not been laid out: their sizes mean
    // nothing yet.
    if (!isVisible())
        return;
    for (auto it = m_buttonPlaces.constBegin(); it != m_buttonPlaces.constEnd(); ++it) {
        if (it.key()->parentWidget() != panel)
            continue;
        it.key()->setGeometry(QRect(LayoutNumbers::keepReachable(*it, panel->size()), it->size()));
    }
}

void FramedForm::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    fitBands();
    followWidth();
}

void FramedForm::setSizeable(bool sizeable)
{
    m_sizeable = sizeable;
    for (Picture *band : {Image1, Image2, Image3, Image4})
        band->setExtendsEdges(sizeable);
}

void FramedForm::followWidth()
{
    const int growth = m_sizeable ? qMax(0, width() - m_openingWidth) : 0;
    Image3->resize(m_panel1Width + growth, Image3->height());
    Image4->resize(m_panel2Width + growth, Image4->height());
}

void FramedForm::keyPressEvent(QKeyEvent *event)
{
    // A dialog's Escape goes the way of its title bar's close button (reject);
    // the main window is closed by its Exit button or its title bar only.
    if (event->key() == Qt::Key_Escape && windowType() != Qt::Dialog) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void FramedForm::setOuterWidth(int width)
{
    m_wantedWidth = width;
    fitSize(false);
}

void FramedForm::setOuterHeight(int height)
{
    m_wantedHeight = height;
    fitSize(false);
}

void FramedForm::fitSize(bool reopen)
{
    if (m_wantedWidth < 0)
        m_wantedWidth = width();
    if (m_wantedHeight < 0)
        m_wantedHeight = height();
    m_fittedFrame = frameSize();
    const QSize fitted = fitOnScreen(this, QSize(m_wantedWidth, m_wantedHeight));
    m_openingWidth = fitted.width();
    if (m_sizeable) {
        // The learner may make it larger, but never smaller than it was laid
        // out. Shown again, it keeps what it has grown, as far as the screen
        // goes.
        setMinimumSize(fitted);
        const QSize largest = fitOnScreen(this, QSize(LayoutNumbers::maxExtent, LayoutNumbers::maxExtent));
        resize(reopen ? size().boundedTo(largest).expandedTo(fitted) : fitted);
    } else {
        setFixedSize(fitted);
    }
    fitBands();
    followWidth();
}
int FramedForm::outerWidth() const { return width(); }
int FramedForm::outerHeight() const { return height(); }

void FramedForm::setPanel1Width(int width)
{
    m_panel1Width = width;
    followWidth();
}

void FramedForm::setPanel1Height(int height)
{
    m_panel1Height = height;
    fitBands();
    Image3->resize(Image3->width(), height);
}

void FramedForm::setLeftFrameWidth(int width)
{
    m_leftWidth = width;
    fitBands();
}

void FramedForm::setRightFrameWidth(int width)
{
    m_rightWidth = width;
    fitBands();
}

void FramedForm::fitBands()
{
    // The client area keeps the least room its controls need.
    const QSize client = Panel3->minimumSizeHint().expandedTo(Panel3->minimumSize()).expandedTo(QSize(0, 0));
    const auto [top, bottom] =
        LayoutNumbers::bandSizes(m_panel1Height, m_panel2Height, height() - client.height());
    Panel1->setFixedHeight(top);
    Panel2->setFixedHeight(bottom);
    const auto [left, right] = LayoutNumbers::bandSizes(m_leftWidth, m_rightWidth, width() - client.width());
    Image1->setFixedWidth(left);
    Image2->setFixedWidth(right);
}

void FramedForm::setPanel2Width(int width)
{
    m_panel2Width = width;
    followWidth();
}

void FramedForm::setPanel2Height(int height)
{
    m_panel2Height = height;
    fitBands();
    Image4->resize(Image4->width(), height);
}

void FramedForm::setPanel1Size(int width, int height)
{
    setPanel1Width(width);
    setPanel1Height(height);
}

void FramedForm::setPanel2Size(int width, int height)
{
    setPanel2Width(width);
    setPanel2Height(height);
}

QLabel *FramedForm::createCountdownLabel()
{
    auto *label = new QLabel(QStringLiteral("Осталось 0 сек"), Panel1);
    label->setObjectName("Label1");
    QFont bold = label->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.25);
    label->setFont(bold);
    // Light text: the label lies on the dark top picture.
    QPalette light = label->palette();
    light.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(light);
    label->setGeometry(24, 24, 600, label->sizeHint().height());
    label->raise();
    return label;
}
