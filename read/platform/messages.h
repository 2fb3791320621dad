#pragma once

#include <QString>

class QWidget;

// Every message box of the course player goes through here: the program shows
// the box, tests record it.
class Messages
{
public:
    enum class Kind {
        Error,    // an exception a handler raised: a critical box
        Notice,   // a plain message ("Sound file empty."): an information box
        Box,      // a lesson window's own box ("Results", "Error!"): no icon
    };

    virtual ~Messages() = default;
    // Returns once the box is closed. The box has one OK button; `parent`, when
    // given, is the window it belongs to.
    virtual void show(Kind kind, const QString &title, const QString &text, QWidget *parent = nullptr) = 0;
};
