#include "treiningprogramm.h"

#include "audioblock.h"
#include "pcmconvert.h"
#include "testdescription.h"
#include "textexcerpt.h"
#include "trainerform.h"
#include "trainermessages.h"
#include "trainerpaths.h"
#include "wavwriter.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSaveFile>
#include <QTimer>
#include <QTimerEvent>
#include <QUrl>

#include <optional>
#include <utility>

namespace {
const QString errorTitle = QStringLiteral("Ошибка");
// What the pages that record say about the microphone.
const QString noMicrophoneForCheck =
    QStringLiteral("Микрофон не найден. Подключите микрофон и нажмите «Старт».");
const QString noMicrophoneForAnswer = QStringLiteral("Микрофон не найден: этот ответ не записывается.");
const QString microphoneStopped =
    QStringLiteral("Микрофон перестал работать: запись прервана, сказанное до этого сохранится.");
// The same about the sound system (the sound server), told apart from the
// microphone: the microphone may well be there.
const QString noSoundSystemForCheck =
    QStringLiteral("Звуковая система недоступна. Проверьте звук на компьютере и нажмите «Старт».");
const QString noSoundSystemForAnswer = QStringLiteral("Звуковая система недоступна: этот ответ не записывается.");
const QString soundSystemStopped =
    QStringLiteral("Звуковая система перестала работать: запись прервана, сказанное до этого сохранится.");
const QString soundSystemNotAnswering =
    QStringLiteral("Звуковая система не отвечает: запись прервана, сказанное до этого сохранится.");

// What a page that records says when its capture does not start.
QString noInput(int page, AudioCapture::Failure why)
{
    if (why == AudioCapture::Failure::NoSoundSystem)
        return page == 1 ? noSoundSystemForCheck : noSoundSystemForAnswer;
    return page == 1 ? noMicrophoneForCheck : noMicrophoneForAnswer;
}

// Text from a downloaded file, cut to 30 characters for a message.
QString excerpt(const QString &text) { return textExcerpt(text, 30 + 1); }

// The WAV file of each answer stage; empty for a preparation stage.
QString answerFile(int stage)
{
    switch (stage) {
    case TreiningProgramm::Task1Answer:
        return QStringLiteral("Task1.wav");
    case TreiningProgramm::Task21Answer:
        return QStringLiteral("Task2_1.wav");
    case TreiningProgramm::Task22Answer:
        return QStringLiteral("Task2_2.wav");
    case TreiningProgramm::Task23Answer:
        return QStringLiteral("Task2_3.wav");
    case TreiningProgramm::Task24Answer:
        return QStringLiteral("Task2_4.wav");
    case TreiningProgramm::Task25Answer:
        return QStringLiteral("Task2_5.wav");
    case TreiningProgramm::Task3Answer:
        return QStringLiteral("Task3.wav");
    case TreiningProgramm::Task4Answer:
        return QStringLiteral("Task4.wav");
    default:
        return QString();
    }
}
} // namespace

TreiningProgramm::TreiningProgramm(QWidget *parent, Qt::WindowFlags flags)
    : QMainWindow(parent, flags),
      ui(new TreiningProgrammClass),
      audioInput(new AudioCapture(this)),
      m_programFolder(QCoreApplication::applicationDirPath())
{
    ui->setupUi(this);
    // The form's first size is narrower than the stage pages need (their
    // pictures are 818 pixels wide plus the margins): open wide enough that
    // no picture loses its right edge.
    resize(size().expandedTo(minimumSizeHint()));

    connect(ui->pbStartSoundTest, &QPushButton::clicked, this, &TreiningProgramm::slotStartSoundTest);
    connect(ui->pbStopSoundTest, &QPushButton::clicked, this, &TreiningProgramm::slotStopSoundTest);
    connect(ui->pbCheckTestRecord, &QPushButton::clicked, this, &TreiningProgramm::slotCheckTestRecord);
    connect(ui->pbCheck1, &QPushButton::clicked, this, &TreiningProgramm::slotCheckTask1Record);
    connect(ui->pbCheck21, &QPushButton::clicked, this, &TreiningProgramm::slotCheckTask21Record);
    connect(ui->pbCheck22, &QPushButton::clicked, this, &TreiningProgramm::slotCheckTask22Record);
    connect(ui->pbCheck23, &QPushButton::clicked, this, &TreiningProgramm::slotCheckTask23Record);
    connect(ui->pbCheck24, &QPushButton::clicked, this, &TreiningProgramm::slotCheckTask24Record);
    connect(ui->pbCheck25, &QPushButton::clicked, this, &TreiningProgramm::slotCheckTask25Record);
    connect(ui->pbCheck3, &QPushButton::clicked, this, &TreiningProgramm::slotCheckTask3Record);
    connect(ui->pbCheck4, &QPushButton::clicked, this, &TreiningProgramm::slotCheckTask4Record);
    connect(ui->pbResultsFolder, &QPushButton::clicked, this, &TreiningProgramm::slotOpenResultsFolder);
    connect(ui->pbToPage2, &QPushButton::clicked, this, &TreiningProgramm::slotToPage2);
    connect(ui->pbToPage3, &QPushButton::clicked, this, &TreiningProgramm::slotToPage3);
    connect(ui->pbStartTest, &QPushButton::clicked, this, &TreiningProgramm::slotStartTest);
    for (QPushButton *b : {ui->pbTask1Ready, ui->pbTask1Ready2, ui->pbTask2Ready, ui->pbTask2Ready2,
                           ui->pbTask2Ready3, ui->pbTask2Ready4, ui->pbTask2Ready5, ui->pbTask2Ready6,
                           ui->pbTask3Ready, ui->pbTask3Ready2, ui->pbTask4Ready, ui->pbTask4Ready2})
        connect(b, &QPushButton::clicked, this, &TreiningProgramm::slotReady);
    connect(ui->pbStopTest, &QPushButton::clicked, this, &QWidget::close);
    // The second press of a double click lands on whatever button the first
    // press brought up in the same place: the next stage's ready button,
    // "START TEST", "Завершить". A double click counts as one press.
    for (QPushButton *b : findChildren<QPushButton *>())
        b->installEventFilter(this);

    ui->stackedWidget->setCurrentIndex(0);
    connect(ui->stackedWidget, &QStackedWidget::currentChanged, this, &TreiningProgramm::onPageShown);
    connect(audioInput, &AudioCapture::failed, this, &TreiningProgramm::onCaptureFailed);
    connect(audioInput, &AudioCapture::lost, this, &TreiningProgramm::onCaptureLost);
    recording = false;
    readBuffer.resize(96000);
    startAudioInput();

    for (QProgressBar *bar : {ui->progressBar, ui->progressBar_4, ui->progressBar_7, ui->progressBar_8,
                              ui->progressBar_10, ui->progressBar_12, ui->progressBar_14,
                              ui->progressBar_18, ui->progressBar_21}) {
        // A meter reads nothing until sound arrives: the form's placeholder
        // value would show a level where no microphone is working.
        bar->setValue(0);
        connect(this, &TreiningProgramm::signalSetNewAudioLevel, bar, &QProgressBar::setValue);
    }
}

TreiningProgramm::~TreiningProgramm()
{
    // Destroyed while the window is whole: Qt's capture runs pending events
    // as it goes, which must find nothing left to do here (no tick, no block,
    // no question) and no widget half destroyed.
    m_destroying = true;
    // The pages go with the base class, after this part of the window.
    disconnect(ui->stackedWidget, nullptr, this, nullptr);
    if (m_testRunning) {
        killTimer(timerId);
        m_testRunning = false;
    }
    stopCapture();
    delete audioInput;
    audioInput = nullptr;
    delete m_playback;
    delete ui;
}

int TreiningProgramm::init()
{
    serverUrl = m_build.baseUrl;
    setWindowTitle(m_build.title);
    connect(&downloadManager, &DownloadManager::signalDownloadComplete, this,
            &TreiningProgramm::slotDownloadComplete);
    connect(&downloadManager, &DownloadManager::signalDownloadError, this,
            &TreiningProgramm::slotDownloadError);

    const QString url = TrainerPaths::settingsUrl(serverUrl);
    if (fetch(url, m_descriptionTimeLimitMs) < 0)
        return -1;

    // Replaced whole or not at all: a short write must not leave a cut
    // description behind to be read as the real one.
    const QString path = m_programFolder + QLatin1String("/settings.ini");
    QSaveFile file(path);
    bool stored = file.open(QIODevice::WriteOnly);
    if (stored) {
        file.write(downloadedFiles.value(url));
        stored = file.commit();
    }
    if (!stored) {
        // Without a word the program would just not open: say which folder
        // it needs to write to.
        TrainerMessages::critical(errorTitle, QStringLiteral("Не удалось сохранить описание теста:\n%1")
                                                  .arg(QDir::toNativeSeparators(path)));
        return -2;
    }

    const QString countText = TestDescription::variantCountText(path);
    const std::optional<int> count = TestDescription::variantCountFrom(countText);
    if (!count) {
        // The value as written, and what is wrong with it.
        const QString quoted = excerpt(countText.trimmed());
        QString what;
        switch (TestDescription::countProblem(countText)) {
        case TestDescription::CountProblem::Empty:
            what = QStringLiteral("число вариантов не указано (в строке VariantCount пусто)");
            break;
        case TestDescription::CountProblem::Negative:
            what = QStringLiteral("число вариантов \"%1\" меньше нуля").arg(quoted);
            break;
        case TestDescription::CountProblem::TooLarge:
            what = QStringLiteral("в нём %1 вариантов, а их может быть не больше %2").arg(quoted).arg(kMaxVariantCount);
            break;
        case TestDescription::CountProblem::NotANumber:
        case TestDescription::CountProblem::None:
            what = QStringLiteral("число вариантов \"%1\" не является целым числом").arg(quoted);
            break;
        }
        TrainerMessages::critical(errorTitle, QStringLiteral("Не удалось прочитать описание теста: %1.").arg(what));
        return -2;
    }
    for (int i = 1; i <= *count; ++i)
        ui->listWidget->addItem(QStringLiteral("Вариант №%1").arg(i));
    return 1;
}

int TreiningProgramm::fetchFile(const QString &url)
{
    return fetch(url, 0);
}

int TreiningProgramm::fetch(const QString &url, int timeLimitMs)
{
    // One fetch at a time: the completion flags are shared.
    if (m_fetching || m_closing)
        return -1;
    downloadDone = false;
    downloadFailed = false;
    m_fetchUrl = url;
    m_fetching = true;
    downloadManager.startDownload(QUrl::fromEncoded(url.toLocal8Bit(), QUrl::TolerantMode), timeLimitMs);

    while (!downloadDone && !downloadFailed && !m_closing) {
        QEventLoop loop;
        QTimer::singleShot(100, &loop, &QEventLoop::quit);
        // A loop that does not run its 100 ms means the application is quitting.
        if (loop.exec() != 0)
            m_closing = true;
    }
    m_fetching = false;

    if (m_closing) {
        downloadManager.abortAll();
        return -1;
    }
    if (downloadFailed) {
        TrainerMessages::critical(errorTitle,
                                  QStringLiteral("Ошибка при загрузке данных с сервера! (%1)").arg(downloadError));
        return -1;
    }
    return 0;
}

bool TreiningProgramm::loadVariant(int n)
{
    const TestDescription::Variant v =
        TestDescription::readVariant(m_programFolder + QLatin1String("/settings.ini"), n);
    for (int i = 0; i < 4; ++i) {
        questionTime[i] = v.questionTime[i];
        answerTime[i] = v.answerTime[i];
    }
    for (int i = 0; i < 12; ++i)
        pictureNames[i] = v.pictureNames[i];

    loadingBar.setWindowTitle(QStringLiteral("Загрузка файлов..."));
    loadingBar.setValue(0);
    loadingBar.setMaximum(0);

    const QByteArray format = v.pictureFormat();
    QPixmap loaded[12];
    for (int i = 0; i < 12; ++i) {
        // A picture name names a file in the server's Data folder, nothing else.
        if (!TrainerPaths::isAcceptablePictureName(pictureNames[i])) {
            TrainerMessages::critical(
                errorTitle, QStringLiteral("Ошибка при загрузке данных с сервера! (%1)")
                                .arg(QStringLiteral("недопустимое имя файла \"%1\"").arg(pictureNames[i])));
            return false;
        }
        const QString url = TrainerPaths::pictureUrl(serverUrl, pictureNames[i]);
        if (fetchFile(url) < 0)
            return false;
        const QByteArray bytes = downloadedFiles.value(url);
        loaded[i].loadFromData(bytes, format.constData());
        // A picture of the other format, misnamed, stays blank as it always
        // has; bytes that are no picture at all (an error page sent as the
        // file) fail as a download does, before the test can start without it.
        if (loaded[i].isNull() && QImage::fromData(bytes).isNull()) {
            TrainerMessages::critical(
                errorTitle, QStringLiteral("Ошибка при загрузке данных с сервера! (%1)")
                                .arg(QStringLiteral("файл \"%1\" не является картинкой").arg(excerpt(pictureNames[i]))));
            return false;
        }
    }
    for (int i = 0; i < 12; ++i)
        pictures[i] = loaded[i];

    QLabel *const labels[12] = {ui->lblTask1Image1, ui->lblTask2Image1, ui->lblTask3Image1,
                                ui->lblTask4Image1, ui->lblTask1Image2, ui->lblTask2Image2,
                                ui->lblTask2Image3, ui->lblTask2Image4, ui->lblTask2Image5,
                                ui->lblTask2Image6, ui->lblTask3Image2, ui->lblTask4Image2};
    for (int i = 0; i < 12; ++i)
        labels[i]->setPixmap(pictures[i]);

    QProgressBar *const questionBars[4] = {ui->progressBar_2, ui->progressBar_5, ui->progressBar_16,
                                           ui->progressBar_19};
    QLabel *const questionLabels[4] = {ui->label_10, ui->label_15, ui->label_38, ui->label_46};
    for (int i = 0; i < 4; ++i)
        questionBars[i]->setMaximum(questionTime[i]);
    for (int i = 0; i < 4; ++i)
        questionBars[i]->setValue(questionTime[i]);
    for (int i = 0; i < 4; ++i)
        questionLabels[i]->setText(formatTime(questionTime[i]));

    // Answer bars in page order; Task 2's time serves its five answers.
    QProgressBar *const answerBars[8] = {ui->progressBar_3,  ui->progressBar_6,  ui->progressBar_9,
                                         ui->progressBar_11, ui->progressBar_13, ui->progressBar_15,
                                         ui->progressBar_17, ui->progressBar_20};
    QLabel *const answerLabels[8] = {ui->label_12, ui->label_18, ui->label_23, ui->label_27,
                                     ui->label_31, ui->label_35, ui->label_42, ui->label_49};
    const int answerTask[8] = {0, 1, 1, 1, 1, 1, 2, 3};
    for (int i = 0; i < 8; ++i)
        answerBars[i]->setMaximum(answerTime[answerTask[i]]);
    for (int i = 0; i < 8; ++i)
        answerBars[i]->setValue(answerTime[answerTask[i]]);
    for (int i = 0; i < 8; ++i)
        answerLabels[i]->setText(formatTime(answerTime[answerTask[i]]));
    return true;
}

QString TreiningProgramm::formatTime(int seconds)
{
    return TrainerPaths::formatTime(seconds);
}

void TreiningProgramm::slotToPage2()
{
    if (m_loading || m_closing)
        return;
    if (!ui->listWidget->currentItem()) {
        TrainerMessages::critical(errorTitle, QStringLiteral("Вы не выбрали вариант теста!"));
        return;
    }
    connect(&downloadManager, &DownloadManager::signalDownloadProgress, this,
            &TreiningProgramm::slotDownloadProgress, Qt::UniqueConnection);

    // The first page waits while the variant loads: a second "Далее" or a
    // changed choice would start a second load inside this one.
    m_loading = true;
    ui->page->setEnabled(false);
    loadingBar.setFixedWidth(400);
    loadingBar.setTextVisible(false);
    loadingBar.setValue(0);
    loadingBar.show();

    const int n = ui->listWidget->currentRow() + 1;
    const bool ok = loadVariant(n);

    loadingBar.hide();
    ui->page->setEnabled(true);
    m_loading = false;
    if (m_closing)
        return;
    if (!ok) {
        TrainerMessages::critical(
            errorTitle, QStringLiteral("Произошла ошибка при загрузке данных для выбранного варианта теста!"));
        return;
    }

    // The answers must have somewhere to go before the test may start.
    const QString folder = TrainerPaths::resultsFolder(m_programFolder, ui->leFIO->text(), n,
                                                       QDateTime::currentDateTime());
    if (!QDir().mkpath(folder)) {
        TrainerMessages::critical(
            errorTitle, QStringLiteral("Не удалось создать папку для ваших ответов:\n%1").arg(folder));
        return;
    }
    resultsFolder = folder;
    ui->stackedWidget->setCurrentIndex(1);
    ui->leResultsFolder->setText(resultsFolder);
}

void TreiningProgramm::slotDownloadComplete(QString fileUrl, QByteArray downloadFile)
{
    downloadedFiles[fileUrl] = downloadFile;
    // Callers look the body up by the text they asked for, which the URL
    // parser may have written differently.
    if (m_fetching && fileUrl != m_fetchUrl)
        downloadedFiles[m_fetchUrl] = downloadFile;
    downloadDone = true;
}

void TreiningProgramm::slotDownloadError(QString errDescr)
{
    downloadError = errDescr;
    downloadFailed = true;
}

void TreiningProgramm::slotDownloadProgress(qint64, qint64) {}

bool TreiningProgramm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick && qobject_cast<QPushButton *>(watched))
        return true;
    return QMainWindow::eventFilter(watched, event);
}

void TreiningProgramm::closeEvent(QCloseEvent *event)
{
    if (m_testRunning) {
        // The test ends here; an answer being spoken keeps what was said so
        // far, in the file its stage would have written.
        killTimer(timerId);
        m_testRunning = false;
        const QString file = answerFile(stage);
        if (recording && !file.isEmpty()) {
            drainCapture();
            recording = false;
            Recording answer = takeRecording(resultsFolder + file);
            if (!answer.write())
                m_unsaved.append(answer);
        }
    }
    recording = false;
    if (m_asking) {
        // Closed from under the question already shown: a second one must
        // not stack on it, so what waits gets one last try.
        for (Recording &answer : m_unsaved)
            answer.write();
        m_unsaved.clear();
    } else {
        // What could not be written is asked about before the window goes,
        // as during the test.
        askAboutUnsaved();
    }

    // A wait in progress gives up; the loading window must not keep the
    // program alive once the main window has gone.
    if (m_fetching) {
        m_closing = true;
        downloadManager.abortAll();
    }
    loadingBar.hide();
    QMainWindow::closeEvent(event);
}

// ---------------------------------------------------------------------------
// Audio capture

QAudioFormat TreiningProgramm::requestedFormat()
{
    QAudioFormat format;
    format.setSampleRate(44100);
    format.setChannelCount(2);
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

void TreiningProgramm::useCaptureFormat(const QAudioFormat &format)
{
    // The WAV header must describe the bytes that follow it: blocks are turned
    // into 16-bit samples, and rate and channels are the device's own.
    sampleRate = format.sampleRate();
    channels = static_cast<qint16>(format.channelCount());
    m_sampleFormat = format.sampleFormat();
    m_frameBytes = qMax(1, format.bytesPerFrame());
}

void TreiningProgramm::startAudioInput()
{
    sampleRate = 44100;
    channels = 2;
    useCaptureFormat(requestedFormat());
    // Returns at once; without a microphone the program runs on, and no
    // block comes.
    audioInput->start(requestedFormat());
    useCaptureFormat(audioInput->format());
    audioStream = audioInput->stream();
    if (audioStream)
        connect(audioStream, &QIODevice::readyRead, this, &TreiningProgramm::slotAudioReadyRead);
}

void TreiningProgramm::stopCapture()
{
    if (audioStream)
        disconnect(audioStream, nullptr, this, nullptr);
    audioStream = nullptr;
    if (audioInput)
        audioInput->stop();
}

void TreiningProgramm::setAudioStream(QIODevice *stream, const QAudioFormat &format)
{
    stopCapture();
    m_streamGiven = true;
    useCaptureFormat(format);
    audioStream = stream;
    if (audioStream)
        connect(audioStream, &QIODevice::readyRead, this, &TreiningProgramm::slotAudioReadyRead);
}

bool TreiningProgramm::hasInput() const
{
    return m_streamGiven ? !audioStream.isNull() : audioInput->isActive();
}

bool TreiningProgramm::openInput(int page)
{
    if (!m_streamGiven) {
        // Afresh each time: a sound system that came back, or a microphone
        // plugged in or chosen meanwhile, is what the student speaks into.
        stopCapture();
        m_capturePage = page;
        startAudioInput();
    }
    const bool input = hasInput();
    if (!input)
        emit signalSetNewAudioLevel(0);
    return input;
}

void TreiningProgramm::startRecording(int page)
{
    const bool input = openInput(page);
    // Said on the page, once for each recording without input (a capture
    // that fails to start says so when it does); the test runs on.
    sayOnPage(page, input ? QString() : noInput(page, AudioCapture::Failure::NoMicrophone));
    recording = true;
}

void TreiningProgramm::sayOnPage(int page, const QString &text)
{
    QLabel *note = nullptr;
    QWidget *meter[2] = {nullptr, nullptr}; // caption and bar of an answer page
    switch (page) {
    case 1:
        note = ui->lblMicrophone;
        break;
    case Task1Answer + 2:
        note = ui->lblMicrophone1, meter[0] = ui->label_6, meter[1] = ui->progressBar_4;
        break;
    case Task21Answer + 2:
        note = ui->lblMicrophone21, meter[0] = ui->label_20, meter[1] = ui->progressBar_7;
        break;
    case Task22Answer + 2:
        note = ui->lblMicrophone22, meter[0] = ui->label_21, meter[1] = ui->progressBar_8;
        break;
    case Task23Answer + 2:
        note = ui->lblMicrophone23, meter[0] = ui->label_25, meter[1] = ui->progressBar_10;
        break;
    case Task24Answer + 2:
        note = ui->lblMicrophone24, meter[0] = ui->label_29, meter[1] = ui->progressBar_12;
        break;
    case Task25Answer + 2:
        note = ui->lblMicrophone25, meter[0] = ui->label_33, meter[1] = ui->progressBar_14;
        break;
    case Task3Answer + 2:
        note = ui->lblMicrophone3, meter[0] = ui->label_44, meter[1] = ui->progressBar_18;
        break;
    case Task4Answer + 2:
        note = ui->lblMicrophone4, meter[0] = ui->label_51, meter[1] = ui->progressBar_21;
        break;
    default:
        return;
    }
    note->setText(text);
    note->setVisible(!text.isEmpty());
    // On an answer page the note stands in the meter's place.
    for (QWidget *w : meter) {
        if (w)
            w->setVisible(text.isEmpty());
    }
}

void TreiningProgramm::onPageShown(int page)
{
    // The microphone page says at once when there is nothing to check; a
    // microphone plugged in since the start is taken up here.
    if (page != 1 || m_destroying)
        return;
    // A capture still starting tells its failure here.
    if (hasInput())
        m_capturePage = page;
    const bool input = hasInput() || openInput(page);
    sayOnPage(page, input ? QString() : noMicrophoneForCheck);
}

void TreiningProgramm::onCaptureFailed(AudioCapture::Failure why)
{
    stopCapture();
    emit signalSetNewAudioLevel(0);
    // Said on the page that wanted the input, once for this start.
    if (m_capturePage >= 0 && !m_destroying)
        sayOnPage(m_capturePage, noInput(m_capturePage, why));
}

void TreiningProgramm::onCaptureLost(AudioCapture::Loss why)
{
    // What was caught until the loss still belongs to the recording, and
    // stays in the buffer for its file. Then the capture and its stream are
    // gone; the meters fall with them.
    drainCapture();
    stopCapture();
    emit signalSetNewAudioLevel(0);
    // Said where a recording was cut short; otherwise the next recording
    // says what it finds.
    if (recording && !m_destroying)
        sayOnPage(ui->stackedWidget->currentIndex(), why == AudioCapture::Loss::SoundSystem ? soundSystemStopped
                                                     : why == AudioCapture::Loss::SoundSystemStalled
                                                         ? soundSystemNotAnswering
                                                         : microphoneStopped);
}

namespace {
PcmConvert::Format convertFormat(QAudioFormat::SampleFormat format)
{
    switch (format) {
    case QAudioFormat::UInt8:
        return PcmConvert::Format::UInt8;
    case QAudioFormat::Int32:
        return PcmConvert::Format::Int32;
    case QAudioFormat::Float:
        return PcmConvert::Format::Float;
    default:
        return PcmConvert::Format::Int16;
    }
}
} // namespace

void TreiningProgramm::slotAudioReadyRead()
{
    readCapturedBlock();
}

void TreiningProgramm::drainCapture()
{
    // Bounded: a source that produces as fast as it is read must not hold
    // the stage's end for ever.
    for (int i = 0; i < 64 && readCapturedBlock(); ++i) {
    }
}

bool TreiningProgramm::readCapturedBlock()
{
    if (!audioStream)
        return false;
    const PcmConvert::Format format = convertFormat(m_sampleFormat);
    const int sampleBytes = PcmConvert::bytesPerSample(format);
    // As much as is ready, at most what fills readBuffer once converted, and
    // whole frames only: a part frame waits for the next block, so the
    // channels never swap places in the recording.
    const qint64 ready = audioStream->bytesAvailable();
    qint64 want = qMin<qint64>(ready, readBuffer.size() / 2 * sampleBytes);
    want -= want % m_frameBytes;
    if (want <= 0)
        return false;

    qint64 len;
    if (format == PcmConvert::Format::Int16) {
        len = audioStream->read(readBuffer.data(), want);
    } else {
        if (m_rawBuffer.size() < want)
            m_rawBuffer.resize(readBuffer.size() / 2 * sampleBytes);
        const qint64 raw = audioStream->read(m_rawBuffer.data(), want);
        if (raw <= 0)
            return false;
        const qint64 count = raw / sampleBytes;
        PcmConvert::toInt16(format, m_rawBuffer.constData(), count, reinterpret_cast<int16_t *>(readBuffer.data()));
        len = count * 2;
    }
    if (len <= 0)
        return false;

    auto *samples = reinterpret_cast<int16_t *>(readBuffer.data());
    const qint64 n = len / 2;
    AudioBlock::smooth(samples, n);
    if (recording) {
        // A recording stops growing where its WAV sizes would overflow.
        const qint64 frame = qint64(qMax<int>(1, channels)) * 2;
        const qint64 limit = m_recordLimit - m_recordLimit % frame;
        const qint64 room = qMax<qint64>(0, limit - recordBuffer.size());
        const qint64 take = qMin(len, room);
        if (take > 0)
            recordBuffer.append(readBuffer.constData(), take);
    }
    emit signalSetNewAudioLevel(AudioBlock::level(samples, n));
    return true;
}

bool TreiningProgramm::Recording::write()
{
    return WavWriter::write(path, data, rate, channels, &reason);
}

TreiningProgramm::Recording TreiningProgramm::takeRecording(const QString &path)
{
    Recording taken{path, recordBuffer, quint32(qMax(0, sampleRate)), quint16(qMax<qint16>(0, channels)), {}};
    recordBuffer.clear();
    return taken;
}

void TreiningProgramm::writeWavFile(const QString &path)
{
    Recording answer = takeRecording(path);
    if (answer.write())
        return;
    m_unsaved.append(answer);
    if (!m_offering) {
        // Asked once the running handler has finished: the message box's own
        // event loop must not deliver a tick in the middle of a stage's end.
        m_offering = true;
        QTimer::singleShot(0, this, &TreiningProgramm::offerUnsavedAnswers);
    }
}

void TreiningProgramm::offerUnsavedAnswers()
{
    // A question already shown (the window's close asks too) takes these in
    // its turn; none is asked while the window is being destroyed.
    if (m_asking || m_destroying)
        return;
    askAboutUnsaved();
}

void TreiningProgramm::askAboutUnsaved()
{
    // The test runs on behind the question; answers that fail meanwhile
    // wait their turn instead of stacking boxes.
    const QPointer<TreiningProgramm> self(this);
    while (!m_unsaved.isEmpty()) {
        Recording answer = m_unsaved.constFirst();
        m_asking = true;
        const bool again = TrainerMessages::retry(
            errorTitle, QStringLiteral("Не удалось записать файл с ответом:\n%1\n\nПричина: %2.")
                            .arg(answer.path, answer.reason));
        if (!self)
            return;
        m_asking = false;
        if (m_unsaved.isEmpty())
            break; // the window was closed meanwhile and had its last try
        if (again && !answer.write()) {
            m_unsaved.first().reason = answer.reason;
            continue;
        }
        m_unsaved.removeFirst();
    }
    m_offering = false;
}

// ---------------------------------------------------------------------------
// Microphone check

void TreiningProgramm::slotStartSoundTest()
{
    // What was caught before the press is not part of the recording.
    drainCapture();
    startRecording(1);
    ui->pbStartSoundTest->setEnabled(false);
    ui->pbStopSoundTest->setEnabled(true);
}

void TreiningProgramm::slotStopSoundTest()
{
    // The last words, already caught, belong to the recording.
    drainCapture();
    recording = false;
    ui->pbStartSoundTest->setEnabled(true);
    ui->pbStopSoundTest->setEnabled(false);
    // A recording without sound has nothing to hear.
    ui->pbCheckTestRecord->setEnabled(!recordBuffer.isEmpty());
    writeWavFile(resultsFolder + QLatin1String("Test.wav"));
}

void TreiningProgramm::slotToPage3()
{
    recording = false;
    recordBuffer.clear();
    ui->stackedWidget->setCurrentIndex(2);
    QFile::remove(resultsFolder + QLatin1String("Test.wav"));
}

// ---------------------------------------------------------------------------
// Playback and the results folder

void TreiningProgramm::playResult(const QString &fileName)
{
    // A new press replaces the sound still playing, over a connection of its
    // own; nothing here waits for the sound system.
    delete m_playback;
    auto *playback = new AudioPlayback(resultsFolder + fileName, this);
    connect(playback, &AudioPlayback::failed, this,
            [this, fileName](AudioPlayback::Problem why) { onPlaybackFailed(fileName, why); });
    m_playback = playback;
    playback->play();
}

void TreiningProgramm::onPlaybackFailed(const QString &fileName, AudioPlayback::Problem why)
{
    QString reason;
    switch (why) {
    case AudioPlayback::Problem::BadFile:
        reason = QStringLiteral("файл не читается как запись");
        break;
    case AudioPlayback::Problem::NoOutput:
        reason = QStringLiteral("не найдено устройство для вывода звука");
        break;
    case AudioPlayback::Problem::SoundSystemLost:
        reason = QStringLiteral("звуковая система перестала работать");
        break;
    case AudioPlayback::Problem::SoundSystemStalled:
        reason = QStringLiteral("звуковая система не отвечает");
        break;
    case AudioPlayback::Problem::NoSoundSystem:
    case AudioPlayback::Problem::None:
        reason = QStringLiteral("звуковая система недоступна");
        break;
    }
    const bool cutShort =
        why == AudioPlayback::Problem::SoundSystemLost || why == AudioPlayback::Problem::SoundSystemStalled;
    const QString text = cutShort ? QStringLiteral("Прослушивание прервано:\n%1\n\nПричина: %2.")
                                  : QStringLiteral("Не удалось прослушать запись:\n%1\n\nПричина: %2.");
    // Told once the play's own handler has returned: a press during the
    // message may replace the play.
    QTimer::singleShot(0, this, [text = text.arg(QDir::toNativeSeparators(resultsFolder + fileName), reason)] {
        TrainerMessages::critical(errorTitle, text);
    });
}

AudioPlayback *TreiningProgramm::playback() const
{
    return m_playback;
}

QPushButton *TreiningProgramm::playButton(int stage) const
{
    switch (stage) {
    case Task1Answer:
        return ui->pbCheck1;
    case Task21Answer:
        return ui->pbCheck21;
    case Task22Answer:
        return ui->pbCheck22;
    case Task23Answer:
        return ui->pbCheck23;
    case Task24Answer:
        return ui->pbCheck24;
    case Task25Answer:
        return ui->pbCheck25;
    case Task3Answer:
        return ui->pbCheck3;
    case Task4Answer:
        return ui->pbCheck4;
    default:
        return nullptr;
    }
}

void TreiningProgramm::slotCheckTestRecord() { playResult(QStringLiteral("Test.wav")); }
void TreiningProgramm::slotCheckTask1Record() { playResult(QStringLiteral("Task1.wav")); }
void TreiningProgramm::slotCheckTask21Record() { playResult(QStringLiteral("Task2_1.wav")); }
void TreiningProgramm::slotCheckTask22Record() { playResult(QStringLiteral("Task2_2.wav")); }
void TreiningProgramm::slotCheckTask23Record() { playResult(QStringLiteral("Task2_3.wav")); }
void TreiningProgramm::slotCheckTask24Record() { playResult(QStringLiteral("Task2_4.wav")); }
void TreiningProgramm::slotCheckTask25Record() { playResult(QStringLiteral("Task2_5.wav")); }
void TreiningProgramm::slotCheckTask3Record() { playResult(QStringLiteral("Task3.wav")); }
void TreiningProgramm::slotCheckTask4Record() { playResult(QStringLiteral("Task4.wav")); }

void TreiningProgramm::slotOpenResultsFolder()
{
#ifdef Q_OS_WIN
    QString folder = resultsFolder;
    folder.replace(QLatin1Char('/'), QLatin1Char('\\'));
    QProcess::startDetached(QStringLiteral("explorer.exe"), {folder});
#else
    QDesktopServices::openUrl(QUrl::fromLocalFile(resultsFolder));
#endif
}

// ---------------------------------------------------------------------------
// The test: twelve stages on one countdown

void TreiningProgramm::slotStartTest()
{
    ui->stackedWidget->setCurrentIndex(3);
    stage = Task1Preparation;
    timerId = startTimer(m_tickInterval, Qt::PreciseTimer);
    m_testRunning = true;
}

void TreiningProgramm::slotReady()
{
    QPushButton *const buttons[12] = {ui->pbTask1Ready,  ui->pbTask1Ready2, ui->pbTask2Ready,
                                      ui->pbTask2Ready2, ui->pbTask2Ready3, ui->pbTask2Ready4,
                                      ui->pbTask2Ready5, ui->pbTask2Ready6, ui->pbTask3Ready,
                                      ui->pbTask3Ready2, ui->pbTask4Ready,  ui->pbTask4Ready2};
    auto *sender = qobject_cast<QPushButton *>(QObject::sender());
    for (int i = 0; i < 12; ++i) {
        if (buttons[i] == sender) {
            endStage(i + 1);
            return;
        }
    }
}

void TreiningProgramm::endStage(int finished)
{
    // Recording off, file written and the next recording on, all in this one
    // handler: no captured block falls between two files or into both. What
    // the capture already holds belongs to the stage now ending.
    drainCapture();
    const QString file = answerFile(finished);
    if (!file.isEmpty()) {
        recording = false;
        // An answer without sound has nothing to hear.
        playButton(finished)->setEnabled(!recordBuffer.isEmpty());
        writeWavFile(resultsFolder + file);
    }
    ui->stackedWidget->setCurrentIndex(finished + 3);
    if (finished == Task4Answer) {
        if (m_testRunning) {
            killTimer(timerId);
            m_testRunning = false;
        }
        return;
    }
    stage = finished + 1;
    if (!answerFile(stage).isEmpty())
        startRecording(stage + 2);
}

void TreiningProgramm::tick()
{
    if (!m_testRunning || stage < Task1Preparation || stage > Task4Answer)
        return;
    QProgressBar *const bars[12] = {ui->progressBar_2,  ui->progressBar_3,  ui->progressBar_5,
                                    ui->progressBar_6,  ui->progressBar_9,  ui->progressBar_11,
                                    ui->progressBar_13, ui->progressBar_15, ui->progressBar_16,
                                    ui->progressBar_17, ui->progressBar_19, ui->progressBar_20};
    QLabel *const labels[12] = {ui->label_10, ui->label_12, ui->label_15, ui->label_18,
                                ui->label_23, ui->label_27, ui->label_31, ui->label_35,
                                ui->label_38, ui->label_42, ui->label_46, ui->label_49};
    QProgressBar *bar = bars[stage - 1];
    QLabel *label = labels[stage - 1];
    // A stage without time (0 or less, or a missing key) ends at its first
    // tick; counted down it would never reach 0.
    if (bar->maximum() <= 0) {
        label->setText(formatTime(0));
        endStage(stage);
        return;
    }
    bar->setValue(bar->value() - 1);
    label->setText(formatTime(bar->value()));
    if (bar->value() <= 0)
        endStage(stage);
}

void TreiningProgramm::timerEvent(QTimerEvent *event)
{
    if (m_testRunning && event->timerId() == timerId)
        tick();
    else
        QMainWindow::timerEvent(event);
}
