// Numbers and truth values of course files (StrToInt, StrToBool).
#include "courseerror.h"
#include "coursetext.h"
#include "fuzzcheck.h"
#include "strconv.h"

#include <limits>
#include <optional>

namespace {

// Leading spaces, an optional sign, then digits only, within int.
std::optional<int> referenceInt(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    if (i == text.size())
        return std::nullopt;
    while (i + 1 < text.size() && text[i] == u'0')
        ++i;   // leading zeros count for nothing
    const QString digits = text.mid(i);
    if (digits.size() > 10)
        return std::nullopt;
    qint64 value = 0;
    for (QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    if (negative)
        value = -value;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = decodeWindows1251(bytesOf(data, size));

    const std::optional<int> expected = referenceInt(text);
    std::optional<int> got;
    try {
        got = StrToInt(text);
    } catch (const CourseError &e) {
        FUZZ_CHECK(e.kind() == CourseError::Kind::Convert);
        // The message quotes the text, cut short when it is long.
        FUZZ_CHECK(e.message()
                   == QStringLiteral("'%1' is not a valid integer value").arg(CourseMessage::excerpt(text)));
        FUZZ_CHECK(e.message().size() <= 40 + CourseMessage::excerptLength);
    }
    FUZZ_CHECK(got == expected);

    std::optional<bool> truth;
    try {
        truth = StrToBool(text);
    } catch (const CourseError &e) {
        FUZZ_CHECK(e.kind() == CourseError::Kind::Convert);
        FUZZ_CHECK(e.message()
                   == QStringLiteral("'%1' is not a valid boolean value").arg(CourseMessage::excerpt(text)));
    }
    // Every integer is a truth value: true unless zero.
    if (got)
        FUZZ_CHECK(truth == (*got != 0));
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        FUZZ_CHECK(truth == true);
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        FUZZ_CHECK(truth == false);
    // A plain decimal fraction (no exponent, short enough for a double) is
    // true unless zero.
    static const QString plain = QStringLiteral(" +-.0123456789");
    bool isPlain = !text.isEmpty() && text.size() <= 30;
    for (QChar c : text)
        isPlain = isPlain && plain.contains(c);
    if (isPlain && truth) {
        bool ok = false;
        const double value = text.trimmed().toDouble(&ok);
        FUZZ_CHECK(ok);
        FUZZ_CHECK(*truth == (value != 0));
    }
    return 0;
}
