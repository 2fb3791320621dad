#include "worktxt.h"

#include "application.h"
#include "courseerror.h"
#include "lessonwindow.h"
#include "main.h"
#include "mediaplayer.h"
#include "messages.h"
#include "pagecontrol.h"
#include "pagedocument.h"
#include "pagehighlighter.h"
#include "platform.h"
#include "shell.h"
#include "skin.h"
#include "strconv.h"

#include <QDir>
#include <QPixmap>
#include <QSignalBlocker>
#include <QSlider>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

TWorkTxtFrm *WorkTxtFrm = nullptr;

namespace {

const QString kPause = QStringLiteral("Pause");
// The first letter is the Cyrillic capital Es, as the course has always shown it.
const QString kContinue = QStringLiteral("\u0421ontinue");
const QString kBeginUnit = QStringLiteral("Begin unit");
const QString kEndUnit = QStringLiteral("End unit");
const QString kPlayCycle = QStringLiteral("Play cycle");

QString sentenceId(int n) { return QStringLiteral("t%1").arg(n); }

} // namespace

TWorkTxtFrm::TWorkTxtFrm(QWidget *parent) : FramedForm(parent), BaseDir(QDir::currentPath())
{
    setObjectName("WorkTxtFrm");
    // A dialog border: the learner cannot resize it, even when start-up stops
    // before it sets the layout's size.
    setOuterWidth(986);
    setOuterHeight(605);
    createButtons(Panel2, 5);
    m11->setHint(QStringLiteral("Run"));
    m22->setHint(kPause);
    m33->setHint(QStringLiteral("Stop"));
    m44->setHint(QStringLiteral("Help"));
    m55->setHint(QStringLiteral("Exit"));

    // The loop button: state picture below, highlight above it, hot spot on top.
    c = new Picture(Panel2);
    c->setObjectName("c");
    ca = new Picture(Panel2);
    ca->setObjectName("ca");
    ca->hide();
    caa = new HotSpot(Panel2);
    caa->setObjectName("caa");
    caa->setHint(kBeginUnit);
    caa->raise();

    Platform &platform = Platform::current();
    MediaPlayer1 = platform.createMediaPlayer(this);

    Splitter1 = new QSplitter(Qt::Horizontal, Panel3);
    Splitter1->setObjectName("Splitter1");
    Splitter1->setHandleWidth(1);
    Splitter1->setChildrenCollapsible(false);
    Splitter1->setStyleSheet(QStringLiteral("QSplitter::handle { background-color: black; }"));
    CppWebBrowser1 = platform.createPageControl(Splitter1);
    CppWebBrowser1->setObjectName("CppWebBrowser1");
    CppWebBrowser2 = platform.createPageControl(Splitter1);
    CppWebBrowser2->setObjectName("CppWebBrowser2");
    CppWebBrowser2->setPageName(QStringLiteral("translation page"));
    Splitter1->addWidget(CppWebBrowser1->widget());
    Splitter1->addWidget(CppWebBrowser2->widget());
    // The text pane keeps its width when the window changes size.
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);

    TrackBar1 = new QSlider(Qt::Horizontal, Panel3);
    TrackBar1->setObjectName("TrackBar1");
    TrackBar1->setRange(0, 100);
    TrackBar1->setPageStep(1);
    TrackBar1->setSingleStep(1);
    TrackBar1->setTickInterval(1);
    TrackBar1->setTickPosition(QSlider::TicksBelow);

    auto *client = new QVBoxLayout(Panel3);
    client->setContentsMargins(0, 0, 0, 0);
    client->setSpacing(0);
    client->addWidget(Splitter1, 1);
    client->addWidget(TrackBar1);
    setTextPaneWidth(489);

    Timer1 = new QTimer(this);
    Timer1->setInterval(250);

    connect(CppWebBrowser1, &PageControl::DocumentComplete, this,
            [this] { handle([this] { CppWebBrowser1DocumentComplete(); }); });
    connect(CppWebBrowser2, &PageControl::DocumentComplete, this,
            [this] { handle([this] { CppWebBrowser2DocumentComplete(); }); });
    connect(m11, &HotSpot::clicked, this, [this] { handle([this] { m11Click(); }); });
    connect(m22, &HotSpot::clicked, this, [this] { handle([this] { m22Click(); }); });
    connect(m33, &HotSpot::clicked, this, [this] { handle([this] { m33Click(); }); });
    connect(m44, &HotSpot::clicked, this, [this] { handle([this] { m44Click(); }); });
    connect(m55, &HotSpot::clicked, this, [this] { handle([this] { m55Click(); }); });
    connect(caa, &HotSpot::clicked, this, [this] { handle([this] { caaClick(); }); });
    connect(Timer1, &QTimer::timeout, this, [this] { handle([this] { Timer1Timer(); }); });
    // A lesson sound that cannot be heard is reported as one that cannot be
    // opened; the highlight, which follows the sound, stops with it.
    connect(MediaPlayer1, &MediaPlayer::playFailed, this, [this](const QString &message) {
        Timer1->stop();
        handle([&message] { throw CourseError(message, CourseError::Kind::Device); });
    });
    connect(m11, &HotSpot::mouseMoved, this, &TWorkTxtFrm::m11MouseMove);
    connect(m22, &HotSpot::mouseMoved, this, &TWorkTxtFrm::m22MouseMove);
    connect(m33, &HotSpot::mouseMoved, this, &TWorkTxtFrm::m33MouseMove);
    connect(m44, &HotSpot::mouseMoved, this, &TWorkTxtFrm::m44MouseMove);
    connect(m55, &HotSpot::mouseMoved, this, &TWorkTxtFrm::m55MouseMove);
    connect(caa, &HotSpot::mouseMoved, this, &TWorkTxtFrm::caaMouseMove);
    connect(Image4, &Picture::mouseMoved, this, &TWorkTxtFrm::Image4MouseMove);

    connect(TrackBar1, &QSlider::valueChanged, this, &TWorkTxtFrm::onTrackBarValueChanged);
    connect(TrackBar1, &QSlider::actionTriggered, this, &TWorkTxtFrm::onTrackBarAction);
    connect(TrackBar1, &QSlider::sliderReleased, this, [this] { handle([this] { TrackBar1Change(); }); });
    connect(TrackBar1, &QSlider::rangeChanged, this, &TWorkTxtFrm::onTrackBarRangeChanged);
}

TWorkTxtFrm::~TWorkTxtFrm()
{
    // The documents belong to the page controls; only drop our references.
    Document = nullptr;
    TranslationDocument = nullptr;
}

void TWorkTxtFrm::setTextPaneWidth(int width)
{
    m_textPaneWidth = qMax(0, width);
    QWidget *pane = CppWebBrowser1->widget();
    pane->setMinimumWidth(0);
    pane->setMaximumWidth(QWIDGETSIZE_MAX);
    const int total = qMax(Splitter1->width(), m_textPaneWidth + 1);
    Splitter1->setSizes({m_textPaneWidth, total - m_textPaneWidth});
}

int TWorkTxtFrm::textPaneWidth() const
{
    const QList<int> sizes = Splitter1->sizes();
    return isVisible() && !sizes.isEmpty() ? sizes.first() : m_textPaneWidth;
}

void TWorkTxtFrm::showEvent(QShowEvent *event)
{
    FramedForm::showEvent(event);
    // A fixed width given to the pane stands for the width asked for; the
    // splitter takes it over so that the learner can still drag it.
    QWidget *pane = CppWebBrowser1->widget();
    if (pane->minimumWidth() == pane->maximumWidth())
        m_textPaneWidth = pane->minimumWidth();
    // The splitter only knows its own width once shown; the width the layout
    // and the dispatcher asked for applies to each showing.
    setTextPaneWidth(m_textPaneWidth);
    if (MainFrm && MainFrm != parentWidget() && MainFrm->isVisible())
        move(MainFrm->frameGeometry().center() - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2));
}

void TWorkTxtFrm::done(int result)
{
    handle([this] { FormClose(); });
    FramedForm::done(result);
}

bool TWorkTxtFrm::takeLesson(const LessonRow &lesson)
{
    const bool playback = lesson.type == TLessonType::ltPlayRecording;
    BaseDir = lesson.BaseDir;
    LessonType = lesson.code;
    if (playback) {
        c->hide();
        caa->hide();
    }
    setWindowTitle(lesson.title());
    CppWebBrowser1->Navigate(lesson.textFile());
    CppWebBrowser2->Navigate(lesson.translationFile());
    if (playback)
        Marks.loadFromFile(lesson.userMarks());
    else
        Marks.loadFromFile(lesson.marksFile());
    if (playback && Marks.count() == 0) {
        Platform::current().messages().show(Messages::Kind::Notice, applicationTitle(),
                                            QStringLiteral("Sound file empty."));
        return false;
    }
    Timer1->stop();
    CurrentLine = 1;
    LastHighlighted = 1;
    PositionMs = 0;
    LessonWindow::setTrackBarMax(TrackBar1, Marks.count() - 1);
    MediaPlayer1->FileName = playback ? lesson.tempWav() : lesson.soundFile();
    MediaPlayer1->Open();
    setTextPaneWidth((outerWidth() - Image1->width() - Image2->width() - 6) / 2);
    DocumentReady = 0;
    TranslationReady = 0;
    Paused = 0;
    CyclePlaying = 0;
    UnitButtonState = 0;
    m22->setHint(QStringLiteral("Pause"));
    caa->setHint(QStringLiteral("Begin unit"));
    LoadUnitButtonPictures(0);
    TrackBar1->setValue(0);
    if (playback)
        TrackBar1->setEnabled(false);
    return true;
}

void TWorkTxtFrm::handle(const std::function<void()> &handler)
{
    runHandler(handler);
}

// --- Pages ---------------------------------------------------------------

void TWorkTxtFrm::takeDocuments()
{
    Document = CppWebBrowser1->Document();
    TranslationDocument = CppWebBrowser2->Document();
}

PageDocument &TWorkTxtFrm::textDoc() const
{
    // A document the control no longer holds may be gone: use what it holds now.
    PageDocument *doc = Document ? CppWebBrowser1->Document() : nullptr;
    if (!doc)
        throw CourseError(QStringLiteral("The text page has not been loaded"), CourseError::Kind::Page);
    return *doc;
}

PageDocument &TWorkTxtFrm::translationDoc() const
{
    PageDocument *doc = TranslationDocument ? CppWebBrowser2->Document() : nullptr;
    if (!doc)
        throw CourseError(QStringLiteral("The translation page has not been loaded"), CourseError::Kind::Page);
    return *doc;
}

// Scroll to and highlight n in the text pane, then in the translation pane.
void TWorkTxtFrm::showSentence(int n)
{
    PageHighlighter::ScrollTo(textDoc(), n);
    PageHighlighter::Highlight(textDoc(), n);
    PageHighlighter::ScrollTo(translationDoc(), n);
    PageHighlighter::Highlight(translationDoc(), n);
}

void TWorkTxtFrm::unhighlightBoth(int n)
{
    PageHighlighter::Unhighlight(textDoc(), n);
    unhighlightTranslation(n);
}

// The translation pane knows no comments: it goes back to "text" unread.
void TWorkTxtFrm::unhighlightTranslation(int n)
{
    translationDoc().setClassName(sentenceId(n), QStringLiteral("text"));
}

void TWorkTxtFrm::markRange()
{
    for (int i = UnitStart; i <= UnitEnd; ++i) {
        PageHighlighter::MarkLoop(textDoc(), i);
        PageHighlighter::MarkLoop(translationDoc(), i);
    }
}

void TWorkTxtFrm::clearRange()
{
    for (int i = UnitStart; i <= UnitEnd; ++i)
        unhighlightBoth(i);
}

int TWorkTxtFrm::markAt(int line) const { return StrToInt(Marks.line(line)); }

// Our own position changes run the change handler directly, so that its
// failure ends the handler that moved the bar.
void TWorkTxtFrm::setTrackBarPosition(int position)
{
    const int before = TrackBar1->value();
    {
        const QSignalBlocker blocker(TrackBar1);
        TrackBar1->setValue(position);
    }
    if (TrackBar1->value() != before)
        TrackBar1Change();
}

// --- Track bar events -------------------------------------------------------

void TWorkTxtFrm::onTrackBarValueChanged()
{
    m_trackBarChanged = true;
    handle([this] { TrackBar1Change(); });
}

// The learner's action runs the change handler even when it leaves the
// position where it was; the value change, if any, comes right after the action.
void TWorkTxtFrm::onTrackBarAction(int action)
{
    if (action == QAbstractSlider::SliderNoAction)
        return;
    m_trackBarChanged = false;
    QTimer::singleShot(0, this, [this] {
        if (!m_trackBarChanged)
            handle([this] { TrackBar1Change(); });
    });
}

void TWorkTxtFrm::onTrackBarRangeChanged(int min, int max)
{
    if (min < 0 || max < 0) {
        // A lesson without marks asks for -1: keep the maximum we had.
        TrackBar1->setRange(0, m_lastValidMaximum);
        return;
    }
    m_lastValidMaximum = max;
}

// --- Handlers ---------------------------------------------------------------

void TWorkTxtFrm::CppWebBrowser1DocumentComplete()
{
    Document = CppWebBrowser1->Document();
    if (DocumentReady != 0)
        return;
    PageHighlighter::ScrollTo(textDoc(), 1);
    PageHighlighter::Highlight(textDoc(), 1);
    ++DocumentReady;
}

void TWorkTxtFrm::CppWebBrowser2DocumentComplete()
{
    TranslationDocument = CppWebBrowser2->Document();
    if (TranslationReady != 0)
        return;
    PageHighlighter::ScrollTo(translationDoc(), 1);
    PageHighlighter::Highlight(translationDoc(), 1);
    ++TranslationReady;
}

// Plays from the start of the current sentence (Run and Continue).
void TWorkTxtFrm::startPlay()
{
    PositionMs = CurrentLine <= 2 ? 0 : markAt(CurrentLine - 2);
    MediaPlayer1->setPosition(PageHighlighter::SentenceStart(Marks, CurrentLine));
    MediaPlayer1->Play();
    Timer1->start();
    Paused = 0;
    m22->setHint(kPause);
}

void TWorkTxtFrm::m11Click()
{
    if (Timer1->isActive())
        return;
    TrackBar1->setEnabled(false);
    takeDocuments();
    startPlay();
}

void TWorkTxtFrm::m22Click()
{
    if (Paused == 0) {
        MediaPlayer1->Pause();
        TrackBar1->setEnabled(true);
        Timer1->stop();
        Paused = 1;
        m22->setHint(kContinue);
    } else {
        TrackBar1->setEnabled(false);
        startPlay();
    }
}

void TWorkTxtFrm::m33Click()
{
    TrackBar1->setEnabled(true);
    if (Timer1->isActive())
        MediaPlayer1->Stop();
    if (CurrentLine > 1) {
        unhighlightBoth(CurrentLine - 1);
        unhighlightBoth(CurrentLine);
    }
    showSentence(1);
    if (CyclePlaying == 1)
        clearRange();
    CyclePlaying = 0;
    CurrentLine = 1;
    PositionMs = 0;
    // While the timer still runs, the jump only takes the documents.
    setTrackBarPosition(0);
    Timer1->stop();
}

void TWorkTxtFrm::m44Click()
{
    Platform::current().shell().openLessonHelp(BaseDir, LessonType);
}

void TWorkTxtFrm::m55Click() { close(); }

void TWorkTxtFrm::LoadUnitButtonPictures(int state)
{
    static const char *const names[3][2] = {
        {"gdata\\c1.jpg", "gdata\\c2a.jpg"},
        {"gdata\\c2.jpg", "gdata\\c1a.jpg"},
        {"gdata\\c3.jpg", "gdata\\c3a.jpg"},
    };
    if (state < 0 || state > 2)
        return;
    // Skin pictures, read as start-up reads the others (size limit included).
    const QPixmap statePicture = Skin::loadPicture(QLatin1String(names[state][0]));
    const QPixmap highlight = Skin::loadPicture(QLatin1String(names[state][1]));
    c->setPicture(statePicture);
    ca->setPicture(highlight);
}

void TWorkTxtFrm::caaClick()
{
    if (Timer1->isActive())
        return;
    switch (UnitButtonState) {
    case 0:
        if (CurrentLine < 2)
            return;
        LoadUnitButtonPictures(1);
        UnitButtonState = 1;
        UnitStart = CurrentLine;
        caa->setHint(kEndUnit);
        PageHighlighter::MarkLoop(textDoc(), UnitStart);
        PageHighlighter::MarkLoop(translationDoc(), UnitStart);
        break;
    case 1:
        if (CurrentLine <= UnitStart)
            return;
        LoadUnitButtonPictures(2);
        UnitButtonState = 2;
        UnitEnd = CurrentLine;
        caa->setHint(kPlayCycle);
        markRange();
        break;
    case 2:
        LoadUnitButtonPictures(0);
        CyclePlaying = 1;
        UnitButtonState = 0;
        caa->setHint(kBeginUnit);
        markRange();
        CurrentLine = UnitStart - 1;
        TrackBar1->setEnabled(false);
        PositionMs = CurrentLine > 1 ? markAt(CurrentLine - 1) : 0;
        MediaPlayer1->setPosition(markAt(UnitStart - 2));
        MediaPlayer1->Play();
        Timer1->start();
        break;
    default:
        break;
    }
}

void TWorkTxtFrm::Timer1Timer()
{
    try {
        if (Marks.count() < CurrentLine - 1)
            return;
        if (CyclePlaying == 0)
            normalStep();
        else
            loopStep();
    } catch (...) {
        // The error box runs a modal loop that would deliver further ticks.
        Timer1->stop();
        throw;
    }
}

void TWorkTxtFrm::normalStep()
{
    if (PageHighlighter::MarkPassed(Marks, CurrentLine, PositionMs, Timer1->interval())) {
        ++CurrentLine;
        setTrackBarPosition(TrackBar1->value() + 1);
        if (CurrentLine <= Marks.count()) {
            if (CurrentLine > 1)
                unhighlightBoth(CurrentLine - 1);
            showSentence(CurrentLine);
        }
    }
    if (CurrentLine == Marks.count() + 1) {
        // The lesson has ended: back to sentence 1.
        TrackBar1->setEnabled(true);
        if (Timer1->isActive())
            MediaPlayer1->Stop();
        if (CurrentLine > 1)
            unhighlightBoth(CurrentLine - 1);
        showSentence(1);
        CurrentLine = 1;
        PositionMs = 0;
        setTrackBarPosition(0);
        Timer1->stop();
    }
    PositionMs = MediaPlayer1->Position();
}

void TWorkTxtFrm::loopStep()
{
    if (CurrentLine > 1)
        unhighlightBoth(CurrentLine - 1);
    showSentence(CurrentLine);
    markRange();
    // Inside the range the class is now "cycle", which highlights as "instext".
    showSentence(CurrentLine);
    if (PageHighlighter::MarkPassed(Marks, CurrentLine, PositionMs, Timer1->interval())) {
        ++CurrentLine;
        setTrackBarPosition(TrackBar1->value() + 1);
    }
    if (CurrentLine > UnitEnd) {
        // Restart the range; the next step comes a full interval later.
        CurrentLine = UnitStart - 1;
        Timer1->stop();
        MediaPlayer1->Pause();
        MediaPlayer1->setPosition(markAt(UnitStart - 2));
        MediaPlayer1->Play();
        Timer1->start();
    }
    PositionMs = MediaPlayer1->Position();
}

void TWorkTxtFrm::TrackBar1Change()
{
    takeDocuments();
    if (Timer1->isActive())
        return;
    const int position = TrackBar1->value();
    CurrentLine = position + 1;
    PositionMs = markAt(position);
    if (CurrentLine > 1)
        unhighlightBoth(CurrentLine - 1);
    if (CurrentLine <= TrackBar1->maximum())
        unhighlightBoth(CurrentLine + 1);
    unhighlightBoth(LastHighlighted);
    LastHighlighted = CurrentLine;
    if (CyclePlaying == 1)
        markRange();
    PageHighlighter::ScrollTo(textDoc(), CurrentLine);
    PageHighlighter::Highlight(textDoc(), CurrentLine);
    PageHighlighter::ScrollTo(translationDoc(), CurrentLine);
    translationDoc().setClassName(sentenceId(CurrentLine), QStringLiteral("instext"));
    MediaPlayer1->setPosition(PositionMs);
}

void TWorkTxtFrm::FormClose()
{
    // A highlight step left running on a hidden window would restart a loop's
    // sound after the window has gone.
    Timer1->stop();
    MediaPlayer1->Stop();
}

// --- Image-button highlights -----------------------------------------------

void TWorkTxtFrm::hoverOnly(Picture *shown) { showOnly(shown, {m1, m2, m3, m4, m5, ca}); }

void TWorkTxtFrm::m11MouseMove() { hoverOnly(m1); }
void TWorkTxtFrm::m22MouseMove() { hoverOnly(m2); }
void TWorkTxtFrm::m33MouseMove() { hoverOnly(m3); }
void TWorkTxtFrm::m44MouseMove() { hoverOnly(m4); }
void TWorkTxtFrm::m55MouseMove() { hoverOnly(m5); }
void TWorkTxtFrm::caaMouseMove() { hoverOnly(ca); }
void TWorkTxtFrm::Image4MouseMove() { hoverOnly(nullptr); }
