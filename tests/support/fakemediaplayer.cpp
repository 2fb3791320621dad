/*
 * Runs the test player as a state machine on m_mode, with m_position in milliseconds changed only
 * by Open, Close, Play, setPosition and advance. Play, StartRecording, Stop, Pause, Save and
 * setPosition first require an open device and throw a Device-kind CourseError otherwise, so their
 * log entries only record calls that got past that check.
 */
#include "fakemediaplayer.h"

#include "courseerror.h"

#include <algorithm>

void FakeMediaPlayer::requireOpen() const
{
    if (m_mode == NotOpen)
        throw CourseError(QStringLiteral("No MCI device open"), CourseError::Kind::Device);
}

void FakeMediaPlayer::Open()
{
    // The reset runs before the failOpen check, so a failed Open leaves the player closed at 0
    // even if a file was open before.
    m_mode = NotOpen;
    m_position = 0;
    if (failOpen)
        throw CourseError(QStringLiteral("Cannot open the sound file %1").arg(FileName),
                          CourseError::Kind::Device);
    m_mode = Stopped;
    log.append(QStringLiteral("Open ") + FileName);
}

void FakeMediaPlayer::Close()
{
    m_mode = NotOpen;
    m_position = 0;
    log.append(QStringLiteral("Close"));
}

void FakeMediaPlayer::Play()
{
    requireOpen();
    if (m_position >= length)
        m_position = 0;
    log.append(QStringLiteral("Play"));
    if (failPlay) {
        m_mode = Stopped;
        // Queued, so playFailed arrives only after Play returns, naming the file as it was at this
        // call.
        QMetaObject::invokeMethod(
            this, [this, name = FileName] { Q_EMIT playFailed(QStringLiteral("Cannot open the sound file %1").arg(name)); },
            Qt::QueuedConnection);
        return;
    }
    m_mode = Playing;
}

void FakeMediaPlayer::StartRecording()
{
    requireOpen();
    m_mode = Recording;
    log.append(QStringLiteral("StartRecording"));
}

void FakeMediaPlayer::loseRecording(const QString &message)
{
    if (m_mode != Recording)
        return;
    m_mode = Stopped;
    Q_EMIT recordFailed(message);
}

void FakeMediaPlayer::Stop()
{
    requireOpen();
    m_mode = Stopped;
    log.append(QStringLiteral("Stop"));
}

void FakeMediaPlayer::Pause()
{
    requireOpen();
    if (m_mode == Playing)
        m_mode = Paused;
    else if (m_mode == Paused)
        m_mode = Playing;
    log.append(QStringLiteral("Pause"));
}

void FakeMediaPlayer::Save()
{
    requireOpen();
    log.append(QStringLiteral("Save ") + FileName);
}

int FakeMediaPlayer::Position() const
{
    return m_position;
}

void FakeMediaPlayer::setPosition(int ms)
{
    requireOpen();
    // Clamped into 0..length while the log keeps the asked value: setPosition(70000) with length
    // 60000 sits at 60000 and logs "Seek 70000".
    m_position = std::clamp(ms, 0, length);
    m_mode = Stopped;
    log.append(QStringLiteral("Seek %1").arg(ms));
}

void FakeMediaPlayer::advance(int ms)
{
    if (m_mode == Playing) {
        m_position = std::min(m_position + ms, length);
        if (m_position >= length)
            m_mode = Stopped;
    } else if (m_mode == Recording) {
        m_position += ms;
    }
}
