#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <deque>
#include <optional>
#include <utility>
#include <vector>

class Navigator;
class QTimer;

// How a controller is reached, in the order the connection switch shows them.
enum class Connection { LOCAL, VELTRANO_CLOUD, SIEMENS_CLOUD };
// The host's answer to "pairing::reactivate", by name.
enum class InitStatus { PAIRED, DEACTIVATED, WRONG_TOKEN, WRONG_MAC, PAIRING_ERROR };

// Opening the launcher from anywhere: its routes replace every page of the root navigator.
class LauncherScreen {
public:
    static inline const QString kHome = QStringLiteral("/launcher/");
    static inline const QString kConfigList = QStringLiteral("/launcher/configList");
    static inline const QString kGetConfigId = QStringLiteral("/launcher/getConfigId");
    static inline const QString kControllerSettings = QStringLiteral("/launcher/getControllerSettings/");
    static inline const QString kEula = QStringLiteral("/launcher/eula");
    static inline const QString kNotificationSettings = QStringLiteral("/launcher/notificationSettings");
    static inline const QString kLoginOrRegister = QStringLiteral("/launcher/loginOrRegister");
    static inline const QString kLogin = QStringLiteral("/launcher/login");
    static inline const QString kRegister = QStringLiteral("/launcher/register");
    static constexpr int kNavigatorRetryMs = 100;

    // The QML page that shows one launcher route (property "route").
    [[nodiscard]] static QUrl pageUrl();

    // Shows `route` as the only page of the root navigator; waits for the
    // navigator, and closes a visible main screen first.
    static void open(const QString &route = kHome, Navigator *navigator = nullptr);
    // Opens the launcher on that configuration ID (nothing for an empty one).
    static void openConfigId(const QString &id);

private:
    static void openWhenReady(const QString &route, Navigator *navigator, quint64 request);
};

// The state of one launcher page: which page its route shows, the loaders
// that take a configuration from its ID to the main screen, and the page's
// inputs. State that has to outlive a page is class-wide.
class LauncherScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString route READ route WRITE setRoute NOTIFY routeChanged)
    Q_PROPERTY(QQuickItem *view READ view WRITE setView NOTIFY routeChanged)
    Q_PROPERTY(QString page READ page NOTIFY routeChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(QVariant progress READ progressValue NOTIFY changed)
    Q_PROPERTY(bool desktop READ desktop NOTIFY changed)
    Q_PROPERTY(bool quenlor READ quenlor NOTIFY changed)
    Q_PROPERTY(bool quenlorWithRegistration READ quenlorWithRegistration NOTIFY changed)
    Q_PROPERTY(bool dravo READ dravo NOTIFY changed)
    // Configuration list: [{id, label}] in the host's order.
    Q_PROPERTY(QVariantList configs READ configs NOTIFY changed)
    Q_PROPERTY(bool configsLoaded READ configsLoaded NOTIFY changed)
    Q_PROPERTY(QVariant prvIsLoggedIn READ prvIsLoggedInValue NOTIFY changed)
    Q_PROPERTY(bool prvBackgroundLogin READ prvBackgroundLogin NOTIFY changed)
    // Controller settings.
    Q_PROPERTY(QString controllerName READ controllerName NOTIFY changed)
    Q_PROPERTY(bool localAvailable READ localAvailable NOTIFY changed)
    Q_PROPERTY(bool cloudAvailable READ cloudAvailable NOTIFY changed)
    Q_PROPERTY(bool siemensCloudAvailable READ siemensCloudAvailable NOTIFY changed)
    Q_PROPERTY(bool demoAvailable READ demoAvailable NOTIFY changed)
    Q_PROPERTY(bool anyConnectionAvailable READ anyConnectionAvailable NOTIFY changed)
    Q_PROPERTY(bool showSkip READ showSkip NOTIFY changed)
    // -1 for none, else a Connection.
    Q_PROPERTY(int selectedConnection READ selectedConnectionValue NOTIFY changed)
    // The switch's buttons: [{connection, caption, cloud}], empty with at most one type.
    Q_PROPERTY(QVariantList connectionChoices READ connectionChoices NOTIFY changed)
    Q_PROPERTY(QString noConnectionText READ noConnectionText NOTIFY changed)
    // EULA and notifications.
    Q_PROPERTY(bool eulaSeen READ eulaSeen NOTIFY changed)
    Q_PROPERTY(bool configNeedsEulaAccepted READ configNeedsEulaAccepted NOTIFY changed)
    Q_PROPERTY(QString eulaDescription READ eulaDescription NOTIFY changed)
    Q_PROPERTY(bool showNotificationSettings READ showNotificationSettings NOTIFY changed)
    Q_PROPERTY(bool notificationPermissionDenied READ notificationPermissionDenied NOTIFY changed)
    Q_PROPERTY(bool notificationSettingsOpened READ notificationSettingsOpened NOTIFY changed)
    // The inputs.
    Q_PROPERTY(QString configIdText READ configIdText WRITE setConfigIdText NOTIFY inputsChanged)
    Q_PROPERTY(QString hostText READ hostText WRITE setHostText NOTIFY inputsChanged)
    Q_PROPERTY(QString portText READ portText WRITE setPortText NOTIFY inputsChanged)
    Q_PROPERTY(QString passwordText READ passwordText WRITE setPasswordText NOTIFY inputsChanged)
    Q_PROPERTY(QString hubIdText READ hubIdText WRITE setHubIdText NOTIFY inputsChanged)
    Q_PROPERTY(QString usernameText READ usernameText WRITE setUsernameText NOTIFY inputsChanged)
    Q_PROPERTY(QString userPasswordText READ userPasswordText WRITE setUserPasswordText NOTIFY inputsChanged)
public:
    static constexpr int kStartupDelayMs = 1000;
    static constexpr int kProgressPollMs = 200;
    static constexpr int kEulaSeenDesktopMs = 1500;
    static constexpr int kEulaSeenMobileMs = 1000;
    static constexpr int kDownloadUpdateDelayMs = 1000;

    explicit LauncherScreenState(QObject *parent = nullptr);
    ~LauncherScreenState() override;

    [[nodiscard]] QString route() const { return m_route; }
    void setRoute(const QString &route);
    [[nodiscard]] QQuickItem *view() const { return m_view; }
    void setView(QQuickItem *view);
    // The page the route shows: "home", "configList", "getConfigId", "controllerSettings",
    // "eula", "notificationSettings", "loginOrRegister", "login" or "register".
    [[nodiscard]] QString page() const;

    [[nodiscard]] bool loading() const { return m_loading; }
    void setLoading(bool loading);
    [[nodiscard]] QString statusText() const { return m_statusText; }
    void setStatusText(const QString &text);
    [[nodiscard]] std::optional<double> progress() const { return m_progress; }
    void setProgress(std::optional<double> progress);
    [[nodiscard]] QVariant progressValue() const { return m_progress ? QVariant(*m_progress) : QVariant(); }

    [[nodiscard]] static bool desktop();
    [[nodiscard]] static bool quenlor();
    [[nodiscard]] static bool quenlorWithRegistration();
    [[nodiscard]] static bool dravo();
    [[nodiscard]] QVariantList configs() const;
    [[nodiscard]] bool configsLoaded() const { return m_configs.has_value(); }
    [[nodiscard]] static QVariant prvIsLoggedInValue() { return s_prvIsLoggedIn ? QVariant(*s_prvIsLoggedIn) : QVariant(); }
    [[nodiscard]] static bool prvBackgroundLogin() { return s_prvBackgroundLogin; }

    [[nodiscard]] QString controllerName() const { return m_controllerName; }
    [[nodiscard]] bool demoAvailable() const { return m_demoAvailable.value_or(false); }
    [[nodiscard]] bool localAvailable() const { return m_localAvailable.value_or(false); }
    [[nodiscard]] bool cloudAvailable() const { return m_cloudAvailable.value_or(false); }
    [[nodiscard]] bool siemensCloudAvailable() const { return m_siemensCloudAvailable.value_or(false); }
    [[nodiscard]] bool anyConnectionAvailable() const;
    [[nodiscard]] bool showSkip() const { return s_multiController || !anyConnectionAvailable(); }
    [[nodiscard]] std::optional<Connection> selectedConnection() const { return m_selectedConnection; }
    [[nodiscard]] int selectedConnectionValue() const { return m_selectedConnection ? int(*m_selectedConnection) : -1; }
    [[nodiscard]] QVariantList connectionChoices() const;
    [[nodiscard]] QString noConnectionText() const;

    [[nodiscard]] static bool eulaSeen() { return s_eulaSeen; }
    [[nodiscard]] static bool configNeedsEulaAccepted() { return s_configNeedsEulaAccepted; }
    [[nodiscard]] static QString eulaDescription() { return s_eulaDescription; }
    [[nodiscard]] bool showNotificationSettings() const;
    [[nodiscard]] static bool notificationPermissionDenied() { return s_notificationPermission == QLatin1String("Denied"); }
    [[nodiscard]] static bool notificationSettingsOpened() { return s_notificationSettingsOpened; }

    [[nodiscard]] QString configIdText() const { return m_configIdText; }
    void setConfigIdText(const QString &text);
    [[nodiscard]] QString hostText() const { return m_hostText; }
    void setHostText(const QString &text);
    [[nodiscard]] QString portText() const { return m_portText; }
    void setPortText(const QString &text);
    [[nodiscard]] QString passwordText() const { return m_passwordText; }
    void setPasswordText(const QString &text);
    [[nodiscard]] QString hubIdText() const { return m_hubIdText; }
    void setHubIdText(const QString &text);
    [[nodiscard]] QString usernameText() const { return m_usernameText; }
    void setUsernameText(const QString &text);
    [[nodiscard]] QString userPasswordText() const { return m_userPasswordText; }
    void setUserPasswordText(const QString &text);

    // Called when the page is first shown.
    Q_INVOKABLE void init();

    // Page actions; each hides the keyboard and runs under the launcher's guard.
    Q_INVOKABLE void openConfig(const QString &id);
    Q_INVOKABLE void replaceWith(const QString &route);
    // "Log out?" with "No" and "Yes"; "Yes" logs out.
    Q_INVOKABLE void confirmLogOut();
    Q_INVOKABLE void logOut();
    Q_INVOKABLE void continueConfigId();
    Q_INVOKABLE void pasteOrScanConfigId();
    Q_INVOKABLE void selectConnection(int connection);
    Q_INVOKABLE void continueController();
    Q_INVOKABLE void skipController();
    Q_INVOKABLE void searchHubs();
    Q_INVOKABLE void pasteOrScanHubId();
    Q_INVOKABLE void viewEula();
    Q_INVOKABLE void acceptEula();
    Q_INVOKABLE void declineEula();
    Q_INVOKABLE void openAppSettings();
    Q_INVOKABLE void allowNotifications();
    Q_INVOKABLE void continueNotifications();
    Q_INVOKABLE void login();
    Q_INVOKABLE void forgotPassword();
    Q_INVOKABLE void registerManually();
    // LauncherScreen::open and openConfigId for QML.
    Q_INVOKABLE static void open(const QString &route);
    Q_INVOKABLE static void openConfigId(const QString &id);

    // The loaders; each runs under the guard itself.
    QCoro::Task<void> loadConfigForTheFirstTime();
    QCoro::Task<void> loadConfigAndPrepareMain(bool configInitialized = false);
    QCoro::Task<void> loadMain();
    QCoro::Task<void> saveControllerAndContinue();
    QCoro::Task<void> skipControllerAndContinue();
    // Done for every page when it is shown (`initState`).
    QCoro::Task<void> runInit();

    // Class-wide state (tests read and reset it).
    static inline QString s_configId;
    static inline std::optional<std::deque<QString>> s_controllersToProcess;
    static inline bool s_multiController = false;
    static inline std::optional<bool> s_prvIsLoggedIn;
    static inline bool s_prvBackgroundLogin = false;
    static inline bool s_eulaSeen = false;
    static inline bool s_configNeedsEulaAccepted = false;
    static inline QString s_eulaDescription;
    static inline bool s_configHasCloudAlarmNotifications = false;
    static inline QString s_notificationPermission;
    static inline bool s_notificationSettingsOpened = false;
    static void reset();
    static void resetForTest() { reset(); }

Q_SIGNALS:
    void routeChanged();
    void changed();
    void inputsChanged();

private:
    // `_try`: awaits the step; a failure is logged and shown, ends the
    // loading and, on the home, ID and EULA routes, drops the loaded
    // configuration and shows the list. Never fails itself.
    QCoro::Task<void> guard(QCoro::Task<void> step, std::source_location loc = std::source_location::current());
    QCoro::Task<void> initRoute();
    QCoro::Task<void> initControllerSettings();
    QCoro::Task<void> continueToNextController();
    QCoro::Task<void> backgroundLogin();
    QCoro::Task<void> loadConfig(bool checkUpdate);
    static QCoro::Task<void> reactivate();
    QCoro::Task<void> readConfigs();
    QCoro::Task<void> doLogOut();
    QCoro::Task<void> askLogOut();
    QCoro::Task<void> doLogin();
    QCoro::Task<void> doContinueConfigId();
    QCoro::Task<void> doPasteOrScanConfigId();
    QCoro::Task<void> doSearchHubs();
    QCoro::Task<void> doPasteOrScanHubId();
    QCoro::Task<void> doViewEula();
    QCoro::Task<void> doAcceptEula();
    QCoro::Task<void> doDeclineEula();
    QCoro::Task<void> doOpenAppSettings();
    QCoro::Task<void> doAllowNotifications();
    void openMainScreen();
    void pushRoute(const QString &route);
    void replaceRoute(const QString &route);
    void runAction(QCoro::Task<void> (LauncherScreenState::*action)());
    // Continue and skip: refused while loading.
    bool refuseWhileLoading();
    void redraw();
    void pollProgress();
    [[nodiscard]] bool mounted() const { return m_view != nullptr; }
    [[nodiscard]] Navigator *navigator() const;

    QString m_route = LauncherScreen::kHome;
    QPointer<QQuickItem> m_view;
    bool m_loading = false;
    QString m_statusText;
    std::optional<double> m_progress;
    std::optional<std::vector<std::pair<QString, QString>>> m_configs;
    QString m_controllerId;
    QString m_controllerName;
    std::optional<bool> m_demoAvailable, m_localAvailable, m_cloudAvailable, m_siemensCloudAvailable;
    std::optional<Connection> m_selectedConnection;
    QString m_configIdText, m_hostText, m_portText, m_passwordText, m_hubIdText, m_usernameText, m_userPasswordText;
    QPointer<QTimer> m_progressTimer;
    int m_progressGeneration = 0; // answers of an older check of the available items are dropped
    bool m_initStarted = false;
    bool m_handedOver = false; // a loader took over and ends the loading itself
};
