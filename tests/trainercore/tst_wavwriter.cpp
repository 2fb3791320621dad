/*
 * Tests WavWriter: the 44-byte PCM header, writing a file of header plus data, reading a header
 * back for playing, keeping the earlier file when a write fails part way, and turning errno values
 * into reasons in Russian. The partial-failure test lowers the process file-size limit on Unix to
 * make a real write fail.
 */
#include "wavwriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <cerrno>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

class TestWavWriter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void headerFields_data();
    void headerFields();
    void writesHeaderAndData();
    void failedWriteKeepsOldFile_data();
    void failedWriteKeepsOldFile();
    void failureReasons_data();
    void failureReasons();
    void reasonWhereNothingCanBeMade();
    void readHeader_data();
    void readHeader();
};

// Read little-endian fields at byte offsets of the header.
static quint32 u32(const QByteArray &b, int at) { return qFromLittleEndian<quint32>(b.constData() + at); }
static quint16 u16(const QByteArray &b, int at) { return qFromLittleEndian<quint16>(b.constData() + at); }

void TestWavWriter::headerFields_data()
{
    QTest::addColumn<quint32>("dataSize");
    QTest::newRow("no samples") << quint32(0);
    // One second of 16-bit stereo: 44100 × 2 channels × 2 bytes = 176400.
    QTest::newRow("one second") << quint32(44100 * 2 * 2);
    QTest::newRow("largest") << quint32(WavWriter::maxDataSize);
}

void TestWavWriter::headerFields()
{
    QFETCH(quint32, dataSize);
    const QByteArray h = WavWriter::header(dataSize, 44100, 2);
    QCOMPARE(h.size(), 44);
    QCOMPARE(h.mid(0, 4), QByteArray("RIFF"));
    // The RIFF size is the data size plus 36, the 44 header bytes less the 8 of "RIFF" and the
    // size field itself.
    QCOMPARE(u32(h, 4), dataSize + 36);
    QCOMPARE(h.mid(8, 8), QByteArray("WAVEfmt "));
    // A fmt chunk of 16 bytes, format 1 (PCM), then 2 channels.
    QCOMPARE(u32(h, 16), 16u);
    QCOMPARE(u16(h, 20), quint16(1));
    QCOMPARE(u16(h, 22), quint16(2));
    QCOMPARE(u32(h, 24), 44100u);
    // Byte rate: 44100 × 2 channels × 2 bytes = 176400.
    QCOMPARE(u32(h, 28), 176400u);
    // Block align: 2 channels × 2 bytes = 4, then 16 bits per sample.
    QCOMPARE(u16(h, 32), quint16(4));
    QCOMPARE(u16(h, 34), quint16(16));
    QCOMPARE(h.mid(36, 4), QByteArray("data"));
    QCOMPARE(u32(h, 40), dataSize);
}

void TestWavWriter::writesHeaderAndData()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Task1.wav");
    const QByteArray second(176400, '\x05');
    QVERIFY(WavWriter::write(path, second, 44100, 2));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray all = f.readAll();
    QCOMPARE(all.size(), 176400 + 44);
    QCOMPARE(u32(all, 4), 176400u + 36);
    QCOMPARE(all.mid(44), second);

    // Writing again to the same path replaces the file; empty data leaves only the 44-byte header.
    QVERIFY(WavWriter::write(path, {}, 44100, 2));
    QCOMPARE(QFileInfo(path).size(), 44);
}

// The header a recording was written with reads back, for its play; any
// other is refused.
void TestWavWriter::readHeader_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<qint64>("fileSize");
    QTest::addColumn<bool>("read");
    QTest::addColumn<quint32>("rate");
    QTest::addColumn<quint16>("channels");
    QTest::addColumn<qint64>("dataSize"); // what is played
    const QByteArray second = WavWriter::header(176400, 44100, 2);
    QTest::newRow("one second") << second << qint64(44 + 176400) << true << 44100u << quint16(2) << qint64(176400);
    QTest::newRow("empty") << WavWriter::header(0, 44100, 2) << qint64(44) << true << 44100u << quint16(2)
                           << qint64(0);
    QTest::newRow("mono, 8000 Hz") << WavWriter::header(16000, 8000, 1) << qint64(44 + 16000) << true << 8000u
                                   << quint16(1) << qint64(16000);
    // 1003 data bytes are present; frames are 4 bytes, so it rounds down to 1000.
    QTest::newRow("file cut short: what it holds, whole frames") << second << qint64(44 + 1003) << true << 44100u
                                                                 << quint16(2) << qint64(1000);
    // A file longer than its header says plays only the 176400 bytes the header gives.
    QTest::newRow("file longer than said") << second << qint64(44 + 500000) << true << 44100u << quint16(2)
                                           << qint64(176400);
    // 43 bytes cannot hold the header.
    QTest::newRow("cut in the header") << second.left(43) << qint64(43) << false << 0u << quint16(0) << qint64(0);
    QByteArray eightBit = second;
    // Offset 34 holds bits per sample; 8 is refused.
    qToLittleEndian<quint16>(8, eightBit.data() + 34);
    QTest::newRow("8-bit samples") << eightBit << qint64(44 + 176400) << false << 0u << quint16(0) << qint64(0);
    QByteArray floats = second;
    // Offset 20 holds the format code; 3 is not PCM.
    qToLittleEndian<quint16>(3, floats.data() + 20);
    QTest::newRow("not PCM") << floats << qint64(44 + 176400) << false << 0u << quint16(0) << qint64(0);
    // Nine channels are refused, and so are zero.
    QTest::newRow("nine channels") << WavWriter::header(0, 44100, 9) << qint64(44) << false << 0u << quint16(0)
                                   << qint64(0);
    QTest::newRow("no channels") << WavWriter::header(0, 44100, 0) << qint64(44) << false << 0u << quint16(0)
                                 << qint64(0);
    QTest::newRow("rate beyond sound files") << WavWriter::header(0, 400000, 2) << qint64(44) << false << 0u
                                             << quint16(0) << qint64(0);
    QByteArray list = second;
    // The data chunk must follow fmt directly at offset 36; any other chunk there is refused.
    list.replace(36, 4, "LIST");
    QTest::newRow("another chunk before the data") << list << qint64(44 + 176400) << false << 0u << quint16(0)
                                                   << qint64(0);
    QTest::newRow("text") << QByteArray(44, 'x') << qint64(44) << false << 0u << quint16(0) << qint64(0);
}

void TestWavWriter::readHeader()
{
    QFETCH(QByteArray, head);
    QFETCH(qint64, fileSize);
    QFETCH(bool, read);
    const std::optional<WavWriter::Contents> c = WavWriter::readHeader(head, fileSize);
    QCOMPARE(c.has_value(), read);
    if (!read)
        return;
    QTEST(c->sampleRate, "rate");
    QTEST(c->channels, "channels");
    QTEST(c->dataSize, "dataSize");
}

void TestWavWriter::failedWriteKeepsOldFile_data()
{
    QTest::addColumn<int>("bytes"); // data to write, of which only part fits
    QTest::newRow("header fits, data does not") << 176400;
    // 8 bytes: the limit below is 20 bytes, less than the 44-byte header, so even the header
    // cannot be written.
    QTest::newRow("header does not fit") << 8;
}

// The disk fills up part way through: the earlier answer stays whole and no
// half-written file or leftover is seen.
void TestWavWriter::failedWriteKeepsOldFile()
{
#ifndef Q_OS_UNIX
    QSKIP("needs a file size limit to make a write fail");
#else
    QFETCH(int, bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath("Task1.wav");
    const QByteArray earlier(1000, '\x11');
    QVERIFY(WavWriter::write(path, earlier, 44100, 2));

    // Files may grow no further than this while the write runs; a write past
    // it fails (EFBIG) instead of ending the process.
    const rlim_t allowed = bytes > 100 ? 20000 : 20;
    rlimit old{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
    // SIGXFSZ ends the process by default; ignored, it lets the write fail with EFBIG instead.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = allowed;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    QString reason;
    const bool written = WavWriter::write(path, QByteArray(bytes, '\x22'), 44100, 2, &reason);
    // The limit and the handler are restored before any check, because a failed QVERIFY returns at
    // once and would leave them changed.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    QVERIFY(!written);
    QCOMPARE(reason, QString("файл слишком велик"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The earlier file is whole: a header for 1000 bytes, then those bytes.
    QCOMPARE(f.readAll(), WavWriter::header(1000, 44100, 2) + earlier);
    // Hidden is included so that no leftover dot file goes unseen.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Task1.wav"});

    // Where the folder is missing nothing is made.
    QVERIFY(!WavWriter::write(dir.filePath("missing/Task1.wav"), QByteArray(8, 'x'), 44100, 2));
    // The failed write leaves nothing behind at the target path.
    QVERIFY(!QFile::exists(dir.filePath("missing/Task1.wav")));
#endif
}

void TestWavWriter::failureReasons_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("reason");
    // Several errors share one reason: ENOSPC and EDQUOT, EACCES and EPERM, ENOENT and ENOTDIR.
    QTest::newRow("disk full") << int(ENOSPC) << "нет места на диске";
#ifdef EDQUOT
    QTest::newRow("quota") << int(EDQUOT) << "нет места на диске";
#endif
    QTest::newRow("file too large") << int(EFBIG) << "файл слишком велик";
    QTest::newRow("no permission") << int(EACCES) << "нет доступа";
    QTest::newRow("not permitted") << int(EPERM) << "нет доступа";
    QTest::newRow("read-only") << int(EROFS) << "диск защищён от записи";
    QTest::newRow("no folder") << int(ENOENT) << "папка не найдена";
    QTest::newRow("a file on the way") << int(ENOTDIR) << "папка не найдена";
    QTest::newRow("a folder in the place") << int(EISDIR) << "на месте файла находится папка";
    QTest::newRow("disk failing") << int(EIO) << "ошибка чтения или записи на диске";
    // An error with no mapping, or 0, returns the given system text unchanged.
    QTest::newRow("other: the system's words") << int(EMLINK) << "system text";
    QTest::newRow("none: the system's words") << 0 << "system text";
}

void TestWavWriter::failureReasons()
{
    QFETCH(int, error);
    QFETCH(QString, reason);
    QCOMPARE(WavWriter::failureReason(error, "system text"), reason);
}

// The reason comes from what really failed; a written file leaves it alone.
void TestWavWriter::reasonWhereNothingCanBeMade()
{
    QTemporaryDir dir;
    QString reason = "untouched";
    QVERIFY(WavWriter::write(dir.filePath("Task1.wav"), QByteArray(8, 'x'), 44100, 2, &reason));
    // A successful write does not touch the reason.
    QCOMPARE(reason, QString("untouched"));

    QVERIFY(!WavWriter::write(dir.filePath("missing/Task1.wav"), QByteArray(8, 'x'), 44100, 2, &reason));
    QCOMPARE(reason, QString("папка не найдена"));

    // A folder with the file's name stands in the way, so the write fails with its own reason.
    QVERIFY(QDir(dir.path()).mkdir("Task2_1.wav"));
    QVERIFY(!WavWriter::write(dir.filePath("Task2_1.wav"), QByteArray(8, 'x'), 44100, 2, &reason));
    QCOMPARE(reason, QString("на месте файла находится папка"));
}

QTEST_APPLESS_MAIN(TestWavWriter)
#include "tst_wavwriter.moc"
