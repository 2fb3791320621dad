#include "courseerror.h"
#include "qtmediaplayer.h"
#include "wavfile.h"

#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <cmath>
#include <functional>

#if defined(__SANITIZE_ADDRESS__)
// The sound server's client library and the device list Qt keeps for the whole
// run are never freed; they are not ours.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libpulse.so\nleak:libgstpulseaudio.so\n";
}
#endif

Q_DECLARE_METATYPE(WavFormat)

using Operation = std::function<void(QtMediaPlayer &)>;
Q_DECLARE_METATYPE(Operation)

namespace {

const int Timeout = 20000;

WavFormat cdFormat()
{
    return WavFormat();   // 16-bit, 44.1 kHz, stereo
}

QByteArray tone(int ms, double frequency)
{
    const WavFormat f = cdFormat();
    const qint64 frames = qint64(ms) * f.sampleRate / 1000;
    QByteArray data(frames * f.blockAlign(), Qt::Uninitialized);
    for (qint64 i = 0; i < frames; ++i) {
        const auto v = qint16(std::lround(8000 * std::sin(2 * M_PI * frequency * double(i) / f.sampleRate)));
        qToLittleEndian(v, data.data() + i * 4);
        qToLittleEndian(v, data.data() + i * 4 + 2);
    }
    return data;
}

int peak(const QByteArray &samples16)
{
    int best = 0;
    for (qsizetype i = 0; i + 1 < samples16.size(); i += 2)
        best = std::max(best, std::abs(int(qFromLittleEndian<qint16>(samples16.constData() + i))));
    return best;
}

} // namespace

class TestQtMediaPlayer : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void playsToTheEndAndStartsOver();
    void pauseHoldsAndResumes();
    void seekLeavesStoppedAndPlaysFromThere();
    void recordsIntoEmptyFile_data();
    void recordsIntoEmptyFile();
    void recordingKeepsWhatCameBefore();
    void undecodableIsOverAtOnce();
    void openFailures_data();
    void openFailures();
    void nothingOpen_data();
    void nothingOpen();

private:
    QString writeWav(const QString &name, const QByteArray &data, const WavFormat &format = cdFormat());
    // The path the way the course builds it: folder + Windows-style part.
    QString coursePath(const QString &name) const { return m_dir->path() + QStringLiteral("\\data\\") + name; }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestQtMediaPlayer::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("data")));
}

QString TestQtMediaPlayer::writeWav(const QString &name, const QByteArray &data, const WavFormat &format)
{
    const QString path = m_dir->path() + QStringLiteral("/data/") + name;
    if (!WavFile::write(path, format, data))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void TestQtMediaPlayer::playsToTheEndAndStartsOver()
{
    writeWav(QStringLiteral("Tone.wav"), tone(2000, 440));
    QtMediaPlayer player;
    player.FileName = coursePath(QStringLiteral("tone.WAV"));   // letter case need not match
    player.Open();
    QCOMPARE(player.durationMs(), 2000);
    // Play at once, before Qt has loaded the file.
    player.Play();
    QCOMPARE(player.mode(), QtMediaPlayer::Playing);
    QTRY_VERIFY_WITH_TIMEOUT(player.Position() > 300, Timeout);
    QTRY_COMPARE_WITH_TIMEOUT(player.mode(), QtMediaPlayer::Stopped, Timeout);
    QCOMPARE(player.Position(), 2000);

    // At the end Play starts from the beginning.
    player.Play();
    QCOMPARE(player.mode(), QtMediaPlayer::Playing);
    QVERIFY(player.Position() < 1000);
    QTRY_VERIFY_WITH_TIMEOUT(player.Position() > 200, Timeout);
    QVERIFY(player.Position() < 2000);
    player.Stop();
    const int stoppedAt = player.Position();
    QCOMPARE(player.mode(), QtMediaPlayer::Stopped);
    QVERIFY(stoppedAt > 0 && stoppedAt < 2000);
    player.Close();
    QCOMPARE(player.mode(), QtMediaPlayer::NotOpen);
    QCOMPARE(player.Position(), 0);
}

void TestQtMediaPlayer::pauseHoldsAndResumes()
{
    QtMediaPlayer player;
    player.FileName = writeWav(QStringLiteral("tone.wav"), tone(3000, 440));
    player.Open();
    player.Pause();   // not playing: nothing happens
    QCOMPARE(player.mode(), QtMediaPlayer::Stopped);
    player.Play();
    QTRY_VERIFY_WITH_TIMEOUT(player.Position() > 300, Timeout);
    player.Pause();
    QCOMPARE(player.mode(), QtMediaPlayer::Paused);
    const int held = player.Position();
    QTest::qWait(500);   // time passes; the position must not
    QCOMPARE(player.Position(), held);
    QCOMPARE(player.mode(), QtMediaPlayer::Paused);

    player.Pause();   // resumes where it was
    QCOMPARE(player.mode(), QtMediaPlayer::Playing);
    QVERIFY(player.Position() >= held);
    QTRY_VERIFY_WITH_TIMEOUT(player.Position() > held + 300, Timeout);
    player.Stop();
    player.Pause();   // stopped: nothing happens
    QCOMPARE(player.mode(), QtMediaPlayer::Stopped);
}

void TestQtMediaPlayer::seekLeavesStoppedAndPlaysFromThere()
{
    QtMediaPlayer player;
    player.FileName = writeWav(QStringLiteral("tone.wav"), tone(6000, 440));
    player.Open();
    player.setPosition(5000);
    QCOMPARE(player.Position(), 5000);
    QCOMPARE(player.mode(), QtMediaPlayer::Stopped);
    // Sound runs in real time: the last second cannot take as long as the
    // whole six, however slow the machine is to start it.
    QElapsedTimer clock;
    clock.start();
    player.Play();
    QVERIFY(player.Position() >= 5000);
    QTRY_VERIFY_WITH_TIMEOUT(player.Position() > 5200, Timeout);
    QTRY_COMPARE_WITH_TIMEOUT(player.mode(), QtMediaPlayer::Stopped, Timeout);
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QStringLiteral("took %1 ms").arg(clock.elapsed())));
    QCOMPARE(player.Position(), 6000);

    // A seek while playing stops the sound; the next play starts there.
    player.setPosition(300);
    player.Play();
    QTRY_VERIFY_WITH_TIMEOUT(player.Position() > 500, Timeout);
    player.setPosition(4000);
    QCOMPARE(player.mode(), QtMediaPlayer::Stopped);
    QCOMPARE(player.Position(), 4000);
    player.Play();
    QVERIFY(player.Position() >= 4000);
    QTRY_VERIFY_WITH_TIMEOUT(player.Position() > 4200, Timeout);
    // And backwards.
    player.setPosition(1000);
    QCOMPARE(player.Position(), 1000);
    player.Play();
    QVERIFY(player.Position() >= 1000);
    QTRY_VERIFY_WITH_TIMEOUT(player.Position() > 1200, Timeout);
    QVERIFY(player.Position() < 3000);
    player.Stop();
    // Beyond the end and before the start are cut to the sound.
    player.setPosition(99999);
    QCOMPARE(player.Position(), 6000);
    player.setPosition(-5);
    QCOMPARE(player.Position(), 0);
}

void TestQtMediaPlayer::recordsIntoEmptyFile_data()
{
    QTest::addColumn<WavFormat>("format");
    QTest::newRow("16-bit 44.1 kHz stereo") << cdFormat();
    QTest::newRow("8-bit 22.05 kHz mono") << [] {
        WavFormat f;
        f.channels = 1;
        f.sampleRate = 22050;
        f.bitsPerSample = 8;
        return f;
    }();
    // Qt has no 24-bit samples: recorded in the device's format, then converted.
    QTest::newRow("24-bit 48 kHz stereo") << [] {
        WavFormat f;
        f.sampleRate = 48000;
        f.bitsPerSample = 24;
        return f;
    }();
}

void TestQtMediaPlayer::recordsIntoEmptyFile()
{
    QFETCH(WavFormat, format);
    writeWav(QStringLiteral("temp.wav"), {}, format);
    QtMediaPlayer player;
    player.FileName = coursePath(QStringLiteral("temp.wav"));
    player.Open();
    player.StartRecording();
    QCOMPARE(player.mode(), QtMediaPlayer::Recording);
    player.Pause();   // does nothing while recording
    QCOMPARE(player.mode(), QtMediaPlayer::Recording);
    QTRY_VERIFY_WITH_TIMEOUT(player.Position() >= 1000, Timeout);
    player.Stop();
    QCOMPARE(player.mode(), QtMediaPlayer::Stopped);
    const int recorded = player.Position();
    QVERIFY(recorded >= 1000);
    QCOMPARE(player.durationMs(), recorded);
    // The recording plays before it is saved.
    player.setPosition(recorded - 300);
    player.Play();
    QCOMPARE(player.mode(), QtMediaPlayer::Playing);
    QTRY_COMPARE_WITH_TIMEOUT(player.mode(), QtMediaPlayer::Stopped, Timeout);
    QCOMPARE(player.Position(), recorded);
    player.Save();

    const QString path = m_dir->path() + QStringLiteral("/data/temp.wav");
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const auto info = WavFile::parse(bytes);
    QVERIFY(info);
    QCOMPARE(info->format, format);
    QCOMPARE(info->dataOffset, 44);
    QCOMPARE(bytes.size(), 44 + info->dataSize);
    QCOMPARE(info->dataSize % format.blockAlign(), 0);
    QCOMPARE(qFromLittleEndian<quint32>(bytes.constData() + 4), quint32(bytes.size() - 8));
    QCOMPARE(info->durationMs(), recorded);
    WavFormat mono16;
    mono16.channels = 1;
    mono16.sampleRate = format.sampleRate;
    const int loudest = peak(WavFile::convertPcm(bytes.mid(44), format, mono16));
    QVERIFY2(loudest > 100, qPrintable(QStringLiteral("peak %1").arg(loudest)));
}

void TestQtMediaPlayer::recordingKeepsWhatCameBefore()
{
    const QByteArray original = tone(1000, 880);
    QtMediaPlayer player;
    player.FileName = writeWav(QStringLiteral("temp.wav"), original);
    player.Open();
    player.setPosition(500);
    player.StartRecording();
    QTRY_VERIFY_WITH_TIMEOUT(player.Position() >= 900, Timeout);
    player.Save();   // ends the recording first
    QCOMPARE(player.mode(), QtMediaPlayer::Stopped);

    const auto info = WavFile::readInfo(player.FileName);
    QVERIFY(info);
    QCOMPARE(info->format, cdFormat());
    const QByteArray data = WavFile::readData(player.FileName, *info);
    const qint64 half = cdFormat().msToBytes(500);
    QCOMPARE(data.left(half), original.left(half));
    QVERIFY(data.size() >= cdFormat().msToBytes(900));
    QCOMPARE(info->durationMs(), player.Position());
}

void TestQtMediaPlayer::undecodableIsOverAtOnce()
{
    // Not a WAV: the file opens, and only the decoder finds out.
    const QString path = m_dir->path() + QStringLiteral("/data/noise.mp3");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, '\x5a'));
    file.close();
    QtMediaPlayer player;
    player.FileName = path;
    player.Open();
    player.Play();
    QTRY_COMPARE_WITH_TIMEOUT(player.mode(), QtMediaPlayer::Stopped, Timeout);
    player.Play();
    QTRY_COMPARE_WITH_TIMEOUT(player.mode(), QtMediaPlayer::Stopped, Timeout);
    QCOMPARE(player.Position(), 0);
}

void TestQtMediaPlayer::openFailures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");   // null: no file
    QTest::newRow("missing") << QStringLiteral("none.wav") << QByteArray();
    QTest::newRow("not a WAV") << QStringLiteral("broken.wav") << QByteArray("this is text, not sound");
    QTest::newRow("WAV without data") << QStringLiteral("cut.wav")
                                      << WavFile::makeHeader(cdFormat(), 0).left(36);
}

void TestQtMediaPlayer::openFailures()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    if (!content.isNull()) {
        QFile file(m_dir->path() + QStringLiteral("/data/") + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    QtMediaPlayer player;
    player.FileName = writeWav(QStringLiteral("good.wav"), tone(500, 440));
    player.Open();
    player.FileName = coursePath(name);
    try {
        player.Open();
        QFAIL("Open did not fail");
    } catch (const CourseError &e) {
        QCOMPARE(e.kind(), CourseError::Kind::Device);
        QVERIFY2(e.message().contains(player.FileName), qPrintable(e.message()));
    }
    // The file open before is closed.
    QCOMPARE(player.mode(), QtMediaPlayer::NotOpen);
    QVERIFY_THROWS_EXCEPTION(CourseError, player.Play());
}

void TestQtMediaPlayer::nothingOpen_data()
{
    QTest::addColumn<Operation>("operation");
    QTest::newRow("Play") << Operation([](QtMediaPlayer &p) { p.Play(); });
    QTest::newRow("StartRecording")
        << Operation([](QtMediaPlayer &p) { p.StartRecording(); });
    QTest::newRow("Stop") << Operation([](QtMediaPlayer &p) { p.Stop(); });
    QTest::newRow("Pause") << Operation([](QtMediaPlayer &p) { p.Pause(); });
    QTest::newRow("Save") << Operation([](QtMediaPlayer &p) { p.Save(); });
    QTest::newRow("seek")
        << Operation([](QtMediaPlayer &p) { p.setPosition(100); });
}

void TestQtMediaPlayer::nothingOpen()
{
    QFETCH(Operation, operation);
    QtMediaPlayer player;
    player.FileName = writeWav(QStringLiteral("tone.wav"), tone(500, 440));
    for (int round = 0; round < 2; ++round) {
        try {
            operation(player);
            QFAIL("no error");
        } catch (const CourseError &e) {
            QCOMPARE(e.kind(), CourseError::Kind::Device);
            QCOMPARE(e.message(), QStringLiteral("No MCI device open"));
        }
        QCOMPARE(player.Position(), 0);
        player.Close();   // never raises
        // Again after an open and a close.
        player.Open();
        player.Close();
    }
    QVERIFY(QFile::exists(player.FileName));
}

QTEST_GUILESS_MAIN(TestQtMediaPlayer)
#include "tst_qtmediaplayer.moc"
