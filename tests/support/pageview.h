#pragma once

#include "pagecontrol.h"

#include <QWebEngineView>
#include <QtTest>

// The real page engine's view behind a page control.
inline QWebEngineView *view(PageControl *control)
{
    return qobject_cast<QWebEngineView *>(control->widget());
}

// A click in the middle of an image button's hot spot.
inline void click(QWidget *hotSpot)
{
    QTest::mouseClick(hotSpot, Qt::LeftButton, {}, hotSpot->rect().center());
}
