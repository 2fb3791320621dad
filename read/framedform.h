#pragma once

#include <QDialog>
#include <QLabel>
#include <QWidget>

class QHBoxLayout;
class QVBoxLayout;

// A picture of the skin. An empty picture shows nothing (designed state).
class Picture : public QLabel
{
    Q_OBJECT
public:
    explicit Picture(QWidget *parent = nullptr);
    void setPicture(const QPixmap &pixmap);
Q_SIGNALS:
    void mouseMoved();
    void clicked();
protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
};

// The see-through part of an image button that takes the mouse: hand cursor,
// tooltip from its hint, click and move signals.
class HotSpot : public QWidget
{
    Q_OBJECT
public:
    explicit HotSpot(QWidget *parent = nullptr);
    void setHint(const QString &hint) { setToolTip(hint); }
    QString hint() const { return toolTip(); }
Q_SIGNALS:
    void mouseMoved();
    void clicked();
protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};

// The frame every course window but the splash shares: a top panel with its
// picture, a bottom panel with its picture, left and right frame pictures and
// the client panel between them. Image buttons live in the top panel (main
// window) or the bottom panel (the others).
class FramedForm : public QDialog
{
    Q_OBJECT
public:
    explicit FramedForm(QWidget *parent = nullptr);

    QWidget *Panel1;   // top
    Picture *Image3;   // top picture
    QWidget *Panel2;   // bottom
    Picture *Image4;   // bottom picture
    Picture *Image1;   // left frame
    Picture *Image2;   // right frame
    QWidget *Panel3;   // client area

    // Highlights m1..m5 and hot spots m11..m55. Which exist depends on the window;
    // they are created in the panel that holds the buttons.
    Picture *m1 = nullptr, *m2 = nullptr, *m3 = nullptr, *m4 = nullptr, *m5 = nullptr;
    HotSpot *m11 = nullptr, *m22 = nullptr, *m33 = nullptr, *m44 = nullptr, *m55 = nullptr;

    // Outer size, frame included, as the layout numbers give it.
    void setOuterWidth(int width);
    void setOuterHeight(int height);
    int outerWidth() const;
    int outerHeight() const;

    void setPanel1Size(int width, int height);
    void setPanel2Size(int width, int height);

protected:
    // Creates the highlights and hot spots 1..count in the given panel.
    void createButtons(QWidget *panel, int count);
    // Shows highlight `shown` (may be nullptr) and hides the other given ones.
    static void showOnly(Picture *shown, std::initializer_list<Picture *> all);

    QVBoxLayout *m_outer;
    QHBoxLayout *m_middle;
};
