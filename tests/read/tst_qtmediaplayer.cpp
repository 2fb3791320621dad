#include "courseerror.h"
#include "qtmediaplayer.h"
#include "soundserver.h"
#include "wavbytes.h"
#include "wavfile.h"

#include <QAudioDevice>
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QMediaDevices>
#include <QSignalSpy>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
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

// A sound in which every frame says where it is: frame i holds the low 15 bits
// of i on the left and the next 15 on the right, so that a frame heard tells
// which one it was (and no frame of it is silence once i >= 32768).
void putCountingFrames(QByteArray &out, qint64 first, qint64 count)
{
    out.resize(count * 4);
    for (qint64 n = 0; n < count; ++n) {
        const qint64 i = first + n;
        qToLittleEndian(qint16(i & 0x7fff), out.data() + n * 4);
        qToLittleEndian(qint16((i >> 15) & 0x7fff), out.data() + n * 4 + 2);
    }
}

// The first frame that is not silence, decoded; -1 when all is silence or
// the frames after it do not count on one by one.
qint64 firstCountedFrame(const QByteArray &captured, int framesToCheck)
{
    const auto frame = [&](qsizetype at) {
        return qint64(qFromLittleEndian<qint16>(captured.constData() + at * 4))
            | qint64(qFromLittleEndian<qint16>(captured.constData() + at * 4 + 2)) << 15;
    };
    const qsizetype frames = captured.size() / 4;
    for (qsizetype at = 0; at < frames; ++at) {
        if (frame(at) == 0)
            continue;
        if (at + framesToCheck > frames)
            return -1;
        for (int n = 1; n < framesToCheck; ++n) {
            if (frame(at + n) != frame(at) + n)
                return -1;
        }
        return frame(at);
    }
    return -1;
}

} // namespace

// The rows of a test that a play and a recording each go through.
static void addPlayAndRecordingRows()
{
    QTest::addColumn<bool>("recording");
    QTest::newRow("play") << false;
    QTest::newRow("recording") << true;
}

class TestQtMediaPlayer : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void playsToTheEndAndStartsOver();
    void pauseHoldsAndResumes();
    void seekLeavesStoppedAndPlaysFromThere();
    void playFromTheMiddleOfALongSound();
    void everyPlayStartsOnABusyGuiThread();
    void recordsIntoEmptyFile_data();
    void recordsIntoEmptyFile();
    void recordingKeepsWhatCameBefore();
    void brokenTemplateRecordsInDeviceFormat_data();
    void brokenTemplateRecordsInDeviceFormat();
    void undecodableIsReportedOnce_data();
    void undecodableIsReportedOnce();
    void openFailures_data();
    void openFailures();
    void nothingOpen_data();
    void nothingOpen();
    void worksAgainOnceTheServerIsBack_data();
    void worksAgainOnceTheServerIsBack();
    void stuckServerHoldsNothingUp_data();
    void stuckServerHoldsNothingUp();
    void monitorIsNoMicrophone();
    void recordingMovedToAMonitorStops();
    void everyFailureIsTold_data();
    void everyFailureIsTold();
    void frozenServerIsTold_data();
    void frozenServerIsTold();

private:
    QString writeWav(const QString &name, const QByteArray &data, const WavFormat &format = cdFormat());
    // The next recording into `temp` hears the microphone, and the next play
    // of the 30 s `song` is heard to its end.
    void recordAndPlayWork(QtMediaPlayer &player, const QString &temp, const QString &song);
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

void TestQtMediaPlayer::recordAndPlayWork(QtMediaPlayer &player, const QString &temp, const QString &song)
{
    writeWav(QFileInfo(temp).fileName(), {});
    player.FileName = temp;
    player.Open();
    player.StartRecording();
    QTRY_VERIFY_WITH_TIMEOUT(player.Position() >= 1000, Timeout);
    player.Stop();
    player.Save();
    const QString heard = toneMissingFrom(temp);
    QVERIFY2(heard.isEmpty(), qPrintable(heard));
    player.FileName = song;
    player.Open();
    player.setPosition(29000);
    player.Play();
    QTRY_COMPARE_WITH_TIMEOUT(player.mode(), QtMediaPlayer::Stopped, Timeout);
    QCOMPARE(player.Position(), 30000);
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
    // Where the sound heard starts is checked sample by sample in
    // playFromTheMiddleOfALongSound; here the position follows it to the end.
    player.Play();
    QVERIFY(player.Position() >= 5000);
    QTRY_VERIFY_WITH_TIMEOUT(player.Position() > 5200, Timeout);
    QTRY_COMPARE_WITH_TIMEOUT(player.mode(), QtMediaPlayer::Stopped, Timeout);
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

// Holds up every queued call the GUI thread runs, as a busy machine does.
class SlowQueuedCalls : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MetaCall)
            QThread::msleep(3);
        return QObject::eventFilter(watched, event);
    }
};

// The sound reaches the pipeline without waiting on the GUI thread: when the
// pipeline's requests for data were served there, a late answer to one it had
// given up on could land in the next, and the play then failed to load.
void TestQtMediaPlayer::everyPlayStartsOnABusyGuiThread()
{
    QtMediaPlayer player;
    player.FileName = writeWav(QStringLiteral("tone.wav"), tone(3000, 440));
    player.Open();
    SlowQueuedCalls slow;
    QCoreApplication::instance()->installEventFilter(&slow);
    const auto openFiles = [] { return QDir(QStringLiteral("/proc/self/fd")).count(); };
    qsizetype filesWhilePlaying = -1;
    for (int round = 0; round < 4; ++round) {
        for (int from : {0, 1000, 500}) {
            player.setPosition(from);
            player.Play();
            QTRY_VERIFY2_WITH_TIMEOUT(player.Position() > from + 100,
                                      qPrintable(QStringLiteral("round %1, from %2 ms: mode %3, at %4 ms")
                                                     .arg(round).arg(from).arg(player.mode()).arg(player.Position())),
                                      Timeout);
            // Each play's pipe and file go with it.
            if (filesWhilePlaying < 0)
                filesWhilePlaying = openFiles();
            QCOMPARE(openFiles(), filesWhilePlaying);
        }
    }
    QCoreApplication::instance()->removeEventFilter(&slow);
    player.Stop();
}

void TestQtMediaPlayer::playFromTheMiddleOfALongSound()
{
    // An hour of sound, silent (a sparse file) but for six seconds around
    // where the play starts, which count their frames.
    const WavFormat f = cdFormat();
    const qint64 hourBytes = f.msToBytes(3600000);
    const int startMs = 2345678;
    const qint64 startFrame = f.msToBytes(startMs) / f.blockAlign();
    const QString path = m_dir->path() + QStringLiteral("/data/hour.wav");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(WavFile::makeHeader(f, quint32(hourBytes))), 44);
        QVERIFY(file.resize(44 + hourBytes));
        QByteArray counting;
        putCountingFrames(counting, startFrame - 2 * f.sampleRate, 6 * f.sampleRate);
        QVERIFY(file.seek(44 + (startFrame - 2 * f.sampleRate) * f.blockAlign()));
        QCOMPARE(file.write(counting), counting.size());
    }

    // What leaves the sound server, heard through the monitor of its output
    // (Qt lists no monitors).
    QProcess listener;
    listener.start(QStringLiteral("parec"),
                   {QStringLiteral("--device=@DEFAULT_MONITOR@"), QStringLiteral("--raw"),
                    QStringLiteral("--format=s16le"), QStringLiteral("--rate=%1").arg(f.sampleRate),
                    QStringLiteral("--channels=%1").arg(f.channels), QStringLiteral("--latency-msec=20")});
    QVERIFY2(listener.waitForStarted(Timeout), qPrintable(listener.errorString()));
    QByteArray heard;
    const auto hear = [&] {
        heard += listener.readAllStandardOutput();
        return heard.size();
    };
    QTRY_VERIFY_WITH_TIMEOUT(hear() > 0, Timeout);   // listening

    QtMediaPlayer player;
    player.FileName = path;
    player.Open();
    QCOMPARE(player.durationMs(), 3600000);
    player.setPosition(startMs);
    QCOMPARE(player.Position(), startMs);
    player.Play();
    QVERIFY(player.Position() >= startMs);
    const int checked = f.sampleRate / 2;
    QTRY_VERIFY_WITH_TIMEOUT((hear(), firstCountedFrame(heard, checked) >= 0), Timeout);
    // The position follows once Qt has seen the sound start.
    QTRY_VERIFY_WITH_TIMEOUT(player.Position() > startMs, Timeout);
    player.Stop();
    listener.kill();
    listener.waitForFinished(Timeout);
    QCOMPARE(firstCountedFrame(heard, checked), startFrame);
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
    QTest::newRow("24-bit 96 kHz stereo") << [] {
        WavFormat f;
        f.sampleRate = 96000;
        f.bitsPerSample = 24;
        return f;
    }();
    QTest::newRow("24-bit 8 kHz mono") << [] {
        WavFormat f;
        f.channels = 1;
        f.sampleRate = 8000;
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
    const QByteArray heard = WavFile::convertPcm(bytes.mid(44), format, mono16);
    const int loudest = peak(heard);
    QVERIFY2(loudest > 100, qPrintable(QStringLiteral("peak %1").arg(loudest)));
    // The microphone hears 440 Hz; a conversion that lost or doubled samples
    // would shift it.
    const double frequency = frequencyOf(heard, format.sampleRate);
    QVERIFY2(std::abs(frequency - 440) < 440 * 0.01, qPrintable(QStringLiteral("%1 Hz").arg(frequency)));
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

void TestQtMediaPlayer::brokenTemplateRecordsInDeviceFormat_data()
{
    QTest::addColumn<QByteArray>("header");
    WavFormat fastest = cdFormat();
    fastest.sampleRate = 2147483647;
    WavFormat widest = cdFormat();
    widest.channels = 65535;
    QTest::newRow("2,147,483,647 Hz") << WavFile::makeHeader(fastest, 0);
    QTest::newRow("65535 channels") << WavFile::makeHeader(widest, 0);
    // Sound formats, but none that a microphone gives.
    WavFormat studio;
    studio.channels = 8;
    studio.sampleRate = 384000;
    studio.bitsPerSample = 32;
    WavFormat quad = cdFormat();
    quad.channels = 4;
    WavFormat fast = cdFormat();
    fast.sampleRate = 192000;
    QTest::newRow("384 kHz, 8 channels, 32 bits") << WavFile::makeHeader(studio, 0);
    QTest::newRow("4 channels") << WavFile::makeHeader(quad, 0);
    QTest::newRow("192 kHz") << WavFile::makeHeader(fast, 0);
}

// A course's empty.wav whose header no sound has, or none that a microphone
// gives: the recording made into its copy keeps the input device's format,
// within two channels and 96 kHz, says so, and is saved.
void TestQtMediaPlayer::brokenTemplateRecordsInDeviceFormat()
{
    QFETCH(QByteArray, header);
    QCOMPARE(header.size(), 44);
    const QString path = m_dir->path() + QStringLiteral("/data/temp.wav");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(header);
    }
    QtMediaPlayer player;
    player.FileName = coursePath(QStringLiteral("temp.wav"));
    player.Open();
    QCOMPARE(player.durationMs(), 0);
    player.Play();   // nothing to play
    QCOMPARE(player.mode(), QtMediaPlayer::Stopped);
    player.StartRecording();
    QCOMPARE(player.mode(), QtMediaPlayer::Recording);
    QTRY_VERIFY_WITH_TIMEOUT(player.Position() >= 1000, Timeout);
    player.Stop();
    const int recorded = player.Position();
    player.Save();

    QString why;
    const auto info = WavFile::readInfo(path, &why);
    QVERIFY2(info, qPrintable(why));
    QVERIFY(info->format.isLinear());
    const QAudioFormat device = QMediaDevices::defaultAudioInput().preferredFormat();
    QCOMPARE(info->format.channels, std::min(device.channelCount(), 2));
    QCOMPARE(info->format.sampleRate, std::min(device.sampleRate(), 96000));
    QCOMPARE(info->durationMs(), recorded);
    QVERIFY(QFileInfo(path).size() < 44 + info->format.byteRate() * (recorded + 1000) / 1000);
    WavFormat mono16;
    mono16.channels = 1;
    mono16.sampleRate = info->format.sampleRate;
    const int loudest = peak(WavFile::convertPcm(WavFile::readData(path, *info), info->format, mono16));
    QVERIFY2(loudest > 100, qPrintable(QStringLiteral("peak %1").arg(loudest)));
}

void TestQtMediaPlayer::undecodableIsReportedOnce_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    // Not a WAV: the file opens, and only the decoder finds out.
    QTest::newRow("noise") << QStringLiteral("noise.mp3") << QByteArray(4096, '\x5a');
    // WAV files that open, in formats the backend has no decoder for.
    QTest::newRow("mu-law at 4 kHz") << QStringLiteral("mulaw.wav") << wavWithTag(MuLawTag, 1, 4000, 8, QByteArray(8000, '\x7f'));
    QTest::newRow("mu-law, 4 channels") << QStringLiteral("mulaw4.wav")
                                        << wavWithTag(MuLawTag, 4, 44100, 8, QByteArray(44100 * 4, '\x7f'));
    QTest::newRow("unknown format tag") << QStringLiteral("unknown.wav")
                                        << wavWithTag(0x1234, 1, 8000, 8, QByteArray(8000, '\x11'));
    // Decoded, but no sound in it: Qt loads it and would "play" silence.
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        picture.save(&buffer, "PNG");
    }
    QTest::newRow("a picture") << QStringLiteral("picture.mp3") << png;
    // MP3 by its format tag, noise by its bytes: GStreamer loads it, says it
    // plays, and no sound ever moves.
    QByteArray noise(64 * 1024, Qt::Uninitialized);
    QRandomGenerator seeded(25);
    for (char &c : noise)
        c = char(seeded.bounded(256));
    QTest::newRow("MP3 tag, noise") << QStringLiteral("mp3noise.wav") << wavWithTag(0x55, 2, 44100, 0, noise);
}

// A sound that cannot be heard is over at once, as before, and each Play of
// it is reported once, after Play has returned, naming the file.
void TestQtMediaPlayer::undecodableIsReportedOnce()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFile file(m_dir->path() + QStringLiteral("/data/") + name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    QtMediaPlayer player;
    player.setSoundTimeoutMs(2000);
    QSignalSpy failed(&player, &MediaPlayer::playFailed);
    player.FileName = coursePath(name);
    player.Open();
    player.Play();
    QCOMPARE(failed.count(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, Timeout);
    QCOMPARE(player.mode(), QtMediaPlayer::Stopped);
    QCOMPARE(player.Position(), 0);
    const QString message = failed.at(0).at(0).toString();
    QVERIFY2(message.startsWith(QStringLiteral("Cannot open the sound file \"%1\": ")
                                    .arg(CourseMessage::fileName(player.FileName))),
             qPrintable(message));

    // Known by now: the next Play is over at once and reported once again.
    player.Play();
    QCOMPARE(player.mode(), QtMediaPlayer::Stopped);
    QCOMPARE(failed.count(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 2, Timeout);
    QCOMPARE(failed.at(1).at(0).toString(), message);

    // A play whose sound is closed before the report gets out is not
    // reported: the report would name a sound no longer there.
    player.Play();
    player.Close();
    player.FileName = writeWav(QStringLiteral("tone.wav"), tone(300, 440));
    player.Open();
    player.Play();
    QTRY_VERIFY_WITH_TIMEOUT(player.Position() > 100, Timeout);
    QTRY_COMPARE_WITH_TIMEOUT(player.mode(), QtMediaPlayer::Stopped, Timeout);
    QCOMPARE(failed.count(), 2);
}

void TestQtMediaPlayer::openFailures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");   // null: no file
    QTest::newRow("missing") << QStringLiteral("none.wav") << QByteArray();
    QTest::newRow("not a WAV") << QStringLiteral("broken.wav") << QByteArray("this is text, not sound");
    QTest::newRow("WAV without data") << QStringLiteral("cut.wav")
                                      << WavFile::makeHeader(cdFormat(), 0).left(36);
    // 44-byte lesson sounds whose headers claim sound in a format no sound
    // has (the file was cut after its header).
    WavFormat fastest = cdFormat();
    fastest.sampleRate = 2147483647;
    WavFormat widest = cdFormat();
    widest.channels = 65535;
    WavFormat oddAlign = cdFormat();
    oddAlign.bitsPerSample = 12;
    QTest::newRow("2,147,483,647 Hz") << QStringLiteral("fast.wav") << WavFile::makeHeader(fastest, 441000);
    QTest::newRow("65535 channels") << QStringLiteral("wide.wav") << WavFile::makeHeader(widest, 441000);
    QTest::newRow("12-bit samples") << QStringLiteral("odd.wav") << WavFile::makeHeader(oddAlign, 441000);
    // And one that holds sound after such a header.
    QTest::newRow("2,147,483,647 Hz with sound")
        << QStringLiteral("fastsound.wav") << WavFile::makeHeader(fastest, 4000) + QByteArray(4000, '\x11');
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
        // The file as the file system has it, not as the course wrote it.
        QVERIFY2(e.message().contains(CourseMessage::fileName(player.FileName)), qPrintable(e.message()));
        QVERIFY2(!e.message().contains(QLatin1Char('\\')), qPrintable(e.message()));
        QVERIFY2(e.message().startsWith(QStringLiteral("Cannot open the sound file")), qPrintable(e.message()));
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

enum class Loss { DuringPlay, DuringRecording, WhileIdle, TriedWhileDown };
Q_DECLARE_METATYPE(Loss)

void TestQtMediaPlayer::worksAgainOnceTheServerIsBack_data()
{
    QTest::addColumn<Loss>("loss");
    QTest::newRow("during a play") << Loss::DuringPlay;
    QTest::newRow("during a recording") << Loss::DuringRecording;
    QTest::newRow("between sounds") << Loss::WhileIdle;
    // A long loss: a play and a recording are tried, and refused, while the
    // server is away.
    QTest::newRow("tried while it is away") << Loss::TriedWhileDown;
}

// The sound server is stopped and started again under the player: a loss
// while a sound runs is told once and keeps what was recorded, and the next
// play and the next recording work once the server is back.
void TestQtMediaPlayer::worksAgainOnceTheServerIsBack()
{
    QFETCH(Loss, loss);
    QtMediaPlayer player;
    QSignalSpy playFailed(&player, &MediaPlayer::playFailed);
    QSignalSpy recordFailed(&player, &MediaPlayer::recordFailed);
    const QString song = writeWav(QStringLiteral("song.wav"), tone(30000, 440));
    const QString temp = writeWav(QStringLiteral("temp.wav"), {});

    player.FileName = loss == Loss::DuringRecording ? temp : song;
    player.Open();
    if (loss == Loss::DuringPlay)
        player.Play();
    if (loss == Loss::DuringRecording)
        player.StartRecording();
    if (loss == Loss::DuringPlay || loss == Loss::DuringRecording)
        QTRY_VERIFY_WITH_TIMEOUT(player.Position() >= 500, Timeout);

    QVERIFY(soundServer({QStringLiteral("stop")}));
    // The server stays away until the player has found out.
    if (loss == Loss::DuringPlay) {
        QTRY_COMPARE_WITH_TIMEOUT(playFailed.count(), 1, Timeout);
        const QString message = playFailed.at(0).at(0).toString();
        QVERIFY2(message.contains(QStringLiteral("the sound system went away")), qPrintable(message));
        QCOMPARE(player.mode(), QtMediaPlayer::Stopped);
        QVERIFY(player.Position() >= 500);
    }
    if (loss == Loss::DuringRecording) {
        QTRY_COMPARE_WITH_TIMEOUT(recordFailed.count(), 1, Timeout);
        const QString message = recordFailed.at(0).at(0).toString();
        QVERIFY2(message.startsWith(QStringLiteral("The recording stopped: the sound system went away")),
                 qPrintable(message));
        QCOMPARE(player.mode(), QtMediaPlayer::Stopped);
        // What came before the loss is kept.
        QVERIFY(player.durationMs() >= 500);
        player.Save();
        const QString heard = toneMissingFrom(temp);
        QVERIFY2(heard.isEmpty(), qPrintable(heard));
    }
    if (loss == Loss::TriedWhileDown) {
        player.Play();
        QTRY_COMPARE_WITH_TIMEOUT(playFailed.count(), 1, Timeout);
        QCOMPARE(playFailed.at(0).at(0).toString(),
                 QStringLiteral("Cannot play \"%1\": the sound system is not available (Connection refused)")
                     .arg(CourseMessage::fileName(song)));
        player.StartRecording();
        QTRY_COMPARE_WITH_TIMEOUT(recordFailed.count(), 1, Timeout);
        QCOMPARE(recordFailed.at(0).at(0).toString(),
                 QStringLiteral("Cannot record: the sound system is not available (Connection refused)"));
        QCOMPARE(player.mode(), QtMediaPlayer::Stopped);
        // A recording that never started leaves the sound as it was.
        QCOMPARE(player.durationMs(), 30000);
    }
    QVERIFY(soundServer({QStringLiteral("start")}));
    const int playFailures = int(playFailed.count());
    const int recordFailures = int(recordFailed.count());

    recordAndPlayWork(player, temp, song);
    QCOMPARE(playFailed.count(), playFailures);
    QCOMPARE(recordFailed.count(), recordFailures);
}

void TestQtMediaPlayer::stuckServerHoldsNothingUp_data()
{
    addPlayAndRecordingRows();
}

// A sound server that takes the connection and never answers: the player's
// calls return, the event loop runs on, and the play or recording is reported
// as one the sound system does not answer once the time-out has passed.
void TestQtMediaPlayer::stuckServerHoldsNothingUp()
{
    QFETCH(bool, recording);
    QLocalServer stuck;
    QVERIFY(stuck.listen(m_dir->path() + QStringLiteral("/stuck")));
    QList<QLocalSocket *> held;
    connect(&stuck, &QLocalServer::newConnection, &stuck, [&] {
        while (QLocalSocket *socket = stuck.nextPendingConnection())
            held.append(socket);   // and never a word back
    });
    const QByteArray oldServer = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", "unix:" + QFile::encodeName(stuck.fullServerName()));
    const auto restore = qScopeGuard([&] { qputenv("PULSE_SERVER", oldServer); });

    QtMediaPlayer player;
    player.setSoundTimeoutMs(500);
    QSignalSpy playFailed(&player, &MediaPlayer::playFailed);
    QSignalSpy recordFailed(&player, &MediaPlayer::recordFailed);
    player.FileName = writeWav(QStringLiteral("temp.wav"), recording ? QByteArray() : tone(3000, 440));
    player.Open();
    bool ticked = false;
    QTimer::singleShot(0, &player, [&ticked] { ticked = true; });
    if (recording)
        player.StartRecording();
    else
        player.Play();
    QTRY_VERIFY_WITH_TIMEOUT(!held.isEmpty(), Timeout);   // it reached the server
    QVERIFY(ticked || QTest::qWaitFor([&] { return ticked; }, Timeout));
    QSignalSpy &failed = recording ? recordFailed : playFailed;
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, Timeout);
    QCOMPARE(failed.at(0).at(0).toString(),
             recording ? QStringLiteral("Cannot record: the sound system does not answer")
                       : QStringLiteral("Cannot play \"%1\": the sound system does not answer")
                             .arg(CourseMessage::fileName(player.FileName)));
    QCOMPARE(player.mode(), QtMediaPlayer::Stopped);

    // A stop while the server has yet to answer returns as well. Only the
    // stop may end this one, however long the wait for the connection.
    player.setSoundTimeoutMs(10 * Timeout);
    if (recording)
        player.StartRecording();
    else
        player.Play();
    QTRY_VERIFY_WITH_TIMEOUT(held.size() >= 2, Timeout);
    player.Stop();
    player.Close();
    QCOMPARE(playFailed.count() + recordFailed.count(), 1);
}

// The server offers the monitor of an output when no microphone is left; a
// recording from it would be the program's own sound.
void TestQtMediaPlayer::monitorIsNoMicrophone()
{
    QVERIFY(soundServer({QStringLiteral("microphone"), QStringLiteral("off")}));
    const auto restore = qScopeGuard([] { soundServer({QStringLiteral("microphone"), QStringLiteral("on")}); });
    QtMediaPlayer player;
    QSignalSpy recordFailed(&player, &MediaPlayer::recordFailed);
    player.FileName = writeWav(QStringLiteral("temp.wav"), {});
    player.Open();
    player.StartRecording();
    QTRY_COMPARE_WITH_TIMEOUT(recordFailed.count(), 1, Timeout);
    QCOMPARE(recordFailed.at(0).at(0).toString(), QStringLiteral("Cannot record: no sound input device"));
    QCOMPARE(player.mode(), QtMediaPlayer::Stopped);
    QCOMPARE(player.Position(), 0);
}

// The server moves a running recording to the monitor of an output (as it
// does when the microphone goes): the recording stops there, told once, and
// keeps what the microphone gave before.
void TestQtMediaPlayer::recordingMovedToAMonitorStops()
{
    QtMediaPlayer player;
    QSignalSpy recordFailed(&player, &MediaPlayer::recordFailed);
    player.FileName = writeWav(QStringLiteral("temp.wav"), {});
    player.Open();
    player.StartRecording();
    QTRY_VERIFY_WITH_TIMEOUT(player.Position() >= 500, Timeout);
    QVERIFY(recordingsToMonitor());
    QTRY_COMPARE_WITH_TIMEOUT(recordFailed.count(), 1, Timeout);
    QCOMPARE(recordFailed.at(0).at(0).toString(),
             QStringLiteral("The recording stopped: the sound input device went away"));
    QCOMPARE(player.mode(), QtMediaPlayer::Stopped);
    QVERIFY(player.durationMs() >= 500);
    player.Save();
    const QString heard = toneMissingFrom(player.FileName);
    QVERIFY2(heard.isEmpty(), qPrintable(heard));
}

void TestQtMediaPlayer::everyFailureIsTold_data()
{
    addPlayAndRecordingRows();
}

// With no sound server at all a stream fails as soon as its thread runs,
// before the call that started it has returned. The player hears of it all
// the same, every time. (CTest runs this once more with the thread that
// starts a thread held back after each start: tests/support/slowthreadstart.)
void TestQtMediaPlayer::everyFailureIsTold()
{
    QFETCH(bool, recording);
    const QByteArray oldServer = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", "unix:" + QFile::encodeName(m_dir->path() + QStringLiteral("/no-server")));
    const auto restore = qScopeGuard([&] { qputenv("PULSE_SERVER", oldServer); });

    QtMediaPlayer player;
    QSignalSpy playFailed(&player, &MediaPlayer::playFailed);
    QSignalSpy recordFailed(&player, &MediaPlayer::recordFailed);
    QSignalSpy &failed = recording ? recordFailed : playFailed;
    player.FileName = writeWav(QStringLiteral("temp.wav"), recording ? QByteArray() : tone(1000, 440));
    player.Open();
    const QString expected = recording ? QStringLiteral("Cannot record: the sound system is not available")
                                       : QStringLiteral("Cannot play \"%1\": the sound system is not available")
                                             .arg(CourseMessage::fileName(player.FileName));
    for (int round = 1; round <= 20; ++round) {
        if (recording)
            player.StartRecording();
        else
            player.Play();
        QTRY_COMPARE_WITH_TIMEOUT(failed.count(), round, Timeout);
        const QString message = failed.last().at(0).toString();
        QVERIFY2(message.startsWith(expected), qPrintable(message));
        QCOMPARE(player.mode(), QtMediaPlayer::Stopped);
        QCOMPARE(player.Position(), 0);
    }
    QCOMPARE(playFailed.count() + recordFailed.count(), 20);
}

void TestQtMediaPlayer::frozenServerIsTold_data()
{
    addPlayAndRecordingRows();
}

// The sound server freezes (SIGSTOP) under a running play or recording: the
// player says once that the sound system does not answer, without holding
// the event loop, a recording keeps what came before, and once the server
// runs again the next play and recording work.
void TestQtMediaPlayer::frozenServerIsTold()
{
    QFETCH(bool, recording);
    QtMediaPlayer player;
    QSignalSpy playFailed(&player, &MediaPlayer::playFailed);
    QSignalSpy recordFailed(&player, &MediaPlayer::recordFailed);
    const QString song = writeWav(QStringLiteral("song.wav"), tone(30000, 440));
    const QString temp = writeWav(QStringLiteral("temp.wav"), {});
    player.FileName = recording ? temp : song;
    player.Open();
    if (recording)
        player.StartRecording();
    else
        player.Play();
    QTRY_VERIFY_WITH_TIMEOUT(player.Position() >= 500, Timeout);

    QVERIFY(soundServer({QStringLiteral("freeze")}));
    auto resume = qScopeGuard([] { soundServer({QStringLiteral("resume")}); });
    QSignalSpy &failed = recording ? recordFailed : playFailed;
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, Timeout);
    QCOMPARE(failed.at(0).at(0).toString(),
             recording ? QStringLiteral("The recording stopped: the sound system does not answer")
                       : QStringLiteral("The sound of \"%1\" stopped: the sound system does not answer")
                             .arg(CourseMessage::fileName(song)));
    QCOMPARE(player.mode(), QtMediaPlayer::Stopped);
    QVERIFY(player.Position() >= 500);
    if (recording) {
        QVERIFY(player.durationMs() >= 500);
        player.Save();
        const QString heard = toneMissingFrom(temp);
        QVERIFY2(heard.isEmpty(), qPrintable(heard));
    }
    resume.dismiss();
    QVERIFY(soundServer({QStringLiteral("resume")}));

    recordAndPlayWork(player, temp, song);
    QCOMPARE(playFailed.count() + recordFailed.count(), 1);
}

QTEST_GUILESS_MAIN(TestQtMediaPlayer)
#include "tst_qtmediaplayer.moc"
