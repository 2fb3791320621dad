#pragma once

#include "pagecontrol.h"

// An in-memory page control for tests: pages are given as HTML text or as
// element tables; loading completes when the test says so.
class FakePageControl : public PageControl
{
    Q_OBJECT
public:
    explicit FakePageControl(QWidget *parentWidget);
    void Navigate(const QString &coursePath) override;
    PageDocument *Document() override;
    QWidget *widget() override;

    QString lastNavigated;
private:
    QWidget *m_widget;
};
