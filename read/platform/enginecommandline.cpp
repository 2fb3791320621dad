#include "enginecommandline.h"

#include "engineflags.h"

#include <QCoreApplication>
#include <QStringList>

#include <optional>

namespace {
const char *const kEngineFlagsVariable = "QTWEBENGINE_CHROMIUM_FLAGS";

QStringList asText(int argc, char *const argv[])
{
    QStringList text;
    for (int i = 0; i < argc; ++i)
        text.append(QString::fromLocal8Bit(argv[i]));
    return text;
}
} // namespace

EngineCommandLine::EngineCommandLine(int argc, char *argv[])
{
    std::optional<QString> environment;
    if (qEnvironmentVariableIsSet(kEngineFlagsVariable))
        environment = qEnvironmentVariable(kEngineFlagsVariable);
    qunsetenv(kEngineFlagsVariable);
    const QStringList arguments = EngineFlags::engineArguments(asText(argc, argv), environment);
    // The program's own arguments are kept byte for byte; only the engine's
    // words are taken as text.
    const qsizetype marker = EngineFlags::markerIndex(arguments);
    for (qsizetype i = 0; i < arguments.size(); ++i)
        m_storage.append(i >= marker ? arguments[i].toLocal8Bit() : i < argc ? QByteArray(argv[i]) : QByteArray());
    for (QByteArray &argument : m_storage)
        m_pointers.push_back(argument.data());
    m_argc = int(m_pointers.size());
    // Like main's argv: one null after the last.
    m_pointers.push_back(nullptr);
}

int EngineCommandLine::programArgumentCount() const
{
    const qsizetype marker = EngineFlags::markerIndex(asText(m_argc, m_pointers.data()));
    return marker < 0 ? m_argc : int(marker);
}

namespace CourseScheme {

void requireNetworkSettings()
{
    // The arguments stay as the program started: one look is enough.
    static const bool checked = [] {
        return !qEnvironmentVariableIsSet(kEngineFlagsVariable)
            && EngineFlags::carriesNetworkSettings(QCoreApplication::arguments());
    }();
    if (!checked)
        qFatal("Course pages need the page engine's network settings: create the application object "
               "with EngineCommandLine (enginecommandline.h), which clears QTWEBENGINE_CHROMIUM_FLAGS "
               "and ends the arguments with the settings after --webEngineArgs. No page is made without them.");
}

} // namespace CourseScheme
