#pragma once

#include <QColor>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTimer>
#include <QUrl>
#include <QVariantList>

#include <optional>
#include <utility>
#include <vector>

// The side menu of every screen: the launcher's (no configuration loaded) or
// the main one (a configuration is loaded, refreshed every second).
class VeltranoDrawerState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(DrawerType drawerType READ drawerType WRITE setDrawerType NOTIFY drawerTypeChanged)
    Q_PROPERTY(bool isMain READ isMain NOTIFY drawerTypeChanged)
    Q_PROPERTY(bool isLauncher READ isLauncher NOTIFY drawerTypeChanged)
    // The configuration's customer or the edition is Quenlor: its own look, fewer entries.
    Q_PROPERTY(bool quenlorDrawer READ quenlorDrawer NOTIFY changed)
    Q_PROPERTY(bool showAppInfoHeader READ showAppInfoHeader NOTIFY changed)
    Q_PROPERTY(QString appName READ appName NOTIFY changed)
    Q_PROPERTY(QString version READ version NOTIFY changed)
    Q_PROPERTY(QString configTitle READ configTitle NOTIFY changed)
    Q_PROPERTY(QString configSubtitle READ configSubtitle NOTIFY changed)
    Q_PROPERTY(bool configHasLabel READ configHasLabel NOTIFY changed)
    Q_PROPERTY(QUrl customerLogo READ customerLogo NOTIFY changed)
    Q_PROPERTY(bool expanded READ expanded NOTIFY changed)
    Q_PROPERTY(QColor surfaceColor READ surfaceColor NOTIFY changed)
    Q_PROPERTY(QColor headerColor READ headerColor NOTIFY changed)
    Q_PROPERTY(QColor headerItemColor READ headerItemColor NOTIFY changed)
    Q_PROPERTY(QColor textColor READ textColor NOTIFY changed)
    Q_PROPERTY(QColor baseColor READ baseColor NOTIFY changed)
    // [{id, name}] of the floating screens in the menu.
    Q_PROPERTY(QVariantList floatingEntries READ floatingEntries NOTIFY changed)
    // [{key, title, icon, iconFamily, trailing, badge}] of the menu.
    Q_PROPERTY(QVariantList entries READ entries NOTIFY changed)
    // [{id, title, subtitle, hasLabel, enabled, logo}] of the configuration list.
    Q_PROPERTY(QVariantList configEntries READ configEntries NOTIFY changed)
    Q_PROPERTY(QString connectionStatus READ connectionStatus NOTIFY statusChanged)
    Q_PROPERTY(bool statusDetails READ statusDetails NOTIFY statusChanged)
    Q_PROPERTY(bool statusShown READ statusShown NOTIFY statusChanged)
    // [{name, url, subtitle, icon, iconFamily}] of the HMI@WEB dialog.
    Q_PROPERTY(QVariantList hmiWebEntries READ hmiWebEntries NOTIFY changed)
public:
    enum DrawerType { LAUNCHER, MAIN };
    Q_ENUM(DrawerType)
    static constexpr int kRefreshMs = 1000;

    explicit VeltranoDrawerState(QObject *parent = nullptr);
    ~VeltranoDrawerState() override;

    [[nodiscard]] DrawerType drawerType() const { return m_type; }
    void setDrawerType(DrawerType type);
    [[nodiscard]] bool isMain() const { return m_type == MAIN; }
    [[nodiscard]] bool isLauncher() const { return m_type == LAUNCHER; }
    [[nodiscard]] bool quenlorDrawer() const;
    [[nodiscard]] bool showAppInfoHeader() const { return !quenlorDrawer(); }
    [[nodiscard]] static QString appName();
    [[nodiscard]] static QString version() { return s_version; }
    [[nodiscard]] QString configTitle() const;
    [[nodiscard]] QString configSubtitle() const;
    [[nodiscard]] bool configHasLabel() const { return !s_configLabel.isEmpty(); }
    [[nodiscard]] QUrl customerLogo() const;
    [[nodiscard]] bool expanded() const { return m_expanded; }
    [[nodiscard]] QColor surfaceColor() const;
    [[nodiscard]] QColor headerColor() const;
    [[nodiscard]] QColor headerItemColor() const;
    [[nodiscard]] QColor textColor() const;
    [[nodiscard]] QColor baseColor() const;
    [[nodiscard]] QVariantList floatingEntries() const;
    [[nodiscard]] QVariantList entries() const;
    [[nodiscard]] QVariantList configEntries() const;
    [[nodiscard]] QString connectionStatus() const { return m_connectionStatus; }
    [[nodiscard]] bool statusDetails() const { return m_statusDetails; }
    [[nodiscard]] bool statusShown() const { return m_statusShown; }
    [[nodiscard]] QVariantList hmiWebEntries() const { return m_hmiWebEntries; }
    [[nodiscard]] bool timerActive() const { return m_refreshTimer.isActive(); }

    // Width of the drawer: 320 on desktop, 350 in landscape elsewhere, else 304.
    Q_INVOKABLE [[nodiscard]] static int drawerWidth(bool portrait);

    // Reads the statics, then refreshes; the main drawer starts its timer.
    Q_INVOKABLE void init();
    [[nodiscard]] QCoro::Task<void> initTask();
    [[nodiscard]] QCoro::Task<void> refresh();

    Q_INVOKABLE void tapHeader();
    Q_INVOKABLE void longPressHeader();
    // A menu entry by its key ("manageConfigurations", "settings", ...).
    Q_INVOKABLE void activate(const QString &key);
    Q_INVOKABLE void openFloatingScreen(const QString &id);
    Q_INVOKABLE void chooseConfig(const QString &id);

    // The status dialog: open (finishes when it has closed), ask for the details, closed.
    [[nodiscard]] QCoro::Task<void> showConnectionStatus();
    Q_INVOKABLE void requestStatusDetails();
    Q_INVOKABLE void statusDialogClosed();
    // Demo: a brand edition opens its demo at once, the default edition asks.
    Q_INVOKABLE void showDemoDialog();
    // Opens the demo configuration, which replaces every route (the demo dialog's too).
    Q_INVOKABLE static void chooseDemo(const QString &configId);
    Q_INVOKABLE [[nodiscard]] static QVariantList demoConfigs();
    [[nodiscard]] QCoro::Task<void> showHmiWebDialog();
    Q_INVOKABLE static void openHmiWeb(const QString &url);

    // The view that shows the drawer (dialogs open on its window).
    Q_PROPERTY(QQuickItem *view READ view WRITE setView NOTIFY viewChanged)
    [[nodiscard]] QQuickItem *view() const { return m_view; }
    void setView(QQuickItem *view);

    static void reset();
    static void resetForTest() { reset(); }

Q_SIGNALS:
    void drawerTypeChanged();
    void changed();
    void statusChanged();
    void viewChanged();
    // The view closes the drawer.
    void closeRequested();
    // A dialog of the drawer opens: "status", "demo", "hmiWeb", "feedback"
    // (shown through Popups on the route of the view, when there is a view).
    void openDialog(const QString &name);

private:
    QCoro::Task<void> refreshConnectionStatus();
    QCoro::Task<void> tick();
    QCoro::Task<void> leaveForLauncher(QString configId);
    // Announces the dialog `name` and opens it for the route of the view; null without one.
    QObject *showDialog(const QString &name);
    void closeDrawer() { emit closeRequested(); }

    DrawerType m_type = LAUNCHER;
    QPointer<QQuickItem> m_view;
    QTimer m_refreshTimer;
    bool m_expanded = false;
    bool m_started = false;
    QString m_connectionStatus;
    bool m_statusShown = false;
    bool m_statusDetails = false;
    QVariantList m_hmiWebEntries;

    static inline QString s_version;
    static inline QString s_configId;
    static inline QString s_configLabel;
    static inline std::optional<std::vector<std::pair<QString, QString>>> s_configList;
    static inline bool s_alarmHistory = false;
    static inline bool s_hmiWebMenu = false;
    static inline std::optional<std::vector<std::pair<QString, QString>>> s_floatingMenuEntries;
};

// Sizes and fixed lists of the drawer that views need before a drawer exists.
class DrawerMetrics : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static DrawerMetrics *instance();
    static DrawerMetrics *create(QQmlEngine *, QJSEngine *) { return instance(); }
    Q_INVOKABLE [[nodiscard]] int width(bool portrait) const { return VeltranoDrawerState::drawerWidth(portrait); }
    Q_INVOKABLE [[nodiscard]] QVariantList demoConfigs() const { return VeltranoDrawerState::demoConfigs(); }
    // For the drawer's dialogs, which outlive the drawer's view.
    Q_INVOKABLE void chooseDemo(const QString &configId) const { VeltranoDrawerState::chooseDemo(configId); }
    Q_INVOKABLE void openHmiWeb(const QString &url) const { VeltranoDrawerState::openHmiWeb(url); }

private:
    DrawerMetrics() = default;
};

// The contact form: its texts, the rules a sending must pass, and the sending.
class ContactForm : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool contactMeBack MEMBER m_contactMeBack NOTIFY changed)
    Q_PROPERTY(QString name MEMBER m_name NOTIFY changed)
    Q_PROPERTY(QString email MEMBER m_email NOTIFY changed)
    Q_PROPERTY(QString phone MEMBER m_phone NOTIFY changed)
    Q_PROPERTY(QString message MEMBER m_message NOTIFY changed)
    Q_PROPERTY(bool sending READ sending NOTIFY sendingChanged)
public:
    explicit ContactForm(QObject *parent = nullptr);

    // The e-mail field starts with the portal user in the Quenlor edition with registration.
    Q_INVOKABLE void init();
    [[nodiscard]] QCoro::Task<void> initTask();
    // The key of the error toast a sending would give, or empty when it may go.
    [[nodiscard]] QString validate() const;
    // Checks, shows the progress dialog, sends; `sent` closes the form.
    Q_INVOKABLE void send(QQuickItem *context = nullptr);
    [[nodiscard]] QCoro::Task<bool> sendTask(QQuickItem *context = nullptr);
    [[nodiscard]] bool sending() const { return m_sending; }

    void setTexts(bool contactMeBack, const QString &name, const QString &email, const QString &phone,
                  const QString &message);

Q_SIGNALS:
    void changed();
    void sendingChanged();
    void sent();

private:
    bool m_contactMeBack = true;
    QString m_name, m_email, m_phone, m_message;
    bool m_sending = false;
};
