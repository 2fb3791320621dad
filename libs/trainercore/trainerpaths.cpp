/*
 * Builds texts from plain arguments: time labels, a folder-safe name, the results folder path and
 * the server URLs. None of these functions reads the clock or the disk; resultsFolder formats the
 * time it is given.
 */
#include "trainerpaths.h"

#include <QUrl>

namespace TrainerPaths {

QString formatTime(int seconds)
{
    const int minutes = seconds / 60;
    // For 125 seconds, minutes is 2 and rest is 5, which gives "02:05".
    const int rest = seconds - 60 * minutes;
    return QStringLiteral("%1:%2").arg(minutes, 2, 10, QLatin1Char('0')).arg(rest, 2, 10, QLatin1Char('0'));
}

QString safeFolderName(const QString &name)
{
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    QString out = name;
    for (QChar &c : out) {
        // Characters below 0x20 are the control characters, so "A/B" becomes "A_B".
        if (c.unicode() < 0x20 || forbidden.contains(c))
            c = QLatin1Char('_');
    }
    return out;
}

QString resultsFolder(const QString &programDir, const QString &studentName, int variant,
                      const QDateTime &when)
{
    // The time format uses "-" and "_" only, so no character forbidden in a folder name enters the
    // path.
    return programDir + QLatin1String("/Results/") + safeFolderName(studentName) + QLatin1Char('_')
         + QStringLiteral("Variant-%1_").arg(variant)
         + when.toString(QStringLiteral("yyyy-MM-dd_hh-mm-ss")) + QLatin1Char('/');
}

QString settingsUrl(const QString &baseUrl)
{
    return baseUrl + QLatin1String("Data/settings.ini");
}

bool isAcceptablePictureName(const QString &name)
{
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return false;
    // One character other than a dot is enough: "." and ".." are refused, but ".a" is accepted.
    for (QChar c : name) {
        if (c != QLatin1Char('.'))
            return true;
    }
    return false;
}

QString pictureUrl(const QString &baseUrl, const QString &name)
{
    // toPercentEncoding encodes "/" too, so the name stays one path segment: "a b.jpg" becomes
    // "a%20b.jpg".
    return baseUrl + QLatin1String("/Data/") + QString::fromLatin1(QUrl::toPercentEncoding(name));
}

} // namespace TrainerPaths
