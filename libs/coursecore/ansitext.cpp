#include "ansitext.h"

#include "coursetext.h"

namespace {

void appendReference(QByteArray &out, char32_t codePoint)
{
    out += "&#";
    out += QByteArray::number(static_cast<quint32>(codePoint));
    out += ';';
}

} // namespace

QByteArray AnsiText::toAnsiHtml(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            appendReference(out, QChar::surrogateToUcs4(c, text.at(i + 1).unicode()));
            ++i;
            continue;
        }
        if (QChar::isSurrogate(c)) {
            appendReference(out, 0xFFFD);
            continue;
        }
        const int b = windows1251Byte(c);
        if (b >= 0)
            out += static_cast<char>(b);
        else
            appendReference(out, c);
    }
    return out;
}
