#pragma once

#include <QObject>
#include <QWidget>
#include <functional>
#include <memory>

class PageControl;
class MediaPlayer;
class Messages;
class Shell;

// Where the windows get their page controls, media players, shell and message
// boxes from. The program uses the real ones; tests install deterministic ones
// before the windows are constructed.
class Platform
{
public:
    virtual ~Platform() = default;
    virtual PageControl *createPageControl(QWidget *parent) = 0;
    virtual MediaPlayer *createMediaPlayer(QObject *parent) = 0;
    virtual Shell &shell() = 0;
    virtual Messages &messages() = 0;

    // The platform in use; the real one unless a test installed another.
    static Platform &current();
    // Takes ownership; nullptr returns to the real platform.
    static void install(std::unique_ptr<Platform> platform);
};
