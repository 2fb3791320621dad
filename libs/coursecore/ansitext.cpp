/*
 * Turns HTML text into the bytes saved for a course page. toPageBytes looks at the page's first
 * charset declaration: Unicode charsets are written as UTF-8, and everything else goes through
 * toAnsiHtml as Windows-1251. For any other charset, the declarations are rewritten first so that
 * they match the bytes.
 */
#include "ansitext.h"

#include "coursetext.h"

#include <QRegularExpression>

namespace {

// Writes "&#N;" with N in decimal, so U+1F600 gives "&#128512;".
void appendReference(QByteArray &out, char32_t codePoint)
{
    out += "&#";
    out += QByteArray::number(static_cast<quint32>(codePoint));
    out += ';';
}

// A charset declaration of a page; group 1 is the charset's name.
const QRegularExpression &charsetDeclaration()
{
    // Static, so the pattern is compiled once. The captured name stops at the first character
    // outside letters, digits and "_.:-", so a closing quote or ">" never becomes part of it.
    static const QRegularExpression re(
        QStringLiteral(R"(<meta\b[^>]*?charset\s*=\s*["']?\s*([A-Za-z0-9_.:\-]+))"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

bool isWindows1251(const QString &charset)
{
    static const QStringList names{QStringLiteral("windows-1251"), QStringLiteral("cp1251"),
                                   QStringLiteral("x-cp1251")};
    return names.contains(charset, Qt::CaseInsensitive);
}

// A page that declares UTF-16 is read as UTF-8 (a declaration in the markup
// cannot be UTF-16 bytes itself), so these are all written as UTF-8.
bool isUnicode(const QString &charset)
{
    static const QStringList names{QStringLiteral("utf-8"), QStringLiteral("utf8"),
                                   QStringLiteral("unicode-1-1-utf-8"), QStringLiteral("utf-16"),
                                   QStringLiteral("utf-16le"), QStringLiteral("utf-16be")};
    return names.contains(charset, Qt::CaseInsensitive);
}

} // namespace

QByteArray AnsiText::toPageBytes(const QString &markup)
{
    // The first declaration is the one that counts when the file is read.
    const QRegularExpressionMatch first = charsetDeclaration().match(markup);
    // A page with no declaration at all is saved as Windows-1251.
    if (!first.hasMatch() || isWindows1251(first.captured(1)))
        return toAnsiHtml(markup);
    if (isUnicode(first.captured(1)))
        return markup.toUtf8();
    // Every declaration's name is replaced with windows-1251, not just the first one, and the text
    // between matches is copied unchanged; "<meta charset=iso-8859-5>" becomes "<meta
    // charset=windows-1251>".
    QString rewritten;
    qsizetype last = 0;
    for (auto it = charsetDeclaration().globalMatch(markup); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        rewritten += QStringView(markup).mid(last, m.capturedStart(1) - last);
        rewritten += QLatin1String("windows-1251");
        last = m.capturedEnd(1);
    }
    // Copies the text after the last declaration.
    rewritten += QStringView(markup).mid(last);
    return toAnsiHtml(rewritten);
}

QByteArray AnsiText::toAnsiHtml(const QString &text)
{
    QByteArray out;
    // Most characters take one byte, so the text's length is a good starting size.
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        // A well-formed surrogate pair never has a Windows-1251 byte. It becomes one reference to
        // the whole code point, and both units are consumed.
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            appendReference(out, QChar::surrogateToUcs4(c, text.at(i + 1).unicode()));
            ++i;
            continue;
        }
        // A surrogate reaching this point has no partner.
        if (QChar::isSurrogate(c)) {
            appendReference(out, 0xFFFD);
            continue;
        }
        // A negative result means the code page has no byte for the character, so it is kept as a
        // reference instead.
        const int b = windows1251Byte(c);
        if (b >= 0)
            out += static_cast<char>(b);
        else
            appendReference(out, c);
    }
    return out;
}
