// A program that makes a course page, started with or without the page
// engine's network settings (see CMakeLists.txt for how it is run). Without
// them the page layer must end it, with a message, before a page exists.
// Usage: pageswithoutsettings plain|guarded|variable-again platform|control
#include "enginecommandline.h"
#include "platform.h"
#include "webpagecontrol.h"

#include <QApplication>

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

int main(int argc, char *argv[])
{
    if (argc != 3)
        return 2;
    const bool plain = std::strcmp(argv[1], "plain") == 0;
    const bool throughPlatform = std::strcmp(argv[2], "platform") == 0;
    std::optional<EngineCommandLine> engine;
    int plainArgc = 1;
    if (!plain)
        engine.emplace(1, argv);
    QApplication app(plain ? plainArgc : engine->argc(), plain ? argv : engine->argv());
    if (std::strcmp(argv[1], "variable-again") == 0)
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    std::unique_ptr<QObject> page(throughPlatform ? static_cast<QObject *>(Platform::current().createPageControl(nullptr))
                                                  : new WebPageControl(nullptr));
    std::puts("a page was made");
    return 0;
}
