// The test flow of the trainer's window: microphone check, the twelve timed
// stages, recordings and their WAV files, playback and the results folder.
#include "contentserver.h"
#include "soundtesting.h"
#include "trainerbuild.h"
#include "trainerform.h"
#include "trainermessages.h"
#include "trainerwindow.h"
#include "treiningprogramm.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QBuffer>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QMouseEvent>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QTimerEvent>
#include <QTest>
#include <QUrl>
#include <QtEndian>
#include <cstring>
#include <memory>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

using namespace SoundTesting;

namespace {

// Interleaved 16-bit samples.
QByteArray samples(const QList<qint16> &values)
{
    QByteArray out(values.size() * 2, Qt::Uninitialized);
    for (int i = 0; i < values.size(); ++i)
        qToLittleEndian(values[i], out.data() + 2 * i);
    return out;
}

// A block of equal samples, which the smoothing leaves as they are.
QByteArray constant(qint16 value, int frames, int channels = 2)
{
    return samples(QList<qint16>(frames * channels, value));
}

quint32 u32(const QByteArray &b, int at) { return qFromLittleEndian<quint32>(b.constData() + at); }

// A capture stream the test fills block by block.
class BlockFeeder : public QIODevice
{
public:
    BlockFeeder() { open(QIODevice::ReadOnly | QIODevice::Unbuffered); }
    void feed(const QByteArray &bytes)
    {
        m_data += bytes;
        emit readyRead();
    }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return m_data.size() + QIODevice::bytesAvailable(); }
    qint64 pending() const { return m_data.size(); }
    void clear() { m_data.clear(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 n = qMin<qint64>(maxSize, m_data.size());
        std::memcpy(data, m_data.constData(), size_t(n));
        m_data.remove(0, n);
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_data;
};

// Takes what the window would hand to the desktop's file manager.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls << url; }
};

// Bytes of the recording in progress after the last block the window took;
// blocks that come after the window has gone are ignored.
class RecordedBytes : public QObject
{
public:
    explicit RecordedBytes(TreiningProgramm *w) : m_window(w)
    {
        connect(w, &TreiningProgramm::signalSetNewAudioLevel, this, [this] {
            if (m_window && m_window->recording)
                taken = m_window->recordBuffer.size();
        });
    }
    qint64 taken = 0;

private:
    QPointer<TreiningProgramm> m_window;
};

// What the page shows about the microphone or the sound system.
QString microphoneSaid(QWidget *page)
{
    return notesOn(page);
}

// The page tells the student plainly that there is no microphone.
bool saysNoMicrophone(QWidget *page)
{
    return microphoneSaid(page).contains(QString("Микрофон не найден"));
}

// The shown page, with what it says, fits in the window: no widget reaches
// past the page's edge, nor the page past the window's, and none covers
// another. Empty when it does.
QString cutOff(QWidget *window)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const auto *stack = window->findChild<QStackedWidget *>("stackedWidget");
    QWidget *page = stack->currentWidget();
    if (!window->rect().contains(QRect(page->mapTo(window, QPoint(0, 0)), page->size())))
        return page->objectName() + " outside the window";
    const auto children = page->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : children) {
        if (!child->isVisibleTo(page))
            continue;
        if (!page->rect().contains(child->geometry()))
            return child->objectName() + " outside " + page->objectName();
        for (QWidget *other : children) {
            if (other != child && other->isVisibleTo(page) && child->geometry().intersects(other->geometry()))
                return child->objectName() + " covers " + other->objectName();
        }
    }
    return {};
}

} // namespace

class tst_TreiningProgrammFlow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void readySplitsRecordings();
    void countdownLabels();
    void doubleClickIsOnePress_data();
    void doubleClickIsOnePress();
    void stageWithoutTime_data();
    void stageWithoutTime();
    void microphoneCheck();
    void noTickAfterLastStage();
    void unwritableAnswerAskedAgain();
    void closeKeepsAnswer_data();
    void closeKeepsAnswer();
    void closeAsksAboutUnwritableAnswer_data();
    void closeAsksAboutUnwritableAnswer();
    void recordingStopsAtLimit();
    void otherCaptureFormats_data();
    void otherCaptureFormats();
    void withoutInputDevice();
    void openResultsFolder();
    void wholeAttempt();
    void closeTwoSecondsIntoAnswer();
    void closeWithCapturedSoundUnread();
    void soundServerStops_data();
    void soundServerStops();
    void microphoneGoes_data();
    void microphoneGoes();
    void microphoneMissing();
    void playbackLoss();
    void soundServerFreezes_data();
    void soundServerFreezes();
    void playbackOfUnreadableFile_data();
    void playbackOfUnreadableFile();
    void emptyRecordingNotPlayable();

private:
    // A window past the variant's loading, on the microphone page. times: the
    // eight time keys' values in file order; an empty text leaves the key out.
    std::unique_ptr<TreiningProgramm> loadedWindow(const QStringList &times);
    // The same with the usual times (90 s to prepare, 60 s to answer), shown.
    std::unique_ptr<TreiningProgramm> shownWindow();
    // From the microphone page to the first stage, with a countdown that only
    // ticks when the test says so.
    void startTest(TreiningProgramm &w);
    void press(QPushButton *button) { QTest::mouseClick(button, Qt::LeftButton); }
    // The button a student would press on the shown page: its last one.
    static QPushButton *shownButton(TreiningProgramm &w)
    {
        const auto buttons = w.ui->stackedWidget->currentWidget()->findChildren<QPushButton *>();
        return buttons.isEmpty() ? nullptr : buttons.constLast();
    }

    std::unique_ptr<ContentServer> m_server;
    std::unique_ptr<QTemporaryDir> m_dir;
    QList<QPair<QString, QString>> m_messages;
    BlockFeeder m_feeder;
};

void tst_TreiningProgrammFlow::initTestCase()
{
    QApplication::setQuitOnLastWindowClosed(false);
}

void tst_TreiningProgrammFlow::init()
{
    m_server = std::make_unique<ContentServer>();
    QVERIFY(m_server->listen());
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_messages.clear();
    m_feeder.clear();
    TrainerMessages::setHandler([this](const QString &title, const QString &text) {
        m_messages.append({title, text});
    });
    TrainerMessages::setRetryHandler([this](const QString &title, const QString &text) {
        m_messages.append({title, text});
        return false;
    });
}

void tst_TreiningProgrammFlow::cleanup()
{
    TrainerMessages::setHandler({});
    TrainerMessages::setRetryHandler({});
    m_server.reset();
    m_dir.reset();
}

std::unique_ptr<TreiningProgramm> tst_TreiningProgrammFlow::loadedWindow(const QStringList &times)
{
    return TrainerWindow::loaded(*m_server, m_dir->path(), times);
}

std::unique_ptr<TreiningProgramm> tst_TreiningProgrammFlow::shownWindow()
{
    auto w = loadedWindow({"90", "90", "90", "90", "60", "60", "60", "60"});
    if (!w)
        return nullptr;
    w->show();
    if (!QTest::qWaitForWindowExposed(w.get()))
        return nullptr;
    return w;
}

void tst_TreiningProgrammFlow::startTest(TreiningProgramm &w)
{
    w.setTickInterval(24 * 3600 * 1000);
    press(w.ui->pbToPage3);
    press(w.ui->pbStartTest);
}

// "READY" moves each answer to its own file at once: every block goes to
// exactly one file, in order, and none is lost at a switch.
void tst_TreiningProgrammFlow::readySplitsRecordings()
{
    auto w = loadedWindow({"90", "90", "90", "90", "60", "60", "60", "60"});
    QVERIFY(w);
    w->setAudioStream(&m_feeder, TreiningProgramm::requestedFormat());
    startTest(*w);
    QCOMPARE(w->ui->stackedWidget->currentIndex(), 3);
    QVERIFY(!w->recording);

    // Preparation: not recorded, also what the read buffer could not take
    // before "READY TO ANSWER".
    m_feeder.feed(constant(111, 30000));
    QVERIFY(m_feeder.pending() > 0);
    press(w->ui->pbTask1Ready);
    QCOMPARE(m_feeder.pending(), 0);
    QCOMPARE(w->stage, int(TreiningProgramm::Task1Answer));
    QVERIFY(w->recording);
    m_feeder.feed(samples({0, 3000, 3000, 3000}));
    press(w->ui->pbTask1Ready2);
    QVERIFY(!w->recording);
    m_feeder.feed(constant(222, 300));
    press(w->ui->pbTask2Ready);
    QCOMPARE(w->ui->stackedWidget->currentIndex(), 6);

    // Task 2.1 gets two blocks and a third larger than the read buffer; what
    // the buffer could not take still belongs to Task 2.1 when it ends.
    const QByteArray d1 = constant(1001, 500), d2 = constant(1002, 700), d3 = constant(1003, 25000);
    m_feeder.feed(d1);
    m_feeder.feed(d2);
    m_feeder.feed(d3);
    QCOMPARE(m_feeder.pending(), d3.size() - 96000);
    press(w->ui->pbTask2Ready2);
    QCOMPARE(m_feeder.pending(), 0);
    QCOMPARE(w->stage, int(TreiningProgramm::Task22Answer));
    QVERIFY(w->recording);
    QVERIFY(w->recordBuffer.isEmpty());

    const QByteArray e = constant(1004, 1000), f = constant(16384, 100);
    m_feeder.feed(e);
    QCOMPARE(m_feeder.pending(), 0);
    m_feeder.feed(f); // a block of its own for the level
    QCOMPARE(w->ui->progressBar_8->value(), 50);
    QCOMPARE(w->ui->progressBar->value(), 50);
    QCOMPARE(w->ui->progressBar_21->value(), 50);
    press(w->ui->pbTask2Ready3);
    QCOMPARE(w->ui->stackedWidget->currentIndex(), 8);

    Wav wav;
    QString why;
    QVERIFY2(readWav(w->resultsFolder + "Task1.wav", wav, why), qPrintable(why));
    QCOMPARE(wav.rate, 44100u);
    QCOMPARE(wav.channels, quint16(2));
    QCOMPARE(wav.data, samples({0, 999, 1665, 2109})); // smoothed as recorded
    QVERIFY2(readWav(w->resultsFolder + "Task2_1.wav", wav, why), qPrintable(why));
    QCOMPARE(wav.data.size(), d1.size() + d2.size() + d3.size());
    QCOMPARE(wav.data, d1 + d2 + d3);
    QVERIFY2(readWav(w->resultsFolder + "Task2_2.wav", wav, why), qPrintable(why));
    QCOMPARE(wav.data, e + f);
    QVERIFY(!QFile::exists(w->resultsFolder + "Task2_3.wav"));
    QVERIFY(m_messages.isEmpty());
}

// The second press of a double click reaches the button that the first press
// brought up in the same place; it must not end that page as well.
void tst_TreiningProgrammFlow::doubleClickIsOnePress_data()
{
    QTest::addColumn<int>("presses"); // single presses before the double click
    QTest::addColumn<int>("page");    // the page the double click leaves
    QTest::newRow("START TEST") << 0 << 2;
    QTest::newRow("READY TO ANSWER") << 1 << 3;
    QTest::newRow("READY") << 2 << 4;
    QTest::newRow("last READY") << 12 << 14;
}

void tst_TreiningProgrammFlow::doubleClickIsOnePress()
{
    QFETCH(int, presses);
    QFETCH(int, page);
    auto w = loadedWindow({"90", "90", "90", "90", "60", "60", "60", "60"});
    QVERIFY(w);
    w->setAudioStream(&m_feeder, TreiningProgramm::requestedFormat());
    w->setTickInterval(24 * 3600 * 1000);
    press(w->ui->pbToPage3);
    const auto currentButton = [&w] {
        const auto buttons = w->ui->stackedWidget->currentWidget()->findChildren<QPushButton *>();
        return buttons.isEmpty() ? nullptr : buttons.constLast();
    };
    for (int i = 0; i < presses; ++i)
        press(currentButton());
    QCOMPARE(w->ui->stackedWidget->currentIndex(), page);

    // As the toolkit delivers a double click: press, release, then the
    // double-click event and a release on the widget now under the mouse.
    QPushButton *first = currentButton();
    press(first);
    QCOMPARE(w->ui->stackedWidget->currentIndex(), page + 1);
    QPushButton *second = currentButton();
    QVERIFY(second && second != first);
    QSignalSpy clicked(second, &QPushButton::clicked);
    const QPoint at = second->rect().center();
    QMouseEvent dbl(QEvent::MouseButtonDblClick, at, second->mapToGlobal(at), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(second, &dbl);
    QTest::mouseRelease(second, Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(w->ui->stackedWidget->currentIndex(), page + 1);
    QCOMPARE(clicked.count(), 0);
    QVERIFY(m_messages.isEmpty());
}

// A stage of three seconds counts 00:02, 00:01, 00:00 and the third tick
// shows the next page.
void tst_TreiningProgrammFlow::countdownLabels()
{
    auto w = loadedWindow({"3", "90", "90", "90", "2", "60", "60", "60"});
    QVERIFY(w);
    startTest(*w);
    const QStringList shown = {"00:02", "00:01", "00:00"};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(w->ui->stackedWidget->currentIndex(), 3);
        w->tick();
        QCOMPARE(w->ui->label_10->text(), shown[i]);
        QCOMPARE(w->ui->progressBar_2->value(), 2 - i);
    }
    QCOMPARE(w->ui->stackedWidget->currentIndex(), 4);
    QCOMPARE(w->stage, int(TreiningProgramm::Task1Answer));
    QVERIFY(w->recording);
    // The next tick already counts the answer.
    w->tick();
    QCOMPARE(w->ui->label_12->text(), QString("00:01"));
    w->tick();
    QCOMPARE(w->ui->stackedWidget->currentIndex(), 5);
    QVERIFY(!w->recording);
    QVERIFY(QFile::exists(w->resultsFolder + "Task1.wav"));
}

void tst_TreiningProgrammFlow::stageWithoutTime_data()
{
    QTest::addColumn<QString>("time");
    QTest::newRow("zero") << "0";
    QTest::newRow("negative") << "-5";
    QTest::newRow("missing key") << "";
    QTest::newRow("not a number") << "soon";
}

// A stage without time ends at its first tick, and its answer is still written.
void tst_TreiningProgrammFlow::stageWithoutTime()
{
    QFETCH(QString, time);
    auto w = loadedWindow({time, "90", "90", "90", time, "60", "60", "60"});
    QVERIFY(w);
    w->setAudioStream(&m_feeder, TreiningProgramm::requestedFormat());
    startTest(*w);
    w->tick();
    QCOMPARE(w->ui->stackedWidget->currentIndex(), 4);
    QCOMPARE(w->ui->label_10->text(), QString("00:00"));
    m_feeder.feed(constant(500, 10));
    w->tick();
    QCOMPARE(w->ui->stackedWidget->currentIndex(), 5);
    QCOMPARE(w->ui->label_12->text(), QString("00:00"));
    QCOMPARE(w->stage, int(TreiningProgramm::Task2Preparation));
    Wav wav;
    QString why;
    QVERIFY2(readWav(w->resultsFolder + "Task1.wav", wav, why), qPrintable(why));
    QCOMPARE(wav.data, constant(500, 10));
}

void tst_TreiningProgrammFlow::microphoneCheck()
{
    auto w = loadedWindow({"90", "90", "90", "90", "60", "60", "60", "60"});
    QVERIFY(w);
    w->setAudioStream(&m_feeder, TreiningProgramm::requestedFormat());
    QVERIFY(!w->ui->pbStopSoundTest->isEnabled());
    QVERIFY(!w->ui->pbCheckTestRecord->isEnabled());
    m_feeder.feed(constant(7, 100)); // before "Старт": not recorded

    // Старт, Стоп, Старт, Стоп: the second recording is the one kept.
    press(w->ui->pbStartSoundTest);
    QVERIFY(!w->ui->pbStartSoundTest->isEnabled());
    QVERIFY(w->ui->pbStopSoundTest->isEnabled());
    m_feeder.feed(constant(10, 100));
    press(w->ui->pbStopSoundTest);
    QVERIFY(w->ui->pbStartSoundTest->isEnabled());
    QVERIFY(!w->ui->pbStopSoundTest->isEnabled());
    QVERIFY(w->ui->pbCheckTestRecord->isEnabled());
    press(w->ui->pbStartSoundTest);
    m_feeder.feed(constant(20, 50));
    press(w->ui->pbStopSoundTest);
    Wav wav;
    QString why;
    QVERIFY2(readWav(w->resultsFolder + "Test.wav", wav, why), qPrintable(why));
    QCOMPARE(wav.data, constant(20, 50));

    press(w->ui->pbCheckTestRecord);
    QVERIFY(w->playback());
    QCOMPARE(w->playback()->fileName(), w->resultsFolder + "Test.wav");

    // "Далее" while a test recording runs: it is dropped with the file, and
    // the first answer holds only itself.
    press(w->ui->pbStartSoundTest);
    m_feeder.feed(constant(30, 80));
    startTest(*w);
    QCOMPARE(w->ui->stackedWidget->currentIndex(), 3);
    QVERIFY(!QFile::exists(w->resultsFolder + "Test.wav"));
    m_feeder.feed(constant(40, 80));
    press(w->ui->pbTask1Ready);
    m_feeder.feed(constant(50, 60));
    press(w->ui->pbTask1Ready2);
    QVERIFY2(readWav(w->resultsFolder + "Task1.wav", wav, why), qPrintable(why));
    QCOMPARE(wav.data, constant(50, 60));
    QVERIFY(m_messages.isEmpty());
}

// After the last answer the countdown is gone: no tick moves anything, the
// last answer is not written again, and the answers play back.
void tst_TreiningProgrammFlow::noTickAfterLastStage()
{
    auto w = loadedWindow({"1", "1", "1", "1", "1", "1", "1", "1"});
    QVERIFY(w);
    w->setAudioStream(&m_feeder, TreiningProgramm::requestedFormat());
    w->setTickInterval(20);
    QSignalSpy pages(w->ui->stackedWidget, &QStackedWidget::currentChanged);
    // A block on every page, taken once the page is there: each answer has
    // something to hear.
    connect(w->ui->stackedWidget, &QStackedWidget::currentChanged, &m_feeder,
            [this] { QTimer::singleShot(0, &m_feeder, [this] { m_feeder.feed(constant(300, 10)); }); });
    press(w->ui->pbToPage3);
    press(w->ui->pbStartTest);
    QTRY_COMPARE_WITH_TIMEOUT(w->ui->stackedWidget->currentIndex(), 15, 20000);
    disconnect(w->ui->stackedWidget, nullptr, &m_feeder, nullptr);
    QCOMPARE(w->stage, int(TreiningProgramm::Task4Answer));
    QVERIFY(!w->recording);
    // Pages one by one, none skipped.
    QCOMPARE(pages.size(), 14);
    for (int i = 0; i < 14; ++i)
        QCOMPARE(pages[i][0].toInt(), i + 2);

    const QStringList answers = {"Task1.wav",   "Task2_1.wav", "Task2_2.wav", "Task2_3.wav",
                                 "Task2_4.wav", "Task2_5.wav", "Task3.wav",   "Task4.wav"};
    for (const QString &name : answers)
        QVERIFY2(QFile::exists(w->resultsFolder + name), qPrintable(name));
    QVERIFY(QFile::remove(w->resultsFolder + "Task4.wav"));
    const int value = w->ui->progressBar_20->value();
    // The countdown timer is gone, not merely ignored.
    QVERIFY(QAbstractEventDispatcher::instance()->registeredTimers(w.get()).isEmpty());
    w->tick();
    QCOMPARE(w->ui->stackedWidget->currentIndex(), 15);
    QCOMPARE(w->ui->progressBar_20->value(), value);
    QVERIFY(!QFile::exists(w->resultsFolder + "Task4.wav"));
    QCOMPARE(pages.size(), 14);

    QPushButton *const buttons[8] = {w->ui->pbCheck1,  w->ui->pbCheck21, w->ui->pbCheck22, w->ui->pbCheck23,
                                     w->ui->pbCheck24, w->ui->pbCheck25, w->ui->pbCheck3,  w->ui->pbCheck4};
    for (int i = 0; i < 8; ++i) {
        QVERIFY2(buttons[i]->isEnabled(), qPrintable(answers[i]));
        press(buttons[i]);
        QVERIFY(w->playback());
        QCOMPARE(w->playback()->fileName(), w->resultsFolder + answers[i]);
    }
    QCOMPARE(w->findChildren<AudioPlayback *>().size(), 1);
}

// An answer that cannot be written is kept and offered again once the
// stage's end is complete; while the question is up the test runs on, and
// answers that fail meanwhile wait their turn instead of stacking boxes.
void tst_TreiningProgrammFlow::unwritableAnswerAskedAgain()
{
    auto w = loadedWindow({"90", "90", "90", "90", "60", "60", "60", "60"});
    QVERIFY(w);
    w->setAudioStream(&m_feeder, TreiningProgramm::requestedFormat());
    startTest(*w);
    const QString folder = w->resultsFolder;
    QVERIFY(QDir(folder).removeRecursively());

    const QPointer<TreiningProgramm> window = w.get();
    QStringList asked, titles;
    int open = 0, mostOpen = 0, stageWhenAsked = 0;
    const QList<bool> answers = {true, true, false, true}; // Retry, Retry, Cancel, Retry
    TrainerMessages::setRetryHandler([&, window](const QString &title, const QString &text) {
        if (!window)
            return false;
        mostOpen = qMax(mostOpen, ++open);
        asked << text;
        titles << title;
        if (asked.size() == 1) {
            stageWhenAsked = window->stage;
            // Behind the box: Task 2.1 and 2.2 end and fail as well.
            press(window->ui->pbTask2Ready);
            m_feeder.feed(constant(902, 30));
            press(window->ui->pbTask2Ready2);
            m_feeder.feed(constant(903, 40));
            press(window->ui->pbTask2Ready3);
        } else if (asked.size() == 2) {
            QDir().mkpath(folder); // the student made room
        }
        --open;
        return answers.value(asked.size() - 1, false);
    });

    press(w->ui->pbTask1Ready);
    m_feeder.feed(constant(900, 200));
    press(w->ui->pbTask1Ready2);
    QCOMPARE(w->ui->stackedWidget->currentIndex(), 5);
    QVERIFY(w->recordBuffer.isEmpty());
    QVERIFY(asked.isEmpty()); // not inside the stage's end
    QTRY_COMPARE_WITH_TIMEOUT(asked.size(), 4, 20000);
    QCOMPARE(mostOpen, 1);
    QCOMPARE(titles, QStringList(4, "Ошибка"));
    QCOMPARE(stageWhenAsked, int(TreiningProgramm::Task2Preparation));
    const QStringList files = {"Task1.wav", "Task1.wav", "Task2_1.wav", "Task2_2.wav"};
    for (int i = 0; i < 4; ++i) {
        QVERIFY2(asked[i].contains(folder + files[i]), qPrintable(asked[i]));
        // With the reason the system gave.
        QVERIFY2(asked[i].contains("Причина: папка не найдена"), qPrintable(asked[i]));
    }

    // Retried answers are written as they were recorded; the cancelled one is gone.
    Wav wav;
    QString why;
    QVERIFY2(readWav(folder + "Task1.wav", wav, why), qPrintable(why));
    QCOMPARE(wav.data, constant(900, 200));
    QVERIFY(!QFile::exists(folder + "Task2_1.wav"));
    QVERIFY2(readWav(folder + "Task2_2.wav", wav, why), qPrintable(why));
    QCOMPARE(wav.data, constant(903, 40));

    // The test went on meanwhile; the next answer is written and nothing more asked.
    QCOMPARE(w->stage, int(TreiningProgramm::Task23Answer));
    m_feeder.feed(constant(904, 20));
    press(w->ui->pbTask2Ready4);
    QVERIFY2(readWav(folder + "Task2_3.wav", wav, why), qPrintable(why));
    QCOMPARE(wav.data, constant(904, 20));
    QCoreApplication::processEvents();
    QCOMPARE(asked.size(), 4);
    QVERIFY(m_messages.isEmpty());
}

void tst_TreiningProgrammFlow::closeKeepsAnswer_data()
{
    QTest::addColumn<int>("presses"); // ready buttons pressed before the close
    QTest::addColumn<QString>("file"); // the answer being recorded, if any
    QTest::newRow("Task 1 answer") << 1 << "Task1.wav";
    QTest::newRow("Task 2.3 answer") << 5 << "Task2_3.wav";
    QTest::newRow("Task 4 answer") << 11 << "Task4.wav";
    QTest::newRow("Task 3 preparation") << 8 << "";
}

// Closing the window during an answer keeps what was said so far, in the
// stage's own file; files already written stay as they are.
void tst_TreiningProgrammFlow::closeKeepsAnswer()
{
    QFETCH(int, presses);
    QFETCH(QString, file);
    auto w = loadedWindow({"90", "90", "90", "90", "60", "60", "60", "60"});
    QVERIFY(w);
    w->setAudioStream(&m_feeder, TreiningProgramm::requestedFormat());
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    startTest(*w);
    for (int i = 0; i < presses; ++i) {
        m_feeder.feed(constant(qint16(100 + i), 50));
        press(shownButton(*w));
    }
    QCOMPARE(w->stage, presses + 1);
    QMap<QString, QByteArray> before;
    for (const QFileInfo &f : QDir(w->resultsFolder).entryInfoList(QDir::Files)) {
        QFile in(f.filePath());
        QVERIFY(in.open(QIODevice::ReadOnly));
        before.insert(f.fileName(), in.readAll());
    }

    // More than the read buffer takes at once: the rest is still in the stream.
    const QByteArray said = constant(7, 30000);
    m_feeder.feed(said);
    QVERIFY(m_feeder.pending() > 0);
    QVERIFY(w->close());
    QVERIFY(!w->isVisible());
    if (!file.isEmpty())
        QCOMPARE(m_feeder.pending(), 0);

    const QStringList now = QDir(w->resultsFolder).entryList(QDir::Files);
    QStringList expected = before.keys();
    if (!file.isEmpty())
        expected << file;
    expected.sort();
    QCOMPARE(now, expected);
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        QFile in(w->resultsFolder + it.key());
        QVERIFY(in.open(QIODevice::ReadOnly));
        QCOMPARE(in.readAll(), it.value());
    }
    if (!file.isEmpty()) {
        Wav wav;
        QString why;
        QVERIFY2(readWav(w->resultsFolder + file, wav, why), qPrintable(why));
        QCOMPARE(wav.data, said);
    }
    // The test is over: no tick and no block adds anything.
    QVERIFY(QAbstractEventDispatcher::instance()->registeredTimers(w.get()).isEmpty());
    QVERIFY(!w->recording);
    m_feeder.feed(constant(8, 10));
    QVERIFY(w->recordBuffer.isEmpty());
    QVERIFY(m_messages.isEmpty());
}

#ifdef Q_OS_UNIX
namespace {
// Files may grow no further than `bytes` until lift(): a write past that
// fails (EFBIG), as on a full disk, instead of ending the process.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = m_old;
        small.rlim_cur = bytes;
        m_set = setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;
    ~FileSizeLimit() { lift(); }
    bool isSet() const { return m_set; }
    void lift()
    {
        if (!m_set)
            return;
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
        m_set = false;
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
    bool m_set = false;
};
} // namespace
#endif

void tst_TreiningProgrammFlow::closeAsksAboutUnwritableAnswer_data()
{
    QTest::addColumn<QList<bool>>("answers"); // Retry (true) or Cancel, in turn
    QTest::addColumn<bool>("written");
    QTest::newRow("Retry, still full; Retry with room") << QList<bool>{true, true} << true;
    QTest::newRow("Cancel") << QList<bool>{false} << false;
}

// Closing the window during an answer whose file cannot be written asks, as
// during the test, before the window goes: Retry writes it once it can be,
// Cancel closes without it. The question says why.
void tst_TreiningProgrammFlow::closeAsksAboutUnwritableAnswer()
{
#ifndef Q_OS_UNIX
    QSKIP("needs a file size limit to make a write fail");
#else
    QFETCH(QList<bool>, answers);
    QFETCH(bool, written);
    auto w = loadedWindow({"90", "90", "90", "90", "60", "60", "60", "60"});
    QVERIFY(w);
    w->setAudioStream(&m_feeder, TreiningProgramm::requestedFormat());
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    startTest(*w);
    press(w->ui->pbTask1Ready);
    const QByteArray said = constant(9, 30000);
    m_feeder.feed(said);
    const QString path = w->resultsFolder + "Task1.wav";

    FileSizeLimit limit(20000);
    QVERIFY(limit.isSet());
    const QPointer<TreiningProgramm> window = w.get();
    QStringList asked;
    int askedWhileShown = 0;
    TrainerMessages::setRetryHandler([&](const QString &title, const QString &text) {
        asked << title + ": " + text;
        askedWhileShown += window && window->isVisible();
        if (asked.size() >= answers.size())
            limit.lift(); // the student made room
        return answers.value(asked.size() - 1, false);
    });
    QVERIFY(w->close());
    limit.lift();

    QCOMPARE(asked.size(), answers.size());
    QCOMPARE(askedWhileShown, answers.size());
    for (const QString &text : std::as_const(asked)) {
        QVERIFY2(text.startsWith("Ошибка: ") && text.contains(path), qPrintable(text));
        QVERIFY2(text.contains("Причина: файл слишком велик"), qPrintable(text));
    }
    QVERIFY(!w->isVisible());
    if (written) {
        Wav wav;
        QString why;
        QVERIFY2(readWav(path, wav, why), qPrintable(why));
        QCOMPARE(wav.data, said);
    } else {
        QVERIFY(!QFile::exists(path));
    }
    QCOMPARE(QDir(w->resultsFolder).entryList(QDir::Files | QDir::Hidden), written ? QStringList{"Task1.wav"} : QStringList{});
    QVERIFY(m_messages.isEmpty());
#endif
}

// A recording stops growing at its limit, on a whole frame; the level meter goes on.
void tst_TreiningProgrammFlow::recordingStopsAtLimit()
{
    auto w = loadedWindow({"90", "90", "90", "90", "60", "60", "60", "60"});
    QVERIFY(w);
    QCOMPARE(w->recordLimit(), qint64(0x7FFFFFFF));
    w->setAudioStream(&m_feeder, TreiningProgramm::requestedFormat());
    w->setRecordLimit(1002);
    press(w->ui->pbStartSoundTest);
    m_feeder.feed(constant(1, 100));
    m_feeder.feed(constant(2, 100));
    m_feeder.feed(constant(3, 100));
    QCOMPARE(w->recordBuffer.size(), 1000);
    m_feeder.feed(constant(32767, 100));
    QCOMPARE(w->recordBuffer.size(), 1000);
    QCOMPARE(w->ui->progressBar->value(), 99);
    press(w->ui->pbStopSoundTest);
    Wav wav;
    QString why;
    QVERIFY2(readWav(w->resultsFolder + "Test.wav", wav, why), qPrintable(why));
    QCOMPARE(wav.data, constant(1, 100) + constant(2, 100) + constant(3, 50));
}

void tst_TreiningProgrammFlow::otherCaptureFormats_data()
{
    QTest::addColumn<int>("sampleFormat");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("channels");
    QTest::addColumn<QByteArray>("frame"); // one captured frame
    QTest::addColumn<qint16>("sample");    // what each of its samples becomes

    float half = 0.5f;
    QByteArray floatFrame(reinterpret_cast<const char *>(&half), 4);
    qint32 quarter = 0x20000000;
    QByteArray int32Frame(reinterpret_cast<const char *>(&quarter), 4);
    QTest::newRow("float, 48000 Hz, mono") << int(QAudioFormat::Float) << 48000 << 1 << floatFrame << qint16(16383);
    QTest::newRow("32-bit, 44100 Hz, stereo")
        << int(QAudioFormat::Int32) << 44100 << 2 << int32Frame + int32Frame << qint16(8192);
    QTest::newRow("8-bit, 22050 Hz, mono") << int(QAudioFormat::UInt8) << 22050 << 1 << QByteArray(1, char(192))
                                           << qint16(16384);
    QTest::newRow("16-bit, 8000 Hz, mono") << int(QAudioFormat::Int16) << 8000 << 1 << samples({-1200})
                                           << qint16(-1200);
}

// A device in another format: the file says what it holds, in 16-bit samples.
void tst_TreiningProgrammFlow::otherCaptureFormats()
{
    QFETCH(int, sampleFormat);
    QFETCH(int, rate);
    QFETCH(int, channels);
    QFETCH(QByteArray, frame);
    QFETCH(qint16, sample);
    auto w = loadedWindow({"90", "90", "90", "90", "60", "60", "60", "60"});
    QVERIFY(w);
    QAudioFormat format;
    format.setSampleFormat(QAudioFormat::SampleFormat(sampleFormat));
    format.setSampleRate(rate);
    format.setChannelCount(channels);
    w->setAudioStream(&m_feeder, format);
    press(w->ui->pbStartSoundTest);
    // More than one read buffer's worth, and a part frame at the end that waits.
    const int frames = 96000 / 2 / channels + 123;
    m_feeder.feed(frame.repeated(frames) + frame.left(frame.size() - 1));
    m_feeder.feed(QByteArray());
    QCOMPARE(m_feeder.pending(), frame.size() - 1);
    press(w->ui->pbStopSoundTest);
    Wav wav;
    QString why;
    QVERIFY2(readWav(w->resultsFolder + "Test.wav", wav, why), qPrintable(why));
    QCOMPARE(wav.rate, quint32(rate));
    QCOMPARE(wav.channels, quint16(channels));
    QCOMPARE(wav.data, constant(sample, frames, channels));
}

// Without capture the program runs on: bars stand still, files hold a header.
void tst_TreiningProgrammFlow::withoutInputDevice()
{
    {
        // Before any block has arrived no meter shows a level; and a window
        // destroyed before its first event loop takes its capture down cleanly.
        TreiningProgramm fresh;
        const TreiningProgrammClass *u = fresh.ui;
        for (QProgressBar *bar : {u->progressBar, u->progressBar_4, u->progressBar_7, u->progressBar_8,
                                  u->progressBar_10, u->progressBar_12, u->progressBar_14,
                                  u->progressBar_18, u->progressBar_21})
            QCOMPARE(bar->value(), 0);
    }
    auto w = loadedWindow({"90", "90", "90", "90", "60", "60", "60", "60"});
    QVERIFY(w);
    w->setAudioStream(nullptr, TreiningProgramm::requestedFormat());
    press(w->ui->pbStartSoundTest);
    w->slotAudioReadyRead();
    press(w->ui->pbStopSoundTest);
    QFile f(w->resultsFolder + "Test.wav");
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray b = f.readAll();
    QCOMPARE(b.size(), 44);
    QCOMPARE(u32(b, 4), 36u);
    QCOMPARE(u32(b, 40), 0u);
    QCOMPARE(u32(b, 24), 44100u);
    // The meter shows no level where no sound comes, and the page says why.
    QCOMPARE(w->ui->progressBar->value(), 0);
    QVERIFY(saysNoMicrophone(w->ui->page_2));
    QVERIFY(m_messages.isEmpty());
}

// "..." hands the results folder to the desktop each time it is pressed.
void tst_TreiningProgrammFlow::openResultsFolder()
{
    auto w = loadedWindow({"90", "90", "90", "90", "60", "60", "60", "60"});
    QVERIFY(w);
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler("file", &catcher, "open");
    press(w->ui->pbResultsFolder);
    press(w->ui->pbResultsFolder);
    QDesktopServices::unsetUrlHandler("file");
    const QUrl folder = QUrl::fromLocalFile(w->resultsFolder);
    QCOMPARE(catcher.urls, (QList<QUrl>{folder, folder}));
    QVERIFY(QDir(catcher.urls[0].toLocalFile()).exists());
}

namespace {
// Counts the countdown's ticks as they are delivered to the window.
class TickCounter : public QObject
{
public:
    explicit TickCounter(TreiningProgramm *window) : m_window(window) { window->installEventFilter(this); }
    int ticks = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_window && watched == m_window && event->type() == QEvent::Timer
            && static_cast<QTimerEvent *>(event)->timerId() == m_window->timerId)
            ++ticks;
        return false;
    }

private:
    QPointer<TreiningProgramm> m_window;
};
} // namespace

// A whole attempt on the real clock, recorded from the sound server's
// 440 Hz microphone. Checked is what does not depend on the machine's load:
// each stage ends at its own number of ticks, and each file holds exactly
// the blocks that were taken while its answer was recorded.
void tst_TreiningProgrammFlow::wholeAttempt()
{
    auto w = loadedWindow({"1", "2", "1", "1", "2", "1", "2", "1"});
    QVERIFY(w);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QTRY_VERIFY_WITH_TIMEOUT(w->ui->progressBar->value() > 0 && w->ui->progressBar->value() != 24, 20000);

    // What the connections below write to outlives them: they end with
    // `scope`, declared last, before anything they capture is gone.
    int recordingLevel = 0;
    qint64 taken = 0;            // bytes of the recording in progress after the last block
    QList<qint64> takenFor(16, -1); // by the page of the answer
    QList<int> ticksAt(16, -1);  // ticks delivered when each page came
    TickCounter counter(w.get());
    int levelAtAnswer = 0;
    QObject scope;
    const QPointer<TreiningProgramm> window = w.get();
    connect(w.get(), &TreiningProgramm::signalSetNewAudioLevel, &scope, [&, window](int level) {
        if (window && window->recording) {
            recordingLevel = qMax(recordingLevel, level);
            taken = window->recordBuffer.size();
        }
    });

    // The microphone check, for about half a second.
    press(w->ui->pbStartSoundTest);
    QTRY_VERIFY_WITH_TIMEOUT(w->recordBuffer.size() >= 88200, 20000);
    press(w->ui->pbStopSoundTest);
    Wav wav;
    QString why;
    QVERIFY2(readWav(w->resultsFolder + "Test.wav", wav, why), qPrintable(why));
    QCOMPARE(wav.data.size(), taken);
    QVERIFY(wav.data.size() >= 88200);
    press(w->ui->pbToPage3);

    // A page comes inside the handler that ended the stage before it, after
    // that stage's file was written.
    connect(w->ui->stackedWidget, &QStackedWidget::currentChanged, &scope, [&, window](int index) {
        if (!window)
            return;
        ticksAt[index] = counter.ticks;
        if (index > 0)
            takenFor[index - 1] = taken;
        taken = 0;
        if (index == 5)
            levelAtAnswer = window->ui->progressBar_4->value();
    });
    press(w->ui->pbStartTest);
    QTRY_COMPARE_WITH_TIMEOUT(w->ui->stackedWidget->currentIndex(), 15, 120000);
    QVERIFY(recordingLevel > 0);
    QVERIFY(levelAtAnswer > 0);

    // Preparations as listed (page, seconds), then the answers.
    const QList<QPair<int, int>> preparations = {{3, 1}, {5, 2}, {11, 1}, {13, 1}};
    for (const auto &[page, seconds] : preparations)
        QCOMPARE(ticksAt[page + 1] - ticksAt[page], seconds);
    const struct {
        const char *file;
        int page;
        int seconds;
    } answers[] = {{"Task1.wav", 4, 2},   {"Task2_1.wav", 6, 1}, {"Task2_2.wav", 7, 1}, {"Task2_3.wav", 8, 1},
                   {"Task2_4.wav", 9, 1}, {"Task2_5.wav", 10, 1}, {"Task3.wav", 12, 2}, {"Task4.wav", 14, 1}};
    qint64 all = 0;
    for (const auto &a : answers) {
        QVERIFY2(readWav(w->resultsFolder + a.file, wav, why), qPrintable(why));
        QCOMPARE(wav.rate, 44100u);
        QCOMPARE(wav.channels, quint16(2));
        QVERIFY2(ticksAt[a.page + 1] - ticksAt[a.page] == a.seconds,
                 qPrintable(QString("%1: %2 ticks").arg(a.file).arg(ticksAt[a.page + 1] - ticksAt[a.page])));
        QVERIFY2(wav.data.size() == takenFor[a.page],
                 qPrintable(QString("%1: %2 bytes written, %3 taken").arg(a.file).arg(wav.data.size()).arg(takenFor[a.page])));
        QCOMPARE(wav.data.size() % 4, 0);
        all += wav.data.size();
        // A tone needs a tenth of a second to be told; a starved machine may
        // deliver less to a one-second answer.
        if (wav.data.size() >= 17640) {
            const QString problem = toneProblem(wav.data);
            QVERIFY2(problem.isEmpty(), qPrintable(QString("%1: %2").arg(a.file, problem)));
        }
    }
    QVERIFY(all > 0);
    QVERIFY(m_messages.isEmpty());

    // Playback of an answer through the sound server.
    press(w->ui->pbCheck21);
    QVERIFY(w->playback());
    QTRY_COMPARE_WITH_TIMEOUT(w->playback()->state(), AudioPlayback::State::Finished, 20000);
    QVERIFY(m_messages.isEmpty());
}

// Closed two seconds into the first answer: "Task1.wav" holds those two
// seconds, to the last block taken.
void tst_TreiningProgrammFlow::closeTwoSecondsIntoAnswer()
{
    auto w = shownWindow();
    QVERIFY(w);
    RecordedBytes recorded(w.get());
    press(w->ui->pbToPage3);
    press(w->ui->pbStartTest);
    press(w->ui->pbTask1Ready);
    QVERIFY(w->recording);
    QTRY_VERIFY_WITH_TIMEOUT(w->recordBuffer.size() >= 2 * 176400, 30000);
    QVERIFY(w->close());

    Wav wav;
    QString why;
    QVERIFY2(readWav(w->resultsFolder + "Task1.wav", wav, why), qPrintable(why));
    QCOMPARE(wav.data.size(), recorded.taken);
    QVERIFY(wav.data.size() >= 2 * 176400);
    const QString problem = toneProblem(wav.data);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QCOMPARE(QDir(w->resultsFolder).entryList(QDir::Files), QStringList{"Task1.wav"});
    QVERIFY(m_messages.isEmpty());
}

// A window destroyed while captured sound waits unread takes its capture
// down cleanly: the connection's thread stops first, and nothing it caught
// is read after it.
void tst_TreiningProgrammFlow::closeWithCapturedSoundUnread()
{
    auto w = loadedWindow({"90", "90", "90", "90", "60", "60", "60", "60"});
    QVERIFY(w);
    QVERIFY(w->audioStream);
    char frame[4];
    QTRY_COMPARE_WITH_TIMEOUT(w->audioStream->read(frame, sizeof frame), qint64(sizeof frame), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(w->audioStream->bytesAvailable() > 0, 30000);
    w.reset();
}

namespace {
// What the pages say about the sound system, as opposed to the microphone.
const QString soundSystemStopped =
    "Звуковая система перестала работать: запись прервана, сказанное до этого сохранится.";
const QString noSoundSystemForAnswer = "Звуковая система недоступна: этот ответ не записывается.";
const QString noSoundSystemForCheck =
    "Звуковая система недоступна. Проверьте звук на компьютере и нажмите «Старт».";
const QString microphoneStopped =
    "Микрофон перестал работать: запись прервана, сказанное до этого сохранится.";

// The answer file of the stage page with this index; empty for the others.
QString answerOnPage(int page)
{
    static const QMap<int, QString> files = {{4, "Task1.wav"},    {6, "Task2_1.wav"}, {7, "Task2_2.wav"},
                                             {8, "Task2_3.wav"},  {9, "Task2_4.wav"}, {10, "Task2_5.wav"},
                                             {12, "Task3.wav"},   {14, "Task4.wav"}};
    return files.value(page);
}

// Where the sound server goes away under the window.
enum class Moment { MicrophoneCheck, Preparation, Answer, AtReady, AtClose };
} // namespace
Q_DECLARE_METATYPE(Moment)

void tst_TreiningProgrammFlow::soundServerStops_data()
{
    QTest::addColumn<Moment>("when");
    QTest::addColumn<int>("downMs"); // the least time the server stays away
    // A brief loss: the server comes back as soon as the window has noticed.
    QTest::newRow("microphone check, brief") << Moment::MicrophoneCheck << 0;
    QTest::newRow("preparation, brief") << Moment::Preparation << 0;
    QTest::newRow("answer, brief") << Moment::Answer << 0;
    QTest::newRow("answer, 10 s") << Moment::Answer << 10000;
    QTest::newRow("at READY, brief") << Moment::AtReady << 0;
    QTest::newRow("answer, then the window closes") << Moment::AtClose << 0;
}

// The sound server goes away under the running window, and comes back:
// what was recorded until then is written as usual, the loss is told once
// on the page, a recording that cannot start meanwhile is told as such, the
// test runs on, the window answers throughout, and the next recording after
// the return holds the microphone's tone, started at once.
void tst_TreiningProgrammFlow::soundServerStops()
{
    QFETCH(Moment, when);
    QFETCH(int, downMs);
    SoundServer server;
    auto w = shownWindow();
    QVERIFY(w);
    WindowWatch watch;
    RecordedBytes recorded(w.get());
    const QString folder = w->resultsFolder;
    TreiningProgrammClass *ui = w->ui;
    Wav wav;
    QString why;

    // Recording the tone where the server will go; `file` is the recording
    // the loss cuts short, told on `page`.
    QString file;
    QWidget *page = nullptr;
    if (when == Moment::MicrophoneCheck) {
        press(ui->pbStartSoundTest);
        file = "Test.wav";
        page = ui->page_2;
    } else {
        startTest(*w);
        if (when == Moment::Preparation) {
            QTRY_VERIFY_WITH_TIMEOUT(w->audioInput->isRunning(), 30000);
        } else {
            press(ui->pbTask1Ready);
            file = "Task1.wav";
            page = ui->page_5;
        }
        if (when == Moment::AtReady) {
            press(ui->pbTask1Ready2);
            press(ui->pbTask2Ready);
            file = "Task2_1.wav";
        }
    }
    if (!file.isEmpty())
        QTRY_VERIFY_WITH_TIMEOUT(w->recordBuffer.size() >= 88200, 30000);

    QElapsedTimer down;
    if (when == Moment::AtReady) {
        // READY as the server goes: Task 2.1 is written and Task 2.2 starts
        // recording while the server may still answer, or no longer.
        QVERIFY(server.beginStop());
        down.start();
        press(ui->pbTask2Ready2);
        QCOMPARE(ui->stackedWidget->currentIndex(), 7);
        QVERIFY(server.finishStop());
        page = ui->page_8;
    } else {
        QVERIFY(server.stop());
        down.start();
    }

    // The window notices.
    switch (when) {
    case Moment::Preparation:
        // No pointer is left to the capture that went; nothing was being
        // recorded, so nothing to tell yet.
        QTRY_VERIFY_WITH_TIMEOUT(!w->audioStream, 20000);
        break;
    case Moment::AtReady: {
        // The answer that began as the server went: its start failed, or it
        // started and then stopped. Either is told once, as the sound system.
        const auto told = [&] {
            const QString said = microphoneSaid(page);
            return said == noSoundSystemForAnswer || said == soundSystemStopped;
        };
        QTRY_VERIFY2_WITH_TIMEOUT(told(), qPrintable(microphoneSaid(page)), 20000);
        break;
    }
    default:
        QTRY_COMPARE_WITH_TIMEOUT(microphoneSaid(page), soundSystemStopped, 20000);
        QVERIFY(!w->audioStream);
        break;
    }
    QString cut = cutOff(w.get());
    QVERIFY2(cut.isEmpty(), qPrintable(cut));
    QVERIFY(m_messages.isEmpty());

    // What was recorded until the loss is written as usual.
    if (when == Moment::MicrophoneCheck)
        press(ui->pbStopSoundTest);
    else if (when == Moment::Answer)
        press(ui->pbTask1Ready2);
    else if (when == Moment::AtClose)
        QVERIFY(w->close());
    if (!file.isEmpty()) {
        QVERIFY2(readWav(folder + file, wav, why), qPrintable(why));
        if (when != Moment::AtReady)
            QCOMPARE(wav.data.size(), recorded.taken);
        QVERIFY(wav.data.size() >= 88200);
        const QString problem = toneProblem(wav.data);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
    if (when == Moment::AtClose) {
        QVERIFY(!w->isVisible());
        QVERIFY(m_messages.isEmpty());
        return;
    }

    // A recording that starts while the server is away says so, as the
    // sound system and not as the microphone; the test runs on.
    if (when == Moment::MicrophoneCheck) {
        press(ui->pbStartSoundTest);
        QTRY_COMPARE_WITH_TIMEOUT(microphoneSaid(ui->page_2), noSoundSystemForCheck, 20000);
        press(ui->pbStopSoundTest);
        QVERIFY(!ui->pbCheckTestRecord->isEnabled());
    } else if (when == Moment::Preparation) {
        press(ui->pbTask1Ready);
        QTRY_COMPARE_WITH_TIMEOUT(microphoneSaid(ui->page_5), noSoundSystemForAnswer, 20000);
        press(ui->pbTask1Ready2);
        QVERIFY2(readWav(folder + "Task1.wav", wav, why), qPrintable(why));
        QVERIFY(wav.data.isEmpty());
        QVERIFY(!ui->pbCheck1->isEnabled());
    }
    QVERIFY(m_messages.isEmpty());
    // The longer loss: away for that long, the window answering meanwhile.
    if (downMs > 0)
        QTRY_VERIFY_WITH_TIMEOUT(down.elapsed() >= downMs, downMs + 10000);

    // The server is back: the next recording, started at once, holds the tone.
    QVERIFY(server.restore());
    recorded.taken = 0;
    if (when == Moment::MicrophoneCheck) {
        press(ui->pbStartSoundTest);
        file = "Test.wav";
        page = ui->page_2;
    } else {
        // To the next answer, through a preparation where there is one.
        press(shownButton(*w));
        if (answerOnPage(ui->stackedWidget->currentIndex()).isEmpty())
            press(shownButton(*w));
        file = answerOnPage(ui->stackedWidget->currentIndex());
        QVERIFY(!file.isEmpty());
        page = ui->stackedWidget->currentWidget();
    }
    QVERIFY(microphoneSaid(page).isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(w->recordBuffer.size() >= 88200, 30000);
    QVERIFY(microphoneSaid(page).isEmpty());
    press(when == Moment::MicrophoneCheck ? ui->pbStopSoundTest : shownButton(*w));
    QVERIFY2(readWav(folder + file, wav, why), qPrintable(why));
    QCOMPARE(wav.data.size(), recorded.taken);
    const QString problem = toneProblem(wav.data);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    // Told on the pages where it happened, and in no box.
    QVERIFY(m_messages.isEmpty());
}

void tst_TreiningProgrammFlow::microphoneGoes_data()
{
    QTest::addColumn<bool>("unplugged");
    QTest::newRow("unplugged") << true;
    QTest::newRow("stream moved to the monitor of an output") << false;
}

// The microphone goes during an answer, and the server moves the recording
// to the monitor of an output (or ends it): a monitor is no microphone. The
// page says the microphone stopped, the file keeps what was said before and
// nothing after, and the next answer records from the microphone again.
void tst_TreiningProgrammFlow::microphoneGoes()
{
    QFETCH(bool, unplugged);
    SoundServer server;
    auto w = shownWindow();
    QVERIFY(w);
    WindowWatch watch;
    RecordedBytes recorded(w.get());
    TreiningProgrammClass *ui = w->ui;
    startTest(*w);
    press(ui->pbTask1Ready);
    QTRY_VERIFY_WITH_TIMEOUT(w->recordBuffer.size() >= 88200, 30000);
    QVERIFY(unplugged ? server.microphoneOff() : recordingsToMonitor());

    QTRY_COMPARE_WITH_TIMEOUT(microphoneSaid(ui->page_5), microphoneStopped, 20000);
    QVERIFY(!w->audioStream);
    QVERIFY(!ui->progressBar_4->isVisibleTo(ui->page_5)); // the note stands in its place
    const QString cut = cutOff(w.get());
    QVERIFY2(cut.isEmpty(), qPrintable(cut));
    press(ui->pbTask1Ready2);
    Wav wav;
    QString why;
    QVERIFY2(readWav(w->resultsFolder + "Task1.wav", wav, why), qPrintable(why));
    QCOMPARE(wav.data.size(), recorded.taken);
    const QString problem = toneThroughout(wav.data);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QVERIFY(m_messages.isEmpty());

    // The microphone back (or still there): the next answer records it.
    QVERIFY(server.restore());
    recorded.taken = 0;
    press(ui->pbTask2Ready);
    QCOMPARE(ui->stackedWidget->currentIndex(), 6);
    QVERIFY(microphoneSaid(ui->page_7).isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(w->recordBuffer.size() >= 88200, 30000);
    press(ui->pbTask2Ready2);
    QVERIFY2(readWav(w->resultsFolder + "Task2_1.wav", wav, why), qPrintable(why));
    QCOMPARE(wav.data.size(), recorded.taken);
    const QString again = toneThroughout(wav.data);
    QVERIFY2(again.isEmpty(), qPrintable(again));
    QVERIFY(m_messages.isEmpty());
}

// Without any microphone the pages that record say so, on the page and not
// in a box; a microphone that appears is used from the next recording on.
// The monitors of the outputs, which the server still has, are no microphone.
void tst_TreiningProgrammFlow::microphoneMissing()
{
    SoundServer server;
    QVERIFY(server.microphoneOff());
    auto w = shownWindow();
    QVERIFY(w);
    WindowWatch watch;
    const QString folder = w->resultsFolder;
    Wav wav;
    QString why;
    // As the microphone page opens.
    QTRY_VERIFY_WITH_TIMEOUT(saysNoMicrophone(w->ui->page_2), 20000);
    QString cut = cutOff(w.get());
    QVERIFY2(cut.isEmpty(), qPrintable(cut));

    // Plugged in: "Старт" takes it, and the page no longer complains.
    QVERIFY(server.restore());
    press(w->ui->pbStartSoundTest);
    QVERIFY(!saysNoMicrophone(w->ui->page_2));
    QTRY_VERIFY_WITH_TIMEOUT(w->recordBuffer.size() >= 88200, 30000);
    QVERIFY(microphoneSaid(w->ui->page_2).isEmpty());
    press(w->ui->pbStopSoundTest);
    QVERIFY2(readWav(folder + "Test.wav", wav, why), qPrintable(why));
    QVERIFY(wav.data.size() >= 88200);
    QString problem = toneProblem(wav.data);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

    // Gone again: "Старт" says so.
    QVERIFY(server.microphoneOff());
    press(w->ui->pbStartSoundTest);
    QTRY_VERIFY_WITH_TIMEOUT(saysNoMicrophone(w->ui->page_2), 20000);
    QCOMPARE(microphoneSaid(w->ui->page_2), QString("Микрофон не найден. Подключите микрофон и нажмите «Старт»."));
    press(w->ui->pbStopSoundTest);

    // Each answer without input says so on its own page; the test runs on.
    startTest(*w);
    press(w->ui->pbTask1Ready);
    QTRY_VERIFY_WITH_TIMEOUT(saysNoMicrophone(w->ui->page_5), 20000);
    QCOMPARE(microphoneSaid(w->ui->page_5), QString("Микрофон не найден: этот ответ не записывается."));
    QVERIFY(!w->ui->progressBar_4->isVisibleTo(w->ui->page_5)); // the note stands in its place
    cut = cutOff(w.get());
    QVERIFY2(cut.isEmpty(), qPrintable(cut));
    press(w->ui->pbTask1Ready2);
    QVERIFY2(readWav(folder + "Task1.wav", wav, why), qPrintable(why));
    QVERIFY(wav.data.isEmpty());
    press(w->ui->pbTask2Ready);
    QTRY_VERIFY_WITH_TIMEOUT(saysNoMicrophone(w->ui->page_7), 20000);
    press(w->ui->pbTask2Ready2);
    QTRY_VERIFY_WITH_TIMEOUT(saysNoMicrophone(w->ui->page_8), 20000);

    // Back during the test: the next answer is recorded.
    QVERIFY(server.restore());
    press(w->ui->pbTask2Ready3);
    QCOMPARE(w->ui->stackedWidget->currentIndex(), 8);
    QVERIFY(microphoneSaid(w->ui->page_9).isEmpty());
    QVERIFY(w->ui->progressBar_10->isVisibleTo(w->ui->page_9));
    QTRY_VERIFY_WITH_TIMEOUT(w->recordBuffer.size() >= 88200, 30000);
    press(w->ui->pbTask2Ready4);
    QVERIFY2(readWav(folder + "Task2_3.wav", wav, why), qPrintable(why));
    QVERIFY(wav.data.size() >= 88200);
    problem = toneProblem(wav.data);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QVERIFY(m_messages.isEmpty());
}

// The sound server goes away during a play: told once, in a box as the
// trainer's other errors, apart from a play that cannot start; once the
// server is back, the next press plays, and the window answers throughout.
void tst_TreiningProgrammFlow::playbackLoss()
{
    SoundServer server;
    auto w = shownWindow();
    QVERIFY(w);
    WindowWatch watch;
    w->setAudioStream(&m_feeder, TreiningProgramm::requestedFormat());
    // A check recording of 20 s.
    press(w->ui->pbStartSoundTest);
    m_feeder.feed(constant(3000, 20 * 44100));
    press(w->ui->pbStopSoundTest);
    QVERIFY(w->ui->pbCheckTestRecord->isEnabled());
    const QString path = QDir::toNativeSeparators(w->resultsFolder + "Test.wav");

    press(w->ui->pbCheckTestRecord);
    QTRY_COMPARE_WITH_TIMEOUT(w->playback()->state(), AudioPlayback::State::Playing, 20000);
    QVERIFY(server.stop());
    QTRY_COMPARE_WITH_TIMEOUT(w->playback()->state(), AudioPlayback::State::Failed, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(m_messages.size(), 1, 20000);
    QCOMPARE(m_messages[0].first, QString("Ошибка"));
    QCOMPARE(m_messages[0].second,
             "Прослушивание прервано:\n" + path + "\n\nПричина: звуковая система перестала работать.");

    // Pressed while the server is away.
    press(w->ui->pbCheckTestRecord);
    QTRY_COMPARE_WITH_TIMEOUT(m_messages.size(), 2, 20000);
    QCOMPARE(m_messages[1].second,
             "Не удалось прослушать запись:\n" + path + "\n\nПричина: звуковая система недоступна.");

    // Back: the next press plays at once.
    QVERIFY(server.restore());
    press(w->ui->pbCheckTestRecord);
    QTRY_COMPARE_WITH_TIMEOUT(w->playback()->state(), AudioPlayback::State::Playing, 20000);
    QCOMPARE(m_messages.size(), 2);
}

void tst_TreiningProgrammFlow::soundServerFreezes_data()
{
    QTest::addColumn<bool>("playing");
    QTest::newRow("answer") << false;
    QTest::newRow("play") << true;
}

// The sound server freezes (SIGSTOP) under an answer or a play: told once as
// a server that does not answer, an answer keeps what was said before, the
// window answers throughout, and once the server runs again the next answer
// or play works.
void tst_TreiningProgrammFlow::soundServerFreezes()
{
    QFETCH(bool, playing);
    const QString notAnswering =
        "Звуковая система не отвечает: запись прервана, сказанное до этого сохранится.";
    SoundServer server;
    auto w = shownWindow();
    QVERIFY(w);
    WindowWatch watch;
    TreiningProgrammClass *ui = w->ui;
    if (playing) {
        w->setAudioStream(&m_feeder, TreiningProgramm::requestedFormat());
        press(ui->pbStartSoundTest);
        m_feeder.feed(constant(3000, 20 * 44100));
        press(ui->pbStopSoundTest);
        const QString path = QDir::toNativeSeparators(w->resultsFolder + "Test.wav");
        press(ui->pbCheckTestRecord);
        QTRY_COMPARE_WITH_TIMEOUT(w->playback()->state(), AudioPlayback::State::Playing, 20000);
        QVERIFY(server.freeze());
        QTRY_COMPARE_WITH_TIMEOUT(m_messages.size(), 1, 20000);
        QCOMPARE(w->playback()->state(), AudioPlayback::State::Failed);
        QCOMPARE(m_messages[0].second,
                 "Прослушивание прервано:\n" + path + "\n\nПричина: звуковая система не отвечает.");
        QVERIFY(server.restore());
        press(ui->pbCheckTestRecord);
        QTRY_COMPARE_WITH_TIMEOUT(w->playback()->state(), AudioPlayback::State::Playing, 20000);
        QCOMPARE(m_messages.size(), 1);
        return;
    }

    RecordedBytes recorded(w.get());
    const QString folder = w->resultsFolder;
    startTest(*w);
    press(ui->pbTask1Ready);
    QTRY_VERIFY_WITH_TIMEOUT(w->recordBuffer.size() >= 88200, 30000);
    QVERIFY(server.freeze());
    QTRY_COMPARE_WITH_TIMEOUT(microphoneSaid(ui->page_5), notAnswering, 20000);
    QVERIFY(!w->audioStream);
    QVERIFY(m_messages.isEmpty());
    // What was said before is written as usual.
    press(ui->pbTask1Ready2);
    Wav wav;
    QString why;
    QVERIFY2(readWav(folder + "Task1.wav", wav, why), qPrintable(why));
    QCOMPARE(wav.data.size(), recorded.taken);
    QVERIFY(wav.data.size() >= 88200);
    QString problem = toneProblem(wav.data);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

    // Running again: the next answer holds the tone.
    QVERIFY(server.restore());
    recorded.taken = 0;
    press(shownButton(*w));
    if (answerOnPage(ui->stackedWidget->currentIndex()).isEmpty())
        press(shownButton(*w));
    const QString file = answerOnPage(ui->stackedWidget->currentIndex());
    QVERIFY(!file.isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(w->recordBuffer.size() >= 88200, 30000);
    QVERIFY(microphoneSaid(ui->stackedWidget->currentWidget()).isEmpty());
    press(shownButton(*w));
    QVERIFY2(readWav(folder + file, wav, why), qPrintable(why));
    QCOMPARE(wav.data.size(), recorded.taken);
    problem = toneProblem(wav.data);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QVERIFY(m_messages.isEmpty());
}

// A recording that is no sound the trainer can play is told as such, before
// any sound system is asked.
void tst_TreiningProgrammFlow::playbackOfUnreadableFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("text") << QByteArray("not a recording at all, but longer than a header of forty-four bytes");
    QTest::newRow("8-bit samples") << QByteArray("RIFF\x2c\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x44\xac\0\0\x44\xac\0\0\x01\0\x08\0data\0\0\0\0", 44) + QByteArray(8, 'x');
    QTest::newRow("cut in the header") << QByteArray("RIFF\x2c\0\0\0WAVE", 12);
    QTest::newRow("missing") << QByteArray();
}

void tst_TreiningProgrammFlow::playbackOfUnreadableFile()
{
    QFETCH(QByteArray, bytes);
    auto w = loadedWindow({"90", "90", "90", "90", "60", "60", "60", "60"});
    QVERIFY(w);
    const QString file = w->resultsFolder + "Test.wav";
    if (!bytes.isEmpty()) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    w->slotCheckTestRecord();
    QTRY_COMPARE_WITH_TIMEOUT(m_messages.size(), 1, 20000);
    QCOMPARE(m_messages[0].second, "Не удалось прослушать запись:\n" + QDir::toNativeSeparators(file)
                                       + "\n\nПричина: файл не читается как запись.");
    QCOMPARE(w->playback()->state(), AudioPlayback::State::Failed);
    QCOMPARE(w->playback()->problem(), AudioPlayback::Problem::BadFile);
}

// A recording without sound has nothing to hear: its playback button stays
// disabled, and comes back with the next recording that has sound.
void tst_TreiningProgrammFlow::emptyRecordingNotPlayable()
{
    auto w = loadedWindow({"90", "90", "90", "90", "60", "60", "60", "60"});
    QVERIFY(w);
    w->setAudioStream(&m_feeder, TreiningProgramm::requestedFormat());
    TreiningProgrammClass *ui = w->ui;
    press(ui->pbStartSoundTest);
    press(ui->pbStopSoundTest);
    QVERIFY(QFile::exists(w->resultsFolder + "Test.wav"));
    QVERIFY(!ui->pbCheckTestRecord->isEnabled());
    press(ui->pbStartSoundTest);
    m_feeder.feed(constant(5, 100));
    press(ui->pbStopSoundTest);
    QVERIFY(ui->pbCheckTestRecord->isEnabled());
    press(ui->pbStartSoundTest);
    press(ui->pbStopSoundTest);
    QVERIFY(!ui->pbCheckTestRecord->isEnabled());

    startTest(*w);
    press(ui->pbTask1Ready);
    press(ui->pbTask1Ready2); // nothing said
    press(ui->pbTask2Ready);
    m_feeder.feed(constant(5, 100));
    press(ui->pbTask2Ready2);
    for (int i = 0; i < 4; ++i)
        press(shownButton(*w)); // Task 2.2 to 2.5, nothing said
    press(ui->pbTask3Ready);
    m_feeder.feed(constant(6, 100));
    press(ui->pbTask3Ready2);
    press(ui->pbTask4Ready);
    press(ui->pbTask4Ready2);
    QCOMPARE(ui->stackedWidget->currentIndex(), 15);
    const QList<QPair<QPushButton *, bool>> buttons = {
        {ui->pbCheck1, false},  {ui->pbCheck21, true}, {ui->pbCheck22, false}, {ui->pbCheck23, false},
        {ui->pbCheck24, false}, {ui->pbCheck25, false}, {ui->pbCheck3, true},  {ui->pbCheck4, false}};
    for (const auto &[button, enabled] : buttons)
        QVERIFY2(button->isEnabled() == enabled, qPrintable(button->objectName()));
    QVERIFY(m_messages.isEmpty());
}

QTEST_MAIN(tst_TreiningProgrammFlow)
#include "tst_treiningprogrammflow.moc"
