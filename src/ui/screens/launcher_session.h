#pragma once

#include "screens/launcher_models.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QString>
#include <QTimer>
#include <QVariant>

#include <deque>
#include <optional>
#include <source_location>

class LauncherScreenState;

// What the launcher keeps from one page to the next: the configuration being
// loaded and its controllers still to set up, the licence, notification and
// portal login flags, the configuration list, the loading indicator, and the
// loaders that take a configuration from its ID to the main screen.
//
// One instance for the process; launcher pages come and go while its loaders
// run. Each step runs for the page that started it and holds that page only
// by a QPointer: a page that has gone is never touched, and only the page
// shown last (the one `attach`ed) moves the loading indicator, so a loader of
// a page that was replaced cannot disturb the page on display.
class LauncherSession : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("one for the process, reached through a launcher page's state")
    Q_PROPERTY(QString route READ route NOTIFY routeChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY statusTextChanged)
    // A fraction for the loading bar; undefined for an indeterminate one.
    Q_PROPERTY(QVariant progress READ progressValue NOTIFY progressChanged)
    Q_PROPERTY(LauncherConfigModel *configs READ configs CONSTANT)
    Q_PROPERTY(bool configsLoaded READ configsLoaded NOTIFY configsLoadedChanged)
    Q_PROPERTY(bool multiController READ multiController NOTIFY multiControllerChanged)
    // Undefined until asked, else true or false.
    Q_PROPERTY(QVariant prvIsLoggedIn READ prvIsLoggedInValue NOTIFY prvIsLoggedInChanged)
    Q_PROPERTY(bool prvBackgroundLogin READ prvBackgroundLogin NOTIFY prvBackgroundLoginChanged)
    Q_PROPERTY(bool eulaSeen READ eulaSeen NOTIFY eulaSeenChanged)
    Q_PROPERTY(bool configNeedsEulaAccepted READ configNeedsEulaAccepted NOTIFY configNeedsEulaAcceptedChanged)
    Q_PROPERTY(QString eulaDescription READ eulaDescription NOTIFY eulaDescriptionChanged)
    Q_PROPERTY(bool showNotificationSettings READ showNotificationSettings NOTIFY showNotificationSettingsChanged)
    Q_PROPERTY(bool notificationPermissionDenied READ notificationPermissionDenied NOTIFY notificationPermissionChanged)
    Q_PROPERTY(bool notificationSettingsOpened READ notificationSettingsOpened NOTIFY notificationSettingsOpenedChanged)
public:
    using Page = QPointer<LauncherScreenState>;

    static constexpr int kProgressPollMs = 200;
    static constexpr int kEulaSeenDesktopMs = 1500;
    static constexpr int kEulaSeenMobileMs = 1000;
    static constexpr int kDownloadUpdateDelayMs = 1000;

    static LauncherSession *instance();
    // Back to the start of the process: no configuration, no flags, no page
    // (what `forgetHostState` and the tests need). Loaders still running
    // afterwards no longer own a page, so they move nothing on screen.
    static void reset();

    // The page now on display: the loading indicator is its own from now
    // on, starting as a new page's (not loading, "Please wait", no progress).
    void attach(LauncherScreenState *page);
    [[nodiscard]] bool owns(const LauncherScreenState *page) const;
    // Route of the page on display.
    [[nodiscard]] QString route() const { return m_route; }

    [[nodiscard]] bool loading() const { return m_loading; }
    void setLoading(bool loading);
    [[nodiscard]] QString statusText() const { return m_statusText; }
    void setStatusText(const QString &text);
    [[nodiscard]] std::optional<double> progress() const { return m_progress; }
    void setProgress(std::optional<double> progress);
    [[nodiscard]] QVariant progressValue() const { return m_progress ? QVariant(*m_progress) : QVariant(); }
    // What a step does for `page`: the indicator moves only while the page is the one on display.
    void setLoadingFor(const Page &page, bool loading);
    void setStatusFor(const Page &page, const QString &key); // the text of `key`

    [[nodiscard]] LauncherConfigModel *configs() { return &m_configs; }
    [[nodiscard]] bool configsLoaded() const { return m_configsLoaded; }
    [[nodiscard]] QString configId() const { return m_configId; }
    void setConfigId(const QString &id) { m_configId = id; }
    [[nodiscard]] const std::optional<std::deque<QString>> &controllersToProcess() const { return m_controllersToProcess; }
    [[nodiscard]] bool multiController() const { return m_multiController; }
    void setMultiController(bool multi);
    [[nodiscard]] std::optional<bool> prvIsLoggedIn() const { return m_prvIsLoggedIn; }
    [[nodiscard]] QVariant prvIsLoggedInValue() const { return m_prvIsLoggedIn ? QVariant(*m_prvIsLoggedIn) : QVariant(); }
    void setPrvIsLoggedIn(std::optional<bool> loggedIn);
    [[nodiscard]] bool prvBackgroundLogin() const { return m_prvBackgroundLogin; }
    [[nodiscard]] bool eulaSeen() const { return m_eulaSeen; }
    void setEulaSeen(bool seen);
    [[nodiscard]] bool configNeedsEulaAccepted() const { return m_configNeedsEulaAccepted; }
    [[nodiscard]] QString eulaDescription() const { return m_eulaDescription; }
    [[nodiscard]] bool configHasCloudAlarmNotifications() const { return m_configHasCloudAlarmNotifications; }
    [[nodiscard]] QString notificationPermission() const { return m_notificationPermission; }
    [[nodiscard]] bool notificationPermissionDenied() const { return m_notificationPermission == QLatin1String("Denied"); }
    [[nodiscard]] bool notificationSettingsOpened() const { return m_notificationSettingsOpened; }
    [[nodiscard]] bool showNotificationSettings() const;

    // `_try`: awaits the step; a failure is logged, shown while the page is
    // there, ends the page's loading and, when the page is still there on
    // the home, ID or EULA route, drops the loaded configuration and shows
    // the list. Never fails itself.
    QCoro::Task<void> guard(Page page, QCoro::Task<void> step, std::source_location loc = std::source_location::current());

    // The loaders; each runs under the guard itself.
    QCoro::Task<void> loadConfigForTheFirstTime(Page page);
    QCoro::Task<void> loadConfigAndPrepareMain(Page page, bool configInitialized = false);
    QCoro::Task<void> loadMain(Page page);
    // The next controller's page, or the prepared load after the last one.
    QCoro::Task<void> continueToNextController(Page page);

    // What a page's initialisation does on the routes whose work is the
    // session's; true when it handed over to a loader (which ends the loading).
    QCoro::Task<bool> initHome(Page page);
    QCoro::Task<bool> initConfigIdRoute(Page page, QString id);
    QCoro::Task<void> initConfigList(Page page);
    QCoro::Task<void> initEulaCheckpoint(Page page);
    QCoro::Task<bool> initNotificationCheckpoint(Page page);
    // `_configs` from "config::list".
    QCoro::Task<void> readConfigs(Page page);

    // Page actions that change the session's state.
    QCoro::Task<void> logOut(Page page);
    QCoro::Task<void> login(Page page, QString user, QString password);
    QCoro::Task<void> viewEula(Page page);
    QCoro::Task<void> openAppSettings(Page page);
    QCoro::Task<void> allowNotifications(Page page);

Q_SIGNALS:
    void routeChanged();
    void loadingChanged();
    void statusTextChanged();
    void progressChanged();
    void configsLoadedChanged();
    void multiControllerChanged();
    void prvIsLoggedInChanged();
    void prvBackgroundLoginChanged();
    void eulaSeenChanged();
    void configNeedsEulaAcceptedChanged();
    void eulaDescriptionChanged();
    void showNotificationSettingsChanged();
    void notificationPermissionChanged();
    void notificationSettingsOpenedChanged();

private:
    LauncherSession();
    void clear();

    void redraw(const Page &page);

    void setPrvBackgroundLogin(bool running);
    void setConfigNeedsEulaAccepted(bool needed);
    void setEulaDescription(const QString &text);
    void setConfigHasCloudAlarmNotifications(bool has);
    void setNotificationPermission(const QString &permission);
    void setNotificationSettingsOpened(bool opened);
    [[nodiscard]] std::optional<QString> takeNextController();

    QCoro::Task<void> loadConfig(Page page, bool checkUpdate);
    QCoro::Task<void> firstTimeSteps(Page page);
    QCoro::Task<void> prepareMainSteps(Page page, bool configInitialized);
    QCoro::Task<void> mainSteps(Page page);
    // Warms the host cache with the buttons of every fixed screen; false
    // when loading has to stop.
    QCoro::Task<bool> precache();
    QCoro::Task<void> reactivate();
    QCoro::Task<void> backgroundLogin(Page page);
    // The repeated question for the progress while the items are checked;
    // stopping takes the number starting gave.
    int startProgressPolls(const Page &page);
    void stopProgressPolls(const Page &page, int generation);
    void pollProgress();

    Page m_page;
    QString m_route;
    bool m_loading = false;
    QString m_statusText;
    std::optional<double> m_progress;
    QTimer m_progressTimer;
    Page m_progressPage;
    int m_progressGeneration = 0; // answers of an older check of the available items are dropped

    LauncherConfigModel m_configs;
    bool m_configsLoaded = false;
    QString m_configId;
    std::optional<std::deque<QString>> m_controllersToProcess;
    bool m_multiController = false;
    std::optional<bool> m_prvIsLoggedIn;
    bool m_prvBackgroundLogin = false;
    bool m_eulaSeen = false;
    bool m_configNeedsEulaAccepted = false;
    QString m_eulaDescription;
    bool m_configHasCloudAlarmNotifications = false;
    QString m_notificationPermission;
    bool m_notificationSettingsOpened = false;
};
