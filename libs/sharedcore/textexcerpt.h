#pragma once

#include <QString>
#include <QStringView>

// Bad text from outside, cut short for a message: the text itself when it
// fits in `limit` characters, otherwise its start followed by "…", `limit`
// characters in all. A surrogate pair is never split.
QString textExcerpt(QStringView text, qsizetype limit);
