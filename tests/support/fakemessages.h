#pragma once

#include "messageboxes.h"
#include "messages.h"

#include <QList>
#include <QStringList>
#include <functional>

// Records every message instead of showing it. Kinds listed in `showForReal`
// are shown in the real box as well, for tests that look at the box itself.
class FakeMessages : public Messages
{
public:
    struct Shown
    {
        Kind kind;
        QString title;
        QString text;
    };

    void show(Kind kind, const QString &title, const QString &text, QWidget *parent = nullptr) override
    {
        shown.append({kind, title, text});
        // What the program looks like while the box is up.
        if (whileShown)
            whileShown(shown.constLast());
        if (showForReal.contains(kind))
            MessageBoxes().show(kind, title, text, parent);
    }

    // The texts of the messages of one kind, in order.
    QStringList texts(Kind kind) const
    {
        QStringList out;
        for (const Shown &m : shown)
            if (m.kind == kind)
                out << m.text;
        return out;
    }
    QStringList titles(Kind kind) const
    {
        QStringList out;
        for (const Shown &m : shown)
            if (m.kind == kind)
                out << m.title;
        return out;
    }
    // "title|text" of every message of one kind.
    QStringList titledTexts(Kind kind) const
    {
        QStringList out;
        for (const Shown &m : shown)
            if (m.kind == kind)
                out << m.title + QLatin1Char('|') + m.text;
        return out;
    }

    QList<Shown> shown;
    QList<Kind> showForReal;
    // Runs as each message is shown; whoever sets it clears it before what it
    // captures goes.
    std::function<void(const Shown &)> whileShown;
};
