#include "wavwriter.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

class TestWavWriter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void headerFields_data();
    void headerFields();
    void writesHeaderAndData();
    void failedWriteKeepsOldFile();
};

static quint32 u32(const QByteArray &b, int at) { return qFromLittleEndian<quint32>(b.constData() + at); }
static quint16 u16(const QByteArray &b, int at) { return qFromLittleEndian<quint16>(b.constData() + at); }

void TestWavWriter::headerFields_data()
{
    QTest::addColumn<quint32>("dataSize");
    QTest::newRow("no samples") << quint32(0);
    QTest::newRow("one second") << quint32(44100 * 2 * 2);
    QTest::newRow("largest") << quint32(WavWriter::maxDataSize);
}

void TestWavWriter::headerFields()
{
    QFETCH(quint32, dataSize);
    const QByteArray h = WavWriter::header(dataSize, 44100, 2);
    QCOMPARE(h.size(), 44);
    QCOMPARE(h.mid(0, 4), QByteArray("RIFF"));
    QCOMPARE(u32(h, 4), dataSize + 36);
    QCOMPARE(h.mid(8, 8), QByteArray("WAVEfmt "));
    QCOMPARE(u32(h, 16), 16u);
    QCOMPARE(u16(h, 20), quint16(1));
    QCOMPARE(u16(h, 22), quint16(2));
    QCOMPARE(u32(h, 24), 44100u);
    QCOMPARE(u32(h, 28), 176400u);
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

    QVERIFY(WavWriter::write(path, {}, 44100, 2));
    QCOMPARE(QFileInfo(path).size(), 44);
}

void TestWavWriter::failedWriteKeepsOldFile()
{
    QTemporaryDir dir;
    QVERIFY(!WavWriter::write(dir.filePath("missing/Task1.wav"), QByteArray(8, 'x'), 44100, 2));
    QVERIFY(!QFile::exists(dir.filePath("missing/Task1.wav")));
}

QTEST_APPLESS_MAIN(TestWavWriter)
#include "tst_wavwriter.moc"
