/*
 * Opens web pages on the root navigator and holds the state that a QML web view drives. Page
 * events set pageUrl and loading. On branded builds, injectPrvJs then awaits scriptForPage, checks
 * pageUrl again and emits inject for the view to evaluate. The injected bridge posts text to
 * WebScreenChannel. handleMessage parses that text with parseNotice and acts on it only while
 * pageUrl is on the portal origin.
 */
#include "web_screen.h"

#include "model/app_brand.h"
#include "screens/launcher_screen.h"
#include "screens/main_screen.h"
#include "utils/error_report.h"
#include "ui/messages.h"
#include "ui/navigator.h"
#include "utils/edition_settings.h"
#include "utils/log.h"
#include "utils/mc.h"
#include "utils/ui_utils.h"

#include <QFile>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

#include <unistd.h>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

namespace {
QString originOf(const QUrl &url)
{
    return url.scheme().toLower() + QStringLiteral("://") + url.host().toLower() + u':' +
        QString::number(url.port(url.scheme() == QLatin1String("https") ? 443 : url.scheme() == QLatin1String("http") ? 80 : -1));
}

QString webChannelLibrary()
{
    // Reads Qt's qwebchannel.js from the resources. If the file can't be read, the prefix is
    // empty; the bridge then finds no QWebChannel and only queues messages.
    QFile file(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
} // namespace

void WebScreen::open(const QString &url, QQuickItem *context)
{
    if (Navigator *navigator = UiUtils::rootNavigator(context))
        navigator->pushRoute(AnimatedPageRoute{kPage, {{QStringLiteral("url"), url}}, {}, false});
}

void WebScreen::initializeWebEngine()
{
    // Applies only under effective uid 0, and leaves alone a value the user already set. It must
    // be in the environment before initialize() starts the engine.
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QtWebEngineQuick::initialize();
}

void WebScreen::setPortalBaseForTest(std::optional<QString> base) { EditionSettings::setPortalBaseForTest(std::move(base)); }

bool WebScreen::isPortalOrigin(const QUrl &page)
{
    const QString base = EditionSettings::portalBaseUrl();
    if (base.isEmpty() || !page.isValid()) return false;
    const QUrl portal(base);
    // A base without a scheme never matches, for example a bare host that parses as a relative
    // path.
    return portal.isValid() && !portal.scheme().isEmpty() && originOf(portal) == originOf(page);
}

QString WebScreen::bridgeScript(const QString &language)
{
    // Texts go into the script as JSON literals, never spliced in raw.
    const QString lang = QString::fromUtf8(QJsonDocument(QJsonArray{language}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
    // Calls made before the channel connects wait in pending and are flushed in order once it
    // does. closeAndNotify("Done", true) sends "Done__:__true".
    return webChannelLibrary() + QStringLiteral(R"JS(
(function () {
    var pending = [];
    var send = function (text) { pending.push(text); };
    window.Veltrano = {
        getLanguage: function () { return %1; },
        closeAndNotify: function (message, close) { send(message + "__:__" + close); }
    };
    if (typeof QWebChannel !== "undefined" && window.qt && qt.webChannelTransport) {
        new QWebChannel(qt.webChannelTransport, function (channel) {
            var target = channel.objects.%2;
            send = function (text) { target.postMessage(text); };
            pending.splice(0).forEach(send);
        });
    }
    return "window.Veltrano installed";
})();
)JS").arg(lang, kChannel);
}

std::optional<WebScreen::Notice> WebScreen::parseNotice(const QString &text)
{
    // Splits at the first separator only. "a__:__b__:__true" gives message "a" and rest
    // "b__:__true", so close is false. close is true only when the rest is exactly "true".
    const qsizetype at = text.indexOf(kSeparator);
    if (at < 0) return std::nullopt;
    const QString rest = text.mid(at + kSeparator.size());
    return Notice{text.left(at), rest == QLatin1String("true")};
}

WebScreenState::WebScreenState(QObject *parent) : QObject(parent)
{
    connect(&m_channel, &WebScreenChannel::received, this, &WebScreenState::handleMessage);
}

void WebScreenState::setUrl(const QUrl &url)
{
    if (url == m_url) return;
    m_url = url;
    emit urlChanged();
}

void WebScreenState::setPageUrl(const QUrl &url)
{
    if (url == m_pageUrl) return;
    m_pageUrl = url;
    emit pageUrlChanged();
}

bool WebScreenState::launcherLook() { return !MainScreen::isVisible(); }

void WebScreenState::setLoading(bool loading)
{
    Log::debug(QStringLiteral("loading => ") + (loading ? QStringLiteral("true") : QStringLiteral("false")));
    // Emits changed on every call, even when the value stays the same.
    m_loading = loading;
    emit changed();
}

void WebScreenState::init()
{
    if (m_started) return;
    m_started = true;
    Log::debug(QStringLiteral("Web screen ") + m_url.toString() + QStringLiteral(" init"));
    runDetached(initTask());
}

QCoro::Task<void> WebScreenState::initTask()
{
    // The object may be destroyed while the call is awaited; the guard stops the writes to it.
    QPointer<WebScreenState> self(this);
    const QString agent = co_await MC::callCached(QStringLiteral("gc::userAgent"));
    if (!self) co_return;
    m_userAgent = agent;
    m_ready = true;
    emit changed();
}

void WebScreenState::pageStarted(const QUrl &address)
{
    // pageUrl is updated first, so the origin checks in injectPrvJs and handleMessage see this
    // page.
    setPageUrl(address);
    if (AppBrand::isQuenlorWithRegistration()) runDetached(injectPrvJs(address));
    Log::info(QStringLiteral("Loading ") + address.toString());
    setLoading(true);
}

void WebScreenState::pageFinished(const QUrl &address)
{
    setPageUrl(address);
    if (AppBrand::isQuenlorWithRegistration()) runDetached(injectPrvJs(address));
    Log::info(QStringLiteral("Finished loading ") + address.toString());
    setLoading(false);
}

void WebScreenState::pageFailed(const QUrl &address, const QString &domain, int code, const QString &type,
                                const QString &description)
{
    Log::warn(QStringLiteral("Error loading %1: %2 %3 %4 %5")
                  .arg(address.toString(), domain, QString::number(code), type, description));
    setLoading(false);
}

QCoro::Task<QString> WebScreenState::scriptForPage(QUrl address)
{
    // Returns empty for other brands and for pages off the portal origin, so injectPrvJs stops
    // without emitting.
    if (!AppBrand::isQuenlorWithRegistration() || !WebScreen::isPortalOrigin(address)) co_return QString();
    const QString language = co_await MC::callCached(QStringLiteral("translations::systemLanguage"));
    co_return WebScreen::bridgeScript(language);
}

// Takes the address by value because the coroutine outlives the caller's argument across its
// await.
QCoro::Task<void> WebScreenState::injectPrvJs(QUrl address)
{
    QPointer<WebScreenState> self(this);
    const QString script = co_await scriptForPage(address);
    if (!self || script.isEmpty()) co_return;
    // The page moved on meanwhile: the script belongs to the address it was made for.
    if (!WebScreen::isPortalOrigin(m_pageUrl)) co_return;
    Log::debug(QStringLiteral("Injecting the portal bridge into ") + address.toString());
    emit inject(script);
}

void WebScreenState::logScriptResult(const QVariant &result)
{
    Log::debug(QStringLiteral("Script result: ") + (result.isValid() ? result.toString() : QStringLiteral("null")));
}

void WebScreenState::handleMessage(const QString &text)
{
    // Checks the page shown now, not where the text came from, so a message that arrives after
    // navigating off the portal is dropped.
    if (!WebScreen::isPortalOrigin(m_pageUrl)) {
        Log::warn(QStringLiteral("Ignoring a channel message from ") + m_pageUrl.toString());
        return;
    }
    const auto notice = WebScreen::parseNotice(text);
    if (!notice) {
        Log::warn(QStringLiteral("Ignoring a channel message without the separator"));
        return;
    }
    Log::info(QStringLiteral("closeAndNotify(%1, %2)")
                  .arg(notice->message, notice->close ? QStringLiteral("true") : QStringLiteral("false")));
    // One message may trigger both actions: the launcher's login or register page opens, then a
    // non-empty message shows in a dialog.
    if (notice->close) LauncherScreen::open(LauncherScreen::kLoginOrRegister);
    if (!notice->message.isEmpty()) Messages::showMessageDialog(notice->message);
}

// Returns false on the first address, even when the page history allows going back.
bool WebScreenState::shouldGoBack(bool canGoBack, const QUrl &current) const { return canGoBack && current != m_url; }
