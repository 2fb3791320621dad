/*
 * Turns INI lines into a two-level hash of folded section and key names, and looks values up in
 * that hash. Both parse overloads share one loop that reads lines by index. value() folds its
 * arguments the same way as parse, so a lookup ignores letter case and surrounding spaces just as
 * the parse did.
 */
#include "inigrammar.h"

namespace IniGrammar {

QString foldName(QStringView name)
{
    return name.trimmed().toString().toCaseFolded();
}

Sections parse(const QStringList &lines)
{
    return parse(lines.size(), [&lines](qsizetype i) { return lines.at(i); });
}

Sections parse(qsizetype count, const std::function<QString(qsizetype)> &lineAt)
{
    Sections sections;
    QHash<QString, QString> *section = nullptr;
    for (qsizetype i = 0; i < count; ++i) {
        const QString raw = lineAt(i);
        const QStringView line = QStringView(raw).trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[')) {
            const qsizetype close = line.indexOf(u']');
            // A header with no closing bracket takes the rest of the line as its name, so "[Sound"
            // names "sound"; "[ A ]x" names "a".
            const QString name = foldName(close < 0 ? line.mid(1) : line.mid(1, close - 1));
            // Lookups stop at the first section of a name; later ones are never read.
            section = sections.contains(name) ? nullptr : &sections[name];
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        // eq is -1 for a line with no "=" and 0 for one that starts with it, such as "=x"; both
        // are skipped, as is any line while no section is open.
        if (!section || eq <= 0)
            continue;
        const QString key = foldName(line.left(eq));
        if (key.isEmpty() || section->contains(key))
            continue;   // the first occurrence wins
        QStringView value = line.mid(eq + 1).trimmed();
        // Quotes go only when both ends hold the same mark: 'a" keeps its quotes, and a value of
        // just two matching quotes becomes empty.
        if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'')
            && value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        // An empty value is stored as empty but non-null text, so value() can tell "key=" from a
        // missing key, which yields a null QString.
        section->insert(key, value.isEmpty() ? QString::fromLatin1("") : value.toString());
    }
    return sections;
}

QString value(const Sections &sections, const QString &section, const QString &key)
{
    const auto s = sections.constFind(foldName(section));
    if (s == sections.cend())
        return QString();
    const auto v = s->constFind(foldName(key));
    return v == s->cend() ? QString() : *v;
}

} // namespace IniGrammar
