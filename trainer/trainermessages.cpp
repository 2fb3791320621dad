#include "trainermessages.h"

#include <QMessageBox>

namespace TrainerMessages {

namespace {
Handler &currentHandler()
{
    static Handler handler;
    return handler;
}
} // namespace

void critical(const QString &title, const QString &text)
{
    if (const Handler &h = currentHandler())
        h(title, text);
    else
        QMessageBox::critical(nullptr, title, text, QMessageBox::Ok);
}

Handler setHandler(Handler handler)
{
    Handler old = std::move(currentHandler());
    currentHandler() = std::move(handler);
    return old;
}

} // namespace TrainerMessages
