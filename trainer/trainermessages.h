#pragma once

#include <QString>
#include <functional>

// Every message box of the trainer goes through here, so that a test can
// take the messages without a modal loop. Texts are shown as they stand,
// never as rich text: they carry names from the server and the student.
namespace TrainerMessages {

using Handler = std::function<void(const QString &title, const QString &text)>;
// Answers a question with Retry (true) or Cancel (false).
using RetryHandler = std::function<bool(const QString &title, const QString &text)>;

// A critical message with the one button Ok and no parent window.
void critical(const QString &title, const QString &text);

// A critical message with the buttons Retry and Cancel and no parent window;
// true when Retry was chosen.
bool retry(const QString &title, const QString &text);

// Replace the handlers (an empty one restores the message box); each returns the old one.
Handler setHandler(Handler handler);
RetryHandler setRetryHandler(RetryHandler handler);

} // namespace TrainerMessages
