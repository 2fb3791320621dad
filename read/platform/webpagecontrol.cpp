#include "webpagecontrol.h"

WebPageControl::WebPageControl(QWidget *parentWidget)
    : PageControl(parentWidget), m_widget(new QWidget(parentWidget)) {}

WebPageControl::~WebPageControl() = default;

void WebPageControl::Navigate(const QString &) {}

PageDocument *WebPageControl::Document() { return nullptr; }

QWidget *WebPageControl::widget() { return m_widget; }
