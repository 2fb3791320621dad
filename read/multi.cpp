#include "multi.h"

#include "ansitext.h"
#include "application.h"
#include "courseerror.h"
#include "lessonwindow.h"
#include "main.h"
#include "messages.h"
#include "pagecontrol.h"
#include "platform.h"
#include "shell.h"

#include <QFileDialog>
#include <QPalette>
#include <QPointer>
#include <QSaveFile>
#include <QTimer>
#include <QVBoxLayout>

TMultiFrm *MultiFrm = nullptr;

namespace {

void writeAnswerFile(const QString &path, const QByteArray &bytes)
{
    // Written beside the target and renamed over it, so a failed write never
    // leaves a truncated earlier answer behind. Only in a folder where no new
    // file can be made is a writable answer file written in place.
    QSaveFile file(path);
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly)
        || file.write(bytes) != bytes.size()
        || !file.commit()) {
        file.cancelWriting();
        throw CourseError(QStringLiteral("Cannot create file %1").arg(path), CourseError::Kind::FileOpen);
    }
}

} // namespace

TMultiFrm::TMultiFrm(QWidget *parent) : FramedForm(parent)
{
    setObjectName("MultiFrm");
    setOuterWidth(934);
    setOuterHeight(619);

    Label1 = createCountdownLabel();

    CppWebBrowser1 = Platform::current().createPageControl(Panel3);
    CppWebBrowser1->setObjectName("CppWebBrowser1");
    auto *pageLayout = new QVBoxLayout(Panel3);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addWidget(CppWebBrowser1->widget());
    // A new page makes an answer still on its way from the old one meaningless.
    connect(CppWebBrowser1, &PageControl::DocumentComplete, this, [this] {
        ++m_generation;
        m_checkPending = false;
        closeBusyNote();
    });

    createButtons(Panel2, 5);
    m22->hide();   // no action in this window

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] { runHandler([this] { Timer1Timer(); }); });

    connect(m11, &HotSpot::clicked, this, [this] { runHandler([this] { m11Click(); }); });
    connect(m33, &HotSpot::clicked, this, [this] { runHandler([this] { m33Click(); }); });
    connect(m44, &HotSpot::clicked, this, [this] { runHandler([this] { m44Click(); }); });
    connect(m55, &HotSpot::clicked, this, [this] { runHandler([this] { m55Click(); }); });

    saveDialog = [this](const QString &offered) { return runSaveDialog(offered); };
}

void TMultiFrm::setVisible(bool visible)
{
    if (!visible) {
        Timer1->stop();
        ++m_generation;
        m_checkPending = false;
        closeBusyNote();
    } else if (!isVisible() && MainFrm && MainFrm != parentWidget() && MainFrm->isVisible()) {
        // Opens centred on the main window.
        move(MainFrm->frameGeometry().center() - QPoint(width() / 2, height() / 2));
    }
    FramedForm::setVisible(visible);
}

bool TMultiFrm::takeLesson(const LessonRow &lesson)
{
    // A limit of 0 or below means no time limit: no countdown runs, so the
    // page can be checked or saved any time.
    if (lesson.type == TLessonType::ltFreeText)
        Label1->hide();
    setWindowTitle(lesson.title());
    Mode = lesson.type == TLessonType::ltChoiceTest ? QStringLiteral("multi") : QStringLiteral("txt");
    CppWebBrowser1->Navigate(lesson.textFile());
    LessonWindow::startCountdown(this, lesson.timeLimit());
    return true;
}

void TMultiFrm::messageBox(const QString &title, const QString &text)
{
    Platform::current().messages().show(Messages::Kind::Box, title, text);
}

void TMultiFrm::m11Click()
{
    if (SecondsLeft > 0 && !Timer1->isActive())
        Timer1->start();
}

void TMultiFrm::m33Click()
{
    check(false);
}

void TMultiFrm::m44Click()
{
    // The help page of the lesson type of the entry that opened this lesson.
    if (!MainFrm)
        return;
    Platform::current().shell().openLessonHelp(MainFrm->BaseDir, MainFrm->TypeList.line(MainFrm->selectedRow()));
}

void TMultiFrm::m55Click()
{
    Timer1->stop();
    close();
}

void TMultiFrm::Timer1Timer()
{
    --SecondsLeft;
    Label1->setText(QStringLiteral("Time countdown: %1 seconds").arg(SecondsLeft));
    if (SecondsLeft == 0)
        check(true);
}

PageDocument &TMultiFrm::document()
{
    PageDocument *doc = CppWebBrowser1->Document();
    if (!doc)
        throw CourseError(QStringLiteral("The lesson page has not loaded"), CourseError::Kind::Page);
    return *doc;
}

void TMultiFrm::check(bool timeOut)
{
    // The countdown pauses while the result is shown, and no tick can start a
    // second check meanwhile.
    Timer1->stop();
    if (Mode != QLatin1String("multi") && Mode != QLatin1String("txt"))
        return;
    // The seconds left are below zero only on a page without a time limit (a
    // limit of 0 or below starts no countdown): it can be saved at any time.
    // The learner's answers live in the page; one request at a time. A page
    // busy with a large paste answers only when it is done: the check then
    // goes on by itself, and a press meanwhile is told so.
    if (m_checkPending) {
        showBusyNote();
        return;
    }
    PageDocument &doc = document();
    m_checkPending = true;
    const quint64 generation = m_generation;
    QPointer<TMultiFrm> self(this);
    if (Mode == QLatin1String("multi")) {
        doc.fetchInputs([self, generation, timeOut](const PageDocument::Inputs &inputs) {
            if (!self || self->m_generation != generation)
                return;
            self->m_checkPending = false;
            self->closeBusyNote();
            runHandler([&] { self->finishChoiceCheck(inputs, timeOut); });
        });
    } else {
        doc.fetchMarkup([self, generation](const PageDocument::Markup &markup) {
            if (!self || self->m_generation != generation)
                return;
            self->m_checkPending = false;
            self->closeBusyNote();
            runHandler([&] { self->finishFreeText(markup); });
        });
    }
}

void TMultiFrm::showBusyNote()
{
    if (m_busyNote)
        return;
    // Modal to this window only and without a loop of its own: the page's
    // answer still comes, and the note goes away with it.
    auto *note = new QMessageBox(QMessageBox::Information, applicationTitle(),
                                 QStringLiteral("The lesson page is still busy. The check goes on as soon as it answers."),
                                 QMessageBox::Ok, this);
    note->setObjectName("BusyNote");
    note->setAttribute(Qt::WA_DeleteOnClose);
    m_busyNote = note;
    note->open();
}

void TMultiFrm::closeBusyNote()
{
    if (m_busyNote)
        m_busyNote->close();
}

TMultiFrm::ChoiceResult TMultiFrm::evaluateChoices(const PageDocument::Inputs &inputs)
{
    ChoiceResult r;
    // Shared by both tests and never reset: consecutive errors on options of
    // one question count once.
    QString lastName;
    // Reads one value of the option; a value the element lacks ends the check.
    struct Missing
    {
    };
    QString id;
    auto read = [&r, &id](const auto &value, const char *what) {
        if (!value) {
            r.failure = QStringLiteral("The option element \"%1\" has no \"%2\"").arg(id, QLatin1String(what));
            throw Missing{};
        }
        return *value;
    };
    try {
        for (int n = 1; n <= inputs.count; ++n) {
            id = QStringLiteral("q%1").arg(n);
            const auto it = inputs.byId.constFind(id);
            if (it == inputs.byId.cend())
                break;
            const PageDocument::Input &el = *it;
            // A right answer left unticked; the values are read in this order.
            const QString rtype = read(el.rtype, "rtype");
            if (rtype == QLatin1String("1") && !read(el.checked, "Checked")) {
                const QString name = read(el.name, "name");
                if (name != lastName) {
                    ++r.errors;
                    lastName = name;
                }
            }
            // A wrong answer ticked.
            if (read(el.checked, "Checked") && rtype == QLatin1String("0")) {
                const QString name = read(el.name, "name");
                if (name != lastName) {
                    ++r.errors;
                    lastName = name;
                }
                r.wrongFeedback.append(QStringLiteral("f%1").arg(n));
            }
        }
    } catch (const Missing &) {
    }
    return r;
}

QString TMultiFrm::resultText(int errors, bool timeOut)
{
    if (errors == 0)
        return QStringLiteral("All correct");
    // The time-out form has always reported one more than it counted.
    return QStringLiteral("Number of errors: %1").arg(timeOut ? errors + 1 : errors);
}

void TMultiFrm::finishChoiceCheck(const PageDocument::Inputs &inputs, bool timeOut)
{
    if (!inputs.failure.isEmpty())
        throw CourseError(inputs.failure, CourseError::Kind::Page);
    const ChoiceResult r = evaluateChoices(inputs);
    PageDocument &doc = document();
    // A missing feedback element ends the check here, before any result.
    for (const QString &id : r.wrongFeedback)
        doc.setClassName(id, QStringLiteral("instext"));
    if (!r.failure.isEmpty())
        throw CourseError(r.failure, CourseError::Kind::Page);
    messageBox(QStringLiteral("Results"), resultText(r.errors, timeOut));
}

void TMultiFrm::finishFreeText(const PageDocument::Markup &markup)
{
    // Too large, or the page gone: the window stays open and says why.
    if (markup.failure == PageDocument::notResponding(CppWebBrowser1->pageName()))
        throw CourseError(markup.failure + QStringLiteral(". The answer has not been saved."), CourseError::Kind::Page);
    if (!markup.failure.isEmpty())
        throw CourseError(markup.failure, CourseError::Kind::Page);
    const QByteArray bytes = AnsiText::toPageBytes(markup.text) + "\r\n";
    const QString path = saveDialog(m_saveFileName);
    // A cancelled dialog keeps the window and the learner's answer: closing it
    // would lose the text. Exit still leaves.
    if (path.isEmpty())
        return;
    m_saveFileName = path;
    // A file that cannot be written leaves the window open for another try.
    writeAnswerFile(path, bytes);
    close();
}

QString TMultiFrm::runSaveDialog(const QString &offered)
{
    if (!SaveDialog1) {
        SaveDialog1 = new QFileDialog(this);
        SaveDialog1->setObjectName("SaveDialog1");
        SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
        SaveDialog1->setDefaultSuffix(QStringLiteral("htm"));
        SaveDialog1->setNameFilter(QStringLiteral("HTML (*.htm)"));
        // The learner's own file: replaced without a question.
        SaveDialog1->setOption(QFileDialog::DontConfirmOverwrite);
    }
    if (!offered.isEmpty())
        SaveDialog1->selectFile(offered);
    if (SaveDialog1->exec() != QDialog::Accepted)
        return {};
    return SaveDialog1->selectedFiles().value(0);
}
