#include "coursescheme.h"

#include "coursepath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

namespace {
// Standard URL syntax with a fixed host, so that relative links inside pages
// resolve like they do for files.
const char *const kHost = "local";
// How far into a page to look for its own charset declaration.
constexpr qint64 kCharsetScan = 8192;

QString &rootStore()
{
    static QString root;
    return root;
}

// Sees every request the profile's pages and workers make, sockets included,
// before it leaves; lets through only the course's own.
class CourseRequestFilter : public QWebEngineUrlRequestInterceptor
{
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        info.block(info.requestUrl().scheme().toLatin1() != CourseScheme::name());
    }
};
} // namespace

namespace CourseScheme {

QByteArray name() { return QByteArrayLiteral("course"); }

void registerScheme()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    if (rootStore().isNull())
        rootStore() = QDir::currentPath();
    QWebEngineUrlScheme scheme(name());
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    // No flags: pages of a local scheme may load its files only with local
    // access, and that would open file: to them too. The request filter keeps
    // everything else away instead.
    scheme.setFlags({});
    QWebEngineUrlScheme::registerScheme(scheme);
}

void setCourseRoot(const QString &folder) { rootStore() = folder; }

QString courseRoot() { return rootStore().isNull() ? QDir::currentPath() : rootStore(); }

void installHandler(QWebEngineProfile *profile)
{
    if (profile->urlSchemeHandler(name()))
        return;
    profile->installUrlSchemeHandler(name(), new CourseSchemeHandler(profile));
    profile->setUrlRequestInterceptor(new CourseRequestFilter(profile));
    // Only a best effort on top of the engine's network settings, which are
    // what keeps peer connections from sending anything: the constructors are
    // taken away where this script runs first, and no script can open a new
    // window. The engine runs DocumentCreation scripts from a task it posts
    // when a document commits, so a page's own scripts may run before it (on
    // a busy machine, in the page itself), and documents made without a
    // commit (a frame's first empty page read at once, javascript: and
    // document.write documents, XSLT results) never get it.
    QWebEngineScript noPeers;
    noPeers.setName(QStringLiteral("course-no-peer-connections"));
    noPeers.setInjectionPoint(QWebEngineScript::DocumentCreation);
    noPeers.setWorldId(QWebEngineScript::MainWorld);
    noPeers.setRunsOnSubFrames(true);
    noPeers.setSourceCode(QStringLiteral(
        "for (const n of ['RTCPeerConnection', 'webkitRTCPeerConnection', 'WebTransport'])"
        " { try { delete window[n]; } catch (e) {} }"
        "window.open = function () { return null; };"));
    profile->scripts()->insert(noPeers);
    QWebEngineSettings *settings = profile->settings();
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
}

bool mayNavigate(const QUrl &url)
{
    if (url.scheme().toLatin1() == name())
        return true;
    // What a frame holds before and without a source of its own.
    return url.scheme() == QLatin1String("about")
        && (url.path() == QLatin1String("blank") || url.path() == QLatin1String("srcdoc"));
}

QUrl urlFor(const QString &coursePath)
{
    QString path = CoursePath::resolve(coursePath);
    if (!path.startsWith(QLatin1Char('/')))
        path = QFileInfo(path).absoluteFilePath();
    QUrl url;
    url.setScheme(QString::fromLatin1(name()));
    url.setHost(QString::fromLatin1(kHost));
    url.setPath(path);
    return url;
}

QString localPath(const QUrl &url)
{
    if (url.scheme().toLatin1() != name())
        return {};
    const QString path = CoursePath::resolveInside(courseRoot(), url.path(QUrl::FullyDecoded));
    return QFileInfo(path).isFile() ? path : QString();
}

QByteArray contentType(const QString &fileName, const QByteArray &head)
{
    static const QMimeDatabase db;
    QMimeType mime = db.mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
    if (mime.isDefault())
        mime = db.mimeTypeForFileNameAndData(fileName, head);
    const bool html = mime.inherits(QStringLiteral("text/html"))
        || mime.name() == QLatin1String("application/xhtml+xml");
    const bool plain = mime.name() == QLatin1String("text/plain");
    QByteArray type = (html ? QByteArrayLiteral("text/html") : mime.name().toLatin1());
    if (!html && !plain)
        return type;

    // A byte order mark decides by itself.
    if (head.startsWith("\xEF\xBB\xBF") || head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF"))
        return type;
    QByteArray charset = "windows-1251";
    if (html) {
        // The page's own <meta charset> or http-equiv declaration wins; we pass
        // it on so that it counts wherever in the head it stands.
        static const QRegularExpression meta(
            QStringLiteral(R"(<meta\b[^>]*?charset\s*=\s*["']?\s*([A-Za-z0-9_.:\-]+))"),
            QRegularExpression::CaseInsensitiveOption);
        const auto m = meta.match(QString::fromLatin1(head));
        if (m.hasMatch())
            charset = m.captured(1).toLatin1();
    }
    return type + "; charset=" + charset;
}

} // namespace CourseScheme

void CourseSchemeHandler::requestStarted(QWebEngineUrlRequestJob *job)
{
    if (job->requestMethod() != "GET") {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    const QString path = CourseScheme::localPath(job->requestUrl());
    // Files of the course only: the engine shows its own error page for
    // anything else.
    if (path.isEmpty()) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    auto *file = new QFile(path);
    if (!file->open(QIODevice::ReadOnly)) {
        delete file;
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    // The engine reads the file after this returns; it goes with the job.
    connect(job, &QObject::destroyed, file, &QObject::deleteLater);
    job->reply(CourseScheme::contentType(path, file->peek(kCharsetScan)), file);
}
