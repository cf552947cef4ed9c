#pragma once

#include "ui/animated_page_route.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QUrl>
#include <QVariantMap>

#include <functional>

// A navigator over a StackView: the root navigator of the window, and the
// nested navigator of every page that has one. It keeps the arguments of the
// routes it pushed, reports pushes and pops to its observers, and tells a
// PageStack which transition the next change takes.
class Navigator : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *view READ view WRITE setView NOTIFY viewChanged)
    Q_PROPERTY(int depth READ depth NOTIFY depthChanged)
public:
    using QObject::QObject;
    ~Navigator() override;

    // The window's root navigator (the one registered with setRoot).
    [[nodiscard]] static Navigator *root();
    // The navigator of the nearest StackView at or above `item`; a view that
    // nobody navigates gets a navigator of its own (kept as the view's child).
    // The root navigator when no StackView is above.
    [[nodiscard]] static Navigator *of(QQuickItem *item);
    Q_INVOKABLE void makeRoot();

    [[nodiscard]] QQuickItem *view() const { return m_view; }
    void setView(QQuickItem *view);
    [[nodiscard]] int depth() const;

    Q_INVOKABLE void push(const QUrl &page, const QVariantMap &properties = {});
    void pushRoute(const AnimatedPageRoute &route);
    Q_INVOKABLE void pushReplacement(const QUrl &page, const QVariantMap &properties = {});
    // Replaces the page on top by the route's page; observers see it pushed.
    void pushReplacementRoute(const AnimatedPageRoute &route);
    // Drops every page and shows `page` alone.
    Q_INVOKABLE void replaceAll(const QUrl &page, const QVariantMap &properties = {});
    Q_INVOKABLE bool pop();
    // Pops until `keep` accepts the route on top (its depth from 1, its arguments) or one is left.
    void popUntil(const std::function<bool(int depth, const QVariant &arguments)> &keep);
    Q_INVOKABLE void popToFirst();
    [[nodiscard]] Q_INVOKABLE bool canPop() const { return depth() > 1; }
    // The page on top, or nullptr.
    [[nodiscard]] Q_INVOKABLE QQuickItem *currentPage() const;
    // Arguments of the route on top (null when there is none or it has none).
    [[nodiscard]] QVariant currentArguments() const;

    // Named routes: "/settings..." and "/alarms/..." open the settings page of
    // the route; any other route shows its title on a plain page.
    Q_INVOKABLE void pushNamed(const QString &route, bool slide = false);
    // The title a settings route shows.
    [[nodiscard]] static QString routeTitle(const QString &route);

    // Observers are not owned; remove one before it goes.
    void addObserver(NavigatorObserver *observer);
    void removeObserver(NavigatorObserver *observer);

Q_SIGNALS:
    void viewChanged();
    void depthChanged();

private Q_SLOTS:
    void focusCurrentPage();

private:
    struct Entry {
        QVariant arguments;
        bool slide = false;
    };
    void syncEntries();
    // Calls one of the PageStack functions of the view (page and properties when given).
    void call(const char *function, const QVariant &page = {}, const QVariant &properties = {});
    void setSlide(bool slide);
    [[nodiscard]] QVariant argumentsAt(qsizetype index) const;

    QPointer<QQuickItem> m_view;
    QList<Entry> m_entries;
    QList<NavigatorObserver *> m_observers;
};
