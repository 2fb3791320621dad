#pragma once

#include <QObject>
#include <QString>

// The invisible media player the lesson and splash windows play and record
// through. Failures raise CourseError (Kind::Device).
//  - Open closes an open file first; a file that cannot be opened raises with
//    the device's error text.
//  - Close never raises.
//  - Every operation but Open, Close and reading Position raises
//    "No MCI device open" when no file is open.
//  - Play plays from the current position (from the start when at the end) and
//    returns at once; the sound stops by itself at the end.
//  - Pause pauses while playing, resumes while paused, else does nothing.
//  - setPosition seeks and leaves the player stopped.
//  - A Play whose sound cannot be heard (the sound system is not there, goes
//    away or stops answering, the sound cannot be decoded, holds no sound or
//    does not move) is reported by playFailed, once for each such Play.
//  - A recording that cannot start (no sound system, no microphone) or stops
//    before Stop (the sound system went away or stopped answering, the
//    microphone went) is reported by recordFailed, once; what was recorded up
//    to then is kept, for Save.
class MediaPlayer : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~MediaPlayer() override = default;

    QString FileName;

    virtual void Open() = 0;
    virtual void Close() = 0;
    virtual void Play() = 0;
    virtual void StartRecording() = 0;
    virtual void Stop() = 0;
    virtual void Pause() = 0;
    virtual void Save() = 0;
    virtual int Position() const = 0;
    virtual void setPosition(int ms) = 0;

Q_SIGNALS:
    // Emitted after the Play has returned (the failure may come to light
    // only once the sound is loading), with the text to show, which names
    // the file; the player is stopped by then.
    void playFailed(const QString &message);
    // Likewise for a recording; the player is stopped by then.
    void recordFailed(const QString &message);
};
