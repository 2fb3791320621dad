#include "engineflags.h"

namespace {

// Switch names (lower case) whose words go: the proxy and its bypass, the
// host resolver and host mapping, and every WebRTC network policy.
bool isNetworkSwitch(const QString &name)
{
    static const QStringList prefixes = {
        QStringLiteral("proxy"), QStringLiteral("no-proxy"), QStringLiteral("winhttp-proxy"),
        QStringLiteral("host-resolver"), QStringLiteral("host-rules"),
    };
    for (const QString &prefix : prefixes)
        if (name.startsWith(prefix))
            return true;
    return name.contains(QLatin1String("webrtc"));
}

// Options the application object and its platform plugins take out of the
// arguments (with one dash or two), some with the next argument as value.
bool isApplicationOption(const QString &name)
{
    static const QStringList options = {
        QStringLiteral("platform"), QStringLiteral("platformpluginpath"), QStringLiteral("platformtheme"),
        QStringLiteral("plugin"), QStringLiteral("qwindowgeometry"), QStringLiteral("qwindowicon"),
        QStringLiteral("qwindowtitle"), QStringLiteral("geometry"), QStringLiteral("title"),
        QStringLiteral("icon"), QStringLiteral("reverse"), QStringLiteral("session"),
        QStringLiteral("qmljsdebugger"), QStringLiteral("testability"), QStringLiteral("nograb"),
        QStringLiteral("dograb"), QStringLiteral("sync"), QStringLiteral("display"),
        QStringLiteral("name"), QStringLiteral("visual"), QStringLiteral("ncols"),
        QStringLiteral("cmap"), QStringLiteral("im"), QStringLiteral("inputstyle"),
        QStringLiteral("style"), QStringLiteral("stylesheet"), QStringLiteral("widgetcount"),
        QStringLiteral("graphicssystem"), QStringLiteral("qdevicepixelratio"),
    };
    return options.contains(name);
}

} // namespace

namespace EngineFlags {

QString marker() { return QStringLiteral("--webEngineArgs"); }

// Peer connections open their sockets and resolve names below every request
// filter and in every script world, so the engine itself is told: no UDP but
// through a proxy, a proxy that leads nowhere (TCP to ICE servers and peers
// goes through it), and no name resolves. Course pages come through the
// program's own scheme and need neither sockets nor names.
QStringList networkSettings()
{
    return {
        QStringLiteral("--force-webrtc-ip-handling-policy=disable_non_proxied_udp"),
        QStringLiteral("--proxy-server=socks5://127.0.0.1:1"),
        QStringLiteral("--host-resolver-rules=MAP * ~NOTFOUND"),
    };
}

QStringList splitLikeEngine(const QString &text)
{
    // The engine's three states: between words, inside quotes, in a word.
    enum class State { Between, Quoted, Word };
    State state = State::Between;
    QString word;
    QStringList words;
    for (const QChar c : text) {
        switch (state) {
        case State::Between:
            if (c == u'"') {
                state = State::Quoted;
            } else if (c != u' ') {
                word += c;
                state = State::Word;
            }
            break;
        case State::Quoted:
            if (c == u'"')
                state = State::Word;
            else
                word += c;
            break;
        case State::Word:
            if (c == u'"') {
                state = State::Quoted;
            } else if (c == u' ') {
                // Even an empty word ("" then a space) is one to the engine.
                words.append(word);
                word.clear();
                state = State::Between;
            } else {
                word += c;
            }
            break;
        }
    }
    if (!word.isEmpty())
        words.append(word);
    return words;
}

bool undoesNetworkSettings(const QString &word)
{
    // A command line cannot carry these, and an empty word is nothing.
    if (word.isEmpty() || word.contains(QChar(0)))
        return true;
    if (word == QLatin1String("--"))
        return true;
    if (!word.startsWith(u'-'))
        return false;
    const QString name = word.mid(word.startsWith(QLatin1String("--")) ? 2 : 1).section(u'=', 0, 0).toLower();
    return isNetworkSwitch(name) || isApplicationOption(name)
        || name == QLatin1String("webengineargs");
}

QStringList engineWords(const QStringList &wordsAfterMarker, const std::optional<QString> &environment)
{
    QStringList words;
    for (const QString &word : environment ? splitLikeEngine(*environment) : wordsAfterMarker)
        if (!undoesNetworkSettings(word))
            words.append(word);
    return words + networkSettings();
}

qsizetype markerIndex(const QStringList &arguments)
{
    for (qsizetype i = 0; i < arguments.size(); ++i)
        if (arguments[i].compare(marker(), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QStringList engineArguments(const QStringList &programArguments, const std::optional<QString> &environment)
{
    const qsizetype at = markerIndex(programArguments);
    // The program name stays first even in an empty list.
    QStringList own = at < 0 ? programArguments : programArguments.mid(0, at);
    if (own.isEmpty())
        own.append(QString());
    const QStringList after = at < 0 ? QStringList() : programArguments.mid(at + 1);
    return own + QStringList{marker()} + engineWords(after, environment);
}

bool carriesNetworkSettings(const QStringList &applicationArguments)
{
    const qsizetype at = markerIndex(applicationArguments);
    if (at < 1)
        return false;
    const QStringList words = applicationArguments.mid(at + 1);
    const QStringList settings = networkSettings();
    if (words.size() < settings.size() || words.mid(words.size() - settings.size()) != settings)
        return false;
    for (qsizetype i = 0; i < words.size() - settings.size(); ++i)
        if (undoesNetworkSettings(words[i]))
            return false;
    return true;
}

} // namespace EngineFlags
