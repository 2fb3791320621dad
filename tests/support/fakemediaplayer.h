#pragma once

#include "mediaplayer.h"

#include <QStringList>

// A media player on a clock that the test advances, with the same rules as the
// real one: "No MCI device open" without an open file, Pause only toggles
// playing and paused, Play from the start when at the end, playing stops by
// itself at the end. No file is touched.
class FakeMediaPlayer : public MediaPlayer
{
    Q_OBJECT
public:
    enum Mode { NotOpen, Stopped, Playing, Paused, Recording };

    explicit FakeMediaPlayer(QObject *parent = nullptr) : MediaPlayer(parent) {}

    void Open() override;
    void Close() override;
    void Play() override;
    void StartRecording() override;
    void Stop() override;
    void Pause() override;
    void Save() override;
    int Position() const override;
    void setPosition(int ms) override;

    // Moves the clock: the position runs on while playing (stopping at length)
    // or recording (no limit).
    void advance(int ms);
    Mode mode() const { return m_mode; }
    // The recording stops before Stop, as when the sound system goes away:
    // the player stops, keeping what it recorded, and recordFailed reports it.
    void loseRecording(const QString &message);

    // Successful calls in order: "Open /path", "Close", "Play",
    // "StartRecording", "Stop", "Pause", "Save /path", "Seek 1500".
    // Close is logged even when nothing was open.
    QStringList log;
    bool failOpen = false;   // Open raises a Device error
    // Play cannot be heard: the player stays stopped and, once Play has
    // returned, playFailed reports it with "Cannot open the sound file <name>".
    bool failPlay = false;
    int length = 60000;      // length of every opened sound, ms

private:
    void requireOpen() const;

    Mode m_mode = NotOpen;
    int m_position = 0;
};
