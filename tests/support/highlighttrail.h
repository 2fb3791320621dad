#pragma once

#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

// Which sentences a live page shows highlighted, in order. The page itself
// keeps the trail: an observer installed in it notes every change of the
// highlighted set as it happens, so no highlight is missed however slowly the
// test polls. A new document (after a navigation) starts a new trail.
class HighlightTrail : public QObject
{
public:
    explicit HighlightTrail(QWebEngineView *view) : m_view(view)
    {
        connect(&m_timer, &QTimer::timeout, this, &HighlightTrail::poll);
        m_timer.start(40);
    }
    QStringList seen;   // "t1", "t2", ...; empty states left out, a repeat in a row kept once
    QString now;        // what the page shows highlighted at the last poll

private:
    void poll()
    {
        if (m_pending || !m_view)
            return;
        m_pending = true;
        // The answer can come back after this trail is gone (the page answers
        // every pending script while it is destroyed): it must not touch it then.
        QPointer<HighlightTrail> self(this);
        m_view->page()->runJavaScript(QString::fromLatin1(kScript), [self](const QVariant &v) {
            if (!self)
                return;
            self->m_pending = false;
            const QVariantList answer = v.toList();
            if (answer.size() != 2)
                return;
            self->now = answer.at(0).toString();
            self->seen = answer.at(1).toStringList();
        });
    }

    static constexpr const char *kScript = R"JS(
(function () {
    const highlighted = () => Array.from(document.querySelectorAll('.instext, .inscomm')).map(e => e.id).join(',');
    if (!window.highlightTrail && document.documentElement) {
        const trail = [];
        const note = () => {
            const ids = highlighted();
            if (ids && trail[trail.length - 1] !== ids)
                trail.push(ids);
        };
        new MutationObserver(note).observe(document.documentElement,
            { subtree: true, childList: true, attributes: true, attributeFilter: ['class'] });
        note();
        window.highlightTrail = trail;
    }
    return [highlighted(), window.highlightTrail || []];
})()
)JS";

    QPointer<QWebEngineView> m_view;
    QTimer m_timer;
    bool m_pending = false;
};
