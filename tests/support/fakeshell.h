#pragma once

#include "shell.h"

#include <QStringList>

// Records what the program asked the desktop to open.
class FakeShell : public Shell
{
public:
    void open(const QString &coursePath) override { opened.append(coursePath); }
    QStringList opened;
};
