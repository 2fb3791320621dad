#pragma once

#include <QByteArrayList>

#include <vector>

// The arguments to create the application object with, so that the page
// engine's network settings hold whatever the environment holds (see
// engineflags.h). Made before the application object, and kept alive as
// long as it lives: the object keeps pointers into this storage.
//
//     EngineCommandLine engine(argc, argv);
//     QApplication app(engine.argc(), engine.argv());
//
// Clears QTWEBENGINE_CHROMIUM_FLAGS, whose words go into the arguments
// instead, so that the engine reads the arguments.
class EngineCommandLine
{
public:
    EngineCommandLine(int argc, char *argv[]);
    EngineCommandLine(const EngineCommandLine &) = delete;
    EngineCommandLine &operator=(const EngineCommandLine &) = delete;

    int &argc() { return m_argc; }
    char **argv() { return m_pointers.data(); }
    // How many of argv() are the program's own (the program name first): the
    // application object takes its options out of argv() as it starts, so
    // read after it this is what is left for the program, such as a test's
    // options.
    int programArgumentCount() const;

private:
    QByteArrayList m_storage;
    std::vector<char *> m_pointers;
    int m_argc = 0;
};

namespace CourseScheme {
// Ends the program with a clear message unless the application was started
// with EngineCommandLine: a page made without the engine's network settings
// could reach the network.
void requireNetworkSettings();
} // namespace CourseScheme
