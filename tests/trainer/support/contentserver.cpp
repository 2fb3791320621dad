/*
 * Serves canned HTTP replies on a loopback port picked by the system, from per-path tables of
 * bodies, redirects and failure modes that the test fills. Each connection's bytes build up in a
 * socket property until a blank line ends the header; the path from the request line goes into
 * requests and then picks one reply, checked in this order: Silent, redirect, Endless, not found,
 * Chunked, Drip, Stall, plain 200. Sockets that must stay open go into m_held, and the destructor
 * aborts those still alive.
 */
#include "contentserver.h"

#include <QHostAddress>
#include <QTimer>

#include <memory>

namespace {
QByteArray chunk(const QByteArray &data)
{
    // One chunk of the chunked transfer coding: size in hex, CRLF, data, CRLF; a 65536-byte block
    // starts with "10000".
    return QByteArray::number(data.size(), 16) + "\r\n" + data + "\r\n";
}
} // namespace

ContentServer::ContentServer()
{
    connect(&m_server, &QTcpServer::newConnection, this, &ContentServer::onNewConnection);
}

ContentServer::~ContentServer()
{
    for (const QPointer<QTcpSocket> &s : std::as_const(m_held)) {
        if (s)
            s->abort();
    }
}

bool ContentServer::listen()
{
    // Port 0 lets the system choose a free port; host() reads it back, so it is meaningful only
    // after listen succeeds.
    return m_server.listen(QHostAddress::LocalHost, 0);
}

QString ContentServer::host() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort());
}

void ContentServer::setFile(const QString &path, const QByteArray &body)
{
    m_files.insert(path, body);
}

void ContentServer::setFailure(const QString &path, Failure failure)
{
    m_failures.insert(path, failure);
}

void ContentServer::setRedirect(const QString &path, const QByteArray &location)
{
    m_redirects.insert(path, location);
}

void ContentServer::clearFailures()
{
    m_failures.clear();
}

void ContentServer::onNewConnection()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        // Parented to the server so any socket still open goes with it; a disconnected one deletes
        // itself later.
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void ContentServer::onReadyRead(QTcpSocket *socket)
{
    // A header can arrive in several reads, so earlier bytes are kept on the socket; once the
    // blank line is found the store is reset, and anything after it is dropped.
    QByteArray data = socket->property("request").toByteArray() + socket->readAll();
    socket->setProperty("request", data);
    const int end = data.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    socket->setProperty("request", QByteArray());

    // A request line with fewer than two fields gives an empty path, looked up like any other.
    const QList<QByteArray> first = data.left(data.indexOf("\r\n")).split(' ');
    const QString path = first.size() >= 2 ? QString::fromLatin1(first.at(1)) : QString();
    requests.append(path);

    const Failure failure = m_failures.value(path, None);
    // Silent reads the request and never answers; holding the socket keeps it open until the
    // server goes.
    if (failure == Silent) {
        m_held.append(socket);
        return;
    }
    if (m_redirects.contains(path)) {
        socket->write("HTTP/1.1 302 Found\r\nLocation: " + m_redirects.value(path)
                      + "\r\nConnection: close\r\nContent-Length: 0\r\n\r\n");
        socket->disconnectFromHost();
        return;
    }
    if (failure == Endless) {
        sendEndless(socket);
        return;
    }
    const auto it = m_files.constFind(path);
    if (failure == NotFound || it == m_files.constEnd()) {
        const QByteArray body = "not found";
        socket->write("HTTP/1.1 404 Not Found\r\nContent-Type: text/plain\r\nConnection: close\r\n"
                      "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        socket->disconnectFromHost();
        return;
    }
    const QByteArray &body = *it;
    if (failure == Chunked) {
        QByteArray reply = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
                           "Connection: close\r\nTransfer-Encoding: chunked\r\n\r\n";
        // Sent in 64 KiB chunks: a 150000-byte body goes as 65536, 65536 and 18928 bytes, then the
        // zero-size last chunk.
        for (qsizetype at = 0; at < body.size(); at += 65536)
            reply += chunk(body.mid(at, 65536));
        socket->write(reply + "0\r\n\r\n");
        socket->disconnectFromHost();
        return;
    }
    if (failure == Drip) {
        sendDrip(socket, body);
        return;
    }
    const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n"
                            "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n";
    if (failure == Stall) {
        // The header announces the full length but only half is sent, e.g. 5 of 10 bytes, and the
        // socket is held open so the client keeps waiting.
        socket->write(head + body.left(body.size() / 2));
        m_held.append(socket);
        return;
    }
    socket->write(head + body);
    socket->disconnectFromHost();
}

void ContentServer::sendEndless(QTcpSocket *socket)
{
    // Kept topped up by what the system takes: the client's reading sets
    // the pace, and the count is what it could have taken in.
    socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
                  "Connection: close\r\nTransfer-Encoding: chunked\r\n\r\n");
    const QByteArray block = chunk(QByteArray(65536, 'e'));
    const auto topUp = [socket, block] {
        // Writes whole blocks only while fewer than two blocks' worth are queued, so the queue
        // refills as the client drains it.
        while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < 2 * block.size())
            socket->write(block);
    };
    connect(socket, &QTcpSocket::bytesWritten, this, [this, topUp](qint64 written) {
        endlessBytesTaken += written;
        topUp();
    });
    // Counts endless connections that closed, so a test can see the client hang up.
    connect(socket, &QTcpSocket::disconnected, this, [this] { ++endlessClosed; });
    // A client that stops reading leaves the connection open to the end.
    m_held.append(socket);
    topUp();
}

void ContentServer::sendDrip(QTcpSocket *socket, const QByteArray &body)
{
    socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n"
                  "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n");
    m_held.append(socket);
    auto *timer = new QTimer(socket);
    auto sent = std::make_shared<qsizetype>(0);
    // One byte per tick, with the count shared between ticks; after the last byte the timer stops
    // and the socket closes, so a 3-byte body takes four ticks.
    connect(timer, &QTimer::timeout, socket, [socket, timer, body, sent] {
        if (*sent >= body.size()) {
            timer->stop();
            socket->disconnectFromHost();
            return;
        }
        socket->write(body.mid((*sent)++, 1));
    });
    timer->start(m_dripInterval);
}
