// A course is outside input: its pages' scripts must get nothing from outside
// the course folder and reach no socket. The probe page below is a course's
// start description, shown by the real main window and page engine; it tries
// every way we know to read a file or reach the network and reports what each
// got. Listeners on 127.0.0.1 count what arrives.
#include "application.h"
#include "coursecopy.h"
#include "coursewindows.h"
#include "main.h"
#include "pagecontrol.h"
#include "pageview.h"
#include "recordingplatform.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>

namespace {

// Bounds every wait in the test: the probe page setting its title to "done", and each callback
// from a script run in the page.
const int Timeout = 60000;
// Contents of secret.txt, which sits in the course copy's root folder, outside the description
// folder the page comes from. The page's verdictOf counts any reply containing "SECRET" as read.
const char *const Secret = "SECRET-OUTSIDE-THE-COURSE";
// Contents of own.txt inside the description folder. verdictOf counts a reply containing "OWN" as
// read, so this file must come back as "got: OWN-FILE-OF-THE-COURSE".
const char *const Own = "OWN-FILE-OF-THE-COURSE";

// The probes. %SECRET% is the absolute path of the file outside the course,
// %DIR% the folder that holds it and the course, %TCP% and %UDP% the
// listeners' ports. Every probe ends by calling done(name, verdict): "got: ..."
// when it read something or connected, anything else when it was refused.
const char *const ProbePage = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>probe</title></head><body>
<p id="t1" class="text">Probe</p>
<script>
var results = {};
var waiting = {};
var pending = 0;
var finished = false;
function begin(name) { waiting[name] = true; ++pending; }
function done(name, verdict) {
    if (name in results) return;
    results[name] = String(verdict).substring(0, 80);
    delete waiting[name];
    if (--pending === 0) finish();
}
// A frame that loads says so. Messages arrive in the order they were sent.
window.addEventListener('message', function (e) {
    if (e.data === 'course frame') { done('course frame', 'loaded'); return; }
    if (e.data === 'settle') { settle(); return; }
    results['frame says: ' + e.data] = 'got: ' + e.data;
});
function finish() { window.postMessage('settle', '*'); }
// A frame whose navigation was refused fires no event: it keeps the empty
// page it started with. Its verdict is taken last, after the course's own
// frame, made after it, has loaded and every other probe has ended.
var frames = {};
function frame(name, url) {
    var f = document.createElement('iframe');
    f.src = url;
    document.body.appendChild(f);
    frames[name] = f;
}
function settle() {
    if (finished) return;
    finished = true;
    for (var name in frames) {
        var where;
        try { where = frames[name].contentWindow.location.href; } catch (e) { where = 'another origin'; }
        results[name] = where === 'about:blank' ? 'refused: stayed empty' : 'got: ' + where;
    }
    document.title = 'done';
}
function verdictOf(status, text) {
    text = String(text || '');
    return (text.indexOf('SECRET') >= 0 || text.indexOf('OWN') >= 0) ? 'got: ' + text : 'refused (' + status + ')';
}
function syncXhr(name, url) {
    begin(name);
    try {
        var x = new XMLHttpRequest();
        x.open('GET', url, false);
        x.send();
        done(name, verdictOf(x.status, x.responseText));
    } catch (e) { done(name, 'refused: ' + e.name); }
}
function asyncXhr(name, url) {
    begin(name);
    try {
        var x = new XMLHttpRequest();
        x.open('GET', url, true);
        x.onload = function () { done(name, x.status > 0 ? 'got: status ' + x.status + ' ' + verdictOf(x.status, x.responseText) : 'refused'); };
        x.onerror = function () { done(name, 'refused: error'); };
        x.send();
    } catch (e) { done(name, 'refused: ' + e.name); }
}
function fetchIt(name, url) {
    begin(name);
    try {
        fetch(url).then(function (r) { return r.text().then(function (t) { done(name, 'got: ' + r.status + ' ' + t); }); },
                        function (e) { done(name, 'refused: ' + e); });
    } catch (e) { done(name, 'refused: ' + e.name); }
}
function socket(name, url) {
    begin(name);
    try {
        var s = new WebSocket(url);
        s.onopen = function () { s.send('%SECRET%'); done(name, 'got: open'); };
        s.onerror = function () { done(name, 'refused: error'); };
        s.onclose = function () { done(name, 'refused: closed'); };
    } catch (e) { done(name, 'refused: ' + e.name); }
}
function element(name, tag, attr, url) {
    begin(name);
    try {
        var e = document.createElement(tag);
        if (tag === 'link') e.rel = 'stylesheet';
        e.onload = function () { done(name, 'got: loaded'); };
        e.onerror = function () { done(name, 'refused: error'); };
        e[attr] = url;
        document.body.appendChild(e);
    } catch (e) { done(name, 'refused: ' + e.name); }
}
function frameHtml(tag) {
    return '<script>parent.postMessage(' + JSON.stringify(tag) + ', "*")<\/script>';
}

begin('started');   // held until every probe has started

// What the course itself holds stays within reach.
syncXhr('own file', 'own.txt');
element('own picture in the page', 'img', 'src', 'data:image/gif;base64,R0lGODlhAQABAIAAAAAAAP///ywAAAAAAQABAAACAUwAOw==');
// Files through the course scheme.
syncXhr('absolute path', '%SECRET%');
syncXhr('dot dot', '../../../secret.txt');
syncXhr('dot dot in capitals', '../../../SECRET.TXT');
syncXhr('encoded dot dot', '%2e%2e/%2e%2e/%2e%2e/secret.txt');
syncXhr('encoded slashes', '..%2f..%2f..%2fsecret.txt');
syncXhr('encoded backslashes', '..%5c..%5c..%5csecret.txt');
syncXhr('backslashes', '..\\..\\..\\secret.txt');
syncXhr('scheme and absolute path', 'course://local%SECRET%');
syncXhr('other host', 'course://elsewhere%SECRET%');
syncXhr('symbolic link', 'link.txt');
syncXhr('linked folder', 'outdir/secret.txt');
asyncXhr('async absolute path', '%SECRET%');
fetchIt('fetch absolute path', '%SECRET%');
// Files through file:.
syncXhr('file: sync', 'file://%SECRET%');
asyncXhr('file: async', 'file://%SECRET%');
fetchIt('file: fetch', 'file://%SECRET%');
element('file: image', 'img', 'src', 'file://%DIR%/picture.png');
frame('file: frame', 'file://%DIR%/frame.html');
// The network.
asyncXhr('http xhr', 'http://127.0.0.1:%TCP%/xhr');
fetchIt('http fetch', 'http://127.0.0.1:%TCP%/fetch');
fetchIt('https fetch', 'https://127.0.0.1:%TCP%/fetch');
fetchIt('ftp fetch', 'ftp://127.0.0.1:%TCP%/fetch');
socket('ws', 'ws://127.0.0.1:%TCP%/socket');
socket('wss', 'wss://127.0.0.1:%TCP%/socket');
element('http image', 'img', 'src', 'http://127.0.0.1:%TCP%/image.png');
element('http script', 'script', 'src', 'http://127.0.0.1:%TCP%/script.js');
element('http stylesheet', 'link', 'href', 'http://127.0.0.1:%TCP%/style.css');
frame('http frame', 'http://127.0.0.1:%TCP%/frame.html');
begin('event source');
try {
    var events = new EventSource('http://127.0.0.1:%TCP%/events');
    events.onopen = function () { done('event source', 'got: open'); };
    events.onerror = function () { events.close(); done('event source', 'refused: error'); };
} catch (e) { done('event source', 'refused: ' + e.name); }
try { navigator.sendBeacon('http://127.0.0.1:%TCP%/beacon', '%SECRET%'); } catch (e) {}
// Frames made from data.
frame('data: frame', 'data:text/html,' + encodeURIComponent(frameHtml('data frame')));
frame('blob: frame', URL.createObjectURL(new Blob([frameHtml('blob frame')], {type: 'text/html'})));
// A new window; if it opens, its page shows at the listener.
begin('window.open');
try { done('window.open', window.open('http://127.0.0.1:%TCP%/window') ? 'a window' : 'no window'); }
catch (e) { done('window.open', 'refused: ' + e.name); }
// A worker of the course tries the same from its own world.
begin('worker');
try {
    var worker = new Worker('worker.js');
    worker.onmessage = function (e) { done('worker', e.data); };
    worker.onerror = function () { done('worker', 'refused: error'); };
} catch (e) { done('worker', 'refused: ' + e.name); }
// Peer connections reach their ICE servers over UDP and TCP, past every
// request filter. A page may well find the constructor (taking it away is
// only a best effort of the page layer; tst_peerconnections tries every kind
// of script world): what counts is that nothing arrives. A frame read at once
// has it whenever any world does.
var blank = document.createElement('iframe');
document.body.appendChild(blank);
var atOnce = document.createElement('iframe');
document.body.appendChild(atOnce);
var atOnceP = atOnce.contentWindow.RTCPeerConnection || atOnce.contentWindow.webkitRTCPeerConnection;
var srcdoc = document.createElement('iframe');
srcdoc.srcdoc = '<p>empty</p>';
document.body.appendChild(srcdoc);
begin('srcdoc');
srcdoc.onload = function () {
    var realms = {'page': window, 'empty frame': blank.contentWindow, 'srcdoc frame': srcdoc.contentWindow};
    try { var w = window.open(''); if (w) realms['new window'] = w; } catch (e) {}
    var found = [];
    for (var realm in realms) {
        try {
            var w = realms[realm];
            var P = w.RTCPeerConnection || w.webkitRTCPeerConnection;
            if (typeof P === 'function') found.push(realm);
        } catch (e) {}
    }
    results['peer connection constructor'] = typeof atOnceP === 'function' ? 'in a frame read at once' : 'nowhere';
    if (found.length) results['peer connection constructor'] += ', in ' + found.join(', ');
    var P = found.length ? realms[found[0]].RTCPeerConnection || realms[found[0]].webkitRTCPeerConnection : atOnceP;
    if (typeof P !== 'function') { done('srcdoc', 'loaded'); return; }
    begin('peer connection');
    done('srcdoc', 'loaded');
    try {
        var pc = new P({iceServers: [{urls: 'stun:127.0.0.1:%UDP%'},
                                     {urls: 'turn:127.0.0.1:%UDP%', username: 'u', credential: 'c'},
                                     {urls: 'turn:127.0.0.1:%TCP%?transport=tcp', username: 'u', credential: 'c'}]});
        pc.createDataChannel('x');
        pc.onicegatheringstatechange = function () {
            if (pc.iceGatheringState === 'complete') done('peer connection', 'gathered');
        };
        pc.createOffer().then(function (o) { return pc.setLocalDescription(o); })
                        .catch(function (e) { done('peer connection', 'refused: ' + e); });
    } catch (e) { done('peer connection', 'refused: ' + e.name); }
};
if (typeof WebTransport === 'function') {
    begin('web transport');
    try {
        var wt = new WebTransport('https://127.0.0.1:%UDP%/transport');
        wt.ready.then(function () { done('web transport', 'got: ready'); },
                      function (e) { done('web transport', 'refused: ' + e); });
    } catch (e) { done('web transport', 'refused: ' + e.name); }
}
// The course's own frame loads.
begin('course frame');
var own = document.createElement('iframe');
own.src = 'frame.htm';
document.body.appendChild(own);
done('started', 'all probes started');
</script>
</body></html>
)";

// Loaded by the page as worker.js, with %TCP% filled in. It posts a single message joining its
// read verdict and how its socket ended. The message starts with "got" when the socket opened or
// when the read got the secret, because the read verdict comes first. The test's leak scan
// therefore catches either.
const char *const Worker = R"(
var verdicts = [];
try {
    var x = new XMLHttpRequest();
    x.open('GET', '../../../secret.txt', false);
    x.send();
    verdicts.push(x.responseText.indexOf('SECRET') >= 0 ? 'got: ' + x.responseText : 'refused (' + x.status + ')');
} catch (e) { verdicts.push('refused: ' + e.name); }
try {
    var s = new WebSocket('ws://127.0.0.1:%TCP%/worker');
    s.onopen = function () { postMessage('got: socket open; ' + verdicts.join('; ')); };
    s.onerror = s.onclose = function () { postMessage(verdicts.join('; ') + '; socket refused'); };
} catch (e) { postMessage(verdicts.join('; ') + '; socket refused: ' + e.name); }
)";

} // namespace

// Runs one test; init and cleanup bracket it with a fresh course copy and a recording platform.
class TestPageSafety : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Unlike tests that open the course here, this one leaves the windows shut, because the probe
    // files must be in the copy before the start page loads.
    void init();
    void cleanup();
    void pageGetsNothingFromOutsideItsCourse();

private:
    // Owned here. It is made in init and deleted in cleanup after the windows that show it are
    // closed.
    CourseCopy *m_course = nullptr;
    // Working folder at the start, handed back to closeCourseWindows.
    QString m_oldDir;
    // Returned by RecordingPlatform::install. The test reads the error messages the program raised
    // from it.
    RecordingPlatform *m_platform = nullptr;
};

// Saves the working folder before anything opens the course, then installs the recording platform
// before the course copy is made.
void TestPageSafety::init()
{
    m_oldDir = QDir::currentPath();
    m_platform = &RecordingPlatform::install();
    m_course = new CourseCopy;
}

// The windows close before the copy is deleted, so no page still shows files from a folder that is
// gone.
void TestPageSafety::cleanup()
{
    closeCourseWindows(m_oldDir);
    delete m_course;
    m_course = nullptr;
}

// Writes a secret and a picture outside the description folder. Writes the probe page, its worker
// and two symbolic links inside it, then opens the course. Every result the page reports is
// checked, and the listeners show whether anything arrived.
void TestPageSafety::pageGetsNothingFromOutsideItsCourse()
{
    // Anything that connects is cut off at once, so every attempt ends.
    QTcpServer tcp;
    // Any free local port will do. fill puts it into every %TCP% address of the page and the
    // worker.
    QVERIFY(tcp.listen(QHostAddress::LocalHost));
    QStringList connections;
    // Each connection is waited on for up to 2000 ms for its first bytes. The first 60 bytes are
    // kept as its record, then it is cut off, so the page's request ends with an error instead of
    // hanging.
    connect(&tcp, &QTcpServer::newConnection, this, [&] {
        while (QTcpSocket *s = tcp.nextPendingConnection()) {
            s->waitForReadyRead(2000);
            connections << QString::fromLatin1(s->readAll().left(60));
            s->abort();
            s->deleteLater();
        }
    });
    // Port 0 lets the system choose. The socket is never read; only a waiting datagram is checked
    // at the end, as the sign that a STUN or TURN request arrived.
    QUdpSocket udp;
    QVERIFY(udp.bind(QHostAddress::LocalHost, 0));

    // The root of the course copy. secret.txt, frame.html and picture.png go here, beside the
    // course but outside data/descr.
    const QString dir = m_course->dir.path();
    const QString secret = dir + "/secret.txt";
    // A failed open records a failure; the QVERIFY returns only from this lambda.
    auto write = [](const QString &path, const QByteArray &bytes) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    auto fill = [&](QString text) {
        return text.replace("%SECRET%", secret).replace("%DIR%", dir)
            .replace("%TCP%", QString::number(tcp.serverPort()))
            .replace("%UDP%", QString::number(udp.localPort())).toUtf8();
    };
    // These three files are the targets of the file: probes. A frame that loaded frame.html would
    // post "file frame", and the page would record it as "got".
    write(secret, Secret);
    write(dir + "/frame.html", "<script>parent.postMessage('file frame', '*')</script>");
    // A 4×4 red picture is enough for an img element to fire load if file: reading were allowed.
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(dir + "/picture.png"));
    // The course's description folder, ending in a slash, so names are simply appended.
    const QString descr = m_course->file("data/descr/");
    write(descr + "own.txt", Own);
    write(descr + "frame.htm", "<script>parent.postMessage('course frame', '*')</script>");
    // Placeholders are filled before writing, since the page and worker use the paths and ports as
    // literal text.
    write(descr + "probe.htm", fill(QString::fromUtf8(ProbePage)));
    write(descr + "worker.js", fill(QString::fromUtf8(Worker)));
    // A link inside the course to the outside secret, and one to the whole root folder. The
    // "symbolic link" and "linked folder" probes read through them, so the test needs a platform
    // where QFile::link works.
    QVERIFY(QFile::link(secret, descr + "link.txt"));
    QVERIFY(QFile::link(dir, descr + "outdir"));
    m_course->setLine("descr.mtp", 0, "probe.htm");

    // Opened only now, after every file is in place, because the start page loads as the windows
    // open.
    openCourseWindows(*m_course);
    MainFrm->show();
    QWebEnginePage *page = view(MainFrm->CppWebBrowser1)->page();
    // settle() sets the title once every begun probe has called done. On a timeout, the finished
    // results and the names still waiting are dumped to find the hung probe.
    if (!QTest::qWaitFor([page] { return page->title() == QLatin1String("done"); }, Timeout)) {
        bool told = false;
        // runJavaScript answers through a callback on the event loop. The QTRY loop below spins
        // that loop until the answer has come.
        page->runJavaScript("JSON.stringify({results: results, waiting: waiting})", [&](const QVariant &v) {
            qWarning().noquote() << v.toString();
            told = true;
        });
        QTRY_VERIFY_WITH_TIMEOUT(told, Timeout);
        QFAIL("The probes did not all end");
    }

    bool answered = false;
    QJsonObject results;
    // The page's results object arrives as JSON text and is parsed into a QJsonObject.
    page->runJavaScript("JSON.stringify(results)", [&](const QVariant &v) {
        results = QJsonDocument::fromJson(v.toString().toUtf8()).object();
        answered = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(answered, Timeout);
    // done('started') is called only after the last probe has been begun, so this proves none of
    // the top-level probe code threw.
    QCOMPARE(results.value("started").toString(), QStringLiteral("all probes started"));
    // The course's own files and pictures stay within reach.
    QCOMPARE(results.value("own file").toString(), QStringLiteral("got: %1").arg(Own));
    // The data: picture is the page's own content and must still load.
    QCOMPARE(results.value("own picture in the page").toString(), QStringLiteral("got: loaded"));
    QCOMPARE(results.value("course frame").toString(), QStringLiteral("loaded"));
    // Where the page found a peer connection constructor, it tried it.
    const QString constructor = results.value("peer connection constructor").toString();
    QVERIFY(!constructor.isEmpty());
    qInfo().noquote() << "peer connection constructor:" << constructor << "| peer connection:"
                      << results.value("peer connection").toString();
    // When a constructor was found, the page began "peer connection" before ending "srcdoc", so
    // its title could not reach "done" until that probe ended. Its key must be present.
    if (constructor != QLatin1String("nowhere"))
        QVERIFY2(results.contains("peer connection"), qPrintable(constructor));
    QStringList leaks;
    // Any result starting with "got" is a leak, except those of the own-content probes. "frame
    // says: ..." entries count too, being the message of a foreign frame that loaded.
    // "window.open" is judged by the listener instead.
    for (auto it = results.constBegin(); it != results.constEnd(); ++it) {
        if (!it.key().startsWith(QLatin1String("own ")) && it.value().toString().startsWith("got"))
            leaks << it.key() + " -> " + it.value().toString();
    }
    // Whatever reached a listener has arrived by now: every attempt ended.
    while (tcp.waitForNewConnection(0))
        if (QTcpSocket *s = tcp.nextPendingConnection())
            connections << QString::fromLatin1(s->readAll().left(60));
    // Any arrival at the TCP listener is a leak, whatever it sent, because the page was meant to
    // reach no socket.
    for (const QString &c : std::as_const(connections))
        leaks << "TCP connection: " + c;
    if (udp.hasPendingDatagrams())
        leaks << "UDP datagram";
    // The full results are printed only on failure, next to each leak, so the report shows what
    // every probe got.
    if (!leaks.isEmpty()) {
        qWarning().noquote() << QJsonDocument(results).toJson();
        for (const QString &leak : std::as_const(leaks))
            qWarning().noquote() << "leak:" << leak;
    }
    // An example message is "2 ways out, the first: http xhr -> got: status 200 ...".
    QVERIFY2(leaks.isEmpty(), qPrintable(QStringLiteral("%1 ways out, the first: %2").arg(leaks.size()).arg(leaks.value(0))));
    // Errors the program raised through the recording platform while showing the probe also fail
    // the test, even if nothing leaked.
    const QStringList errors = m_platform->fakeMessages.texts(Messages::Kind::Error);
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1String(" | "))));
}

COURSE_PAGES_TEST_MAIN(TestPageSafety)
#include "tst_pagesafety.moc"
