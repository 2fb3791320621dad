/*
 * Reads the test description. The variant count comes from Main/VariantCount and is checked by
 * variantCountFrom; a refused text is classified by countProblem. Each variant's section is read
 * into a Variant through the fixed key tables. Every call opens the file again, so each read sees
 * the file as it is then.
 */
#include "testdescription.h"

#include "inifile.h"

namespace TestDescription {

namespace {
// Indexed by task: entry 0 is Task 1.
const std::array<const char *, 4> questionTimeKeys{
    "Test1_Question_Time", "Test2_Question_Time", "Test3_Question_Time", "Test4_Question_Time"};
const std::array<const char *, 4> answerTimeKeys{
    "Test1_Answer_Time", "Test2_Answer_Time", "Test3_Answer_Time", "Test4_Answer_Time"};
} // namespace

const std::array<const char *, 12> &pictureKeys()
{
    static const std::array<const char *, 12> keys{
        "Test1_Question", "Test2_Question", "Test3_Question", "Test4_Question",
        "Test1_Answer",   "Test2_Answer1",  "Test2_Answer2",  "Test2_Answer3",
        "Test2_Answer4",  "Test2_Answer5",  "Test3_Answer",   "Test4_Answer"};
    return keys;
}

QByteArray Variant::pictureFormat() const
{
    return pictureNames[0].contains(QLatin1String(".jpg")) ? QByteArray("JPG") : QByteArray("BMP");
}

QString variantCountText(const QString &iniPath)
{
    return IniFile(iniPath).value(QStringLiteral("Main"), QStringLiteral("VariantCount"));
}

std::optional<int> variantCountFrom(const QString &text)
{
    // Only a null text counts as no count. An empty text that is not null goes on to toInt, which
    // fails on it.
    if (text.isNull())
        return 0;
    // The INI reader's own rule for integers; a number beyond int fails here
    // instead of reading 0.
    bool ok = false;
    const int n = text.toInt(&ok);
    // "0" gives 0 and "10000" gives 10000, while "10001" and "-1" give nothing.
    if (!ok || n < 0 || n > kMaxVariantCount)
        return std::nullopt;
    return n;
}

CountProblem countProblem(const QString &text)
{
    // A text that variantCountFrom reads reports None; the checks below only classify a refusal.
    if (variantCountFrom(text))
        return CountProblem::None;
    const QString t = text.trimmed();
    if (t.isEmpty())
        return CountProblem::Empty;
    // A sign and digits only: a number, which is out of range.
    qsizetype i = t.startsWith(QLatin1Char('+')) || t.startsWith(QLatin1Char('-')) ? 1 : 0;
    const bool negative = t.startsWith(QLatin1Char('-'));
    if (i == t.size())
        return CountProblem::NotANumber;
    for (; i < t.size(); ++i) {
        if (t[i] < QLatin1Char('0') || t[i] > QLatin1Char('9'))
            return CountProblem::NotANumber;
    }
    return negative ? CountProblem::Negative : CountProblem::TooLarge;
}

std::optional<int> variantCount(const QString &iniPath)
{
    return variantCountFrom(variantCountText(iniPath));
}

Variant readVariant(const QString &iniPath, int n)
{
    const IniFile ini(iniPath);
    const QString section = QStringLiteral("Variant%1").arg(n);
    Variant v;
    for (int i = 0; i < 4; ++i)
        v.questionTime[i] = ini.intValue(section, QLatin1String(questionTimeKeys[i]));
    for (int i = 0; i < 4; ++i)
        v.answerTime[i] = ini.intValue(section, QLatin1String(answerTimeKeys[i]));
    for (int i = 0; i < 12; ++i) {
        // A missing name is the number 0 as text.
        const QString name = ini.value(section, QLatin1String(pictureKeys()[i]));
        // Only a missing key becomes "0"; a name written as empty stays empty.
        v.pictureNames[i] = name.isNull() ? QStringLiteral("0") : name;
    }
    return v;
}

} // namespace TestDescription
