/*
 * Checks that FakeMediaPlayer keeps the device rules the real player has, by driving it through
 * open, play, pause, record, seek, save and close and then comparing its mode, position and log.
 * Position moves only through advance(), and only while playing or recording; it stops at length.
 * Pause toggles between playing and paused and is ignored otherwise, yet it is still logged. A
 * failed Open leaves nothing open.
 */
#include "courseerror.h"
#include "fakemediaplayer.h"

#include <QtTest>

// The windows' tests rely on the fake behaving like the real player.
class TestFakeMediaPlayer : public QObject
{
    Q_OBJECT
private slots:
    void nothingOpen();
    void playPauseAndEnd();
    void recording();
    void failedOpenClosesThePrevious();
};

void TestFakeMediaPlayer::nothingOpen()
{
    FakeMediaPlayer p;
    // Every operation needs an open device, so each one must throw a Device error with this text;
    // QFAIL is reached only if the call returns normally.
    const QList<std::function<void()>> operations = {
        [&] { p.Play(); }, [&] { p.StartRecording(); }, [&] { p.Stop(); },
        [&] { p.Pause(); }, [&] { p.Save(); }, [&] { p.setPosition(10); },
    };
    for (const auto &operation : operations) {
        try {
            operation();
            QFAIL("no error");
        } catch (const CourseError &e) {
            QCOMPARE(e.kind(), CourseError::Kind::Device);
            QCOMPARE(e.message(), QStringLiteral("No MCI device open"));
        }
    }
    // Close is the exception: with nothing open it does not throw, it is logged, and the position
    // stays 0.
    p.Close();
    QCOMPARE(p.Position(), 0);
    QCOMPARE(p.log, QStringList{QStringLiteral("Close")});
}

void TestFakeMediaPlayer::playPauseAndEnd()
{
    FakeMediaPlayer p;
    p.length = 3000;
    p.FileName = QStringLiteral("/course\\data\\sound\\1.wav");
    p.Open();
    p.Pause();   // stopped: nothing
    QCOMPARE(p.mode(), FakeMediaPlayer::Stopped);
    p.Play();
    p.advance(1000);
    QCOMPARE(p.Position(), 1000);
    p.Pause();
    p.advance(500);
    QCOMPARE(p.mode(), FakeMediaPlayer::Paused);
    QCOMPARE(p.Position(), 1000);
    p.Pause();
    QCOMPARE(p.mode(), FakeMediaPlayer::Playing);
    // 1000 plus 5000 passes the length of 3000, so playing stops at exactly 3000.
    p.advance(5000);
    QCOMPARE(p.mode(), FakeMediaPlayer::Stopped);
    QCOMPARE(p.Position(), 3000);
    p.Play();   // at the end: from the start
    QCOMPARE(p.Position(), 0);
    p.advance(200);
    // Seeking stops play at 200 and takes the position as given.
    p.setPosition(2500);
    QCOMPARE(p.mode(), FakeMediaPlayer::Stopped);
    QCOMPARE(p.Position(), 2500);
    p.advance(100);
    QCOMPARE(p.Position(), 2500);
    // A seek past the end is clamped to 3000, while the log keeps the asked 9999.
    p.setPosition(9999);
    QCOMPARE(p.Position(), 3000);
    QCOMPARE(p.log, (QStringList{QStringLiteral("Open /course\\data\\sound\\1.wav"), "Pause", "Play",
                                 "Pause", "Pause", "Play", "Seek 2500", "Seek 9999"}));
}

void TestFakeMediaPlayer::recording()
{
    FakeMediaPlayer p;
    p.FileName = QStringLiteral("/course\\data\\temp.wav");
    p.Open();
    p.StartRecording();
    p.Pause();   // not while recording
    QCOMPARE(p.mode(), FakeMediaPlayer::Recording);
    p.advance(1250);
    QCOMPARE(p.Position(), 1250);
    p.Stop();
    p.Save();
    QCOMPARE(p.mode(), FakeMediaPlayer::Stopped);
    // mid(1) skips the Open entry; the ignored Pause is still logged.
    QCOMPARE(p.log.mid(1), (QStringList{"StartRecording", "Pause", "Stop",
                                        QStringLiteral("Save /course\\data\\temp.wav")}));
}

void TestFakeMediaPlayer::failedOpenClosesThePrevious()
{
    FakeMediaPlayer p;
    p.FileName = QStringLiteral("a.wav");
    p.Open();
    p.Play();
    p.failOpen = true;
    p.FileName = QStringLiteral("b.wav");
    // The failing Open also closes a.wav, which was playing, so the player ends NotOpen and Play
    // throws.
    QVERIFY_THROWS_EXCEPTION(CourseError, p.Open());
    QCOMPARE(p.mode(), FakeMediaPlayer::NotOpen);
    QVERIFY_THROWS_EXCEPTION(CourseError, p.Play());
}

QTEST_GUILESS_MAIN(TestFakeMediaPlayer)
#include "tst_fakemediaplayer.moc"
