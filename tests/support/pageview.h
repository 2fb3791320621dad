#pragma once

#include "pagecontrol.h"

#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>

#include <memory>
#include <optional>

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

// Runs a script in the page's main world and waits for its answer; an empty
// one when none comes in time. The answer is shared with the callback, which
// may come after this has given up.
inline QVariant pageScript(QWebEnginePage *page, const QString &script, int timeoutMs)
{
    const auto answer = std::make_shared<std::optional<QVariant>>();
    page->runJavaScript(script, [answer](const QVariant &v) { *answer = v; });
    if (!QTest::qWaitFor([&answer] { return answer->has_value(); }, timeoutMs))
        qWarning("no answer from the page to: %s", qPrintable(script.left(80)));
    return answer->value_or(QVariant());
}
