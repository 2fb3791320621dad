#include "fakepagecontrol.h"

FakePageControl::FakePageControl(QWidget *parentWidget)
    : PageControl(parentWidget), m_widget(new QWidget(parentWidget)) {}
void FakePageControl::Navigate(const QString &coursePath) { lastNavigated = coursePath; }
PageDocument *FakePageControl::Document() { return nullptr; }
QWidget *FakePageControl::widget() { return m_widget; }
