#pragma once

#include "framedform.h"
#include "lessonrow.h"
#include "pagecontrol.h"
#include "pagedocument.h"

#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <functional>

class QFileDialog;

// The choice test ("multi") and the free-text answer page ("txt").
// takeLesson() fills the public fields and controls before exec().
class TMultiFrm : public FramedForm
{
    Q_OBJECT
public:
    explicit TMultiFrm(QWidget *parent = nullptr);

    QLabel *Label1;                 // the countdown line
    PageControl *CppWebBrowser1;    // the lesson page
    QTimer *Timer1;                 // 1000 ms countdown, stopped at creation
    QFileDialog *SaveDialog1 = nullptr;  // made on first use

    int SecondsLeft = 0;
    QString Mode;                   // "multi", "txt", or empty: the check does nothing

    // Prepares the window for a lesson of its types from the lesson's row.
    // Raises CourseError at the step that fails (a bad time limit: after the
    // page was asked for). True: the window is to be shown.
    bool takeLesson(const LessonRow &lesson);

    void m11Click();    // Run
    void m33Click();    // Check
    void m44Click();    // Help
    void m55Click();    // Exit
    void Timer1Timer(); // one countdown step

    // The file name the save dialog offers next (the one chosen last).
    QString saveFileName() const { return m_saveFileName; }

    // Asks for the free-text target file, offering `offered`; returns the
    // chosen path or empty when cancelled. Replaced by tests.
    std::function<QString(const QString &offered)> saveDialog;

    // The choice check over the page's inputs: the error count and the
    // feedback elements ("f" + N) of the wrong options that are ticked. An
    // option without a value the check reads ends the check there: `failure`
    // then says which, and what came before it stays as found.
    struct ChoiceResult
    {
        int errors = 0;
        QStringList wrongFeedback;
        QString failure;
    };
    static ChoiceResult evaluateChoices(const PageDocument::Inputs &inputs);
    // The text of the "Results" box.
    static QString resultText(int errors, bool timeOut);

    // Hiding the window in any way stops the countdown and drops a check
    // whose answer has not come back from the page yet.
    void setVisible(bool visible) override;

private:
    void messageBox(const QString &title, const QString &text);
    void check(bool timeOut);
    void finishChoiceCheck(const PageDocument::Inputs &inputs, bool timeOut);
    void finishFreeText(const PageDocument::Markup &markup);
    PageDocument &document();
    QString runSaveDialog(const QString &offered);
    // Says that the page has not answered the check yet.
    void showBusyNote();
    void closeBusyNote();

    // Bumped whenever a pending page answer must be ignored (window hidden,
    // new page loaded).
    quint64 m_generation = 0;
    bool m_checkPending = false;
    QPointer<QMessageBox> m_busyNote;
    QString m_saveFileName;
};

extern TMultiFrm *MultiFrm;
