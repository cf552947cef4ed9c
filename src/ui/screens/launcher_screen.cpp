/*
 * Drives the launcher's pages: LauncherScreen opens a route as the only page of the root
 * navigator, and LauncherScreenState holds one page's route, inputs and controller flags for QML.
 * When a page is first shown, init runs runInit, which marks the session as loading for this page
 * and lets initRoute pick a loader by the route. A loader that takes over ends the loading itself.
 * Page actions go through run, which attaches the page to the session and runs the step under the
 * session's guard. A controller page reads the controller's settings from the host, then either
 * waits for input or saves or skips it at once.
 */
#include "launcher_screen.h"

#include "menu/menu_dialog.h"
#include "model/app_brand.h"
#include "model/config_theme.h"
#include "model/customer.h"
#include "model/gc.h"
#include "model/host_answer.h"
#include "screens/launcher_look.h"
#include "screens/launcher_links.h"
#include "screens/main_screen.h"
#include "settings/hub_picker.h"
#include "utils/error_report.h"
#include "ui/messages.h"
#include "ui/navigator.h"
#include "utils/errors.h"
#include "utils/log.h"
#include "utils/mask_text_input_formatter.h"
#include "utils/mc.h"
#include "utils/translation.h"
#include "utils/ui_thread.h"
#include "utils/ui_utils.h"

using HostAnswer::isTrue;

namespace {
// openMainScreen replaces every page of the navigator with this page.
const QUrl kMainScreenQml(QStringLiteral("qrc:/Veltrano/screens/MainScreen.qml"));

// With a single cloud type available, either cloud is captioned "Cloud". With both available, each
// gets its own name so that the two buttons differ. Every caption goes through TS.
QString connectionCaption(Connection connection, bool bothClouds)
{
    switch (connection) {
    case Connection::LOCAL: return TS(QStringLiteral("Local IP"));
    case Connection::VELTRANO_CLOUD: return TS(bothClouds ? QStringLiteral("Veltrano Cloud") : QStringLiteral("Cloud"));
    case Connection::SIEMENS_CLOUD: return TS(bothClouds ? QStringLiteral("Siemens Cloud") : QStringLiteral("Cloud"));
    }
    // Reached only for a value outside the enum.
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
    // A null route, or one not under kHome such as "/settings", is logged and dropped.
    if (route.isNull() || !route.startsWith(kHome)) {
        Log::warn(QStringLiteral("Invalid launcher route ") + route);
        return;
    }
    // Each call takes a new request number, so any wait still pending from an earlier call stops
    // at its next check.
    openWhenReady(route, navigator, ++s_openRequest);
}

void LauncherScreen::openWhenReady(const QString &route, Navigator *navigator, quint64 request)
{
    // A newer open was asked for, so this one gives up.
    if (request != s_openRequest) return;
    Navigator *nav = UiUtils::rootNavigator(nullptr, navigator);
    // Without a navigator that has a view, the call retries every kNavigatorRetryMs (100 ms). The
    // given navigator is held by a QPointer, so a destroyed one arrives as null on the retry.
    if (!nav || !nav->view()) {
        Log::warn(QStringLiteral("Cannot open launcher route ") + route + QStringLiteral(" yet, waiting for navigator"));
        UiThread::runLater([route, given = QPointer<Navigator>(navigator), request] { openWhenReady(route, given, request); },
                           kNavigatorRetryMs);
        return;
    }
    const QVariantMap properties{{QStringLiteral("route"), route}};
    // Without a visible main screen, the route replaces every page at once.
    if (!MainScreen::isVisible()) {
        nav->replaceAll(pageUrl(), properties);
        return;
    }
    Log::debug(QStringLiteral("Main screen still open, closing before opening Launch screen"));
    // The main screen is prepared for disposal first; the rest runs later on the UI thread.
    mainScreenPrepareDispose();
    UiThread::runLater([nav = QPointer<Navigator>(nav), properties] {
        // The configuration is cleared and the customer is initialised before the launcher
        // replaces the pages, so that it starts from the host's fresh state.
        runDetached([](QPointer<Navigator> nav, QVariantMap properties) -> QCoro::Task<void> {
            try {
                co_await MC::call(QStringLiteral("config::clearGC"));
                co_await Customer::init();
            } catch (...) {
                // The launcher still opens: the user must not be left on a main screen being taken down.
                Log::error(QStringLiteral("Closing the configuration failed: ") + errorText(std::current_exception()));
            }
            // The navigator may be destroyed while these calls are awaited, so it is checked
            // before use.
            if (nav) nav->replaceAll(pageUrl(), properties);
        }(nav, properties));
    });
}

void LauncherScreen::openConfigId(const QString &id)
{
    // Example: "C-1234" becomes "/launcher/getConfigId/C-1234", which page() shows as home.
    if (id.isEmpty()) return;
    open(kGetConfigId + u'/' + id);
}

void LauncherScreenState::open(const QString &route) { LauncherScreen::open(route); }
void LauncherScreenState::openConfigId(const QString &id) { LauncherScreen::openConfigId(id); }

// ---- State ----

LauncherScreenState::LauncherScreenState(QObject *parent) : QObject(parent)
{
    // These forwards re-emit the session's loading and multi-controller changes, and the look's
    // changes, on this object. They drive loading, showSkip, desktop and quenlorWithRegistration.
    connect(session(), &LauncherSession::loadingChanged, this, &LauncherScreenState::loadingChanged);
    connect(session(), &LauncherSession::multiControllerChanged, this, &LauncherScreenState::controllerChanged);
    connect(LauncherLook::instance(), &LauncherLook::changed, this, &LauncherScreenState::lookChanged);
}

LauncherScreenState::~LauncherScreenState() = default;

void LauncherScreenState::setRoute(const QString &route)
{
    // Writing the same value emits nothing, so QML bindings do not re-run.
    if (m_route == route) return;
    m_route = route;
    emit routeChanged();
}

void LauncherScreenState::setView(QQuickItem *view)
{
    if (m_view == view) return;
    m_view = view;
    emit viewChanged();
}

QString LauncherScreenState::page() const
{
    // A config ID route with a "C-" ID shows the home page while its configuration loads. Example:
    // "/launcher/getConfigId/C-1234" gives "home", while the bare kGetConfigId gives
    // "getConfigId".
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
    // Every other route falls back to the home page.
    return QStringLiteral("home");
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
    // The home page is logged only when session()->progress() is false. The other pages are logged
    // each time.
    if (name != QLatin1String("home") || !session()->progress()) Log::info(shown.value(name));
    // The launcher theme is applied again on each redraw from the brand's primary colour.
    ConfigTheme::applyLauncherTheme(AppBrand::primaryColor());
}

bool LauncherScreenState::desktop() { return GC::isDesktop(); }
bool LauncherScreenState::quenlorWithRegistration() { return AppBrand::isQuenlorWithRegistration(); }

bool LauncherScreenState::anyConnectionAvailable() const
{
    // Demo counts as a connection, so a demo-only controller hides the skip button unless the
    // session has several controllers.
    return demoAvailable() || localAvailable() || cloudAvailable() || siemensCloudAvailable();
}

void LauncherScreenState::controllerFlagsChanged()
{
    // The list is built in Connection order, which is also the order of the switch's buttons.
    QList<Connection> available;
    if (localAvailable()) available.append(Connection::LOCAL);
    if (cloudAvailable()) available.append(Connection::VELTRANO_CLOUD);
    if (siemensCloudAvailable()) available.append(Connection::SIEMENS_CLOUD);
    QList<ConnectionChoiceModel::Choice> choices;
    const bool bothClouds = cloudAvailable() && siemensCloudAvailable();
    // With fewer than two types the list stays empty and the switch hides. Example: with local and
    // SIEMENS_CLOUD available, there are two rows. LOCAL has cloud false, SIEMENS_CLOUD has cloud
    // true, and the cloud is captioned "Cloud" because only one cloud type is available.
    if (available.size() >= 2)
        for (Connection c : available) choices.append({int(c), connectionCaption(c, bothClouds), c != Connection::LOCAL});
    m_connectionChoices.setChoices(choices);
    // This is emitted after the model is updated, so that the controller properties are read
    // together with the new choices.
    emit controllerChanged();
}

QString LauncherScreenState::noConnectionText() const
{
    // The checks run in this order: local or VELTRANO_CLOUD first, then a SIEMENS_CLOUD-only
    // controller with an empty text, then demo, then none.
    if (localAvailable() || cloudAvailable()) return TS(QStringLiteral("Select the connection type to change the settings"));
    if (siemensCloudAvailable()) return QStringLiteral("");
    if (demoAvailable()) return QStringLiteral("DEMO");
    return TS(QStringLiteral("No connection type allowed"));
}

void LauncherScreenState::setConfigIdText(const QString &text)
{
    // The input is formatted by the config ID mask before the comparison. Input that formats to
    // the current text therefore emits nothing.
    const QString masked = MaskTextInputFormatter(MaskTextInputFormatter::kConfigIdMask).format(text);
    if (m_configIdText == masked) return;
    m_configIdText = masked;
    emit configIdTextChanged();
}
void LauncherScreenState::setHubIdText(const QString &text)
{
    const QString masked = MaskTextInputFormatter(MaskTextInputFormatter::kHubIdMask).format(text);
    if (m_hubIdText == masked) return;
    m_hubIdText = masked;
    emit hubIdTextChanged();
}
// These setters are for fields that are stored as typed, with no mask.
#define LAUNCHER_INPUT_SETTER(Name, member, signal)                                                                    \
    void LauncherScreenState::Name(const QString &text)                                                                \
    {                                                                                                                  \
        if (member == text) return;                                                                                    \
        member = text;                                                                                                 \
        emit signal();                                                                                                 \
    }
LAUNCHER_INPUT_SETTER(setHostText, m_hostText, hostTextChanged)
LAUNCHER_INPUT_SETTER(setPortText, m_portText, portTextChanged)
LAUNCHER_INPUT_SETTER(setPasswordText, m_passwordText, passwordTextChanged)
LAUNCHER_INPUT_SETTER(setUsernameText, m_usernameText, usernameTextChanged)
LAUNCHER_INPUT_SETTER(setUserPasswordText, m_userPasswordText, userPasswordTextChanged)
#undef LAUNCHER_INPUT_SETTER

Navigator *LauncherScreenState::navigator() const { return UiUtils::rootNavigator(m_view); }

void LauncherScreenState::pushRoute(const QString &route)
{
    // Without a view the page is not shown, so it does not navigate.
    if (!mounted()) return;
    if (Navigator *nav = navigator()) nav->push(LauncherScreen::pageUrl(), {{QStringLiteral("route"), route}});
}

void LauncherScreenState::replaceRoute(const QString &route)
{
    if (!mounted()) return;
    if (Navigator *nav = navigator()) nav->pushReplacement(LauncherScreen::pageUrl(), {{QStringLiteral("route"), route}});
}

void LauncherScreenState::openMainScreen()
{
    if (Navigator *nav = navigator()) nav->replaceAll(kMainScreenQml);
}

void LauncherScreenState::takeOver()
{
    // Attaching makes the session run its steps for this page.
    session()->attach(this);
    UiUtils::dismissKeyboard(m_view);
}

// The step is wrapped by the session's guard and runs detached, so the caller does not wait for
// it.
void LauncherScreenState::runGuarded(QCoro::Task<void> step) { runDetached(session()->guard(this, std::move(step))); }

bool LauncherScreenState::refuseWhileLoading()
{
    takeOver();
    // The page takes over even when the action is refused. Only a running load blocks continue and
    // skip.
    if (!session()->loading()) return false;
    Messages::show(TS(QStringLiteral("Already loading, please wait")));
    return true;
}

// ---- Initialisation ----

void LauncherScreenState::init()
{
    // Init runs once per state object. runInit can still run again, as doAcceptEula does.
    if (m_initStarted) return;
    m_initStarted = true;
    runDetached(runInit());
}

QCoro::Task<void> LauncherScreenState::runInit()
{
    Log::debug(QStringLiteral("Launcher init"));
    // If startup is not yet marked finished, it is marked so kStartupDelayMs (1000 ms) later.
    if (!GC::isStartupFinished()) UiThread::runLater(&GC::setStartupFinished, kStartupDelayMs);
    QPointer self(this);
    session()->attach(this);
    session()->setLoadingFor(this, true);
    // This is reset before the loaders run, so that only this run's loaders can mark a handover.
    m_handedOver = false;
    co_await session()->guard(this, initRoute());
    // The loading ends here only if no loader took it over. The page may be destroyed during the
    // await, so self is checked.
    if (self && !self->m_handedOver) session()->setLoadingFor(self, false);
}

QCoro::Task<void> LauncherScreenState::initRoute()
{
    QPointer self(this);
    // The theme is initialised only for a page that has a view. A page destroyed during the await
    // stops here.
    if (mounted()) {
        co_await ConfigTheme::init();
        if (!self) co_return;
        ConfigTheme::initLauncher();
    }
    // The route is copied once, so that the branch taken and the ID passed to the loader come from
    // the same value.
    const QString route = m_route;
    LauncherSession *launcher = session();
    bool handedOver = false;
    if (route == LauncherScreen::kHome) {
        handedOver = co_await launcher->initHome(self);
    } else if (route.startsWith(LauncherScreen::kGetConfigId + QStringLiteral("/C-"))) {
        // mid skips kGetConfigId and its slash. Example: "/launcher/getConfigId/C-1234" passes
        // "C-1234".
        handedOver = co_await launcher->initConfigIdRoute(self, route.mid(LauncherScreen::kGetConfigId.size() + 1));
    } else if (route == LauncherScreen::kConfigList) {
        co_await launcher->initConfigList(self);
    } else if (route == LauncherScreen::kEula) {
        co_await launcher->initEulaCheckpoint(self);
    } else if (route.startsWith(LauncherScreen::kControllerSettings)) {
        co_await initControllerSettings();
    } else if (route == LauncherScreen::kNotificationSettings) {
        handedOver = co_await launcher->initNotificationCheckpoint(self);
    } else if (route == LauncherScreen::kLoginOrRegister) {
        co_await launcher->readConfigs(self);
    } else if (page() == QLatin1String("home")) {
        Log::error(QStringLiteral("Unknown route: ") + route);
    }
    // Only the session's loaders report a handover here. initControllerSettings sets m_handedOver
    // itself.
    if (self && handedOver) self->m_handedOver = true;
}

QCoro::Task<void> LauncherScreenState::initControllerSettings()
{
    QPointer self(this);
    // The controller ID is the rest of the route. Example: "/launcher/getControllerSettings/42"
    // gives "42".
    const QString cid = m_route.mid(LauncherScreen::kControllerSettings.size());
    m_controllerId = cid;
    const QString name = co_await MC::call(QStringLiteral("controller::name"), cid);
    // Each answer is stored only while the page exists. The host calls use the copied ID, so they
    // go on without the page.
    if (self) {
        self->m_controllerName = name;
        emit self->controllerChanged();
    }
    const QString host = co_await MC::call(QStringLiteral("controller::host"), cid);
    if (self) self->setHostText(host);
    const QString port = co_await MC::call(QStringLiteral("controller::port"), cid);
    if (self) self->setPortText(port);
    const QString password = co_await MC::call(QStringLiteral("controller::password"), cid);
    if (self) self->setPasswordText(password);
    const QString hubId = co_await MC::call(QStringLiteral("controller::hubId"), cid);
    // From here on the members are written directly, so the call stops once the page is gone.
    if (!self) co_return;
    setHubIdText(hubId);
    const bool demo = isTrue(co_await MC::call(QStringLiteral("controller::demoAvailable"), cid));
    if (!self) co_return;
    m_demoAvailable = demo;
    // A demo controller has only demo. The three types are set to false, so that none of them
    // counts as available.
    if (demo) {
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
    // With at most one type, that type is selected, or the selection is cleared when there is
    // none. Example: cloud only selects VELTRANO_CLOUD. With two or more types, an earlier
    // selection is kept.
    if (types <= 1) {
        m_selectedConnection.reset();
        if (localAvailable()) m_selectedConnection = Connection::LOCAL;
        else if (cloudAvailable()) m_selectedConnection = Connection::VELTRANO_CLOUD;
        else if (siemensCloudAvailable()) m_selectedConnection = Connection::SIEMENS_CLOUD;
    }
    controllerFlagsChanged();
    // If local or VELTRANO_CLOUD is available, the page waits for the user's input.
    if (localAvailable() || cloudAvailable()) co_return;
    // This is set before the step starts, so that runInit leaves the loading to the saving or
    // skipping step.
    m_handedOver = true;
    // Demo and SIEMENS_CLOUD-only controllers are saved with no input. A controller with no type
    // is skipped.
    runDetached(demoAvailable() || siemensCloudAvailable() ? saveControllerAndContinue() : skipControllerAndContinue());
}

// ---- A controller page's end ----

QCoro::Task<void> LauncherScreenState::skipControllerAndContinue()
{
    QPointer self(this);
    LauncherSession *launcher = session();
    launcher->setLoadingFor(self, true);
    const QString cid = m_controllerId;
    // The ID is copied and passed by value, so that the skip call does not read the page.
    co_await launcher->guard(self, [](QString cid) -> QCoro::Task<void> {
        co_await MC::call(QStringLiteral("controller::skip"), cid);
    }(cid));
    if (!self) co_return;
    // The loading is cleared before the next controller is started under its own guard.
    launcher->setLoadingFor(self, false);
    co_await launcher->guard(self, launcher->continueToNextController(self));
}

QCoro::Task<void> LauncherScreenState::saveControllerAndContinue()
{
    QPointer self(this);
    LauncherSession *launcher = session();
    launcher->setStatusFor(self, QStringLiteral("Connecting"));
    launcher->setLoadingFor(self, true);
    // The coroutine gets the page only as its QPointer parameter. It reads the inputs and flags
    // once, before any call to the host.
    co_await launcher->guard(self, [](QPointer<LauncherScreenState> self) -> QCoro::Task<void> {
        const QString cid = self->m_controllerId;
        const QString host = self->m_hostText.trimmed();
        const QString portText = self->m_portText.trimmed();
        const QString password = self->m_passwordText.trimmed();
        QString hubId = self->m_hubIdText.trimmed();
        // A hub ID of only "H-" counts as none.
        if (hubId == QLatin1String("H-")) hubId.clear();
        const bool demo = self->demoAvailable(), local = self->localAvailable(), cloud = self->cloudAvailable(),
                   siemens = self->siemensCloudAvailable();

        // Host, port and password are written only when local is available, and the hub ID only
        // when VELTRANO_CLOUD is available.
        if (local) {
            co_await MC::call(QStringLiteral("controller::setHost"), cid, host);
            const QString port = portText.isEmpty() ? QString() : portText; // null: no port
            co_await MC::call(QStringLiteral("controller::setPort"), cid, port);
            co_await MC::call(QStringLiteral("controller::setPassword"), cid, password);
        }
        if (cloud) co_await MC::call(QStringLiteral("controller::setHubId"), cid, hubId);

        // Local is complete for demo, or for local with host, port and password all filled. Cloud
        // is complete unless demo, for SIEMENS_CLOUD, or for VELTRANO_CLOUD with a hub ID.
        const bool localComplete = demo || (local && !host.isEmpty() && !portText.isEmpty() && !password.isEmpty());
        const bool cloudComplete = !demo && (siemens || (cloud && !hubId.isEmpty()));
        // With neither complete the step throws, and the settings written above stay saved.
        if (!localComplete && !cloudComplete)
            throw VeltranoError(TS(QStringLiteral("This configuration does not allow any connection type for controller ") + cid));
        // Example: local complete and cloud not gives "DIRECT". Both complete gives "BOTH".
        const QString selection = localComplete && cloudComplete ? QStringLiteral("BOTH")
                                  : localComplete                ? QStringLiteral("DIRECT")
                                                                 : QStringLiteral("CLOUD");
        co_await MC::call(QStringLiteral("controller::setConnectionSelection"), cid, selection);
        // SIEMENS_CLOUD wins when both cloud types are available. The type is sent only when the
        // cloud is complete.
        const QString cloudType = siemens ? QStringLiteral("SIEMENS") : QStringLiteral("VELTRANO");
        if (cloudComplete) co_await MC::call(QStringLiteral("controller::setCloudType"), cid, cloudType);
        // Automatic switching is on only for "BOTH".
        const QString automatic = localComplete && cloudComplete ? QStringLiteral("true") : QStringLiteral("false");
        co_await MC::call(QStringLiteral("controller::setAutomaticConnectionType"), cid, automatic);
        // The controllers are reloaded before the fetch, so that the fetch uses the saved
        // settings.
        co_await MC::call(QStringLiteral("controllers::reload"), cid);
        const QString answer = co_await MC::call(QStringLiteral("pairing::fetchController"), cid);
        // Any answer but "OK" is logged and thrown, with the translated answer in the message.
        if (answer != QLatin1String("OK")) {
            Log::warn(QStringLiteral("Communication error: ") + answer);
            throw VeltranoError(TS(QStringLiteral("Communication error: [[error]]"), TS(answer)));
        }
        // This is reached only after every call succeeded. The loading is cleared only when the
        // page still exists.
        if (!self) co_return;
        LauncherSession *current = session();
        current->setLoadingFor(self, false);
        co_await current->continueToNextController(self);
    }(self));
}

// ---- Page actions ----

void LauncherScreenState::openConfig(const QString &id)
{
    run([this, id] {
        // The step takes the page as a QPointer, so that it can outlive it.
        return [](QPointer<LauncherScreenState> self, QString id) -> QCoro::Task<void> {
            co_await MC::call(QStringLiteral("config::setLastConfigId"), id);
            // This does nothing when the page is gone or has no view.
            if (self) self->replaceRoute(LauncherScreen::kHome);
        }(this, id);
    });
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
    // If the dialog does not open, nothing happens.
    if (!dialog->open(m_view)) co_return;
    const QString choice = co_await dialog->choice();
    dialog->close();
    // Only "yes" logs out, and only while the page exists. The dialog is closed for either answer.
    if (self && choice == QLatin1String("yes")) self->logOut();
}

void LauncherScreenState::logOut()
{
    run([this] { return session()->logOut(this); });
}

void LauncherScreenState::continueConfigId()
{
    if (refuseWhileLoading()) return;
    // The trimmed ID is given to the session before the first load of that configuration.
    session()->setConfigId(m_configIdText.trimmed());
    runDetached(session()->loadConfigForTheFirstTime(this));
}

void LauncherScreenState::pasteOrScanConfigId()
{
    run([this] { return doPasteOrScanConfigId(); });
}
QCoro::Task<void> LauncherScreenState::doPasteOrScanConfigId()
{
    QPointer self(this);
    // On desktop the clipboard only fills the field. On mobile the scanned ID is uppercased and
    // opened at once.
    if (GC::isDesktop()) {
        const QString text = co_await GC::getClipboard();
        if (self) self->setConfigIdText(text);
        co_return;
    }
    const QString scanned = co_await launcherScanConfigId(m_view);
    if (!self) co_return;
    setConfigIdText(scanned.toUpper());
    // The masked text is opened; openConfigId ignores it if it is empty.
    LauncherScreen::openConfigId(m_configIdText);
}

void LauncherScreenState::selectConnection(int connection)
{
    // Values outside Connection, such as -1 or 3, are ignored.
    if (connection < int(Connection::LOCAL) || connection > int(Connection::SIEMENS_CLOUD)) return;
    m_selectedConnection = Connection(connection);
    emit controllerChanged();
    // The page is redrawn only if the session runs for this page and the page has a view.
    if (session()->owns(this) && mounted()) redraw();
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

void LauncherScreenState::searchHubs()
{
    run([this] { return doSearchHubs(); });
}
QCoro::Task<void> LauncherScreenState::doSearchHubs()
{
    QPointer self(this);
    const QPointer<QQuickItem> view(m_view);
    const QPointer<QObject> dialog = UiUtils::showProgressDialog(m_view, TS(QStringLiteral("Please wait")));
    // The error is held, so that the progress dialog closes on both paths before the error
    // propagates.
    std::exception_ptr error;
    try {
        (void)co_await MC::call(QStringLiteral("hubs::clearListCache"));
        (void)co_await HubSettings::init();
    } catch (...) {
        error = std::current_exception();
    }
    UiUtils::closeProgressDialog(dialog);
    if (error) std::rethrow_exception(error);
    const QList<Hub> hubs = HubSettings::hubs();
    // With no hubs found, a message shows instead of the picker.
    if (hubs.isEmpty()) {
        Messages::show(TS(QStringLiteral("Not available")));
        co_return;
    }
    // The picker needs the view; without it, nothing is chosen.
    if (!view) co_return;
    const std::optional<Hub> chosen = co_await HubPicker::exec(view, hubs);
    // A chosen hub without an ID leaves the field unchanged.
    if (self && chosen && chosen->id) self->setHubIdText(*chosen->id);
}

void LauncherScreenState::pasteOrScanHubId()
{
    run([this] { return doPasteOrScanHubId(); });
}
QCoro::Task<void> LauncherScreenState::doPasteOrScanHubId()
{
    QPointer self(this);
    QString text;
    // On desktop the clipboard text is used as is. On mobile the scanned text is uppercased.
    if (GC::isDesktop()) text = co_await GC::getClipboard();
    else text = (co_await launcherScanHubId(m_view)).toUpper();
    if (self) self->setHubIdText(text);
}

void LauncherScreenState::viewEula()
{
    run([this] { return session()->viewEula(this); });
}

void LauncherScreenState::acceptEula()
{
    run([this] { return doAcceptEula(); });
}
QCoro::Task<void> LauncherScreenState::doAcceptEula()
{
    QPointer self(this);
    // Accepting is refused until the session reports that the document was seen.
    if (!session()->eulaSeen()) {
        Messages::show(TS(QStringLiteral("Please read the document first")));
        co_return;
    }
    co_await MC::call(QStringLiteral("config::setEulaAccepted"));
    // Once the host has stored the acceptance, the page's init runs again, so the route loads past
    // the EULA.
    if (self) co_await self->runInit();
}

void LauncherScreenState::declineEula()
{
    run([this] { return doDeclineEula(); });
}
QCoro::Task<void> LauncherScreenState::doDeclineEula()
{
    QPointer self(this);
    co_await MC::call(QStringLiteral("config::setLastConfigId"), nullptr);
    // The page's navigator is passed only while the page exists; otherwise open looks for one with
    // none given.
    LauncherScreen::open(LauncherScreen::kHome, self ? self->navigator() : nullptr);
}

void LauncherScreenState::openAppSettings()
{
    run([this] { return session()->openAppSettings(this); });
}
void LauncherScreenState::allowNotifications()
{
    run([this] { return session()->allowNotifications(this); });
}
void LauncherScreenState::continueNotifications()
{
    run([this] { return session()->loadMain(this); });
}

void LauncherScreenState::login()
{
    // The username and password are trimmed before login.
    run([this] { return session()->login(this, m_usernameText.trimmed(), m_userPasswordText.trimmed()); });
}

void LauncherScreenState::forgotPassword()
{
    UiUtils::dismissKeyboard(m_view);
    // The keyboard is hidden before the portal page is opened.
    launcherOpenPortalPage(QStringLiteral("/PWDforgotten/"), m_view);
}
void LauncherScreenState::registerManually()
{
    UiUtils::dismissKeyboard(m_view);
    launcherOpenPortalPage(QStringLiteral("/RegistrationPage"), m_view);
}
