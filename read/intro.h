#pragma once

#include <QDialog>

class MediaPlayer;
class Picture;
class QTimer;

// The splash: a borderless picture shown at start while the course's
// introductory sound plays; it closes after ten one-second ticks or at a click.
class TIntroFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TIntroFrm(QWidget *parent = nullptr);

    Picture *Image1;
    MediaPlayer *MediaPlayer1;
    QTimer *Timer1;
    int TickCount = 0;

    // Outer size: the window has no frame, so it is the widget's size.
    void setOuterWidth(int width);
    void setOuterHeight(int height);
    int outerWidth() const { return width(); }
    int outerHeight() const { return height(); }

    void FormShow();
    void Timer1Timer();
    void Image1Click();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void finish();
    // Its size as the layout gives it, fitted to the screen it opens on.
    void fitSize();
    QSize m_wanted{1134, 622};
    bool m_soundOpened = false;
};

extern TIntroFrm *IntroFrm;
