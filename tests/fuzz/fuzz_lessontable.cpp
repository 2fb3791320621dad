// Lesson tables (a course's ".mtp" lists) read from a file.
#include "courseerror.h"
#include "coursetext.h"
#include "fuzzcheck.h"
#include "lessontable.h"

namespace {

// The lines a table must have: one per line end (CR LF, CR or LF) before the
// first NUL byte, plus one for text after the last line end.
int expectedLineCount(const QByteArray &bytes)
{
    const qsizetype nul = bytes.indexOf('\0');
    const QByteArray text = nul >= 0 ? bytes.left(nul) : bytes;
    int count = 0;
    bool pending = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            ++count;
            pending = false;
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            pending = true;
        }
    }
    return count + (pending ? 1 : 0);
}

void expectOutOfBounds(const LessonTable &table, int index)
{
    try {
        table.line(index);
    } catch (const CourseError &e) {
        FUZZ_CHECK(e.kind() == CourseError::Kind::ListIndex);
        FUZZ_CHECK(e.message() == QStringLiteral("List index out of bounds (%1)").arg(index));
        return;
    }
    FUZZ_CHECK(!"a line past the end was read");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = bytesOf(data, size);
    LessonTable table;
    table.setLines({QStringLiteral("old")});
    table.loadFromFile(scratchFile(bytes, QStringLiteral("text.mtp")));
    FUZZ_CHECK(table.count() == expectedLineCount(bytes));
    qsizetype characters = 0;
    for (int i = 0; i < table.count(); ++i)
        characters += table.line(i).size();
    FUZZ_CHECK(characters + table.count() <= bytes.size() + 1);
    expectOutOfBounds(table, table.count());
    expectOutOfBounds(table, -1);
    return 0;
}
