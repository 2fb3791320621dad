#pragma once

#include "fakedocument.h"
#include "pagecontrol.h"

#include <QPointer>
#include <QStringList>

// An in-memory page control for tests: Navigate only records the path; the
// load completes when the test hands over a document with completeLoad().
class FakePageControl : public PageControl
{
    Q_OBJECT
public:
    explicit FakePageControl(QWidget *parentWidget);
    ~FakePageControl() override;

    void Navigate(const QString &coursePath) override;
    PageDocument *Document() override;
    QWidget *widget() override;

    // Takes ownership of doc, makes it the document and emits DocumentComplete.
    // Until then the previous document stays, as with the real page; it is
    // freed only with the control.
    void completeLoad(FakeDocument *doc);
    FakeDocument *fakeDocument() const { return m_document; }

    QStringList navigations;   // every Navigate path, in order
private:
    QPointer<QWidget> m_widget;
    FakeDocument *m_document = nullptr;
};
