/*
 * Supplies the real page control and media player, and keeps the installed platform in one
 * function-local static shared by current() and install().
 */
#include "platform.h"

#include "qtmediaplayer.h"
#include "realplatform.h"
#include "webpagecontrol.h"

PageControl *RealPlatform::createPageControl(QWidget *parent) { return new WebPageControl(parent); }
MediaPlayer *RealPlatform::createMediaPlayer(QObject *parent) { return new QtMediaPlayer(parent); }

namespace {

std::unique_ptr<Platform> &installed()
{
    static std::unique_ptr<Platform> platform;
    return platform;
}

} // namespace

Platform &Platform::current()
{
    auto &p = installed();
    // An empty slot, at first use or after install(nullptr), gets a fresh real platform here.
    if (!p)
        p = std::make_unique<RealPlatform>();
    return *p;
}

void Platform::install(std::unique_ptr<Platform> platform)
{
    installed() = std::move(platform);
}
