#pragma once

#include "pagedocument.h"

#include <QObject>
#include <QWidget>

// The page control that every window with a page holds.
class PageControl : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~PageControl() override = default;

    // A course path as the windows build it (course folder + "\data\text\..."),
    // with Windows separators; resolved like Windows would. Returns at once.
    virtual void Navigate(const QString &coursePath) = 0;
    // The loaded page's document; nullptr until the first load completes.
    virtual PageDocument *Document() = 0;
    // The widget that shows the page.
    virtual QWidget *widget() = 0;

Q_SIGNALS:
    // The page has loaded and Document() describes it.
    void DocumentComplete();
    // A page in sight kept the control waiting too long and was stopped, with
    // nobody waiting on it who could say so; `why` is the text to show.
    void PageGivenUp(const QString &why);
};
