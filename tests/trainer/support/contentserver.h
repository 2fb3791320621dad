#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

// A small HTTP server on 127.0.0.1 for the trainer's tests: answers GET with
// the files it was given, logs every request path as sent, and fails on demand.
class ContentServer : public QObject
{
    Q_OBJECT
public:
    enum Failure {
        None,
        NotFound,  // 404
        Stall,     // headers and part of the body, then nothing
        Silent,    // reads the request and never answers
        Chunked,   // the whole body, sent chunked: no length is announced
        Endless,   // chunked, never ending: chunks as fast as the client takes them
        Drip,      // the length announced, then one byte of the body per drip interval
    };

    ContentServer();
    ~ContentServer() override;

    bool listen(); // on a free port
    QString host() const; // "http://127.0.0.1:<port>"

    // Paths are the URL paths as sent, e.g. "/ardexa_train/trainer//Data/a.jpg".
    void setFile(const QString &path, const QByteArray &body);
    void setFailure(const QString &path, Failure failure);
    void clearFailures();
    // Answers path with "302 Found" to location.
    void setRedirect(const QString &path, const QByteArray &location);

    // The pause between two bytes of a Drip reply (default 20 ms).
    void setDripInterval(int ms) { m_dripInterval = ms; }

    QStringList requests; // every request path, in order
    // Bytes of Endless replies that the client's side of the connection took
    // (written through to the system), and how many such connections it has
    // closed.
    qint64 endlessBytesTaken = 0;
    int endlessClosed = 0;

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket *socket);
    void sendEndless(QTcpSocket *socket);
    void sendDrip(QTcpSocket *socket, const QByteArray &body);

    QTcpServer m_server;
    QHash<QString, QByteArray> m_files;
    QHash<QString, Failure> m_failures;
    QHash<QString, QByteArray> m_redirects;
    QList<QPointer<QTcpSocket>> m_held; // stalled connections, closed at the end
    int m_dripInterval = 20;
};
