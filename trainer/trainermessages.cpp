/*
 * Routes every critical message and Retry/Cancel question to a replaceable handler, or to a modal
 * plain-text message box when no handler is set. Each handler lives in a function-local static,
 * created empty on first use. setHandler and setRetryHandler swap it and return the previous one,
 * so a test can put it back.
 */
#include "trainermessages.h"

#include <QMessageBox>

namespace TrainerMessages {

namespace {
Handler &currentHandler()
{
    static Handler handler;
    return handler;
}

RetryHandler &currentRetryHandler()
{
    static RetryHandler handler;
    return handler;
}

int showBox(const QString &title, const QString &text, QMessageBox::StandardButtons buttons,
            QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(QMessageBox::Critical, title, text, buttons);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(defaultButton);
    return box.exec();
}
} // namespace

void critical(const QString &title, const QString &text)
{
    // A copy: the handler may replace itself while it runs.
    if (const Handler h = currentHandler())
        h(title, text);
    else
        showBox(title, text, QMessageBox::Ok, QMessageBox::Ok);
}

bool retry(const QString &title, const QString &text)
{
    if (const RetryHandler h = currentRetryHandler())
        return h(title, text);
    // Any result other than Retry counts as Cancel.
    return showBox(title, text, QMessageBox::Retry | QMessageBox::Cancel, QMessageBox::Retry)
           == QMessageBox::Retry;
}

Handler setHandler(Handler handler)
{
    // The old handler is moved out before the new one is stored, so the caller gets it back
    // intact.
    Handler old = std::move(currentHandler());
    currentHandler() = std::move(handler);
    return old;
}

RetryHandler setRetryHandler(RetryHandler handler)
{
    RetryHandler old = std::move(currentRetryHandler());
    currentRetryHandler() = std::move(handler);
    return old;
}

} // namespace TrainerMessages
