#pragma once

#include "model/info.h"
#include "screens/screen.h"
#include "ui/animated_page_route.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QVariant>

// A screen over everything on the root navigator that shows one item: a
// group with a navigator of its own, or a widget item at full size.
class FloatingScreen {
public:
    static inline const QUrl kPage{QStringLiteral("qrc:/Veltrano/screens/FloatingScreen.qml")};
    // Pushes the screen on the root navigator and returns at once.
    static void open(const QString &id, QQuickItem *context = nullptr);
    // The route open() pushes.
    [[nodiscard]] static AnimatedPageRoute route(const QString &id, bool slide = false);
    // As the drawer opens it: sliding in.
    static void openSliding(const QString &id, QQuickItem *context = nullptr);
};

class FloatingScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString itemId READ itemId WRITE setItemId NOTIFY itemIdChanged)
    Q_PROPERTY(bool ready READ ready NOTIFY changed)
    Q_PROPERTY(bool isGroup READ isGroup NOTIFY changed)
    Q_PROPERTY(Screen *screen READ screen NOTIFY changed)
    Q_PROPERTY(QString widgetType READ widgetType NOTIFY changed)
    // A widget item at full size, as the tile factory makes it (maps as
    // WidgetView takes them): its views, the screen's title and action button
    // (undefined when none).
    Q_PROPERTY(QVariantList views READ views NOTIFY changed)
    Q_PROPERTY(QVariant screenTitle READ screenTitle NOTIFY changed)
    Q_PROPERTY(QVariant fab READ fab NOTIFY changed)
    // The views go in a scrolling column; a scheduler scrolls by itself.
    Q_PROPERTY(bool scrolls READ scrolls NOTIFY changed)
    Q_PROPERTY(bool showBackButton READ showBackButton NOTIFY changed)
    Q_PROPERTY(bool showCloseButton READ showCloseButton NOTIFY changed)
    // No main screen on display: the brand's launcher look and drawer.
    Q_PROPERTY(bool launcherLook READ launcherLook NOTIFY changed)
    Q_PROPERTY(bool connectionProblem READ connectionProblem NOTIFY changed)
public:
    explicit FloatingScreenState(QObject *parent = nullptr);
    ~FloatingScreenState() override;

    [[nodiscard]] QString itemId() const { return m_itemId; }
    void setItemId(const QString &id);
    Q_INVOKABLE void init();
    [[nodiscard]] QCoro::Task<void> initTask();

    [[nodiscard]] bool ready() const { return m_ready; }
    [[nodiscard]] bool isGroup() const { return m_screen != nullptr; }
    [[nodiscard]] Screen *screen() const { return m_screen; }
    [[nodiscard]] QString widgetType() const { return m_widgetType; }
    [[nodiscard]] QVariantList views() const { return m_views; }
    [[nodiscard]] QVariant screenTitle() const { return m_screenTitle; }
    [[nodiscard]] QVariant fab() const { return m_fab; }
    [[nodiscard]] bool scrolls() const { return m_scrolls; }
    [[nodiscard]] bool showBackButton() const { return m_showBackButton; }
    [[nodiscard]] bool showCloseButton() const { return m_showCloseButton; }
    [[nodiscard]] static bool launcherLook();
    [[nodiscard]] static bool connectionProblem();

    // Back leaves entered groups first, then closes the screen.
    Q_INVOKABLE void onBackPressed();
    [[nodiscard]] QCoro::Task<void> updateButtonVisibility(QString itemId);
    void refresh() { emit changed(); }

Q_SIGNALS:
    void itemIdChanged();
    void changed();
    // The view pops the screen's own route.
    void closeRequested();

private:
    void showWidget(const WidgetInfo &info);

    QString m_itemId;
    QPointer<Screen> m_screen;
    QString m_widgetType;
    QVariantList m_views;
    QVariant m_screenTitle;
    QVariant m_fab;
    bool m_scrolls = true;
    bool m_ready = false;
    bool m_started = false;
    bool m_showBackButton = true;
    bool m_showCloseButton = true;
};
