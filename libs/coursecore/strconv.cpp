/*
 * Converts course-file text to int and bool, raising a Convert CourseError that quotes an excerpt
 * of the text on bad input. StrToInt is a strict parser of its own; StrToBool first tries the
 * looser number grammar of parseNumber, which only reports whether the value is zero, and then the
 * words True and False.
 */
#include "strconv.h"

#include "courseerror.h"

#include <limits>

namespace {

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

[[noreturn]] void badInteger(const QString &text)
{
    throw CourseError(QStringLiteral("'%1' is not a valid integer value").arg(CourseMessage::excerpt(text)),
                      CourseError::Kind::Convert);
}

// A plain decimal number, with blanks around it, a sign, a fraction and an
// exponent allowed. Sets isZero.
bool parseNumber(const QString &text, bool &isZero)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == u' ')
        ++i;
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    bool digits = false;
    bool nonZero = false;
    while (i < n && isDigit(text[i])) {
        digits = true;
        nonZero = nonZero || text[i] != u'0';
        ++i;
    }
    if (i < n && text[i] == u'.') {
        ++i;
        while (i < n && isDigit(text[i])) {
            digits = true;
            nonZero = nonZero || text[i] != u'0';
            ++i;
        }
    }
    if (!digits)
        return false;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        if (i < n && (text[i] == u'+' || text[i] == u'-'))
            ++i;
        if (i >= n || !isDigit(text[i]))
            return false;
        while (i < n && isDigit(text[i]))
            ++i;
    }
    while (i < n && text[i] == u' ')
        ++i;
    if (i != n)
        return false;
    // Zero is judged from the mantissa's digits alone, so "0e5" and "-0.0" are zero while "1e-400"
    // is not.
    isZero = !nonZero;
    return true;
}

} // namespace

int StrToInt(const QString &text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    // A string of spaces and a sign with no digits after them fail here.
    if (i >= n)
        badInteger(text);
    // Accumulate as a negative number so INT_MIN fits.
    qint64 value = 0;
    for (; i < n; ++i) {
        // Trailing spaces fail too: every character after the sign must be a digit.
        if (!isDigit(text[i]))
            badInteger(text);
        // Example: "42" gives 0 * 10 - 4 = -4, then -4 * 10 - 2 = -42, and the sign flip below
        // makes it 42; "-2147483648" stays at INT_MIN, which a positive accumulator could not
        // hold.
        value = value * 10 - (text[i].unicode() - u'0');
        if (value < qint64(std::numeric_limits<int>::min()))
            badInteger(text);
    }
    if (!negative) {
        value = -value;
        if (value > std::numeric_limits<int>::max())
            badInteger(text);
    }
    return int(value);
}

bool StrToBool(const QString &text)
{
    bool isZero = false;
    if (parseNumber(text, isZero))
        return !isZero;
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    throw CourseError(QStringLiteral("'%1' is not a valid boolean value").arg(CourseMessage::excerpt(text)),
                      CourseError::Kind::Convert);
}
