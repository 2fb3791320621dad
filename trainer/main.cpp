/*
 * Starts the application and runs the trainer for the content server fixed at build time by
 * TRAINER_SERVER; defining TRAINER_DEMO selects the demo build.
 */
#include "trainerbuild.h"

#include <QApplication>

#ifndef TRAINER_SERVER
#error "TRAINER_SERVER must name the content server"
#endif

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
#ifdef TRAINER_DEMO
    const TrainerBuild build = TrainerBuild::demo(QStringLiteral(TRAINER_SERVER));
#else
    const TrainerBuild build = TrainerBuild::full(QStringLiteral(TRAINER_SERVER));
#endif
    return runTrainer(build);
}
