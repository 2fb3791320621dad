/*
 * Drives the trainer window TreiningProgramm against a local ContentServer: the start-up download
 * and parsing of the test description, per-variant loading of twelve pictures and their times, the
 * results folder, and the error texts the student sees. init starts a fresh server and temporary
 * program folder, and routes TrainerMessages into m_messages so messages are recorded instead of
 * shown; cleanup removes the handler. window sets build, program folder and a short stall limit;
 * serve publishes a description and pictures; selectAndLoad picks a row and clicks the next button
 * to start loading. Assertions mostly compare the server's request log, the recorded messages and
 * widget state.
 */
#include "contentserver.h"
#include "trainerbuild.h"
#include "trainerform.h"
#include "trainermessages.h"
#include "treiningprogramm.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

namespace {

// Server paths for the two builds; window() picks the demo build only when passed exactly
// demoPath. Both end in a slash, and picturePath adds "/Data/", so picture URLs carry a doubled
// slash that the request log must show.
const QString fullPath = "/ardexa_train/trainer/";
const QString demoPath = "/ardexa_train_demo/";
const QString errorTitle = "Ошибка";
// Prefix of every download error; the reason and a closing parenthesis follow, as in
// descriptionNotFound.
const QString downloadError = "Ошибка при загрузке данных с сервера! (";
const QString variantError = "Произошла ошибка при загрузке данных для выбранного варианта теста!";

// Encodes a 40 by 20 image of one colour into the named format, in memory; loadVariant reads the
// centre pixel back to tell which picture went to which label.
QByteArray picture(const char *format, Qt::GlobalColor colour)
{
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Description keys in picture index order: four preparation pictures, then the eight answer
// pictures. Index 6, Test2_Answer2, is the seventh picture, which seventhPictureFails breaks.
const char *const pictureKeys[12] = {"Test1_Question", "Test2_Question", "Test3_Question", "Test4_Question",
                                     "Test1_Answer",   "Test2_Answer1",  "Test2_Answer2",  "Test2_Answer3",
                                     "Test2_Answer4",  "Test2_Answer5",  "Test3_Answer",   "Test4_Answer"};

} // namespace

class tst_TreiningProgramm : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startupRequests_data();
    void startupRequests();
    void variantList_data();
    void variantList();
    void variantCountBounded_data();
    void variantCountBounded();
    void lowerCaseDescription();
    void unreachableServer();
    void descriptionNotFound();
    void unwritableProgramFolder();
    void fetchReplies();
    void stalledTransfer_data();
    void stalledTransfer();
    void descriptionTrickles();

    void loadVariant_data();
    void loadVariant();
    void seventhPictureFails();
    void jpgNameOnBmpPicture();
    void pictureNotAnImage_data();
    void pictureNotAnImage();
    void missingPictureKey();
    void noVariantChosen();
    void studentNames_data();
    void studentNames();
    void resultsFolderCannotBeMade();
    void pictureNamesFromServer();
    void serverTextShownPlain();
    void busyWhileLoading();
    void closeDuringLoadEndsProgram();
    void sampleContent_data();
    void sampleContent();
    void pagesShownWhole();

private:
    std::unique_ptr<TreiningProgramm> window(const QString &path = fullPath);
    // Serves settings.ini and the twelve pictures of each variant under path.
    void serve(const QString &path, const QByteArray &ini);
    // Builds a settings.ini with the given count and one section per names list, so the count may
    // disagree with the sections written.
    QByteArray variantIni(int count, const QList<QStringList> &names, const QByteArray &extra = {});
    QString picturePath(const QString &name, const QString &path = fullPath) const
    {
        return path + "/Data/" + name;
    }
    QStringList defaultNames(int variant, const QString &ext) const;
    void selectAndLoad(TreiningProgramm &w, int row);

    // Server and folder are made anew for each test by init; m_messages holds (title, text) pairs
    // in the order the window reported them.
    std::unique_ptr<ContentServer> m_server;
    std::unique_ptr<QTemporaryDir> m_dir;
    QList<QPair<QString, QString>> m_messages;
};

void tst_TreiningProgramm::initTestCase()
{
    // Closing a window in one case must not end the event loops of the next.
    QApplication::setQuitOnLastWindowClosed(false);
}

// Runs before every test: a server on a free port, an empty program folder, and a handler that
// records each message instead of opening a box.
void tst_TreiningProgramm::init()
{
    m_server = std::make_unique<ContentServer>();
    QVERIFY(m_server->listen());
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_messages.clear();
    TrainerMessages::setHandler([this](const QString &title, const QString &text) {
        m_messages.append({title, text});
    });
}

// The handler is cleared first so nothing appends to m_messages after the test; the temporary
// directory is removed with all the files the window wrote.
void tst_TreiningProgramm::cleanup()
{
    TrainerMessages::setHandler({});
    m_server.reset();
    m_dir.reset();
}

// The window is made but not initialised; callers call init themselves, so they can change limits
// first, as descriptionTrickles does.
std::unique_ptr<TreiningProgramm> tst_TreiningProgramm::window(const QString &path)
{
    auto w = std::make_unique<TreiningProgramm>();
    const TrainerBuild build = path == demoPath ? TrainerBuild::demo(m_server->host())
                                                : TrainerBuild::full(m_server->host());
    w->setBuild(build);
    // The program folder is the temporary directory, where the window keeps settings.ini and makes
    // Results.
    w->setProgramFolder(m_dir->path());
    // A short stall limit so the stalled cases end quickly; tests that must wait until the window
    // closes set 0 instead.
    w->downloadManager.setStallLimit(1500);
    return w;
}

// Names "v<variant>_<index>.<ext>", index 0 to 11, so defaultNames(2, "bmp")[11] is "v2_11.bmp".
QStringList tst_TreiningProgramm::defaultNames(int variant, const QString &ext) const
{
    QStringList names;
    for (int i = 0; i < 12; ++i)
        names << QString("v%1_%2.%3").arg(variant).arg(i).arg(ext);
    return names;
}

// CRLF line endings; every variant gets the same times, so Test4_Answer_Time=6000 later shows as
// "100:00". A shorter names list leaves the last keys out: a list of 11 omits Test4_Answer.
QByteArray tst_TreiningProgramm::variantIni(int count, const QList<QStringList> &names, const QByteArray &extra)
{
    QByteArray ini = "[Main]\r\nVariantCount=" + QByteArray::number(count) + "\r\n";
    for (int v = 0; v < names.size(); ++v) {
        ini += "[Variant" + QByteArray::number(v + 1) + "]\r\n";
        ini += "Test1_Question_Time=90\r\nTest2_Question_Time=80\r\nTest3_Question_Time=70\r\n"
               "Test4_Question_Time=150\r\nTest1_Answer_Time=120\r\nTest2_Answer_Time=60\r\n"
               "Test3_Answer_Time=5\r\nTest4_Answer_Time=6000\r\n";
        for (int i = 0; i < 12 && i < names[v].size(); ++i)
            ini += QByteArray(pictureKeys[i]) + "=" + names[v][i].toUtf8() + "\r\n";
    }
    return ini + extra;
}

// Publishes the description at path + "Data/" and, for variants 1 and 2, both a JPEG and a BMP of
// all twelve pictures (48 files) at the doubled-slash path. Colours cycle by index modulo 4, so
// picture 5 is green.
void tst_TreiningProgramm::serve(const QString &path, const QByteArray &ini)
{
    m_server->setFile(path + "Data/settings.ini", ini);
    const Qt::GlobalColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
    for (int v = 1; v <= 2; ++v) {
        const QStringList jpg = defaultNames(v, "jpg");
        const QStringList bmp = defaultNames(v, "bmp");
        for (int i = 0; i < 12; ++i) {
            m_server->setFile(picturePath(jpg[i], path), picture("JPG", colours[i % 4]));
            m_server->setFile(picturePath(bmp[i], path), picture("BMP", colours[i % 4]));
        }
    }
}

// Tests read results as soon as this returns, so the click must run the whole load, including its
// downloads and any messages, before coming back.
void tst_TreiningProgramm::selectAndLoad(TreiningProgramm &w, int row)
{
    w.ui->listWidget->setCurrentRow(row);
    QTest::mouseClick(w.ui->pbToPage2, Qt::LeftButton);
}

// ---------------------------------------------------------------------------
// Start-up

void tst_TreiningProgramm::startupRequests_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::newRow("full") << fullPath << "Ardexa. Английский. Устная часть v 1.2";
    QTest::newRow("demo") << demoPath << "Ardexa. Английский. Устная часть v 1.2. Демоверсия";
}

// Checks the single start-up request, the window title per build, the stored description and the
// picture URLs for variant 2.
void tst_TreiningProgramm::startupRequests()
{
    QFETCH(QString, path);
    QFETCH(QString, title);
    // Bytes that an INI writer would never produce must arrive unchanged.
    const QByteArray ini = variantIni(2, {defaultNames(1, "jpg"), defaultNames(2, "bmp")},
                                      "; комментарий\r\n\r\n[Extra]\nkey = value  \n");
    serve(path, ini);
    // An older file of 5000 bytes, longer than the new description: a write that did not truncate
    // would leave its tail and fail the byte comparison below.
    QFile old(m_dir->filePath("settings.ini"));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(5000, 'x'));
    old.close();

    auto w = window(path);
    // init returns 1 when the description was fetched and read.
    QCOMPARE(w->init(), 1);
    QCOMPARE(m_server->requests, QStringList{path + "Data/settings.ini"});
    QCOMPARE(w->windowTitle(), title);
    QCOMPARE(w->serverUrl, m_server->host() + path);
    QVERIFY(m_messages.isEmpty());

    QFile stored(m_dir->filePath("settings.ini"));
    QVERIFY(stored.open(QIODevice::ReadOnly));
    QCOMPARE(stored.readAll(), ini);

    // Pictures go below the base URL with a doubled slash.
    selectAndLoad(*w, 1);
    // 13 = the description plus twelve pictures; row 1 is variant 2, whose names end in .bmp.
    QCOMPARE(m_server->requests.size(), 13);
    for (int i = 0; i < 12; ++i)
        QCOMPARE(m_server->requests[i + 1], path + "/Data/" + QString("v2_%1.bmp").arg(i));
    QVERIFY(m_messages.isEmpty());
}

// The list shows one "Вариант №N" per counted variant; a missing section, an empty body or a zero
// count all give an empty list without an error.
void tst_TreiningProgramm::variantList_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("three") << QByteArray("[Main]\nVariantCount=3\n")
                           << QStringList{"Вариант №1", "Вариант №2", "Вариант №3"};
    QTest::newRow("zero") << QByteArray("[Main]\nVariantCount=0\n") << QStringList{};
    QTest::newRow("plus sign, spaced") << QByteArray("[Main]\nVariantCount = +2 \n")
                                       << QStringList{"Вариант №1", "Вариант №2"};
    QTest::newRow("no Main") << QByteArray("[Variant1]\nTest1_Question=a.jpg\n") << QStringList{};
    QTest::newRow("empty body") << QByteArray() << QStringList{};
    QTest::newRow("lower-case names") << QByteArray("[main]\r\nvariantcount=2\r\n")
                                      << QStringList{"Вариант №1", "Вариант №2"};
}

void tst_TreiningProgramm::variantList()
{
    QFETCH(QByteArray, ini);
    QFETCH(QStringList, items);
    m_server->setFile(fullPath + "Data/settings.ini", ini);
    auto w = window();
    QCOMPARE(w->init(), 1);
    QStringList shown;
    for (int i = 0; i < w->ui->listWidget->count(); ++i)
        shown << w->ui->listWidget->item(i)->text();
    QCOMPARE(shown, items);
    // No row is current after init, so the next button needs a choice first, as noVariantChosen
    // checks.
    QVERIFY(!w->ui->listWidget->currentItem());
    QVERIFY(m_messages.isEmpty());
}

// 10000 is the largest count accepted. Larger numbers, negatives and non-numbers make init return
// -2 with one message; the quoted count is cut to 30 characters plus an ellipsis when longer.
void tst_TreiningProgramm::variantCountBounded_data()
{
    QTest::addColumn<QByteArray>("count");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("items");
    QTest::addColumn<QString>("said"); // what the message says is wrong, quoting the count
    const QString tooMany = "в нём %1 вариантов, а их может быть не больше 10000.";
    const QString notANumber = "число вариантов \"%1\" не является целым числом.";
    QTest::newRow("the limit") << QByteArray("10000") << 1 << 10000 << QString();
    QTest::newRow("one more") << QByteArray("10001") << -2 << 0 << tooMany.arg("10001");
    QTest::newRow("two million") << QByteArray("2000000") << -2 << 0 << tooMany.arg("2000000");
    QTest::newRow("largest int") << QByteArray("2147483647") << -2 << 0 << tooMany.arg("2147483647");
    QTest::newRow("beyond int") << QByteArray("99999999999") << -2 << 0 << tooMany.arg("99999999999");
    QTest::newRow("minus one") << QByteArray("-1") << -2 << 0 << "число вариантов \"-1\" меньше нуля.";
    QTest::newRow("negative") << QByteArray("-2") << -2 << 0 << "число вариантов \"-2\" меньше нуля.";
    QTest::newRow("far below int") << QByteArray("-99999999999") << -2 << 0
                                   << "число вариантов \"-99999999999\" меньше нуля.";
    QTest::newRow("number then letters") << QByteArray("7abc") << -2 << 0 << notANumber.arg("7abc");
    QTest::newRow("word") << QByteArray("many") << -2 << 0 << notANumber.arg("many");
    QTest::newRow("fraction") << QByteArray("2.5") << -2 << 0 << notANumber.arg("2.5");
    QTest::newRow("space inside") << QByteArray("1 0") << -2 << 0 << notANumber.arg("1 0");
    QTest::newRow("only a sign") << QByteArray("-") << -2 << 0 << notANumber.arg("-");
    QTest::newRow("nothing written") << QByteArray("") << -2 << 0
                                     << "число вариантов не указано (в строке VariantCount пусто).";
    // Three hundred digits still count as a number, only too large, so the message is the too-many
    // one quoting "777…" (30 sevens then U+2026).
    QTest::newRow("long text, cut short") << QByteArray(300, '7') << -2 << 0
                                          << tooMany.arg(QString(30, '7') + QChar(0x2026));
    QTest::newRow("long word, cut short") << QByteArray(300, 'x') << -2 << 0
                                          << notANumber.arg(QString(30, 'x') + QChar(0x2026));
}

// A count that is not a whole number a test could have is refused whole,
// with a word that quotes it and says what is wrong with it, instead of
// filling the list for minutes (or for ever), or passing for an empty list.
void tst_TreiningProgramm::variantCountBounded()
{
    QFETCH(QByteArray, count);
    QFETCH(int, result);
    QFETCH(int, items);
    QFETCH(QString, said);
    m_server->setFile(fullPath + "Data/settings.ini", "[Main]\nVariantCount=" + count + "\n");
    auto w = window();
    // The form must reject the count before filling the list, which is why no items are checked on
    // failure.
    QCOMPARE(w->init(), result);
    QCOMPARE(w->ui->listWidget->count(), items);
    if (result == 1) {
        QVERIFY(m_messages.isEmpty());
        // The last row is numbered as the count, so "the limit" ends with "Вариант №10000".
        QCOMPARE(w->ui->listWidget->item(items - 1)->text(), QString("Вариант №%1").arg(items));
        return;
    }
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(m_messages[0].first, errorTitle);
    QCOMPARE(m_messages[0].second, "Не удалось прочитать описание теста: " + said);
    // The program ends without its window.
    m_messages.clear();
    // runTrainer with the same folder and server must end with -2 and the same single message,
    // leaving no visible top-level window.
    QCOMPARE(runTrainer(TrainerBuild::full(m_server->host()), m_dir->path()), -2);
    QCOMPARE(m_messages.size(), 1);
    for (QWidget *top : QApplication::topLevelWidgets())
        QVERIFY(!top->isVisible());
}

// A description written with other letter case reads as Windows reads it:
// every variant, time and picture name.
void tst_TreiningProgramm::lowerCaseDescription()
{
    // toLower also lowers keys, sections and picture names; the names are already lower case, so
    // the server still finds them.
    serve(fullPath, variantIni(2, {defaultNames(1, "jpg"), defaultNames(2, "bmp")}).toLower());
    auto w = window();
    QCOMPARE(w->init(), 1);
    QCOMPARE(w->ui->listWidget->count(), 2);
    selectAndLoad(*w, 1);
    QVERIFY(m_messages.isEmpty());
    QCOMPARE(w->ui->stackedWidget->currentIndex(), 1);
    QCOMPARE(m_server->requests.size(), 13);
    QCOMPARE(m_server->requests.last(), picturePath("v2_11.bmp"));
    // Index 3 is Test4: 150 seconds to prepare and 6000 to answer, shown on label_49 as 100:00,
    // minutes not wrapped at 60.
    QCOMPARE(w->questionTime[3], 150);
    QCOMPARE(w->answerTime[3], 6000);
    QVERIFY(w->ui->label_49->text().contains("100:00"));
    QVERIFY(!w->ui->lblTask4Image2->pixmap().isNull());
}

// No description can be fetched: runTrainer must end with -2, a single download error and no
// window.
void tst_TreiningProgramm::unreachableServer()
{
    // A port that nobody listens on.
    QTcpServer probe;
    // Port 0 lets the system pick a free port; closing the probe frees it, so a connection there
    // is refused.
    QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
    const QString host = QString("http://127.0.0.1:%1").arg(probe.serverPort());
    probe.close();

    QFile old(m_dir->filePath("settings.ini"));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("[Main]\nVariantCount=1\n");
    old.close();

    // An older description already sits in the program folder; it must not stand in for the failed
    // download.
    QCOMPARE(runTrainer(TrainerBuild::full(host), m_dir->path()), -2);
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(m_messages[0].first, errorTitle);
    QVERIFY2(m_messages[0].second.startsWith(downloadError), qPrintable(m_messages[0].second));
    QCOMPARE(m_messages[0].second, downloadError + "сервер не принимает соединения)");
    for (QWidget *top : QApplication::topLevelWidgets())
        QVERIFY2(!top->isVisible(), qPrintable(top->objectName()));
    // The earlier copy stays as it was.
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("[Main]\nVariantCount=1\n"));
}

// Nothing is published, so the server answers 404.
void tst_TreiningProgramm::descriptionNotFound()
{
    auto w = window();
    QCOMPARE(w->init(), -1);
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(m_messages[0].first, errorTitle);
    QVERIFY2(m_messages[0].second.startsWith(downloadError), qPrintable(m_messages[0].second));
    // The reason in the student's language, the server's code for the record.
    QCOMPARE(m_messages[0].second, downloadError + "файл не найден на сервере, код 404)");
    // A failed description leaves nothing in downloadedFiles and writes no settings.ini.
    QVERIFY(w->downloadedFiles.isEmpty());
    QVERIFY(!QFile::exists(m_dir->filePath("settings.ini")));
}

void tst_TreiningProgramm::unwritableProgramFolder()
{
    serve(fullPath, variantIni(1, {defaultNames(1, "jpg")}));
    // A folder where the file should be: nobody can write it, not even root.
    QVERIFY(QDir(m_dir->path()).mkdir("settings.ini"));
    // The student is told which file could not be written, once.
    const auto told = [this](const QString &folder) {
        const QPair<QString, QString> message{
            errorTitle, "Не удалось сохранить описание теста:\n"
                            + QDir::toNativeSeparators(folder + "/settings.ini")};
        const bool ok = m_messages == QList<QPair<QString, QString>>{message};
        m_messages.clear();
        return ok;
    };
    auto w = window();
    // Download succeeded but storing failed, which init reports as -2 with an empty list.
    QCOMPARE(w->init(), -2);
    QVERIFY(told(m_dir->path()));
    QCOMPARE(w->ui->listWidget->count(), 0);

    QCOMPARE(runTrainer(TrainerBuild::full(m_server->host()), m_dir->path()), -2);
    QVERIFY(told(m_dir->path()));
    for (QWidget *top : QApplication::topLevelWidgets())
        QVERIFY(!top->isVisible());

    // A program folder that does not exist at all.
    QCOMPARE(runTrainer(TrainerBuild::full(m_server->host()), m_dir->filePath("gone/deeper")), -2);
    QVERIFY(told(m_dir->filePath("gone/deeper")));
}

// fetchFile returns 0 and stores the body under its URL, or returns -1, reports and stores
// nothing.
void tst_TreiningProgramm::fetchReplies()
{
    m_server->setFile(fullPath + "Data/settings.ini", "[Main]\nVariantCount=1\n");
    auto w = window();
    QCOMPARE(w->init(), 1);
    const QString url = w->serverUrl + "Data/x.bin";

    // An empty body still counts as a download: the URL is stored with empty content.
    m_server->setFile(fullPath + "Data/x.bin", QByteArray());
    QCOMPARE(w->fetchFile(url), 0);
    QVERIFY(w->downloadedFiles.contains(url));
    QVERIFY(w->downloadedFiles.value(url).isEmpty());

    m_server->setFile(fullPath + "Data/x.bin", "second");
    // A second fetch replaces the stored body; the size stays 2 because the description is stored
    // under its own URL too.
    QCOMPARE(w->fetchFile(url), 0);
    QCOMPARE(w->downloadedFiles.value(url), QByteArray("second"));
    QCOMPARE(w->downloadedFiles.size(), 2);

    const QString missing = w->serverUrl + "Data/missing.bin";
    QCOMPARE(w->fetchFile(missing), -1);
    QCOMPARE(m_messages.size(), 1);
    QVERIFY(m_messages[0].second.startsWith(downloadError));
    QVERIFY(!w->downloadedFiles.contains(missing));
    QCOMPARE(w->downloadedFiles.size(), 2); // the description and x.bin
}

void tst_TreiningProgramm::stalledTransfer_data()
{
    QTest::addColumn<int>("failure");
    QTest::newRow("stops mid-body") << int(ContentServer::Stall);
    QTest::newRow("never answers") << int(ContentServer::Silent);
}

// Both failure modes stop within the stall limit and report the stall text, not a connection
// error.
void tst_TreiningProgramm::stalledTransfer()
{
    QFETCH(int, failure);
    m_server->setFile(fullPath + "Data/settings.ini", "[Main]\nVariantCount=1\n");
    auto w = window();
    QCOMPARE(w->init(), 1);
    m_server->setFile(fullPath + "Data/big.bin", QByteArray(100000, 'b'));
    m_server->setFailure(fullPath + "Data/big.bin", ContentServer::Failure(failure));
    QCOMPARE(w->fetchFile(w->serverUrl + "Data/big.bin"), -1);
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(m_messages[0].first, errorTitle);
    // Said as what happened: the server did not answer in time.
    QCOMPARE(m_messages[0].second, downloadError + DownloadManager::stallText() + ")");
    // Only the description remains; the failed fetch stored nothing.
    QCOMPARE(w->downloadedFiles.size(), 1);

    // The stalled reply is gone: the next fetch is not confused by it.
    m_server->setFile(fullPath + "Data/small.bin", "ok");
    QCOMPARE(w->fetchFile(w->serverUrl + "Data/small.bin"), 0);
    QCOMPARE(w->downloadedFiles.value(w->serverUrl + "Data/small.bin"), QByteArray("ok"));
    QCOMPARE(m_messages.size(), 1);
}

// A server that sends the description a byte at a time never trips the
// stall limit. Before the window is shown the student has no way out, so the
// start-up download has a limit of its own, told as for a silent server.
void tst_TreiningProgramm::descriptionTrickles()
{
    // The default overall limit for the start-up download is 60000.
    QCOMPARE(int(TreiningProgramm::defaultDescriptionTimeLimitMs), 60000);
    const QString path = fullPath + "Data/settings.ini";
    m_server->setFile(path, variantIni(1, {defaultNames(1, "jpg")}));
    m_server->setFailure(path, ContentServer::Drip);
    auto w = window();
    w->downloadManager.setStallLimit(0); // only the overall limit can end it
    w->setDescriptionTimeLimit(300);
    // A dripping description fails with -1 and the stall text, and leaves no file or entry behind.
    QCOMPARE(w->init(), -1);
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(m_messages[0].first, errorTitle);
    QCOMPARE(m_messages[0].second, downloadError + DownloadManager::stallText() + ")");
    QVERIFY(!QFile::exists(m_dir->filePath("settings.ini")));
    QVERIFY(w->downloadedFiles.isEmpty());

    // The limit is the description's: a picture may take longer.
    m_server->clearFailures();
    m_messages.clear();
    // A second window with the same limits: the description now arrives at once, and a dripped
    // 40-byte file fetched after init is still accepted.
    auto w2 = window();
    w2->downloadManager.setStallLimit(0);
    w2->setDescriptionTimeLimit(300);
    QCOMPARE(w2->init(), 1);
    m_server->setFile(fullPath + "Data/slow.bin", QByteArray(40, 's'));
    m_server->setFailure(fullPath + "Data/slow.bin", ContentServer::Drip);
    QCOMPARE(w2->fetchFile(w2->serverUrl + "Data/slow.bin"), 0);
    QCOMPARE(w2->downloadedFiles.value(w2->serverUrl + "Data/slow.bin"), QByteArray(40, 's'));
    QVERIFY(m_messages.isEmpty());
}

// ---------------------------------------------------------------------------
// Variant loading

void tst_TreiningProgramm::loadVariant_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("ext");
    QTest::newRow("first row, JPG") << 0 << "jpg";
    QTest::newRow("second row, BMP") << 1 << "bmp";
}

// A full load of one variant: requests, pictures, stage times and results folder.
void tst_TreiningProgramm::loadVariant()
{
    QFETCH(int, row);
    QFETCH(QString, ext);
    serve(fullPath, variantIni(2, {defaultNames(1, "jpg"), defaultNames(2, "bmp")}));
    auto w = window();
    QCOMPARE(w->init(), 1);
    w->ui->leFIO->setText("Петров Пётр");
    // One second of slack either side, because the folder name keeps whole seconds only.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    selectAndLoad(*w, row);
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);

    QVERIFY(m_messages.isEmpty());
    QCOMPARE(m_server->requests.size(), 13);
    // Request 0 is the description, so request 7 is picture index 6 of the chosen variant.
    QCOMPARE(m_server->requests[7], fullPath + "/Data/" + QString("v%1_6.%2").arg(row + 1).arg(ext));
    QCOMPARE(w->ui->stackedWidget->currentIndex(), 1);
    // After loading, the loading bar is hidden and the first page is enabled again.
    QVERIFY(!w->loadingBar.isVisible());
    QVERIFY(w->ui->page->isEnabled());

    // Pictures by index: four preparation pictures first, then the answers.
    QLabel *const labels[12] = {w->ui->lblTask1Image1, w->ui->lblTask2Image1, w->ui->lblTask3Image1,
                                w->ui->lblTask4Image1, w->ui->lblTask1Image2, w->ui->lblTask2Image2,
                                w->ui->lblTask2Image3, w->ui->lblTask2Image4, w->ui->lblTask2Image5,
                                w->ui->lblTask2Image6, w->ui->lblTask3Image2, w->ui->lblTask4Image2};
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
    for (int i = 0; i < 12; ++i) {
        const QPixmap p = labels[i]->pixmap();
        QVERIFY2(!p.isNull(), qPrintable(labels[i]->objectName()));
        QCOMPARE(p.size(), QSize(40, 20));
        const QColor c = p.toImage().pixelColor(20, 10);
        // A tolerance of 16 on red and green allows for lossy JPEG encoding.
        QVERIFY2(qAbs(c.red() - colours[i % 4].red()) < 16 && qAbs(c.green() - colours[i % 4].green()) < 16,
                 qPrintable(labels[i]->objectName()));
    }

    // Each stage bar counts down from its time: minimum 0, maximum and value both the seconds,
    // shown as minutes and seconds. So 80 gives "01:20", and all five task 2 answer stages take
    // Test2_Answer_Time, 60.
    const struct {
        QProgressBar *bar;
        QLabel *label;
        int seconds;
        QString text;
    } stages[] = {
        {w->ui->progressBar_2, w->ui->label_10, 90, "01:30"},   {w->ui->progressBar_3, w->ui->label_12, 120, "02:00"},
        {w->ui->progressBar_5, w->ui->label_15, 80, "01:20"},   {w->ui->progressBar_6, w->ui->label_18, 60, "01:00"},
        {w->ui->progressBar_9, w->ui->label_23, 60, "01:00"},   {w->ui->progressBar_11, w->ui->label_27, 60, "01:00"},
        {w->ui->progressBar_13, w->ui->label_31, 60, "01:00"},  {w->ui->progressBar_15, w->ui->label_35, 60, "01:00"},
        {w->ui->progressBar_16, w->ui->label_38, 70, "01:10"},  {w->ui->progressBar_17, w->ui->label_42, 5, "00:05"},
        {w->ui->progressBar_19, w->ui->label_46, 150, "02:30"}, {w->ui->progressBar_20, w->ui->label_49, 6000, "100:00"},
    };
    for (const auto &s : stages) {
        QCOMPARE(s.bar->minimum(), 0);
        QCOMPARE(s.bar->maximum(), s.seconds);
        QCOMPARE(s.bar->value(), s.seconds);
        QCOMPARE(s.label->text(), s.text);
    }

    // Expected folder: program folder, "Results", then the student's name, "_Variant-" and the
    // variant number, "_" and a timestamp, with a trailing slash.
    const QString folder = w->resultsFolder;
    QVERIFY(folder.endsWith('/'));
    QCOMPARE(w->ui->leResultsFolder->text(), folder);
    QVERIFY(QDir(folder).exists());
    const QString prefix = m_dir->path() + QString("/Results/Петров Пётр_Variant-%1_").arg(row + 1);
    QVERIFY2(folder.startsWith(prefix), qPrintable(folder));
    // Drops the prefix and the trailing slash to parse the timestamp, which must lie between
    // before and after.
    const QDateTime stamp = QDateTime::fromString(folder.mid(prefix.size()).chopped(1), "yyyy-MM-dd_hh-mm-ss");
    QVERIFY(stamp.isValid());
    QVERIFY(stamp >= before && stamp <= after);
}

// Loading stops at the first failing picture and changes nothing that a full load would set.
void tst_TreiningProgramm::seventhPictureFails()
{
    serve(fullPath, variantIni(1, {defaultNames(1, "jpg")}));
    const QString seventh = picturePath("v1_6.jpg");
    m_server->setFailure(seventh, ContentServer::NotFound);
    auto w = window();
    QCOMPARE(w->init(), 1);
    selectAndLoad(*w, 0);

    // The description plus pictures 0 to 6; pictures 7 to 11 are never asked for.
    QCOMPARE(m_server->requests.size(), 1 + 7);
    QCOMPARE(m_server->requests.last(), seventh);
    // Two messages, in this order: the download error, then the variant error.
    QCOMPARE(m_messages.size(), 2);
    QCOMPARE(m_messages[0].first, errorTitle);
    QVERIFY(m_messages[0].second.startsWith(downloadError));
    QCOMPARE(m_messages[1], qMakePair(errorTitle, variantError));
    QCOMPARE(w->ui->stackedWidget->currentIndex(), 0);
    QVERIFY(!w->loadingBar.isVisible());
    QVERIFY(w->ui->page->isEnabled());
    // Even the six pictures that did download are not shown.
    for (QLabel *l : w->findChildren<QLabel *>(QRegularExpression("^lblTask")))
        QVERIFY(l->pixmap().isNull());
    // The stage bars keep the form's values; the level meters follow the
    // microphone, whatever sound server happens to be running.
    const QList<QProgressBar *> meters{w->ui->progressBar, w->ui->progressBar_4, w->ui->progressBar_7,
                                       w->ui->progressBar_8, w->ui->progressBar_10, w->ui->progressBar_12,
                                       w->ui->progressBar_14, w->ui->progressBar_18, w->ui->progressBar_21};
    // Apart from the level meters, every bar keeps the form's 24 out of 100, so no stage time was
    // applied.
    for (QProgressBar *bar : w->findChildren<QProgressBar *>()) {
        if (meters.contains(bar))
            continue;
        QCOMPARE(bar->value(), 24);
        QCOMPARE(bar->maximum(), 100);
    }
    QVERIFY(w->ui->label_23->text().contains("00:30"));
    QVERIFY(w->ui->label_23->text().contains("#07ab2d"));
    // No results folder is made for a variant that failed.
    QVERIFY(!QDir(m_dir->filePath("Results")).exists());
    QVERIFY(w->ui->leResultsFolder->text().isEmpty());

    // The server is repaired; all twelve are asked for again.
    m_server->clearFailures();
    m_messages.clear();
    selectAndLoad(*w, 0);
    QVERIFY(m_messages.isEmpty());
    // The second attempt asks again for all twelve pictures, starting at index 8 of the log with
    // v1_0.jpg, rather than reusing the six already fetched.
    QCOMPARE(m_server->requests.size(), 1 + 7 + 12);
    QCOMPARE(m_server->requests.mid(8).first(), picturePath("v1_0.jpg"));
    QCOMPARE(w->ui->stackedWidget->currentIndex(), 1);
    QVERIFY(!w->ui->lblTask2Image3->pixmap().isNull());
}

// The file extension of a name picks the format the bytes are decoded with.
void tst_TreiningProgramm::jpgNameOnBmpPicture()
{
    QStringList names = defaultNames(1, "jpg");
    names[8] = "v1_8.bmp"; // a BMP file among JPEG names: decoded as JPEG, fails quietly
    serve(fullPath, variantIni(1, {names}));
    auto w = window();
    QCOMPARE(w->init(), 1);
    selectAndLoad(*w, 0);
    QVERIFY(m_messages.isEmpty());
    QCOMPARE(w->ui->stackedWidget->currentIndex(), 1);
    // Picture index 8 goes to lblTask2Image5: it stays empty with no message and the test still
    // starts, unlike bytes that are no picture at all.
    QVERIFY(w->ui->lblTask2Image5->pixmap().isNull());
    QVERIFY(!w->ui->lblTask2Image4->pixmap().isNull());

    // Capitals: not ".jpg", so all twelve are taken as BMP and the JPEG files show nothing.
    auto w2 = window();
    // Names end in ".JPG", so every file is decoded as BMP.
    QStringList upper = defaultNames(1, "JPG");
    serve(fullPath, variantIni(1, {upper}));
    // The served bytes under these names are JPEG, so the BMP decoding fails quietly.
    for (int i = 0; i < 12; ++i)
        m_server->setFile(picturePath(upper[i]), picture("JPG", Qt::red));
    QCOMPARE(w2->init(), 1);
    selectAndLoad(*w2, 0);
    QVERIFY(m_messages.isEmpty());
    QVERIFY(w2->ui->lblTask1Image1->pixmap().isNull());
}

void tst_TreiningProgramm::pictureNotAnImage_data()
{
    QTest::addColumn<QString>("ext");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("HTML as JPEG") << "jpg" << QByteArray("<!DOCTYPE html><html><body><h1>Not here</h1></body></html>");
    QTest::newRow("HTML as BMP") << "bmp" << QByteArray("<html>moved</html>");
    QTest::newRow("empty") << "jpg" << QByteArray();
    QTest::newRow("text") << "jpg" << QByteArray("BM but not really a picture");
}

// Bytes that are no picture at all (an error page sent with the picture's
// name) fail as a picture that could not be downloaded: the two messages,
// the first page stays, and the test cannot start with an empty page.
void tst_TreiningProgramm::pictureNotAnImage()
{
    QFETCH(QString, ext);
    QFETCH(QByteArray, body);
    const QStringList names = defaultNames(1, ext);
    serve(fullPath, variantIni(1, {names}));
    // Only picture index 2 is replaced by the bytes under test.
    m_server->setFile(picturePath(names[2]), body);
    auto w = window();
    QCOMPARE(w->init(), 1);
    selectAndLoad(*w, 0);

    // Nothing after it is asked for.
    QCOMPARE(m_server->requests.size(), 1 + 3);
    QCOMPARE(m_messages.size(), 2);
    // The error names the file that was not a picture.
    QCOMPARE(m_messages[0], qMakePair(errorTitle, downloadError + "файл \"" + names[2] + "\" не является картинкой)"));
    QCOMPARE(m_messages[1], qMakePair(errorTitle, variantError));
    QCOMPARE(w->ui->stackedWidget->currentIndex(), 0);
    QVERIFY(w->ui->page->isEnabled());
    for (QLabel *l : w->findChildren<QLabel *>(QRegularExpression("^lblTask")))
        QVERIFY(l->pixmap().isNull());
    QVERIFY(!QDir(m_dir->filePath("Results")).exists());

    // With the picture in place the same variant loads.
    serve(fullPath, variantIni(1, {names}));
    m_messages.clear();
    selectAndLoad(*w, 0);
    QVERIFY(m_messages.isEmpty());
    QCOMPARE(w->ui->stackedWidget->currentIndex(), 1);
    QVERIFY(!w->ui->lblTask3Image1->pixmap().isNull());
}

void tst_TreiningProgramm::missingPictureKey()
{
    // Without Test4_Answer the last picture is asked for as "0".
    serve(fullPath, variantIni(1, {defaultNames(1, "jpg").mid(0, 11)}));
    auto w = window();
    QCOMPARE(w->init(), 1);
    selectAndLoad(*w, 0);
    // The last request is for "0": the description gave no Test4_Answer, and that request fails
    // with the two usual messages.
    QCOMPARE(m_server->requests.size(), 13);
    QCOMPARE(m_server->requests.last(), picturePath("0"));
    QCOMPARE(m_messages.size(), 2);
    QCOMPARE(w->pictureNames[11], QString("0"));

    // Once a file named "0" exists, the same variant loads and fills the last label.
    m_server->setFile(picturePath("0"), picture("JPG", Qt::green));
    m_messages.clear();
    selectAndLoad(*w, 0);
    QVERIFY(m_messages.isEmpty());
    QVERIFY(!w->ui->lblTask4Image2->pixmap().isNull());
}

// Two descriptions: a count of 2 with only one section, and a Main section with no count. Both
// init with 1 and leave no row chosen.
void tst_TreiningProgramm::noVariantChosen()
{
    serve(fullPath, variantIni(2, {defaultNames(1, "jpg"), defaultNames(2, "bmp")}));
    for (const QByteArray &ini : {variantIni(2, {defaultNames(1, "jpg")}), QByteArray("[Main]\n")}) {
        m_server->setFile(fullPath + "Data/settings.ini", ini);
        m_server->requests.clear();
        m_messages.clear();
        auto w = window();
        QCOMPARE(w->init(), 1);
        QTest::mouseClick(w->ui->pbToPage2, Qt::LeftButton);
        QCOMPARE(m_messages, (QList<QPair<QString, QString>>{{errorTitle, "Вы не выбрали вариант теста!"}}));
        // Only the description was requested; no picture load started.
        QCOMPARE(m_server->requests.size(), 1);
        QCOMPARE(w->ui->stackedWidget->currentIndex(), 0);
        // The loading window was never set up, let alone shown.
        QVERIFY(!w->loadingBar.isVisible());
        QVERIFY(w->loadingBar.windowTitle().isEmpty());
    }
}

// Path separators and the drive colon in the student's name become "_", dots are kept.
// "C:\\Users\\a" gives "C__Users_a", and an empty name leaves the folder starting "_Variant-1_".
void tst_TreiningProgramm::studentNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("folderStart");
    QTest::newRow("slash") << "Ivanov/Ivan" << "Ivanov_Ivan_Variant-1_";
    QTest::newRow("empty") << "" << "_Variant-1_";
    QTest::newRow("climbing out") << "../../../tmp/x" << ".._.._.._tmp_x_Variant-1_";
    QTest::newRow("windows path") << "C:\\Users\\a" << "C__Users_a_Variant-1_";
}

void tst_TreiningProgramm::studentNames()
{
    QFETCH(QString, name);
    QFETCH(QString, folderStart);
    serve(fullPath, variantIni(1, {defaultNames(1, "jpg")}));
    auto w = window();
    QCOMPARE(w->init(), 1);
    w->ui->leFIO->setText(name);
    selectAndLoad(*w, 0);
    QVERIFY(m_messages.isEmpty());
    const QDir results(m_dir->filePath("Results"));
    // Hidden is included because a folder starting with a dot, as in "climbing out", is hidden on
    // Unix and would otherwise be left out.
    const QStringList made = results.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    QCOMPARE(made.size(), 1);
    QVERIFY2(made[0].startsWith(folderStart), qPrintable(made[0]));
    QCOMPARE(w->resultsFolder, results.path() + "/" + made[0] + "/");
    // Nothing was made beside Results.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             (QStringList{"Results", "settings.ini"}));
}

void tst_TreiningProgramm::resultsFolderCannotBeMade()
{
    serve(fullPath, variantIni(1, {defaultNames(1, "jpg")}));
    // A plain file named Results, so the results folder cannot be made beneath it.
    QFile blocker(m_dir->filePath("Results"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto w = window();
    QCOMPARE(w->init(), 1);
    selectAndLoad(*w, 0);
    // One message, with no variant error after it; the window stays on the first page with no
    // folder set.
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(m_messages[0].first, errorTitle);
    QCOMPARE(w->ui->stackedWidget->currentIndex(), 0);
    QVERIFY(w->resultsFolder.isEmpty());
    QVERIFY(w->ui->page->isEnabled());
}

// Picture names from the description are percent-encoded in the URL, and a name that climbs out of
// Data is refused before any request.
void tst_TreiningProgramm::pictureNamesFromServer()
{
    QStringList names = defaultNames(1, "jpg");
    names[2] = "task 3 вопрос.jpg";
    names[10] = "../settings.ini";
    QByteArray ini = variantIni(1, {names});
    serve(fullPath, ini);
    // Published under the encoded path, because that is how the request log records it.
    m_server->setFile(fullPath + "/Data/task%203%20%D0%B2%D0%BE%D0%BF%D1%80%D0%BE%D1%81.jpg",
                      picture("JPG", Qt::blue));
    auto w = window();
    QCOMPARE(w->init(), 1);
    selectAndLoad(*w, 0);
    // Ten pictures asked for, the odd name percent-encoded; the eleventh refused unasked.
    QCOMPARE(m_server->requests.size(), 1 + 10);
    QCOMPARE(m_server->requests[3], fullPath + "/Data/task%203%20%D0%B2%D0%BE%D0%BF%D1%80%D0%BE%D1%81.jpg");
    for (const QString &r : m_server->requests)
        QVERIFY(!r.contains(".."));
    QCOMPARE(m_messages.size(), 2);
    QVERIFY(m_messages[0].second.startsWith(downloadError));
    QVERIFY(m_messages[0].second.contains("../settings.ini"));
    QCOMPARE(m_messages[1].second, variantError);

    // Without the bad name the odd one loads and shows.
    names[10] = "v1_10.jpg";
    // Both the served description and the copy in the program folder are rewritten, because the
    // same window loads again without a new init.
    m_server->setFile(fullPath + "Data/settings.ini", variantIni(1, {names}));
    QFile stored(m_dir->filePath("settings.ini"));
    QVERIFY(stored.open(QIODevice::WriteOnly));
    stored.write(variantIni(1, {names}));
    stored.close();
    m_messages.clear();
    selectAndLoad(*w, 0);
    QVERIFY(m_messages.isEmpty());
    QVERIFY(!w->ui->lblTask3Image1->pixmap().isNull());
}

// Texts from the server and the student are shown as they stand, not as
// rich text: a picture name that looks like HTML is read as written.
void tst_TreiningProgramm::serverTextShownPlain()
{
    // Picture index 5 gets a name that looks like HTML; no such file exists, so loading fails and
    // shows two messages.
    QStringList names = defaultNames(1, "jpg");
    names[5] = "<h1>big</h1><img src=x>";
    serve(fullPath, variantIni(1, {names}));
    auto w = window();
    QCOMPARE(w->init(), 1);
    // The recording handler is removed, so the window opens real message boxes.
    TrainerMessages::setHandler({}); // the real message boxes

    QStringList texts;
    QList<int> formats;
    // The box's own event loop keeps timers running, so this timer reads and closes each modal box
    // while selectAndLoad is still waiting inside it.
    QTimer closer; // answers each box as it comes up
    closer.setInterval(20);
    connect(&closer, &QTimer::timeout, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        // The label that displays the text is read when it can be found by that object name;
        // otherwise the box's own text format is used.
        const auto *label = box->findChild<QLabel *>("qt_msgbox_label");
        texts << box->text();
        formats << int(label ? label->textFormat() : box->textFormat());
        box->button(QMessageBox::Ok)->click();
    });
    closer.start();
    selectAndLoad(*w, 0);
    closer.stop();

    QCOMPARE(texts.size(), 2);
    QVERIFY2(texts[0].contains(names[5]), qPrintable(texts[0]));
    QCOMPARE(texts[1], variantError);
    QCOMPARE(formats, (QList<int>{Qt::PlainText, Qt::PlainText}));
}

// While pictures load, the window shows a busy bar, disables the first page and refuses a second
// load.
void tst_TreiningProgramm::busyWhileLoading()
{
    serve(fullPath, variantIni(2, {defaultNames(1, "jpg"), defaultNames(2, "bmp")}));
    // Picture index 2 never answers; with no stall limit, the load waits until the window closes.
    m_server->setFailure(picturePath("v1_2.jpg"), ContentServer::Silent);
    auto w = window();
    w->downloadManager.setStallLimit(0); // waits until the window goes
    QCOMPARE(w->init(), 1);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));

    bool checked = false;
    QTimer probe;
    probe.setInterval(50);
    connect(&probe, &QTimer::timeout, this, [&] {
        // Four requests means the description and pictures 0 to 2, so the load is now waiting on
        // the silent one.
        if (checked || m_server->requests.size() < 4)
            return;
        checked = true;
        // The wait keeps the window alive but the first page still.
        QVERIFY(w->loadingBar.isVisible());
        QCOMPARE(w->loadingBar.windowTitle(), QString("Загрузка файлов..."));
        QCOMPARE(w->loadingBar.width(), 400);
        // A maximum of 0 makes the bar a busy indicator with no percentage.
        QCOMPARE(w->loadingBar.maximum(), 0);
        QVERIFY(!w->loadingBar.isTextVisible());
        QVERIFY(!w->ui->page->isEnabled());
        // Choosing another row and clicking, or calling the slot directly, must start no second
        // load: the request count stays at 4.
        w->ui->listWidget->setCurrentRow(1);
        QTest::mouseClick(w->ui->pbToPage2, Qt::LeftButton);
        w->slotToPage2(); // even a direct call does not start a second load
        QCOMPARE(m_server->requests.size(), 4);
        // Closing the window ends the wait inside selectAndLoad.
        w->close();
    });
    probe.start();
    selectAndLoad(*w, 0);
    probe.stop();

    QVERIFY(checked);
    // The load ends without a download error or a variant error, does not leave the first page and
    // makes no results folder.
    QVERIFY(m_messages.isEmpty()); // the student left; nothing to tell
    QCOMPARE(m_server->requests.size(), 4);
    QVERIFY(!w->isVisible());
    QVERIFY(!w->loadingBar.isVisible());
    QCOMPARE(w->ui->stackedWidget->currentIndex(), 0);
    QVERIFY(!QDir(m_dir->filePath("Results")).exists());
}

// Closing the window during a load ends runTrainer normally, with code 0 and no message.
void tst_TreiningProgramm::closeDuringLoadEndsProgram()
{
    serve(fullPath, variantIni(1, {defaultNames(1, "jpg")}));
    m_server->setFailure(picturePath("v1_0.jpg"), ContentServer::Silent);
    // Turned on so that closing the trainer's window ends runTrainer's event loop; it is set back
    // to false afterwards for the other tests.
    QApplication::setQuitOnLastWindowClosed(true);

    // A guarded pointer, so it turns null when runTrainer deletes the window.
    QPointer<TreiningProgramm> shown; // runTrainer destroys the window
    int step = 0;
    QTimer driver; // after what its handler uses, so it goes first
    QTimer closer; // a timer does not fire again while its own handler waits
    driver.setInterval(20);
    closer.setInterval(20);
    connect(&closer, &QTimer::timeout, this, [&] {
        // Two requests are the description and the silent first picture, so the load is waiting
        // when the window is closed.
        if (step == 1 && shown && m_server->requests.size() == 2) {
            step = 2;
            shown->close(); // the frame's close button does the same
        }
    });
    connect(&driver, &QTimer::timeout, this, [&] {
        if (step != 0)
            return;
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (auto *t = qobject_cast<TreiningProgramm *>(top); t && t->isVisible())
                shown = t;
        }
        if (!shown)
            return;
        step = 1;
        closer.start();
        // The click blocks until the close, so it is made from inside the timer once the window is
        // found.
        shown->ui->listWidget->setCurrentRow(0);
        QTest::mouseClick(shown->ui->pbToPage2, Qt::LeftButton); // returns only after the close
    });
    driver.start();
    const int code = runTrainer(TrainerBuild::full(m_server->host()), m_dir->path());
    driver.stop();
    closer.stop();
    QApplication::setQuitOnLastWindowClosed(false);

    QCOMPARE(step, 2);
    QCOMPARE(code, 0);
    // Ended by the close, not by the stall limit, which would have said so.
    QVERIFY(m_messages.isEmpty());
    for (QWidget *top : QApplication::topLevelWidgets())
        QVERIFY(!top->isVisible());
}

// The bundled sample server's files work with both builds: every variant
// lists twelve pictures that exist and decode.
void tst_TreiningProgramm::sampleContent_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("full") << fullPath;
    QTest::newRow("demo") << demoPath;
}

// Loads every variant of the bundled sample files in turn.
void tst_TreiningProgramm::sampleContent()
{
    QFETCH(QString, path);
    // PROJECT_SOURCE_DIR is defined by the build, so the files are read from the source tree.
    const QString root = QString(PROJECT_SOURCE_DIR) + "/examples/server/www";
    QDirIterator it(root + path + "Data", QDir::Files);
    while (it.hasNext()) {
        const QString file = it.next();
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString name = QFileInfo(file).fileName();
        // The description goes to path + "Data/" and the pictures to the doubled-slash path the
        // window asks for.
        m_server->setFile(path + (name == "settings.ini" ? "Data/" : "/Data/") + name, f.readAll());
    }
    auto w = window(path);
    QCOMPARE(w->init(), 1);
    const int count = w->ui->listWidget->count();
    QVERIFY(count >= 2);
    QSet<QByteArray> formats;
    for (int row = 0; row < count; ++row) {
        // Back to the first page before each row, since a load is started from there.
        w->ui->stackedWidget->setCurrentIndex(0);
        selectAndLoad(*w, row);
        QVERIFY(m_messages.isEmpty());
        QCOMPARE(w->ui->stackedWidget->currentIndex(), 1);
        for (QLabel *l : w->findChildren<QLabel *>(QRegularExpression("^lblTask")))
            QVERIFY2(!l->pixmap().isNull(), qPrintable(QString("row %1 %2").arg(row).arg(l->objectName())));
        // The extension of the first picture tells the format of each variant; across the samples
        // both formats must appear.
        formats.insert(w->pictureNames[0].endsWith(".jpg") ? "jpg" : "bmp");
        QVERIFY(w->questionTime[0] > 0 && w->answerTime[1] > 0);
    }
    QCOMPARE(formats, (QSet<QByteArray>{"jpg", "bmp"}));
}

// As the window first opens, every page, the stage pages with their wide
// pictures among them, fits: no widget reaches past its page's edge.
void tst_TreiningProgramm::pagesShownWhole()
{
    // No init: the pages hold only the form's own contents.
    auto w = window();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    for (int i = 0; i < w->ui->stackedWidget->count(); ++i) {
        w->ui->stackedWidget->setCurrentIndex(i);
        QWidget *page = w->ui->stackedWidget->currentWidget();
        // Lets the page switch take effect, so the geometry read below is the laid-out one.
        QApplication::processEvents();
        QVERIFY(w->rect().contains(QRect(page->mapTo(w.get(), QPoint(0, 0)), page->size())));
        for (QWidget *child : page->findChildren<QWidget *>()) {
            // Hidden children, such as the microphone notes, take no space and are skipped.
            if (!child->isVisibleTo(page))
                continue;
            const QRect r(child->mapTo(page, QPoint(0, 0)), child->size());
            QVERIFY2(page->rect().contains(r),
                     qPrintable(QString("%1 on %2: %3,%4 %5x%6 outside %7x%8")
                                    .arg(child->objectName(), page->objectName())
                                    .arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())
                                    .arg(page->width()).arg(page->height())));
        }
    }
}

// Defines main, so this file also builds as a test program of its own.
QTEST_MAIN(tst_TreiningProgramm)
#include "tst_treiningprogramm.moc"
