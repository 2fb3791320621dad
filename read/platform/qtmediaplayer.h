#pragma once

#include "mediaplayer.h"
#include "soundstream.h"
#include "wavfile.h"

#include <QByteArray>
#include <QMediaPlayer>
#include <QTimer>

#include <memory>
#include <optional>

class QAudioOutput;

// The media player over the sound server and Qt Multimedia: plays sound
// files, records from the default input device into the opened WAV file.
//
// Plain WAV sound (and every recording) goes straight to the sound server,
// each play and each recording on a connection of its own (SoundStream): a
// server that went away and came back serves the next one, and none of it
// waits on the server in the GUI thread. A play from the middle is a fresh
// stream from there. Other sounds go to Qt Multimedia, which decodes them,
// on a player made for each source; Qt loads a source asynchronously, and a
// Play made before it is loaded starts once it is.
//
// The position is our own while stopped or paused, so it reads back exactly
// what was set. A recording is kept in memory after what the file held before
// the recording's start; Save writes it, and from then on (saved or not) the
// recording is what plays. A recording that makes the whole sound takes the
// file's format when a microphone gives such sound; otherwise (a template that
// holds no sound in a format no sound has, or one above two channels or
// 96 kHz) it keeps the input device's format, cut to two channels and 96 kHz.
// A WAV file in a format no sound has opens as an empty sound when it holds
// no sound.
//
// A play that cannot be heard (the sound system is not there, the sound
// cannot be decoded, holds no sound, or does not move within the sound
// time-out) is reported by playFailed() once for each Play; a recording that
// cannot start, or stops before Stop (the sound system goes or does not
// answer, the microphone goes), by recordFailed(), once, keeping what was
// recorded.
class QtMediaPlayer : public MediaPlayer
{
    Q_OBJECT
public:
    enum Mode { NotOpen, Stopped, Playing, Paused, Recording };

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

    Mode mode() const { return m_mode; }
    // Length of the open sound in ms; 0 while unknown (a compressed file that
    // is still loading).
    qint64 durationMs() const;

    // How long the sound server has to take a play or a recording, and a
    // sound under way has to move, before it is reported; a few seconds
    // unless a test shortens it.
    void setSoundTimeoutMs(int ms) { m_soundTimeoutMs = ms; }

private:
    void requireOpen() const;
    void startPlayer();
    void watchPlayer();
    void stopPlayer();
    void finishRecording();
    void discardRecording();
    bool headerTellsLength() const;
    bool playsFromMemory() const;
    void loadSource();
    bool startStream();
    SoundStream::Options streamOptions(const char *streamName) const;
    void watchStream(SoundStream *stream);
    void streamFailed(SoundStream::Failure failure, const QString &detail);
    void releaseSource();
    qint64 playerPositionMs() const;
    void mediaStatusChanged(QMediaPlayer::MediaStatus status);
    void playbackStateChanged(QMediaPlayer::PlaybackState state);
    void positionChanged(qint64 position);
    void errorOccurred(QMediaPlayer::Error error, const QString &text);
    void soundFailed(const QString &why);
    void reportFailure();

    QMediaPlayer *m_player = nullptr;   // only for a sound that is not plain WAV
    QAudioOutput *m_output = nullptr;
    QTimer m_stallTimer;                // a sound Qt plays that does not move
    qint64 m_lastPlayerPosition = -1;
    std::unique_ptr<SoundStream> m_stream;   // the play or recording under way
    int m_soundTimeoutMs = 5000;
    Mode m_mode = NotOpen;
    QString m_path;                 // the opened file, resolved
    std::optional<WavInfo> m_wav;   // its header, when it is a WAV file
    bool m_loaded = false;          // Qt has loaded the source
    bool m_unplayable = false;      // Qt cannot play it
    QString m_fileName;             // FileName as it was opened
    QString m_failure;              // why it cannot play, as the learner is told
    int m_generation = 0;           // counts opens and closes
    bool m_pendingPlay = false;     // Play came before the source was loaded
    bool m_seekPending = false;     // the play's seek has not taken effect yet
    int m_seekTries = 0;
    qint64 m_position = 0;          // ms, while not playing
    qint64 m_playFrom = 0;          // ms, where the running play started
    qint64 m_streamFrom = 0;         // ms, where the stream under way starts

    // The device's sound once a recording was made: samples in m_format.
    bool m_edited = false;
    WavFormat m_format;
    QByteArray m_data;

    // The recording in progress goes after the sound's first m_keptMs, which
    // its stream holds until it ends.
    qint64 m_keptMs = 0;
};
