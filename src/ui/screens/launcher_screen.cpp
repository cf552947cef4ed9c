#include "launcher_screen.h"

#include "buttons/buttons.h"
#include "menu/menu_dialog.h"
#include "model/app_brand.h"
#include "model/config_theme.h"
#include "model/customer.h"
#include "model/gc.h"
#include "model/host_answer.h"
#include "model/house.h"
#include "screens/floating_screen.h"
#include "screens/launcher_configs.h"
#include "screens/launcher_links.h"
#include "screens/main_screen.h"
#include "utils/error_report.h"
#include "ui/messages.h"
#include "ui/navigator.h"
#include "utils/log.h"
#include "utils/mask_text_input_formatter.h"
#include "utils/mc.h"
#include "utils/translation.h"
#include "utils/ui_thread.h"
#include "utils/ui_utils.h"

#include <QTimer>

#include <cmath>

using HostAnswer::isTrue;

namespace {
const QUrl kMainScreenQml(QStringLiteral("qrc:/Veltrano/screens/MainScreen.qml"));

QString boolText(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

// The source line that raised an error of ours, for the log; C++ keeps no stack trace.
QString traceOf(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const VeltranoError &e) {
        const QString file = QString::fromUtf8(e.where().file_name());
        return QStringLiteral("    at ") + file.mid(file.lastIndexOf(u'/') + 1) + u':' +
               QString::number(e.where().line()) + u' ' + QString::fromUtf8(e.where().function_name());
    } catch (...) {
        return QStringLiteral("    at ?");
    }
}

// A text of the host that could not be read (JSON, a number): our own reader's
// error, not one the host or the link reported.
bool isFormatError(const std::exception_ptr &error)
{
    try {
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

QString connectionCaption(Connection connection, bool bothClouds)
{
    switch (connection) {
    case Connection::LOCAL: return TS(QStringLiteral("Local IP"));
    case Connection::VELTRANO_CLOUD: return TS(bothClouds ? QStringLiteral("Veltrano Cloud") : QStringLiteral("Cloud"));
    case Connection::SIEMENS_CLOUD: return TS(bothClouds ? QStringLiteral("Siemens Cloud") : QStringLiteral("Cloud"));
    }
    return {};
}
} // namespace

// ---- Opening the launcher ----

QUrl LauncherScreen::pageUrl() { return QUrl(QStringLiteral("qrc:/Veltrano/screens/LauncherScreen.qml")); }

namespace {
// Counts the calls of open: a wait for the navigator gives up once a newer
// route was asked for, so an old route never replaces a newer one.
quint64 s_openRequest = 0;
} // namespace

void LauncherScreen::open(const QString &route, Navigator *navigator)
{
    if (route.isNull() || !route.startsWith(kHome)) {
        Log::warn(QStringLiteral("Invalid launcher route ") + route);
        return;
    }
    openWhenReady(route, navigator, ++s_openRequest);
}

void LauncherScreen::openWhenReady(const QString &route, Navigator *navigator, quint64 request)
{
    if (request != s_openRequest) return;
    Navigator *nav = UiUtils::rootNavigator(nullptr, navigator);
    if (!nav || !nav->view()) {
        Log::warn(QStringLiteral("Cannot open launcher route ") + route + QStringLiteral(" yet, waiting for navigator"));
        UiThread::runLater([route, given = QPointer<Navigator>(navigator), request] { openWhenReady(route, given, request); },
                           kNavigatorRetryMs);
        return;
    }
    const QVariantMap properties{{QStringLiteral("route"), route}};
    if (!MainScreen::isVisible()) {
        nav->replaceAll(pageUrl(), properties);
        return;
    }
    Log::debug(QStringLiteral("Main screen still open, closing before opening Launch screen"));
    mainScreenPrepareDispose();
    UiThread::runLater([nav = QPointer<Navigator>(nav), properties] {
        runDetached([](QPointer<Navigator> nav, QVariantMap properties) -> QCoro::Task<void> {
            try {
                co_await MC::call(QStringLiteral("config::clearGC"));
                co_await Customer::init();
            } catch (...) {
                // The launcher still opens: the user must not be left on a main screen being taken down.
                Log::error(QStringLiteral("Closing the configuration failed: ") + errorText(std::current_exception()));
            }
            if (nav) nav->replaceAll(pageUrl(), properties);
        }(nav, properties));
    });
}

void LauncherScreen::openConfigId(const QString &id)
{
    if (id.isEmpty()) return;
    open(kGetConfigId + u'/' + id);
}

void LauncherScreenState::open(const QString &route) { LauncherScreen::open(route); }
void LauncherScreenState::openConfigId(const QString &id) { LauncherScreen::openConfigId(id); }

// ---- State ----

LauncherScreenState::LauncherScreenState(QObject *parent) : QObject(parent), m_statusText(TS(QStringLiteral("Please wait")))
{
}

LauncherScreenState::~LauncherScreenState() = default;

void LauncherScreenState::reset()
{
    s_configId.clear();
    s_controllersToProcess.reset();
    s_multiController = false;
    s_prvIsLoggedIn.reset();
    s_prvBackgroundLogin = false;
    s_eulaSeen = false;
    s_configNeedsEulaAccepted = false;
    s_eulaDescription.clear();
    s_configHasCloudAlarmNotifications = false;
    s_notificationPermission.clear();
    s_notificationSettingsOpened = false;
}

void LauncherScreenState::setRoute(const QString &route)
{
    if (m_route == route) return;
    m_route = route;
    emit routeChanged();
}

void LauncherScreenState::setView(QQuickItem *view)
{
    if (m_view == view) return;
    m_view = view;
    emit routeChanged();
}

QString LauncherScreenState::page() const
{
    if (m_route == LauncherScreen::kHome || m_route.startsWith(LauncherScreen::kGetConfigId + QStringLiteral("/C-")))
        return QStringLiteral("home");
    if (m_route == LauncherScreen::kConfigList) return QStringLiteral("configList");
    if (m_route == LauncherScreen::kGetConfigId) return QStringLiteral("getConfigId");
    if (m_route.startsWith(LauncherScreen::kControllerSettings)) return QStringLiteral("controllerSettings");
    if (m_route == LauncherScreen::kEula) return QStringLiteral("eula");
    if (m_route == LauncherScreen::kNotificationSettings) return QStringLiteral("notificationSettings");
    if (m_route == LauncherScreen::kLoginOrRegister) return QStringLiteral("loginOrRegister");
    if (m_route == LauncherScreen::kLogin) return QStringLiteral("login");
    if (m_route == LauncherScreen::kRegister) return QStringLiteral("register");
    return QStringLiteral("home");
}

void LauncherScreenState::setLoading(bool loading)
{
    Log::debug(QStringLiteral("loading => ") + boolText(loading));
    m_loading = loading;
    if (!loading) m_statusText = TS(QStringLiteral("Please wait"));
    if (mounted()) redraw();
}

void LauncherScreenState::setStatusText(const QString &text)
{
    Log::debug(QStringLiteral("status text => ") + text);
    m_progress.reset();
    m_statusText = text;
    if (m_loading && mounted()) redraw();
}

void LauncherScreenState::setProgress(std::optional<double> progress)
{
    Log::debug(QStringLiteral("progress => ") + (progress ? QString::number(*progress) : QStringLiteral("null")));
    // Only a fraction strictly between 0 and 1 draws a bar; anything else is indeterminate.
    if (progress && !(std::isfinite(*progress) && *progress > 0 && *progress < 1)) progress.reset();
    m_progress = progress;
    if (m_loading && mounted()) redraw();
}

void LauncherScreenState::redraw()
{
    static const QHash<QString, QString> shown{
        {QStringLiteral("home"), QStringLiteral("Showing launcher home")},
        {QStringLiteral("configList"), QStringLiteral("Showing launcher config list")},
        {QStringLiteral("getConfigId"), QStringLiteral("Showing launcher config ID settings")},
        {QStringLiteral("controllerSettings"), QStringLiteral("Showing launcher controller settings")},
        {QStringLiteral("eula"), QStringLiteral("Showing eula screen")},
        {QStringLiteral("notificationSettings"), QStringLiteral("Showing notification settings screen")},
        {QStringLiteral("loginOrRegister"), QStringLiteral("Showing login or register screen")},
        {QStringLiteral("login"), QStringLiteral("Showing login screen")},
        {QStringLiteral("register"), QStringLiteral("Showing register screen")},
    };
    const QString name = page();
    if (name != QLatin1String("home") || !m_progress) Log::info(shown.value(name));
    ConfigTheme::applyLauncherTheme(AppBrand::primaryColor());
    emit changed();
}

bool LauncherScreenState::desktop() { return GC::isDesktop(); }
bool LauncherScreenState::quenlor() { return AppBrand::isQuenlor(); }
bool LauncherScreenState::quenlorWithRegistration() { return AppBrand::isQuenlorWithRegistration(); }
bool LauncherScreenState::dravo() { return AppBrand::isDravo(); }

QVariantList LauncherScreenState::configs() const
{
    QVariantList list;
    if (!m_configs) return list;
    for (const auto &[id, label] : *m_configs)
        list.append(QVariantMap{{QStringLiteral("id"), id}, {QStringLiteral("label"), label}});
    return list;
}

bool LauncherScreenState::anyConnectionAvailable() const
{
    return demoAvailable() || localAvailable() || cloudAvailable() || siemensCloudAvailable();
}

QVariantList LauncherScreenState::connectionChoices() const
{
    QList<Connection> available;
    if (localAvailable()) available.append(Connection::LOCAL);
    if (cloudAvailable()) available.append(Connection::VELTRANO_CLOUD);
    if (siemensCloudAvailable()) available.append(Connection::SIEMENS_CLOUD);
    QVariantList choices;
    if (available.size() < 2) return choices;
    const bool bothClouds = cloudAvailable() && siemensCloudAvailable();
    for (Connection c : available)
        choices.append(QVariantMap{{QStringLiteral("connection"), int(c)},
                                   {QStringLiteral("caption"), connectionCaption(c, bothClouds)},
                                   {QStringLiteral("cloud"), c != Connection::LOCAL}});
    return choices;
}

QString LauncherScreenState::noConnectionText() const
{
    if (localAvailable() || cloudAvailable()) return TS(QStringLiteral("Select the connection type to change the settings"));
    if (siemensCloudAvailable()) return QStringLiteral("");
    if (demoAvailable()) return QStringLiteral("DEMO");
    return TS(QStringLiteral("No connection type allowed"));
}

bool LauncherScreenState::showNotificationSettings() const
{
    return !m_loading && s_configHasCloudAlarmNotifications && s_notificationPermission != QLatin1String("Authorized") &&
           !GC::isDesktop();
}

void LauncherScreenState::setConfigIdText(const QString &text)
{
    const QString masked = MaskTextInputFormatter(MaskTextInputFormatter::kConfigIdMask).format(text);
    if (m_configIdText == masked) return;
    m_configIdText = masked;
    emit inputsChanged();
}
void LauncherScreenState::setHubIdText(const QString &text)
{
    const QString masked = MaskTextInputFormatter(MaskTextInputFormatter::kHubIdMask).format(text);
    if (m_hubIdText == masked) return;
    m_hubIdText = masked;
    emit inputsChanged();
}
#define LAUNCHER_INPUT_SETTER(Name, member)                                                                            \
    void LauncherScreenState::Name(const QString &text)                                                                \
    {                                                                                                                  \
        if (member == text) return;                                                                                    \
        member = text;                                                                                                 \
        emit inputsChanged();                                                                                          \
    }
LAUNCHER_INPUT_SETTER(setHostText, m_hostText)
LAUNCHER_INPUT_SETTER(setPortText, m_portText)
LAUNCHER_INPUT_SETTER(setPasswordText, m_passwordText)
LAUNCHER_INPUT_SETTER(setUsernameText, m_usernameText)
LAUNCHER_INPUT_SETTER(setUserPasswordText, m_userPasswordText)
#undef LAUNCHER_INPUT_SETTER

Navigator *LauncherScreenState::navigator() const { return UiUtils::rootNavigator(m_view); }

void LauncherScreenState::pushRoute(const QString &route)
{
    if (!mounted()) return;
    if (Navigator *nav = navigator()) nav->push(LauncherScreen::pageUrl(), {{QStringLiteral("route"), route}});
}

void LauncherScreenState::replaceRoute(const QString &route)
{
    if (!mounted()) return;
    if (Navigator *nav = navigator()) nav->pushReplacement(LauncherScreen::pageUrl(), {{QStringLiteral("route"), route}});
}

// ---- The guard ----

QCoro::Task<void> LauncherScreenState::guard(QCoro::Task<void> step, std::source_location loc)
{
    QPointer self(this);
    const QString route = m_route;
    std::exception_ptr error;
    try {
        co_await std::move(step);
    } catch (...) {
        error = std::current_exception();
    }
    if (!error) co_return;
    Log::error(errorText(error) + u'\n' + traceOf(error), loc);
    if (self && self->mounted()) Messages::error(error, loc);
    if (self) self->setLoading(false);
    const bool backToList = route == LauncherScreen::kHome || route.startsWith(LauncherScreen::kGetConfigId) ||
                            route == LauncherScreen::kEula;
    if (!self || !self->mounted() || !backToList) co_return;
    try {
        co_await MC::call(QStringLiteral("config::clearGC"));
        co_await Customer::init();
    } catch (...) {
        Log::error(QStringLiteral("Closing the configuration failed: ") + errorText(std::current_exception()), loc);
    }
    if (self) self->replaceRoute(LauncherScreen::kConfigList);
}

void LauncherScreenState::runAction(QCoro::Task<void> (LauncherScreenState::*action)())
{
    UiUtils::dismissKeyboard(m_view);
    runDetached(guard((this->*action)()));
}

bool LauncherScreenState::refuseWhileLoading()
{
    UiUtils::dismissKeyboard(m_view);
    if (!m_loading) return false;
    Messages::show(TS(QStringLiteral("Already loading, please wait")));
    return true;
}

// ---- Initialisation ----

void LauncherScreenState::init()
{
    if (m_initStarted) return;
    m_initStarted = true;
    runDetached(runInit());
}

QCoro::Task<void> LauncherScreenState::runInit()
{
    Log::debug(QStringLiteral("Launcher init"));
    if (!GC::isStartupFinished()) UiThread::runLater(&GC::setStartupFinished, kStartupDelayMs);
    QPointer self(this);
    setLoading(true);
    m_handedOver = false;
    co_await guard(initRoute());
    if (self && !self->m_handedOver) self->setLoading(false);
}

QCoro::Task<void> LauncherScreenState::readConfigs()
{
    QPointer self(this);
    auto entries = parseConfigList(co_await MC::call(QStringLiteral("config::list")));
    if (!self) co_return;
    m_configs = std::move(entries);
    if (mounted()) redraw();
}

QCoro::Task<void> LauncherScreenState::initRoute()
{
    QPointer self(this);
    if (mounted()) {
        co_await ConfigTheme::init();
        if (!self) co_return;
        ConfigTheme::initLauncher();
    }
    const QString route = m_route;

    if (route == LauncherScreen::kHome) {
        MC::clearCache();
        co_await Translation::init();
        s_eulaSeen = false;
        if (self && self->mounted()) self->redraw();
        const QString last = co_await MC::call(QStringLiteral("config::lastConfigId"));
        if (!self) co_return;
        if (last.isNull()) {
            replaceRoute(LauncherScreen::kConfigList);
            co_return;
        }
        s_configId = last;
        const bool initialized = isTrue(co_await MC::call(QStringLiteral("config::initialized"), last));
        if (!self) co_return;
        m_handedOver = true;
        runDetached(initialized ? loadConfigAndPrepareMain(true) : loadConfigForTheFirstTime());
    } else if (route.startsWith(LauncherScreen::kGetConfigId + QStringLiteral("/C-"))) {
        s_configId = route.mid(LauncherScreen::kGetConfigId.size() + 1);
        const QString id = s_configId;
        const bool initialized = isTrue(co_await MC::call(QStringLiteral("config::initialized"), id));
        if (initialized) co_await MC::call(QStringLiteral("config::setLastConfigId"), id);
        if (!self) co_return;
        m_handedOver = true;
        runDetached(initialized ? loadConfigAndPrepareMain(true) : loadConfigForTheFirstTime());
    } else if (route == LauncherScreen::kConfigList) {
        if (AppBrand::isQuenlorWithRegistration()) {
            if (!s_prvIsLoggedIn) s_prvIsLoggedIn = isTrue(co_await MC::call(QStringLiteral("prv::isLoggedIn")));
            if (*s_prvIsLoggedIn && !s_prvBackgroundLogin && self) {
                s_prvBackgroundLogin = true;
                UiThread::runLater([self] {
                    if (self) runDetached(self->backgroundLogin());
                    else s_prvBackgroundLogin = false;
                });
            }
        }
        if (!self) co_return;
        co_await readConfigs();
        if (!self || !m_configs->empty()) co_return;
        if (!AppBrand::isQuenlorWithRegistration()) replaceRoute(LauncherScreen::kGetConfigId);
        else if (!s_prvIsLoggedIn.value_or(false)) replaceRoute(LauncherScreen::kLoginOrRegister);
    } else if (route == LauncherScreen::kEula) {
        s_configNeedsEulaAccepted = isTrue(co_await MC::callCached(QStringLiteral("config::hasEula")));
        if (s_configNeedsEulaAccepted)
            s_configNeedsEulaAccepted = isTrue(co_await MC::call(QStringLiteral("config::needsEulaAccepted")));
        if (s_configNeedsEulaAccepted) {
            s_eulaDescription = co_await Translation::of(MC::callCached(QStringLiteral("config::eulaDescription")));
        } else if (s_controllersToProcess && !s_controllersToProcess->empty()) {
            const QString next = s_controllersToProcess->front();
            s_controllersToProcess->pop_front();
            if (self) self->pushRoute(LauncherScreen::kControllerSettings + next);
        } else if (self) {
            self->pushRoute(LauncherScreen::kNotificationSettings);
        }
    } else if (route.startsWith(LauncherScreen::kControllerSettings)) {
        co_await initControllerSettings();
    } else if (route == LauncherScreen::kNotificationSettings) {
        s_configHasCloudAlarmNotifications = isTrue(co_await MC::call(QStringLiteral("alarms::cloudNotifications")));
        if (!self) co_return;
        if (!s_configHasCloudAlarmNotifications || GC::isDesktop()) {
            m_handedOver = true;
            runDetached(loadMain());
            co_return;
        }
        s_notificationPermission = co_await MC::call(QStringLiteral("gc::notificationPermission"));
        s_notificationSettingsOpened = false;
        if (!self) co_return;
        if (s_notificationPermission == QLatin1String("Authorized")) {
            m_handedOver = true;
            runDetached(loadMain());
        }
    } else if (route == LauncherScreen::kLoginOrRegister) {
        co_await readConfigs();
    } else if (page() == QLatin1String("home")) {
        Log::error(QStringLiteral("Unknown route: ") + route);
    }
}

QCoro::Task<void> LauncherScreenState::initControllerSettings()
{
    QPointer self(this);
    const QString cid = m_route.mid(LauncherScreen::kControllerSettings.size());
    m_controllerId = cid;
    const QString name = co_await MC::call(QStringLiteral("controller::name"), cid);
    if (self) self->m_controllerName = name;
    const QString host = co_await MC::call(QStringLiteral("controller::host"), cid);
    if (self) self->setHostText(host);
    const QString port = co_await MC::call(QStringLiteral("controller::port"), cid);
    if (self) self->setPortText(port);
    const QString password = co_await MC::call(QStringLiteral("controller::password"), cid);
    if (self) self->setPasswordText(password);
    const QString hubId = co_await MC::call(QStringLiteral("controller::hubId"), cid);
    if (!self) co_return;
    setHubIdText(hubId);
    m_demoAvailable = isTrue(co_await MC::call(QStringLiteral("controller::demoAvailable"), cid));
    if (!self) co_return;
    if (*m_demoAvailable) {
        m_localAvailable = m_cloudAvailable = m_siemensCloudAvailable = false;
    } else {
        const bool local = isTrue(co_await MC::call(QStringLiteral("controller::localAvailable"), cid));
        const bool cloud = isTrue(co_await MC::call(QStringLiteral("controller::veltranoCloudAvailable"), cid));
        const bool siemens = isTrue(co_await MC::call(QStringLiteral("controller::siemensCloudAvailable"), cid));
        if (!self) co_return;
        m_localAvailable = local;
        m_cloudAvailable = cloud;
        m_siemensCloudAvailable = siemens;
    }
    // With one type only, it is chosen; the switch shows only with a choice.
    const int types = int(localAvailable()) + int(cloudAvailable()) + int(siemensCloudAvailable());
    if (types <= 1) {
        m_selectedConnection.reset();
        if (localAvailable()) m_selectedConnection = Connection::LOCAL;
        else if (cloudAvailable()) m_selectedConnection = Connection::VELTRANO_CLOUD;
        else if (siemensCloudAvailable()) m_selectedConnection = Connection::SIEMENS_CLOUD;
    }
    if (localAvailable() || cloudAvailable()) co_return;
    m_handedOver = true;
    runDetached(demoAvailable() || siemensCloudAvailable() ? saveControllerAndContinue() : skipControllerAndContinue());
}

QCoro::Task<void> LauncherScreenState::backgroundLogin()
{
    QPointer self(this);
    co_await guard([]() -> QCoro::Task<void> { co_await MC::call(QStringLiteral("prv::login")); }());
    s_prvBackgroundLogin = false;
    if (!self) co_return;
    co_await guard(readConfigs());
}

// ---- Loaders ----

QCoro::Task<void> LauncherScreenState::loadConfig(bool checkUpdate)
{
    QPointer self(this);
    const QString id = s_configId;
    const QString cached = co_await MC::call(QStringLiteral("config::loadCached"), id);
    if (!isTrue(cached)) {
        Log::warn(QStringLiteral("Cached config not loaded, loading from cloud"));
        const QString answer = co_await MC::call(QStringLiteral("config::loadFromCloud"), id);
        if (!isTrue(answer)) throw VeltranoError(TS(answer.isNull() ? QStringLiteral("null") : answer));
    } else if (checkUpdate) {
        if (self) self->setStatusText(TS(QStringLiteral("Checking for updates")));
        const QString updated = co_await MC::call(QStringLiteral("config::update"));
        if (isTrue(updated))
            co_await MC::call(QStringLiteral("pollers::clearDisabledDevices"), id);
    }
}

QCoro::Task<void> LauncherScreenState::loadConfigForTheFirstTime()
{
    QPointer self(this);
    setLoading(true);
    co_await guard([](QPointer<LauncherScreenState> self) -> QCoro::Task<void> {
        const QString id = s_configId;
        Log::info(QStringLiteral("Preloading config ID ") + id);
        if (self) self->setStatusText(TS(QStringLiteral("Loading configuration")));
        if (self) co_await self->loadConfig(true);
        else co_return;
        co_await Customer::init();
        co_await MC::call(QStringLiteral("config::setInitialized"), id, "false");
        const QStringList ids = HostAnswer::idList(co_await MC::call(QStringLiteral("config::controllers")),
                                                   QStringLiteral("config::controllers"));
        s_controllersToProcess = std::deque<QString>(ids.begin(), ids.end());
        if (ids.isEmpty()) {
            if (self) self->setLoading(false);
            throw VeltranoError(QStringLiteral("No controllers"));
        }
        s_multiController = ids.size() > 1;
        co_await MC::call(QStringLiteral("controllers::init"));
        co_await MC::call(QStringLiteral("house::init"));
        co_await MC::call(QStringLiteral("pollers::init"));
        if (self) self->pushRoute(LauncherScreen::kEula);
    }(self));
}

QCoro::Task<void> LauncherScreenState::continueToNextController()
{
    if (!s_controllersToProcess || s_controllersToProcess->empty()) {
        co_await loadConfigAndPrepareMain(false);
        co_return;
    }
    const QString next = s_controllersToProcess->front();
    s_controllersToProcess->pop_front();
    pushRoute(LauncherScreen::kControllerSettings + next);
}

QCoro::Task<void> LauncherScreenState::skipControllerAndContinue()
{
    QPointer self(this);
    setLoading(true);
    const QString cid = m_controllerId;
    co_await guard([](QString cid) -> QCoro::Task<void> { co_await MC::call(QStringLiteral("controller::skip"), cid); }(cid));
    if (!self) co_return;
    setLoading(false);
    co_await guard(continueToNextController());
}

QCoro::Task<void> LauncherScreenState::saveControllerAndContinue()
{
    QPointer self(this);
    setStatusText(TS(QStringLiteral("Connecting")));
    setLoading(true);
    co_await guard([](QPointer<LauncherScreenState> self) -> QCoro::Task<void> {
        const QString cid = self->m_controllerId;
        const QString host = self->m_hostText.trimmed();
        const QString portText = self->m_portText.trimmed();
        const QString password = self->m_passwordText.trimmed();
        QString hubId = self->m_hubIdText.trimmed();
        if (hubId == QLatin1String("H-")) hubId.clear();
        const bool demo = self->demoAvailable(), local = self->localAvailable(), cloud = self->cloudAvailable(),
                   siemens = self->siemensCloudAvailable();

        if (local) {
            co_await MC::call(QStringLiteral("controller::setHost"), cid, host);
            co_await MC::call(QStringLiteral("controller::setPort"), cid, portText.isEmpty() ? QString() : portText);
            co_await MC::call(QStringLiteral("controller::setPassword"), cid, password);
        }
        if (cloud) co_await MC::call(QStringLiteral("controller::setHubId"), cid, hubId);

        const bool localComplete = demo || (local && !host.isEmpty() && !portText.isEmpty() && !password.isEmpty());
        const bool cloudComplete = !demo && (siemens || (cloud && !hubId.isEmpty()));
        if (!localComplete && !cloudComplete)
            throw VeltranoError(TS(QStringLiteral("This configuration does not allow any connection type for controller ") + cid));
        const QString selection = localComplete && cloudComplete ? QStringLiteral("BOTH")
                                  : localComplete                ? QStringLiteral("DIRECT")
                                                                 : QStringLiteral("CLOUD");
        co_await MC::call(QStringLiteral("controller::setConnectionSelection"), cid, selection);
        if (cloudComplete)
            co_await MC::call(QStringLiteral("controller::setCloudType"), cid, siemens ? "SIEMENS" : "VELTRANO");
        co_await MC::call(QStringLiteral("controller::setAutomaticConnectionType"), cid,
                          boolText(localComplete && cloudComplete));
        co_await MC::call(QStringLiteral("controllers::reload"), cid);
        const QString answer = co_await MC::call(QStringLiteral("pairing::fetchController"), cid);
        if (answer != QLatin1String("OK")) {
            Log::warn(QStringLiteral("Communication error: ") + answer);
            throw VeltranoError(TS(QStringLiteral("Communication error: [[error]]"), TS(answer)));
        }
        if (!self) co_return;
        self->setLoading(false);
        co_await self->continueToNextController();
    }(self));
}

void LauncherScreenState::pollProgress()
{
    const int generation = m_progressGeneration;
    runDetached([](QPointer<LauncherScreenState> self, int generation) -> QCoro::Task<void> {
        QString answer;
        try {
            answer = co_await MC::call(QStringLiteral("pollers::disableDevicesProgress"));
        } catch (...) {
            Log::debug(QStringLiteral("Progress not known: ") + errorText(std::current_exception()));
            co_return;
        }
        // An answer that arrives after the check ended would bring back a stale bar.
        if (!self || self->m_progressGeneration != generation) co_return;
        self->setProgress(HostAnswer::realNumber(answer));
    }(this, generation));
}

QCoro::Task<void> LauncherScreenState::loadConfigAndPrepareMain(bool configInitialized)
{
    QPointer self(this);
    setLoading(true);
    co_await guard([](QPointer<LauncherScreenState> self, bool configInitialized) -> QCoro::Task<void> {
        const auto status = [&self](const QString &key) {
            if (self) self->setStatusText(TS(key));
        };
        MC::clearCache();
        ConfigTheme::initLauncher();
        const QString id = s_configId;
        bool updated = false;
        if (configInitialized) {
            status(QStringLiteral("Loading configuration"));
            if (!self) co_return;
            co_await self->loadConfig(false);
            co_await Customer::init();
            updated = isTrue(co_await MC::call(QStringLiteral("config::applyStoredUpdate")));
            if (updated) co_await MC::call(QStringLiteral("pollers::clearDisabledDevices"), id);
            co_await MC::call(QStringLiteral("controllers::init"));
            co_await MC::call(QStringLiteral("house::init"));
            co_await MC::call(QStringLiteral("pollers::init"));
        }
        const bool storedDisabled = isTrue(co_await MC::call(QStringLiteral("pollers::hasStoredDisabledDevices"), id));

        if (!(configInitialized && !updated && storedDisabled)) {
            status(QStringLiteral("Connecting"));
            const QString fetched = co_await MC::call(QStringLiteral("pairing::fetchAllControllers"));
            if (!isTrue(fetched)) {
                const QString hasConfig = co_await MC::call(QStringLiteral("gc::hasConfig"));
                if (isTrue(hasConfig))
                    throw VeltranoError(TS(QStringLiteral("No controller is reachable")));
                Log::warn(QStringLiteral("Navigated away during connecting, cancelling"));
                if (self) self->setLoading(false);
                co_return;
            }
        }
        if (!configInitialized || updated) {
            status(QStringLiteral("Pairing"));
            const QString answer = co_await MC::call(QStringLiteral("pairing::reactivate"), "false");
            if (answer != QLatin1String("PAIRED"))
                throw VeltranoError(TS(QStringLiteral("Pairing error: [[error]]"), TS(answer)));
        }
        co_await MC::call(QStringLiteral("config::setLastConfigId"), id);
        co_await MC::call(QStringLiteral("config::startWeather"));

        status(QStringLiteral("Checking available items"));
        if (self) {
            auto *timer = new QTimer(self);
            timer->setInterval(kProgressPollMs);
            QObject::connect(timer, &QTimer::timeout, self, &LauncherScreenState::pollProgress);
            self->m_progressTimer = timer;
            timer->start();
        }
        QString answer;
        bool failed = false;
        try {
            answer = co_await MC::call(QStringLiteral("pollers::disableDevices"));
        } catch (...) {
            failed = true;
        }
        if (self) {
            ++self->m_progressGeneration;
            delete self->m_progressTimer.data();
            self->setProgress(std::nullopt);
        }
        if (failed) {
            Log::warn(QStringLiteral("Navigated away during disabling of devices, cancelling"));
            if (self) self->setLoading(false);
            co_return;
        }
        if (answer != QLatin1String("true")) {
            Log::warn(QStringLiteral("Connection problem during disabling of devices"));
            throw VeltranoError(TS(QStringLiteral("Connection problem")));
        }
        co_await MC::call(QStringLiteral("controllers::reloadConnectionType"));
        if (self) self->pushRoute(LauncherScreen::kEula);
    }(self, configInitialized));
}

QCoro::Task<void> LauncherScreenState::loadMain()
{
    QPointer self(this);
    setLoading(true);
    co_await guard([](QPointer<LauncherScreenState> self) -> QCoro::Task<void> {
        const QString id = s_configId;
        co_await MC::call(QStringLiteral("pollers::start"));
        co_await MC::call(QStringLiteral("pollers::startListening"));
        if (self) self->setStatusText(TS(QStringLiteral("Welcome to Veltrano App")));

        // Warm the host cache; a text that cannot be read does not stop the load.
        std::exception_ptr stop;
        try {
            const QStringList screens = co_await House::fixedScreens();
            for (const QString &screen : screens) {
                try {
                    co_await Buttons::precacheButtonsInGroup(screen);
                } catch (...) {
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
        if (stop) {
            Log::warn(QStringLiteral("Navigated away or error during pre-caching of devices, ") +
                      QStringLiteral("cancelling. Caused by ") + errorText(stop));
            if (self) self->setLoading(false);
            co_return;
        }

        co_await ConfigTheme::init();
        if (!self || !self->mounted()) {
            Log::warn(QStringLiteral("Will not open main screen for ") + id + QStringLiteral(", user navigated away"));
            if (self) self->setLoading(false);
            co_return;
        }
        ConfigTheme::applyMainTheme(AppBrand::primaryColor());
        self->openMainScreen();

        co_await MC::call(QStringLiteral("gc::setReady"), "true");
        const bool initialized = isTrue(co_await MC::call(QStringLiteral("config::initialized"), id));
        if (!initialized) co_await MC::call(QStringLiteral("config::setInitialized"), id, "true");
        else co_await reactivate();

        co_await launcherRefreshAppUpdate();

        UiThread::runLater(
            [self, initialized] {
                if (self) self->setLoading(false);
                if (initialized) runDetached(launcherDownloadUpdate(self ? self->view() : nullptr));
            },
            kDownloadUpdateDelayMs);
    }(self));
}

void LauncherScreenState::openMainScreen()
{
    if (Navigator *nav = navigator()) nav->replaceAll(kMainScreenQml);
}

QCoro::Task<void> LauncherScreenState::reactivate()
{
    const QString id = s_configId;
    if (AppBrand::isQuenlorWithRegistration()) {
        s_prvIsLoggedIn = isTrue(co_await MC::call(QStringLiteral("prv::isLoggedIn")));
        if (*s_prvIsLoggedIn) co_await MC::call(QStringLiteral("prv::login"));
    }
    const QString answer = co_await MC::call(QStringLiteral("pairing::reactivate"), "true");
    if (answer == QLatin1String("PAIRED")) {
        Log::info(QStringLiteral("Reactivation successful (") + answer + u')');
    } else if (answer == QLatin1String("DEACTIVATED")) {
        Messages::error(answer);
        Log::error(QStringLiteral("Reactivation fail (") + answer + QStringLiteral("), deleting config"));
        co_await MC::call(QStringLiteral("config::clearGC"));
        co_await MC::call(QStringLiteral("config::remove"), id);
        co_await MC::call(QStringLiteral("config::setLastConfigId"), nullptr);
        co_await Customer::init();
        LauncherScreen::open(LauncherScreen::kConfigList);
    } else if (answer == QLatin1String("WRONG_TOKEN") || answer == QLatin1String("WRONG_MAC")) {
        Messages::error(answer);
        Log::error(QStringLiteral("Reactivation fail (") + answer + QStringLiteral("), returning to launcher"));
        co_await MC::call(QStringLiteral("config::setInitialized"), id, "false");
        co_await launcherReCheckAvailableItems();
    } else if (answer == QLatin1String("PAIRING_ERROR")) {
        Log::warn(QStringLiteral("(Re)activation fail (") + answer + QStringLiteral("), no action"));
    } else {
        Log::error(QStringLiteral("Reactivation fail (unexpected result - ") + answer + u')');
    }
}

// ---- Page actions ----

void LauncherScreenState::openConfig(const QString &id)
{
    UiUtils::dismissKeyboard(m_view);
    runDetached(guard([](QPointer<LauncherScreenState> self, QString id) -> QCoro::Task<void> {
        co_await MC::call(QStringLiteral("config::setLastConfigId"), id);
        if (self) self->replaceRoute(LauncherScreen::kHome);
    }(this, id)));
}

void LauncherScreenState::replaceWith(const QString &route)
{
    UiUtils::dismissKeyboard(m_view);
    replaceRoute(route);
}

void LauncherScreenState::confirmLogOut() { runDetached(askLogOut()); }
QCoro::Task<void> LauncherScreenState::askLogOut()
{
    QPointer self(this);
    MenuDialogPtr dialog(new MenuDialog);
    dialog->setTitle(TS(QStringLiteral("Log out")) + u'?');
    dialog->setButtons({{QStringLiteral("no"), TSU(QStringLiteral("No"))}, {QStringLiteral("yes"), TSU(QStringLiteral("Yes"))}});
    if (!dialog->open(m_view)) co_return;
    const QString choice = co_await dialog->choice();
    dialog->close();
    if (self && choice == QLatin1String("yes")) self->logOut();
}

void LauncherScreenState::logOut() { runAction(&LauncherScreenState::doLogOut); }
QCoro::Task<void> LauncherScreenState::doLogOut()
{
    QPointer self(this);
    setLoading(true);
    co_await MC::call(QStringLiteral("prv::logout"));
    s_prvIsLoggedIn = false;
    if (!self) co_return;
    setLoading(false);
    replaceRoute(LauncherScreen::kLoginOrRegister);
}

void LauncherScreenState::continueConfigId()
{
    if (refuseWhileLoading()) return;
    runDetached(guard(doContinueConfigId()));
}
QCoro::Task<void> LauncherScreenState::doContinueConfigId()
{
    s_configId = m_configIdText.trimmed();
    co_await loadConfigForTheFirstTime();
}

void LauncherScreenState::pasteOrScanConfigId() { runAction(&LauncherScreenState::doPasteOrScanConfigId); }
QCoro::Task<void> LauncherScreenState::doPasteOrScanConfigId()
{
    QPointer self(this);
    if (GC::isDesktop()) {
        const QString text = co_await GC::getClipboard();
        if (self) self->setConfigIdText(text);
        co_return;
    }
    const QString scanned = co_await launcherScanConfigId(m_view);
    if (!self) co_return;
    setConfigIdText(scanned.toUpper());
    LauncherScreen::openConfigId(m_configIdText);
}

void LauncherScreenState::selectConnection(int connection)
{
    if (connection < int(Connection::LOCAL) || connection > int(Connection::SIEMENS_CLOUD)) return;
    m_selectedConnection = Connection(connection);
    redraw();
}

void LauncherScreenState::continueController()
{
    if (refuseWhileLoading()) return;
    runDetached(saveControllerAndContinue());
}

void LauncherScreenState::skipController()
{
    if (refuseWhileLoading()) return;
    runDetached(skipControllerAndContinue());
}

void LauncherScreenState::searchHubs() { runAction(&LauncherScreenState::doSearchHubs); }
QCoro::Task<void> LauncherScreenState::doSearchHubs()
{
    const QPointer<QObject> dialog = UiUtils::showProgressDialog(m_view, TS(QStringLiteral("Please wait")));
    std::exception_ptr error;
    try {
        co_await MC::call(QStringLiteral("hubs::clearListCache"));
    } catch (...) {
        error = std::current_exception();
    }
    UiUtils::closeProgressDialog(dialog);
    if (error) std::rethrow_exception(error);
    // The hub list of the hub settings is not there yet: no hub to offer.
    Messages::show(TS(QStringLiteral("Not available")));
}

void LauncherScreenState::pasteOrScanHubId() { runAction(&LauncherScreenState::doPasteOrScanHubId); }
QCoro::Task<void> LauncherScreenState::doPasteOrScanHubId()
{
    QPointer self(this);
    QString text;
    if (GC::isDesktop()) text = co_await GC::getClipboard();
    else text = (co_await launcherScanHubId(m_view)).toUpper();
    if (self) self->setHubIdText(text);
}

void LauncherScreenState::viewEula() { runAction(&LauncherScreenState::doViewEula); }
QCoro::Task<void> LauncherScreenState::doViewEula()
{
    QPointer self(this);
    if (!GC::isDesktop()) {
        // Phones show the document in the app, as the floating screen "eula".
        FloatingScreen::open(QStringLiteral("eula"), m_view);
        UiThread::runLater(
            [self] {
                s_eulaSeen = true;
                if (self) self->redraw();
            },
            kEulaSeenMobileMs);
        co_return;
    }
    const QPointer<QObject> dialog = UiUtils::showProgressDialog(m_view, TS(QStringLiteral("Please wait")));
    std::exception_ptr error;
    try {
        const QString resource = co_await MC::callCached(QStringLiteral("config::eulaResource"));
        co_await MC::call(QStringLiteral("resources::openFile"), resource);
    } catch (...) {
        error = std::current_exception();
    }
    if (error) {
        UiUtils::closeProgressDialog(dialog);
        std::rethrow_exception(error);
    }
    UiThread::runLater(
        [self, dialog] {
            UiUtils::closeProgressDialog(dialog);
            s_eulaSeen = true;
            if (self) self->redraw();
        },
        kEulaSeenDesktopMs);
}

void LauncherScreenState::acceptEula() { runAction(&LauncherScreenState::doAcceptEula); }
QCoro::Task<void> LauncherScreenState::doAcceptEula()
{
    QPointer self(this);
    if (!s_eulaSeen) {
        Messages::show(TS(QStringLiteral("Please read the document first")));
        co_return;
    }
    co_await MC::call(QStringLiteral("config::setEulaAccepted"));
    if (self) co_await self->runInit();
}

void LauncherScreenState::declineEula() { runAction(&LauncherScreenState::doDeclineEula); }
QCoro::Task<void> LauncherScreenState::doDeclineEula()
{
    QPointer self(this);
    co_await MC::call(QStringLiteral("config::setLastConfigId"), nullptr);
    LauncherScreen::open(LauncherScreen::kHome, self ? self->navigator() : nullptr);
}

void LauncherScreenState::openAppSettings() { runAction(&LauncherScreenState::doOpenAppSettings); }
QCoro::Task<void> LauncherScreenState::doOpenAppSettings()
{
    QPointer self(this);
    co_await MC::call(QStringLiteral("gc::openPlatformAppSettings"));
    s_notificationSettingsOpened = true;
    if (self) self->redraw();
}

void LauncherScreenState::allowNotifications() { runAction(&LauncherScreenState::doAllowNotifications); }
QCoro::Task<void> LauncherScreenState::doAllowNotifications()
{
    QPointer self(this);
    co_await MC::call(QStringLiteral("gc::requestNotificationPermission"));
    if (self) co_await self->loadMain();
}

void LauncherScreenState::continueNotifications() { runAction(&LauncherScreenState::loadMain); }

void LauncherScreenState::login() { runAction(&LauncherScreenState::doLogin); }
QCoro::Task<void> LauncherScreenState::doLogin()
{
    QPointer self(this);
    setLoading(true);
    const QString user = m_usernameText.trimmed();
    const QString password = m_userPasswordText.trimmed();
    Log::debug(QStringLiteral("Login ") + user);
    const QString answer = co_await MC::call(QStringLiteral("prv::login"), user, password);
    if (answer == QLatin1String("false")) {
        s_prvIsLoggedIn = false;
        if (self) self->setLoading(false);
        Messages::error(TS(QStringLiteral("Not logged in")));
        co_return;
    }
    s_prvIsLoggedIn = true;
    if (!self) co_return;
    setLoading(false);
    Messages::show(TS(QStringLiteral("Logged in")));
    replaceRoute(LauncherScreen::kConfigList);
}

void LauncherScreenState::forgotPassword()
{
    UiUtils::dismissKeyboard(m_view);
    launcherOpenPortalPage(QStringLiteral("/PWDforgotten/"), m_view);
}
void LauncherScreenState::registerManually()
{
    UiUtils::dismissKeyboard(m_view);
    launcherOpenPortalPage(QStringLiteral("/RegistrationPage"), m_view);
}

