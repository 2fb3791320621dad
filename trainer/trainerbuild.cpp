/*
 * Builds the two configurations by appending each build's fixed path to the host, and runs the
 * trainer window until its event loop ends.
 */
#include "trainerbuild.h"

#include "treiningprogramm.h"

#include <QApplication>
#include <memory>

TrainerBuild TrainerBuild::full(const QString &host)
{
    return {host + QLatin1String("/ardexa_train/trainer/"),
            QStringLiteral("Ardexa. Английский. Устная часть v 1.2")};
}

TrainerBuild TrainerBuild::demo(const QString &host)
{
    return {host + QLatin1String("/ardexa_train_demo/"),
            QStringLiteral("Ardexa. Английский. Устная часть v 1.2. Демоверсия")};
}

int runTrainer(const TrainerBuild &build, const QString &programFolder)
{
    auto window = std::make_unique<TreiningProgramm>();
    window->setBuild(build);
    if (!programFolder.isEmpty())
        window->setProgramFolder(programFolder);
    // A negative init() ends start-up: -2 is returned without showing the window, which the
    // unique_ptr then deletes.
    if (window->init() < 0)
        return -2;
    window->show();
    return QApplication::exec();
}
