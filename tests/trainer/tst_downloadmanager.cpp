#include "contentserver.h"
#include "downloadmanager.h"

#include <QSignalSpy>
#include <QTest>

class tst_DownloadManager : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void completes();
    void fails();
    void abortsWhatRuns();
    void stallIsTold();
    void tooLargeIsRefused_data();
    void tooLargeIsRefused();
    void endlessReplyIsCut();
    void timeLimitEndsATrickle();
    void staysWithTheServer();
    void failureText_data();
    void failureText();

private:
    std::unique_ptr<ContentServer> m_server;
};

void tst_DownloadManager::init()
{
    m_server = std::make_unique<ContentServer>();
    QVERIFY(m_server->listen());
}

void tst_DownloadManager::cleanup()
{
    m_server.reset();
}

void tst_DownloadManager::completes()
{
    const QByteArray body(70000, 'z');
    m_server->setFile("/base//Data/p.jpg", body);
    DownloadManager dm;
    QSignalSpy done(&dm, &DownloadManager::signalDownloadComplete);
    QSignalSpy failed(&dm, &DownloadManager::signalDownloadError);
    QSignalSpy progress(&dm, &DownloadManager::signalDownloadProgress);
    const QString url = m_server->host() + "/base//Data/p.jpg";
    dm.startDownload(QUrl::fromEncoded(url.toLocal8Bit(), QUrl::TolerantMode));
    QTRY_COMPARE_WITH_TIMEOUT(done.size(), 1, 20000);
    QCOMPARE(failed.size(), 0);
    QCOMPARE(done[0][0].toString(), url); // the doubled slash is kept
    QCOMPARE(done[0][1].toByteArray(), body);
    QVERIFY(!progress.isEmpty());
    QCOMPARE(progress.last()[0].toLongLong(), qint64(body.size()));
    QCOMPARE(m_server->requests, QStringList{"/base//Data/p.jpg"});
}

void tst_DownloadManager::fails()
{
    DownloadManager dm;
    QSignalSpy done(&dm, &DownloadManager::signalDownloadComplete);
    QSignalSpy failed(&dm, &DownloadManager::signalDownloadError);
    dm.startDownload(QUrl(m_server->host() + "/missing"));
    QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, 20000);
    QCOMPARE(done.size(), 0);
    // Said in the student's language, with the server's code for the record.
    QCOMPARE(failed[0][0].toString(), QString("файл не найден на сервере, код 404"));
}

void tst_DownloadManager::abortsWhatRuns()
{
    m_server->setFile("/slow", "never");
    m_server->setFailure("/slow", ContentServer::Silent);
    DownloadManager dm;
    dm.setStallLimit(0);
    QSignalSpy failed(&dm, &DownloadManager::signalDownloadError);
    dm.startDownload(QUrl(m_server->host() + "/slow"));
    QTRY_COMPARE_WITH_TIMEOUT(m_server->requests.size(), 1, 20000);
    QCOMPARE(failed.size(), 0);
    dm.abortAll();
    QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, 20000);
    QVERIFY(failed[0][0].toString() != DownloadManager::stallText());
}

// A server that stops sending is reported as such, not as a cancellation.
void tst_DownloadManager::stallIsTold()
{
    QCOMPARE(DownloadManager().stallLimit(), DownloadManager::defaultStallLimitMs);
    m_server->setFile("/slow", "never");
    m_server->setFailure("/slow", ContentServer::Silent);
    DownloadManager dm;
    dm.setStallLimit(300);
    QSignalSpy failed(&dm, &DownloadManager::signalDownloadError);
    dm.startDownload(QUrl(m_server->host() + "/slow"));
    QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, 20000);
    QCOMPARE(failed[0][0].toString(), DownloadManager::stallText());
    QVERIFY(!DownloadManager::stallText().contains("cancel", Qt::CaseInsensitive));
}

void tst_DownloadManager::tooLargeIsRefused_data()
{
    QTest::addColumn<int>("failure");
    QTest::addColumn<int>("size");
    QTest::newRow("whole reply") << int(ContentServer::None) << 300000;
    // Headers announce the size, then half the body (within the limit) and
    // nothing more.
    QTest::newRow("announced size") << int(ContentServer::Stall) << 150000;
    // No length announced: counted as it arrives.
    QTest::newRow("sent chunked") << int(ContentServer::Chunked) << 300000;
}

// A reply larger than the limit ends in an error, not in a body held in memory.
void tst_DownloadManager::tooLargeIsRefused()
{
    QFETCH(int, failure);
    QFETCH(int, size);
    m_server->setFile("/big", QByteArray(size, 'b'));
    m_server->setFailure("/big", ContentServer::Failure(failure));
    m_server->setFile("/small", QByteArray(1000, 's'));
    DownloadManager dm;
    dm.setStallLimit(0);
    dm.setMaxReplyBytes(100000);
    QSignalSpy done(&dm, &DownloadManager::signalDownloadComplete);
    QSignalSpy failed(&dm, &DownloadManager::signalDownloadError);
    dm.startDownload(QUrl(m_server->host() + "/big"));
    QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, 20000);
    QCOMPARE(failed[0][0].toString(), DownloadManager::tooLargeText());
    QCOMPARE(done.size(), 0);
    // Within the limit all is as before.
    dm.startDownload(QUrl(m_server->host() + "/small"));
    QTRY_COMPARE_WITH_TIMEOUT(done.size(), 1, 20000);
    QCOMPARE(done[0][1].toByteArray().size(), 1000);
    QCOMPARE(failed.size(), 1);
}

void tst_DownloadManager::staysWithTheServer()
{
    ContentServer other;
    QVERIFY(other.listen());
    other.setFile("/elsewhere", "x");
    m_server->setFile("/here", "same server");
    m_server->setRedirect("/away", (other.host() + "/elsewhere").toLatin1());
    m_server->setRedirect("/moved", "/here");
    DownloadManager dm;
    QSignalSpy done(&dm, &DownloadManager::signalDownloadComplete);
    QSignalSpy failed(&dm, &DownloadManager::signalDownloadError);
    dm.startDownload(QUrl(m_server->host() + "/away"));
    QTRY_COMPARE_WITH_TIMEOUT(done.size() + failed.size(), 1, 20000);
    QVERIFY(other.requests.isEmpty());
    QCOMPARE(failed.size(), 1);
    QCOMPARE(failed[0][0].toString(), QString("сервер перенаправил запрос на другой адрес"));

    dm.startDownload(QUrl(m_server->host() + "/moved"));
    QTRY_COMPARE_WITH_TIMEOUT(done.size(), 1, 20000);
    QCOMPARE(done[0][1].toByteArray(), QByteArray("same server"));
}

// A reply that never ends and states no length is cut off as soon as it
// passes the limit: what the client takes in stays near the limit, however
// fast the server sends and however late the event loop gets round to it.
void tst_DownloadManager::endlessReplyIsCut()
{
    m_server->setFailure("/endless", ContentServer::Endless);
    m_server->setFile("/small", QByteArray(1000, 's'));
    const qint64 limit = 1024 * 1024;
    DownloadManager dm;
    dm.setStallLimit(0);
    dm.setMaxReplyBytes(limit);
    QSignalSpy done(&dm, &DownloadManager::signalDownloadComplete);
    QSignalSpy failed(&dm, &DownloadManager::signalDownloadError);
    dm.startDownload(QUrl(m_server->host() + "/endless"));
    QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, 60000);
    QCOMPARE(failed[0][0].toString(), DownloadManager::tooLargeText());
    QCOMPARE(done.size(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_server->endlessClosed, 1, 20000);
    // Beyond the limit only what the network layer may hold unread and what
    // the system's socket buffers on both ends hold (a few megabytes on
    // loopback). Read as it came, at the pace of the event loop, the client
    // took in tens of megabytes here before it looked at the size.
    const qint64 slack = DownloadManager::readBufferBytes + 8 * 1024 * 1024;
    QVERIFY2(m_server->endlessBytesTaken <= limit + slack,
             qPrintable(QString("%1 bytes taken").arg(m_server->endlessBytesTaken)));

    dm.startDownload(QUrl(m_server->host() + "/small"));
    QTRY_COMPARE_WITH_TIMEOUT(done.size(), 1, 20000);
    QCOMPARE(done[0][1].toByteArray(), QByteArray(1000, 's'));
}

// A server that keeps sending, a byte at a time, never trips the stall limit;
// the time limit ends it, told as a stall.
void tst_DownloadManager::timeLimitEndsATrickle()
{
    m_server->setFile("/trickle", QByteArray(100000, 't'));
    m_server->setFailure("/trickle", ContentServer::Drip);
    m_server->setFile("/small", "quick");
    DownloadManager dm;
    dm.setStallLimit(0);
    QSignalSpy done(&dm, &DownloadManager::signalDownloadComplete);
    QSignalSpy failed(&dm, &DownloadManager::signalDownloadError);
    dm.startDownload(QUrl(m_server->host() + "/trickle"), 300);
    QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, 60000);
    QCOMPARE(failed[0][0].toString(), DownloadManager::stallText());
    QCOMPARE(done.size(), 0);
    // The limit belongs to that one transfer.
    dm.startDownload(QUrl(m_server->host() + "/small"));
    QTRY_COMPARE_WITH_TIMEOUT(done.size(), 1, 20000);
    QCOMPARE(done[0][1].toByteArray(), QByteArray("quick"));
}

void tst_DownloadManager::failureText_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("text");
    using R = QNetworkReply;
    QTest::newRow("refused") << int(R::ConnectionRefusedError) << 0 << "сервер не принимает соединения";
    QTest::newRow("host not found") << int(R::HostNotFoundError) << 0 << "сервер не найден";
    QTest::newRow("closed") << int(R::RemoteHostClosedError) << 0 << "сервер закрыл соединение";
    QTest::newRow("timeout") << int(R::TimeoutError) << 0 << DownloadManager::stallText();
    QTest::newRow("cancelled") << int(R::OperationCanceledError) << 0 << "загрузка прервана";
    QTest::newRow("SSL") << int(R::SslHandshakeFailedError) << 0 << "не удалось установить защищённое соединение";
    QTest::newRow("network down") << int(R::TemporaryNetworkFailureError) << 0 << "нет связи с сервером";
    QTest::newRow("unknown network") << int(R::UnknownNetworkError) << 0 << "нет связи с сервером";
    QTest::newRow("insecure redirect") << int(R::InsecureRedirectError) << 302
                                       << "сервер перенаправил запрос на другой адрес";
    QTest::newRow("too many redirects") << int(R::TooManyRedirectsError) << 301 << "слишком много перенаправлений";
    QTest::newRow("proxy") << int(R::ProxyConnectionRefusedError) << 0 << "ошибка прокси-сервера";
    QTest::newRow("broken reply") << int(R::ProtocolFailure) << 0 << "сервер прислал неверный ответ";
    QTest::newRow("unknown scheme") << int(R::ProtocolUnknownError) << 0 << "неверный адрес сервера";
    QTest::newRow("404") << int(R::ContentNotFoundError) << 404 << "файл не найден на сервере, код 404";
    QTest::newRow("410") << int(R::ContentGoneError) << 410 << "файл не найден на сервере, код 410";
    QTest::newRow("401") << int(R::AuthenticationRequiredError) << 401 << "нет доступа к файлу на сервере, код 401";
    QTest::newRow("403") << int(R::ContentAccessDenied) << 403 << "нет доступа к файлу на сервере, код 403";
    QTest::newRow("400") << int(R::ProtocolInvalidOperationError) << 400 << "сервер ответил ошибкой, код 400";
    QTest::newRow("418") << int(R::UnknownContentError) << 418 << "сервер ответил ошибкой, код 418";
    QTest::newRow("500") << int(R::InternalServerError) << 500 << "сбой на сервере, код 500";
    QTest::newRow("503") << int(R::ServiceUnavailableError) << 503 << "сбой на сервере, код 503";
    QTest::newRow("599") << int(R::UnknownServerError) << 599 << "сбой на сервере, код 599";
    // What has no reason of its own keeps the network layer's text, cut short.
    QTest::newRow("other") << int(R::ContentReSendError) << 0 << "ошибка сети: Resend failed";
    QTest::newRow("other, long") << int(R::UnknownContentError) << 0
                                 << "ошибка сети: " + QString(60, 'x') + QChar(0x2026);
}

void tst_DownloadManager::failureText()
{
    QFETCH(int, error);
    QFETCH(int, status);
    QFETCH(QString, text);
    const QString networkText = QString(error == QNetworkReply::ContentReSendError ? "Resend failed" : "")
                                + (error == QNetworkReply::UnknownContentError ? QString(200, 'x') : QString());
    QCOMPARE(DownloadManager::failureText(QNetworkReply::NetworkError(error), status, networkText), text);
}

QTEST_MAIN(tst_DownloadManager)
#include "tst_downloadmanager.moc"
