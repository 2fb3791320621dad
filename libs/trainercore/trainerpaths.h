#pragma once

#include <QDateTime>
#include <QString>

// Texts built from the content server's base URL, the student's name and the
// clock: request URLs, the results folder and the time labels.
namespace TrainerPaths {

// Minutes and seconds, each at least two digits: 90 -> "01:30", 6000 -> "100:00".
QString formatTime(int seconds);

// The student's name as one folder name: every character a Windows file name
// cannot hold (\ / : * ? " < > | and control characters) becomes "_".
QString safeFolderName(const QString &name);

// <programDir>/Results/<safe name>_Variant-<n>_<yyyy-MM-dd_hh-mm-ss>/
QString resultsFolder(const QString &programDir, const QString &studentName, int variant,
                      const QDateTime &when);

// The test description's URL: the base URL (ending with "/") + "Data/settings.ini".
QString settingsUrl(const QString &baseUrl);

// A picture name may only name a file in the server's Data folder: not empty,
// no "/" or "\", not made of dots only.
bool isAcceptablePictureName(const QString &name);

// base URL + "/Data/" + the name percent-encoded as one path segment. The
// doubled slash is what the content server has always been sent.
QString pictureUrl(const QString &baseUrl, const QString &name);

} // namespace TrainerPaths
