#pragma once

#include "screens/screen.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>

// A screen over everything on the root navigator that shows one item: a
// group with a navigator of its own, or a widget item at full size.
class FloatingScreen {
public:
    static inline const QUrl kPage{QStringLiteral("qrc:/Veltrano/screens/FloatingScreen.qml")};
    // Pushes the screen on the root navigator and returns at once.
    static void open(const QString &id, QQuickItem *context = nullptr);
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
    Q_PROPERTY(QString title READ title NOTIFY changed)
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
    [[nodiscard]] QString title() const { return m_title; }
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
    QString m_itemId;
    QPointer<Screen> m_screen;
    QString m_widgetType;
    QString m_title;
    bool m_ready = false;
    bool m_started = false;
    bool m_showBackButton = true;
    bool m_showCloseButton = true;
};
