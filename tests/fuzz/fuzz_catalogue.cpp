// The catalogue "main.mrb": a tree from the indentation of its lines.
#include "catalogue.h"
#include "courseerror.h"
#include "coursetext.h"
#include "fuzzcheck.h"

namespace {

int indentation(const QString &line)
{
    int n = 0;
    while (n < line.size() && (line[n] == u'\t' || line[n] == u' '))
        ++n;
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QStringList lines = splitCourseLines(decodeWindows1251(bytesOf(data, size)));
    Catalogue catalogue;
    bool failed = false;
    try {
        catalogue.loadFromLines(lines);
    } catch (const CourseError &e) {
        FUZZ_CHECK(e.kind() == CourseError::Kind::TreeLevel);
        failed = true;
    }
    const QList<CatalogueEntry> &entries = catalogue.entries();
    FUZZ_CHECK(failed ? entries.size() < lines.size() : entries.size() == lines.size());
    if (failed) {
        // It stopped at the first line that went more than one level deeper.
        const int bad = int(entries.size());
        FUZZ_CHECK(bad > 0);
        FUZZ_CHECK(indentation(lines[bad]) > entries.last().level + 1);
    }
    for (int i = 0; i < entries.size(); ++i) {
        const CatalogueEntry &e = entries[i];
        FUZZ_CHECK(e.level >= 0);
        FUZZ_CHECK(catalogue.caption(i) == lines[i].mid(indentation(lines[i])));
        if (i == 0) {
            FUZZ_CHECK(e.level == 0);
        } else {
            FUZZ_CHECK(e.level == indentation(lines[i]));
            FUZZ_CHECK(e.level <= entries[i - 1].level + 1);
        }
        if (e.level == 0) {
            FUZZ_CHECK(e.parent == -1);
            continue;
        }
        // The parent is the nearest entry above one level up, with nothing
        // shallower between them.
        FUZZ_CHECK(e.parent >= 0 && e.parent < i);
        FUZZ_CHECK(entries[e.parent].level == e.level - 1);
        for (int j = e.parent + 1; j < i; ++j)
            FUZZ_CHECK(entries[j].level >= e.level);
    }
    return 0;
}
