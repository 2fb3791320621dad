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

    // The texts, the titles, or "title|text" of the messages of one kind, in order.
    QStringList texts(Kind kind) const { return of(kind, [](const Shown &m) { return m.text; }); }
    QStringList titles(Kind kind) const { return of(kind, [](const Shown &m) { return m.title; }); }
    QStringList titledTexts(Kind kind) const
    {
        return of(kind, [](const Shown &m) { return m.title + QLatin1Char('|') + m.text; });
    }

    // What the application's error and plain message boxes said, in order of kind.
    QStringList errorsAndNotices() const { return texts(Kind::Error) + texts(Kind::Notice); }

    QList<Shown> shown;
    QList<Kind> showForReal;
    // Runs as each message is shown; whoever sets it clears it before what it
    // captures goes.
    std::function<void(const Shown &)> whileShown;

private:
    template <class Part>
    QStringList of(Kind kind, Part part) const
    {
        QStringList out;
        for (const Shown &m : shown)
            if (m.kind == kind)
                out << part(m);
        return out;
    }
};
