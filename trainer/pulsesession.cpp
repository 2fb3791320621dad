#include "pulsesession.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <pulse/context.h>
#include <pulse/operation.h>
#include <pulse/stream.h>
#include <pulse/thread-mainloop.h>

PulseSession::~PulseSession()
{
    // The subclass has closed: its callbacks are gone with it.
    Q_ASSERT(!m_loop && !m_context);
}

bool PulseSession::open(QObject *owner, Deliver deliver)
{
    Q_ASSERT(!m_loop);
    {
        const std::lock_guard<std::mutex> lock(m_ownerMutex);
        m_owner = owner;
        m_deliver = std::move(deliver);
    }
    m_loop = pa_threaded_mainloop_new();
    if (!m_loop)
        return false;
    pa_threaded_mainloop_set_name(m_loop, "sound server");
    QByteArray name = QCoreApplication::applicationName().toUtf8();
    if (name.isEmpty())
        name = "trainer";
    m_context = pa_context_new(pa_threaded_mainloop_get_api(m_loop), name.constData());
    if (!m_context)
        return false;
    pa_context_set_state_callback(m_context, &PulseSession::contextState, this);
    // The thread runs from before the connection is asked for: whatever the
    // connection does next happens there. A daemon is never spawned: that
    // would wait here for it to start.
    if (pa_threaded_mainloop_start(m_loop) < 0)
        return false;
    pa_threaded_mainloop_lock(m_loop);
    // A server that cannot be reached at all may fail here, having told
    // contextState already.
    if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        end(Event::NoServer);
    pa_threaded_mainloop_unlock(m_loop);
    return true;
}

void PulseSession::close()
{
    {
        const std::lock_guard<std::mutex> lock(m_ownerMutex);
        m_owner = nullptr;
        m_deliver = nullptr;
    }
    if (m_loop) {
        // Returns once the thread has finished the callback it may be in:
        // none of them waits for anything.
        pa_threaded_mainloop_stop(m_loop);
    }
    // No thread runs now; whatever the calls below do happens here and at
    // once (nothing of this waits for the server's reply).
    releaseStreams();
    if (m_context) {
        pa_context_set_state_callback(m_context, nullptr, nullptr);
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
        m_context = nullptr;
    }
    if (m_loop) {
        pa_threaded_mainloop_free(m_loop);
        m_loop = nullptr;
    }
}

void PulseSession::post(Event event)
{
    const std::lock_guard<std::mutex> lock(m_ownerMutex);
    if (!m_owner || !m_deliver)
        return;
    // Queued to the owner's thread; dropped there if the owner is gone by then.
    QMetaObject::invokeMethod(
        m_owner, [deliver = m_deliver, event] { deliver(event); }, Qt::QueuedConnection);
}

void PulseSession::end(Event event)
{
    if (m_ended)
        return;
    m_ended = true;
    post(event);
}

void PulseSession::followStream(pa_stream *stream)
{
    pa_stream_set_state_callback(stream, &PulseSession::streamState, this);
}

void PulseSession::streamState(pa_stream *stream, void *self)
{
    auto *s = static_cast<PulseSession *>(self);
    if (s->m_ended)
        return;
    switch (pa_stream_get_state(stream)) {
    case PA_STREAM_READY:
        if (!s->m_streaming) {
            s->m_streaming = true;
            s->post(Event::Started);
            s->onStreamReady();
        }
        break;
    case PA_STREAM_FAILED:
    case PA_STREAM_TERMINATED:
        if (pa_context_get_state(s->m_context) != PA_CONTEXT_READY)
            s->end(s->m_streaming ? Event::ServerLost : Event::NoServer);
        else
            s->end(s->m_streaming ? Event::DeviceLost : Event::NoDevice);
        break;
    default:
        break;
    }
}

bool PulseSession::asked(pa_operation *op)
{
    if (!op) {
        // Only a connection that is gone refuses to ask.
        end(m_streaming ? Event::ServerLost : Event::NoServer);
        return false;
    }
    pa_operation_unref(op);
    return true;
}

void PulseSession::contextState(pa_context *c, void *self)
{
    auto *session = static_cast<PulseSession *>(self);
    switch (pa_context_get_state(c)) {
    case PA_CONTEXT_READY:
        if (!session->m_ready) {
            session->m_ready = true;
            session->onReady();
        }
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        session->end(session->m_streaming ? Event::ServerLost : Event::NoServer);
        break;
    default:
        break;
    }
}
