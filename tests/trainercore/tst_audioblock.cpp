/*
 * Tests AudioBlock's two static helpers on int16 buffers. smooth filters samples in place and
 * level reduces a block to a figure from 0 to 100. Data-driven rows pair inputs with expected
 * outputs, and separate tests cover constant signals and independence between calls.
 */
#include "audioblock.h"

#include <QTest>
#include <vector>

class TestAudioBlock : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void smoothing_data();
    void smoothing();
    void equalSamplesStay();
    void blocksStartAfresh();
    void level_data();
    void level();
};

using Samples = std::vector<int16_t>;
Q_DECLARE_METATYPE(Samples)

void TestAudioBlock::smoothing_data()
{
    QTest::addColumn<Samples>("in");
    QTest::addColumn<Samples>("out");
    // Each expected output is 0.667 times the previous output plus 0.333 times the input,
    // truncated: 0.667*999 + 0.333*3000 = 1665.3 gives 1665. The first sample passes through
    // unchanged.
    QTest::newRow("rising step") << Samples{0, 3000, 3000, 3000} << Samples{0, 999, 1665, 2109};
    QTest::newRow("truncates toward zero") << Samples{0, -1001} << Samples{0, -333};
    QTest::newRow("one sample passes") << Samples{-7} << Samples{-7};
    // -32768*0.667 + 32767*0.333 = -10944.8, truncated to -10944, so no step leaves the int16
    // range.
    QTest::newRow("extremes stay in range") << Samples{-32768, 32767, 32767} << Samples{-32768, -10944, 3611};
    QTest::newRow("empty") << Samples{} << Samples{};
}

void TestAudioBlock::smoothing()
{
    QFETCH(Samples, in);
    QFETCH(Samples, out);
    AudioBlock::smooth(in.data(), static_cast<int64_t>(in.size()));
    QCOMPARE(in, out);
}

void TestAudioBlock::equalSamplesStay()
{
    // 0.667 + 0.333 is exactly one: a constant signal must come through unchanged.
    for (int v = -32768; v <= 32767; ++v) {
        // This runs over every int16 value.
        Samples s(4, static_cast<int16_t>(v));
        AudioBlock::smooth(s.data(), 4);
        if (s != Samples(4, static_cast<int16_t>(v)))
            QFAIL(qPrintable(QStringLiteral("value %1 changed to %2").arg(v).arg(s[3])));
    }
}

void TestAudioBlock::blocksStartAfresh()
{
    Samples a{0, 3000};
    Samples b{3000, 3000};
    AudioBlock::smooth(a.data(), 2);
    // If filter state carried over from a, b[0] would be pulled toward 999, but it must stay 3000.
    AudioBlock::smooth(b.data(), 2);
    QCOMPARE(a, (Samples{0, 999}));
    QCOMPARE(b, (Samples{3000, 3000}));
}

void TestAudioBlock::level_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("expected");
    QTest::newRow("silence") << 0 << 0;
    // The expectations match |value|*100/32768 truncated: 32767 gives 99 and -32768 gives 100.
    QTest::newRow("half") << 16384 << 50;
    QTest::newRow("max positive") << 32767 << 99;
    QTest::newRow("max negative") << -32768 << 100;
}

void TestAudioBlock::level()
{
    QFETCH(int, value);
    QFETCH(int, expected);
    const Samples s(1000, static_cast<int16_t>(value));
    QCOMPARE(AudioBlock::level(s.data(), 1000), expected);
    // A zero count must give 0.
    QCOMPARE(AudioBlock::level(s.data(), 0), 0);
}

QTEST_APPLESS_MAIN(TestAudioBlock)
#include "tst_audioblock.moc"
