// The sort file: three sections split at empty lines, and the learner's
// errors against them.
#include "coursetext.h"
#include "fuzzcheck.h"
#include "sortexercise.h"

#include <fuzzer/FuzzedDataProvider.h>

namespace {

int nonEmpty(const QStringList &list)
{
    int n = 0;
    for (const QString &s : list)
        n += s.isEmpty() ? 0 : 1;
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    // Where the learner drops each pool item comes from the end of the input,
    // so a plain sort file is a fine seed.
    const std::vector<uint8_t> choices = input.ConsumeBytes<uint8_t>(input.ConsumeIntegralInRange<size_t>(0, 64));
    const std::string rest = input.ConsumeRemainingBytesAsString();
    const QStringList lines = splitCourseLines(decodeWindows1251(QByteArrayView(rest.data(), qsizetype(rest.size()))));

    const SortExercise::Sections s = SortExercise::split(lines);
    // The sections are the file's first lines in order; each of the first two
    // is closed by its empty line when another section follows.
    const QStringList joined = s.pool + s.expected2 + s.expected3;
    FUZZ_CHECK(joined == lines.mid(0, joined.size()));
    if (!s.expected2.isEmpty())
        FUZZ_CHECK(!s.pool.isEmpty() && s.pool.last().isEmpty());
    if (!s.expected3.isEmpty())
        FUZZ_CHECK(!s.expected2.isEmpty() && s.expected2.last().isEmpty());
    for (const QStringList *section : {&s.pool, &s.expected2, &s.expected3})
        for (qsizetype i = 0; i + 1 < section->size(); ++i)
            FUZZ_CHECK(!section->at(i).isEmpty());
    if (joined.size() < lines.size())   // dropped only after the third empty line
        FUZZ_CHECK(!s.expected3.isEmpty() && s.expected3.last().isEmpty());

    // A correct sort has no errors; an empty one misses every item.
    FUZZ_CHECK(SortExercise::errors(s.expected2, s.expected2, s.expected3, s.expected3) == 0);
    FUZZ_CHECK(SortExercise::errors(s.expected2, {}, s.expected3, {}) == nonEmpty(s.expected2) + nonEmpty(s.expected3));

    // Any sort of the pool: errors are bounded and the two lists count alike.
    QStringList list2, list3;
    for (qsizetype i = 0; i < s.pool.size() && i < qsizetype(choices.size()); ++i) {
        if (choices[size_t(i)] % 3 == 1)
            list2.append(s.pool[i]);
        else if (choices[size_t(i)] % 3 == 2)
            list3.append(s.pool[i]);
    }
    const int errors = SortExercise::errors(s.expected2, list2, s.expected3, list3);
    FUZZ_CHECK(errors >= 0);
    FUZZ_CHECK(errors <= nonEmpty(s.expected2) + nonEmpty(list2) + nonEmpty(s.expected3) + nonEmpty(list3));
    FUZZ_CHECK(errors == SortExercise::errors(s.expected3, list3, s.expected2, list2));
    for (const QString &item : list2)
        FUZZ_CHECK(SortExercise::contains(list2, item));
    return 0;
}
