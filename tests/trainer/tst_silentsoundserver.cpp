// A sound server that takes the connection and never answers, as one that
// hangs while it restarts: the trainer's window keeps answering from its
// construction on; a recording or a play that cannot start is told as such
// within a few seconds while the countdown goes on; and once the real
// server is there again the next recording holds its tone. A program of its
// own: the sound server it meets first is the silent one.
#include "contentserver.h"
#include "soundtesting.h"
#include "trainerbuild.h"
#include "trainerform.h"
#include "trainermessages.h"
#include "trainerwindow.h"
#include "treiningprogramm.h"
#include "wavwriter.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <memory>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace SoundTesting;

namespace {

// A socket that takes connections into its queue and never reads or
// answers them.
class SilentServer
{
public:
    explicit SilentServer(const QString &path)
    {
        m_fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        if (m_fd < 0 || size_t(name.size()) >= sizeof address.sun_path)
            return;
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        if (::bind(m_fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0
            && ::listen(m_fd, 64) == 0)
            m_listening = true;
    }
    ~SilentServer()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool isListening() const { return m_listening; }

private:
    int m_fd = -1;
    bool m_listening = false;
};

const QString noSoundSystemForCheck =
    "Звуковая система недоступна. Проверьте звук на компьютере и нажмите «Старт».";
const QString noSoundSystemForAnswer = "Звуковая система недоступна: этот ответ не записывается.";

} // namespace

class tst_SilentSoundServer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void windowKeepsAnswering();

private:
    void press(QPushButton *button) { QTest::mouseClick(button, Qt::LeftButton); }
    void useSilentServer() { qputenv("PULSE_SERVER", "unix:" + QFile::encodeName(m_silentPath)); }
    void useRealServer() { qputenv("PULSE_SERVER", m_realServer); }

    QTemporaryDir m_dir;
    QString m_silentPath;
    std::unique_ptr<SilentServer> m_silent;
    QByteArray m_realServer;
    QList<QPair<QString, QString>> m_messages;
};

void tst_SilentSoundServer::initTestCase()
{
    QApplication::setQuitOnLastWindowClosed(false);
    QVERIFY(m_dir.isValid());
    m_realServer = qgetenv("PULSE_SERVER");
    QVERIFY2(!m_realServer.isEmpty(), "run with the test's sound server (PULSE_SERVER)");
    m_silentPath = m_dir.filePath("silent");
    m_silent = std::make_unique<SilentServer>(m_silentPath);
    QVERIFY(m_silent->isListening());
    TrainerMessages::setHandler([this](const QString &title, const QString &text) {
        m_messages.append({title, text});
    });
}

void tst_SilentSoundServer::cleanupTestCase()
{
    TrainerMessages::setHandler({});
    useRealServer();
}

void tst_SilentSoundServer::windowKeepsAnswering()
{
    // From before the window exists: its construction must not hold the
    // thread either.
    WindowWatch watch;
    useSilentServer();

    ContentServer content;
    QVERIFY(content.listen());
    // Preparations of 1 s, answers of 6 s, on the real clock.
    auto w = TrainerWindow::loaded(content, m_dir.path(), {"1", "1", "1", "1", "6", "6", "6", "6"});
    QVERIFY(w);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    TreiningProgrammClass *ui = w->ui;

    // The microphone page: its capture cannot start, and says so.
    QTRY_COMPARE_WITH_TIMEOUT(notesOn(ui->page_2), noSoundSystemForCheck, 20000);
    // Nor can a play.
    const QString check = w->resultsFolder + "Test.wav";
    QVERIFY(WavWriter::write(check, QByteArray(44100 * 4, '\x10'), 44100, 2));
    w->slotCheckTestRecord();
    QTRY_COMPARE_WITH_TIMEOUT(m_messages.size(), 1, 20000);
    QCOMPARE(m_messages[0].second, "Не удалось прослушать запись:\n" + QDir::toNativeSeparators(check)
                                       + "\n\nПричина: звуковая система недоступна.");

    // The first answer's recording cannot start: the countdown goes on while
    // it tries, the answer page says so, and the stage ends on time.
    press(ui->pbToPage3);
    press(ui->pbStartTest);
    QTRY_COMPARE_WITH_TIMEOUT(ui->stackedWidget->currentIndex(), 4, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(notesOn(ui->page_5), noSoundSystemForAnswer, 20000);
    QVERIFY2(ui->progressBar_3->value() < 6, "no tick while the recording tried to start");
    QTRY_COMPARE_WITH_TIMEOUT(ui->stackedWidget->currentIndex(), 5, 20000);
    QCOMPARE(QFile(w->resultsFolder + "Task1.wav").size(), 44);
    QVERIFY(!ui->pbCheck1->isEnabled());

    // READY while a recording tries to start ends it at once.
    QTRY_COMPARE_WITH_TIMEOUT(ui->stackedWidget->currentIndex(), 6, 20000);
    QVERIFY(w->audioInput->isActive() && !w->audioInput->isRunning());
    press(ui->pbTask2Ready2);
    QCOMPARE(ui->stackedWidget->currentIndex(), 7);

    // The real server answers again: the next recording holds its tone.
    useRealServer();
    press(ui->pbTask2Ready3);
    QCOMPARE(ui->stackedWidget->currentIndex(), 8);
    QTRY_VERIFY_WITH_TIMEOUT(w->recordBuffer.size() >= 88200, 20000);
    QVERIFY(notesOn(ui->page_9).isEmpty());
    press(ui->pbTask2Ready4);
    Wav wav;
    QString why;
    QVERIFY2(readWav(w->resultsFolder + "Task2_3.wav", wav, why), qPrintable(why));
    const QString problem = toneProblem(wav.data);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

    // Closed while a recording tries to start on the silent server.
    useSilentServer();
    press(ui->pbTask2Ready5);
    QVERIFY(w->audioInput->isActive() && !w->audioInput->isRunning());
    QVERIFY(w->close());
    w.reset();
    QCOMPARE(m_messages.size(), 1);
}

QTEST_MAIN(tst_SilentSoundServer)
#include "tst_silentsoundserver.moc"
