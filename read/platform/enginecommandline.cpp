#include "enginecommandline.h"

#include "engineflags.h"

#include <QCoreApplication>
#include <QStringList>

#include <optional>

namespace {
const char *const kEngineFlagsVariable = "QTWEBENGINE_CHROMIUM_FLAGS";

// How many arguments come before the engine's marker (all when none does).
int countBeforeMarker(int argc, char *const argv[])
{
    int count = 0;
    while (count < argc && QString::fromLocal8Bit(argv[count]).compare(EngineFlags::marker(), Qt::CaseInsensitive) != 0)
        ++count;
    return count;
}
} // namespace

EngineCommandLine::EngineCommandLine(int argc, char *argv[])
{
    // The program's own arguments are kept byte for byte; only the engine's
    // words are read as text.
    const int ownCount = countBeforeMarker(argc, argv);
    for (int i = 0; i < ownCount; ++i)
        m_storage.append(QByteArray(argv[i]));
    if (m_storage.isEmpty())
        m_storage.append(QByteArray());
    QStringList afterMarker;
    for (int i = ownCount + 1; i < argc; ++i)
        afterMarker.append(QString::fromLocal8Bit(argv[i]));
    std::optional<QString> environment;
    if (qEnvironmentVariableIsSet(kEngineFlagsVariable))
        environment = qEnvironmentVariable(kEngineFlagsVariable);
    qunsetenv(kEngineFlagsVariable);

    m_storage.append(EngineFlags::marker().toLocal8Bit());
    for (const QString &word : EngineFlags::engineWords(afterMarker, environment))
        m_storage.append(word.toLocal8Bit());
    for (QByteArray &argument : m_storage)
        m_pointers.push_back(argument.data());
    m_argc = int(m_pointers.size());
    // Like main's argv: one null after the last.
    m_pointers.push_back(nullptr);
}

int EngineCommandLine::programArgumentCount() const
{
    return countBeforeMarker(m_argc, m_pointers.data());
}

namespace CourseScheme {

void requireNetworkSettings()
{
    if (qEnvironmentVariableIsSet(kEngineFlagsVariable)
        || !EngineFlags::carriesNetworkSettings(QCoreApplication::arguments()))
        qFatal("Course pages need the page engine's network settings: create the application object "
               "with EngineCommandLine (enginecommandline.h), which clears QTWEBENGINE_CHROMIUM_FLAGS "
               "and ends the arguments with the settings after --webEngineArgs. No page is made without them.");
}

} // namespace CourseScheme
