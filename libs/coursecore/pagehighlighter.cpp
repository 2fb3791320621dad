/*
 * Switches the class of a lesson page's sentence elements between a plain and a highlighted form,
 * keeping comment sentences in their own pair of classes, clicks a sentence's anchor to scroll to
 * it, and reads sentence boundaries from the marks table, where line k holds the end of sentence k
 * + 1 in ms.
 */
#include "pagehighlighter.h"

#include "lessontable.h"
#include "pagedocument.h"
#include "strconv.h"

namespace PageHighlighter {

namespace {
QString sentence(int n) { return QStringLiteral("t%1").arg(n); }

bool isComment(const QString &cls)
{
    return cls == QLatin1String("comm") || cls == QLatin1String("inscomm");
}
} // namespace

void Highlight(PageDocument &doc, int n)
{
    const QString id = sentence(n);
    doc.setClassName(id, isComment(doc.className(id)) ? QStringLiteral("inscomm") : QStringLiteral("instext"));
}

void Unhighlight(PageDocument &doc, int n)
{
    const QString id = sentence(n);
    doc.setClassName(id, isComment(doc.className(id)) ? QStringLiteral("comm") : QStringLiteral("text"));
}

void ScrollTo(PageDocument &doc, int n)
{
    doc.click(QStringLiteral("a%1").arg(n));
}

void MarkLoop(PageDocument &doc, int n)
{
    doc.setClassName(sentence(n), QStringLiteral("cycle"));
}

int SentenceStart(const LessonTable &marks, int n)
{
    return n <= 1 ? 0 : StrToInt(marks.line(n - 2));
}

bool MarkPassed(const LessonTable &marks, int n, int position, int interval)
{
    // 64-bit so extreme marks cannot overflow.
    return qint64(StrToInt(marks.line(n - 1))) - 2 * qint64(interval) < qint64(position);
}

} // namespace PageHighlighter
