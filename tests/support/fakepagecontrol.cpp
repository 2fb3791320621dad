#include "fakepagecontrol.h"

FakePageControl::FakePageControl(QWidget *parentWidget)
    : PageControl(parentWidget), m_widget(new QWidget(parentWidget)) {}

FakePageControl::~FakePageControl()
{
    // A control made without a parent widget owns its widget.
    if (m_widget && !m_widget->parent())
        delete m_widget;
}

void FakePageControl::Navigate(const QString &coursePath)
{
    navigations.append(coursePath);
}

PageDocument *FakePageControl::Document() { return m_document; }

QWidget *FakePageControl::widget() { return m_widget; }

void FakePageControl::completeLoad(FakeDocument *doc)
{
    // Earlier documents live on with the control, so a window that still holds
    // one finds a stale page rather than freed memory.
    doc->setParent(this);
    m_document = doc;
    emit DocumentComplete();
}
