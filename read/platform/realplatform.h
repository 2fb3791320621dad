#pragma once

#include "desktopshell.h"
#include "messageboxes.h"
#include "platform.h"

// The program's platform: pages in the page engine, sound through Qt
// Multimedia, the desktop's shell and modal message boxes.
class RealPlatform : public Platform
{
public:
    PageControl *createPageControl(QWidget *parent) override;
    MediaPlayer *createMediaPlayer(QObject *parent) override;
    Shell &shell() override { return m_shell; }
    Messages &messages() override { return m_messages; }

private:
    DesktopShell m_shell;
    MessageBoxes m_messages;
};
