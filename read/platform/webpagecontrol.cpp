#include "webpagecontrol.h"

#include "courseerror.h"
#include "coursescheme.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineView>

namespace {

// The scheme must be known before the application object exists; doing it
// here covers the reader and every test that links the page control.
const bool schemeRegistered = (CourseScheme::registerScheme(), true);

// Goes nowhere but to course pages: links, forms, scripts and frames alike.
// New windows are never made (the page's default).
class CoursePage : public QWebEnginePage
{
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool) override
    {
        return CourseScheme::mayNavigate(url);
    }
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
// live values into its attributes before it is written out.
const char *const kMarkup = R"(
var live = document.body ? document.body.parentNode : document.documentElement;
if (!live) return '';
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
return copy.innerHTML;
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
    m_control->run(m_token, QString::fromLatin1(kInputs), [done](const QVariant &result) {
        const QVariantList answer = result.toList();
        if (answer.size() != 2)
            return;
        Inputs inputs;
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

void WebPageDocument::fetchMarkup(std::function<void(const QString &)> done)
{
    m_control->run(m_token, QString::fromLatin1(kMarkup), [done](const QVariant &result) {
        done(result.toString());
    });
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

// ---- WebPageControl

WebPageControl::WebPageControl(QWidget *parentWidget)
    : PageControl(parentWidget), m_view(new QWebEngineView(parentWidget)),
      m_document(new WebPageDocument(this))
{
    Q_UNUSED(schemeRegistered);
    m_view->setPage(new CoursePage(m_view));
    CourseScheme::installHandler(m_view->page()->profile());
    connect(m_view->page(), &QWebEnginePage::loadFinished, this, [this] { pageLoaded(); });
}

WebPageControl::~WebPageControl()
{
    *m_alive = false;
    // The view goes with the control; pending script answers then come back
    // empty and find the control gone.
    delete m_view;
}

void WebPageControl::Navigate(const QString &coursePath)
{
    m_view->load(CourseScheme::urlFor(coursePath));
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
    m_view->page()->runJavaScript(QString::fromLatin1(kSnapshot).arg(token), kWorld,
                                  [this, alive, token](const QVariant &result) {
        // No list: the page in place was described already, or the view is
        // going away and answers nothing.
        if (!*alive || result.typeId() != QMetaType::QVariantList)
            return;
        m_document->replace(token, result.toList());
        m_loaded = true;
        emit DocumentComplete();
    });
}

void WebPageControl::run(int token, const QString &body, std::function<void(const QVariant &)> done)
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
    const std::shared_ptr<bool> alive = m_alive;
    m_view->page()->runJavaScript(script, kWorld, [alive, done](const QVariant &result) {
        // A page replaced meanwhile answers null; a page going away, nothing.
        const QVariantList wrapped = result.toList();
        if (!*alive || wrapped.size() != 1)
            return;
        done(wrapped.at(0));
    });
}
