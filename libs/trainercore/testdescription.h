#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <optional>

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

// "Main/VariantCount" as written (a null text when there is none). Section
// and key names ignore letter case, as on Windows.
QString variantCountText(const QString &iniPath);

// The number of variants that count text gives. No count at all is 0
// variants; a count that is written must be a whole number from 0 to
// kMaxVariantCount, read as every integer key is (optional sign, decimal
// digits), and anything else gives nothing, for the caller to refuse: a
// count that reads wrong must not pass for an empty list.
std::optional<int> variantCountFrom(const QString &text);

// What is wrong with a count text that variantCountFrom refuses.
enum class CountProblem {
    None,       // nothing: the count is read
    Empty,      // "VariantCount=" with nothing after it
    NotANumber, // not a whole decimal number: "7abc", "2.5", "1 0"
    Negative,   // "-1"
    TooLarge    // more than kMaxVariantCount, also beyond int
};
CountProblem countProblem(const QString &text);

// Both in one: the number of variants in the description at iniPath.
std::optional<int> variantCount(const QString &iniPath);

// Reads the section "Variant<n>" afresh from disk, names ignoring letter case.
// Missing times read 0, missing picture names read "0".
Variant readVariant(const QString &iniPath, int n);

} // namespace TestDescription

using TestDescription::kMaxVariantCount;
