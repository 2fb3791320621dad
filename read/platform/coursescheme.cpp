#include "coursescheme.h"

#include "coursepath.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

namespace {
// Standard URL syntax with a fixed host, so that relative links inside pages
// resolve like they do for files.
const char *const kHost = "local";
// How far into a page to look for its own charset declaration.
constexpr qint64 kCharsetScan = 8192;
} // namespace

namespace CourseScheme {

QByteArray name() { return QByteArrayLiteral("course"); }

void registerScheme()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    QWebEngineUrlScheme scheme(name());
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setFlags(QWebEngineUrlScheme::LocalScheme | QWebEngineUrlScheme::LocalAccessAllowed);
    QWebEngineUrlScheme::registerScheme(scheme);
}

void installHandler(QWebEngineProfile *profile)
{
    if (!profile->urlSchemeHandler(name()))
        profile->installUrlSchemeHandler(name(), new CourseSchemeHandler(profile));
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
    return CoursePath::resolve(url.path(QUrl::FullyDecoded));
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
    // Files only: the engine shows its own error page for anything else.
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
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
