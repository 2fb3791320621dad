#pragma once

#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <QtTest>

// Mouse input as the window system delivers it: through the top-level window,
// so Qt itself finds the widget under the pointer, turns a quick second press
// into a double click (widgets then get press, release, double click,
// release) and drops input meant for a window that a modal window blocks.
// QTest's widget functions bypass all of that.
namespace SystemMouse {

inline Qt::MouseButtons &held()
{
    static Qt::MouseButtons buttons;
    return buttons;
}

inline void send(QWidget *widget, QPoint pos, QEvent::Type type, Qt::MouseButton button)
{
    QVERIFY(widget);
    QWindow *window = widget->window()->windowHandle();
    QVERIFY(window);
    const QPoint global = widget->mapToGlobal(pos);
    const QPoint local = window->mapFromGlobal(global);
    if (type == QEvent::MouseButtonPress)
        held() |= button;
    else if (type == QEvent::MouseButtonRelease)
        held() &= ~Qt::MouseButtons(button);
    // Close enough in time to make a double click of two presses.
    QTest::lastMouseTimestamp += 1;
    qt_handleMouseEvent(window, local, global, held(), button, type, Qt::NoModifier, QTest::lastMouseTimestamp);
}

inline void press(QWidget *w, QPoint pos, Qt::MouseButton b = Qt::LeftButton)
{
    send(w, pos, QEvent::MouseButtonPress, b);
}

inline void release(QWidget *w, QPoint pos, Qt::MouseButton b = Qt::LeftButton)
{
    send(w, pos, QEvent::MouseButtonRelease, b);
}

// Moves the clock on, so that the next press is a click of its own.
inline void pauseBetweenClicks() { QTest::lastMouseTimestamp += 5000; }

inline void click(QWidget *w, QPoint pos, Qt::MouseButton b = Qt::LeftButton)
{
    press(w, pos, b);
    release(w, pos, b);
    pauseBetweenClicks();
}

// Two quick clicks. The second press returns only once whatever it opened
// modally has closed; a release meant for a window that is blocked by then is
// dropped, as the system drops it.
inline void doubleClick(QWidget *w, QPoint pos, Qt::MouseButton b = Qt::LeftButton)
{
    QPointer<QWidget> target(w);
    press(w, pos, b);
    release(w, pos, b);
    press(w, pos, b);
    if (target)
        release(target, pos, b);
    pauseBetweenClicks();
}

} // namespace SystemMouse
