#include "qtmediaplayer.h"

QtMediaPlayer::QtMediaPlayer(QObject *parent) : MediaPlayer(parent) {}
QtMediaPlayer::~QtMediaPlayer() = default;
void QtMediaPlayer::Open() {}
void QtMediaPlayer::Close() {}
void QtMediaPlayer::Play() {}
void QtMediaPlayer::StartRecording() {}
void QtMediaPlayer::Stop() {}
void QtMediaPlayer::Pause() {}
void QtMediaPlayer::Save() {}
int QtMediaPlayer::Position() const { return 0; }
void QtMediaPlayer::setPosition(int) {}
