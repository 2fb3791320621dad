#include "testdescription.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class tst_TestDescription : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void variantCount_data();
    void variantCount();
    void readVariant();
    void missingKeys();
    void pictureFormat_data();
    void pictureFormat();

private:
    QString write(const QByteArray &text);
    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_TestDescription::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

QString tst_TestDescription::write(const QByteArray &text)
{
    const QString path = m_dir->filePath("settings.ini");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(text);
    return path;
}

void tst_TestDescription::variantCount_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<int>("count");
    QTest::newRow("three") << QByteArray("[Main]\r\nVariantCount=3\r\n") << 3;
    QTest::newRow("zero") << QByteArray("[Main]\nVariantCount=0\n") << 0;
    QTest::newRow("negative") << QByteArray("[Main]\nVariantCount=-2\n") << -2;
    QTest::newRow("word") << QByteArray("[Main]\nVariantCount=three\n") << 0;
    QTest::newRow("fraction") << QByteArray("[Main]\nVariantCount=2.5\n") << 0;
    QTest::newRow("no Main") << QByteArray("[Variant1]\nTest1_Question=a.jpg\n") << 0;
    QTest::newRow("not INI at all") << QByteArray("\x89PNG\r\n\x1a\n garbage") << 0;
    QTest::newRow("empty") << QByteArray() << 0;
}

void tst_TestDescription::variantCount()
{
    QFETCH(QByteArray, ini);
    QFETCH(int, count);
    QCOMPARE(TestDescription::variantCount(write(ini)), count);
}

void tst_TestDescription::readVariant()
{
    QByteArray ini = "[Main]\nVariantCount=2\n[Variant1]\nTest1_Question=wrong.jpg\n[Variant2]\n";
    const char *times[] = {"Test1_Question_Time=11", "Test2_Question_Time=12", "Test3_Question_Time=13",
                           "Test4_Question_Time=14", "Test1_Answer_Time=21",   "Test2_Answer_Time=22",
                           "Test3_Answer_Time=23",   "Test4_Answer_Time=24"};
    for (const char *t : times)
        ini += QByteArray(t) + "\n";
    for (int i = 0; i < 12; ++i)
        ini += QByteArray(TestDescription::pictureKeys()[i]) + "=p" + QByteArray::number(i) + ".bmp\n";
    const TestDescription::Variant v = TestDescription::readVariant(write(ini), 2);
    QCOMPARE(v.questionTime, (std::array<int, 4>{11, 12, 13, 14}));
    QCOMPARE(v.answerTime, (std::array<int, 4>{21, 22, 23, 24}));
    for (int i = 0; i < 12; ++i)
        QCOMPARE(v.pictureNames[i], QString("p%1.bmp").arg(i));
    // The download order: four preparation pictures, then the eight answers.
    QCOMPARE(QString(TestDescription::pictureKeys()[4]), QString("Test1_Answer"));
    QCOMPARE(QString(TestDescription::pictureKeys()[6]), QString("Test2_Answer2"));
    QCOMPARE(QString(TestDescription::pictureKeys()[11]), QString("Test4_Answer"));
}

void tst_TestDescription::missingKeys()
{
    const QString path = write("[Variant1]\nTest1_Question=a.jpg\nTest2_Answer_Time=soon\n");
    const TestDescription::Variant v = TestDescription::readVariant(path, 1);
    QCOMPARE(v.answerTime[1], 0);
    QCOMPARE(v.questionTime[0], 0);
    QCOMPARE(v.pictureNames[0], QString("a.jpg"));
    QCOMPARE(v.pictureNames[10], QString("0")); // Test3_Answer missing
    const TestDescription::Variant none = TestDescription::readVariant(path, 7);
    for (const QString &name : none.pictureNames)
        QCOMPARE(name, QString("0"));
}

void tst_TestDescription::pictureFormat_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QByteArray>("format");
    QTest::newRow("jpg") << "t1.jpg" << QByteArray("JPG");
    QTest::newRow("inside the name") << "t1.jpg.bmp" << QByteArray("JPG");
    QTest::newRow("capitals") << "t1.JPG" << QByteArray("BMP");
    QTest::newRow("jpeg") << "t1.jpeg" << QByteArray("BMP");
    QTest::newRow("bmp") << "t1.bmp" << QByteArray("BMP");
}

void tst_TestDescription::pictureFormat()
{
    QFETCH(QString, first);
    QFETCH(QByteArray, format);
    TestDescription::Variant v;
    v.pictureNames[0] = first;
    v.pictureNames[1] = "other.jpg";
    QCOMPARE(v.pictureFormat(), format);
}

QTEST_APPLESS_MAIN(tst_TestDescription)
#include "tst_testdescription.moc"
