/*
 * Converts between Windows-1251 bytes and UTF-16 through kHigh, splits decoded text into lines,
 * and reads course files whole under a size limit. Decoding and encoding map one unit per byte, so
 * the output length equals the input length. readCourseFile resolves the path before any check,
 * and readCourseLines hands the work to CourseLines.
 */
#include "coursetext.h"

#include "courseerror.h"
#include "courselines.h"
#include "coursepath.h"

#include <QFile>
#include <QFileInfo>

#include <array>

namespace {

// Upper half of Windows-1251 (0x80..0xFF); 0x98 is unassigned and kept as the
// C1 control, as Windows does.
constexpr std::array<char16_t, 128> kHigh = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

} // namespace

int windows1251Byte(char16_t c)
{
    if (c < 0x80)
        return c;
    // Cyrillic А..я is the common case by far.
    if (c >= 0x0410 && c <= 0x044F)
        return 0xC0 + (c - 0x0410);
    // Only the first 0x40 entries are searched, because the rest are the run handled just above;
    // for example, 0x0412 gives 0xC0 + 2 = 0xC2.
    for (size_t i = 0; i < 0x40; ++i)
        if (kHigh[i] == c)
            return int(0x80 + i);
    // Anything else, including each half of a surrogate pair, has no byte, and encodeWindows1251
    // writes '?' in its place.
    return -1;
}

QString decodeWindows1251(QByteArrayView bytes)
{
    // The result is filled in place, one char per byte, and every byte has a table entry, so
    // decoding cannot fail.
    QString out(bytes.size(), Qt::Uninitialized);
    QChar *d = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        d[i] = QChar(b < 0x80 ? char16_t(b) : kHigh[b - 0x80]);
    }
    return out;
}

QByteArray encodeWindows1251(QStringView text)
{
    // One byte per UTF-16 unit, so a character outside the BMP becomes two '?' bytes.
    QByteArray out(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int b = windows1251Byte(text[i].unicode());
        out[i] = b >= 0 ? char(b) : '?';
    }
    return out;
}

QStringList splitCourseLines(QStringView text)
{
    // The first NUL cuts the text, and that line and every later one are lost.
    const qsizetype nul = text.indexOf(QChar(0));
    if (nul >= 0)
        text = text.left(nul);
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.mid(start, i - start).toString());
        // A CR directly followed by LF is one line end. For example, "a\r\nb\n" gives "a","b",
        // while "\r\r" gives two empty lines.
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    // Text after the last line end becomes the final line; a line end at the very end adds
    // nothing.
    if (start < n)
        lines.append(text.mid(start).toString());
    return lines;
}

QByteArray readCourseFile(const QString &path)
{
    // Errors name the path as given, not the resolved local one.
    const QString local = CoursePath::resolve(path);
    // Only plain files: a FIFO would block the open, a device never end.
    if (!QFileInfo(local).isFile())
        throw CourseError::cannotOpen(path);
    QFile file(local);
    if (!file.open(QIODevice::ReadOnly))
        throw CourseError::cannotOpen(path);
    const qint64 size = file.size();
    if (size > maxCourseFileSize)
        throw CourseError::cannotOpen(path, QStringLiteral("larger than %1 MB").arg(maxCourseFileSize >> 20));
    // Only the size checked: a file that grows meanwhile is read as it was.
    return size > 0 ? file.read(size) : QByteArray();
}

QStringList readCourseLines(const QString &path)
{
    return CourseLines::fromFile(path).toStringList();
}
