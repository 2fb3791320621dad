#pragma once

#include "fakemessages.h"
#include "installplatform.h"
#include "realplatform.h"

// The real pages, sound and shell, with the message boxes recorded: for the
// tests that run the real page engine and media player.
class RecordingPlatform : public RealPlatform
{
public:
    Messages &messages() override { return fakeMessages; }

    // Installs a new one and returns it (owned by Platform).
    static RecordingPlatform &install() { return installPlatform<RecordingPlatform>(); }

    FakeMessages fakeMessages;
};
