/*
 * Exercises the WAV layer end to end: 44-byte header writing, RIFF chunk parsing and its refusals,
 * format limits, whole-file writing, sample conversion, resampling, block-by-block conversion
 * through PcmConverter, and the choice of a recording format. The anonymous-namespace helpers
 * build RIFF bytes by hand, field by field in little-endian order, so each test states its file
 * exactly. They also make test sines through convertPcm itself and measure pitch and loudness on
 * decoded 16-bit channels. Each data-driven slot pairs with its _data slot through QTest columns
 * and QFETCH.
 */
#include "wavfile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <cmath>
#include <limits>
#include <vector>

// Needed so WavFormat can be a QTest column and be read back with QFETCH in the conversion,
// resampling and recording tests.
Q_DECLARE_METATYPE(WavFormat)

namespace {

// Writes the value in little-endian order whatever the host, so le16(1) is the bytes 01 00.
QByteArray le16(quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    return QByteArray(b, 2);
}

// Four-byte little-endian field, as RIFF sizes, rates and byte rates are stored.
QByteArray le32(quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    return QByteArray(b, 4);
}

// Builds id, 32-bit size and body. A negative statedSize writes the real body size; any other
// value lets a test state a false size. The pad byte depends on the real body size, so "INFOabc"
// gives 4 + 4 + 7 + 1 = 16 bytes.
QByteArray chunk(const QByteArray &id, const QByteArray &body, qint64 statedSize = -1)
{
    QByteArray c = id + le32(quint32(statedSize < 0 ? body.size() : statedSize)) + body;
    if (body.size() % 2)
        c.append('\0');
    return c;
}

// Writes a 16-byte "fmt " body. The byte rate is computed in 64 bits and then cut to 32. For 2
// channels of 16 bits at 44100 Hz, align is 4 and the byte rate is 176400. The integer division
// truncates, so 12-bit mono gives align 1.
QByteArray fmtBody(int tag, int channels, int rate, int bits)
{
    const int align = channels * bits / 8;
    return le16(quint16(tag)) + le16(quint16(channels)) + le32(quint32(rate))
        + le32(quint32(qint64(rate) * align)) + le16(quint16(align)) + le16(quint16(bits));
}

// A "fmt " body stating the block align as given, not as the format implies.
QByteArray fmtBodyAligned(int tag, int channels, int rate, int bits, int align)
{
    // Same layout as fmtBody, and the byte rate also follows the stated align.
    return le16(quint16(tag)) + le16(quint16(channels)) + le32(quint32(rate))
        + le32(quint32(qint64(rate) * align)) + le16(quint16(align)) + le16(quint16(bits));
}

// The RIFF size counts "WAVE" and every chunk after it, which is the file size less 8.
QByteArray riff(const QByteArray &chunks)
{
    return "RIFF" + le32(quint32(4 + chunks.size())) + "WAVE" + chunks;
}

// Fills only the four fields; anything else in WavFormat keeps its default.
WavFormat format(int channels, int rate, int bits, int tag = WavFormat::Pcm)
{
    WavFormat f;
    f.formatTag = tag;
    f.channels = channels;
    f.sampleRate = rate;
    f.bitsPerSample = bits;
    return f;
}

// Values are packed in the order given, so interleaved frames are listed left, right, left, right.
QByteArray int16Samples(std::initializer_list<qint16> values)
{
    QByteArray out;
    for (qint16 v : values)
        out += le16(quint16(v));
    return out;
}

// A sine of the given frequency in every channel, in 16-bit samples of
// amplitude / 32768.
QByteArray sine(const WavFormat &f, qint64 frames, double frequency, double amplitude = 16000)
{
    QByteArray out;
    for (qint64 i = 0; i < frames; ++i) {
        // Each frame holds one rounded 16-bit value, copied into every channel.
        const auto v = qint16(std::lround(amplitude * std::sin(2 * M_PI * frequency * double(i) / f.sampleRate)));
        for (int c = 0; c < f.channels; ++c)
            out += le16(quint16(v));
    }
    // The sine is made as 16-bit PCM at f's rate and channel count. Only the sample type differs
    // from f, so convertPcm changes the encoding and nothing else.
    WavFormat int16 = f;
    int16.formatTag = WavFormat::Pcm;
    int16.bitsPerSample = 16;
    return WavFile::convertPcm(out, int16, f);
}

// Channel c of 16-bit frames.
std::vector<double> channel(const QByteArray &data, int channels, int c)
{
    std::vector<double> out;
    // Starts at sample c of the first frame and steps one frame of channels * 2 bytes. The at + 1
    // check skips a trailing half sample.
    for (qsizetype at = qsizetype(c) * 2; at + 1 < data.size(); at += channels * 2)
        out.push_back(qFromLittleEndian<qint16>(data.constData() + at));
    return out;
}

// The frequency of a sine from its rising zero crossings, placed between
// samples by linear interpolation.
double frequencyOf(const std::vector<double> &v, int rate)
{
    double first = -1, last = -1;
    int crossings = 0;
    for (size_t i = 1; i < v.size(); ++i) {
        if (v[i - 1] < 0 && v[i] >= 0) {
            // Places the crossing between samples i-1 and i by linear interpolation. For -100 then
            // 300, the fraction is 100 / 400 = 0.25 past i-1.
            const double at = double(i - 1) + -v[i - 1] / (v[i] - v[i - 1]);
            if (first < 0)
                first = at;
            last = at;
            ++crossings;
        }
    }
    // crossings - 1 whole periods span last - first samples. For example, 441 crossings over 44100
    // samples at 44100 Hz gives 440 Hz. Fewer than two crossings return 0.
    return crossings < 2 ? 0 : (crossings - 1) * rate / (last - first);
}

double rms(const std::vector<double> &v, size_t from, size_t to)
{
    double sum = 0;
    for (size_t i = from; i < to; ++i)
        sum += v[i] * v[i];
    // Root mean square over [from, to); an empty range gives 0, not a division by zero.
    return to > from ? std::sqrt(sum / double(to - from)) : 0;
}

QList<qint16> int16Values(const QByteArray &data)
{
    QList<qint16> out;
    // An odd last byte is left out, since it holds no whole sample.
    for (qsizetype i = 0; i + 1 < data.size(); i += 2)
        out.append(qFromLittleEndian<qint16>(data.constData() + i));
    return out;
}

} // namespace

// QtTest runs the private slots in declaration order, and each X_data slot feeds its rows to X.
class TestWavFile : public QObject
{
    Q_OBJECT
private slots:
    void header_data();
    void header();
    void parseChunks_data();
    void parseChunks();
    void parseRejects_data();
    void parseRejects();
    void hostileHeaders_data();
    void hostileHeaders();
    void compressedFormatIsKept();
    void hugeFormatCountsIn64Bits();
    void truncatedDataIsCut();
    void writeReplacesWhole();
    void writeFailureLeavesNothing();
    void convert_data();
    void convert();
    void resampleKeepsTheSound_data();
    void resampleKeepsTheSound();
    void resampleDropsWhatTheTargetCannotHold();
    void blocksMakeTheWhole_data();
    void blocksMakeTheWhole();
    void recordingFormat_data();
    void recordingFormat();
};

void TestWavFile::header_data()
{
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("bits");
    QTest::addColumn<int>("dataSize");
    QTest::newRow("empty 16-bit stereo") << 2 << 44100 << 16 << 0;
    QTest::newRow("one second 16-bit stereo") << 2 << 44100 << 16 << 176400;
    QTest::newRow("one second 8-bit mono") << 1 << 11025 << 8 << 11025;
}

void TestWavFile::header()
{
    QFETCH(int, channels);
    QFETCH(int, rate);
    QFETCH(int, bits);
    QFETCH(int, dataSize);
    const WavFormat f = format(channels, rate, bits);
    // The canonical header is 44 bytes: 12 for RIFF and WAVE, 24 for the fmt chunk and 8 for the
    // data chunk header.
    const QByteArray h = WavFile::makeHeader(f, quint32(dataSize));
    QCOMPARE(h.size(), 44);
    QCOMPARE(h.left(4), QByteArray("RIFF"));
    // 36 is "WAVE" plus the fmt chunk plus the data header; the samples are added to it.
    QCOMPARE(qFromLittleEndian<quint32>(h.constData() + 4), quint32(36 + dataSize));
    QCOMPARE(h.mid(8, 8), QByteArray("WAVEfmt "));
    QCOMPARE(h.mid(16, 4 + 16), le32(16) + fmtBody(1, channels, rate, bits));
    QCOMPARE(h.mid(36, 4), QByteArray("data"));
    QCOMPARE(qFromLittleEndian<quint32>(h.constData() + 40), quint32(dataSize));

    // The stated data bytes are appended, so the parse sees a complete file; their value does not
    // matter here.
    const auto info = WavFile::parse(h + QByteArray(dataSize, '\x80'));
    QVERIFY(info);
    QCOMPARE(info->format, f);
    QCOMPARE(info->dataOffset, 44);
    QCOMPARE(info->dataSize, dataSize);
    // Each non-empty row is exactly one second: 176400 = 44100 * 2 * 2 and 11025 = 11025 * 1 * 1.
    QCOMPARE(info->durationMs(), dataSize ? 1000 : 0);
}

void TestWavFile::parseChunks_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("tag");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("dataOffset");
    QTest::addColumn<int>("dataSize");

    // Eight 0x01 bytes in every row let parseChunks check that the offset lands on the samples.
    const QByteArray samples(8, '\1');
    const QByteArray fmt = chunk("fmt ", fmtBody(1, 2, 22050, 16));
    // An odd-sized chunk is followed by a pad byte that is not in its size.
    QTest::newRow("odd LIST before fmt, fact before data")
        << riff(chunk("LIST", "INFOabc") + fmt + chunk("fact", le32(2)) + chunk("data", samples))
        << 1 << 2 << 12 + 16 + 24 + 12 + 8 << 8;
    // An 18-byte body, 16 plus a zero cbSize, makes a 26-byte chunk: 12 + 26 + 8 = 46.
    QTest::newRow("fmt with cbSize")
        << riff(chunk("fmt ", fmtBody(1, 1, 8000, 8) + le16(0)) + chunk("data", samples))
        << 1 << 1 << 12 + 26 + 8 << 8;
    // Forty bytes after the 16 base: cbSize 22, 16 valid bits, channel mask 3, then a 16-byte
    // sub-format whose first two bytes are 3. The row expects tag 3, taken from the sub-format
    // rather than 0xFFFE.
    const QByteArray extensible = fmtBody(0xFFFE, 2, 48000, 16) + le16(22) + le16(16) + le32(3)
        + le16(3) + QByteArray(14, '\0');   // sub-format: IEEE float
    QTest::newRow("extensible float")
        << riff(chunk("fmt ", extensible) + chunk("data", samples)) << 3 << 2 << 12 + 48 + 8 << 8;
    // Chunks after the data are allowed; the offset is 12 + 24 + 8 = 44.
    QTest::newRow("chunks after data")
        << riff(fmt + chunk("data", samples) + chunk("LIST", "INFO")) << 1 << 2 << 12 + 24 + 8 << 8;
}

void TestWavFile::parseChunks()
{
    QFETCH(QByteArray, file);
    QFETCH(int, tag);
    QFETCH(int, channels);
    QFETCH(int, dataOffset);
    QFETCH(int, dataSize);
    QString error;
    const auto info = WavFile::parse(file, &error);
    QVERIFY2(info, qPrintable(error));
    QCOMPARE(info->format.formatTag, tag);
    QCOMPARE(info->format.channels, channels);
    QCOMPARE(info->dataOffset, dataOffset);
    QCOMPARE(info->dataSize, dataSize);
    // Proves the reported range covers the samples and no pad byte or neighbouring chunk.
    QCOMPARE(file.mid(info->dataOffset, info->dataSize), QByteArray(8, '\1'));
}

void TestWavFile::parseRejects_data()
{
    QTest::addColumn<QByteArray>("file");
    const QByteArray fmt = chunk("fmt ", fmtBody(1, 2, 44100, 16));
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not RIFF") << QByteArray("ID3\3\0\0\0\0\0\0\0\0\0\0\0\0");
    QTest::newRow("RIFF but not WAVE") << ("RIFF" + le32(4) + "AVI ");
    QTest::newRow("no fmt") << riff(chunk("data", "abcd"));
    QTest::newRow("no data") << riff(fmt);
    QTest::newRow("short fmt") << riff(chunk("fmt ", "abcd") + chunk("data", "abcd"));
    // The LIST chunk's stated size runs far past the end, so its fmt chunk is never reached and
    // the parse must fail rather than read beyond the bytes.
    QTest::newRow("chunk size past the end") << riff(chunk("LIST", "INFO", 0x7ffffff0) + fmt);
}

void TestWavFile::parseRejects()
{
    QFETCH(QByteArray, file);
    QString error;
    QVERIFY(!WavFile::parse(file, &error));
    // Every refusal must come with a reason, not only a null result.
    QVERIFY(!error.isEmpty());
}

// 44-byte files as a course could hold them: a canonical header whose numbers
// no sound has.
void TestWavFile::hostileHeaders_data()
{
    QTest::addColumn<QByteArray>("fmt");
    QTest::addColumn<QString>("reason");
    QTest::newRow("2,147,483,647 Hz") << fmtBody(1, 2, 2147483647, 16) << QStringLiteral("2147483647 Hz");
    QTest::newRow("1,459,661,892 Hz") << fmtBody(1, 1, 1459661892, 8) << QStringLiteral("1459661892 Hz");
    // 384001 Hz is the first refused rate; 384000 Hz is used as a valid target in the resampling
    // rows.
    QTest::newRow("above 384 kHz") << fmtBody(1, 2, 384001, 16) << QStringLiteral("384001 Hz");
    QTest::newRow("0 Hz") << fmtBody(1, 2, 0, 16) << QStringLiteral("0 Hz");
    // 65535 * 2 = 131070 does not fit the 16-bit align field, so it is masked to 65534.
    QTest::newRow("65535 channels") << fmtBodyAligned(1, 65535, 44100, 16, 65535 * 2 & 0xffff)
                                    << QStringLiteral("65535 channels");
    QTest::newRow("9 channels") << fmtBody(1, 9, 44100, 16) << QStringLiteral("9 channels");
    QTest::newRow("no channels") << fmtBody(1, 0, 44100, 16) << QStringLiteral("0 channels");
    QTest::newRow("12-bit PCM") << fmtBodyAligned(1, 1, 44100, 12, 2) << QStringLiteral("12-bit");
    QTest::newRow("8-bit float") << fmtBodyAligned(3, 1, 44100, 8, 1) << QStringLiteral("8-bit");
    // A 16-bit stereo frame is 4 bytes; a stated align of 2 is refused even though the fields that
    // describe the samples are fine.
    QTest::newRow("block align not the frame")
        << fmtBodyAligned(1, 2, 44100, 16, 2) << QStringLiteral("block align 2");
}

void TestWavFile::hostileHeaders()
{
    QFETCH(QByteArray, fmt);
    QFETCH(QString, reason);
    // An empty data chunk keeps the file at the canonical 12 + 24 + 8 bytes.
    const QByteArray file = riff(chunk("fmt ", fmt) + chunk("data", {}));
    QCOMPARE(file.size(), 44);
    QString error;
    QVERIFY(!WavFile::parse(file, &error));
    QVERIFY2(error.contains(reason), qPrintable(error));

    // The chunks themselves are sound; only the format is refused.
    QBuffer buffer;
    buffer.setData(file);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    // parseChunks reads only the chunk layout from a device. Format checks come after it in
    // checkFormat, so layout succeeds here while the format fails.
    const auto chunks = WavFile::parseChunks(buffer, &error);
    QVERIFY(chunks);
    QCOMPARE(chunks->dataOffset, 44);
    QCOMPARE(chunks->dataSize, 0);
    QVERIFY(!WavFile::checkFormat(*chunks));

    // The same file read from disk through readInfo must give the same reason as parse.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("empty.wav"));
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(file);
    out.close();
    QVERIFY(!WavFile::readInfo(path, &error));
    QVERIFY2(error.contains(reason), qPrintable(error));
}

void TestWavFile::compressedFormatIsKept()
{
    // IMA ADPCM: 4-bit samples in blocks; the decoder's business, not ours.
    const QByteArray file = riff(chunk("fmt ", fmtBodyAligned(0x11, 1, 22050, 4, 512)) + chunk("data", QByteArray(512, '\0')));
    QString error;
    const auto info = WavFile::parse(file, &error);
    QVERIFY2(info, qPrintable(error));
    QCOMPARE(info->format.formatTag, 0x11);
    QVERIFY(info->format.isSound());
    QVERIFY(!info->format.isLinear());
}

void TestWavFile::hugeFormatCountsIn64Bits()
{
    // Sizes and times of a header nobody checked yet must not overflow.
    const WavFormat f = format(65535, 2147483647, 32);
    // About 5.6e14 bytes per second, far past 32 bits, so byteRate must be computed in 64 bits.
    QCOMPARE(f.byteRate(), Q_INT64_C(2147483647) * 65535 * 4);
    QCOMPARE(f.bytesToMs(f.byteRate() * 3), 3000);
    QCOMPARE(f.msToBytes(1000), f.byteRate());
    // Even the largest millisecond count must not wrap to a negative byte count.
    QVERIFY(f.msToBytes(std::numeric_limits<qint64>::max()) > 0);
    // The expected value splits max into quotient and remainder before multiplying by 1000, since
    // max * 1000 would overflow. bytesToMs must match that split exactly.
    QCOMPARE(format(2, 44100, 16).bytesToMs(std::numeric_limits<qint64>::max()),
             std::numeric_limits<qint64>::max() / 176400 * 1000
                 + std::numeric_limits<qint64>::max() % 176400 * 1000 / 176400);
    // Ten seconds at 176400 bytes per second.
    QCOMPARE(format(2, 44100, 16).msToBytes(10000), 1764000);
}

void TestWavFile::truncatedDataIsCut()
{
    // A data chunk that claims more than the file holds, ending mid-frame.
    const QByteArray file = riff(chunk("fmt ", fmtBody(1, 2, 44100, 16)))
        + "data" + le32(1000) + QByteArray(10, '\0');
    const auto info = WavFile::parse(file);
    QVERIFY(info);
    QCOMPARE(info->dataSize, 8);
}

void TestWavFile::writeReplacesWhole()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("temp.wav"));
    const WavFormat f = format(2, 44100, 16);
    // A first, larger write leaves a file that the second write must replace completely, with no
    // tail of the old 4000 bytes.
    QVERIFY(WavFile::write(path, f, QByteArray(4000, '\7')));
    const QByteArray samples = int16Samples({1, -1, 300, -300});
    QVERIFY(WavFile::write(path, f, samples));

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QCOMPARE(bytes, WavFile::makeHeader(f, 8) + samples);
    const auto info = WavFile::readInfo(path);
    QVERIFY(info);
    QCOMPARE(WavFile::readData(path, *info), samples);
    // Only the target file remains, so no side files are left behind by the write.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("temp.wav")});
}

void TestWavFile::writeFailureLeavesNothing()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The target is a folder: the write fails, and the folder is untouched.
    const QString folder = dir.filePath(QStringLiteral("temp.wav"));
    QVERIFY(QDir().mkdir(folder));
    // Writing onto a folder path fails and must leave the folder a folder.
    QVERIFY(!WavFile::write(folder, format(2, 44100, 16), QByteArray(4, '\0')));
    QVERIFY(QFileInfo(folder).isDir());
    // A missing parent folder also fails the write, and the check below shows no file was created
    // for either failure.
    QVERIFY(!WavFile::write(dir.filePath(QStringLiteral("missing/temp.wav")), format(2, 44100, 16), {}));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
    // readInfo on an absent file returns nothing.
    QVERIFY(!WavFile::readInfo(dir.filePath(QStringLiteral("none.wav"))));
}

void TestWavFile::convert_data()
{
    QTest::addColumn<WavFormat>("from");
    QTest::addColumn<WavFormat>("to");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected");

    const QByteArray stereo = int16Samples({1000, 3000, -20000, -10000});
    // Each frame's two channels are averaged: (1000 + 3000) / 2 = 2000 and (-20000 - 10000) / 2 =
    // -15000.
    QTest::newRow("stereo to mono mixes")
        << format(2, 44100, 16) << format(1, 44100, 16) << stereo << int16Samples({2000, -15000});
    QTest::newRow("mono to stereo spreads")
        << format(1, 44100, 16) << format(2, 44100, 16) << int16Samples({5, -7})
        << int16Samples({5, 5, -7, -7});
    // Channels beyond the target's count are mixed in, not dropped: source
    // channel c goes to target channel c % count, averaged.
    QTest::newRow("4 to 2: back channels heard")
        << format(4, 48000, 16) << format(2, 48000, 16) << int16Samples({0, 0, 16000, 16000})
        << int16Samples({8000, 8000});
    // First frame: channels 0 and 2 give (1000 + 3000) / 2 = 2000, and channels 1 and 3 give
    // -2000. Second frame: (0 + 0) / 2 = 0 and (0 + 400) / 2 = 200.
    QTest::newRow("4 to 2: left and right kept apart")
        << format(4, 48000, 16) << format(2, 48000, 16) << int16Samples({1000, -1000, 3000, -3000, 0, 0, 0, 400})
        << int16Samples({2000, -2000, 0, 200});
    // Channels 0 and 2 share target 0, giving (100 + 900) / 2 = 500; channel 1 alone gives 600.
    QTest::newRow("3 to 2")
        << format(3, 48000, 16) << format(2, 48000, 16) << int16Samples({100, 600, 900})
        << int16Samples({500, 600});
    // Even channels average (300 + 600 + 900) / 3 = 600, and odd channels average (0 + 30 + 60) /
    // 3 = 30.
    QTest::newRow("6 to 2")
        << format(6, 48000, 16) << format(2, 48000, 16) << int16Samples({300, 0, 600, 30, 900, 60})
        << int16Samples({600, 30});
    // The eight values sum to 32, and 32 / 8 = 4.
    QTest::newRow("8 to mono")
        << format(8, 48000, 16) << format(1, 48000, 16) << int16Samples({8, 16, 24, 32, -8, -16, -24, 0})
        << int16Samples({4});
    // Target channel c takes source channel c % 2, so the pair repeats.
    QTest::newRow("stereo to 4 repeats the pair")
        << format(2, 48000, 16) << format(4, 48000, 16) << int16Samples({5, -7})
        << int16Samples({5, -7, 5, -7});
    QTest::newRow("mono to 8 spreads")
        << format(1, 48000, 16) << format(8, 48000, 16) << int16Samples({9})
        << int16Samples({9, 9, 9, 9, 9, 9, 9, 9});
    // Target 0 averages -1 and 0.5, giving -0.25. Target 1 averages -1 and 0, giving -0.5.
    // Unsigned 8-bit stores these as 128 - 32 = 0x60 and 128 - 64 = 0x40.
    QTest::newRow("4 channels of 24 bits to 2 of 8")
        << format(4, 48000, 24) << format(2, 48000, 8)
        << QByteArray("\0\0\x80" "\0\0\x80" "\0\0\x40" "\0\0\0", 12)   // -1, -1, 0.5, 0
        << QByteArray("\x60\x40", 2);                                      // -0.25, -0.5
    // Unsigned 8-bit is offset by 128 and scaled by 256: 0x80 is 0, 0xff is 127 * 256 = 32512, and
    // 0x00 is -32768.
    QTest::newRow("8-bit to 16-bit")
        << format(1, 8000, 8) << format(1, 8000, 16) << QByteArray("\x80\xff\x00", 3)
        << int16Samples({0, 32512, -32768});
    // The reverse keeps the high byte plus 128: 32767 gives 127 + 128 = 0xff, and -32768 gives 0.
    QTest::newRow("16-bit to 8-bit")
        << format(1, 8000, 16) << format(1, 8000, 8) << int16Samples({0, 32767, -32768})
        << QByteArray("\x80\xff\x00", 3);
    // Float is scaled by 32768 and clipped: 0.5 gives 16384, -1 gives -32768, and 2 is held at
    // 32767.
    QTest::newRow("float to 16-bit")
        << format(1, 8000, 32, WavFormat::Float) << format(1, 8000, 16)
        << (le32(0x3f000000) + le32(0xbf800000) + le32(0x40000000))   // 0.5, -1, 2 (clipped)
        << int16Samples({16384, -32768, 32767});
    // Only the whole frame (10, 20) is mixed, to 15; the lone 30 is dropped.
    QTest::newRow("partial frame dropped")
        << format(2, 8000, 16) << format(1, 8000, 16) << int16Samples({10, 20, 30})
        << int16Samples({15});
    // Tag 2 with 4-bit samples is not converted, and the result is empty.
    QTest::newRow("unknown source format")
        << format(1, 8000, 4, 2) << format(1, 8000, 16) << QByteArray(4, '\0') << QByteArray();
    // Would be gigabytes per second of sound: refused, not allocated.
    QTest::newRow("target rate beyond sound")
        << format(1, 8000, 16) << format(1, 2147483647, 16) << int16Samples({1, 2}) << QByteArray();
    QTest::newRow("target channels beyond sound")
        << format(1, 8000, 16) << format(65535, 8000, 16) << int16Samples({1, 2}) << QByteArray();
    // The resampler goes no further than 256 times up or down.
    QTest::newRow("rates 441 times apart")
        << format(1, 100, 16) << format(1, 44100, 16) << int16Samples({1, 2}) << QByteArray();
    // Empty input gives empty output, even across a rate change.
    QTest::newRow("nothing") << format(2, 48000, 16) << format(1, 44100, 16) << QByteArray() << QByteArray();
}

void TestWavFile::convert()
{
    QFETCH(WavFormat, from);
    QFETCH(WavFormat, to);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expected);
    const QByteArray out = WavFile::convertPcm(input, from, to);
    // Sample values are compared first so that a failing 16-bit row prints numbers; the byte
    // comparison then covers every row.
    if (to.bitsPerSample == 16)
        QCOMPARE(int16Values(out), int16Values(expected));
    QCOMPARE(out, expected);
}

void TestWavFile::resampleKeepsTheSound_data()
{
    QTest::addColumn<WavFormat>("from");
    QTest::addColumn<WavFormat>("to");
    QTest::addColumn<double>("frequency");
    QTest::newRow("48 to 44.1 kHz stereo") << format(2, 48000, 16) << format(2, 44100, 16) << 440.0;
    QTest::newRow("44.1 to 48 kHz stereo") << format(2, 44100, 16) << format(2, 48000, 16) << 440.0;
    QTest::newRow("8 to 96 kHz mono") << format(1, 8000, 16) << format(1, 96000, 16) << 1000.0;
    QTest::newRow("96 to 8 kHz mono") << format(1, 96000, 16) << format(1, 8000, 16) << 1000.0;
    QTest::newRow("22.05 to 384 kHz, stereo to mono") << format(2, 22050, 16) << format(1, 384000, 16) << 3000.0;
    QTest::newRow("44.1 to 16 kHz, mono to stereo") << format(1, 44100, 16) << format(2, 16000, 16) << 440.0;
    QTest::newRow("48 to 44.1 kHz, 4 to 2 channels") << format(4, 48000, 16) << format(2, 44100, 16) << 440.0;
    QTest::newRow("7999 to 8000 Hz") << format(1, 7999, 16) << format(1, 8000, 16) << 440.0;
}

// A sine resampled keeps its pitch, its loudness and its length, in every
// channel.
void TestWavFile::resampleKeepsTheSound()
{
    QFETCH(WavFormat, from);
    QFETCH(WavFormat, to);
    QFETCH(double, frequency);
    // For 48 kHz this is 72007 frames, so the output length is not a round number of frames.
    const qint64 frames = qint64(from.sampleRate) * 3 / 2 + 7;   // 1.5 s and a bit
    const QByteArray out = WavFile::convertPcm(sine(from, frames, frequency), from, to);
    // Output frames are the input frames scaled by the rate ratio and truncated. For 48 to 44.1
    // kHz, 72007 * 44100 / 48000 = 66156 frames of 4 bytes.
    QCOMPARE(out.size(), frames * to.sampleRate / from.sampleRate * to.blockAlign());
    for (int c = 0; c < to.channels; ++c) {
        const std::vector<double> v = channel(out, to.channels, c);
        const double heard = frequencyOf(v, to.sampleRate);
        // Pitch must hold within 0.2%, which is 0.88 Hz at 440 Hz.
        QVERIFY2(std::abs(heard - frequency) < frequency * 0.002,
                 qPrintable(QStringLiteral("channel %1: %2 Hz").arg(c).arg(heard)));
        // Away from the ends, where the resampler has the sound on both sides.
        const double level = rms(v, v.size() / 10, v.size() * 9 / 10);
        // A sine of amplitude 16000 has an RMS of about 11314; the check allows 320 either way.
        QVERIFY2(std::abs(level - 16000 / std::sqrt(2.0)) < 16000 * 0.02,
                 qPrintable(QStringLiteral("channel %1: rms %2").arg(c).arg(level)));
        // The sound starts where it did: no delay of the resampler's.
        QVERIFY2(std::abs(v[size_t(to.sampleRate / frequency / 4)]) > 15000,
                 qPrintable(QStringLiteral("channel %1: first peak %2").arg(c).arg(v[size_t(to.sampleRate / frequency / 4)])));
    }
}

// A tone above half the target's rate cannot be held by it: a resampler
// leaves it out instead of folding it back as a false, lower tone.
void TestWavFile::resampleDropsWhatTheTargetCannotHold()
{
    const WavFormat from = format(1, 48000, 16);
    const WavFormat to = format(1, 8000, 16);
    // 6000 Hz is above 4000 Hz, half of 8000. One second in gives 8000 frames of 2 bytes out.
    const QByteArray out = WavFile::convertPcm(sine(from, 48000, 6000), from, to);
    QCOMPARE(out.size(), 8000 * 2);
    const std::vector<double> v = channel(out, 1, 0);
    // From 0.1 s to 0.9 s, the remaining level must stay under 160, which is 1% of the amplitude.
    const double level = rms(v, 800, 7200);
    QVERIFY2(level < 16000 * 0.01, qPrintable(QStringLiteral("rms %1").arg(level)));
}

void TestWavFile::blocksMakeTheWhole_data()
{
    QTest::addColumn<WavFormat>("from");
    QTest::addColumn<WavFormat>("to");
    QTest::addColumn<int>("blockBytes");
    const WavFormat device = format(2, 48000, 16);
    const WavFormat course = format(2, 44100, 16);
    // 3840 bytes are 960 stereo 16-bit frames, 20 ms at 48 kHz.
    QTest::newRow("48 to 44.1 kHz in device blocks") << device << course << 3840;
    // 1001 is not a multiple of 4, so frames are split across pushes.
    QTest::newRow("48 to 44.1 kHz, blocks that cut frames") << device << course << 1001;
    QTest::newRow("48 to 44.1 kHz, a byte at a time") << device << course << 1;
    // Larger than the whole source, so a single push holds everything.
    QTest::newRow("48 to 44.1 kHz in one block") << device << course << (1 << 30);
    // A 48-fold rise, mono to 8 float channels, in 333-byte pieces that split frames.
    QTest::newRow("8 to 384 kHz, 8 channels") << format(1, 8000, 16) << format(8, 384000, 32, WavFormat::Float) << 333;
    QTest::newRow("the same format, frames cut") << device << device << 999;
    // A 24-bit stereo frame is 6 bytes, so 7-byte pieces rarely end on a frame.
    QTest::newRow("same rate, 24 bits to 16, frames cut") << format(2, 48000, 24) << format(1, 48000, 16) << 7;
}

// A sound converted as it comes, in blocks of any size, is the sound
// converted whole: nothing lost, doubled or clicking at a block's edge.
void TestWavFile::blocksMakeTheWhole()
{
    QFETCH(WavFormat, from);
    QFETCH(WavFormat, to);
    QFETCH(int, blockBytes);
    // A quarter second plus 3 frames, so the length is not a round number.
    const qint64 frames = from.sampleRate / 4 + 3;
    const QByteArray source = sine(from, frames, 440);
    // The generated source must be whole frames for the length checks below to hold.
    QCOMPARE(source.size(), frames * from.blockAlign());
    const QByteArray whole = WavFile::convertPcm(source, from, to);
    QCOMPARE(whole.size(), frames * to.sampleRate / from.sampleRate * to.blockAlign());

    PcmConverter converter(from, to);
    QVERIFY(converter.isValid());
    QByteArray pieces;
    qint64 lastSize = 0;
    // mid past the end gives a shorter last piece, so the final push may hold a partial block.
    for (qsizetype at = 0; at < source.size(); at += blockBytes) {
        converter.push(source.mid(at, blockBytes), pieces);
        // The output never runs ahead of the source.
        QVERIFY(pieces.size() <= converter.framesIn() * to.sampleRate / from.sampleRate * to.blockAlign());
        // push only adds to pieces; it never shrinks what was already produced.
        QVERIFY(pieces.size() >= lastSize);
        lastSize = pieces.size();
    }
    // framesIn counts whole frames, so after the last push it equals the source's frame count
    // however the bytes were cut.
    QCOMPARE(converter.framesIn(), frames);
    // finish adds whatever the converter still holds, after which the pieces must match the
    // one-shot conversion byte for byte.
    converter.finish(pieces);
    QCOMPARE(pieces.size(), whole.size());
    QVERIFY(pieces == whole);
}

void TestWavFile::recordingFormat_data()
{
    QTest::addColumn<WavFormat>("templ");
    QTest::addColumn<WavFormat>("device");
    QTest::addColumn<WavFormat>("expected");
    const WavFormat device = format(2, 48000, 16);
    QTest::newRow("a microphone's format is kept")
        << format(1, 22050, 8) << device << format(1, 22050, 8);
    QTest::newRow("96 kHz stereo is kept") << format(2, 96000, 24) << device << format(2, 96000, 24);
    // An 8-channel template is replaced by the device's format.
    QTest::newRow("8 channels: the device's") << format(8, 48000, 16) << device << device;
    QTest::newRow("384 kHz, 8 channels, 32 bits: the device's")
        << format(8, 384000, 32) << device << device;
    // 96001 Hz is just past 96000 Hz, which is kept in the row above, so the device's format is
    // used.
    QTest::newRow("96,001 Hz: the device's") << format(2, 96001, 16) << device << device;
    // Tag 7 is not linear PCM, so the device's format is used.
    QTest::newRow("compressed: the device's") << format(1, 8000, 8, 7) << device << device;
    // 48000 Hz is 480 times 100 Hz, past the 256-fold limit the conversion rows show.
    QTest::newRow("too slow to convert to: the device's") << format(2, 100, 16) << device << device;
    // From a 6-channel 192 kHz float device, the result keeps the float samples but cuts to 2
    // channels and 96 kHz.
    QTest::newRow("a device beyond a microphone is cut")
        << format(6, 192000, 16) << format(6, 192000, 32, WavFormat::Float)
        << format(2, 96000, 32, WavFormat::Float);
}

void TestWavFile::recordingFormat()
{
    QFETCH(WavFormat, templ);
    QFETCH(WavFormat, device);
    QFETCH(WavFormat, expected);
    const WavFormat got = WavFile::recordingFormat(templ, device);
    QCOMPARE(got, expected);
    // Whatever the inputs, the chosen format must pass isRecordable.
    QVERIFY(got.isRecordable());
}

// Runs the tests with a QCoreApplication and no GUI. The moc output is included because the
// Q_OBJECT class is defined in this file.
QTEST_GUILESS_MAIN(TestWavFile)
#include "tst_wavfile.moc"
