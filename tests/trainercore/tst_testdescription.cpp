/*
 * Tests how TestDescription reads a settings INI file: the variant count in [Main], a count parsed
 * from text with its limit of 0 to 10000, the kind of problem a refused count has, one variant's
 * times and twelve picture names, and the picture format. Each test writes its INI text to
 * settings.ini with write(), in a temporary folder that init() makes afresh before every test
 * function. The path then goes to a static reader. Data rows pair an input with the result
 * expected, and refused stands for an empty optional through value_or.
 */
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
    void variantCountFrom_data();
    void variantCountFrom();
    void countProblem_data();
    void countProblem();
    void readVariant_data();
    void readVariant();
    void missingKeys();
    void iniAsWindowsReadsIt_data();
    void iniAsWindowsReadsIt();
    void pictureFormat_data();
    void pictureFormat();

private:
    QString write(const QByteArray &text);
    // Replaced by init() before each test function; replacing it deletes the previous folder along
    // with its files.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_TestDescription::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

QString tst_TestDescription::write(const QByteArray &text)
{
    // Every call uses the same file name, so a second write in one test replaces the first file.
    const QString path = m_dir->filePath("settings.ini");
    QFile f(path);
    // On a failed open it returns an empty QString, and nothing is written.
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(text);
    return path;
}

namespace {
// No accepted count is negative, so value_or(refused) can never be confused with a valid result.
constexpr int refused = -1; // no count: the caller refuses the description
}

void tst_TestDescription::variantCount_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<int>("count");
    QTest::newRow("three") << QByteArray("[Main]\r\nVariantCount=3\r\n") << 3;
    QTest::newRow("zero") << QByteArray("[Main]\nVariantCount=0\n") << 0;
    QTest::newRow("negative") << QByteArray("[Main]\nVariantCount=-2\n") << refused;
    QTest::newRow("word") << QByteArray("[Main]\nVariantCount=three\n") << refused;
    QTest::newRow("fraction") << QByteArray("[Main]\nVariantCount=2.5\n") << refused;
    // Without a count there are no variants, which is not a wrong count.
    QTest::newRow("no Main") << QByteArray("[Variant1]\nTest1_Question=a.jpg\n") << 0;
    // A count under another key name is not VariantCount, so it counts as absent (0), not as
    // refused.
    QTest::newRow("no count in Main") << QByteArray("[Main]\nVariants=3\n") << 0;
    // Bytes with no [Main] section give 0, the same as an empty file.
    QTest::newRow("not INI at all") << QByteArray("\x89PNG\r\n\x1a\n garbage") << 0;
    QTest::newRow("empty") << QByteArray() << 0;
    // Windows ignores letter case in section and key names.
    QTest::newRow("lower case") << QByteArray("[main]\r\nvariantcount=3\r\n") << 3;
    // Spaces inside the section brackets and around the key and value are trimmed before matching.
    QTest::newRow("upper case, spaced") << QByteArray("[ MAIN ]\n VARIANTCOUNT = 4 \n") << 4;
    // Surrounding quotes are removed before the number is parsed.
    QTest::newRow("quoted") << QByteArray("[Main]\nVariantCount=\"5\"\n") << 5;
    // Key names match without regard to case, so variantCOUNT repeats VariantCount; only the first
    // one found is used.
    QTest::newRow("first key wins") << QByteArray("[Main]\nVariantCount=2\nvariantCOUNT=5\n") << 2;
    QTest::newRow("first section wins") << QByteArray("[Main]\nVariantCount=2\n[MAIN]\nVariantCount=5\n") << 2;
    // Only the first key is read, so its bad value refuses the description even though a valid
    // count follows it.
    QTest::newRow("a wrong first key wins") << QByteArray("[Main]\nVariantCount=x\nVariantCount=5\n") << refused;
    // 2000000 exceeds the 10000 limit checked in variantCountFrom.
    QTest::newRow("above the limit") << QByteArray("[Main]\nVariantCount=2000000\n") << refused;
    QTest::newRow("largest int") << QByteArray("[Main]\nVariantCount=2147483647\n") << refused;
    // Values past the int range must be refused rather than wrapped; as a 32-bit int, 2147483648
    // would become -2147483648.
    QTest::newRow("beyond int") << QByteArray("[Main]\nVariantCount=2147483648\n") << refused;
    QTest::newRow("far beyond int") << QByteArray("[Main]\nVariantCount=99999999999\n") << refused;
}

void tst_TestDescription::variantCount()
{
    QFETCH(QByteArray, ini);
    QFETCH(int, count);
    // An empty optional means refused; value_or turns it into -1 so it can be compared.
    const std::optional<int> read = TestDescription::variantCount(write(ini));
    QCOMPARE(read.value_or(refused), count);
}

// A written count is read as every integer key is read (the INI reader
// takes off spaces and quotes first) and must lie from 0 to 10000.
void tst_TestDescription::variantCountFrom_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");
    // A null QString means the key is absent and gives 0, while an empty string (the "empty" row)
    // is refused.
    QTest::newRow("missing") << QString() << 0;
    QTest::newRow("zero") << "0" << 0;
    QTest::newRow("one") << "1" << 1;
    QTest::newRow("the limit") << "10000" << 10000;
    // Leading zeros and a plus sign are accepted, and "-0" is read as 0, which is inside the
    // range.
    QTest::newRow("leading zeros") << "007" << 7;
    QTest::newRow("plus sign") << "+5" << 5;
    QTest::newRow("minus zero") << "-0" << 0;
    QTest::newRow("one more than the limit") << "10001" << refused;
    QTest::newRow("minus one") << "-1" << refused;
    QTest::newRow("most negative int") << "-2147483648" << refused;
    QTest::newRow("largest int") << "2147483647" << refused;
    QTest::newRow("beyond int") << "2147483648" << refused;
    QTest::newRow("far beyond int") << "99999999999" << refused;
    // Too large even for 64 bits; it must still be refused without overflowing.
    QTest::newRow("beyond 64 bits") << "99999999999999999999999" << refused;
    QTest::newRow("empty") << "" << refused;
    QTest::newRow("space inside") << "1 0" << refused;
    QTest::newRow("only a sign") << "+" << refused;
    QTest::newRow("two signs") << "+-3" << refused;
    QTest::newRow("word") << "many" << refused;
    QTest::newRow("number then word") << "3 variants" << refused;
    // Only plain decimal digits count: a fraction, an exponent or a hex prefix are refused.
    QTest::newRow("fraction") << "2.5" << refused;
    QTest::newRow("exponent") << "1e3" << refused;
    QTest::newRow("hexadecimal") << "0x10" << refused;
    // Digits outside ASCII are refused, even though Unicode classes them as digits.
    QTest::newRow("full-width digits") << QString::fromUtf8("\uFF13") << refused;
    QTest::newRow("Arabic-Indic digit") << QString::fromUtf8("\u0663") << refused;
}

void tst_TestDescription::variantCountFrom()
{
    QFETCH(QString, text);
    QFETCH(int, count);
    QCOMPARE(TestDescription::variantCountFrom(text).value_or(refused), count);
}

// What is wrong with a refused count, for the message that refuses it.
void tst_TestDescription::countProblem_data()
{
    using P = TestDescription::CountProblem;
    QTest::addColumn<QString>("text");
    QTest::addColumn<P>("problem");
    // A missing value and in-range values give None, matching the counts that are accepted.
    QTest::newRow("missing: no count, no variants") << QString() << P::None;
    QTest::newRow("zero") << "0" << P::None;
    QTest::newRow("the limit") << "10000" << P::None;
    QTest::newRow("minus zero") << "-0" << P::None;
    QTest::newRow("empty") << "" << P::Empty;
    // Spaces alone count as Empty, so the text is trimmed before it is judged.
    QTest::newRow("spaces only") << "  " << P::Empty;
    QTest::newRow("minus one") << "-1" << P::Negative;
    QTest::newRow("most negative int") << "-2147483648" << P::Negative;
    // Negative is reported at any size, even below the int range, so the sign is judged before the
    // range.
    QTest::newRow("far below int") << "-99999999999" << P::Negative;
    QTest::newRow("one more than the limit") << "10001" << P::TooLarge;
    // A plus-signed value beyond int is TooLarge, not NotANumber.
    QTest::newRow("plus, beyond int") << "+99999999999" << P::TooLarge;
    QTest::newRow("beyond 64 bits") << "99999999999999999999999" << P::TooLarge;
    // Digits followed by letters are NotANumber, not a shortened number.
    QTest::newRow("number then letters") << "7abc" << P::NotANumber;
    QTest::newRow("word") << "many" << P::NotANumber;
    QTest::newRow("fraction") << "2.5" << P::NotANumber;
    QTest::newRow("space inside") << "1 0" << P::NotANumber;
    QTest::newRow("only a sign") << "+" << P::NotANumber;
    QTest::newRow("two signs") << "+-3" << P::NotANumber;
    // Negative applies only to a whole number; "-2.5" is NotANumber.
    QTest::newRow("negative fraction") << "-2.5" << P::NotANumber;
    QTest::newRow("full-width digits") << QString::fromUtf8("\uFF13") << P::NotANumber;
}

void tst_TestDescription::countProblem()
{
    QFETCH(QString, text);
    QFETCH(TestDescription::CountProblem, problem);
    QCOMPARE(TestDescription::countProblem(text), problem);
}

void tst_TestDescription::readVariant_data()
{
    QTest::addColumn<int>("nameCase"); // 0 as written, 1 lower, 2 upper: names only, never values
    QTest::newRow("as written") << 0;
    QTest::newRow("lower-case names") << 1;
    QTest::newRow("upper-case names") << 2;
}

void tst_TestDescription::readVariant()
{
    QFETCH(int, nameCase);
    // Changes the case of section and key names only; values are added outside name(), so they
    // keep their case.
    const auto name = [nameCase](const QByteArray &n) {
        return nameCase == 1 ? n.toLower() : nameCase == 2 ? n.toUpper() : n;
    };
    // Variant1 also has a Test1_Question, which must not show up in the result for variant 2.
    QByteArray ini = name("[Main]\nVariantCount=2\n[Variant1]\nTest1_Question") + "=wrong.jpg\n"
                     + name("[Variant2]") + "\n";
    const char *times[] = {"Test1_Question_Time=11", "Test2_Question_Time=12", "Test3_Question_Time=13",
                           "Test4_Question_Time=14", "Test1_Answer_Time=21",   "Test2_Answer_Time=22",
                           "Test3_Answer_Time=23",   "Test4_Answer_Time=24"};
    for (const char *t : times)
        ini += name(t) + "\n";
    // pictureKeys() lists the twelve key names in download order; value i is p<i>.bmp, so each
    // position can be checked by its number.
    for (int i = 0; i < 12; ++i)
        ini += name(TestDescription::pictureKeys()[i]) + "=p" + QByteArray::number(i) + ".bmp\n";
    // Reads section [Variant2] of a file that also holds [Main] and [Variant1].
    const TestDescription::Variant v = TestDescription::readVariant(write(ini), 2);
    QCOMPARE(v.questionTime, (std::array<int, 4>{11, 12, 13, 14}));
    QCOMPARE(v.answerTime, (std::array<int, 4>{21, 22, 23, 24}));
    for (int i = 0; i < 12; ++i)
        QCOMPARE(v.pictureNames[i], QString("p%1.bmp").arg(i));
    // The download order: four preparation pictures, then the eight answers.
    QCOMPARE(QString(TestDescription::pictureKeys()[4]), QString("Test1_Answer"));
    // Test2 has a second answer picture, at index 6.
    QCOMPARE(QString(TestDescription::pictureKeys()[6]), QString("Test2_Answer2"));
    QCOMPARE(QString(TestDescription::pictureKeys()[11]), QString("Test4_Answer"));
}

void tst_TestDescription::missingKeys()
{
    // A missing time or a non-numeric one ("soon") reads as 0, and a missing picture name reads as
    // the string "0".
    const QString path = write("[Variant1]\nTest1_Question=a.jpg\nTest2_Answer_Time=soon\n");
    const TestDescription::Variant v = TestDescription::readVariant(path, 1);
    QCOMPARE(v.answerTime[1], 0);
    QCOMPARE(v.questionTime[0], 0);
    QCOMPARE(v.pictureNames[0], QString("a.jpg"));
    QCOMPARE(v.pictureNames[10], QString("0")); // Test3_Answer missing
    // The file has no [Variant7] at all, so every one of the twelve names is the "0" of a missing
    // key.
    const TestDescription::Variant none = TestDescription::readVariant(path, 7);
    for (const QString &name : none.pictureNames)
        QCOMPARE(name, QString("0"));
}

void tst_TestDescription::iniAsWindowsReadsIt_data()
{
    QTest::addColumn<QByteArray>("line"); // the one line of Test1_Question in [Variant1]
    QTest::addColumn<QString>("name");
    // The spaces around the key and value are trimmed, but the space inside the value is kept.
    QTest::newRow("spaces around") << QByteArray("  Test1_Question =  a b.jpg  ") << "a b.jpg";
    // Quotes keep the spaces inside them.
    QTest::newRow("quoted") << QByteArray("Test1_Question=\" a.jpg \"") << " a.jpg ";
    // A comma does not split the value into a list.
    QTest::newRow("comma") << QByteArray("Test1_Question=a,b.jpg") << "a,b.jpg";
    // A semicolon starts a comment only at the start of a line, not inside a value.
    QTest::newRow("semicolon inside") << QByteArray("Test1_Question=a;b.jpg") << "a;b.jpg";
    // A commented-out line leaves the key missing, so the name is "0".
    QTest::newRow("commented out") << QByteArray("; Test1_Question=a.jpg") << "0";
    // An empty value reads as an empty string, not as the "0" of a missing key.
    QTest::newRow("empty value") << QByteArray("Test1_Question=") << "";
    QTest::newRow("UTF-8") << QByteArray("Test1_Question=вопрос.jpg") << "вопрос.jpg";
}

void tst_TestDescription::iniAsWindowsReadsIt()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, name);
    // A UTF-8 byte-order mark and CRLF line ends are written, so the reader must skip the mark
    // before the first section and drop the CR.
    const QString path = write("\xEF\xBB\xBF[Variant1]\r\n" + line + "\r\nTest1_Answer_Time=7\r\n");
    const TestDescription::Variant v = TestDescription::readVariant(path, 1);
    QCOMPARE(v.pictureNames[0], name);
    // Tells a value that is empty apart from a null one.
    QCOMPARE(v.pictureNames[0].isNull(), false);
    // The key after the line under test still reads, so the tested line did not swallow the next
    // one.
    QCOMPARE(v.answerTime[0], 7);
}

void tst_TestDescription::pictureFormat_data()
{
    // The format depends only on the first name: JPG when lower-case jpg appears anywhere in it,
    // as "t1.jpg.bmp" shows, and BMP otherwise.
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
    // The second name is a jpg in every row, which shows it has no say in the result.
    v.pictureNames[1] = "other.jpg";
    QCOMPARE(v.pictureFormat(), format);
}

// No QApplication is made; the tests need no event loop.
QTEST_APPLESS_MAIN(tst_TestDescription)
#include "tst_testdescription.moc"
