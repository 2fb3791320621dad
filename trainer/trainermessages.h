#pragma once

#include <QString>
#include <functional>

// Every message box of the trainer goes through here, so that a test can
// take the messages without a modal loop.
namespace TrainerMessages {

using Handler = std::function<void(const QString &title, const QString &text)>;

// A critical message with the one button Ok and no parent window.
void critical(const QString &title, const QString &text);

// Replaces the handler (an empty one restores the message box); returns the old one.
Handler setHandler(Handler handler);

} // namespace TrainerMessages
