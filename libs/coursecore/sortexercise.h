#pragma once

#include <QString>
#include <QStringList>

// The sort exercise: a pool of items that the learner sorts into two lists.
namespace SortExercise {

// The three sections of a sort file.
struct Sections
{
    QStringList pool;        // shown in the pool list
    QStringList expected2;   // what belongs in the right-hand list
    QStringList expected3;   // what belongs in the middle list
};

// Splits the lines of a sort file. Each line goes to the current section; an
// empty line (no characters at all) then closes that section, so it ends up
// in it as an empty item. Lines after the third empty line are dropped.
Sections split(const QStringList &lines);

// True when `list` holds an item equal to `text` with letter case ignored
// (any script, Cyrillic included).
bool contains(const QStringList &list, const QString &text);

// The learner's errors: expected entries missing from their list plus items
// placed in a list that does not expect them, for both target lists. Only
// membership counts, not order or repetition; empty entries (the sections'
// separator lines) count neither way.
int errors(const QStringList &expected2, const QStringList &list2,
           const QStringList &expected3, const QStringList &list3);

} // namespace SortExercise
