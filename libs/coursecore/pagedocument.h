#pragma once

#include <QMap>
#include <QString>
#include <functional>
#include <optional>

// The document of a loaded lesson page, as the windows use it. Element ids
// follow the course's page conventions ("t1", "a1", "q1", "f1").
//
// Reads of element classes come from a model taken when the page loaded, so
// they never wait for the page; writes update that model and go to the page in
// order. What the learner changes on the page (ticked inputs, typed text) is
// fetched from the live page and delivered to a callback later.
//
// A missing element raises CourseError (Kind::Page) whose text names the id.
class PageDocument
{
public:
    virtual ~PageDocument() = default;

    virtual bool hasElement(const QString &id) const = 0;
    virtual QString className(const QString &id) const = 0;
    virtual void setClassName(const QString &id, const QString &className) = 0;
    // Clicks an element (anchors: the page scrolls to them).
    virtual void click(const QString &id) = 0;

    // State of one option element of a test page, read from the live page.
    // A value the element does not have is empty (std::nullopt), which is not
    // the same as an empty text: reading it is a failure of the page.
    struct Input
    {
        std::optional<QString> rtype;   // attribute "rtype"
        std::optional<bool> checked;    // ticked; none when the element cannot be ticked
        std::optional<QString> name;    // the element's name (property or attribute)
    };
    struct Inputs
    {
        int count = 0;                 // number of <input> elements on the page
        // The option elements "q1", "q2" ... up to that count, found by id
        // whatever their tag, up to the first number that has none.
        QMap<QString, Input> byId;
        QString failure;               // why the page gave none; empty when it did
    };
    // The page's whole current markup (what the learner typed included).
    struct Markup
    {
        QString text;
        QString failure;               // why the page gave none; empty when it did
    };
    // The longest markup read from a page, in characters; a longer one gives
    // a failure instead. Answers run to kilobytes: this only bounds what a
    // page can make us hold.
    static constexpr qsizetype MaxMarkupChars = qsizetype(64) << 20;
    static QString markupTooLarge(qsizetype chars)
    {
        return QStringLiteral("The answer is too large to be saved: %1 MB of page text, at most %2 MB")
            .arg((chars + (1 << 20) - 1) >> 20).arg(MaxMarkupChars >> 20);
    }
    static QString noAnswer()
    {
        return QStringLiteral("The lesson page gave no answer");
    }
    // A page that kept us waiting, and that the learner stopped, answers
    // this; `page` names it as the learner knows it.
    static QString notResponding(const QString &page = QStringLiteral("lesson page"))
    {
        return QStringLiteral("The %1 does not respond and has been stopped").arg(page);
    }
    // A page whose page process ended by itself (it crashed, or it was killed
    // for the memory it took) answers this.
    static QString crashed(const QString &page = QStringLiteral("lesson page"))
    {
        return QStringLiteral("The %1 has stopped working").arg(page);
    }

    // The callbacks run later on the GUI thread, once, with a failure when
    // the page cannot answer (its page process is gone, say); never after
    // the page control itself has gone, so callers must guard against their
    // own destruction (QPointer).
    virtual void fetchInputs(std::function<void(const Inputs &)> done) = 0;
    virtual void fetchMarkup(std::function<void(const Markup &)> done) = 0;
};
