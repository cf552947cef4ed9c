#pragma once

#include "screens/screen.h"
#include "ui/animated_page_route.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QCoro/QCoroTask>
#include <QUrl>

// The routes of a page navigator: the first shows the page's group (or the
// schedulers); groups entered from the page are pushed the same way.
class FixedScreen {
public:
    [[nodiscard]] static AnimatedPageRoute routeForGroup(const QString &id);
    [[nodiscard]] static AnimatedPageRoute routeForSchedulers(const QString &id);
};

// One page of the main screen (or the group of a floating screen): puts the
// page's first route on the record's navigator once the view is there.
class FixedScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Screen *screen READ screen WRITE setScreen NOTIFY screenChanged)
public:
    using QObject::QObject;

    [[nodiscard]] Screen *screen() const { return m_screen; }
    void setScreen(Screen *screen);
    // The view has attached its stack to the navigator.
    Q_INVOKABLE void start();

Q_SIGNALS:
    void screenChanged();

private:
    QPointer<Screen> m_screen;
    bool m_started = false;
};

// The translated name of a topology item, for views that show one.
class ItemName : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString itemId READ itemId WRITE setItemId NOTIFY itemIdChanged)
    Q_PROPERTY(QString name READ name NOTIFY nameChanged)
public:
    using QObject::QObject;
    [[nodiscard]] QString itemId() const { return m_itemId; }
    void setItemId(const QString &id);
    [[nodiscard]] QString name() const { return m_name; }

Q_SIGNALS:
    void itemIdChanged();
    void nameChanged();

private:
    QCoro::Task<void> load(QString id);
    QString m_itemId;
    QString m_name;
};
