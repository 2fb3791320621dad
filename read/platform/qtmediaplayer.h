#pragma once

#include "mediaplayer.h"

// The media player over Qt Multimedia: plays sound files, records from the
// default input device into the opened WAV file.
class QtMediaPlayer : public MediaPlayer
{
    Q_OBJECT
public:
    explicit QtMediaPlayer(QObject *parent = nullptr);
    ~QtMediaPlayer() override;

    void Open() override;
    void Close() override;
    void Play() override;
    void StartRecording() override;
    void Stop() override;
    void Pause() override;
    void Save() override;
    int Position() const override;
    void setPosition(int ms) override;
};
