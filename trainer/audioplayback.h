#pragma once

#include <QObject>
#include <QString>

#include <memory>

class SoundStream;

// Plays one WAV file that the trainer wrote, to the sound server's default
// output, over a connection of its own made for this play on a thread of
// its own (a SoundStream): no call here waits for the server, and a server
// that came back is found by the next play.
class AudioPlayback : public QObject
{
    Q_OBJECT
public:
    enum class State { Idle, Connecting, Playing, Finished, Failed };
    Q_ENUM(State)
    // Why a play failed or stopped.
    enum class Problem {
        None,
        BadFile,            // the file cannot be read as a recording
        NoSoundSystem,      // no sound server could be reached, or it did not answer in time
        NoOutput,           // the server has nothing to play to
        SoundSystemLost,    // the server went away during the play
        SoundSystemStalled  // the server stopped answering during the play
    };
    Q_ENUM(Problem)

    static constexpr int defaultStartTimeLimitMs = 3000;
    static constexpr int defaultStallTimeLimitMs = 4000;

    explicit AudioPlayback(const QString &fileName, QObject *parent = nullptr);
    ~AudioPlayback() override;

    // Starts the play, once; returns at once. A file that cannot be read
    // fails here, before any connection.
    void play();
    void setStartTimeLimit(int ms) { m_startTimeLimitMs = ms; }
    void setStallTimeLimit(int ms) { m_stallTimeLimitMs = ms; }

    QString fileName() const { return m_fileName; }
    State state() const { return m_state; }
    Problem problem() const { return m_problem; }

signals:
    void stateChanged(AudioPlayback::State state);
    // The play failed or stopped: told once, after which state() is Failed.
    void failed(AudioPlayback::Problem why);

private:
    void fail(Problem why);
    void setState(State state);
    void finish();

    QString m_fileName;
    std::unique_ptr<SoundStream> m_stream;
    int m_startTimeLimitMs = defaultStartTimeLimitMs;
    int m_stallTimeLimitMs = defaultStallTimeLimitMs;
    State m_state = State::Idle;
    Problem m_problem = Problem::None;
};
