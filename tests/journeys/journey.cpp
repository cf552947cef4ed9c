/*
 * Drives the app's QML front end through scripted user journeys under QTest. An App resets
 * process-wide state, starts an embedded demo host and a QML engine, and then finds controls by
 * object name or shown text by walking the item tree in drawing order. It waits until those
 * controls are on screen and at rest, then sends touch input at phone size or mouse input at
 * desktop size. One process-wide message handler passes every warning to the current App, and a
 * URL recorder catches desktop open requests. A failure builds a report from the route, the
 * visible texts and the warnings, and saves a screenshot; stop() tears down the engine before the
 * host.
 */
#include "journey.h"

#include "settings/hub_settings.h"
#include "utils/error_report.h"
#include "wait_until.h"

#include "demo_host/demo_host_core.h"
#include "host/embedded_host.h"
#include "menu/drawer.h"
#include "model/alarms.h"
#include "model/config_theme.h"
#include "model/gc.h"
#include "model/listeners.h"
#include "model/pollers.h"
#include "screens/launcher_screen.h"
#include "startup.h"
#include "ui/navigator.h"
#include "ui/toast.h"
#include "utils/edition_settings.h"
#include "utils/errors.h"
#include "utils/ui_thread.h"
#include "utils/updater.h"
#include "wait_task.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDesktopServices>
#include <QDir>
#include <QLineF>
#include <QMutex>
#include <QPointingDevice>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>

namespace journey {

namespace {

// Messages of the toolkit that say nothing about the app. Each entry needs a reason.
const QList<QRegularExpression> &ignoredWarnings()
{
    // Built once, on the first call; collect() scans it for every warning while the journey runs.
    static const QList<QRegularExpression> list{
        // The offscreen platform has no window manager: requests to activate or position a
        // window are refused with this note, which a real display never shows.
        QRegularExpression(QStringLiteral("^This plugin does not support (propagateSizeHints|raise|grabbing)")),
    };
    return list;
}

// Guards s_current, the one-time handler setup, and reads of an App's collected warnings.
QMutex s_mutex;
// The App whose constructor ran last; its destructor clears it only if it is still current.
App *s_current = nullptr;
// The handler that was in place before collect(); every message is passed on to it.
QtMessageHandler s_chained = nullptr;
// The first App installs the message handler and URL handlers, once per process.
bool s_installed = false;

// Every QML warning and toolkit warning goes to the running journey, then on as before.
void collect(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Debug and info messages are never collected, but they are still chained below.
    if (type != QtDebugMsg && type != QtInfoMsg) {
        QMutexLocker lock(&s_mutex);
        if (s_current) {
            const bool ignored = std::any_of(ignoredWarnings().begin(), ignoredWarnings().end(),
                                             [&](const QRegularExpression &re) { return re.match(message).hasMatch(); });
            if (!ignored) {
                QString where;
                // The source location is added only when the message carries a non-empty file
                // name, as " (file:line)".
                if (context.file && *context.file)
                    where = QStringLiteral(" (") + QString::fromUtf8(context.file) + u':' + QString::number(context.line) + u')';
                s_current->noteWarning(message + where);
            }
        }
    }
    // Runs after the lock is released, for every message type.
    if (s_chained) s_chained(type, context, message);
}

// Records what the app asks the desktop to open instead of opening it.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    static UrlRecorder *instance()
    {
        // One recorder per process, created on first use and never deleted, because the
        // desktop-services handlers keep pointing at it.
        static auto *recorder = new UrlRecorder;
        return recorder;
    }
    // Cleared by App::start() and read through openedUrls().
    QStringList urls;
public Q_SLOTS:
    // Encoded as sent, so a journey sees every escape the app made.
    void openUrl(const QUrl &url) { urls.append(url.toString(QUrl::FullyEncoded)); }
};

// True when every character is a surrogate, a private-use character or a space, so an empty string
// counts too; "A" gives false. Surrogates are allowed because private-use characters beyond the
// basic plane are encoded as surrogate pairs.
bool isGlyph(const QString &text)
{
    // Icon fonts draw from the private use areas; such a "text" is a picture.
    for (QChar c : text)
        if (!c.isSurrogate() && c.category() != QChar::Other_PrivateUse && !c.isSpace()) return false;
    return true;
}

// Only a string-typed "text" property counts. If that text is blank, the placeholder is returned
// instead. Items with no such property give an empty string.
QString shownText(const QQuickItem *item)
{
    const QVariant text = item->property("text");
    if (text.typeId() == QMetaType::QString) {
        const QString t = text.toString().trimmed();
        if (!t.isEmpty()) return t;
        const QVariant placeholder = item->property("placeholderText");
        if (placeholder.typeId() == QMetaType::QString) return placeholder.toString().trimmed();
    }
    return {};
}

// Multiplies the opacity of the item and all of its ancestors: an item at 0.5 inside a parent at
// 0.5 gives 0.25.
double effectiveOpacity(const QQuickItem *item)
{
    double opacity = 1;
    for (; item; item = item->parentItem()) opacity *= item->opacity();
    return opacity;
}

// Scene coordinates, which are the window's own coordinates here.
QPointF centreOf(const QQuickItem *item) { return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)); }

// Visible to a person: shown, not transparent, its centre inside the window and every clip around it.
bool onScreen(const QQuickItem *item, const QQuickWindow *window)
{
    // A zero-sized item counts as hidden even when it is visible.
    if (!item->isVisible() || item->width() <= 0 || item->height() <= 0) return false;
    if (effectiveOpacity(item) < 0.01) return false;
    const QPointF c = centreOf(item);
    // Only the centre is tested, so an item that is half outside the window still counts while its
    // centre is inside.
    if (!QRectF(0, 0, window->width(), window->height()).contains(c)) return false;
    // Each clipping ancestor must contain the centre, so list rows that have been scrolled out of
    // a clipped view are excluded.
    for (const QQuickItem *p = item->parentItem(); p; p = p->parentItem())
        if (p->clip() && !p->mapRectToScene(QRectF(0, 0, p->width(), p->height())).contains(c)) return false;
    return true;
}

// Nothing around it is moving: no page transition, no flick, no fade.
bool still(const QQuickItem *item)
{
    // Stricter than onScreen(): an opacity below 0.99 is taken to mean a fade is still running.
    if (effectiveOpacity(item) < 0.99) return false;
    for (const QQuickItem *p = item; p; p = p->parentItem()) {
        if (p->inherits("QQuickStackView") && p->property("busy").toBool()) return false;
        if (p->inherits("QQuickFlickable") && p->property("moving").toBool()) return false;
        // Any ancestor with a scale other than 1 is taken to be zooming.
        if (!qFuzzyCompare(p->scale(), 1.0)) return false;
    }
    return true;
}

// Children in the order they are drawn (by z, then in order), so later means on top.
QList<QQuickItem *> drawnChildren(const QQuickItem *item)
{
    QList<QQuickItem *> children = item->childItems();
    // A stable sort keeps siblings of equal z in their child order, so a later item is drawn above
    // an earlier one.
    std::stable_sort(children.begin(), children.end(), [](QQuickItem *a, QQuickItem *b) { return a->z() < b->z(); });
    return children;
}

// Visits in pre-order, each parent before its children. Because children come in drawing order, a
// later visit is drawn above an earlier one, and find() relies on this to keep the topmost match.
void walk(QQuickItem *item, const std::function<void(QQuickItem *)> &visit)
{
    visit(item);
    for (QQuickItem *child : drawnChildren(item)) walk(child, visit);
}

QQuickItem *overlayOf(const QQuickWindow *window)
{
    // Popups are placed under the overlay item, a direct child of the content item. The result is
    // null until an overlay exists.
    for (QQuickItem *child : window->contentItem()->childItems())
        if (child->inherits("QQuickOverlay")) return child;
    return nullptr;
}

QString shotDir()
{
    // mkpath does nothing when the folder already exists, so this is safe to call for each shot.
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/journey_shots");
    QDir().mkpath(dir);
    return dir;
}

} // namespace

// Two data rows with a single "size" column holding the row's own name.
void addSizes()
{
    QTest::addColumn<QString>("size");
    QTest::newRow("phone") << QStringLiteral("phone");
    QTest::newRow("desktop") << QStringLiteral("desktop");
}

// Four rows, one for each size and demo pair, named for example "phone Demo Light".
void addSizesAndDemos()
{
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("demo");
    for (const char *size : {"phone", "desktop"})
        for (const char *demo : {"Demo Light", "Demo Dark"})
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(size), QLatin1String(demo))))
                << QString::fromLatin1(size) << QString::fromLatin1(demo);
}

App::App(QString name, Options options) : m_name(std::move(name)), m_options(std::move(options))
{
    // Every size other than "desktop" counts as phone, including an empty size.
    m_phone = m_options.size != QLatin1String("desktop");
    QMutexLocker lock(&s_mutex);
    if (!s_installed) {
        s_chained = qInstallMessageHandler(collect);
        s_installed = true;
        for (const char *scheme : {"file", "http", "https", "mailto"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), UrlRecorder::instance(), "openUrl");
    }
    // Each new App becomes current, so any warning raised from then on is charged to it.
    s_current = this;
}

App::~App()
{
    // Tears down while still current, so warnings raised during teardown still belong to this
    // journey.
    stop();
    QMutexLocker lock(&s_mutex);
    // Checked so that the destructor of an older App cannot unregister a newer one.
    if (s_current == this) s_current = nullptr;
}

bool App::fail(const QString &what)
{
    // Always returns false, which lets callers write `return fail(...)`. The reason, the route,
    // the visible texts and any warnings are joined into m_why.
    QString text = what + QStringLiteral("\n  route: ") + route() + QStringLiteral("\n  on screen: ") +
                   visibleTexts().join(QStringLiteral(" | "));
    if (!m_warnings.isEmpty()) text += QStringLiteral("\n  warnings: ") + m_warnings.join(QStringLiteral("\n    "));
    m_why = text.toUtf8();
    // A screenshot is taken only when a window exists, so a failure during start-up before the
    // window appears leaves no picture.
    if (m_window) shot(QStringLiteral("failed"));
    return false;
}

bool App::start()
{
    // A new process as far as the app can tell: every process-wide value back to its start.
    GC::resetForTest();
    // The override follows the chosen size; stop() clears it again.
    GC::setDesktopOverride(!m_phone);
    ConfigTheme::resetForTest();
    LauncherSession::reset();
    VeltranoDrawerState::resetForTest();
    Listeners::resetForTest();
    Pollers::resetForTest();
    Alarms::resetForTest();
    Updater::resetForTest();
    EditionSettings::resetForTest();
    HubSettings::reset();
    Toast::instance()->dismiss();
    UrlRecorder::instance()->urls.clear();

    // The demo host is configured from the journey options and from this App's temporary data
    // folder.
    demo::DemoOptions o;
    o.brand = m_options.brand;
    o.dataDir = m_dataDir.path();
    // Exports land beside the data, never in the real documents folder.
    o.documentsDir = documentsDir();
    // JOURNEY_HOST_LOG=1 prints the app's log lines and host calls (for a failing journey).
    o.quietLog = !qEnvironmentVariableIsSet("JOURNEY_HOST_LOG");
    // Debug output is on when the environment variable is set or the options ask for a log file.
    o.debug = qEnvironmentVariableIsSet("JOURNEY_HOST_LOG") || m_options.debugLog;
    if (m_options.debugLog) o.logFile = logFile();
    o.keychain = false;
    o.notificationPermission = m_options.notificationPermission;
    // A demo loads quicker than a download would, with every step still shown.
    o.cloudLoadMs = 100;
    o.disableDevicesMs = 300;
    // The lambda captures the options by value, so the host builds its core from its own copy.
    m_host = std::make_unique<host::EmbeddedHost>([o] { return std::make_unique<demo::DemoHostCore>(o); });

    m_engine = std::make_unique<QQmlApplicationEngine>();
    // The app leaves through the engine (Qt.quit()); here that is recorded instead of ending the test.
    QObject::disconnect(m_engine.get(), nullptr, QCoreApplication::instance(), nullptr);
    // quit records code 0, and exit records the code the app gave.
    QObject::connect(m_engine.get(), &QQmlEngine::quit, m_engine.get(), [this] { m_quitCode = 0; });
    QObject::connect(m_engine.get(), &QQmlEngine::exit, m_engine.get(), [this](int code) { m_quitCode = code; });
    try {
        // Any exception from start-up, within kWaitMs, becomes a failure report instead of
        // escaping the test.
        waitTask(startUp(m_host->channel(), m_engine.get()), kWaitMs);
    } catch (...) {
        return fail(QStringLiteral("start-up failed: ") + errorText(std::current_exception()));
    }
    // The first root object has to be the window; every later lookup goes through it.
    m_window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().value(0));
    if (!m_window) return fail(QStringLiteral("the root view is not a window"));
    // One finger device for the process: the toolkit registers it for good and never frees it.
    static QPointingDevice *const touch = QTest::createTouchDevice(QInputDevice::DeviceType::TouchScreen);
    m_touch = touch;
    // The window is resized before the exposure waits, so the first layout already has the
    // journey's size.
    m_window->resize(m_phone ? kPhone : kDesktop);
    m_window->requestActivate();
    if (!QTest::qWaitForWindowExposed(m_window)) return fail(QStringLiteral("the window was not shown"));
    if (!QTest::qWaitForWindowActive(m_window)) return fail(QStringLiteral("the window did not become active"));
    // Waits until the root item has taken the window's size, so positions found afterwards belong
    // to the final layout.
    if (!waitUntil([this] { return m_window->contentItem()->size() == QSizeF(m_window->size()); }, kWaitMs))
        return fail(QStringLiteral("the window did not take its size"));
    return true;
}

bool App::startAt(const QString &text)
{
    if (!start()) return false;
    return waitFor(text);
}

bool App::openDemo(const QString &demo)
{
    // Follows the demo path: the ID screen, the menu, the Demo entry and the chosen demo, then the
    // licence and Accept.
    if (!start() || !waitFor(QStringLiteral("Configuration ID"))) return false;
    if (!tap(QStringLiteral("menuButton")) || !tap(QStringLiteral("Demo")) || !tap(demo)) return false;
    if (!waitFor(QStringLiteral("View")) || !viewLicence()) return false;
    if (!tap(QStringLiteral("Accept"))) return false;
    // A phone asks for notifications when the house sends alarms through the cloud.
    const bool ok = waitUntil(
        [this] { return shows(QStringLiteral("Allow notifications")) || shows(QStringLiteral("tabBar")); }, kWaitMs,
        kAskEveryMs);
    if (!ok) return fail(QStringLiteral("neither the notification page nor the main screen came"));
    // The notification page appears only in some runs, so it is tapped only when it is present.
    if (shows(QStringLiteral("Allow notifications")) && !tap(QStringLiteral("Allow notifications"))) return false;
    // The main screen counts as ready once the tab bar shows, the loading bar is gone and nothing
    // moves.
    return waitFor(QStringLiteral("tabBar")) && waitGone(QStringLiteral("loadingBar")) && settle();
}

bool App::closeAlarmDialog()
{
    // Waits for the dialog text, taps Close, and then waits until the dialog text has disappeared.
    if (!waitFor(QStringLiteral("There is an alarm in your device")) || !tap(QStringLiteral("Close"))) return false;
    return waitGone(QStringLiteral("There is an alarm in your device"));
}

void App::stop()
{
    // Does nothing after a first call, so the destructor can call it again.
    if (!m_engine && !m_host) return;
    UiThread::setWindow(nullptr);
    m_engine.reset();
    // Deferred deletions are flushed so that QML objects go away before the host they talk to.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_host.reset();
    // What the views' teardown started ends now, its calls failing without a link; views
    // deleted later start theirs inside this too.
    drainDetached();
    GC::setDesktopOverride(std::nullopt);
}

// An exact match on object name or shown text wins over a case-insensitive text match, even when
// the latter is drawn above it. For example, find("accept") returns a button showing "Accept" when
// no item is named "accept". With enabledOnly the item must also be enabled and still. The result
// is null when there is no window or no match.
QQuickItem *App::find(const QString &text, bool enabledOnly) const
{
    if (!m_window) return nullptr;
    QQuickItem *exact = nullptr;
    QQuickItem *caseless = nullptr;
    walk(m_window->contentItem(), [&](QQuickItem *item) {
        const QString shown = shownText(item);
        const bool named = item->objectName() == text;
        const bool same = named || shown == text;
        const bool alike = !same && shown.compare(text, Qt::CaseInsensitive) == 0;
        if (!same && !alike) return;
        if (!onScreen(item, m_window)) return;
        if (enabledOnly && (!item->isEnabled() || !still(item))) return;
        (same ? exact : caseless) = item; // the last one drawn is on top
    });
    return exact ? exact : caseless;
}

bool App::isPrimary(const QString &text) const
{
    // Climbs from the found item to the nearest item that defines "primary"; false when none does
    // or nothing is found.
    for (QQuickItem *item = find(text); item; item = item->parentItem()) {
        const QVariant primary = item->property("primary");
        if (primary.isValid()) return primary.toBool();
    }
    return false;
}

// Finds the visible "deviceName" label whose text equals tileName, climbs to its enclosing
// "deviceButton", and takes the text of the last visible "deviceValue" inside that tile. When
// several tiles match, the last one drawn wins; with no match the result is empty.
QString App::valueOf(const QString &tileName) const
{
    if (!m_window) return {};
    QString value;
    walk(m_window->contentItem(), [&](QQuickItem *item) {
        if (item->objectName() != QLatin1String("deviceName") || shownText(item) != tileName || !onScreen(item, m_window))
            return;
        QQuickItem *tile = item;
        while (tile && tile->objectName() != QLatin1String("deviceButton")) tile = tile->parentItem();
        if (!tile) return;
        walk(tile, [&](QQuickItem *part) {
            if (part->objectName() == QLatin1String("deviceValue") && part->isVisible()) value = shownText(part);
        });
    });
    return value;
}

QStringList App::namesOnScreen(const QString &prefix) const
{
    QStringList names;
    if (!m_window) return names;
    walk(m_window->contentItem(), [&](QQuickItem *item) {
        // Names come in drawing order, and the same name can appear more than once.
        if (item->objectName().startsWith(prefix) && onScreen(item, m_window)) names.append(item->objectName());
    });
    return names;
}

QPointF App::centre(const QQuickItem *item) { return centreOf(item); }

QStringList App::visibleTexts() const
{
    QStringList texts;
    if (!m_window) return texts;
    walk(m_window->contentItem(), [&](QQuickItem *item) {
        const QString shown = shownText(item);
        if (shown.isEmpty() || isGlyph(shown) || !onScreen(item, m_window)) return;
        // A text equal to the one just before it is skipped, as with a label inside a button that
        // shows the same words. Each stored text is cut to 80 characters.
        if (texts.isEmpty() || texts.constLast() != shown) texts.append(shown.left(80));
    });
    return texts;
}

bool App::popupOpen() const
{
    QQuickItem *overlay = m_window ? overlayOf(m_window) : nullptr;
    if (!overlay) return false;
    // Only direct children of the overlay are checked, for a visible popup item.
    const auto children = overlay->childItems();
    return std::any_of(children.begin(), children.end(),
                       [](QQuickItem *c) { return c->inherits("QQuickPopupItem") && c->isVisible(); });
}

QString App::route() const
{
    // Taken from the root navigator's current page: its "route" property, else its object name,
    // else "(none)" when there is no page.
    Navigator *root = Navigator::root();
    QQuickItem *page = root ? root->currentPage() : nullptr;
    if (!page) return QStringLiteral("(none)");
    const QVariant route = page->property("route");
    return route.isValid() ? route.toString() : page->objectName();
}

bool App::waitFor(const QString &text, int timeoutMs)
{
    // Polls every kAskEveryMs until the text shows; on timeout this becomes a failure report.
    if (waitUntil([&] { return shows(text); }, timeoutMs, kAskEveryMs)) return true;
    return fail(QStringLiteral("waited in vain for \"%1\"").arg(text));
}

bool App::waitGone(const QString &text, int timeoutMs)
{
    if (waitUntil([&] { return !shows(text); }, timeoutMs, kAskEveryMs)) return true;
    return fail(QStringLiteral("\"%1\" did not go").arg(text));
}

bool App::waitNoPopup(int timeoutMs)
{
    if (waitUntil([&] { return !popupOpen(); }, timeoutMs, kAskEveryMs)) return true;
    return fail(QStringLiteral("a popup stayed open"));
}

// Builds a flat snapshot in which -1 marks a busy stack view and -2 a moving flickable. Each
// popup, stack view and page adds seven numbers: its scene rectangle, effective opacity, scale and
// visibility. atRest() compares whole snapshots.
QList<qreal> App::motion() const
{
    // Where the pages and popups are and how opaque: changes while anything moves or fades.
    QList<qreal> values;
    walk(m_window->contentItem(), [&](QQuickItem *item) {
        if (item->inherits("QQuickStackView") && item->property("busy").toBool()) values << -1;
        if (item->inherits("QQuickFlickable") && item->property("moving").toBool()) values << -2;
        if (item->inherits("QQuickPopupItem") || item->inherits("QQuickStackView") || item->inherits("QQuickPage")) {
            const QRectF r = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            values << r.x() << r.y() << r.width() << r.height() << effectiveOpacity(item) << item->scale()
                   << (item->isVisible() ? 1 : 0);
        }
    });
    return values;
}

bool App::atRest()
{
    // At rest once nothing has moved for a few frames.
    constexpr qint64 kRestMs = 80;
    QList<qreal> now = motion();
    // An invalid clock means the first call after an invalidate() always restarts the wait, even
    // when nothing has changed.
    if (now != m_lastMotion || now.contains(-1) || now.contains(-2) || !m_restClock.isValid()) {
        m_lastMotion = std::move(now);
        m_restClock.start();
        return false;
    }
    // True once a snapshot has stayed the same, with no busy or moving marker, since a poll at
    // least 80 ms earlier.
    return m_restClock.elapsed() >= kRestMs;
}

bool App::waitPrimary(const QString &text, int timeoutMs)
{
    if (waitUntil([&] { return isPrimary(text); }, timeoutMs, kAskEveryMs)) return true;
    return fail(QStringLiteral("\"%1\" did not become the primary button").arg(text));
}

bool App::viewLicence()
{
    // A phone shows the licence in a floating screen that the journey captures and closes; the
    // desktop build hands the licence link to desktop services, where the recorder catches it.
    if (!tap(QStringLiteral("View"))) return false;
    if (m_phone) {
        if (!waitFor(QStringLiteral("floatingScreen")) || !settle()) return false;
        shot(QStringLiteral("licence_document"));
        back();
        if (!waitGone(QStringLiteral("floatingScreen"))) return false;
    } else {
        if (!waitUntil([this] { return !openedUrls().isEmpty(); }, kWaitMs))
            return fail(QStringLiteral("the licence was not opened"));
    }
    // Either way, the licence counts as viewed once Accept has become the primary button and no
    // popup remains.
    return waitPrimary(QStringLiteral("Accept")) && waitNoPopup();
}

bool App::scrollTo(const QString &text, int timeoutMs)
{
    // One deadline covers all swipes and settles in the first loop.
    const QDeadlineTimer deadline(timeoutMs);
    const QPointF mid(m_window->width() / 2.0, m_window->height() / 2.0);
    const QPointF reach(0, m_window->height() / 3.0);
    while (!find(text, true)) {
        if (deadline.hasExpired()) return fail(QStringLiteral("scrolled in vain for \"%1\"").arg(text));
        // Swipes upward across two thirds of the height, centred on the middle: in an 800 px
        // window, from y 666.7 to 133.3.
        swipe(mid + reach, mid - reach);
        // At least 1 ms, so settle() still gets a positive timeout when the deadline is almost
        // spent.
        if (!settle(int(std::max<qint64>(deadline.remainingTime(), 1)))) return false;
    }
    const double h = m_window->height();
    // Up to five shorter swipes, from 70% to 40% of the height, until the target's centre is above
    // three quarters of the height (600 px in an 800 px window). The loop stops early when the
    // visible texts stop changing.
    for (int i = 0; i < 5; ++i) {
        QQuickItem *item = find(text, true);
        if (item && centre(item).y() < h * 0.75) return true;
        const QStringList before = visibleTexts();
        swipe(QPointF(mid.x(), h * 0.7), QPointF(mid.x(), h * 0.4));
        if (!settle()) return false;
        if (visibleTexts() == before) break;
    }
    return find(text, true) != nullptr || fail(QStringLiteral("\"%1\" is not on the page").arg(text));
}

bool App::settle(int timeoutMs)
{
    if (!m_window) return fail(QStringLiteral("no window"));
    // Invalidated so the first atRest() call starts a fresh rest period.
    m_restClock.invalidate();
    if (waitUntil([this] { return atRest(); }, timeoutMs, kAskEveryMs)) return true;
    return fail(QStringLiteral("the screen did not come to rest"));
}

bool App::tap(const QString &text, int timeoutMs)
{
    QQuickItem *item = nullptr;
    m_restClock.invalidate();
    // A person taps once the control shows and the screen has stopped moving, and
    // the control has stayed where it is for a moment (a list whose entries arrive
    // late moves its rows without anything sliding).
    QPointer<QQuickItem> seen;
    QPointF seenAt;
    QElapsedTimer still;
    // Each change of item or position restarts the 200 ms wait. The last item found is stored in
    // `item` and is the one that gets tapped.
    const auto steady = [&] {
        if (!atRest() || !(item = find(text, true))) return false;
        const QPointF at = centreOf(item);
        if (item != seen || at != seenAt) {
            seen = item;
            seenAt = at;
            still.start();
            return false;
        }
        return still.elapsed() >= 200;
    };
    if (!waitUntil(steady, timeoutMs, kAskEveryMs)) return fail(QStringLiteral("nothing to tap showing \"%1\"").arg(text));
    tapItem(item);
    return true;
}

void App::tapItem(QQuickItem *item)
{
    if (item) tapAt(centreOf(item));
}

void App::tapAt(QPointF scenePos)
{
    // Phone size uses the finger device, and desktop size uses the left mouse button.
    if (m_phone) touchAt(scenePos);
    else clickAt(scenePos);
}

void App::clickAt(QPointF scenePos)
{
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, scenePos.toPoint());
}

void App::touchAt(QPointF scenePos)
{
    const QPoint p = scenePos.toPoint();
    QTest::touchEvent(m_window, m_touch).press(0, p, m_window);
    // Holds for 20 ms between press and release.
    QTest::qWait(20);
    QTest::touchEvent(m_window, m_touch).release(0, p, m_window);
}

void App::swipe(QPointF from, QPointF to)
{
    // Eight moves about a frame apart, on a straight line: from (200,600) to (200,200) the first
    // move lands at (200,550).
    constexpr int kSteps = 8;
    const QPoint start = from.toPoint();
    if (m_phone) QTest::touchEvent(m_window, m_touch).press(0, start, m_window);
    else QTest::mousePress(m_window, Qt::LeftButton, Qt::NoModifier, start);
    for (int i = 1; i <= kSteps; ++i) {
        QTest::qWait(16); // about a frame
        const QPoint p = (from + (to - from) * (double(i) / kSteps)).toPoint();
        if (m_phone) QTest::touchEvent(m_window, m_touch).move(0, p, m_window);
        else QTest::mouseMove(m_window, p);
    }
    QTest::qWait(16);
    if (m_phone) QTest::touchEvent(m_window, m_touch).release(0, to.toPoint(), m_window);
    else QTest::mouseRelease(m_window, Qt::LeftButton, Qt::NoModifier, to.toPoint());
}

void App::drag(const QList<QPointF> &path)
{
    if (path.isEmpty()) return;
    constexpr double kStepPx = 6;
    QPoint last = path.first().toPoint();
    if (m_phone) QTest::touchEvent(m_window, m_touch).press(0, last, m_window);
    else QTest::mousePress(m_window, Qt::LeftButton, Qt::NoModifier, last);
    for (qsizetype i = 1; i < path.size(); ++i) {
        const QPointF from = path[i - 1];
        const QPointF to = path[i];
        // Each segment is cut into steps of at most 6 px, rounded up: a 20 px segment gives 4
        // steps of 5 px.
        const int steps = std::max(1, int(std::ceil(QLineF(from, to).length() / kStepPx)));
        for (int s = 1; s <= steps; ++s) {
            QTest::qWait(8);
            const QPoint p = (from + (to - from) * (double(s) / steps)).toPoint();
            // Points that round to the pixel already sent are skipped, and the release happens at
            // the last point sent.
            if (p == last) continue;
            last = p;
            if (m_phone) QTest::touchEvent(m_window, m_touch).move(0, p, m_window);
            else QTest::mouseMove(m_window, p);
        }
    }
    QTest::qWait(16);
    if (m_phone) QTest::touchEvent(m_window, m_touch).release(0, last, m_window);
    else QTest::mouseRelease(m_window, Qt::LeftButton, Qt::NoModifier, last);
}

void App::longPress(QPointF at, int ms)
{
    const QPoint p = at.toPoint();
    if (m_phone) QTest::touchEvent(m_window, m_touch).press(0, p, m_window);
    else QTest::mousePress(m_window, Qt::LeftButton, Qt::NoModifier, p);
    // The press is held for ms milliseconds, with events processed in between.
    QTest::qWait(ms);
    if (m_phone) QTest::touchEvent(m_window, m_touch).release(0, p, m_window);
    else QTest::mouseRelease(m_window, Qt::LeftButton, Qt::NoModifier, p);
}

void App::wheel(QPointF at, int dy)
{
    // Sent directly with only an angle delta of dy, no pixel delta and no inversion.
    QWheelEvent event(at, m_window->mapToGlobal(at), QPoint(), QPoint(0, dy), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(m_window, &event);
}

void App::key(int key, Qt::KeyboardModifiers modifiers) { QTest::keyClick(m_window, Qt::Key(key), modifiers); }

// Back on a phone, and Escape on the desktop.
void App::back() { key(m_phone ? Qt::Key_Back : Qt::Key_Escape); }

void App::type(const QString &text)
{
    // Each character is sent as a Latin-1 key click.
    for (QChar c : text) QTest::keyClick(m_window, c.toLatin1());
}

void App::resize(QSize size)
{
    m_window->resize(size);
    (void)waitUntil([&] { return m_window->contentItem()->size() == QSizeF(size); }, kWaitMs);
}

void App::shot(const QString &step)
{
    if (!m_window) return;
    // A picture of the screen at rest (a moving one shows half of two things).
    m_restClock.invalidate();
    (void)waitUntil([this] { return atRest(); }, 5000, kAskEveryMs);
    const QImage image = m_window->grabWindow();
    // The counter is increased before use and padded to two digits, so the first picture of a
    // journey is numbered 01.
    const QString file = QStringLiteral("%1/journey_%2_%3_%4_%5.png")
                             .arg(shotDir(), m_name, m_options.size)
                             .arg(++m_shots, 2, 10, QChar(u'0'))
                             .arg(step);
    if (image.isNull() || !image.save(file)) qInfo("journey: could not save %s", qPrintable(file));
}

QStringList App::openedUrls() const { return UrlRecorder::instance()->urls; }

// Called from collect() while s_mutex is held.
void App::noteWarning(const QString &message) { m_warnings.append(message); }

QStringList App::warnings() const
{
    // Locked because collect() can append while the list is being read.
    QMutexLocker lock(&s_mutex);
    return m_warnings;
}

} // namespace journey

#include "journey.moc"
