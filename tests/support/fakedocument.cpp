/*
 * Keeps element classes in the classes map and appends each successful write or click to log; an
 * id the map lacks raises a Page-kind CourseError before anything changes. Fetch answers never run
 * inside the call: each is posted to the event loop, or parked while answers is false until
 * answerWaiting posts it, and it reads inputs or markup only when it runs, so edits the test makes
 * in between are seen.
 */
#include "fakedocument.h"

#include "courseerror.h"

#include <QTimer>

#include <utility>

FakeDocument *FakeDocument::lessonPage(int sentences, const QList<int> &comments)
{
    auto *doc = new FakeDocument;
    for (int n = 1; n <= sentences; ++n) {
        // The comments list holds sentence numbers: lessonPage(3, {2}) gives t1 text, t2 comm, t3
        // text, each followed by an anchor a1..a3 of empty class.
        doc->addElement(QStringLiteral("t%1").arg(n), comments.contains(n) ? "comm" : "text");
        doc->addElement(QStringLiteral("a%1").arg(n));
    }
    return doc;
}

void FakeDocument::addElement(const QString &id, const QString &className)
{
    classes.insert(id, className);
}

bool FakeDocument::hasElement(const QString &id) const { return classes.contains(id); }

static void requireElement(const QMap<QString, QString> &classes, const QString &id)
{
    if (!classes.contains(id))
        throw CourseError(QStringLiteral("The page has no element \"%1\"").arg(id), CourseError::Kind::Page);
}

QString FakeDocument::className(const QString &id) const
{
    requireElement(classes, id);
    return classes.value(id);
}

void FakeDocument::setClassName(const QString &id, const QString &className)
{
    requireElement(classes, id);
    classes[id] = className;
    log.append(QStringLiteral("set %1 %2").arg(id, className));
}

void FakeDocument::click(const QString &id)
{
    requireElement(classes, id);
    log.append(QStringLiteral("click %1").arg(id));
}

void FakeDocument::fetchInputs(std::function<void(const Inputs &)> done)
{
    auto answer = [this, done] { done(inputs); };
    if (!answers)
        return m_waiting.append(answer);
    QTimer::singleShot(0, this, answer);
}

void FakeDocument::fetchMarkup(std::function<void(const Markup &)> done)
{
    auto answer = [this, done] {
        // A set failure text wins over the size check, and neither error answer carries any
        // markup.
        if (!markupFailure.isEmpty())
            return done(Markup{{}, markupFailure});
        if (markup.size() > MaxMarkupChars)
            return done(Markup{{}, markupTooLarge(markup.size())});
        done(Markup{markup, {}});
    };
    if (!answers)
        return m_waiting.append(answer);
    QTimer::singleShot(0, this, answer);
}

void FakeDocument::answerWaiting()
{
    for (const auto &answer : std::exchange(m_waiting, {}))
        QTimer::singleShot(0, this, answer);
}
