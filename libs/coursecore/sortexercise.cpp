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

// The empty lines that close the sections of a sort file end up in the lists
// as empty entries; they are separators, not items to sort, so they are never
// missing and never misplaced. Otherwise a fully correct sort would always
// count an error.
int missing(const QStringList &wanted, const QStringList &in)
{
    int n = 0;
    for (const QString &w : wanted)
        if (!w.isEmpty() && !SortExercise::contains(in, w))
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
