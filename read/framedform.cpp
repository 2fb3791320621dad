#include "framedform.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

Picture::Picture(QWidget *parent) : QLabel(parent)
{
    setScaledContents(false);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setMouseTracking(true);
}

void Picture::setPicture(const QPixmap &pixmap) { setPixmap(pixmap); }

void Picture::mouseMoveEvent(QMouseEvent *event)
{
    Q_EMIT mouseMoved();
    QLabel::mouseMoveEvent(event);
}

void Picture::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        Q_EMIT clicked();
    QLabel::mousePressEvent(event);
}

HotSpot::HotSpot(QWidget *parent) : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
    setMouseTracking(true);
    setAttribute(Qt::WA_TranslucentBackground);
}

void HotSpot::mouseMoveEvent(QMouseEvent *event)
{
    Q_EMIT mouseMoved();
    QWidget::mouseMoveEvent(event);
}

void HotSpot::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
    QWidget::mouseReleaseEvent(event);
}

FramedForm::FramedForm(QWidget *parent) : QDialog(parent)
{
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

    Image1->setFixedWidth(49);
    Image2->setFixedWidth(46);
    setPanel1Size(976, 81);
    setPanel2Size(976, 84);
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

void FramedForm::setOuterWidth(int width)
{
    // The layout numbers give outer sizes; our frame is drawn by the window
    // manager, so the client width stands for the outer width.
    setFixedWidth(width);
}

void FramedForm::setOuterHeight(int height) { setFixedHeight(height); }

int FramedForm::outerWidth() const { return width(); }
int FramedForm::outerHeight() const { return height(); }

void FramedForm::setPanel1Size(int width, int height)
{
    Panel1->setFixedHeight(height);
    Image3->setGeometry(0, 0, width, height);
}

void FramedForm::setPanel2Size(int width, int height)
{
    Panel2->setFixedHeight(height);
    Image4->setGeometry(0, 0, width, height);
}
