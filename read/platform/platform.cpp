#include "platform.h"

#include "desktopshell.h"
#include "qtmediaplayer.h"
#include "webpagecontrol.h"

namespace {

class RealPlatform : public Platform
{
public:
    PageControl *createPageControl(QWidget *parent) override { return new WebPageControl(parent); }
    MediaPlayer *createMediaPlayer(QObject *parent) override { return new QtMediaPlayer(parent); }
    Shell &shell() override { return m_shell; }

private:
    DesktopShell m_shell;
};

std::unique_ptr<Platform> &installed()
{
    static std::unique_ptr<Platform> platform;
    return platform;
}

} // namespace

Platform &Platform::current()
{
    auto &p = installed();
    if (!p)
        p = std::make_unique<RealPlatform>();
    return *p;
}

void Platform::install(std::unique_ptr<Platform> platform)
{
    installed() = std::move(platform);
}
