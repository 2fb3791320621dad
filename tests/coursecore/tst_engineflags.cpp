/*
 * Tests EngineFlags, which builds the argument list for the web engine. splitLikeEngine splits
 * text into words on spaces, with double quotes joining spaces into a word. engineArguments keeps
 * the program's words before any engine marker word and adds marker(). After it come the
 * variable's words when it is set, or otherwise the user's words after the marker words, with
 * every word undoesNetworkSettings flags dropped, and finally networkSettings().
 * carriesNetworkSettings accepts a list only when the marker follows the program name and the
 * settings end the list intact and in order.
 */
#include "engineflags.h"

#include <QtTest>

using EngineFlags::engineArguments;
using EngineFlags::networkSettings;

namespace {
// Computed once for the whole run. Every built list ends with these words, so the rows list only
// the words before them.
const QStringList settings = networkSettings();
} // namespace

class TestEngineFlags : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void splitsLikeTheEngine_data();
    void splitsLikeTheEngine();
    void buildsTheArguments_data();
    void buildsTheArguments();
    void undoingWords_data();
    void undoingWords();
    void checksTheApplicationsArguments_data();
    void checksTheApplicationsArguments();
};

void TestEngineFlags::splitsLikeTheEngine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("words");
    QTest::newRow("empty") << "" << QStringList();
    QTest::newRow("spaces only") << "   " << QStringList();
    QTest::newRow("plain words") << "--a  --b=1 " << QStringList{"--a", "--b=1"};
    QTest::newRow("quoted spaces") << "--rules=\"MAP * x\" --b" << QStringList{"--rules=MAP * x", "--b"};
    // A quote does not end a word: the quoted text and the c after it form one word.
    QTest::newRow("quote opens a word") << "\"--a b\"c d" << QStringList{"--a bc", "d"};
    QTest::newRow("unbalanced quote runs to the end")
        << "--disable-gpu \"--unbalanced --c" << QStringList{"--disable-gpu", "--unbalanced --c"};
    // An empty quoted pair between spaces gives an empty word, but at the very end, as the next
    // row shows, it gives none.
    QTest::newRow("empty quotes then a space") << "a \"\" b" << QStringList{"a", "", "b"};
    QTest::newRow("empty quotes at the end") << "a \"\"" << QStringList{"a"};
    // Only the space character separates words, so a tab stays inside its word.
    QTest::newRow("tabs are no separators") << "a\tb" << QStringList{"a\tb"};
}

void TestEngineFlags::splitsLikeTheEngine()
{
    QFETCH(QString, text);
    QFETCH(QStringList, words);
    QCOMPARE(EngineFlags::splitLikeEngine(text), words);
}

void TestEngineFlags::buildsTheArguments_data()
{
    QTest::addColumn<QStringList>("program");
    QTest::addColumn<bool>("variableSet");
    QTest::addColumn<QString>("variable");
    QTest::addColumn<QStringList>("expected");   // before the settings

    const QString m = EngineFlags::marker();
    // With the variable unset and no engine words among the program's own arguments, only the
    // marker is added after them.
    QTest::newRow("nothing") << QStringList{"read"} << false << "" << QStringList{"read", m};
    // An empty variable adds no words, and the program's own -x stays before the marker.
    QTest::newRow("empty variable") << QStringList{"read", "-x"} << true << "" << QStringList{"read", "-x", m};
    QTest::newRow("the test environment")
        << QStringList{"tst"} << true << "--disable-gpu --disable-background-networking"
        << QStringList{"tst", m, "--disable-gpu", "--disable-background-networking"};
    QTest::newRow("unbalanced quote")
        << QStringList{"read"} << true << "--disable-gpu \"--unbalanced"
        << QStringList{"read", m, "--disable-gpu", "--unbalanced"};
    QTest::newRow("quoted spaces")
        << QStringList{"read"} << true << "--lang=\"en US\" --x"
        << QStringList{"read", m, "--lang=en US", "--x"};
    // Every proxy, resolver and WebRTC word is dropped whatever its dashes or letter case, which
    // leaves only --keep.
    QTest::newRow("the user's proxy and resolver")
        << QStringList{"read"} << true
        << "--no-proxy-server --proxy-server=http://p:8080 -proxy-bypass-list=* --proxy-pac-url=file:///p "
           "--proxy-auto-detect --host-resolver-rules=\"MAP * 1.2.3.4\" --host-rules=x "
           "--force-webrtc-ip-handling-policy=default --webrtc-ip-handling-policy=default "
           "--winhttp-proxy-resolver --Proxy-Server=y --keep"
        << QStringList{"read", m, "--keep"};
    // The word -- is dropped, while --b after it is kept.
    QTest::newRow("end of switches") << QStringList{"read"} << true << "--a -- --b"
                                     << QStringList{"read", m, "--a", "--b"};
    // -platform, --style and --reverse are dropped, and x after them stays as a word of its own.
    QTest::newRow("an application option would take a setting")
        << QStringList{"read"} << true << "--a -platform --style --reverse x"
        << QStringList{"read", m, "--a", "x"};
    QTest::newRow("the user's engine words, variable unset")
        << QStringList{"read", "course", "--WEBENGINEARGS", "--a", "--no-proxy-server", "--webEngineArgs", "b"}
        << false << "" << QStringList{"read", "course", m, "--a", "b"};
    QTest::newRow("the variable wins over the user's engine words")
        << QStringList{"read", "--webEngineArgs", "--a"} << true << "--b"
        << QStringList{"read", m, "--b"};
    // An empty program list still gives an empty program name before the marker.
    QTest::newRow("no program name") << QStringList{} << false << "" << QStringList{"", m};
}

void TestEngineFlags::buildsTheArguments()
{
    QFETCH(QStringList, program);
    QFETCH(bool, variableSet);
    QFETCH(QString, variable);
    QFETCH(QStringList, expected);
    const QStringList got = engineArguments(program, variableSet ? std::optional(variable) : std::nullopt);
    QCOMPARE(got, expected + settings);
    // Every built list must itself pass the check that is used on the application's arguments.
    QVERIFY(EngineFlags::carriesNetworkSettings(got));
}

void TestEngineFlags::undoingWords_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("undoes");
    QTest::newRow("proxy") << "--proxy-server=direct://" << true;
    QTest::newRow("one dash") << "-no-proxy-server" << true;
    QTest::newRow("letter case") << "--HOST-RESOLVER-RULES=x" << true;
    QTest::newRow("webrtc") << "--enforce-webrtc-ip-permission-check" << true;
    QTest::newRow("end of switches") << "--" << true;
    // An empty word and a word holding a NUL are flagged just like network words.
    QTest::newRow("empty") << "" << true;
    QTest::newRow("nul") << QString("--a") + QChar(0) << true;
    QTest::newRow("application option") << "--platform" << true;
    // The marker word in lower case is flagged too, so such words never pass through into the
    // output.
    QTest::newRow("marker") << "--webengineargs" << true;
    QTest::newRow("gpu") << "--disable-gpu" << false;
    QTest::newRow("plain word") << "proxy-server" << false;
    // A lone dash is not flagged.
    QTest::newRow("lone dash") << "-" << false;
}

void TestEngineFlags::undoingWords()
{
    QFETCH(QString, word);
    QFETCH(bool, undoes);
    QCOMPARE(EngineFlags::undoesNetworkSettings(word), undoes);
}

void TestEngineFlags::checksTheApplicationsArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("carries");
    const QString m = EngineFlags::marker();
    QTest::newRow("built") << (QStringList{"read", m} + settings) << true;
    QTest::newRow("words between") << (QStringList{"read", m, "--disable-gpu"} + settings) << true;
    QTest::newRow("no marker") << (QStringList{"read"} + settings) << false;
    QTest::newRow("marker is the program name") << (QStringList{m} + settings) << false;
    // Leaving out settings[0] keeps the rest in order but short, and the check fails.
    QTest::newRow("a setting taken away")
        << QStringList{"read", m, settings[1], settings[2]} << false;
    QTest::newRow("a setting changed")
        << QStringList{"read", m, settings[0], settings[1], "--host-resolver-rules=MAP x y"} << false;
    QTest::newRow("settings out of order") << QStringList{"read", m, settings[1], settings[0], settings[2]} << false;
    QTest::newRow("a proxy word before them")
        << (QStringList{"read", m, "--no-proxy-server"} + settings) << false;
    // A -- between the marker and the settings fails the check even though the settings follow
    // intact.
    QTest::newRow("end of switches before them") << (QStringList{"read", m, "--"} + settings) << false;
    QTest::newRow("nothing") << QStringList{} << false;
}

void TestEngineFlags::checksTheApplicationsArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, carries);
    QCOMPARE(EngineFlags::carriesNetworkSettings(arguments), carries);
}

QTEST_GUILESS_MAIN(TestEngineFlags)
#include "tst_engineflags.moc"
