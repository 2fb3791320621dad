#pragma once

#include <QDialog>
#include <QHash>
#include <QLabel>
#include <QPointer>
#include <QWidget>

#include <initializer_list>

class QHBoxLayout;
class QWindow;
class QVBoxLayout;

// A picture of the skin. An empty picture shows nothing (designed state). The
// picture is drawn at its own size from the top-left corner, never stretched.
class Picture : public QLabel
{
    Q_OBJECT
public:
    explicit Picture(QWidget *parent = nullptr);
    void setPicture(const QPixmap &pixmap);
    QPixmap picture() const;
    // A band of the frame of a window that can grow: where the picture ends
    // before the band does, its last column and row are drawn on to the band's
    // edges, so the band shows no gap however far the window grows.
    void setExtendsEdges(bool extends);
Q_SIGNALS:
    void mouseMoved();
    void clicked();
protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
private:
    bool m_pressed = false;   // a left press that a release turns into a click
    bool m_extendsEdges = false;
};

// Moves a top-level window as little as needed to lie wholly on the free area
// of its screen (the one under its centre, else its own, else the primary);
// one larger than that area gets its top-left corner, and so its title bar,
// on the screen.
void keepOnScreen(QWidget *window);

// The size a top-level window takes for the size `wanted` that the layout
// gives it: no larger than the free area of that same screen leaves beside
// the frame the window system draws around it, so that the whole window,
// title bar and buttons alike, fits on the screen and its drawing memory
// stays a screenful. Before a window has been shown its frame is not known:
// the largest frame seen on any window so far stands in for it.
QSize fitOnScreen(QWidget *window, QSize wanted);

// The see-through part of an image button that takes the mouse: hand cursor,
// tooltip from its hint, click and move signals. It paints nothing, so the
// button drawn into the panel's picture (or its highlight) shows through.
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
    void mousePressEvent(QMouseEvent *event) override;
    // A double click is one press: its second half clicks nothing.
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
private:
    bool m_pressed = false;   // a left press that a release turns into a click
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

    // Highlight k (1..5) and hot spot k, or nullptr when the window lacks it.
    Picture *highlight(int k) const;
    HotSpot *hotSpot(int k) const;

    // Outer size, frame included, as the layout numbers give it. The frame is
    // drawn by the window manager, so the widget's own size stands for it.
    // A window with a fixed border keeps that size; a sizeable one opens at it
    // and the learner may make it larger, never smaller.
    void setOuterWidth(int width);
    void setOuterHeight(int height);
    int outerWidth() const;
    int outerHeight() const;

    // Places an image button's picture or hot spot (a child of Panel1 or
    // Panel2) where the layout says. While the window is shown, a place off
    // its panel is moved back as little as needed for the button to be
    // clicked (LayoutNumbers::keepReachable), and again whenever the panel's
    // size changes.
    void placeButton(QWidget *part, const QRect &place);

    void setPanel1Width(int width);
    void setPanel1Height(int height);
    void setPanel2Width(int width);
    void setPanel2Height(int height);
    void setPanel1Size(int width, int height);
    void setPanel2Size(int width, int height);
    // The widths of the left and right frame pictures Image1 and Image2.
    void setLeftFrameWidth(int width);
    void setRightFrameWidth(int width);
    // The widths of the top and bottom pictures as shown: the layout's, plus
    // what a sizeable window has grown beyond its opening width.
    int panel1Width() const { return Image3->width(); }
    int panel2Width() const { return Image4->width(); }

    // Shows highlight `shown` (may be nullptr) when hidden and hides the other
    // given ones: the hover rule of the windows with several highlights.
    static void showOnly(Picture *shown, std::initializer_list<Picture *> all);

protected:
    // Windows have a fixed border unless made sizeable (in the constructor,
    // before the first outer size is set).
    void setSizeable(bool sizeable);
    // The bold countdown line of the test and sort windows, at 24, 24 on the
    // top picture.
    QLabel *createCountdownLabel();
    // Creates the highlights and hot spots 1..count in the given panel.
    void createButtons(QWidget *panel, int count);
    // Escape closes a dialog as its title bar's close button does; the main
    // window stays.
    void keyPressEvent(QKeyEvent *event) override;
    // Each showing fits the window to the screen and keeps it there, wherever
    // the window itself placed it in its show handler; so does its first
    // exposure, when the window system has framed it.
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    QVBoxLayout *m_outer;
    QHBoxLayout *m_middle;

private:
    // The top and bottom pictures keep the layout's widths plus the window's
    // growth beyond its opening width, so they follow its right edge.
    void followWidth();
    // Gives the window the outer size last asked for, fitted to its screen;
    // `reopen`: as it is shown again, where a sizeable one keeps its growth.
    void fitSize(bool reopen);
    QSize frameSize() const { return frameGeometry().size() - size(); }
    void keepButtonsReachable(const QWidget *panel);
    // The panels and frame pictures keep the sizes asked for as far as the
    // window has room for them beside its client area.
    void fitBands();

    bool m_sizeable = false;
    int m_wantedWidth = -1;   // outer size asked for; the designed one until then
    int m_wantedHeight = -1;
    QSize m_fittedFrame;      // the frame the last fitting knew of
    bool m_placing = false;   // shown, not exposed yet
    QPointer<QWindow> m_handle;   // the window whose exposure is watched
    QHash<QWidget *, QRect> m_buttonPlaces;   // as the layout gives them
    int m_openingWidth = 0;   // outer width given last by setOuterWidth
    int m_panel1Width = 0;    // widths of the top and bottom pictures as set
    int m_panel2Width = 0;
    int m_panel1Height = 0;   // heights of the top and bottom panels as set
    int m_panel2Height = 0;
    int m_leftWidth = 0;      // widths of the frame pictures as set
    int m_rightWidth = 0;
};
