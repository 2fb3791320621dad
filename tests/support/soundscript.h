#pragma once

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>
#include <QTest>
#include <QtEndian>

#include <algorithm>
#include <cstdlib>

// The private sound server's control script ("start", "stop", "microphone
// off", ...), which returns once the server has done it. Tests wait for it
// with this thread's events going on, so that no window is held by the test.
inline QString soundServerScript()
{
    return QStringLiteral(PROJECT_SOURCE_DIR "/tests/support/sound-server");
}

// Waits for a started run of the script; true when it did what it was asked.
inline bool soundScriptDone(QProcess &script)
{
    if (!QTest::qWaitFor([&script] { return script.state() == QProcess::NotRunning; }, 60000)) {
        script.kill();
        script.waitForFinished();
        return false;
    }
    return script.exitStatus() == QProcess::NormalExit && script.exitCode() == 0;
}

inline bool soundServer(const QStringList &args)
{
    QProcess script;
    script.setProcessChannelMode(QProcess::ForwardedChannels);
    script.start(soundServerScript(), args);
    return script.waitForStarted() && soundScriptDone(script);
}

// This process's recordings moved by the server to the monitor of an output,
// as when the microphone goes; other tests' recordings stay where they are.
inline bool recordingsToMonitor()
{
    return soundServer({QStringLiteral("recordings-to-monitor"), QString::number(QCoreApplication::applicationPid())});
}

// The loudest of 16-bit samples.
inline int peak(const QByteArray &samples16)
{
    int best = 0;
    for (qsizetype i = 0; i + 1 < samples16.size(); i += 2)
        best = std::max(best, std::abs(int(qFromLittleEndian<qint16>(samples16.constData() + i))));
    return best;
}
