#pragma once

#include "audiocapture.h"
#include "audioplayback.h"
#include "downloadmanager.h"
#include "trainerbuild.h"

#include <QAudioFormat>
#include <QByteArray>
#include <QList>
#include <QMainWindow>
#include <QMap>
#include <QPixmap>
#include <QPointer>
#include <QProgressBar>
#include <QString>

class QCloseEvent;
class QIODevice;
class QPushButton;
class QTimerEvent;
class TreiningProgrammClass;

// The trainer's one window: name and variant, microphone check, twelve timed
// stages and the results. One attempt per run.
class TreiningProgramm : public QMainWindow
{
    Q_OBJECT
public:
    // The value of `stage`; stage s shows the page with index s + 2.
    enum TestStage {
        Task1Preparation = 1,
        Task1Answer,
        Task2Preparation,
        Task21Answer,
        Task22Answer,
        Task23Answer,
        Task24Answer,
        Task25Answer,
        Task3Preparation,
        Task3Answer,
        Task4Preparation,
        Task4Answer
    };

    explicit TreiningProgramm(QWidget *parent = nullptr, Qt::WindowFlags flags = {});
    ~TreiningProgramm() override;

    // Which content server and title; set before init().
    void setBuild(const TrainerBuild &build) { m_build = build; }
    // The folder that holds "settings.ini" and "Results" (default: the program's folder).
    void setProgramFolder(const QString &folder) { m_programFolder = folder; }
    QString programFolder() const { return m_programFolder; }

    // Downloads the test description, stores it and lists the variants.
    // 1 on success, -1 when the download failed, -2 when it cannot be stored.
    int init();
    // Downloads one URL and waits for it: 0 on success (the body is in
    // downloadedFiles under url), -1 on failure (after the message).
    int fetchFile(const QString &url);
    // The most the start-up download of the description may take in all: a
    // server that sends it a byte at a time must not keep the program
    // waiting, windowless, for ever.
    static constexpr int defaultDescriptionTimeLimitMs = 60000;
    void setDescriptionTimeLimit(int ms) { m_descriptionTimeLimitMs = ms; }
    // Reads variant n (from 1) and downloads its twelve pictures.
    bool loadVariant(int n);
    static QString formatTime(int seconds);

    // Starts capture from the sound server's microphone, over a new
    // connection; returns at once. Without it the program runs on.
    void startAudioInput();
    // Ends the capture in use, if any: the one way it is ended.
    void stopCapture();
    // Writes the recording buffer as a WAV file and empties the buffer. A
    // recording that cannot be written is kept, and once the running handler
    // is done the student may try again (one question at a time).
    void writeWavFile(const QString &path);

    // One countdown tick: what the 1000 ms timer does each second.
    void tick();
    // The countdown's period (default 1000 ms); takes effect at the test's start.
    void setTickInterval(int ms) { m_tickInterval = ms; }
    // Takes captured blocks from stream, in the given format, instead of the
    // input device (which is closed and not opened again). Lets a test feed
    // blocks of its own.
    void setAudioStream(QIODevice *stream, const QAudioFormat &format);
    // The 44100 Hz, 2 channel, 16-bit format that capture asks for.
    static QAudioFormat requestedFormat();
    // Most bytes one recording may hold: its WAV sizes must fit 32 bits.
    void setRecordLimit(qint64 bytes) { m_recordLimit = bytes; }
    qint64 recordLimit() const { return m_recordLimit; }
    // The play started by the last playback button, if any.
    AudioPlayback *playback() const;

    TreiningProgrammClass *ui;
    QString serverUrl;
    DownloadManager downloadManager;
    bool downloadDone;
    bool downloadFailed;
    QString downloadError;
    QMap<QString, QByteArray> downloadedFiles;
    int questionTime[4];
    int answerTime[4];
    QString pictureNames[12];
    QPixmap pictures[12];
    QProgressBar loadingBar;
    int stage;
    int timerId;
    AudioCapture *audioInput;       // owns the capture; a child of the window
    QPointer<QIODevice> audioStream; // where blocks are read: null once it is gone
    QByteArray readBuffer;
    QByteArray recordBuffer;
    bool recording;
    QString resultsFolder;
    int sampleRate;
    qint16 channels;

signals:
    void signalSetNewAudioLevel(int level);

public slots:
    void slotStartSoundTest();
    void slotStopSoundTest();
    void slotCheckTestRecord();
    void slotCheckTask1Record();
    void slotCheckTask21Record();
    void slotCheckTask22Record();
    void slotCheckTask23Record();
    void slotCheckTask24Record();
    void slotCheckTask25Record();
    void slotCheckTask3Record();
    void slotCheckTask4Record();
    void slotToPage2();
    void slotToPage3();
    void slotStartTest();
    void slotReady();
    void slotAudioReadyRead();
    void slotOpenResultsFolder();
    void slotDownloadComplete(QString fileUrl, QByteArray downloadFile);
    void slotDownloadError(QString errDescr);
    void slotDownloadProgress(qint64 bytesReceived, qint64 bytesTotal);

protected:
    void timerEvent(QTimerEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A finished recording on its way to its WAV file.
    struct Recording {
        QString path;
        QByteArray data;
        quint32 rate;
        quint16 channels;
        QString reason; // why the last write failed
        bool write();
    };

    void endStage(int finished);
    // Handles one captured block; false when nothing could be read.
    bool readCapturedBlock();
    // Takes in what the capture has caught but not yet handed over, under the
    // recording state as it stands.
    void drainCapture();
    // The recording buffer as the file path will hold it; empties the buffer.
    Recording takeRecording(const QString &path);
    void offerUnsavedAnswers();
    // Asks about each answer not written yet, oldest first, until it is
    // written or given up.
    void askAboutUnsaved();
    // Input to record from: the capture that starts or runs, or a test's stream.
    bool hasInput() const;
    // Opens the microphone afresh (unless a test gave the stream); a start
    // that fails is told on the page with the given index. False when there
    // is no input at all (a test's stream that is gone).
    bool openInput(int page);
    // Recording on, from the microphone taken afresh, on the page with the
    // given index, which says when there is no input.
    void startRecording(int page);
    // Shows text about the microphone on a page that records, or hides what
    // it showed when text is empty.
    void sayOnPage(int page, const QString &text);
    void onPageShown(int page);
    void onCaptureFailed(AudioCapture::Failure why);
    void onCaptureLost(AudioCapture::Loss why);
    void playResult(const QString &fileName);
    void onPlaybackFailed(const QString &fileName, AudioPlayback::Problem why);
    // The playback button of an answer stage's file, or of the check.
    QPushButton *playButton(int stage) const;
    void useCaptureFormat(const QAudioFormat &format);
    // fetchFile with a limit on the whole transfer (0: none).
    int fetch(const QString &url, int timeLimitMs);

    TrainerBuild m_build;
    QString m_programFolder;
    QString m_fetchUrl;      // the text the running fetch was asked for
    bool m_fetching = false;
    bool m_loading = false;  // a variant is loading
    bool m_closing = false;  // the window was closed; waits give up
    int m_descriptionTimeLimitMs = defaultDescriptionTimeLimitMs;

    int m_tickInterval = 1000;
    bool m_testRunning = false; // from the test's start to the end of the last stage
    QAudioFormat::SampleFormat m_sampleFormat = QAudioFormat::Int16; // as captured
    int m_frameBytes = 4;       // bytes of one captured frame
    QByteArray m_rawBuffer;     // a block before conversion, when not 16-bit
    qint64 m_recordLimit = 0x7FFFFFFF; // the buffer's size was a signed 32-bit count
    QPointer<AudioPlayback> m_playback;
    int m_capturePage = -1;     // where a failed start of the capture is told
    QList<Recording> m_unsaved; // not written yet, oldest first
    bool m_offering = false;        // the question about them is due or shown
    bool m_asking = false;          // the question is shown
    bool m_streamGiven = false;     // blocks come from a test's stream
    bool m_destroying = false;
};
