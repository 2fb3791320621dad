#pragma once

#include "fakemediaplayer.h"
#include "fakemessages.h"
#include "fakepagecontrol.h"
#include "fakeshell.h"
#include "installplatform.h"
#include "platform.h"

#include <QList>
#include <QPointer>

// The deterministic platform: in-memory pages, players on a test clock, a shell
// and message boxes that only record. Install with FakePlatform::install() before the windows
// are constructed; the created controls and players stay reachable.
class FakePlatform : public Platform
{
public:
    PageControl *createPageControl(QWidget *parent) override
    {
        auto *c = new FakePageControl(parent);
        pages.append(c);
        return c;
    }
    MediaPlayer *createMediaPlayer(QObject *parent) override
    {
        auto *p = new FakeMediaPlayer(parent);
        players.append(p);
        return p;
    }
    Shell &shell() override { return fakeShell; }
    Messages &messages() override { return fakeMessages; }

    // Installs a new fake platform and returns it (owned by Platform).
    static FakePlatform &install() { return installPlatform<FakePlatform>(); }

    QList<QPointer<FakePageControl>> pages;
    QList<QPointer<FakeMediaPlayer>> players;
    FakeShell fakeShell;
    FakeMessages fakeMessages;
};
