#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The page engine's command line. The engine's network settings (no UDP but
// through a proxy, a proxy that leads nowhere, no name resolves) keep every
// page of the process off the network; they must reach the engine whatever
// the environment holds.
//
// The engine builds its command line once, from one of two sources: when
// QTWEBENGINE_CHROMIUM_FLAGS is set, from the words of that variable alone
// (and the application's arguments are dropped); otherwise from the
// application's arguments that follow the first "--webEngineArgs". Text
// added to the variable can be swallowed by a quote already in it, so the
// program clears the variable and passes everything as arguments instead,
// each setting as an argument of its own.
namespace EngineFlags {

// The argument after which the engine takes its own words (matched without
// regard to letter case, as the engine does).
QString marker();

// The network settings, in the order they are given, each a whole argument.
QStringList networkSettings();

// Splits text into words as the engine splits QTWEBENGINE_CHROMIUM_FLAGS:
// spaces separate words, and a double quote toggles quoting (spaces inside
// quotes belong to the word) and is dropped. A quote left open runs to the
// end of the text.
QStringList splitLikeEngine(const QString &text);

// Whether an engine word, placed before the settings, could undo or weaken
// them: any proxy or host resolver switch, a WebRTC network policy, the end
// of switches ("--", after which the settings would be plain words), or a
// word the application object takes for itself (such as "-platform", which
// would take the next argument, a setting, as its value). Empty words and
// words the command line cannot carry go too.
bool undoesNetworkSettings(const QString &word);

// The engine's words: those the user gave (after the marker in the program's
// arguments, used only when the variable is unset, as the engine would) or
// the variable's, less those that would undo the settings, then the
// settings last.
QStringList engineWords(const QStringList &wordsAfterMarker, const std::optional<QString> &environment);

// The whole argument list for the application object: the program's own
// arguments (those before the first marker, the program name first), the
// marker, then engineWords().
QStringList engineArguments(const QStringList &programArguments, const std::optional<QString> &environment);

// Index of the first marker in arguments, or -1.
qsizetype markerIndex(const QStringList &arguments);

// Whether the application's arguments, as the engine will read them with the
// variable unset, end with the settings intact and hold nothing before them
// that undoes them.
bool carriesNetworkSettings(const QStringList &applicationArguments);

} // namespace EngineFlags
