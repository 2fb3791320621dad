#pragma once

#include "pagecontrol.h"

#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <functional>

// The bar across the top of a page that says what became of the page, asks
// about a page that does not respond, or shows the page's own dialogs.
inline QWidget *pageNotice(PageControl *control)
{
    return control->widget()->findChild<QWidget *>(QStringLiteral("PageNotice"));
}

inline bool noticeShown(PageControl *control)
{
    QWidget *notice = pageNotice(control);
    return notice && notice->isVisible();
}

inline QString noticeText(PageControl *control)
{
    QWidget *notice = pageNotice(control);
    return notice && notice->isVisible() ? notice->findChild<QLabel *>(QStringLiteral("PageNoticeText"))->text()
                                         : QString();
}

// Whether the bar offers the button of that name.
inline QPushButton *noticeButton(PageControl *control, const char *name)
{
    QWidget *notice = pageNotice(control);
    return notice && notice->isVisible() ? notice->findChild<QPushButton *>(QString::fromLatin1(name)) : nullptr;
}

inline bool pressNotice(PageControl *control, const char *name)
{
    QPushButton *button = noticeButton(control, name);
    if (!button)
        return false;
    button->click();
    return true;
}

// A page's dialog holds its caller until it is answered, so a test that waits
// would wait inside it: this answers each dialog from the event loop as it
// shows, with what `answer` does, and counts them.
class PageDialogAnswerer : public QObject
{
public:
    using Answer = std::function<void(PageControl *control, int shown)>;
    PageDialogAnswerer(PageControl *control, Answer answer)
        : m_control(control), m_answer(std::move(answer))
    {
        m_poll.setInterval(20);
        connect(&m_poll, &QTimer::timeout, this, [this] { look(); });
        m_poll.start();
    }
    int shown() const { return m_shown; }
    QStringList texts;

private:
    void look()
    {
        if (!m_control || !noticeButton(m_control, "PageDialogOk"))
            return;
        // The page numbers its dialogs: one answer for each.
        const int number = pageNotice(m_control)->property("dialog").toInt();
        if (number == m_lastNumber)
            return;
        m_lastNumber = number;
        texts.append(noticeText(m_control));
        m_answer(m_control, ++m_shown);
    }

    QPointer<PageControl> m_control;
    Answer m_answer;
    QTimer m_poll;
    int m_shown = 0;
    int m_lastNumber = 0;
};
