// The hint file "Strings.ini": sections, keys and values of any length.
#include "coursetext.h"
#include "fuzzcheck.h"
#include "hintfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = bytesOf(data, size);
    const HintFile hints(scratchFile(bytes, QStringLiteral("Strings.ini")));
    const QString text = decodeWindows1251(bytes);

    // U+4E00 cannot come out of the code page: these names are never in the file.
    const QString absent = QStringLiteral("\u4E00");
    const QString fallback = QStringLiteral("fallback");

    // Look up every name the file seems to hold, in every section it seems to hold.
    QStringList sections{absent};
    QStringList keys{absent};
    for (const QString &raw : splitCourseLines(text)) {
        const QString line = raw.trimmed();
        if (line.startsWith(u'[')) {
            const qsizetype close = line.indexOf(u']');
            sections.append(close < 0 ? line.mid(1) : line.mid(1, close - 1));
        } else if (const qsizetype eq = line.indexOf(u'='); eq > 0) {
            keys.append(line.left(eq));
        }
        if (sections.size() > 8 || keys.size() > 16)
            break;
    }
    for (const QString &section : sections) {
        for (const QString &key : keys) {
            const QString value = hints.readString(section, key, fallback);
            if (section == absent || key == absent) {
                FUZZ_CHECK(value == fallback);
                continue;
            }
            if (value == fallback)
                continue;
            FUZZ_CHECK(value.size() <= 2047);
            FUZZ_CHECK(!value.contains(u'\r') && !value.contains(u'\n') && !value.contains(QChar(0)));
            FUZZ_CHECK(text.contains(value));
            // Names match with blanks around them and in any letter case.
            FUZZ_CHECK(hints.readString(QLatin1Char(' ') + section.toCaseFolded() + QLatin1Char(' '),
                                        key.toCaseFolded(), fallback)
                       == value);
        }
    }
    return 0;
}
