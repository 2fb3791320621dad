#include "downloadmanager.h"

#include <QNetworkReply>
#include <QNetworkRequest>

#include <algorithm>

namespace {
// Set on a reply that the program ends itself, so that its cancellation is
// not taken for the stall limit.
const char *const abortedProperty = "abortedOnPurpose";
// Set on a reply ended because it grew beyond the size limit.
const char *const tooLargeProperty = "tooLarge";
} // namespace

QString DownloadManager::stallText()
{
    return QStringLiteral("сервер не ответил вовремя");
}

QString DownloadManager::tooLargeText()
{
    return QStringLiteral("ответ сервера слишком велик");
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

void DownloadManager::startDownload(const QUrl &url)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(m_stallLimitMs);
    QNetworkReply *reply = manager.get(request);
    const qint64 limit = m_maxReplyBytes;
    // Ended as soon as the announced or the received size passes the limit,
    // before the body fills memory (a reply can also finish in one go).
    const auto refuseAbove = [reply, limit](qint64 bytes) {
        if (bytes > limit) {
            reply->setProperty(tooLargeProperty, true);
            if (reply->isRunning())
                reply->abort();
        }
    };
    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, refuseAbove] {
        refuseAbove(reply->header(QNetworkRequest::ContentLengthHeader).toLongLong());
    });
    connect(reply, &QNetworkReply::downloadProgress, reply, [refuseAbove](qint64 received, qint64 total) {
        refuseAbove(std::max(received, total));
    });
    connect(reply, &QNetworkReply::downloadProgress, this, &DownloadManager::downloadProgress);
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
    const QString text = reply->url().toString();
    if (reply->property(tooLargeProperty).toBool()) {
        emit signalDownloadError(tooLargeText());
    } else if (reply->error() == QNetworkReply::OperationCanceledError
               && !reply->property(abortedProperty).toBool()) {
        // Only the stall limit cancels a transfer that the program did not
        // end itself; "Operation canceled" would not tell the student why.
        emit signalDownloadError(stallText());
    } else if (reply->error() != QNetworkReply::NoError) {
        emit signalDownloadError(reply->errorString());
    } else {
        emit signalDownloadComplete(text, reply->readAll());
    }
    reply->deleteLater();
}

void DownloadManager::downloadProgress(qint64 bytesReceived, qint64 bytesTotal)
{
    emit signalDownloadProgress(bytesReceived, bytesTotal);
}
