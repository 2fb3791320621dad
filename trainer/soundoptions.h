#pragma once

#include "soundstream.h"

#include <QCoreApplication>

// How the trainer's recordings and plays meet the sound server: under the
// program's own name, so that a desktop's mixer tells them apart.
inline SoundStream::Options trainerSoundOptions(const char *streamName, int startTimeLimitMs, int stallTimeLimitMs)
{
    SoundStream::Options options;
    options.startTimeoutMs = startTimeLimitMs;
    options.stallTimeoutMs = stallTimeLimitMs;
    options.clientName = QCoreApplication::applicationName().toUtf8();
    if (options.clientName.isEmpty())
        options.clientName = "trainer";
    options.streamName = streamName;
    return options;
}
