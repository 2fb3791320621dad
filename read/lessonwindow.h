#pragma once

#include "lessonrow.h"
#include "strconv.h"

#include <QLabel>
#include <QSlider>
#include <QTimer>

// What the lesson windows share when they take a lesson from its row.
namespace LessonWindow {

// Sets a track bar's maximum the way the course's track bar does: a maximum
// below the minimum is ignored.
inline void setTrackBarMax(QSlider *bar, int max)
{
    if (max >= bar->minimum())
        bar->setMaximum(max);
}

// The test and sort windows' countdown. The timer starts only once the limit
// has converted, and a limit of 0 or below means no time limit at all.
template <class Window>
void startCountdown(Window *w, const QString &limitText)
{
    w->Timer1->stop();
    w->SecondsLeft = StrToInt(limitText);
    if (w->SecondsLeft > 0) {
        w->Timer1->start();
        w->Label1->show();
        w->Label1->setText(QStringLiteral("Time countdown: ") + QString::number(w->SecondsLeft)
                           + QStringLiteral(" seconds"));
    }
}

} // namespace LessonWindow
