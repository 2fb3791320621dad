/*
 * Cuts text to at most limit characters for a message, ending in an ellipsis and never splitting a
 * surrogate pair.
 */
#include "textexcerpt.h"

QString textExcerpt(QStringView text, qsizetype limit)
{
    if (text.size() <= limit)
        return text.toString();
    const QChar mark(0x2026);   // "…"
    qsizetype keep = qMax<qsizetype>(limit - 1, 0);
    if (keep > 0 && text[keep - 1].isHighSurrogate())
        --keep;
    return text.left(keep).toString() + mark;
}
