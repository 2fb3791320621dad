#pragma once

#include <QByteArray>
#include <QHash>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QString>
#include <QUrl>

// Plain GET requests to the content server; every finished reply becomes one
// signal: the body on success, the error text on failure.
class DownloadManager : public QObject
{
    Q_OBJECT
public:
    // A transfer that receives nothing for this long ends with an error.
    static constexpr int defaultStallLimitMs = 30000;
    // The error text of a transfer ended by that limit, or by its time limit.
    static QString stallText();
    // A reply larger than this is refused: the description and the pictures
    // are a few hundred kilobytes, and a reply is held whole in memory.
    static constexpr qint64 defaultMaxReplyBytes = 64 * 1024 * 1024;
    // The error text of a reply refused for its size.
    static QString tooLargeText();
    // The most a reply may hold inside the network layer before it is read
    // out: what arrives beyond the size limit is never more than this.
    static constexpr qint64 readBufferBytes = 256 * 1024;
    // The short Russian reason shown for a failed reply: its network error,
    // the HTTP status the server answered with (0 for none) and the network
    // layer's own text, quoted only for errors that have no reason of their own.
    static QString failureText(QNetworkReply::NetworkError error, int httpStatus, const QString &networkText);

    DownloadManager();
    ~DownloadManager() override;

    // timeLimitMs > 0 also ends the transfer that long after its start,
    // however steadily it trickles in; it is told as the stall limit is.
    void startDownload(const QUrl &url, int timeLimitMs = 0);

    // 0 turns the limit off. Applies to the transfers started afterwards.
    void setStallLimit(int ms) { m_stallLimitMs = ms; }
    int stallLimit() const { return m_stallLimitMs; }
    // Applies to the transfers started afterwards.
    void setMaxReplyBytes(qint64 bytes) { m_maxReplyBytes = bytes; }

    // Ends every outstanding transfer; each still reports its error.
    void abortAll();

signals:
    void signalDownloadComplete(QString fileUrl, QByteArray downloadFile);
    void signalDownloadError(QString errDescr);
    void signalDownloadProgress(qint64 bytesReceived, qint64 bytesTotal);

public slots:
    void execute();
    void downloadFinished(QNetworkReply *reply);
    void downloadProgress(qint64 bytesReceived, qint64 bytesTotal);

private:
    // What a running reply has delivered so far, and why it was ended.
    struct Transfer {
        QByteArray body;
        qint64 maxBytes = 0;
        bool tooLarge = false;
        bool tooSlow = false;
    };

    // Moves what the reply holds into its transfer; ends it once the body
    // would pass its limit.
    void takeIn(QNetworkReply *reply);
    // Marks the transfer and aborts the reply; the reply may finish, and its
    // transfer go, before this returns.
    void end(QNetworkReply *reply, bool Transfer::*reason);

    QNetworkAccessManager manager;
    QHash<QNetworkReply *, Transfer> m_transfers;
    int m_stallLimitMs = defaultStallLimitMs;
    qint64 m_maxReplyBytes = defaultMaxReplyBytes;
};
