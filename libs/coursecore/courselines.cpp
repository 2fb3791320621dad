/*
 * Splits Windows-1251 bytes into lines without copying them. The constructor counts the lines and
 * records the start of every kStep-th line; bytesAt walks forward from the nearest recorded start,
 * and at decodes the result. fromFile and fromStrings both build through the constructor, and
 * readItemLines adds a line limit on top of fromFile.
 */
#include "courselines.h"

#include "courseerror.h"
#include "coursetext.h"

#include <cstring>

namespace {

bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

// Where the line that starts at `from` ends (its line end, or the text's end).
qsizetype lineEnd(const QByteArray &bytes, qsizetype from)
{
    const char *d = bytes.constData();
    const qsizetype n = bytes.size();
    while (from < n && !isLineEnd(d[from]))
        ++from;
    return from;
}

// Where the next line starts after the line end at `end`.
qsizetype nextStart(const QByteArray &bytes, qsizetype end)
{
    // CR LF counts as one line end; a lone CR or LF is passed over as a single byte.
    if (end + 1 < bytes.size() && bytes[end] == '\r' && bytes[end + 1] == '\n')
        return end + 2;
    return end + 1;
}

} // namespace

CourseLines::CourseLines(QByteArray bytes) : m_bytes(std::move(bytes))
{
    // Everything from the first NUL byte on is dropped.
    if (const void *z = std::memchr(m_bytes.constData(), 0, size_t(m_bytes.size())))
        m_bytes.truncate(static_cast<const char *>(z) - m_bytes.constData());
    const qsizetype n = m_bytes.size();
    // Counted first, so the index is allocated once at its size.
    for (qsizetype start = 0; start < n; start = nextStart(m_bytes, lineEnd(m_bytes, start)))
        ++m_count;
    m_starts.reserve((m_count + kStep - 1) / kStep);
    qsizetype line = 0;
    for (qsizetype start = 0; start < n; start = nextStart(m_bytes, lineEnd(m_bytes, start)), ++line)
        if (line % kStep == 0)
            m_starts.append(qint32(start));
}

CourseLines CourseLines::fromFile(const QString &path)
{
    return CourseLines(readCourseFile(path));
}

CourseLines CourseLines::fromStrings(const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines) {
        bytes += encodeWindows1251(line);
        bytes += '\n';
    }
    return CourseLines(std::move(bytes));
}

QByteArrayView CourseLines::bytesAt(qsizetype i) const
{
    Q_ASSERT(i >= 0 && i < m_count);
    qsizetype start = m_starts.at(i / kStep);
    for (qsizetype k = i % kStep; k > 0; --k)
        start = nextStart(m_bytes, lineEnd(m_bytes, start));
    return QByteArrayView(m_bytes.constData() + start, lineEnd(m_bytes, start) - start);
}

QString CourseLines::at(qsizetype i) const
{
    return decodeWindows1251(bytesAt(i));
}

QStringList CourseLines::toStringList() const
{
    QStringList out;
    out.reserve(m_count);
    qsizetype start = 0;
    // Walks the lines in a single pass instead of calling bytesAt, which would rewalk from the
    // nearest recorded start for every line.
    for (qsizetype i = 0; i < m_count; ++i) {
        const qsizetype end = lineEnd(m_bytes, start);
        out.append(decodeWindows1251(QByteArrayView(m_bytes.constData() + start, end - start)));
        start = nextStart(m_bytes, end);
    }
    return out;
}

CourseLines readItemLines(const QString &path)
{
    CourseLines lines = CourseLines::fromFile(path);
    // The limit is checked only after the whole file has been read and indexed.
    if (lines.count() > maxItemLines)
        throw CourseError::cannotOpen(path, QStringLiteral("more than 100,000 lines"));
    return lines;
}
