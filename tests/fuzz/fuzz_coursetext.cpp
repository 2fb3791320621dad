// The Windows-1251 text reader and line splitter of course files, and the
// Windows-1251 HTML writer of the learner's pages.
#include "ansitext.h"
#include "coursetext.h"
#include "fuzzcheck.h"

#include <cstring>

namespace {

// Lines the simple way: the text ends at a NUL; CR LF, CR and LF each end a
// line; text after the last line end is one more line.
QStringList referenceLines(const QString &text)
{
    QStringList lines;
    QString current;
    bool pending = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QChar(0))
            break;
        if (c == u'\r' || c == u'\n') {
            lines.append(current);
            current.clear();
            pending = false;
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            continue;
        }
        current += c;
        pending = true;
    }
    if (pending)
        lines.append(current);
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = bytesOf(data, size);

    // Every byte is one character, and the code page maps back to it.
    const QString text = decodeWindows1251(bytes);
    FUZZ_CHECK(text.size() == bytes.size());
    FUZZ_CHECK(encodeWindows1251(text) == bytes);
    for (QChar c : text)
        FUZZ_CHECK(windows1251Byte(c.unicode()) >= 0);

    const QStringList lines = splitCourseLines(text);
    FUZZ_CHECK(lines == referenceLines(text));
    for (const QString &line : lines)
        FUZZ_CHECK(!line.contains(u'\r') && !line.contains(u'\n') && !line.contains(QChar(0)));

    // The file reader gives what the splitter gives for the same bytes.
    FUZZ_CHECK(readCourseLines(scratchFile(bytes)) == lines);

    // Any UTF-16 text (lone surrogates included) written as page HTML reads
    // back whole: plain bytes where the code page has the character, a
    // character reference otherwise.
    QString utf16(qsizetype(size / 2), Qt::Uninitialized);
    std::memcpy(utf16.data(), data, (size / 2) * 2);
    const QByteArray html = AnsiText::toAnsiHtml(utf16);
    QString back;
    const QString decoded = decodeWindows1251(html);
    for (qsizetype i = 0; i < decoded.size(); ++i) {
        if (decoded.mid(i, 2) == QLatin1String("&#")) {
            const qsizetype end = decoded.indexOf(u';', i);
            const QString digits = decoded.mid(i + 2, end - i - 2);
            bool ok = false;
            const uint code = digits.toUInt(&ok);
            // A reference from the writer, or the text's own "&#": both read back as is.
            if (end > i && ok && code <= 0x10FFFF && digits == QString::number(code)) {
                if (QChar::requiresSurrogates(code)) {
                    back += QChar(QChar::highSurrogate(code));
                    back += QChar(QChar::lowSurrogate(code));
                } else {
                    back += QChar(char16_t(code));
                }
                i = end;
                continue;
            }
        }
        back += decoded[i];
    }
    QString expected;
    for (qsizetype i = 0; i < utf16.size(); ++i) {
        const QChar c = utf16[i];
        if (c.isHighSurrogate() && i + 1 < utf16.size() && utf16[i + 1].isLowSurrogate()) {
            expected += c;
            expected += utf16[++i];
        } else {
            expected += c.isSurrogate() ? QChar(0xFFFD) : c;
        }
    }
    // The text may itself hold "&#65;": then both sides read it as "A".
    if (!utf16.contains(QLatin1String("&#")))
        FUZZ_CHECK(back == expected);
    return 0;
}
