#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

// The INI grammar the Windows profile functions read: section and key names
// ignore letter case and the spaces around them, the first section of a name
// and the first key of a name within it win, a line that starts with ";" is a
// comment, a line before any section or without a name before "=" is skipped,
// and a value loses the spaces around it and one pair of enclosing quotes
// (" or '). How the text is decoded and split into lines, and any limit on
// values, is the reader's.
namespace IniGrammar {

// Section -> key -> value, names folded by foldName().
using Sections = QHash<QString, QHash<QString, QString>>;

QString foldName(QStringView name);
Sections parse(const QStringList &lines);
// The same, taking line i from lineAt(i), so a large file need not be held
// as a list of lines.
Sections parse(qsizetype count, const std::function<QString(qsizetype)> &lineAt);
// The value, or a null QString when there is none; "key=" holds an empty,
// non-null text.
QString value(const Sections &sections, const QString &section, const QString &key);

} // namespace IniGrammar
