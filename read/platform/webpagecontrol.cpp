#include "webpagecontrol.h"

#include "courseerror.h"
#include "coursescheme.h"
#include "enginecommandline.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <signal.h>
#include <utility>

namespace {

// The scheme must be known before the application object exists; doing it
// here covers the reader and every test that links the page control.
const bool schemeRegistered = (CourseScheme::registerScheme(), true);

// Goes nowhere but to course pages: links, forms, scripts and frames alike.
// New windows are never made (the page's default). Its dialogs go to the
// control, which shows them in the page's own pane.
class CoursePage : public QWebEnginePage
{
public:
    CoursePage(WebPageControl *control, QObject *parent) : QWebEnginePage(parent), m_control(control) {}

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool) override
    {
        return CourseScheme::mayNavigate(url);
    }
    void javaScriptAlert(const QUrl &, const QString &text) override
    {
        if (m_control)
            m_control->pageDialog(WebPageControl::Dialog::Alert, text, {}, nullptr);
    }
    // The engine asks here too before a page is left that wants a word first.
    bool javaScriptConfirm(const QUrl &, const QString &text) override
    {
        return m_control && m_control->pageDialog(WebPageControl::Dialog::Confirm, text, {}, nullptr);
    }
    bool javaScriptPrompt(const QUrl &, const QString &text, const QString &value, QString *result) override
    {
        return m_control && m_control->pageDialog(WebPageControl::Dialog::Prompt, text, value, result);
    }

private:
    QPointer<WebPageControl> m_control;
};

// Our scripts run in a world of their own: they see the page's elements but
// none of the page's script variables, and the page cannot see theirs.
constexpr quint32 kWorld = QWebEngineScript::ApplicationWorld;

// A text as a script literal.
QString literal(const QString &text)
{
    const QByteArray json = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(json.mid(1, json.size() - 2));
}

// The engine pastes long text into an editable element in time that grows
// with the square of its length (10 MB kept the page busy for many minutes,
// and nothing could be read from it meanwhile), and so does inserting many
// nodes into it one at a time. A long paste of plain text goes in as one
// element of text nodes and line breaks instead.
const char *const kLongPaste = R"(
document.addEventListener('paste', function (e) {
    var text = e.clipboardData ? e.clipboardData.getData('text/plain') : '';
    if (text.length < %1) return;
    var selection = window.getSelection();
    if (!selection || !selection.rangeCount) return;
    var range = selection.getRangeAt(0);
    var node = range.commonAncestorContainer;
    var host = node.nodeType === 1 ? node : node.parentElement;
    if (!host || !host.isContentEditable) return;
    e.preventDefault();
    var lines = text.split(/\r\n|\r|\n/);
    // An answer that could never be saved is not pasted: laying out tens of
    // megabytes keeps the page busy for many minutes. The next check says
    // how large it was; any later typing forgets it.
    var size = text.length + 3 * (lines.length - 1);
    if (size > %3) {
        window.courseRefusedPaste = size;
        return;
    }
    delete window.courseRefusedPaste;
    var parts = document.createDocumentFragment();
    for (var i = 0; i < lines.length; ++i) {
        if (i) parts.appendChild(document.createElement('br'));
        // A very long line is laid out quickly only in pieces, each ending
        // where a character ends.
        var line = lines[i];
        for (var at = 0; at < line.length;) {
            var end = Math.min(at + %2, line.length);
            if (end < line.length && (line.charCodeAt(end - 1) & 0xFC00) === 0xD800) --end;
            parts.appendChild(document.createTextNode(line.substring(at, end)));
            at = end;
        }
    }
    var last = parts.lastChild;
    var wrap = document.createElement('span');
    wrap.appendChild(parts);
    range.deleteContents();
    selection.removeAllRanges();
    range.insertNode(wrap);
    if (last) {
        range.setStartAfter(last);
        range.collapse(true);
        selection.removeAllRanges();
        selection.addRange(range);
    }
}, true);
document.addEventListener('input', function () { delete window.courseRefusedPaste; }, true);
)";
// Shorter pastes keep the engine's own handling (formatting, undo).
constexpr int kLongPasteChars = 65536;
constexpr int kLongPastePiece = 4096;

// While a page is read in, the engine lays it out again and again as it
// grows, and a paragraph of many sentences costs it time that grows with the
// square of its length (a lesson page of 50,000 sentences in one paragraph
// took two minutes, 20,000 half a minute). Nothing is laid out until the
// page has been read whole; then it is laid out once.
const char *const kLayOutWhenRead = R"(
(function () {
    var sheet = new CSSStyleSheet();
    sheet.replaceSync('html { display: none !important; }');
    document.adoptedStyleSheets = document.adoptedStyleSheets.concat([sheet]);
    document.addEventListener('DOMContentLoaded', function () {
        document.adoptedStyleSheets = document.adoptedStyleSheets.filter(function (s) { return s !== sheet; });
    }, true);
})();
)";

void layOutWhenRead(QWebEnginePage *page)
{
    QWebEngineScript script;
    script.setName(QStringLiteral("course-lay-out-when-read"));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(kWorld);
    script.setSourceCode(QString::fromLatin1(kLayOutWhenRead));
    page->scripts().insert(script);
}

// Finds an element as the page's `all` collection does: the first element
// whose id, or (for the elements that are named there) whose name, matches.
const char *const kFindElement = R"(
function courseElement(id) {
    var r = document.all.namedItem(id);
    if (r && !(r instanceof Element)) r = r[0];
    return r || null;
}
)";

// Read once when a page has loaded: id, name and class of every element that
// the `all` collection can find by id or name. A page that already carries a
// token was described before (an anchor jump inside it, an aborted load that
// left it in place): it answers 'described'.
const char *const kSnapshot = R"(
(function (token) {
    if (window.courseToken) return 'described';
    window.courseToken = token;
    var named = /^(A|BUTTON|EMBED|FORM|FRAME|FRAMESET|IFRAME|IMG|INPUT|MAP|META|OBJECT|SELECT|TEXTAREA)$/;
    var out = [];
    var all = document.getElementsByTagName('*');
    for (var i = 0; i < all.length; ++i) {
        var e = all[i];
        var id = e.id || '';
        var name = named.test(e.tagName) ? (e.getAttribute('name') || '') : '';
        if (id || name)
            out.push([id, name, e.getAttribute('class') || '']);
    }
    return out;
})(%1)
)";

// The option elements "q1", "q2" ... found by id whatever their tag, as many
// as the page has inputs, up to the first number without one. A value the
// element lacks comes back as a missing one, not as an empty text.
const char *const kInputs = R"(
var count = document.getElementsByTagName('input').length;
var byId = {};
for (var n = 1; n <= count; ++n) {
    var e = document.getElementById('q' + n);
    if (!e) break;
    var hasName = ('name' in e) || e.hasAttribute('name');
    byId['q' + n] = [e.hasAttribute('rtype'), e.getAttribute('rtype') || '',
                     typeof e.checked === 'boolean', !!e.checked,
                     hasName, hasName ? String(('name' in e) ? e.name : e.getAttribute('name')) : ''];
}
return [count, byId];
)";

// The markup of the page's root element as it stands now. What the learner
// typed or ticked lives in properties, not attributes, so a copy takes the
// live values into its attributes before it is written out. The markup is
// kept in our script world under the read's name (%1) for the parts to come;
// the answer is its length. Longer than %2 characters, it is not kept. After a
// paste refused for its size, the answer is that size.
const char *const kMarkupStart = R"(
if (window.courseRefusedPaste) return window.courseRefusedPaste;
var reads = window.courseMarkup || (window.courseMarkup = {});
var live = document.body ? document.body.parentNode : document.documentElement;
if (!live) { reads[%1] = ''; return 0; }
var copy = live.cloneNode(true);
var from = live.querySelectorAll('input, textarea, select');
var to = copy.querySelectorAll('input, textarea, select');
for (var i = 0; i < from.length && i < to.length; ++i) {
    var s = from[i], d = to[i];
    if (s.tagName === 'INPUT') {
        var type = (s.type || '').toLowerCase();
        if (type === 'checkbox' || type === 'radio') {
            if (s.checked) d.setAttribute('checked', 'checked'); else d.removeAttribute('checked');
        } else if (type !== 'file') {
            d.setAttribute('value', s.value);
        }
    } else if (s.tagName === 'TEXTAREA') {
        d.textContent = s.value;
    } else {
        for (var j = 0; j < s.options.length && j < d.options.length; ++j) {
            if (s.options[j].selected) d.options[j].setAttribute('selected', 'selected');
            else d.options[j].removeAttribute('selected');
        }
    }
}
var markup = copy.innerHTML;
if (markup.length <= %2) reads[%1] = markup;
return markup.length;
)";

// The part of read %1 from character %2, at most %3 characters long and never
// ending between the two halves of a surrogate pair: [where it ends, text].
const char *const kMarkupPart = R"(
var m = window.courseMarkup && window.courseMarkup[%1];
if (typeof m !== 'string') return null;
var end = Math.min(%2 + %3, m.length);
if (end < m.length && end > %2 + 1 && (m.charCodeAt(end - 1) & 0xFC00) === 0xD800) --end;
return [end, m.substring(%2, end)];
)";

const char *const kMarkupEnd = R"(
if (window.courseMarkup) delete window.courseMarkup[%1];
)";

} // namespace

// ---- WebPageDocument

int WebPageDocument::require(const QString &id) const
{
    const auto it = m_index.constFind(id);
    if (it == m_index.constEnd())
        throw CourseError(QStringLiteral("The page has no element \"%1\"").arg(id), CourseError::Kind::Page);
    return *it;
}

bool WebPageDocument::hasElement(const QString &id) const { return m_index.contains(id); }

QString WebPageDocument::className(const QString &id) const
{
    return m_classes.at(require(id));
}

void WebPageDocument::setClassName(const QString &id, const QString &className)
{
    m_classes[require(id)] = className;
    m_control->run(m_token, QStringLiteral("var e = courseElement(%1); if (e) e.className = %2;")
                                .arg(literal(id), literal(className)));
}

void WebPageDocument::click(const QString &id)
{
    require(id);
    // An anchor without a link (<a name=...>) does nothing when clicked, so it
    // is brought into view first; the click still reaches the page's handlers.
    m_control->run(m_token, QStringLiteral(
        "var e = courseElement(%1); if (!e) return;"
        "if (e.tagName === 'A' && !e.hasAttribute('href')) e.scrollIntoView();"
        "e.click();").arg(literal(id)));
}

void WebPageDocument::fetchInputs(std::function<void(const Inputs &)> done)
{
    WebPageControl *control = m_control;
    m_control->run(m_token, QString::fromLatin1(kInputs), [done, control](const std::optional<QVariant> &result) {
        Inputs inputs;
        const QVariantList answer = result ? result->toList() : QVariantList();
        if (answer.size() != 2) {
            inputs.failure = control->m_silence;
            done(inputs);
            return;
        }
        inputs.count = answer.at(0).toInt();
        const QVariantMap byId = answer.at(1).toMap();
        for (auto it = byId.constBegin(); it != byId.constEnd(); ++it) {
            const QVariantList v = it.value().toList();
            if (v.size() != 6)
                continue;
            Input in;
            if (v.at(0).toBool())
                in.rtype = v.at(1).toString();
            if (v.at(2).toBool())
                in.checked = v.at(3).toBool();
            if (v.at(4).toBool())
                in.name = v.at(5).toString();
            inputs.byId.insert(it.key(), in);
        }
        done(inputs);
    });
}

namespace {

// Reads the markup kept in the page in parts: an answer of any size then
// comes over, and each part is a message of bounded size. It lives as long
// as a part is on its way.
class MarkupRead : public std::enable_shared_from_this<MarkupRead>
{
public:
    using Run = std::function<void(const QString &, std::function<void(const std::optional<QVariant> &)>)>;
    // `silence` says why an empty answer came.
    MarkupRead(Run run, std::function<QString()> silence, int name, qsizetype partChars,
               std::function<void(const PageDocument::Markup &)> done)
        : m_run(std::move(run)), m_silence(std::move(silence)), m_name(name), m_partChars(partChars),
          m_done(std::move(done))
    {
    }

    void start()
    {
        auto self = shared_from_this();
        m_run(QString::fromLatin1(kMarkupStart).arg(m_name).arg(PageDocument::MaxMarkupChars),
              [self](const std::optional<QVariant> &length) {
            bool ok = false;
            const qsizetype total = length ? length->toLongLong(&ok) : -1;
            if (!ok || total < 0)
                return self->finish(length ? PageDocument::noAnswer() : self->m_silence());
            if (total > PageDocument::MaxMarkupChars)
                return self->finish(PageDocument::markupTooLarge(total));
            self->m_total = total;
            self->m_text.reserve(total);
            self->next();
        });
    }

private:
    void next()
    {
        if (m_text.size() >= m_total)
            return finish({});
        auto self = shared_from_this();
        m_run(QString::fromLatin1(kMarkupPart).arg(m_name).arg(m_text.size()).arg(m_partChars),
              [self](const std::optional<QVariant> &answer) {
            const QVariantList part = answer ? answer->toList() : QVariantList();
            const QString text = part.value(1).toString();
            // Each part must carry on from where the last one ended.
            if (part.size() != 2 || text.isEmpty()
                || part.at(0).toLongLong() != self->m_text.size() + text.size()
                || self->m_text.size() + text.size() > self->m_total)
                return self->finish(answer ? PageDocument::noAnswer() : self->m_silence());
            self->m_text += text;
            self->next();
        });
    }

    void finish(const QString &failure)
    {
        m_run(QString::fromLatin1(kMarkupEnd).arg(m_name), {});
        PageDocument::Markup markup;
        if (failure.isEmpty())
            markup.text = std::move(m_text);
        markup.failure = failure;
        m_text = QString();
        m_done(markup);
    }

    Run m_run;
    std::function<QString()> m_silence;
    int m_name;
    qsizetype m_partChars;
    std::function<void(const PageDocument::Markup &)> m_done;
    qsizetype m_total = 0;
    QString m_text;
};

} // namespace

void WebPageDocument::fetchMarkup(std::function<void(const Markup &)> done)
{
    WebPageControl *control = m_control;
    const int token = m_token;
    auto run = [control, token](const QString &body, std::function<void(const std::optional<QVariant> &)> then) {
        control->run(token, body, std::move(then));
    };
    auto silence = [control] { return control->m_silence; };
    std::make_shared<MarkupRead>(run, silence, ++m_lastRead, std::max<qsizetype>(m_markupPartChars, 2), std::move(done))->start();
}

void WebPageDocument::replace(int token, const QVariantList &elements)
{
    m_token = token;
    m_index.clear();
    m_classes.clear();
    for (const QVariant &v : elements) {
        const QVariantList e = v.toList();
        if (e.size() != 3)
            continue;
        const int at = int(m_classes.size());
        m_classes.append(e.at(2).toString());
        // The first element in page order owns an id or name.
        for (int k = 0; k < 2; ++k) {
            const QString key = e.at(k).toString();
            if (!key.isEmpty() && !m_index.contains(key))
                m_index.insert(key, at);
        }
    }
}

// ---- PageNotice

// A bar across the top of the page that says something about the page and
// offers what the learner can do about it. It is part of the page's window,
// so it holds nothing else up.
class PageNotice : public QFrame
{
public:
    enum class Kind { None, Dialog, NotResponding, Stopped, Crashed };
    struct Button
    {
        const char *name;
        QString text;
        std::function<void()> pressed;
    };

    explicit PageNotice(QWidget *view) : QFrame(view)
    {
        setObjectName(QStringLiteral("PageNotice"));
        setFrameShape(QFrame::StyledPanel);
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, QColor(0xff, 0xf4, 0xc8));
        p.setColor(QPalette::WindowText, Qt::black);
        setPalette(p);
        auto *column = new QVBoxLayout(this);
        m_label = new QLabel(this);
        m_label->setObjectName(QStringLiteral("PageNoticeText"));
        m_label->setWordWrap(true);
        m_label->setTextFormat(Qt::PlainText);
        column->addWidget(m_label);
        m_value = new QLineEdit(this);
        m_value->setObjectName(QStringLiteral("PageDialogValue"));
        column->addWidget(m_value);
        m_refuse = new QCheckBox(QStringLiteral("Prevent this page from creating additional dialogs"), this);
        m_refuse->setObjectName(QStringLiteral("PageDialogRefuse"));
        column->addWidget(m_refuse);
        m_buttons = new QHBoxLayout;
        column->addLayout(m_buttons);
        hide();
    }

    Kind kind() const { return m_kind; }
    QString value() const { return m_value->text(); }
    bool refused() const { return m_refuse->isChecked(); }

    void present(Kind kind, const QString &text, const std::vector<Button> &buttons,
                 std::optional<QString> value = {}, bool offerRefusal = false)
    {
        m_kind = kind;
        // Each dialog has a number of its own, so that one can be told from the next.
        if (kind == Kind::Dialog)
            setProperty("dialog", ++m_dialogs);
        // A page's own text could be of any length: the bar shows its start.
        m_label->setText(text.size() > kShownChars ? text.left(kShownChars) + QStringLiteral("...") : text);
        m_value->setVisible(value.has_value());
        m_value->setText(value.value_or(QString()));
        m_refuse->setVisible(offerRefusal);
        m_refuse->setChecked(false);
        while (QLayoutItem *item = m_buttons->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        m_buttons->addStretch(1);
        QPushButton *first = nullptr;
        for (const Button &b : buttons) {
            auto *button = new QPushButton(b.text, this);
            button->setObjectName(QString::fromLatin1(b.name));
            button->setAutoDefault(true);
            connect(button, &QPushButton::clicked, this, b.pressed);
            m_buttons->addWidget(button);
            if (!first)
                first = button;
        }
        place();
        show();
        raise();
        // Only a dialog takes the keyboard: what the learner types into the
        // page must not press a button of a notice that came meanwhile.
        if (kind != Kind::Dialog)
            return;
        if (value)
            m_value->setFocus();
        else if (first)
            first->setFocus();
    }

    void dismiss()
    {
        m_kind = Kind::None;
        hide();
    }

    // Across the top of the view, as wide as it is.
    void place()
    {
        if (QWidget *view = parentWidget())
            setGeometry(0, 0, view->width(), heightForWidth(view->width()) > 0
                                                   ? heightForWidth(view->width())
                                                   : sizeHint().height());
    }

private:
    static constexpr qsizetype kShownChars = 2000;
    Kind m_kind = Kind::None;
    int m_dialogs = 0;
    QLabel *m_label;
    QLineEdit *m_value;
    QCheckBox *m_refuse;
    QHBoxLayout *m_buttons;
};

// ---- WebPageControl

namespace {
int g_responseLimitMs = WebPageControl::DefaultResponseLimitMs;

// The engine asks a page that wants a word before it is left through a
// confirm of its own, with this text.
QString leavingQuestion()
{
    return QCoreApplication::translate("QWebEnginePage",
                                       "Are you sure you want to leave this page? Changes that you made may not be saved.");
}
} // namespace

void WebPageControl::setResponseLimit(int ms) { g_responseLimitMs = std::max(ms, 1); }

namespace {
// Before the engine starts: without its network settings no page is made.
QWebEngineView *newEngineView(QWidget *parentWidget)
{
    CourseScheme::requireNetworkSettings();
    return new QWebEngineView(parentWidget);
}
} // namespace

WebPageControl::WebPageControl(QWidget *parentWidget)
    : PageControl(parentWidget), m_view(newEngineView(parentWidget)),
      m_document(new WebPageDocument(this))
{
    Q_UNUSED(schemeRegistered);
    m_view->setPage(new CoursePage(this, m_view));
    m_notice = new PageNotice(m_view);
    CourseScheme::installHandler(m_view->page()->profile());
    QWebEngineScript longPaste;
    longPaste.setName(QStringLiteral("course-long-paste"));
    longPaste.setInjectionPoint(QWebEngineScript::DocumentCreation);
    longPaste.setWorldId(kWorld);
    longPaste.setRunsOnSubFrames(true);
    longPaste.setSourceCode(QString::fromLatin1(kLongPaste).arg(kLongPasteChars).arg(kLongPastePiece)
                                .arg(PageDocument::MaxMarkupChars));
    m_view->page()->scripts().insert(longPaste);
    layOutWhenRead(m_view->page());
    QWebEnginePage *page = m_view->page();
    connect(page, &QWebEnginePage::loadFinished, this, [this] { pageLoaded(); });
    connect(page, &QWebEnginePage::loadStarted, this, [this] {
        m_processGone = false;
        m_silence = PageDocument::noAnswer();
    });
    connect(page, &QWebEnginePage::loadProgress, this, [this] { watchAfresh(); });
    connect(page, &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus status) { processEnded(int(status)); },
            Qt::QueuedConnection);
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this] { unanswered(); });
    m_view->installEventFilter(this);
}

WebPageControl::~WebPageControl()
{
    *m_alive = false;
    m_waiting.clear();
    endDialog();
    // Quitting always ends a page that keeps us waiting: its process must not
    // run on after us.
    if (m_view && (owes() || unresponsive()) && !m_processGone) {
        const qint64 pid = m_view->page()->renderProcessPid();
        if (pid > 0)
            ::kill(pid_t(pid), SIGKILL);
    }
    // The view goes with the control; pending script answers then come back
    // empty and find the control gone.
    delete m_view;
}

void WebPageControl::Navigate(const QString &coursePath)
{
    m_wanted = CourseScheme::urlFor(coursePath);
    m_retried = false;
    load();
}

void WebPageControl::load()
{
    if (!m_view)
        return;
    const bool hung = unresponsive();
    endDialog();
    m_notice->dismiss();
    m_dialogs = 0;
    m_dialogsRefused = false;
    m_loading = true;
    // A page being stopped still holds its process: the page asked for is
    // loaded once that has gone.
    if (m_stopping != Stopping::No) {
        m_retryWanted = true;
        return;
    }
    // A page that already keeps us waiting would hold the next one, which
    // shares its process: it is ended first, and the page asked for is loaded
    // once it has gone.
    if (hung && !m_processGone) {
        stopPage(true);
        return;
    }
    watch();
    m_view->load(m_wanted);
}

PageDocument *WebPageControl::Document()
{
    return m_loaded ? m_document.get() : nullptr;
}

QWidget *WebPageControl::widget() { return m_view; }

QWebEngineView *WebPageControl::view() const { return m_view; }

void WebPageControl::pageLoaded()
{
    // Failed loads count too: the engine's error page becomes a document
    // without course elements, so the windows report the element they miss.
    const int token = ++m_lastToken;
    const std::shared_ptr<bool> alive = m_alive;
    m_loading = false;
    m_describing = true;
    watchAfresh();
    m_view->page()->runJavaScript(QString::fromLatin1(kSnapshot).arg(token), kWorld,
                                  [this, alive, token](const QVariant &result) {
        if (!*alive)
            return;
        if (token == m_lastToken) {
            m_describing = false;
            watchAfresh();
        }
        // No list: the page in place was described already, or the view is
        // going away and answers nothing.
        if (result.typeId() != QMetaType::QVariantList)
            return;
        m_document->replace(token, result.toList());
        m_loaded = true;
        emit DocumentComplete();
    });
}

void WebPageControl::run(int token, const QString &body, std::function<void(const std::optional<QVariant> &)> done)
{
    if (!m_view)
        return;
    const QString script = QStringLiteral("(function () {%1\nif (window.courseToken !== %2) return null;\n"
                                          "return [(function () {%3\n})()];\n})()")
                               .arg(QString::fromLatin1(kFindElement), QString::number(token), body);
    if (!done) {
        m_view->page()->runJavaScript(script, kWorld);
        return;
    }
    const quint64 request = ++m_lastRequest;
    m_waiting.insert(request, std::move(done));
    if (m_processGone) {
        // No page to ask: the answer is "none", later, as any answer.
        QMetaObject::invokeMethod(this, [this] { answerAllWithNone(); }, Qt::QueuedConnection);
        return;
    }
    watch();
    const std::shared_ptr<bool> alive = m_alive;
    m_view->page()->runJavaScript(script, kWorld, [this, alive, request](const QVariant &result) {
        // Answered already when the page's process went.
        if (!*alive || !m_waiting.contains(request))
            return;
        const Answer answer = m_waiting.take(request);
        watchAfresh();
        // A page replaced meanwhile answers null.
        const QVariantList wrapped = result.toList();
        if (wrapped.size() != 1)
            return answer(std::nullopt);
        answer(wrapped.at(0));
    });
}

void WebPageControl::answerAllWithNone()
{
    // The engine's own answers, should they ever come, find no one waiting.
    const QHash<quint64, Answer> waiting = std::exchange(m_waiting, {});
    for (const Answer &answer : waiting)
        answer(std::nullopt);
}

void WebPageControl::processEnded(int status)
{
    if (!m_view)
        return;
    endDialog();
    m_notice->dismiss();
    const Stopping stopping = std::exchange(m_stopping, Stopping::No);
    const bool stopped = stopping != Stopping::No;
    const bool crashed = !stopped && status != QWebEnginePage::NormalTerminationStatus;
    m_processGone = true;
    m_loading = m_describing = false;
    m_silence = stopped ? PageDocument::notResponding(pageName())
              : crashed ? PageDocument::crashed(pageName())
                        : PageDocument::noAnswer();
    watch();
    // Only now that the process has gone is anything said.
    answerAllWithNone();
    if (std::exchange(m_retryWanted, false)) {
        load();
        return;
    }
    if (stopping == Stopping::Telling || crashed)
        m_notice->present(stopped ? PageNotice::Kind::Stopped : PageNotice::Kind::Crashed, m_silence + QLatin1Char('.'),
                          {{"PageReload", QStringLiteral("Load the page again"), [this] {
                                m_retried = false;
                                load();
                            }}});
}

bool WebPageControl::owes() const
{
    return m_loading || m_describing || !m_waiting.isEmpty();
}

bool WebPageControl::unresponsive() const
{
    return m_notice && m_notice->kind() == PageNotice::Kind::NotResponding;
}

void WebPageControl::watch()
{
    // While the learner answers a page's dialog, or is asked about the page,
    // the page is not timed.
    if (!owes() || m_processGone || m_dialogLoop || unresponsive() || m_stopping != Stopping::No)
        m_deadline.stop();
    else if (!m_deadline.isActive())
        m_deadline.start(g_responseLimitMs);
}

void WebPageControl::watchAfresh()
{
    if (unresponsive())
        m_notice->dismiss();
    m_deadline.stop();
    watch();
}

void WebPageControl::unanswered()
{
    if (!m_view || !owes() || m_processGone)
        return;
    // A page whose window was closed is ended without a word; one whose
    // window has not been shown yet is asked about once it is, as the notice
    // shows with the view.
    if (m_closed)
        return stopPage(true);
    m_notice->present(PageNotice::Kind::NotResponding,
                      QStringLiteral("The %1 does not respond. You can wait for it or stop it.").arg(pageName()),
                      {{"PageWait", QStringLiteral("Wait"), [this] { watchAfresh(); }},
                       {"PageStop", QStringLiteral("Stop the page"), [this] { stopPage(false); }}});
    watch();
}

void WebPageControl::stopPage(bool quietly)
{
    if (!m_view || m_processGone)
        return;
    endDialog();
    m_notice->dismiss();
    // A page still loading may only be stuck behind the one before it, which
    // shares its process: the wanted page is asked for once more when the
    // process has gone.
    if (m_loading && !m_retried) {
        m_retryWanted = true;
        m_retried = true;
    }
    m_stopping = quietly ? Stopping::Quietly : Stopping::Telling;
    watch();
    // Nothing is said until the process has really gone (processEnded).
    const qint64 pid = m_view->page()->renderProcessPid();
    if (pid > 0)
        ::kill(pid_t(pid), SIGKILL);
    else
        QMetaObject::invokeMethod(this, [this] { processEnded(QWebEnginePage::KilledTerminationStatus); },
                                  Qt::QueuedConnection);
}

bool WebPageControl::pageDialog(Dialog kind, const QString &text, const QString &value, QString *result)
{
    // The page is being left at our asking (another entry, another lesson):
    // its question whether it may be left is answered yes.
    if (m_loading && kind == Dialog::Confirm && text == leavingQuestion())
        return true;
    // Nobody would see it: a page out of sight holds nothing.
    if (!m_view || !m_view->isVisible() || m_dialogsRefused || m_dialogLoop || m_stopping != Stopping::No)
        return false;
    // After the first, the learner may refuse any more from this page.
    const bool offerRefusal = ++m_dialogs > 1;
    QEventLoop loop;
    m_dialogLoop = &loop;
    watch();
    std::vector<PageNotice::Button> buttons{{"PageDialogOk", QStringLiteral("OK"), [&loop] { loop.exit(1); }}};
    if (kind != Dialog::Alert)
        buttons.push_back({"PageDialogCancel", QStringLiteral("Cancel"), [&loop] { loop.exit(0); }});
    // The dialog takes the place of any question about the page, which is
    // asked afresh should the page still owe once the dialog is answered.
    m_notice->present(PageNotice::Kind::Dialog, text, buttons,
                      kind == Dialog::Prompt ? std::optional<QString>(value) : std::nullopt, offerRefusal);
    const QPointer<WebPageControl> self(this);
    const bool accepted = loop.exec() == 1;
    if (!self)
        return false;
    m_dialogLoop = nullptr;
    if (m_notice && m_notice->kind() == PageNotice::Kind::Dialog) {
        m_dialogsRefused = m_notice->refused();
        if (accepted && result)
            *result = m_notice->value();
        m_notice->dismiss();
    }
    watch();
    return accepted;
}

void WebPageControl::endDialog()
{
    if (m_dialogLoop) {
        m_dialogLoop->exit(0);
        m_dialogLoop = nullptr;
    }
    if (m_notice && m_notice->kind() == PageNotice::Kind::Dialog)
        m_notice->dismiss();
}

bool WebPageControl::eventFilter(QObject *watched, QEvent *event)
{
    // The type is checked first: a view being destroyed is no longer one.
    if (qobject_cast<QWebEngineView *>(watched) && watched == m_view) {
        switch (event->type()) {
        case QEvent::Resize:
            m_notice->place();
            break;
        case QEvent::ChildAdded:
            // The engine makes the widget that shows the page anew when the
            // page's process changes: the notice stays on top of it.
            if (m_notice && m_notice->isVisible())
                QMetaObject::invokeMethod(m_notice, &QWidget::raise, Qt::QueuedConnection);
            break;
        case QEvent::Show:
            m_closed = false;
            break;
        case QEvent::Hide:
            // A page whose window closes must not go on running unseen. One
            // that keeps us waiting is ended at once; any other is asked for a
            // sign of life, and ended without a word when none comes.
            m_closed = true;
            endDialog();
            if (unresponsive())
                stopPage(true);
            else if (m_loaded && !owes() && !m_processGone)
                run(m_document->m_token, QStringLiteral("return 1;"), [](const std::optional<QVariant> &) {});
            break;
        default:
            break;
        }
    }
    return PageControl::eventFilter(watched, event);
}
