// The marks of a lesson's sound (one end time in ms per sentence) and the
// highlight rules that use them.
#include "courseerror.h"
#include "coursetext.h"
#include "fuzzcheck.h"
#include "lessontable.h"
#include "pagedocument.h"
#include "pagehighlighter.h"
#include "strconv.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <optional>

namespace {

// A page of sentences "t1".."tN" with the classes given.
class Page : public PageDocument
{
public:
    QMap<QString, QString> classes;

    bool hasElement(const QString &id) const override { return classes.contains(id); }
    QString className(const QString &id) const override { return classes.value(need(id)); }
    void setClassName(const QString &id, const QString &className) override { classes[need(id)] = className; }
    void click(const QString &id) override { need(id); }
    void fetchInputs(std::function<void(const Inputs &)>) override {}
    void fetchMarkup(std::function<void(const Markup &)>) override {}

private:
    const QString &need(const QString &id) const
    {
        if (!classes.contains(id))
            throw CourseError(QStringLiteral("no element %1").arg(id), CourseError::Kind::Page);
        return id;
    }
};

std::optional<qint64> mark(const LessonTable &marks, int line)
{
    if (line < 0 || line >= marks.count())
        return std::nullopt;
    try {
        return StrToInt(marks.line(line));
    } catch (const CourseError &) {
        return std::nullopt;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    // The numbers come from the end, so a plain marks file is a fine seed.
    const int n = input.ConsumeIntegralInRange<int>(-2, 300);
    const int position = input.ConsumeIntegral<int>();
    const int interval = input.ConsumeIntegral<int>();
    const std::string rest = input.ConsumeRemainingBytesAsString();
    LessonTable marks;
    marks.setLines(splitCourseLines(decodeWindows1251(QByteArrayView(rest.data(), qsizetype(rest.size())))));

    // Where sentence n starts: 0 for the first, else the end of the one before.
    std::optional<int> start;
    try {
        start = PageHighlighter::SentenceStart(marks, n);
    } catch (const CourseError &e) {
        FUZZ_CHECK(e.kind() == CourseError::Kind::ListIndex || e.kind() == CourseError::Kind::Convert);
    }
    if (n <= 1)
        FUZZ_CHECK(start == 0);
    else
        FUZZ_CHECK(start == mark(marks, n - 2));

    // The highlight leads the sound by twice the timer interval.
    std::optional<bool> passed;
    try {
        passed = PageHighlighter::MarkPassed(marks, n, position, interval);
    } catch (const CourseError &e) {
        FUZZ_CHECK(e.kind() == CourseError::Kind::ListIndex || e.kind() == CourseError::Kind::Convert);
    }
    const std::optional<qint64> end = mark(marks, n - 1);
    FUZZ_CHECK(passed.has_value() == end.has_value());
    if (end)
        FUZZ_CHECK(*passed == (*end - 2 * qint64(interval) < qint64(position)));

    // Highlighting and taking it off again gives each sentence its class back:
    // comments stay comments, every other class becomes plain text.
    Page page;
    const int sentences = qMin(marks.count(), 64);
    for (int k = 1; k <= sentences; ++k) {
        page.classes.insert(QStringLiteral("t%1").arg(k), marks.line(k - 1));
        page.classes.insert(QStringLiteral("a%1").arg(k), QString());
    }
    bool missing = false;
    try {
        PageHighlighter::Highlight(page, n);
        const QString lit = page.classes.value(QStringLiteral("t%1").arg(n));
        FUZZ_CHECK(lit == QLatin1String("instext") || lit == QLatin1String("inscomm"));
        PageHighlighter::ScrollTo(page, n);
        PageHighlighter::Unhighlight(page, n);
        const QString before = marks.line(n - 1);
        const bool comment = before == QLatin1String("comm") || before == QLatin1String("inscomm");
        FUZZ_CHECK(page.classes.value(QStringLiteral("t%1").arg(n))
                   == (comment ? QLatin1String("comm") : QLatin1String("text")));
        PageHighlighter::MarkLoop(page, n);
        FUZZ_CHECK(page.classes.value(QStringLiteral("t%1").arg(n)) == QLatin1String("cycle"));
    } catch (const CourseError &e) {
        FUZZ_CHECK(e.kind() == CourseError::Kind::Page);
        missing = true;
    }
    FUZZ_CHECK(missing == (n < 1 || n > sentences));
    return 0;
}
