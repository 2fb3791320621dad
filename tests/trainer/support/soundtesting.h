#pragma once

// What the trainer's sound tests share: the project's private sound server,
// driven under the running window; a watch that the window keeps answering;
// the trainer's WAV files and the tone of the server's microphone.

#include "soundscript.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <QtEndian>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <utility>

namespace SoundTesting {

// The test's sound server, stopped, started or without its microphone for a
// while. Whatever a test leaves it as, it is whole again when this goes: the
// next test needs it. Its control script runs while the events of this
// thread go on, so that the window is never held by the test itself.
class SoundServer
{
public:
    SoundServer() = default;
    SoundServer(const SoundServer &) = delete;
    SoundServer &operator=(const SoundServer &) = delete;
    ~SoundServer()
    {
        if (m_stopping)
            finishStop();
        restore();
    }

    // Frozen (SIGSTOP) with its connections open, as a server that hangs.
    bool freeze()
    {
        m_changed = true;
        m_frozen = true;
        return soundServer({"freeze"});
    }

    // Stopped, and gone when this returns.
    bool stop()
    {
        m_changed = true;
        return soundServer({"stop"});
    }
    // The stop begins; the server may still answer when this returns.
    // finishStop() waits until it is gone.
    bool beginStop()
    {
        m_changed = true;
        m_stopping = new QProcess;
        m_stopping->start(soundServerScript(), {"stop"});
        return m_stopping->waitForStarted();
    }
    bool finishStop()
    {
        QProcess *p = std::exchange(m_stopping, nullptr);
        const bool ok = p && soundScriptDone(*p);
        delete p;
        return ok;
    }
    // The microphone taken away: nothing is left to record from but the
    // monitors of the outputs.
    bool microphoneOff()
    {
        m_changed = true;
        return soundServer({"microphone", "off"});
    }
    // Running with its microphone.
    bool restore()
    {
        if (!m_changed)
            return true;
        m_changed = false;
        const bool resumed = !std::exchange(m_frozen, false) || soundServer({"resume"});
        return resumed && soundServer({"start"}) && soundServer({"microphone", "on"});
    }

private:
    bool m_changed = false;
    bool m_frozen = false;
    QProcess *m_stopping = nullptr;
};

// Watches that events reach this (the GUI) thread: every 50 ms it sends one
// and waits for it to be delivered. One that waits longer than the limit
// (long enough for a slow, loaded machine; a held thread never answers)
// ends the program as a failure: the window stopped answering, and the test
// could not even say so itself.
class WindowWatch : public QObject
{
public:
    explicit WindowWatch(int limitMs = 15000) : m_limitMs(limitMs)
    {
        m_clock.start();
        m_thread = std::thread([this] { watch(); });
    }
    ~WindowWatch() override
    {
        m_stop = true;
        m_thread.join();
    }
    // The longest time an event waited to be delivered so far.
    qint64 longestMs() const { return m_longest; }

private:
    void watch()
    {
        while (!m_stop) {
            if (!m_waiting) {
                m_waiting = true;
                const qint64 sent = m_clock.elapsed();
                m_sent = sent;
                QMetaObject::invokeMethod(
                    this,
                    [this, sent] {
                        m_longest = qMax<qint64>(m_longest, m_clock.elapsed() - sent);
                        m_waiting = false;
                    },
                    Qt::QueuedConnection);
            } else if (m_clock.elapsed() - m_sent > m_limitMs) {
                std::fprintf(stderr, "FAIL: the window did not answer for %d ms: its thread is held\n", m_limitMs);
                std::fflush(stderr);
                std::_Exit(3);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    const int m_limitMs;
    QElapsedTimer m_clock;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_waiting{false};
    std::atomic<qint64> m_sent{0};
    std::atomic<qint64> m_longest{0};
};

// The whole file, checked to be a 16-bit PCM WAV whose sizes agree with it.
struct Wav {
    quint16 channels = 0;
    quint32 rate = 0;
    QByteArray data;
};

inline bool readWav(const QString &path, Wav &wav, QString &why)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        why = "cannot open " + path;
        return false;
    }
    const QByteArray b = f.readAll();
    if (b.size() < 44 || !b.startsWith("RIFF") || b.mid(8, 8) != "WAVEfmt " || b.mid(36, 4) != "data") {
        why = "not a WAV file: " + path;
        return false;
    }
    const auto u16 = [&b](int at) { return qFromLittleEndian<quint16>(b.constData() + at); };
    const auto u32 = [&b](int at) { return qFromLittleEndian<quint32>(b.constData() + at); };
    wav.channels = u16(22);
    wav.rate = u32(24);
    const bool ok = u32(4) == quint32(b.size() - 8) && u32(16) == 16 && u16(20) == 1
                    && u32(28) == wav.rate * wav.channels * 2 && u16(32) == wav.channels * 2 && u16(34) == 16
                    && u32(40) == quint32(b.size() - 44);
    if (!ok) {
        why = "header does not describe the file: " + path;
        return false;
    }
    wav.data = b.mid(44);
    return true;
}

// The left channel of a recording from the sound server's microphone
// carries its 440 Hz tone; empty when it does.
inline QString toneProblem(const QByteArray &data)
{
    const auto *s = reinterpret_cast<const qint16 *>(data.constData());
    const qsizetype frames = data.size() / 4;
    if (frames < 2)
        return QStringLiteral("no sound");
    int crossings = 0, nonZero = 0;
    for (qsizetype i = 1; i < frames; ++i) {
        nonZero += s[2 * i] != 0;
        crossings += (s[2 * i - 2] < 0) != (s[2 * i] < 0);
    }
    if (nonZero <= frames / 2)
        return QString("%1 of %2 samples silent").arg(frames - nonZero).arg(frames);
    const double hz = crossings / 2.0 / (frames / 44100.0);
    if (qAbs(hz - 440) >= 25)
        return QString("%1 Hz").arg(hz);
    return {};
}

// The tone from the first to the last tenth of a second: nothing else (the
// silence of a monitor, say) was recorded after it. Empty when it is so.
inline QString toneThroughout(const QByteArray &data)
{
    const qsizetype tenth = 17640; // bytes of 0.1 s at 44100 Hz, 2 channels, 16 bits
    if (data.size() < 2 * tenth)
        return QString("only %1 bytes").arg(data.size());
    for (qsizetype at = 0; at + tenth <= data.size(); at += tenth) {
        const QString problem = toneProblem(data.mid(at, tenth));
        if (!problem.isEmpty())
            return QString("at %1 s of %2 s: %3").arg(at / 176400.0).arg(data.size() / 176400.0).arg(problem);
    }
    // The last part tenth, if any, is part of the tail checked here.
    const QString problem = toneProblem(data.right(tenth));
    return problem.isEmpty() ? QString() : "at the end: " + problem;
}

// What the page shows in its notes (the labels that stand in for a meter or
// under the microphone check), one a line.
inline QString notesOn(QWidget *page)
{
    QStringList said;
    for (const QLabel *label : page->findChildren<QLabel *>()) {
        if (label->objectName().startsWith("lblMicrophone") && label->isVisibleTo(page))
            said << label->text();
    }
    return said.join('\n');
}

} // namespace SoundTesting
