#pragma once

#include <QByteArray>
#include <QString>
#include <array>

// The test description "settings.ini" as stored beside the program: the number
// of variants and, per variant, eight times and twelve picture names.
namespace TestDescription {

struct Variant {
    std::array<int, 4> questionTime{};   // preparation seconds of Tasks 1 to 4
    std::array<int, 4> answerTime{};     // answer seconds; Task 2's serves all five answers
    std::array<QString, 12> pictureNames; // in download order

    // "JPG" when the first preparation picture's name contains ".jpg" (with case),
    // otherwise "BMP"; one format serves all twelve pictures.
    QByteArray pictureFormat() const;
};

// The twelve picture keys in download order.
const std::array<const char *, 12> &pictureKeys();

// The most variants a description may list; a larger count is refused whole
// rather than filling the list for minutes.
constexpr int kMaxVariantCount = 10000;

// "Main/VariantCount" as written; missing or not a whole number reads 0.
// Section and key names ignore letter case, as on Windows. The caller
// refuses counts above kMaxVariantCount.
int variantCount(const QString &iniPath);

// Reads the section "Variant<n>" afresh from disk, names ignoring letter case.
// Missing times read 0, missing picture names read "0".
Variant readVariant(const QString &iniPath, int n);

} // namespace TestDescription

using TestDescription::kMaxVariantCount;
