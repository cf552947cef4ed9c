#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QUrl>
#include <QVariantMap>

#include <memory>
#include <source_location>


// The item a popup is asked for from, kept across the awaits that load what the
// popup shows. Once that item has gone, so has its route: nothing is opened.
class PopupContext {
public:
    PopupContext(QQuickItem *item = nullptr) : m_item(item), m_given(item != nullptr) {} // NOLINT: implicit by design
    [[nodiscard]] QQuickItem *item() const { return m_item; }
    [[nodiscard]] bool gone() const { return m_given && m_item.isNull(); }

private:
    QPointer<QQuickItem> m_item;
    bool m_given;
};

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
    // As open(), handing `state` to the popup as its property `stateProperty`:
    // the state is deleted with the popup, or at once when the popup does not
    // open. Null, with nothing shown, when `context` has gone.
    static QObject *open(const PopupContext &context, const QUrl &url, std::unique_ptr<QObject> state,
                         const char *stateProperty = "state", QVariantMap properties = {}, const QString &what = {},
                         std::source_location loc = std::source_location::current());
    // Opens as above and finishes when the popup has closed, also when its
    // route took it; false at once when it did not open.
    static QCoro::Task<bool> exec(PopupContext context, QUrl url, std::unique_ptr<QObject> state = {},
                                  QVariantMap properties = {}, QString what = {},
                                  std::source_location loc = std::source_location::current());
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
