// The trainer's test description "settings.ini" as the content server sends it.
#include "fuzzcheck.h"
#include "inifile.h"
#include "testdescription.h"

#include <algorithm>
#include <optional>

namespace {

char swapAsciiCase(char c)
{
    if (c >= 'a' && c <= 'z')
        return char(c - 'a' + 'A');
    if (c >= 'A' && c <= 'Z')
        return char(c - 'A' + 'a');
    return c;
}

// The same description with the letter case of section and key names turned
// round; values and comments stay as they are. Lines end at CR or LF.
QByteArray swapNameCase(const QByteArray &text)
{
    QByteArray out = text;
    qsizetype lineStart = 0;
    while (lineStart < out.size()) {
        qsizetype lineEnd = lineStart;
        while (lineEnd < out.size() && out[lineEnd] != '\n' && out[lineEnd] != '\r')
            ++lineEnd;
        qsizetype first = lineStart;
        while (first < lineEnd && (out[first] == ' ' || out[first] == '\t'))
            ++first;
        qsizetype nameEnd = lineStart;
        if (first < lineEnd && out[first] == '[') {
            nameEnd = lineEnd;
        } else if (first < lineEnd && out[first] != ';') {
            const qsizetype eq = out.indexOf('=', lineStart);
            if (eq >= 0 && eq < lineEnd)
                nameEnd = eq;
        }
        for (qsizetype i = lineStart; i < nameEnd; ++i)
            out[i] = swapAsciiCase(out[i]);
        lineStart = lineEnd + 1;
    }
    return out;
}

bool sameVariant(const TestDescription::Variant &a, const TestDescription::Variant &b)
{
    return a.questionTime == b.questionTime && a.answerTime == b.answerTime && a.pictureNames == b.pictureNames;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text = bytesOf(data, size);
    const QString path = scratchFile(text, QStringLiteral("settings.ini"));
    const std::optional<int> count = TestDescription::variantCount(path);
    const TestDescription::Variant first = TestDescription::readVariant(path, 1);
    const int last = std::clamp(count.value_or(1), 1, 3);

    // A count is within what the trainer lists, and none is only ever a
    // written value that is not one.
    if (count)
        FUZZ_CHECK(*count >= 0 && *count <= TestDescription::kMaxVariantCount);
    else
        FUZZ_CHECK(!TestDescription::variantCountText(path).isNull());
    const TestDescription::Variant lastRead = TestDescription::readVariant(path, last);

    // Every picture has a name: a missing one reads "0", and no name runs
    // over into the next line.
    for (const TestDescription::Variant *v : {&first, &lastRead}) {
        for (const QString &name : v->pictureNames) {
            FUZZ_CHECK(!name.isNull());
            FUZZ_CHECK(!name.contains(u'\n'));
        }
        const QByteArray format = v->pictureFormat();
        FUZZ_CHECK(format == "JPG" || format == "BMP");
    }

    // Names are read as Windows reads them: their letter case does not matter.
    const QString swapped = scratchFile(swapNameCase(text), QStringLiteral("swapped.ini"));
    FUZZ_CHECK(TestDescription::variantCount(swapped) == count);
    FUZZ_CHECK(sameVariant(TestDescription::readVariant(swapped, 1), first));
    FUZZ_CHECK(sameVariant(TestDescription::readVariant(swapped, last), lastRead));
    return 0;
}
