#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QUrl>
#include <QVariantMap>

#include <source_location>

class QQuickItem;

// The one way a dialog, picker, menu or drawer of the app is opened (or, when
// a view declares it, bound). A popup belongs to the route that opened it: the
// page of the innermost navigator at or above the item that asked for it.
// When that page, or any page that holds its navigator, leaves its stack
// (popped, replaced, cleared) or is destroyed, the popup closes at once,
// without its exit transition, and a popup made here is deleted. Popups made
// here live in the engine's root context, so a late close, Escape or tap never
// runs in the context of a view that has gone; the objects they talk to come
// as properties, which turn null when those objects go.
class Popups : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static Popups *instance();
    static Popups *create(QQmlEngine *, QJSEngine *) { return instance(); }

    // Makes the popup view `url` (a Popup) with `properties` over the window of
    // `context` (of the root navigator when null), themed by the configuration,
    // tied to the route of `context` (the root navigator's page on top when
    // null, the window when there is no navigator), and opens it. It is deleted
    // after it has closed. Null, with a log line, when there is no window to
    // show it on, its route is leaving, or the view does not load. `what`
    // names it in the log ("the message dialog"); the file name when empty.
    static QObject *open(QQuickItem *context, const QUrl &url, QVariantMap properties = {},
                         const QString &what = {}, std::source_location loc = std::source_location::current());
    // Ties a popup declared in a view (a drawer, a menu) to its route: each time
    // it opens, the route of its parent is watched until it closes.
    Q_INVOKABLE static void bind(QObject *popup);
    // Finishes when `popup` has closed or is gone (at once for null).
    static QCoro::Task<void> closed(QPointer<QObject> popup);

    // The page of the innermost navigator at or above `item`, through the
    // popups it sits in; null when there is none.
    [[nodiscard]] static QQuickItem *routeOf(QQuickItem *item);
    // Popups made by open() that are neither closed nor gone, oldest first.
    [[nodiscard]] static QList<QObject *> openPopups();

private:
    Popups() = default;
};
