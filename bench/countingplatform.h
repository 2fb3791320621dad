#pragma once

#include "realplatform.h"

#include <cstdio>

// The real page engine, with the windows' message boxes printed and counted
// instead of shown.
class CountingPlatform : public RealPlatform, public Messages
{
public:
    Messages &messages() override { return *this; }
    void show(Kind, const QString &, const QString &text, QWidget *) override
    {
        ++count;
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
    }
    int count = 0;
};
