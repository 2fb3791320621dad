#pragma once

#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

// Samples, in order, which sentences a live page shows highlighted.
class HighlightTrail : public QObject
{
public:
    explicit HighlightTrail(QWebEngineView *view) : m_view(view)
    {
        connect(&m_timer, &QTimer::timeout, this, &HighlightTrail::sample);
        m_timer.start(40);
    }
    QStringList seen;   // "t1", "t2", ...; a repeat in a row is kept once
    QString now;        // the last sample

private:
    void sample()
    {
        if (m_pending)
            return;
        m_pending = true;
        QPointer<HighlightTrail> self(this);
        m_view->page()->runJavaScript(
            QStringLiteral("Array.from(document.querySelectorAll('.instext, .inscomm')).map(e => e.id).join(',')"),
            [self](const QVariant &v) {
                if (!self)
                    return;
                self->m_pending = false;
                self->now = v.toString();
                if (!self->now.isEmpty() && (self->seen.isEmpty() || self->seen.last() != self->now))
                    self->seen << self->now;
            });
    }
    QWebEngineView *m_view;
    QTimer m_timer;
    bool m_pending = false;
};
