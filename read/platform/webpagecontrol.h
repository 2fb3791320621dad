#pragma once

#include "pagecontrol.h"

#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <memory>
#include <optional>

class QWebEngineView;
class WebPageControl;

// The document of the page loaded in a WebPageControl. Element classes are
// read from a model taken once when the page finished loading; writes and
// clicks update the model and go to the page in order, without waiting for it.
// Elements are found the way the page's `all` collection finds them: by id,
// or by name for named elements such as <a name="a1">.
class WebPageDocument : public PageDocument
{
public:
    bool hasElement(const QString &id) const override;
    QString className(const QString &id) const override;
    void setClassName(const QString &id, const QString &className) override;
    void click(const QString &id) override;
    void fetchInputs(std::function<void(const Inputs &)> done) override;
    void fetchMarkup(std::function<void(const Markup &)> done) override;

private:
    friend class WebPageControl;
    explicit WebPageDocument(WebPageControl *control) : m_control(control) {}
    int require(const QString &id) const;
    // Takes the model from the page's answer to the load-time read.
    void replace(int token, const QVariantList &elements);

    WebPageControl *m_control;
    int m_token = 0;                 // which loaded page the model describes
    qsizetype m_markupPartChars = qsizetype(4) << 20;
    int m_lastRead = 0;              // names each markup read in the page
    QHash<QString, int> m_index;     // id or name -> element
    QStringList m_classes;           // class of each element
};

class PageNotice;
class QEventLoop;

// The page control over Qt WebEngine. Course files are served by our own URL
// scheme (see coursescheme.h).
//
// A page never holds the program: its dialogs are shown in its own pane, not
// in boxes of their own, and a page that keeps us waiting is never ended on a
// timer alone while the learner looks at it. It is the learner who chooses to
// wait or to stop it; only a page whose window has been closed is ended
// without a word. Whatever happens to the page is said in its pane.
class WebPageControl : public PageControl
{
    Q_OBJECT
public:
    explicit WebPageControl(QWidget *parentWidget);
    ~WebPageControl() override;

    void Navigate(const QString &coursePath) override;
    PageDocument *Document() override;
    QWidget *widget() override;

    QWebEngineView *view() const;
    // How long a page may keep us waiting, for a load or an answer, before
    // the learner is asked whether to wait for it or to stop it. Any progress
    // of the page starts the time afresh; time in a page's dialog never
    // counts. Tests make it short.
    static constexpr int DefaultResponseLimitMs = 10000;
    static void setResponseLimit(int ms);
    // The page's markup comes over in parts of this many characters (tests
    // make them small).
    void setMarkupPartChars(qsizetype chars) { m_document->m_markupPartChars = chars; }

    enum class Dialog { Alert, Confirm, Prompt };
    // A dialog the page asks for, shown in its pane. Returns once the learner
    // answers it, or at once, unanswered, when the page may not hold one.
    bool pageDialog(Dialog kind, const QString &text, const QString &value, QString *result);

private:
    friend class WebPageDocument;
    void pageLoaded();
    using Answer = std::function<void(const std::optional<QVariant> &)>;
    // Runs a script in our own script world of the page, but only while the
    // page still shows the document of `token`. The callback then gets the
    // script's result, or nothing when the page gave none (another page is
    // shown, the page's process is gone); it never runs once the control is
    // gone.
    void run(int token, const QString &body, Answer done = {});
    // The page's process has ended: by our hand, by a crash, or otherwise.
    void processEnded(int status);
    // Whoever waits hears "none", with m_silence saying why.
    void answerAllWithNone();
    // Whether the page owes us anything: a load, its description, an answer.
    bool owes() const;
    // Whether the learner is being asked whether to wait for the page.
    bool unresponsive() const;
    // Runs the watch while the page owes something and may be timed.
    void watch();
    // The page did something, or the learner chose to wait for it: whatever
    // was asked about it is put away, and the watch starts afresh.
    void watchAfresh();
    // The watch ran out.
    void unanswered();
    // Ends the page's process; `quietly` when nobody looks at the page.
    void stopPage(bool quietly);
    void load();
    void endDialog();
    bool eventFilter(QObject *watched, QEvent *event) override;

    QPointer<QWebEngineView> m_view;
    // A child of the view, which may go before the control does.
    QPointer<PageNotice> m_notice;
    std::unique_ptr<WebPageDocument> m_document;
    bool m_loaded = false;           // a page has completed at least once
    int m_lastToken = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    QHash<quint64, Answer> m_waiting;   // answers owed by the page, by request
    quint64 m_lastRequest = 0;
    bool m_processGone = false;         // until the next load starts one
    QTimer m_deadline;
    QUrl m_wanted;                      // the page last asked for
    bool m_loading = false;             // asked for, not loaded yet
    bool m_describing = false;          // loaded, description not in yet
    // We end the page's process, and say so once it has gone, or not.
    enum class Stopping { No, Quietly, Telling } m_stopping = Stopping::No;
    bool m_retried = false;             // the wanted page was asked for again
    bool m_retryWanted = false;         // once the stopped process is gone
    bool m_closed = false;              // the window was closed
    QEventLoop *m_dialogLoop = nullptr; // the page's dialog being answered
    int m_dialogs = 0;                  // dialogs the shown page asked for
    bool m_dialogsRefused = false;      // the learner wants no more of them
    QString m_silence = PageDocument::noAnswer();   // why an answer is none
};
