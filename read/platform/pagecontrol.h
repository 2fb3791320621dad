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

    // What the learner calls the page this control shows ("lesson page",
    // "description page"): messages about the page name it so.
    void setPageName(const QString &name) { m_pageName = name; }
    QString pageName() const { return m_pageName; }

Q_SIGNALS:
    // The page has loaded and Document() describes it.
    void DocumentComplete();

private:
    QString m_pageName = QStringLiteral("lesson page");
};
