#pragma once

#include "mediaplayer.h"
#include "wavfile.h"

#include <QByteArray>
#include <QMediaPlayer>

#include <memory>
#include <optional>

class QAudioOutput;
class QAudioSource;
class RecordSink;
class WavFeed;

// The media player over Qt Multimedia: plays sound files, records from the
// default input device into the opened WAV file.
//
// Qt loads a source asynchronously; a Play made before it is loaded starts
// once it is. A WAV sound is handed to Qt as a stream of its own for each
// play: a header and the samples from where the play starts, read from the
// file (or the recording in memory) as Qt asks for them, rather than seeking.
// The position is our own while stopped or paused, so it reads back exactly
// what was set. A recording is kept in memory, converted to the sound's format
// as it comes when the input device does not give that format, after what the
// file held before the recording's start; Save writes it, and from then on
// (saved or not) the recording is what plays. A recording that makes the
// whole sound takes the file's format when a microphone gives such sound;
// otherwise (a template that holds no sound in a format no sound has, or one
// above two channels or 96 kHz) it keeps the input device's format, cut to
// two channels and 96 kHz. A WAV file in a format no sound has opens as an
// empty sound when it holds no sound.
//
// A play that cannot be heard (the backend cannot decode the sound, or finds
// no sound in it) is reported by playFailed() once for each Play.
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

private:
    void requireOpen() const;
    void startPlayer();
    void stopPlayer();
    void finishRecording();
    void discardRecording();
    bool playsFromMemory() const;
    void loadSource();
    bool loadSlice();
    void releaseSource();
    qint64 playerPositionMs() const;
    void mediaStatusChanged(QMediaPlayer::MediaStatus status);
    void playbackStateChanged(QMediaPlayer::PlaybackState state);
    void positionChanged(qint64 position);
    void errorOccurred(QMediaPlayer::Error error, const QString &text);
    void soundFailed(const QString &why);
    void reportFailure();

    QMediaPlayer *m_player = nullptr;
    QAudioOutput *m_output = nullptr;
    std::unique_ptr<WavFeed> m_feed;   // the WAV sound handed to Qt for the present play
    Mode m_mode = NotOpen;
    QString m_path;                 // the opened file, resolved
    std::optional<WavInfo> m_wav;   // its header, when it is a WAV file
    bool m_loaded = false;          // Qt has loaded the source
    bool m_unplayable = false;      // Qt cannot play it
    QString m_fileName;             // FileName as it was opened
    QString m_failure;              // why it cannot play, as the learner is told
    int m_generation = 0;           // counts opens and closes
    bool m_pendingPlay = false;     // Play came before the source was loaded
    bool m_releasing = false;       // the source is being let go
    bool m_seekPending = false;     // the play's seek has not taken effect yet
    int m_seekTries = 0;
    qint64 m_position = 0;          // ms, while not playing
    qint64 m_playFrom = 0;          // ms, where the running play started
    qint64 m_sliceFrom = 0;         // ms, where the sound handed to Qt starts

    // The device's sound once a recording was made: samples in m_format.
    bool m_edited = false;
    WavFormat m_format;
    QByteArray m_data;

    // The recording in progress: the device's samples, in m_recordFormat,
    // go through the sink into m_data, after its first m_recordStartBytes.
    QAudioSource *m_source = nullptr;
    RecordSink *m_recordSink = nullptr;
    WavFormat m_recordFormat;
    qint64 m_recordStartBytes = 0;
};
