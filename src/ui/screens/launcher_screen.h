#pragma once

#include "screens/launcher_models.h"
#include "screens/launcher_session.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <optional>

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

// The state of one launcher page: which page its route shows, the page's
// inputs and the flags of a controller page. It observes the launcher's
// session (`session`), which holds what outlives a page and runs the loaders,
// and forwards the page's actions to it.
class LauncherScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString route READ route WRITE setRoute NOTIFY routeChanged)
    Q_PROPERTY(QQuickItem *view READ view WRITE setView NOTIFY viewChanged)
    Q_PROPERTY(QString page READ page NOTIFY routeChanged)
    Q_PROPERTY(LauncherSession *session READ session CONSTANT)
    // The session's: while it loads the page shows only the logo.
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool desktop READ desktop NOTIFY lookChanged)
    Q_PROPERTY(bool quenlorWithRegistration READ quenlorWithRegistration NOTIFY lookChanged)
    // Controller settings.
    Q_PROPERTY(QString controllerName READ controllerName NOTIFY controllerChanged)
    Q_PROPERTY(bool localAvailable READ localAvailable NOTIFY controllerChanged)
    Q_PROPERTY(bool cloudAvailable READ cloudAvailable NOTIFY controllerChanged)
    Q_PROPERTY(bool siemensCloudAvailable READ siemensCloudAvailable NOTIFY controllerChanged)
    Q_PROPERTY(bool demoAvailable READ demoAvailable NOTIFY controllerChanged)
    Q_PROPERTY(bool anyConnectionAvailable READ anyConnectionAvailable NOTIFY controllerChanged)
    Q_PROPERTY(bool showSkip READ showSkip NOTIFY controllerChanged)
    // -1 for none, else a Connection.
    Q_PROPERTY(int selectedConnection READ selectedConnectionValue NOTIFY controllerChanged)
    // The switch's buttons; none with at most one type.
    Q_PROPERTY(ConnectionChoiceModel *connectionChoices READ connectionChoices CONSTANT)
    Q_PROPERTY(QString noConnectionText READ noConnectionText NOTIFY controllerChanged)
    // The inputs.
    Q_PROPERTY(QString configIdText READ configIdText WRITE setConfigIdText NOTIFY configIdTextChanged)
    Q_PROPERTY(QString hostText READ hostText WRITE setHostText NOTIFY hostTextChanged)
    Q_PROPERTY(QString portText READ portText WRITE setPortText NOTIFY portTextChanged)
    Q_PROPERTY(QString passwordText READ passwordText WRITE setPasswordText NOTIFY passwordTextChanged)
    Q_PROPERTY(QString hubIdText READ hubIdText WRITE setHubIdText NOTIFY hubIdTextChanged)
    Q_PROPERTY(QString usernameText READ usernameText WRITE setUsernameText NOTIFY usernameTextChanged)
    Q_PROPERTY(QString userPasswordText READ userPasswordText WRITE setUserPasswordText NOTIFY userPasswordTextChanged)
public:
    static constexpr int kStartupDelayMs = 1000;

    explicit LauncherScreenState(QObject *parent = nullptr);
    ~LauncherScreenState() override;

    [[nodiscard]] QString route() const { return m_route; }
    void setRoute(const QString &route);
    [[nodiscard]] QQuickItem *view() const { return m_view; }
    void setView(QQuickItem *view);
    // The page the route shows: "home", "configList", "getConfigId", "controllerSettings",
    // "eula", "notificationSettings", "loginOrRegister", "login" or "register".
    [[nodiscard]] QString page() const;
    [[nodiscard]] static LauncherSession *session() { return LauncherSession::instance(); }
    [[nodiscard]] static bool loading() { return session()->loading(); }

    [[nodiscard]] static bool desktop();
    [[nodiscard]] static bool quenlorWithRegistration();

    [[nodiscard]] QString controllerName() const { return m_controllerName; }
    [[nodiscard]] bool demoAvailable() const { return m_demoAvailable.value_or(false); }
    [[nodiscard]] bool localAvailable() const { return m_localAvailable.value_or(false); }
    [[nodiscard]] bool cloudAvailable() const { return m_cloudAvailable.value_or(false); }
    [[nodiscard]] bool siemensCloudAvailable() const { return m_siemensCloudAvailable.value_or(false); }
    [[nodiscard]] bool anyConnectionAvailable() const;
    [[nodiscard]] bool showSkip() const { return session()->multiController() || !anyConnectionAvailable(); }
    [[nodiscard]] std::optional<Connection> selectedConnection() const { return m_selectedConnection; }
    [[nodiscard]] int selectedConnectionValue() const { return m_selectedConnection ? int(*m_selectedConnection) : -1; }
    [[nodiscard]] ConnectionChoiceModel *connectionChoices() { return &m_connectionChoices; }
    [[nodiscard]] QString noConnectionText() const;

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

    // A controller page's end: each runs under the guard itself.
    QCoro::Task<void> saveControllerAndContinue();
    QCoro::Task<void> skipControllerAndContinue();
    // Done for every page when it is shown (`initState`).
    QCoro::Task<void> runInit();

    // What the session's steps do with the page they run for.
    [[nodiscard]] bool mounted() const { return m_view != nullptr; }
    [[nodiscard]] Navigator *navigator() const;
    void pushRoute(const QString &route);
    void replaceRoute(const QString &route);
    void openMainScreen();
    // Logs which page shows and applies the launcher's colours.
    void redraw();

Q_SIGNALS:
    void routeChanged();
    void viewChanged();
    void loadingChanged();
    void lookChanged();
    void controllerChanged();
    void configIdTextChanged();
    void hostTextChanged();
    void portTextChanged();
    void passwordTextChanged();
    void hubIdTextChanged();
    void usernameTextChanged();
    void userPasswordTextChanged();

private:
    QCoro::Task<void> initRoute();
    QCoro::Task<void> initControllerSettings();
    QCoro::Task<void> askLogOut();
    QCoro::Task<void> doPasteOrScanConfigId();
    QCoro::Task<void> doSearchHubs();
    QCoro::Task<void> doPasteOrScanHubId();
    QCoro::Task<void> doAcceptEula();
    QCoro::Task<void> doDeclineEula();
    // Makes this the page on display, hides the keyboard and runs the step
    // `start` makes under the guard. The step starts as it is made, so only
    // once this page is the one on display.
    template <typename Start>
    void run(Start start)
    {
        takeOver();
        runGuarded(start());
    }
    void takeOver();
    void runGuarded(QCoro::Task<void> step);
    // Continue and skip: refused while loading.
    bool refuseWhileLoading();
    void controllerFlagsChanged();

    QString m_route = LauncherScreen::kHome;
    QPointer<QQuickItem> m_view;
    QString m_controllerId;
    QString m_controllerName;
    std::optional<bool> m_demoAvailable, m_localAvailable, m_cloudAvailable, m_siemensCloudAvailable;
    std::optional<Connection> m_selectedConnection;
    ConnectionChoiceModel m_connectionChoices;
    QString m_configIdText, m_hostText, m_portText, m_passwordText, m_hubIdText, m_usernameText, m_userPasswordText;
    bool m_initStarted = false;
    bool m_handedOver = false; // a loader took over and ends the loading itself
};
