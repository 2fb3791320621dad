#include "downloadmanager.h"

#include <QNetworkReply>
#include <QNetworkRequest>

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
    connect(reply, &QNetworkReply::downloadProgress, this, &DownloadManager::downloadProgress);
}

void DownloadManager::abortAll()
{
    const auto replies = manager.findChildren<QNetworkReply *>();
    for (QNetworkReply *reply : replies) {
        if (reply->isRunning())
            reply->abort();
    }
}

void DownloadManager::execute() {}

void DownloadManager::downloadFinished(QNetworkReply *reply)
{
    const QString text = reply->url().toString();
    if (reply->error() != QNetworkReply::NoError)
        emit signalDownloadError(reply->errorString());
    else
        emit signalDownloadComplete(text, reply->readAll());
    reply->deleteLater();
}

void DownloadManager::downloadProgress(qint64 bytesReceived, qint64 bytesTotal)
{
    emit signalDownloadProgress(bytesReceived, bytesTotal);
}
