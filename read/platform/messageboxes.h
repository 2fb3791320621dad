#pragma once

#include "messages.h"

// Shows the messages in modal message boxes.
class MessageBoxes : public Messages
{
public:
    void show(Kind kind, const QString &title, const QString &text, QWidget *parent = nullptr) override;
};
