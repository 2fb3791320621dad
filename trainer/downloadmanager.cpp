#include "downloadmanager.h"

#include "textexcerpt.h"

#include <QNetworkRequest>
#include <QTimer>

namespace {
// Set on a reply that the program ends itself, so that its cancellation is
// not taken for the stall limit.
const char *const abortedProperty = "abortedOnPurpose";

// The network layer's text, cut to 60 characters: it is English and may
// carry a whole URL.
QString excerpt(const QString &text) { return textExcerpt(text, 60 + 1); }
} // namespace

QString DownloadManager::stallText()
{
    return QStringLiteral("сервер не ответил вовремя");
}

QString DownloadManager::tooLargeText()
{
    return QStringLiteral("ответ сервера слишком велик");
}

QString DownloadManager::failureText(QNetworkReply::NetworkError error, int httpStatus, const QString &networkText)
{
    // An error status says more than the error class Qt files it under.
    if (httpStatus >= 400) {
        if (httpStatus == 404 || httpStatus == 410)
            return QStringLiteral("файл не найден на сервере, код %1").arg(httpStatus);
        if (httpStatus == 401 || httpStatus == 403 || httpStatus == 407)
            return QStringLiteral("нет доступа к файлу на сервере, код %1").arg(httpStatus);
        if (httpStatus >= 500 && httpStatus <= 599)
            return QStringLiteral("сбой на сервере, код %1").arg(httpStatus);
        return QStringLiteral("сервер ответил ошибкой, код %1").arg(httpStatus);
    }
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("сервер не принимает соединения");
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("сервер закрыл соединение");
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("сервер не найден");
    case QNetworkReply::TimeoutError:
        return stallText();
    case QNetworkReply::OperationCanceledError:
        return QStringLiteral("загрузка прервана");
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("не удалось установить защищённое соединение");
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
        return QStringLiteral("нет связи с сервером");
    case QNetworkReply::InsecureRedirectError:
        return QStringLiteral("сервер перенаправил запрос на другой адрес");
    case QNetworkReply::TooManyRedirectsError:
        return QStringLiteral("слишком много перенаправлений");
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
    case QNetworkReply::UnknownProxyError:
        return QStringLiteral("ошибка прокси-сервера");
    case QNetworkReply::ProtocolFailure:
        return QStringLiteral("сервер прислал неверный ответ");
    case QNetworkReply::ProtocolUnknownError:
        return QStringLiteral("неверный адрес сервера");
    default:
        return QStringLiteral("ошибка сети: %1").arg(excerpt(networkText));
    }
}

DownloadManager::DownloadManager()
{
    // Only the content server is ever asked for anything, also after a redirect.
    manager.setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
    connect(&manager, &QNetworkAccessManager::finished, this, &DownloadManager::downloadFinished);
}

DownloadManager::~DownloadManager()
{
    // Replies still running die with the manager; none may report into a
    // half-destroyed window.
    disconnect(&manager, nullptr, this, nullptr);
    const auto replies = manager.findChildren<QNetworkReply *>();
    for (QNetworkReply *reply : replies)
        disconnect(reply, nullptr, this, nullptr);
}

void DownloadManager::startDownload(const QUrl &url, int timeLimitMs)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(m_stallLimitMs);
    QNetworkReply *reply = manager.get(request);
    m_transfers.insert(reply, Transfer{{}, m_maxReplyBytes, false, false});
    // The body is taken out of the reply as it arrives and counted here; the
    // network layer holds no more than this much unread, so a reply without
    // a stated length cannot pile up behind a late look at its size.
    reply->setReadBufferSize(readBufferBytes);
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] { takeIn(reply); });
    // A stated length above the limit is refused before any of the body.
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] {
        const auto it = m_transfers.constFind(reply);
        if (it != m_transfers.cend()
            && reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > it->maxBytes)
            end(reply, &Transfer::tooLarge);
    });
    if (timeLimitMs > 0) {
        auto *timer = new QTimer(reply);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, this, [this, reply] { end(reply, &Transfer::tooSlow); });
        timer->start(timeLimitMs);
    }
    connect(reply, &QNetworkReply::downloadProgress, this, &DownloadManager::downloadProgress);
}

void DownloadManager::takeIn(QNetworkReply *reply)
{
    const auto it = m_transfers.find(reply);
    if (it == m_transfers.end() || it->tooLarge || it->tooSlow)
        return;
    const qint64 ready = reply->bytesAvailable();
    if (ready <= 0)
        return;
    if (ready > it->maxBytes - it->body.size()) {
        end(reply, &Transfer::tooLarge);
        return;
    }
    const qsizetype had = it->body.size();
    it->body.resize(had + ready);
    const qint64 got = reply->read(it->body.data() + had, ready);
    it->body.truncate(had + qMax<qint64>(0, got));
}

void DownloadManager::end(QNetworkReply *reply, bool Transfer::*reason)
{
    const auto it = m_transfers.find(reply);
    if (it == m_transfers.end())
        return;
    (*it).*reason = true;
    it->body = QByteArray(); // nothing of it will be used
    if (reply->isRunning())
        reply->abort();
}

void DownloadManager::abortAll()
{
    const auto replies = manager.findChildren<QNetworkReply *>();
    for (QNetworkReply *reply : replies) {
        if (reply->isRunning()) {
            reply->setProperty(abortedProperty, true);
            reply->abort();
        }
    }
}

void DownloadManager::execute() {}

void DownloadManager::downloadFinished(QNetworkReply *reply)
{
    takeIn(reply); // what arrived since the last readyRead
    const Transfer transfer = m_transfers.take(reply);
    reply->deleteLater();
    if (transfer.tooLarge) {
        emit signalDownloadError(tooLargeText());
    } else if (transfer.tooSlow) {
        emit signalDownloadError(stallText());
    } else if (reply->error() == QNetworkReply::OperationCanceledError
               && !reply->property(abortedProperty).toBool()) {
        // Only the stall limit cancels a transfer that the program did not
        // end itself; "Operation canceled" would not tell the student why.
        emit signalDownloadError(stallText());
    } else if (reply->error() != QNetworkReply::NoError) {
        emit signalDownloadError(failureText(
            reply->error(), reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
            reply->errorString()));
    } else {
        emit signalDownloadComplete(reply->url().toString(), transfer.body);
    }
}

void DownloadManager::downloadProgress(qint64 bytesReceived, qint64 bytesTotal)
{
    emit signalDownloadProgress(bytesReceived, bytesTotal);
}
