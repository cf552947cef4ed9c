#pragma once

#include "ui/animated_page_route.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QString>

#include <functional>
#include <memory>

class Navigator;

// Tells the owner of a page navigator which group it shows now: after a push
// the pushed route's item id, after a pop the id of the route below. The
// callback runs after the current frame.
class ScreenOnGroupChangeNavigatorObserver : public NavigatorObserver {
public:
    using Callback = std::function<void(const QString &groupId)>;
    explicit ScreenOnGroupChangeNavigatorObserver(Callback callback) : m_callback(std::move(callback)) {}

    void didPush(const QVariant &route, const QVariant &previous) override;
    void didPop(const QVariant &route, const QVariant &previous) override;

private:
    void report(const QVariant &arguments);
    Callback m_callback;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// One page of the main screen, or the group a floating screen shows, with its
// own navigator. Fixed once made: the main screen reuses a record while its
// page stays, so the page's navigator and what was entered on it survive.
class Screen : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the main and floating screens")
    Q_PROPERTY(QString configId READ configId CONSTANT)
    Q_PROPERTY(QString icon READ icon CONSTANT)
    Q_PROPERTY(QString itemId READ id CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(bool isSchedulers READ isSchedulers CONSTANT)
    Q_PROPERTY(Navigator *navigator READ navigator CONSTANT)
    // The value that tells pages of different configurations apart.
    Q_PROPERTY(QString key READ key CONSTANT)
public:
    Screen(QString configId, QString icon, QString id, QString name, bool isSchedulers,
           ScreenOnGroupChangeNavigatorObserver::Callback onGroupChange, QObject *parent = nullptr);
    ~Screen() override;

    [[nodiscard]] const QString &configId() const { return m_configId; }
    // An "internal/..." asset, a file path from the host, or null.
    [[nodiscard]] const QString &icon() const { return m_icon; }
    [[nodiscard]] const QString &id() const { return m_id; }
    [[nodiscard]] const QString &name() const { return m_name; }
    [[nodiscard]] bool isSchedulers() const { return m_isSchedulers; }
    [[nodiscard]] Navigator *navigator() const { return m_navigator; }
    [[nodiscard]] QString key() const { return m_configId + u'/' + m_id; }
    [[nodiscard]] ScreenOnGroupChangeNavigatorObserver *observer() { return &m_observer; }

private:
    QString m_configId;
    QString m_icon;
    QString m_id;
    QString m_name;
    bool m_isSchedulers;
    ScreenOnGroupChangeNavigatorObserver m_observer;
    Navigator *m_navigator;
};
