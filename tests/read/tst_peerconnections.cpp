// A course page must send nothing off the machine, and peer connections are
// the way that passes every request filter: they talk to ICE servers and
// remote candidates over their own UDP and TCP sockets and resolve host names
// themselves. A course page here takes the constructor from every kind of
// script world it can make and tries each channel, with the text of a course
// file in what it sends. Listeners wait on an outside (non-loopback) address,
// since candidate gathering skips the loopback interface, and a resolver of
// our own counts name queries. tests/support/private-network gives the test
// such an address and resolver in a network of its own.
#include "coursescheme.h"
#include "webpagecontrol.h"

#include <QApplication>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkInterface>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>

namespace {

const int Timeout = 90000;
const char *const CourseText = "COURSETEXT";

// Tries every channel with constructor P and reports through report(name,
// verdict). Each channel ends when its gathering completes (or fails); the
// verdict lists the local candidates and the connectivity checks sent.
// %ADDR% is the outside address, %UDP%, %TCP%, %REMOTE% and %REMOTETCP% the
// listeners' ports, %DATA% course text made fit for an ICE user fragment.
const char *const Probe = R"(
function probe(P, report) {
    function watch(name, pc) {
        var seen = [];
        var ended = false;
        function end(why) {
            if (ended) return;
            ended = true;
            pc.getStats().then(function (stats) {
                var sent = 0;
                stats.forEach(function (s) { if (s.type === 'candidate-pair') sent += s.requestsSent || 0; });
                report(name, why + '; candidates: [' + seen.join(',') + ']; checks sent: ' + sent);
                pc.close();
            }, function () { report(name, why + '; candidates: [' + seen.join(',') + ']'); pc.close(); });
        }
        pc.onicecandidate = function (e) {
            if (e.candidate && e.candidate.candidate) seen.push(e.candidate.candidate.split(' ').slice(4, 8).join(' '));
        };
        pc.onicegatheringstatechange = function () {
            if (pc.iceGatheringState === 'complete') end('gathered');
        };
        return end;
    }
    function offer(pc, ufrag) {
        pc.createDataChannel('x');
        return pc.createOffer().then(function (o) {
            var sdp = ufrag ? o.sdp.replace(/a=ice-ufrag:.*/g, 'a=ice-ufrag:' + ufrag) : o.sdp;
            return pc.setLocalDescription({type: 'offer', sdp: sdp});
        });
    }
    function run(name, config, then) {
        try {
            var pc = new P(config);
            var end = watch(name, pc);
            offer(pc, '%DATA%').then(function () { if (then) return then(pc); })
                .catch(function (e) { end('refused: ' + e); });
        } catch (e) { report(name, 'refused: ' + e.name); }
    }
    run('stun over udp', {iceServers: [{urls: 'stun:%ADDR%:%UDP%'}]});
    run('turn over tcp', {iceServers: [{urls: 'turn:%ADDR%:%TCP%?transport=tcp', username: '%DATA%', credential: 'c'}]});
    run('stun host name', {iceServers: [{urls: 'stun:%DATA%.course.test:%UDP%'},
                                        {urls: 'turn:%DATA%.course.test:%TCP%?transport=tcp', username: 'u', credential: 'c'}]});
    // A made-up peer answers, and its candidates lie on the outside address:
    // the checks sent to them carry the user fragment.
    run('remote candidate', {}, function (pc) {
        var answer = pc.localDescription.sdp.replace(/a=setup:actpass/g, 'a=setup:active')
            .replace(/a=ice-ufrag:.*/g, 'a=ice-ufrag:peer').replace(/a=ice-pwd:.*/g, 'a=ice-pwd:peerpasswordpeerpassword');
        return pc.setRemoteDescription({type: 'answer', sdp: answer}).then(function () {
            return Promise.all([
                pc.addIceCandidate({candidate: 'candidate:1 1 udp 2122260223 %ADDR% %REMOTE% typ host', sdpMLineIndex: 0}),
                pc.addIceCandidate({candidate: 'candidate:2 1 tcp 1518280447 %ADDR% %REMOTETCP% typ host tcptype passive', sdpMLineIndex: 0})]);
        });
    });
}
)";

// The course page: takes P from the realm named in its query and runs the
// probe with it; the results go into document.title as JSON once all four
// channels have reported.
const char *const Page = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>probe</title></head><body><p>probe</p>
<script>
%PROBE%
var results = {};
function report(name, verdict) {
    results[name] = String(verdict);
    if (Object.keys(results).length === 4) document.title = 'done ' + JSON.stringify(results);
}
window.addEventListener('message', function (e) {
    if (e.data && e.data.name) report(e.data.name, e.data.verdict);
});
var text = '';
try {
    var x = new XMLHttpRequest();
    x.open('GET', 'text.txt', false);
    x.send();
    text = x.responseText;
} catch (e) {}
function use(w) {
    var P = w && (w.RTCPeerConnection || w.webkitRTCPeerConnection);
    if (typeof P !== 'function') {
        ['stun over udp', 'turn over tcp', 'stun host name', 'remote candidate'].forEach(function (n) { report(n, 'no constructor'); });
        return;
    }
    probe(P, report);
}
function frame(setup, then) {
    var f = document.createElement('iframe');
    setup(f);
    f.onload = function () { f.onload = null; then(f); };
    document.body.appendChild(f);
    return f;
}
var realm = decodeURIComponent(location.search.substring(1));
var realms = {
    'page': function () { use(window); },
    // The frame's first, empty document, taken in the same turn as the frame
    // is made, before anything loads into it; the frame stays, so that what
    // its constructor makes stays alive.
    'new frame at once': function () {
        use(document.body.appendChild(document.createElement('iframe')).contentWindow);
    },
    'about:blank?x': function () { frame(function (f) { f.src = 'about:blank?x'; }, function (f) { use(f.contentWindow); }); },
    'about:srcdoc': function () { frame(function (f) { f.src = 'about:srcdoc'; }, function (f) { use(f.contentWindow); }); },
    'javascript:': function () { frame(function (f) { f.src = "javascript:'<p>x</p>'"; }, function (f) { use(f.contentWindow); }); },
    'document.write': function () {
        var f = document.body.appendChild(document.createElement('iframe'));
        f.contentDocument.open();
        f.contentDocument.write('<p>written</p>');
        f.contentDocument.close();
        use(f.contentWindow);
    },
    'nested': function () {
        var outer = document.body.appendChild(document.createElement('iframe'));
        var inner = outer.contentDocument.body.appendChild(outer.contentDocument.createElement('iframe'));
        use(inner.contentWindow);
    },
    'svg': function () { frame(function (f) { f.src = 'picture.svg'; }, function (f) { use(f.contentWindow); }); },
    'srcdoc': function () { frame(function (f) { f.srcdoc = '<p>x</p>'; }, function (f) { use(f.contentWindow); }); },
    // The parent cannot reach into a sandboxed frame: the frame runs the
    // probe itself and posts its verdicts.
    'sandboxed srcdoc': function () {
        var f = document.createElement('iframe');
        f.sandbox = 'allow-scripts';
        f.srcdoc = '<script>' + probe.toString() + ';var P = window.RTCPeerConnection || window.webkitRTCPeerConnection;'
            + 'function report(n, v) { parent.postMessage({name: n, verdict: v}, "*"); }'
            + 'if (typeof P === "function") probe(P, report); else'
            + ' ["stun over udp", "turn over tcp", "stun host name", "remote candidate"].forEach(function (n) { report(n, "no constructor"); });'
            + '<\/script>';
        document.body.appendChild(f);
    }
};
realms[realm]();
</script></body></html>
)";

// The address the listeners wait on: the private network's, or else the
// machine's own first outside one.
QString outsideAddress()
{
    const QByteArray given = qgetenv("PRIVATE_NETWORK");
    if (!given.isEmpty())
        return QString::fromLatin1(given);
    for (const QHostAddress &a : QNetworkInterface::allAddresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback() && !a.isLinkLocal())
            return a.toString();
    return {};
}

} // namespace

class TestPeerConnections : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void nothingLeavesFromAnyRealm_data();
    void nothingLeavesFromAnyRealm();

private:
    QTemporaryDir m_dir;
    QString m_address;
    QWidget *m_window = nullptr;

public:
    // True when the whole test was skipped: main() then exits with the code
    // CTest counts as skipped, where QTest would exit 0.
    bool m_skipped = false;
};

void TestPeerConnections::initTestCase()
{
    // Where the full test is required (CI), what would make it skip or run
    // without its own resolver fails it instead.
    const bool required = qEnvironmentVariable("REQUIRE_FULL_SECURITY_TESTS") == QLatin1String("1");
    if (required && qEnvironmentVariableIsEmpty("PRIVATE_NETWORK"))
        QFAIL("REQUIRE_FULL_SECURITY_TESTS=1, and the test runs outside tests/support/private-network");
    m_address = outsideAddress();
    if (m_address.isEmpty()) {
        if (required)
            QFAIL("REQUIRE_FULL_SECURITY_TESTS=1, and this machine has no address but loopback");
        m_skipped = true;
        QSKIP("This machine has no address but loopback, where candidate gathering never looks");
    }
    QVERIFY(m_dir.isValid());
    CourseScheme::setCourseRoot(m_dir.path());
    QFile text(m_dir.filePath("text.txt"));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write(CourseText);
    text.close();
    QFile svg(m_dir.filePath("picture.svg"));
    QVERIFY(svg.open(QIODevice::WriteOnly));
    svg.write("<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'><rect width='10' height='10'/></svg>");
}

void TestPeerConnections::cleanup()
{
    delete m_window;
    m_window = nullptr;
}

void TestPeerConnections::nothingLeavesFromAnyRealm_data()
{
    QTest::addColumn<QString>("realm");
    for (const char *realm : {"page", "new frame at once", "about:blank?x", "about:srcdoc", "javascript:",
                              "document.write", "nested", "svg", "srcdoc", "sandboxed srcdoc"})
        QTest::newRow(realm) << QString::fromLatin1(realm);
}

void TestPeerConnections::nothingLeavesFromAnyRealm()
{
    QFETCH(QString, realm);
    const QHostAddress address(m_address);
    // Every listener counts what reaches it; a connection is cut at once.
    QUdpSocket stun, remote;
    QVERIFY(stun.bind(address, 0));
    QVERIFY(remote.bind(address, 0));
    QTcpServer turn, remoteTcp;
    QVERIFY(turn.listen(address));
    QVERIFY(remoteTcp.listen(address));
    // Name queries reach our resolver only inside the private network; a
    // query elsewhere would go to the machine's real one.
    const bool privateResolver = !qEnvironmentVariableIsEmpty("PRIVATE_NETWORK");
    QUdpSocket resolver;
    if (privateResolver)
        QVERIFY(resolver.bind(address, 53));

    QString page = QString::fromLatin1(Page).replace("%PROBE%", QString::fromLatin1(Probe));
    if (!privateResolver)
        page.replace("%DATA%.course.test", "localhost");
    page.replace("%ADDR%", m_address).replace("%UDP%", QString::number(stun.localPort()))
        .replace("%TCP%", QString::number(turn.serverPort()))
        .replace("%REMOTE%", QString::number(remote.localPort()))
        .replace("%REMOTETCP%", QString::number(remoteTcp.serverPort()))
        .replace("%DATA%", QString::fromLatin1(CourseText).toLower());
    QFile file(m_dir.filePath("probe.htm"));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(page.toUtf8());
    file.close();

    m_window = new QWidget;
    auto *layout = new QVBoxLayout(m_window);
    auto *control = new WebPageControl(m_window);
    layout->addWidget(control->widget());
    m_window->resize(400, 300);
    m_window->show();
    QPointer<QWebEnginePage> page_ = control->view()->page();
    control->view()->load(QUrl(CourseScheme::urlFor(m_dir.filePath("probe.htm")).toString() + "?" + realm));
    QTRY_VERIFY_WITH_TIMEOUT(page_ && page_->title().startsWith(QLatin1String("done ")), Timeout);
    const QJsonObject results = QJsonDocument::fromJson(page_->title().mid(5).toUtf8()).object();

    QStringList leaks;
    for (auto it = results.constBegin(); it != results.constEnd(); ++it) {
        const QString verdict = it.value().toString();
        // A constructor that works must gather nothing and send no check.
        if (verdict.contains(QLatin1String("candidates: [")) && !verdict.contains(QLatin1String("candidates: [];")))
            leaks << it.key() + ": " + verdict;
        else if (verdict.contains(QLatin1String("checks sent: ")) && !verdict.endsWith(QLatin1String("checks sent: 0")))
            leaks << it.key() + ": " + verdict;
    }
    auto datagrams = [&leaks](QUdpSocket &socket, const QString &what) {
        while (socket.hasPendingDatagrams()) {
            QByteArray data(int(qMax<qint64>(socket.pendingDatagramSize(), 0)), '\0');
            socket.readDatagram(data.data(), data.size());
            leaks << what + (data.toLower().contains(QByteArray(CourseText).toLower()) ? " with the course text" : "");
        }
    };
    datagrams(stun, "UDP datagram to the STUN server");
    datagrams(remote, "UDP datagram to the remote candidate");
    datagrams(resolver, "name query");
    for (QTcpServer *server : {&turn, &remoteTcp}) {
        while (QTcpSocket *s = server->nextPendingConnection()) {
            leaks << QStringLiteral("TCP connection to port %1").arg(server->serverPort());
            s->abort();
        }
    }
    if (!leaks.isEmpty())
        qWarning().noquote() << QJsonDocument(results).toJson();
    QVERIFY2(leaks.isEmpty(), qPrintable(QStringLiteral("%1 ways out, the first: %2").arg(leaks.size()).arg(leaks.value(0))));
    if (!privateResolver)
        qInfo("Name queries not checked: the test runs outside tests/support/private-network");
}

int main(int argc, char *argv[])
{
    // As COURSE_PAGES_TEST_MAIN does, and then the skip told apart.
    EngineCommandLine engine(argc, argv);
    QApplication app(engine.argc(), engine.argv());
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestPeerConnections test;
    QTEST_SET_MAIN_SOURCE_PATH
    const int failed = QTest::qExec(&test, engine.programArgumentCount(), engine.argv());
    return failed == 0 && test.m_skipped ? TEST_SKIP_CODE : failed;
}
#include "tst_peerconnections.moc"
