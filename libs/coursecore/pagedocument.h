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
    };
    // The callbacks run later on the GUI thread, or never if the page goes away;
    // callers must guard against their own destruction (QPointer).
    virtual void fetchInputs(std::function<void(const Inputs &)> done) = 0;
    // The page's whole current markup (what the learner typed included).
    virtual void fetchMarkup(std::function<void(const QString &)> done) = 0;
};
