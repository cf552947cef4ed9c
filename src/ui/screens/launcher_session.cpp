/*
 * Holds the launcher's shared state as one QML-visible singleton: the attached page and its route,
 * the loading indicator with status text and progress bar, the configuration list, login and EULA
 * flags, and the queue of controllers still to set up. It also runs the coroutine loaders that
 * open a configuration. A page calls attach to become the owner, and setLoadingFor and
 * setStatusFor act only for that owner, so a loader left behind by an earlier page cannot touch
 * the new page's indicator. Each loader runs its steps inside guard, which logs and reports a
 * failure, clears loading and, on some routes, returns to the configuration list. After every
 * await, the loaders check QPointer self and the page and stop quietly if either is gone.
 */
#include "launcher_session.h"

#include "buttons/buttons.h"
#include "model/app_brand.h"
#include "model/config_theme.h"
#include "model/customer.h"
#include "model/gc.h"
#include "model/host_answer.h"
#include "model/house.h"
#include "screens/floating_screen.h"
#include "screens/launcher_configs.h"
#include "screens/launcher_links.h"
#include "screens/launcher_screen.h"
#include "utils/error_report.h"
#include "ui/messages.h"
#include "utils/errors.h"
#include "utils/log.h"
#include "utils/mc.h"
#include "utils/translation.h"
#include "utils/ui_thread.h"
#include "utils/ui_utils.h"

#include <cmath>

using HostAnswer::isTrue;

namespace {
QString boolText(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

// The source line that raised an error of ours, for the log; C++ keeps no stack trace.
QString traceOf(const std::exception_ptr &error)
{
    try {
        // Rethrowing is the only way to look at the exception's type; the catch clauses below do
        // the sorting.
        std::rethrow_exception(error);
    } catch (const VeltranoError &e) {
        const QString file = QString::fromUtf8(e.where().file_name());
        return QStringLiteral("    at ") + file.mid(file.lastIndexOf(u'/') + 1) + u':' +
               QString::number(e.where().line()) + u' ' + QString::fromUtf8(e.where().function_name());
    } catch (...) {
        // Other exception types carry no recorded location.
        return QStringLiteral("    at ?");
    }
}

// A text of the host that could not be read (JSON, a number): our own reader's
// error, not one the host or the link reported.
bool isFormatError(const std::exception_ptr &error)
{
    try {
        // The three clauses before VeltranoError are tried first, so only an exception that is
        // caught as VeltranoError and matches none of them counts as a format error. Any other
        // type returns false.
        std::rethrow_exception(error);
    } catch (const HostError &) {
        return false;
    } catch (const ChannelError &) {
        return false;
    } catch (const ArgumentError &) {
        return false;
    } catch (const VeltranoError &) {
        return true;
    } catch (...) {
        return false;
    }
}

// A null page and an unmounted page are treated the same way: redraws and error popups are skipped
// for both.
bool isMounted(const LauncherSession::Page &page) { return page && page->mounted(); }
} // namespace

// ---- The instance

LauncherSession::LauncherSession() : m_statusText(TS(QStringLiteral("Please wait")))
{
    m_progressTimer.setInterval(kProgressPollMs);
    // While the timer runs, each tick asks the host for the progress of disabling devices.
    connect(&m_progressTimer, &QTimer::timeout, this, &LauncherSession::pollProgress);
}

LauncherSession *LauncherSession::instance()
{
    // Built once on first use and never deleted. CppOwnership stops the QML engine from deleting
    // the object after it has been handed to QML.
    static auto *session = [] {
        auto *s = new LauncherSession;
        QJSEngine::setObjectOwnership(s, QJSEngine::CppOwnership);
        return s;
    }();
    return session;
}

void LauncherSession::reset() { instance()->clear(); }

void LauncherSession::clear()
{
    m_page = nullptr;
    m_route.clear();
    m_progressTimer.stop();
    m_progressPage = nullptr;
    // Bumping the generation makes any progress answer still in flight be ignored when it arrives.
    ++m_progressGeneration;
    m_loading = false;
    m_statusText = TS(QStringLiteral("Please wait"));
    m_progress.reset();
    m_configs.setEntries({});
    m_configsLoaded = false;
    m_configId.clear();
    m_controllersToProcess.reset();
    m_multiController = false;
    m_prvIsLoggedIn.reset();
    m_prvBackgroundLogin = false;
    m_eulaSeen = false;
    m_configNeedsEulaAccepted = false;
    m_eulaDescription.clear();
    m_configHasCloudAlarmNotifications = false;
    m_notificationPermission.clear();
    m_notificationSettingsOpened = false;
    // Every change signal is emitted, including ones whose value did not change, so each QML
    // binding rereads the whole cleared state.
    for (auto signal : {&LauncherSession::routeChanged, &LauncherSession::loadingChanged, &LauncherSession::statusTextChanged,
                        &LauncherSession::progressChanged, &LauncherSession::configsLoadedChanged,
                        &LauncherSession::multiControllerChanged, &LauncherSession::prvIsLoggedInChanged,
                        &LauncherSession::prvBackgroundLoginChanged, &LauncherSession::eulaSeenChanged,
                        &LauncherSession::configNeedsEulaAcceptedChanged, &LauncherSession::eulaDescriptionChanged,
                        &LauncherSession::showNotificationSettingsChanged, &LauncherSession::notificationPermissionChanged,
                        &LauncherSession::notificationSettingsOpenedChanged})
        emit(this->*signal)();
}

void LauncherSession::attach(LauncherScreenState *page)
{
    // A null page, or the page already attached, is a no-op, so attaching again does not reset a
    // running indicator.
    if (!page || m_page == page) return;
    m_page = page;
    if (m_route != page->route()) {
        m_route = page->route();
        emit routeChanged();
    }
    // A page starts with its own indicator; what an earlier page's loader left there is not its.
    const bool wasLoading = m_loading;
    // The old state is kept so that only the properties that really change emit a signal.
    const bool hadProgress = m_progress.has_value();
    const QString pleaseWait = TS(QStringLiteral("Please wait"));
    m_loading = false;
    m_progress.reset();
    if (wasLoading) {
        emit loadingChanged();
        // showNotificationSettings depends on m_loading, so it has to be re-emitted with every
        // change of loading.
        emit showNotificationSettingsChanged();
    }
    if (hadProgress) emit progressChanged();
    if (m_statusText != pleaseWait) {
        m_statusText = pleaseWait;
        emit statusTextChanged();
    }
}

// With no page held, the held pointer is null and no page is counted as owner.
bool LauncherSession::owns(const LauncherScreenState *page) const { return page && m_page.data() == page; }

// ---- The loading indicator

void LauncherSession::setLoading(bool loading)
{
    Log::debug(QStringLiteral("loading => ") + boolText(loading));
    const bool changed = m_loading != loading;
    m_loading = loading;
    // Switching loading off puts back the default "Please wait", so the next load does not start
    // with an old step's text.
    if (!loading && m_statusText != TS(QStringLiteral("Please wait"))) {
        m_statusText = TS(QStringLiteral("Please wait"));
        emit statusTextChanged();
    }
    if (changed) {
        emit loadingChanged();
        emit showNotificationSettingsChanged();
    }
    // The page is redrawn even when the value did not change.
    redraw(m_page);
}

void LauncherSession::setStatusText(const QString &text)
{
    Log::debug(QStringLiteral("status text => ") + text);
    // A new status marks a new step, so any progress bar from the previous step is dropped.
    if (m_progress) {
        m_progress.reset();
        emit progressChanged();
    }
    if (m_statusText != text) {
        m_statusText = text;
        emit statusTextChanged();
    }
    if (m_loading) redraw(m_page);
}

void LauncherSession::setProgress(std::optional<double> progress)
{
    Log::debug(QStringLiteral("progress => ") + (progress ? QString::number(*progress) : QStringLiteral("null")));
    // Only a fraction strictly between 0 and 1 draws a bar; anything else is indeterminate.
    if (progress && !(std::isfinite(*progress) && *progress > 0 && *progress < 1)) progress.reset();
    if (m_progress != progress) {
        m_progress = progress;
        emit progressChanged();
    }
    if (m_loading) redraw(m_page);
}

void LauncherSession::setLoadingFor(const Page &page, bool loading)
{
    // Calls from a page that is no longer the owner are dropped, so a loader that outlives its
    // page stays silent.
    if (owns(page)) setLoading(loading);
}

void LauncherSession::setStatusFor(const Page &page, const QString &key)
{
    // The key is translated here, so callers pass untranslated text.
    if (owns(page)) setStatusText(TS(key));
}

void LauncherSession::redraw(const Page &page)
{
    if (isMounted(page)) page->redraw();
}

// ---- Flags

void LauncherSession::setMultiController(bool multi)
{
    // Each setter in this group emits only on a real change, which keeps QML bindings from
    // re-evaluating for nothing.
    if (m_multiController == multi) return;
    m_multiController = multi;
    emit multiControllerChanged();
}

void LauncherSession::setPrvIsLoggedIn(std::optional<bool> loggedIn)
{
    if (m_prvIsLoggedIn == loggedIn) return;
    m_prvIsLoggedIn = loggedIn;
    emit prvIsLoggedInChanged();
}

void LauncherSession::setPrvBackgroundLogin(bool running)
{
    if (m_prvBackgroundLogin == running) return;
    m_prvBackgroundLogin = running;
    emit prvBackgroundLoginChanged();
}

void LauncherSession::setEulaSeen(bool seen)
{
    if (m_eulaSeen == seen) return;
    m_eulaSeen = seen;
    emit eulaSeenChanged();
}

void LauncherSession::setConfigNeedsEulaAccepted(bool needed)
{
    if (m_configNeedsEulaAccepted == needed) return;
    m_configNeedsEulaAccepted = needed;
    emit configNeedsEulaAcceptedChanged();
}

void LauncherSession::setEulaDescription(const QString &text)
{
    if (m_eulaDescription == text) return;
    m_eulaDescription = text;
    emit eulaDescriptionChanged();
}

void LauncherSession::setConfigHasCloudAlarmNotifications(bool has)
{
    if (m_configHasCloudAlarmNotifications == has) return;
    m_configHasCloudAlarmNotifications = has;
    // There is no signal of its own; the flag is read only through showNotificationSettings.
    emit showNotificationSettingsChanged();
}

void LauncherSession::setNotificationPermission(const QString &permission)
{
    if (m_notificationPermission == permission) return;
    m_notificationPermission = permission;
    emit notificationPermissionChanged();
    // The permission also feeds showNotificationSettings, so both signals are emitted.
    emit showNotificationSettingsChanged();
}

void LauncherSession::setNotificationSettingsOpened(bool opened)
{
    if (m_notificationSettingsOpened == opened) return;
    m_notificationSettingsOpened = opened;
    emit notificationSettingsOpenedChanged();
}

bool LauncherSession::showNotificationSettings() const
{
    // For example, when not loading, with cloud alarms, a permission of "Denied" and not on
    // desktop, this gives true; a permission of "Authorized", or loading, gives false.
    return !m_loading && m_configHasCloudAlarmNotifications && m_notificationPermission != QLatin1String("Authorized") &&
           !GC::isDesktop();
}

std::optional<QString> LauncherSession::takeNextController()
{
    // An unset queue and an empty one both give nullopt. Popping from the front hands out each
    // controller once, in the order config::controllers listed them.
    if (!m_controllersToProcess || m_controllersToProcess->empty()) return std::nullopt;
    QString next = m_controllersToProcess->front();
    m_controllersToProcess->pop_front();
    return next;
}

// ---- The guard

QCoro::Task<void> LauncherSession::guard(Page page, QCoro::Task<void> step, std::source_location loc)
{
    const QPointer self(this);
    // The route is read before awaiting, because the page may be gone by the time an error is
    // handled.
    const QString route = page ? page->route() : QString();
    std::exception_ptr error;
    try {
        // The error is kept and handled outside the catch, because a coroutine cannot co_await
        // inside a catch handler.
        co_await std::move(step);
    } catch (...) {
        error = std::current_exception();
    }
    if (!error) co_return;
    Log::error(errorText(error) + u'\n' + traceOf(error), loc);
    // The popup is shown only while the page is still on screen; the error is logged either way.
    if (isMounted(page)) Messages::error(error, loc);
    if (self) self->setLoadingFor(page, false);
    // For example, a failure on the home route, on any getConfigId route or on the EULA route
    // closes the configuration and goes back to the list. A failure on any other route leaves the
    // page where it is.
    const bool backToList = route == LauncherScreen::kHome || route.startsWith(LauncherScreen::kGetConfigId) ||
                            route == LauncherScreen::kEula;
    if (!isMounted(page) || !backToList) co_return;
    // A failure while closing is only logged, so the page still moves to the configuration list.
    try {
        co_await MC::call(QStringLiteral("config::clearGC"));
        co_await Customer::init();
    } catch (...) {
        Log::error(QStringLiteral("Closing the configuration failed: ") + errorText(std::current_exception()), loc);
    }
    if (page) page->replaceRoute(LauncherScreen::kConfigList);
}

// ---- Initialisation of the routes

QCoro::Task<bool> LauncherSession::initHome(Page page)
{
    const QPointer self(this);
    // Cached host answers from a previous configuration must not be reused.
    MC::clearCache();
    co_await Translation::init();
    if (!self) co_return false;
    setEulaSeen(false);
    redraw(page);
    const QString last = co_await MC::call(QStringLiteral("config::lastConfigId"));
    if (!self || !page) co_return false;
    // A null answer means there is no last configuration, so the list is shown instead. False
    // tells the caller that no loader was started.
    if (last.isNull()) {
        page->replaceRoute(LauncherScreen::kConfigList);
        co_return false;
    }
    m_configId = last;
    const QString initialized = co_await MC::call(QStringLiteral("config::initialized"), last);
    if (!self || !page) co_return false;
    // The loader runs detached, so the route finishes initialising at once. An initialised
    // configuration goes straight to preparing the main screen; any other one takes the first-time
    // path.
    runDetached(isTrue(initialized) ? loadConfigAndPrepareMain(page, true) : loadConfigForTheFirstTime(page));
    co_return true;
}

QCoro::Task<bool> LauncherSession::initConfigIdRoute(Page page, QString id)
{
    const QPointer self(this);
    m_configId = id;
    const bool initialized = isTrue(co_await MC::call(QStringLiteral("config::initialized"), id));
    // Only an initialised configuration is stored as the last one, so a setup that never finished
    // is not opened from home.
    if (initialized) co_await MC::call(QStringLiteral("config::setLastConfigId"), id);
    if (!self || !page) co_return false;
    runDetached(initialized ? loadConfigAndPrepareMain(page, true) : loadConfigForTheFirstTime(page));
    co_return true;
}

QCoro::Task<void> LauncherSession::initConfigList(Page page)
{
    const QPointer self(this);
    if (AppBrand::isQuenlorWithRegistration()) {
        // The host is asked only once per session; after that the cached answer is used until
        // clear.
        if (!m_prvIsLoggedIn) {
            const QString answer = co_await MC::call(QStringLiteral("prv::isLoggedIn"));
            if (!self) co_return;
            setPrvIsLoggedIn(isTrue(answer));
        }
        // m_prvBackgroundLogin allows only one background login at a time. runLater starts it
        // after the current work, and clears the flag instead if the page has gone by then.
        if (*m_prvIsLoggedIn && !m_prvBackgroundLogin && page) {
            setPrvBackgroundLogin(true);
            UiThread::runLater([self, page] {
                if (!self) return;
                if (page) runDetached(self->backgroundLogin(page));
                else self->setPrvBackgroundLogin(false);
            });
        }
    }
    if (!page) co_return;
    co_await readConfigs(page);
    // A non-empty list stays on screen. An empty one leads to entering a configuration ID when
    // there is no registration, or to login and registration when logged out. A logged-in user
    // keeps the empty list.
    if (!self || !page || m_configs.count() > 0) co_return;
    if (!AppBrand::isQuenlorWithRegistration()) page->replaceRoute(LauncherScreen::kGetConfigId);
    else if (!m_prvIsLoggedIn.value_or(false)) page->replaceRoute(LauncherScreen::kLoginOrRegister);
}

QCoro::Task<void> LauncherSession::readConfigs(Page page)
{
    const QPointer self(this);
    const QString answer = co_await MC::call(QStringLiteral("config::list"));
    const auto entries = parseConfigList(answer);
    if (!self) co_return;
    m_configs.setEntries(entries);
    // configsLoaded goes true once and stays true until clear.
    if (!m_configsLoaded) {
        m_configsLoaded = true;
        emit configsLoadedChanged();
    }
    redraw(page);
}

QCoro::Task<void> LauncherSession::backgroundLogin(Page page)
{
    const QPointer self(this);
    // guard catches a failed login, so the flag below is always cleared and the list is read again
    // whether or not the login worked.
    co_await guard(page, []() -> QCoro::Task<void> { co_await MC::call(QStringLiteral("prv::login")); }());
    if (!self) co_return;
    setPrvBackgroundLogin(false);
    if (!page) co_return;
    co_await guard(page, readConfigs(page));
}

QCoro::Task<void> LauncherSession::initEulaCheckpoint(Page page)
{
    const QPointer self(this);
    // hasEula is served from the cache, while needsEulaAccepted is asked uncached each time.
    const bool hasEula = isTrue(co_await MC::callCached(QStringLiteral("config::hasEula")));
    bool needed = false;
    if (hasEula) needed = isTrue(co_await MC::call(QStringLiteral("config::needsEulaAccepted")));
    if (!self) co_return;
    setConfigNeedsEulaAccepted(needed);
    // While acceptance is needed, the page stays and shows the description. Otherwise the flow
    // moves on to the next queued controller's settings, or to notification settings once the
    // queue is empty.
    if (needed) {
        const QString description = co_await Translation::of(MC::callCached(QStringLiteral("config::eulaDescription")));
        if (self) self->setEulaDescription(description);
        co_return;
    }
    const std::optional<QString> next = takeNextController();
    if (!page) co_return;
    if (next) page->pushRoute(LauncherScreen::kControllerSettings + *next);
    else page->pushRoute(LauncherScreen::kNotificationSettings);
}

QCoro::Task<bool> LauncherSession::initNotificationCheckpoint(Page page)
{
    const QPointer self(this);
    const QString cloud = co_await MC::call(QStringLiteral("alarms::cloudNotifications"));
    if (!self) co_return false;
    setConfigHasCloudAlarmNotifications(isTrue(cloud));
    if (!page) co_return false;
    // On desktop, or without cloud alarms, the permission check is skipped and the main screen
    // loads. True means a loader was started.
    if (!m_configHasCloudAlarmNotifications || GC::isDesktop()) {
        runDetached(loadMain(page));
        co_return true;
    }
    const QString permission = co_await MC::call(QStringLiteral("gc::notificationPermission"));
    if (!self) co_return false;
    setNotificationPermission(permission);
    // The opened flag is reset on each visit, so the page asks again until the permission is
    // "Authorized".
    setNotificationSettingsOpened(false);
    if (!page || permission != QLatin1String("Authorized")) co_return false;
    runDetached(loadMain(page));
    co_return true;
}

// ---- Loaders

QCoro::Task<void> LauncherSession::loadConfig(Page page, bool checkUpdate)
{
    const QPointer self(this);
    // The ID is copied before awaiting, so a clear() during an await does not change which
    // configuration is loaded.
    const QString id = m_configId;
    const QString cached = co_await MC::call(QStringLiteral("config::loadCached"), id);
    if (!isTrue(cached)) {
        Log::warn(QStringLiteral("Cached config not loaded, loading from cloud"));
        const QString answer = co_await MC::call(QStringLiteral("config::loadFromCloud"), id);
        // Any answer other than true is raised as an error carrying the translated answer; a null
        // answer becomes the text "null".
        if (!isTrue(answer)) throw VeltranoError(TS(answer.isNull() ? QStringLiteral("null") : answer));
    } else if (checkUpdate) {
        if (self) self->setStatusFor(page, QStringLiteral("Checking for updates"));
        const QString updated = co_await MC::call(QStringLiteral("config::update"));
        // After an update, the stored list of disabled devices no longer applies.
        if (isTrue(updated)) co_await MC::call(QStringLiteral("pollers::clearDisabledDevices"), id);
    }
}

QCoro::Task<void> LauncherSession::loadConfigForTheFirstTime(Page page)
{
    // Loading is switched on before guard, so guard can switch it off again on failure.
    setLoadingFor(page, true);
    co_await guard(page, firstTimeSteps(page));
}

QCoro::Task<void> LauncherSession::firstTimeSteps(Page page)
{
    const QPointer self(this);
    const QString id = m_configId;
    Log::info(QStringLiteral("Preloading config ID ") + id);
    setStatusFor(page, QStringLiteral("Loading configuration"));
    if (!page) co_return; // gone before anything was loaded for it
    co_await loadConfig(page, true);
    co_await Customer::init();
    // The configuration stays marked uninitialised until mainSteps sets "true" at the end, so an
    // interrupted first setup takes the first-time path again on the next start.
    co_await MC::call(QStringLiteral("config::setInitialized"), id, "false");
    const QString controllers = co_await MC::call(QStringLiteral("config::controllers"));
    const QStringList ids = HostAnswer::idList(controllers, QStringLiteral("config::controllers"));
    if (!self) co_return;
    // The queue is filled before the empty check. With no controllers, guard reports the error and
    // returns to the list, because the route at that point is one of those it handles.
    m_controllersToProcess = std::deque<QString>(ids.begin(), ids.end());
    if (ids.isEmpty()) {
        setLoadingFor(page, false);
        throw VeltranoError(QStringLiteral("No controllers"));
    }
    // For example, three controller IDs make the session multi-controller, and one does not.
    setMultiController(ids.size() > 1);
    co_await MC::call(QStringLiteral("controllers::init"));
    co_await MC::call(QStringLiteral("house::init"));
    co_await MC::call(QStringLiteral("pollers::init"));
    if (page) page->pushRoute(LauncherScreen::kEula);
}

QCoro::Task<void> LauncherSession::continueToNextController(Page page)
{
    const std::optional<QString> next = takeNextController();
    if (!next) {
        // Once the last controller is done, the main screen is prepared with configInitialized
        // false, which skips reloading the configuration but does pairing.
        co_await loadConfigAndPrepareMain(page, false);
        co_return;
    }
    if (page) page->pushRoute(LauncherScreen::kControllerSettings + *next);
}

QCoro::Task<void> LauncherSession::loadConfigAndPrepareMain(Page page, bool configInitialized)
{
    setLoadingFor(page, true);
    co_await guard(page, prepareMainSteps(page, configInitialized));
}

QCoro::Task<void> LauncherSession::prepareMainSteps(Page page, bool configInitialized)
{
    const QPointer self(this);
    // Capturing by reference is sound because self and page live in this coroutine's frame for as
    // long as the lambda is used.
    const auto status = [&self, &page](const QString &key) {
        if (self) self->setStatusFor(page, key);
    };
    MC::clearCache();
    ConfigTheme::initLauncher();
    const QString id = m_configId;
    bool updated = false;
    // Only an initialised configuration is reloaded here; the first-time path already loaded it in
    // firstTimeSteps.
    if (configInitialized) {
        status(QStringLiteral("Loading configuration"));
        if (!page) co_return; // gone before anything was loaded for it
        co_await loadConfig(page, false);
        co_await Customer::init();
        updated = isTrue(co_await MC::call(QStringLiteral("config::applyStoredUpdate")));
        if (updated) co_await MC::call(QStringLiteral("pollers::clearDisabledDevices"), id);
        co_await MC::call(QStringLiteral("controllers::init"));
        co_await MC::call(QStringLiteral("house::init"));
        co_await MC::call(QStringLiteral("pollers::init"));
    }
    const bool storedDisabled = isTrue(co_await MC::call(QStringLiteral("pollers::hasStoredDisabledDevices"), id));

    // Connecting is skipped only for an initialised, not updated configuration that has stored
    // disabled devices. For example, a first-time run or one just after an update always connects.
    if (!(configInitialized && !updated && storedDisabled)) {
        status(QStringLiteral("Connecting"));
        const QString fetched = co_await MC::call(QStringLiteral("pairing::fetchAllControllers"));
        // If the host still holds the configuration, the failure is a real error. If it does not,
        // the configuration was closed because the user left, so loading stops without a popup.
        if (!isTrue(fetched)) {
            const QString hasConfig = co_await MC::call(QStringLiteral("gc::hasConfig"));
            if (isTrue(hasConfig)) throw VeltranoError(TS(QStringLiteral("No controller is reachable")));
            Log::warn(QStringLiteral("Navigated away during connecting, cancelling"));
            if (self) self->setLoadingFor(page, false);
            co_return;
        }
    }
    // Pairing runs on the first-time path and after an update, and any answer other than "PAIRED"
    // becomes an error that shows the answer.
    if (!configInitialized || updated) {
        status(QStringLiteral("Pairing"));
        const QString answer = co_await MC::call(QStringLiteral("pairing::reactivate"), "false");
        if (answer != QLatin1String("PAIRED")) throw VeltranoError(TS(QStringLiteral("Pairing error: [[error]]"), TS(answer)));
    }
    // The configuration becomes the last one only after connecting and pairing have succeeded.
    co_await MC::call(QStringLiteral("config::setLastConfigId"), id);
    co_await MC::call(QStringLiteral("config::startWeather"));

    status(QStringLiteral("Checking available items"));
    // A generation of 0 stands for no session. The generation returned here lets stopProgressPolls
    // tell whether a later check has already taken over the timer.
    const int polls = self ? self->startProgressPolls(page) : 0;
    QString answer;
    bool failed = false;
    // A failure of disableDevices is treated as navigating away rather than as an error. Polling
    // stops first in either case, so the bar does not outlive the call.
    try {
        answer = co_await MC::call(QStringLiteral("pollers::disableDevices"));
    } catch (...) {
        failed = true;
    }
    if (self) self->stopProgressPolls(page, polls);
    if (failed) {
        Log::warn(QStringLiteral("Navigated away during disabling of devices, cancelling"));
        if (self) self->setLoadingFor(page, false);
        co_return;
    }
    // Any answer other than exactly "true", null included, counts as a connection problem.
    if (answer != QLatin1String("true")) {
        Log::warn(QStringLiteral("Connection problem during disabling of devices"));
        throw VeltranoError(TS(QStringLiteral("Connection problem")));
    }
    co_await MC::call(QStringLiteral("controllers::reloadConnectionType"));
    if (page) page->pushRoute(LauncherScreen::kEula);
}

int LauncherSession::startProgressPolls(const Page &page)
{
    // For example, if one start returns 5 and a later start returns 6, then
    // stopProgressPolls(page, 5) leaves the timer running for the newer check.
    const int generation = ++m_progressGeneration;
    m_progressPage = page;
    // Without a page, nothing would show the bar, so the timer does not run.
    if (page) m_progressTimer.start(); // else nothing would show it
    else m_progressTimer.stop();
    return generation;
}

void LauncherSession::stopProgressPolls(const Page &page, int generation)
{
    if (m_progressGeneration == generation) {
        ++m_progressGeneration;
        m_progressTimer.stop();
        m_progressPage = nullptr;
    }
    // The bar is cleared for a page that is still the owner, even when the generation no longer
    // matches.
    if (owns(page)) setProgress(std::nullopt);
}

void LauncherSession::pollProgress()
{
    if (!m_progressPage) { // its page went: the bar is gone with it
        m_progressTimer.stop();
        return;
    }
    const int generation = m_progressGeneration;
    // The lambda takes its state as parameters, not as captures: the lambda is a temporary, so
    // captures would be gone after the first suspension, while parameters are copied into the
    // coroutine frame.
    runDetached([](QPointer<LauncherSession> self, Page page, int generation) -> QCoro::Task<void> {
        QString answer;
        try {
            answer = co_await MC::call(QStringLiteral("pollers::disableDevicesProgress"));
        } catch (...) {
            // A failed poll is only logged; the next tick tries again.
            Log::debug(QStringLiteral("Progress not known: ") + errorText(std::current_exception()));
            co_return;
        }
        // An answer that arrives after the check ended would bring back a stale bar.
        if (!self || self->m_progressGeneration != generation || !self->owns(page)) co_return;
        // setProgress drops any value outside the open range 0 to 1.
        self->setProgress(HostAnswer::realNumber(answer));
    }(this, m_progressPage, generation));
}

QCoro::Task<void> LauncherSession::loadMain(Page page)
{
    setLoadingFor(page, true);
    co_await guard(page, mainSteps(page));
}

QCoro::Task<bool> LauncherSession::precache()
{
    std::exception_ptr stop;
    try {
        // For example, with three screens where the second one's text cannot be read, the error is
        // logged, the third screen is still cached, and the result is true.
        const QStringList screens = co_await House::fixedScreens();
        for (const QString &screen : screens) {
            try {
                co_await Buttons::precacheButtonsInGroup(screen);
            } catch (...) {
                // Any other error leaves the loop for the outer catch, which keeps it in stop and
                // makes the result false.
                if (!isFormatError(std::current_exception())) throw;
                Log::warn(QStringLiteral("Pre-caching ") + errorText(std::current_exception()) + u' ' +
                          traceOf(std::current_exception()));
            }
        }
    } catch (...) {
        if (isFormatError(std::current_exception()))
            Log::warn(QStringLiteral("Pre-caching ") + errorText(std::current_exception()) + u' ' +
                      traceOf(std::current_exception()));
        else stop = std::current_exception();
    }
    if (!stop) co_return true;
    Log::warn(QStringLiteral("Navigated away or error during pre-caching of devices, ") +
              QStringLiteral("cancelling. Caused by ") + errorText(stop));
    co_return false;
}

QCoro::Task<void> LauncherSession::mainSteps(Page page)
{
    const QPointer self(this);
    const QString id = m_configId;
    co_await MC::call(QStringLiteral("pollers::start"));
    co_await MC::call(QStringLiteral("pollers::startListening"));
    if (self) self->setStatusFor(page, QStringLiteral("Welcome to Veltrano App"));

    // Warm the host cache; a text that cannot be read does not stop the load.
    const bool warmed = co_await precache();
    // Pre-caching that stops is treated as navigating away: loading ends without a popup or a
    // change of route.
    if (!warmed) {
        if (self) self->setLoadingFor(page, false);
        co_return;
    }

    co_await ConfigTheme::init();
    // The check comes after the awaits, since the page can be unmounted while they run.
    if (!isMounted(page)) {
        Log::warn(QStringLiteral("Will not open main screen for ") + id + QStringLiteral(", user navigated away"));
        if (self) self->setLoadingFor(page, false);
        co_return;
    }
    ConfigTheme::applyMainTheme(AppBrand::primaryColor());
    page->openMainScreen();

    co_await MC::call(QStringLiteral("gc::setReady"), "true");
    // On a first run the configuration is only marked initialised, because pairing has just been
    // done. Later runs reactivate instead.
    const bool initialized = isTrue(co_await MC::call(QStringLiteral("config::initialized"), id));
    if (!initialized) co_await MC::call(QStringLiteral("config::setInitialized"), id, "true");
    else if (self) co_await self->reactivate();

    co_await launcherRefreshAppUpdate();

    // Loading is switched off after kDownloadUpdateDelayMs. An update is downloaded only for a
    // configuration that was already initialised, with a null view if the page has gone.
    UiThread::runLater(
        [self, page, initialized] {
            if (self) self->setLoadingFor(page, false);
            if (initialized) runDetached(launcherDownloadUpdate(page ? page->view() : nullptr));
        },
        kDownloadUpdateDelayMs);
}

QCoro::Task<void> LauncherSession::reactivate()
{
    const QPointer self(this);
    const QString id = m_configId;
    if (AppBrand::isQuenlorWithRegistration()) {
        const bool loggedIn = isTrue(co_await MC::call(QStringLiteral("prv::isLoggedIn")));
        if (self) self->setPrvIsLoggedIn(loggedIn);
        if (loggedIn) co_await MC::call(QStringLiteral("prv::login"));
    }
    const QString answer = co_await MC::call(QStringLiteral("pairing::reactivate"), "true");
    // "PAIRED" is only logged. "DEACTIVATED" deletes the configuration and reopens the list. A
    // wrong token or MAC marks the configuration uninitialised and checks the items again.
    // "PAIRING_ERROR" is only warned about, and any other answer is logged as an error.
    if (answer == QLatin1String("PAIRED")) {
        Log::info(QStringLiteral("Reactivation successful (") + answer + u')');
    } else if (answer == QLatin1String("DEACTIVATED")) {
        Messages::error(answer);
        Log::error(QStringLiteral("Reactivation fail (") + answer + QStringLiteral("), deleting config"));
        co_await MC::call(QStringLiteral("config::clearGC"));
        co_await MC::call(QStringLiteral("config::remove"), id);
        // Passing nullptr clears the stored last configuration ID.
        co_await MC::call(QStringLiteral("config::setLastConfigId"), nullptr);
        co_await Customer::init();
        LauncherScreen::open(LauncherScreen::kConfigList);
    } else if (answer == QLatin1String("WRONG_TOKEN") || answer == QLatin1String("WRONG_MAC")) {
        Messages::error(answer);
        Log::error(QStringLiteral("Reactivation fail (") + answer + QStringLiteral("), returning to launcher"));
        // Marking the configuration uninitialised sends the next start through the first-time path
        // in initHome.
        co_await MC::call(QStringLiteral("config::setInitialized"), id, "false");
        co_await launcherReCheckAvailableItems();
    } else if (answer == QLatin1String("PAIRING_ERROR")) {
        Log::warn(QStringLiteral("(Re)activation fail (") + answer + QStringLiteral("), no action"));
    } else {
        Log::error(QStringLiteral("Reactivation fail (unexpected result - ") + answer + u')');
    }
}

// ---- Page actions

QCoro::Task<void> LauncherSession::logOut(Page page)
{
    const QPointer self(this);
    // No guard is used here, so a failing logout leaves loading on for the page.
    setLoadingFor(page, true);
    co_await MC::call(QStringLiteral("prv::logout"));
    if (!self) co_return;
    setPrvIsLoggedIn(false);
    if (!page) co_return;
    setLoadingFor(page, false);
    page->replaceRoute(LauncherScreen::kLoginOrRegister);
}

QCoro::Task<void> LauncherSession::login(Page page, QString user, QString password)
{
    const QPointer self(this);
    setLoadingFor(page, true);
    Log::debug(QStringLiteral("Login ") + user);
    const QString answer = co_await MC::call(QStringLiteral("prv::login"), user, password);
    if (!self) co_return;
    // Only the exact answer "false" counts as a failure; any other answer is taken as logged in.
    if (answer == QLatin1String("false")) {
        setPrvIsLoggedIn(false);
        setLoadingFor(page, false);
        Messages::error(TS(QStringLiteral("Not logged in")));
        co_return;
    }
    setPrvIsLoggedIn(true);
    if (!page) co_return;
    setLoadingFor(page, false);
    Messages::show(TS(QStringLiteral("Logged in")));
    page->replaceRoute(LauncherScreen::kConfigList);
}

QCoro::Task<void> LauncherSession::viewEula(Page page)
{
    const QPointer self(this);
    QQuickItem *view = page ? page->view() : nullptr;
    // seen marks the EULA as seen and redraws, and it runs only after a delay.
    const auto seen = [self, page] {
        if (!self) return;
        self->setEulaSeen(true);
        self->redraw(page);
    };
    if (!GC::isDesktop()) {
        // Phones show the document in the app, as the floating screen "eula".
        FloatingScreen::open(QStringLiteral("eula"), view);
        UiThread::runLater(seen, kEulaSeenMobileMs);
        co_return;
    }
    // On desktop, a progress dialog stays up while the document is opened as a file.
    const QPointer<QObject> dialog = UiUtils::showProgressDialog(view, TS(QStringLiteral("Please wait")));
    std::exception_ptr error;
    try {
        const QString resource = co_await MC::callCached(QStringLiteral("config::eulaResource"));
        co_await MC::call(QStringLiteral("resources::openFile"), resource);
    } catch (...) {
        error = std::current_exception();
    }
    if (error) {
        // The dialog is closed before the error goes to the caller, so it does not stay on screen.
        UiUtils::closeProgressDialog(dialog);
        std::rethrow_exception(error);
    }
    UiThread::runLater(
        [seen, dialog] {
            UiUtils::closeProgressDialog(dialog);
            seen();
        },
        kEulaSeenDesktopMs);
}

QCoro::Task<void> LauncherSession::openAppSettings(Page page)
{
    const QPointer self(this);
    co_await MC::call(QStringLiteral("gc::openPlatformAppSettings"));
    if (!self) co_return;
    // The flag records that the platform settings were opened from this page.
    setNotificationSettingsOpened(true);
    redraw(page);
}

QCoro::Task<void> LauncherSession::allowNotifications(Page page)
{
    const QPointer self(this);
    co_await MC::call(QStringLiteral("gc::requestNotificationPermission"));
    // The main screen loads whatever the permission request returned, and it is awaited here
    // rather than detached.
    if (self && page) co_await self->loadMain(page);
}
