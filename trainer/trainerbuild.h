#pragma once

#include <QString>

// The two builds differ only in the content server's base URL and the title.
struct TrainerBuild {
    QString baseUrl; // ends with "/"
    QString title;

    // host: scheme, host and port without a trailing slash, e.g. "http://127.0.0.1:8765".
    static TrainerBuild full(const QString &host);
    static TrainerBuild demo(const QString &host);
};

// Creates the window, downloads the test description and runs the event loop.
// Returns -2 when start-up fails (the window is never shown), otherwise the
// event loop's result. programFolder holds "settings.ini" and "Results";
// empty means the program's own folder.
int runTrainer(const TrainerBuild &build, const QString &programFolder = QString());
