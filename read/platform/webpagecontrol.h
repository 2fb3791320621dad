#pragma once

#include "pagecontrol.h"

// The page control over Qt WebEngine.
class WebPageControl : public PageControl
{
    Q_OBJECT
public:
    explicit WebPageControl(QWidget *parentWidget);
    ~WebPageControl() override;

    void Navigate(const QString &coursePath) override;
    PageDocument *Document() override;
    QWidget *widget() override;

private:
    QWidget *m_widget;
};
