#pragma once

#include "settings/settings_item.h"
#include "ui/animated_page_route.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTimer>
#include <QUrl>
#include <QVariantList>

#include <vector>

// The one page of every settings route ("/settings", "/settings/about/1", ...).
class SettingsScreen {
public:
    static inline const QUrl kPage{QStringLiteral("qrc:/Veltrano/settings/SettingsScreen.qml")};
    // Whether the route has its page here. Any other route (a house's device may name one)
    // shows its title on a plain page.
    [[nodiscard]] static bool hasPage(const QString &route);
    [[nodiscard]] static AnimatedPageRoute route(const QString &route, bool slide = false);
    // Pushes the route's page on the root navigator.
    static void open(QQuickItem *context, const QString &route, bool slide = false);
    // A row's tap that opens `route`.
    [[nodiscard]] static SettingsItem::Tap opener(QString route);
    // Pops the root navigator down to the hub list; two seconds later the host
    // drops its cached hub list, so the list is read afresh.
    static void goBackToHubList(QQuickItem *context);
    static constexpr int kClearHubListDelayMs = 2000;
};

// What one settings page shows: its title and rows, in order.
struct SettingsPage {
    QString title;
    std::vector<SettingsItem> items;
};

// The state of one settings page: which rows its route has, built by one
// asynchronous `_init` that may run again at any time (a later run's rows win).
class SettingsScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString route READ route WRITE setRoute NOTIFY routeChanged)
    Q_PROPERTY(QQuickItem *view READ view WRITE setView NOTIFY viewChanged)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    // [{title, subtitle, icon, iconFamily, resource, tappable}] of the rows, in order.
    Q_PROPERTY(QVariantList items READ items NOTIFY changed)
    // Opened while no main screen is on display: the launcher's look and drawer.
    Q_PROPERTY(bool launcher READ launcher NOTIFY changed)
public:
    explicit SettingsScreenState(QObject *parent = nullptr);

    [[nodiscard]] QString route() const { return m_route; }
    void setRoute(const QString &route);
    [[nodiscard]] QQuickItem *view() const { return m_view; }
    void setView(QQuickItem *view);
    [[nodiscard]] QString title() const { return m_title; }
    [[nodiscard]] bool loading() const { return m_loading; }
    void setLoading(bool loading);
    [[nodiscard]] QVariantList items() const;
    [[nodiscard]] const std::vector<SettingsItem> &rows() const { return m_items; }
    [[nodiscard]] bool launcher() const { return m_launcher; }
    [[nodiscard]] static bool isQuenlor();

    Q_INVOKABLE void init();
    // Builds the page of the route; failures are logged and keep what was shown.
    [[nodiscard]] QCoro::Task<void> initTask();
    // A tap on row `index`: its action, then what follows it.
    Q_INVOKABLE void tap(int index);
    [[nodiscard]] QCoro::Task<void> tapTask(int index);
    // Back: the page closes.
    Q_INVOKABLE void back();
    // Closes the page (a hub page whose hub cannot be reached).
    void close() { emit closeRequested(); }

    // The hub list's refresh: in `seconds`, while this page is on top, the list
    // is read again and the page rebuilt when it changed. Again and again,
    // sooner while no hub is found, until the page goes.
    static constexpr int kHubListRefreshSeconds = 5;
    static constexpr int kHubListEmptyRefreshSeconds = 1;
    void scheduleTimer(int seconds = kHubListRefreshSeconds);
    // Whether the refresh was ever scheduled: a rebuild by the refresh is no first build.
    [[nodiscard]] bool hasTimer() const { return m_timerScheduled; }
    [[nodiscard]] int timerSeconds() const { return m_timer.interval() / 1000; }
    // Whether this page is the one on top of the root navigator.
    [[nodiscard]] bool isCurrent() const;

Q_SIGNALS:
    void routeChanged();
    void viewChanged();
    void changed();
    void loadingChanged();
    void closeRequested();

private:
    using Page = SettingsPage;
    [[nodiscard]] QCoro::Task<Page> buildPage(QString route);
    [[nodiscard]] QCoro::Task<Page> mainPage();
    [[nodiscard]] QCoro::Task<Page> languagePage();
    [[nodiscard]] QCoro::Task<Page> rolesPage();
    [[nodiscard]] QCoro::Task<Page> aboutPage(QString route);
    [[nodiscard]] QCoro::Task<Page> librariesPage();
    // The current alarms or the alarm history, one row per enabled controller.
    [[nodiscard]] QCoro::Task<Page> alarmsPage(bool history);
    [[nodiscard]] QCoro::Task<SettingsItem> additionalRow(AdditionalSettingsItem item, QString childRoute);
    [[nodiscard]] SettingsItem openRow(const QString &title, const QString &icon, const QString &family,
                                       const QString &route) const;
    void rebuild();
    [[nodiscard]] QCoro::Task<void> refreshHubList();

    QString m_route;
    QPointer<QQuickItem> m_view;
    QString m_title;
    bool m_loading = false;
    bool m_started = false;
    bool m_launcher = false;
    std::vector<SettingsItem> m_items;
    quint64 m_run = 0;
    QTimer m_timer;
    bool m_timerScheduled = false;
};
