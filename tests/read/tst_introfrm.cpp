// The splash: it plays the introductory sound while shown and closes at the
// tenth tick or at a click, also when the sound cannot be opened.
#include "application.h"
#include "fakeplatform.h"
#include "framedform.h"
#include "intro.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

class TestIntroFrm : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void closes_data();
    void closes();
    void timerRunsOnlyWhileShown();
    void soundThatCannotBeHeard();
    void pictureAtItsOwnSize();

private:
    // Null if the form's player is not the fake; init's check stops the test there.
    FakeMediaPlayer *player() const { return qobject_cast<FakeMediaPlayer *>(IntroFrm->MediaPlayer1); }

    QTemporaryDir m_dir;
    QString m_oldDir;
    FakePlatform *m_platform = nullptr;
    QStringList messages() const { return m_platform->fakeMessages.texts(Messages::Kind::Error); }
};

void TestIntroFrm::init()
{
    m_oldDir = QDir::currentPath();
    // Each test runs in an empty temporary directory, which also gives the expected sound path
    // below; cleanup restores the old directory.
    QVERIFY(QDir::setCurrent(m_dir.path()));
    m_platform = &FakePlatform::install();
    IntroFrm = new TIntroFrm;
    QVERIFY(player());
}

void TestIntroFrm::cleanup()
{
    delete IntroFrm;
    IntroFrm = nullptr;
    QDir::setCurrent(m_oldDir);
}

void TestIntroFrm::closes_data()
{
    QTest::addColumn<bool>("withSound");
    QTest::addColumn<bool>("byClick");
    QTest::newRow("sound, ten ticks") << true << false;
    QTest::newRow("sound, click") << true << true;
    QTest::newRow("no sound, ten ticks") << false << false;
    QTest::newRow("no sound, click") << false << true;
}

void TestIntroFrm::closes()
{
    QFETCH(bool, withSound);
    QFETCH(bool, byClick);
    // Set before show, because showing the splash is what opens the sound.
    player()->failOpen = !withSound;
    IntroFrm->show();
    QVERIFY(IntroFrm->isVisible());
    QVERIFY(IntroFrm->Timer1->isActive());
    QCOMPARE(IntroFrm->Timer1->interval(), 1000);
    // Built with backslashes from the current directory, the same way the form names the file.
    const QString sound = QDir::currentPath() + QStringLiteral("\\data\\intro.wav");
    QCOMPARE(player()->FileName, sound);
    // A sound that cannot be opened is reported once; the splash stays.
    QCOMPARE(messages().size(), withSound ? 0 : 1);
    QCOMPARE(player()->mode(), withSound ? FakeMediaPlayer::Playing : FakeMediaPlayer::NotOpen);

    if (byClick) {
        // One tick, then the click closes the splash long before the tenth tick.
        IntroFrm->Timer1Timer();
        QTest::mouseClick(IntroFrm->Image1, Qt::LeftButton, {}, QPoint(20, 20));
    } else {
        // Nine ticks leave it shown; the tenth one closes it.
        for (int i = 1; i < 10; ++i)
            IntroFrm->Timer1Timer();
        QVERIFY(IntroFrm->isVisible());
        IntroFrm->Timer1Timer();
    }
    QVERIFY(!IntroFrm->isVisible());
    QVERIFY(!IntroFrm->Timer1->isActive());
    const QStringList played{"Open " + sound, "Play", "Stop"};
    // A sound that failed to open leaves the log empty: nothing is played or stopped.
    QCOMPARE(player()->log, withSound ? played : QStringList());
    QCOMPARE(messages().size(), withSound ? 0 : 1);
}

// Reported as a sound that cannot be opened; the splash still closes by itself.
void TestIntroFrm::soundThatCannotBeHeard()
{
    // Open succeeds but Play fails; QTRY allows the message to arrive after show returns.
    player()->failPlay = true;
    IntroFrm->show();
    QTRY_COMPARE(messages(), QStringList{"Cannot open the sound file " + player()->FileName});
    QVERIFY(IntroFrm->Timer1->isActive());
    for (int i = 0; i < 10; ++i)
        IntroFrm->Timer1Timer();
    QVERIFY(!IntroFrm->isVisible());
    QCOMPARE(messages().size(), 1);
}

void TestIntroFrm::timerRunsOnlyWhileShown()
{
    QVERIFY(!IntroFrm->Timer1->isActive());
    QCOMPARE(IntroFrm->TickCount, 0);
    // The real timer drives it: a shorter interval keeps the test quick.
    QTimer::singleShot(0, this, [] { IntroFrm->Timer1->setInterval(20); });
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, IntroFrm, &QDialog::reject);
    guard.start(20000);
    IntroFrm->exec();
    // Still active means exec returned before the guard's reject could fire.
    QVERIFY(guard.isActive());   // closed by its own ticks, not by the guard
    QCOMPARE(IntroFrm->TickCount, 10);
    QVERIFY(!IntroFrm->Timer1->isActive());
    QCOMPARE(player()->log.last(), QStringLiteral("Stop"));
}

void TestIntroFrm::pictureAtItsOwnSize()
{
    // The 100x50 picture is neither scaled nor stretched, so only the top-left 100x50 is red;
    // (99,49) is its last pixel and (150,100) lies outside it.
    IntroFrm->setOuterWidth(300);
    IntroFrm->setOuterHeight(200);
    QPixmap small(100, 50);
    small.fill(Qt::red);
    IntroFrm->Image1->setPicture(small);
    QCOMPARE(IntroFrm->size(), QSize(300, 200));
    QCOMPARE(IntroFrm->Image1->geometry(), QRect(0, 0, 300, 200));
    QVERIFY(!IntroFrm->Image1->hasScaledContents());
    IntroFrm->show();
    const QImage shot = IntroFrm->grab().toImage();
    QCOMPARE(shot.pixelColor(5, 5), QColor(Qt::red));
    QCOMPARE(shot.pixelColor(99, 49), QColor(Qt::red));
    QVERIFY(shot.pixelColor(150, 100) != QColor(Qt::red));
    QVERIFY(IntroFrm->windowFlags() & Qt::FramelessWindowHint);
    IntroFrm->Image1Click();
}

QTEST_MAIN(TestIntroFrm)
#include "tst_introfrm.moc"
