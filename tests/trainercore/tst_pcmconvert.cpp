/*
 * Tests PcmConvert::toInt16, which turns raw sample bytes of a given Format into int16 samples.
 * Each row packs its input with raw and derives the sample count from bytesPerSample. The output
 * is then compared sample by sample with the expected values.
 */
#include "pcmconvert.h"

#include <QTest>
#include <cstring>
#include <limits>

using PcmConvert::Format;

class tst_PcmConvert : public QObject
{
    Q_OBJECT
private slots:
    void toInt16_data();
    void toInt16();
    void inPlaceInt16();
};

namespace {
// Appends each value's bytes in host byte order, matching how native samples lie in memory.
template <typename T>
QByteArray raw(std::initializer_list<T> values)
{
    QByteArray out;
    for (T v : values)
        out.append(reinterpret_cast<const char *>(&v), sizeof v);
    return out;
}
} // namespace

void tst_PcmConvert::toInt16_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QList<qint16>>("expected");

    // Unsigned 8-bit is centred at 0x80 and shifted up eight bits: 0xC0 is 64 above centre, which
    // gives 64*256 = 16384.
    QTest::newRow("8-bit unsigned") << int(Format::UInt8) << QByteArray("\x00\x80\xff\xc0", 4)
                                    << QList<qint16>{-32768, 0, 32512, 16384};
    QTest::newRow("16-bit") << int(Format::Int16) << raw<qint16>({-32768, -1, 0, 1, 32767})
                            << QList<qint16>{-32768, -1, 0, 1, 32767};
    // Only the upper 16 bits survive. -65536 is 0xFFFF0000 and gives -1, while 65535 lies wholly
    // in the lower half and gives 0.
    QTest::newRow("32-bit") << int(Format::Int32)
                            << raw<qint32>({std::numeric_limits<qint32>::min(), -65536, 65535, 0x40000000,
                                            std::numeric_limits<qint32>::max()})
                            << QList<qint16>{-32768, -1, 0, 16384, 32767};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Values outside -1..1 clip to the int16 limits and NaN gives 0, while 0.5 maps to 16383.
    QTest::newRow("float, clipped") << int(Format::Float) << raw<float>({-1.0f, -2.5f, 0.0f, 0.5f, 1.0f, 7.0f, nan})
                                    << QList<qint16>{-32768, -32768, 0, 16383, 32767, 32767, 0};
}

void tst_PcmConvert::toInt16()
{
    QFETCH(int, format);
    QFETCH(QByteArray, input);
    QFETCH(QList<qint16>, expected);
    const Format f = Format(format);
    // The input must hold whole samples, or the count below would drop trailing bytes.
    QCOMPARE(input.size() % PcmConvert::bytesPerSample(f), 0);
    const qint64 count = input.size() / PcmConvert::bytesPerSample(f);
    QCOMPARE(count, expected.size());
    QList<int16_t> out(count + 1, 12345); // the sample after the last stays
    PcmConvert::toInt16(f, input.constData(), count, out.data());
    for (int i = 0; i < count; ++i)
        QCOMPARE(qint16(out[i]), expected[i]);
    QCOMPARE(out[count], int16_t(12345));
}

// 16-bit samples may be converted where they lie.
void tst_PcmConvert::inPlaceInt16()
{
    QByteArray data = raw<qint16>({5, -6, 7});
    // The same buffer is both source and destination.
    PcmConvert::toInt16(Format::Int16, data.constData(), 3, reinterpret_cast<int16_t *>(data.data()));
    QCOMPARE(data, raw<qint16>({5, -6, 7}));
}

QTEST_MAIN(tst_PcmConvert)
#include "tst_pcmconvert.moc"
