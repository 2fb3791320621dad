// The sound library against the tests' own sound server: one table of what a
// server can do to a play and to a recording, and a stress of stops at every
// moment of a stream's life (this one also runs under ThreadSanitizer).
#include "soundscript.h"
#include "soundstream.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <chrono>
#include <cmath>
#include <future>
#include <memory>
#include <optional>

#if defined(__SANITIZE_ADDRESS__)
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libpulse.so\nleak:libpulsecommon\n";
}
#endif

namespace {

const int Timeout = 20000;

SoundFormat cdFormat()
{
    return SoundFormat();   // 16-bit, 44.1 kHz, stereo
}

QByteArray tone(int ms)
{
    const SoundFormat f = cdFormat();
    const qint64 frames = qint64(ms) * f.sampleRate / 1000;
    QByteArray data(frames * f.bytesPerFrame(), Qt::Uninitialized);
    for (qint64 i = 0; i < frames; ++i) {
        const auto v = qint16(std::lround(8000 * std::sin(2 * M_PI * 440 * double(i) / f.sampleRate)));
        qToLittleEndian(v, data.data() + i * 4);
        qToLittleEndian(v, data.data() + i * 4 + 2);
    }
    return data;
}

// What a stream tells, heard on the test's thread as its owner hears it.
class Listener : public QObject
{
public:
    explicit Listener(SoundStream *stream)
        : m_stream(stream)
    {
        connect(stream, &SoundStream::started, this, [this] { ++started; });
        connect(stream, &SoundStream::finished, this, [this] { ++finished; });
        connect(stream, &SoundStream::captured, this, [this] {
            ++captured;
            if (m_stream)
                taken += m_stream->takeCaptured();
        });
        connect(stream, &SoundStream::failed, this, [this](SoundStream::Failure failure, const QString &detail) {
            failures.append(failure);
            details.append(detail);
        });
    }

    int started = 0;
    int finished = 0;
    int captured = 0;
    QByteArray taken;
    QList<SoundStream::Failure> failures;
    QStringList details;

private:
    QPointer<SoundStream> m_stream;
};

// The library's own bounds: long enough for a loaded machine.
SoundStream::Options testOptions()
{
    SoundStream::Options options;
    options.clientName = "soundstream test";
    return options;
}

std::unique_ptr<SoundStream> recordCd(QByteArray before = {}, SoundStream::Options options = testOptions())
{
    return SoundStream::record([](const SoundFormat &) { return std::optional(cdFormat()); }, std::move(before),
                               options);
}

// Points the library at another server for as long as it lives.
class OtherServer
{
public:
    explicit OtherServer(const QString &path)
        : m_old(qgetenv("PULSE_SERVER"))
    {
        qputenv("PULSE_SERVER", "unix:" + QFile::encodeName(path));
    }
    ~OtherServer() { qputenv("PULSE_SERVER", m_old); }

private:
    QByteArray m_old;
};

} // namespace

enum class Trouble {
    NoServer,
    Refusing,
    NeverAnswering,
    GoesAndComesBack,
    FreezesAndResumes,
    MicrophoneGoes,
    MovedToMonitor,
    UnreadableFile,
};
Q_DECLARE_METATYPE(Trouble)

class TestSoundStream : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void troubles_data();
    void troubles();
    void playsToItsEnd();
    void recordingKeepsWhatCameBefore();
    void stopsAtEveryMoment_data();
    void stopsAtEveryMoment();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestSoundStream::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestSoundStream::troubles_data()
{
    QTest::addColumn<Trouble>("trouble");
    QTest::addColumn<bool>("recording");
    QTest::addColumn<SoundStream::Failure>("expected");
    for (const bool recording : {false, true}) {
        const char *kind = recording ? "recording" : "play";
        QTest::addRow("%s: no server", kind) << Trouble::NoServer << recording << SoundStream::Failure::NoServer;
        QTest::addRow("%s: server refuses", kind) << Trouble::Refusing << recording << SoundStream::Failure::NoServer;
        QTest::addRow("%s: server never answers", kind)
            << Trouble::NeverAnswering << recording << SoundStream::Failure::NoAnswer;
        QTest::addRow("%s: server goes and comes back", kind)
            << Trouble::GoesAndComesBack << recording << SoundStream::Failure::ServerLost;
        QTest::addRow("%s: server freezes and resumes", kind)
            << Trouble::FreezesAndResumes << recording << SoundStream::Failure::Stalled;
    }
    QTest::addRow("recording: microphone goes") << Trouble::MicrophoneGoes << true
                                                << SoundStream::Failure::DeviceLost;
    QTest::addRow("recording: moved to a monitor") << Trouble::MovedToMonitor << true
                                                   << SoundStream::Failure::DeviceLost;
    QTest::addRow("play: unreadable file") << Trouble::UnreadableFile << false << SoundStream::Failure::NoServer;
}

// Each trouble is told once, as what it is; a recording keeps what came
// before; and the next stream works once the server is itself again.
void TestSoundStream::troubles()
{
    QFETCH(Trouble, trouble);
    QFETCH(bool, recording);
    QFETCH(SoundStream::Failure, expected);

    if (trouble == Trouble::UnreadableFile) {
        QVERIFY(!SoundStream::playFile(m_dir->filePath(QStringLiteral("missing.raw")), cdFormat(), 0, 1000,
                                       testOptions()));
        QVERIFY(!SoundStream::playFile(m_dir->path(), cdFormat(), 0, 1000, testOptions()));
        return;
    }

    // What makes the server whole again; done at the end even should the
    // test fail before, for the next test.
    const auto undo = [trouble] {
        switch (trouble) {
        case Trouble::GoesAndComesBack: return soundServer({QStringLiteral("start")});
        case Trouble::FreezesAndResumes: return soundServer({QStringLiteral("resume")});
        case Trouble::MicrophoneGoes: return soundServer({QStringLiteral("microphone"), QStringLiteral("on")});
        default: return true;
        }
    };
    auto restore = qScopeGuard(undo);
    // Servers of the test's own that refuse, or take a connection and never
    // answer.
    QLocalServer other;
    QList<QLocalSocket *> held;
    std::optional<OtherServer> useOther;
    if (trouble == Trouble::NoServer)
        useOther.emplace(m_dir->filePath(QStringLiteral("no-server")));
    if (trouble == Trouble::Refusing || trouble == Trouble::NeverAnswering) {
        QVERIFY(other.listen(m_dir->filePath(QStringLiteral("other"))));
        connect(&other, &QLocalServer::newConnection, &other, [&] {
            while (QLocalSocket *socket = other.nextPendingConnection()) {
                if (trouble == Trouble::Refusing)
                    socket->abort();
                else
                    held.append(socket);
            }
        });
        useOther.emplace(other.fullServerName());
    }

    const QByteArray before = tone(200);
    SoundStream::Options options = testOptions();
    if (trouble == Trouble::NeverAnswering)
        options.startTimeoutMs = 1000;   // it never will
    std::unique_ptr<SoundStream> stream =
        recording ? recordCd(before, options) : SoundStream::playMemory(tone(30000), cdFormat(), 0, options);
    Listener heard(stream.get());
    stream->start();

    const bool whileRunning = trouble == Trouble::GoesAndComesBack || trouble == Trouble::FreezesAndResumes
                              || trouble == Trouble::MicrophoneGoes || trouble == Trouble::MovedToMonitor;
    if (whileRunning) {
        QTRY_VERIFY_WITH_TIMEOUT(stream->elapsedMs() >= 300, Timeout);
        QCOMPARE(heard.started, 1);
    }
    switch (trouble) {
    case Trouble::GoesAndComesBack: QVERIFY(soundServer({QStringLiteral("stop")})); break;
    case Trouble::FreezesAndResumes: QVERIFY(soundServer({QStringLiteral("freeze")})); break;
    case Trouble::MicrophoneGoes: QVERIFY(soundServer({QStringLiteral("microphone"), QStringLiteral("off")})); break;
    case Trouble::MovedToMonitor: QVERIFY(recordingsToMonitor()); break;
    default: break;
    }
    QTRY_COMPARE_WITH_TIMEOUT(heard.failures.size(), 1, Timeout);
    QCOMPARE(heard.failures.first(), expected);
    QCOMPARE(heard.finished, 0);
    if (!whileRunning)
        QCOMPARE(heard.started, 0);

    if (recording) {
        const qint64 elapsed = stream->elapsedMs();
        std::optional<SoundStream::Recording> kept = stream->takeRecording();
        QCOMPARE(kept.has_value(), whileRunning);
        if (kept) {
            const QByteArray all = heard.taken + kept->samples;
            QVERIFY(all.startsWith(before));
            // What came before the trouble is kept, and all of it is sound.
            QVERIFY(cdFormat().bytesToMs(all.size() - before.size()) >= std::min<qint64>(elapsed, 300));
            QCOMPARE(all.size() % cdFormat().bytesPerFrame(), 0);
            if (whileRunning)
                QVERIFY(peak(all.mid(before.size())) > 100);
        }
    }
    stream.reset();
    QCOMPARE(heard.failures.size(), 1);

    // The server is itself again: the next stream works.
    useOther.reset();
    restore.dismiss();
    QVERIFY(undo());
    std::unique_ptr<SoundStream> next =
        recording ? recordCd() : SoundStream::playMemory(tone(300), cdFormat(), 0, testOptions());
    Listener nextHeard(next.get());
    next->start();
    if (recording) {
        QTRY_VERIFY_WITH_TIMEOUT(next->elapsedMs() >= 500, Timeout);
        std::optional<SoundStream::Recording> again = next->takeRecording();
        QVERIFY(again);
        QVERIFY(peak(nextHeard.taken + again->samples) > 100);
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(nextHeard.finished, 1, Timeout);
        QCOMPARE(next->elapsedMs(), 300);
    }
    QVERIFY2(nextHeard.failures.isEmpty(), qPrintable(nextHeard.details.join(u", ")));
}

// A play ends once, at its end, from memory and from a file (a file that is
// shorter than it was said to be ends where it ends).
void TestSoundStream::playsToItsEnd()
{
    const QByteArray sound = tone(400);
    QFile file(m_dir->filePath(QStringLiteral("tone.raw")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(44, '\0') + sound);
    file.close();
    struct Case {
        std::unique_ptr<SoundStream> stream;
        qint64 ms;
    };
    Case cases[] = {
        {SoundStream::playMemory(sound, cdFormat(), cdFormat().msToBytes(100), testOptions()), 400},
        {SoundStream::playFile(file.fileName(), cdFormat(), 44, sound.size(), testOptions()), 400},
        {SoundStream::playFile(file.fileName(), cdFormat(), 44, sound.size() * 10, testOptions()), 400},
    };
    for (Case &c : cases) {
        QVERIFY(c.stream);
        Listener heard(c.stream.get());
        c.stream->start();
        QTRY_COMPARE_WITH_TIMEOUT(heard.finished, 1, Timeout);
        QVERIFY(c.stream->elapsedMs() <= c.ms);
        c.stream.reset();
        QCOMPARE(heard.started, 1);
        QCOMPARE(heard.finished, 1);
        QVERIFY(heard.failures.isEmpty());
    }
}

// A recording goes after what came before it, in the format chosen from the
// microphone's own.
void TestSoundStream::recordingKeepsWhatCameBefore()
{
    const QByteArray before = tone(250);
    SoundFormat offered;
    std::unique_ptr<SoundStream> stream = SoundStream::record(
        [&offered](const SoundFormat &device) {
            offered = device;   // on the stream's thread, before the recording starts
            return std::optional(cdFormat());
        },
        before, testOptions());
    Listener heard(stream.get());
    stream->start();
    QTRY_VERIFY_WITH_TIMEOUT(stream->elapsedMs() >= 500, Timeout);
    std::optional<SoundStream::Recording> recording = stream->takeRecording();
    QVERIFY(recording);
    QCOMPARE(recording->format, cdFormat());
    QVERIFY(offered.isValid());
    const QByteArray all = heard.taken + recording->samples;
    QVERIFY(all.startsWith(before));
    QVERIFY(cdFormat().bytesToMs(all.size() - before.size()) >= 500);
    QVERIFY(peak(all.mid(before.size())) > 100);
}

enum class Moment { AtOnce, FormatChosen, Started, FirstSound, SomeSound, Finished };
Q_DECLARE_METATYPE(Moment)

void TestSoundStream::stopsAtEveryMoment_data()
{
    QTest::addColumn<bool>("recording");
    QTest::addColumn<Moment>("moment");
    QTest::newRow("play, at once") << false << Moment::AtOnce;
    QTest::newRow("play, once started") << false << Moment::Started;
    QTest::newRow("play, at its end") << false << Moment::Finished;
    QTest::newRow("recording, at once") << true << Moment::AtOnce;
    QTest::newRow("recording, as its format is chosen") << true << Moment::FormatChosen;
    QTest::newRow("recording, once started") << true << Moment::Started;
    QTest::newRow("recording, at the first sound") << true << Moment::FirstSound;
    QTest::newRow("recording, after some sound") << true << Moment::SomeSound;
}

// Streams stopped over and over at one moment of their lives, their sound
// taken as it comes and at the end: nothing is lost or told twice, and the
// stream's thread and its owner share nothing unguarded.
void TestSoundStream::stopsAtEveryMoment()
{
    QFETCH(bool, recording);
    QFETCH(Moment, moment);
    const QByteArray sound = tone(60);
    for (int round = 0; round < 15; ++round) {
        const QByteArray before = round % 2 ? tone(20) : QByteArray();
        // Told on the stream's thread as it chooses, just before it takes the
        // format: the stop comes while the thread is busy with it.
        auto choosing = std::make_shared<std::promise<void>>();
        std::future<void> chosen = choosing->get_future();
        std::unique_ptr<SoundStream> stream =
            recording ? SoundStream::record(
                            [choosing](const SoundFormat &) {
                                choosing->set_value();
                                return std::optional(cdFormat());
                            },
                            before, testOptions())
                      : SoundStream::playMemory(sound, cdFormat(), 0, testOptions());
        Listener heard(stream.get());
        stream->start();
        switch (moment) {
        case Moment::AtOnce: break;
        case Moment::FormatChosen:
            QVERIFY(chosen.wait_for(std::chrono::milliseconds(Timeout)) == std::future_status::ready);
            break;
        case Moment::Started: QTRY_COMPARE_WITH_TIMEOUT(heard.started, 1, Timeout); break;
        case Moment::FirstSound: QTRY_VERIFY_WITH_TIMEOUT(heard.captured >= 1, Timeout); break;
        case Moment::SomeSound: QTRY_VERIFY_WITH_TIMEOUT(heard.captured >= 3, Timeout); break;
        case Moment::Finished: QTRY_COMPARE_WITH_TIMEOUT(heard.finished, 1, Timeout); break;
        }
        if (recording) {
            const qint64 elapsed = stream->elapsedMs();
            std::optional<SoundStream::Recording> kept = stream->takeRecording();
            if (moment != Moment::AtOnce)
                QVERIFY(kept);
            if (kept) {
                QCOMPARE(kept->format, cdFormat());
                const QByteArray all = heard.taken + kept->samples;
                QVERIFY(all.startsWith(before));
                QCOMPARE(all.size() % cdFormat().bytesPerFrame(), 0);
                QVERIFY(cdFormat().bytesToMs(all.size() - before.size()) >= elapsed);
            }
        }
        stream.reset();
        QVERIFY2(heard.failures.isEmpty(), qPrintable(heard.details.join(u", ")));
        QVERIFY(heard.finished <= 1);
    }
}

QTEST_GUILESS_MAIN(TestSoundStream)
#include "tst_soundstream.moc"
