#include "intro.h"

#include "application.h"
#include "framedform.h"
#include "main.h"
#include "mediaplayer.h"
#include "platform.h"

#include <QDir>
#include <QKeyEvent>
#include <QTimer>

TIntroFrm *IntroFrm = nullptr;

TIntroFrm::TIntroFrm(QWidget *parent) : QDialog(parent)
{
    setObjectName("IntroFrm");
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(m_wanted);

    Image1 = new Picture(this);
    Image1->setObjectName("Image1");
    Image1->setGeometry(rect());
    connect(Image1, &Picture::clicked, this, [this] { runHandler([this] { Image1Click(); }); });

    MediaPlayer1 = Platform::current().createMediaPlayer(this);
    MediaPlayer1->setObjectName("MediaPlayer1");

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] { runHandler([this] { Timer1Timer(); }); });
    // As a sound that cannot be opened; the splash still closes by itself.
    connect(MediaPlayer1, &MediaPlayer::playFailed, this, [](const QString &message) { showException(message); });
}

void TIntroFrm::setOuterWidth(int width)
{
    m_wanted.setWidth(width);
    fitSize();
}

void TIntroFrm::setOuterHeight(int height)
{
    m_wanted.setHeight(height);
    fitSize();
}

void TIntroFrm::fitSize()
{
    setFixedSize(fitOnScreen(this, m_wanted));
    Image1->setGeometry(rect());
}

void TIntroFrm::keyPressEvent(QKeyEvent *event)
{
    // Escape ends the splash as a click does: its sound and count stop too.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        runHandler([this] { Image1Click(); });
        return;
    }
    QDialog::keyPressEvent(event);
}

void TIntroFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    fitSize();
    keepOnScreen(this);
    Image1->setGeometry(rect());
    runHandler([this] { FormShow(); });
}

void TIntroFrm::FormShow()
{
    // The timer starts first, so a sound that cannot be opened still leaves a
    // splash that closes by itself.
    Timer1->start();
    const QString baseDir = MainFrm ? MainFrm->BaseDir : QDir::currentPath();
    MediaPlayer1->FileName = baseDir + QStringLiteral("\\data\\intro.wav");
    MediaPlayer1->Open();
    m_soundOpened = true;
    MediaPlayer1->Play();
}

void TIntroFrm::Timer1Timer()
{
    ++TickCount;
    if (TickCount >= 10)
        finish();
}

void TIntroFrm::Image1Click() { finish(); }

void TIntroFrm::finish()
{
    Timer1->stop();
    if (m_soundOpened)
        MediaPlayer1->Stop();
    close();
}
