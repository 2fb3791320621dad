#pragma once

#include "shell.h"

// Opens documents with the desktop's default handler.
class DesktopShell : public Shell
{
public:
    void open(const QString &coursePath) override;
};
