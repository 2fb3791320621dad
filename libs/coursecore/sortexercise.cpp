#include "sortexercise.h"

SortExercise::Sections SortExercise::split(const QStringList &lines)
{
    Sections s;
    QStringList *sections[] = {&s.pool, &s.expected2, &s.expected3};
    int section = 0;
    for (const QString &line : lines) {
        if (section < 3)
            sections[section]->append(line);
        if (line.isEmpty())
            ++section;
    }
    return s;
}

bool SortExercise::contains(const QStringList &list, const QString &text)
{
    return list.contains(text, Qt::CaseInsensitive);
}

namespace {

int missing(const QStringList &wanted, const QStringList &in)
{
    int n = 0;
    for (const QString &w : wanted)
        if (!SortExercise::contains(in, w))
            ++n;
    return n;
}

} // namespace

int SortExercise::errors(const QStringList &expected2, const QStringList &list2,
                         const QStringList &expected3, const QStringList &list3)
{
    return missing(expected2, list2) + missing(list2, expected2)
         + missing(expected3, list3) + missing(list3, expected3);
}
