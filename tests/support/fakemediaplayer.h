#pragma once

#include "mediaplayer.h"

// A media player on a clock that the test advances.
class FakeMediaPlayer : public MediaPlayer
{
    Q_OBJECT
public:
    explicit FakeMediaPlayer(QObject *parent = nullptr) : MediaPlayer(parent) {}
    void Open() override {}
    void Close() override {}
    void Play() override {}
    void StartRecording() override {}
    void Stop() override {}
    void Pause() override {}
    void Save() override {}
    int Position() const override { return 0; }
    void setPosition(int) override {}
};
