#include "testdescription.h"

#include <QSettings>

namespace TestDescription {

namespace {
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

int variantCount(const QString &iniPath)
{
    QSettings ini(iniPath, QSettings::IniFormat);
    return ini.value(QStringLiteral("Main/VariantCount"), 0).toInt();
}

Variant readVariant(const QString &iniPath, int n)
{
    QSettings ini(iniPath, QSettings::IniFormat);
    const QString section = QStringLiteral("Variant%1/").arg(n);
    Variant v;
    for (int i = 0; i < 4; ++i)
        v.questionTime[i] = ini.value(section + QLatin1String(questionTimeKeys[i]), 0).toInt();
    for (int i = 0; i < 4; ++i)
        v.answerTime[i] = ini.value(section + QLatin1String(answerTimeKeys[i]), 0).toInt();
    for (int i = 0; i < 12; ++i)
        v.pictureNames[i] = ini.value(section + QLatin1String(pictureKeys()[i]), 0).toString();
    return v;
}

} // namespace TestDescription
