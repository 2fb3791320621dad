// The page engine's command line built from the environment's text or from
// the program's arguments: whatever they hold, the network settings end the
// engine's words intact, and nothing before them undoes them.
#include "engineflags.h"
#include "fuzzcheck.h"

namespace {

void checkArguments(const QStringList &program, const QStringList &built)
{
    const QStringList settings = EngineFlags::networkSettings();
    FUZZ_CHECK(built.size() >= settings.size() + 2);
    FUZZ_CHECK(built.mid(built.size() - settings.size()) == settings);
    FUZZ_CHECK(EngineFlags::carriesNetworkSettings(built));
    // The program's own arguments come first, untouched, up to the marker.
    const qsizetype at = EngineFlags::markerIndex(built);
    FUZZ_CHECK(at >= 1 && built[at] == EngineFlags::marker());
    const qsizetype ownEnd = EngineFlags::markerIndex(program);
    FUZZ_CHECK(built.mid(0, at) == (ownEnd < 0 ? program : program.mid(0, ownEnd)));
    for (qsizetype i = at + 1; i < built.size() - settings.size(); ++i)
        FUZZ_CHECK(!EngineFlags::undoesNetworkSettings(built[i]));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(bytesOf(data, size));

    // Split as the engine splits: no quote survives, and the words quoted
    // again split back to themselves (each closed by a space, as an empty
    // word at the end is one only then).
    const QStringList words = EngineFlags::splitLikeEngine(text);
    QStringList quoted;
    for (const QString &word : words) {
        FUZZ_CHECK(!word.contains(u'"'));
        quoted.append(u'"' + word + QStringLiteral("\" "));
    }
    FUZZ_CHECK(EngineFlags::splitLikeEngine(quoted.join(QString())) == words);

    // The text as the environment's variable, after arguments of the program.
    const QStringList program = {QStringLiteral("read"), QStringLiteral("course")};
    const QStringList fromVariable = EngineFlags::engineArguments(program, text);
    checkArguments(program, fromVariable);
    // Only the variable's words are kept, in their order.
    qsizetype next = 0;
    for (qsizetype i = 3; i < fromVariable.size() - EngineFlags::networkSettings().size(); ++i) {
        while (next < words.size() && words[next] != fromVariable[i])
            ++next;
        FUZZ_CHECK(next < words.size());
        ++next;
    }

    // The text's lines as the program's arguments, the variable unset.
    const QStringList lines = QStringList{QStringLiteral("read")} + text.split(u'\n');
    checkArguments(lines, EngineFlags::engineArguments(lines, std::nullopt));
    return 0;
}
