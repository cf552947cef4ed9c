#include "popups.h"

#include "model/config_theme.h"
#include "ui/navigator.h"
#include "utils/log.h"

#include <QCoro/QCoroSignal>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>

#include <memory>

namespace {

// One step of a route: a page and the navigator's view that holds it.
struct Link {
    QPointer<QQuickItem> stack;
    QPointer<QQuickItem> page;
};

bool isStack(const QQuickItem *item) { return item && item->inherits("QQuickStackView"); }

// Whether `page` is still a route of `stack`. A popped or replaced page leaves
// the stack at once, while its exit transition still shows it.
bool holds(QQuickItem *stack, QQuickItem *page)
{
    const int depth = stack->property("depth").toInt();
    for (int i = 0; i < depth; ++i) {
        QQuickItem *at = nullptr;
        if (QMetaObject::invokeMethod(stack, "get", Q_RETURN_ARG(QQuickItem *, at), Q_ARG(int, i)) && at == page)
            return true;
    }
    return false;
}

// Sets a popup's transition property (typed QQuickTransition *) to `transition`.
void setTransition(QObject *popup, const char *name, QObject *transition)
{
    const QMetaObject *meta = popup->metaObject();
    const int index = meta->indexOfProperty(name);
    if (index < 0) return;
    const QMetaProperty property = meta->property(index);
    property.write(popup, QVariant(property.metaType(), &transition));
}

// Watches the route of one popup (its child): closes it at once when a page
// of the route leaves its stack or goes, and tells when the popup has ended
// (closed or destroyed). A popup made by Popups::open is deleted then too.
class RouteWatch : public QObject {
    Q_OBJECT
public:
    RouteWatch(QObject *popup, bool made) : QObject(popup), m_popup(popup), m_made(made)
    {
        setObjectName(QStringLiteral("popupRouteWatch"));
        connect(popup, SIGNAL(closed()), this, SLOT(onClosed()));
        connect(popup, SIGNAL(windowChanged(QQuickWindow *)), this, SLOT(onWindowChanged(QQuickWindow *)));
        connect(popup, &QObject::destroyed, this, &RouteWatch::end);
    }

    [[nodiscard]] bool made() const { return m_made; }
    [[nodiscard]] bool closedOrEnded() const { return m_ended || m_closed; }
    // Neither closed, nor gone, nor on its way out with its route.
    [[nodiscard]] bool open() const { return !closedOrEnded() && !m_left; }
    [[nodiscard]] QQuickItem *route() const { return m_chain.isEmpty() ? nullptr : m_chain.constFirst().page.data(); }

    void watch(const QList<Link> &chain)
    {
        unwatch();
        m_chain = chain;
        m_closed = false;
        m_left = false;
        for (const Link &link : std::as_const(m_chain)) {
            connect(link.stack, SIGNAL(depthChanged()), this, SLOT(check()));
            connect(link.stack, SIGNAL(currentItemChanged()), this, SLOT(check()));
            connect(link.stack, SIGNAL(busyChanged()), this, SLOT(check()));
            connect(link.stack, &QObject::destroyed, this, &RouteWatch::leave);
            connect(link.page, &QObject::destroyed, this, &RouteWatch::leave);
        }
    }

    void unwatch()
    {
        for (const Link &link : std::as_const(m_chain)) {
            if (link.stack) disconnect(link.stack, nullptr, this, nullptr);
            if (link.page) disconnect(link.page, nullptr, this, nullptr);
        }
        m_chain.clear();
    }

    // Whether every page of the route is still in its stack.
    [[nodiscard]] bool routeHeld() const
    {
        for (const Link &link : m_chain)
            if (!link.stack || !link.page || !holds(link.stack, link.page)) return false;
        return true;
    }

Q_SIGNALS:
    // Closed, or destroyed without closing.
    void finished();

public Q_SLOTS:
    void check()
    {
        if (!routeHeld()) leave();
    }

    // The route has gone: closed now, without the exit transition that would
    // keep it on screen (and modal) over the next route for a while.
    void leave()
    {
        if (m_leaving || !m_popup) return;
        m_leaving = true;
        m_left = true;
        unwatch();
        QObject *popup = m_popup;
        Log::debug(QStringLiteral("Closing ") + popup->objectName() + QStringLiteral(": its route has gone"));
        const QVariant exit = popup->property("exit");
        setTransition(popup, "exit", nullptr);
        QMetaObject::invokeMethod(popup, "close");
        if (m_made) {
            // Maybe from inside one of its own handlers: deleted from the event loop.
            popup->deleteLater();
        } else {
            // A popup of a view stays for the next time it opens, with its transition.
            setTransition(popup, "exit", exit.value<QObject *>());
        }
        m_leaving = false;
    }

    // A declared popup's route is read each time it opens.
    void start();

private Q_SLOTS:
    void onClosed()
    {
        m_closed = true;
        unwatch();
        // A declared popup opens again; one made here is done.
        if (m_made && m_popup) m_popup->deleteLater();
        emit finished();
    }

    // A popup that loses its window while it is shown or still closing (its
    // page left the window in the middle of the exit transition) would keep
    // its item in the old window's overlay, and the overlay would hand the
    // next hover to a popup that has no window. It leaves the overlay now.
    void onWindowChanged(QQuickWindow *window)
    {
        if (window || !m_popup) return;
        const auto *content = qvariant_cast<QQuickItem *>(m_popup->property("contentItem"));
        QQuickItem *item = content ? content->parentItem() : nullptr;
        if (item && item->parentItem()) {
            item->setVisible(false);
            item->setParentItem(nullptr);
        }
    }

    void end()
    {
        if (m_ended) return;
        m_ended = true;
        unwatch();
        if (!m_closed) emit finished();
    }

private:
    QPointer<QObject> m_popup;
    const bool m_made;
    QList<Link> m_chain;
    bool m_closed = false;
    bool m_ended = false;
    bool m_leaving = false;
    bool m_left = false;
};

// Tells a waiting coroutine that a popup has ended, once: the coroutine
// resumes from the event loop, and a second signal before that would resume it twice.
class CloseWait : public QObject {
    Q_OBJECT
public Q_SLOTS:
    void end()
    {
        if (m_done) return;
        m_done = true;
        emit ended();
    }
Q_SIGNALS:
    void ended();

private:
    bool m_done = false;
};

RouteWatch *watchOf(const QObject *popup)
{
    return popup ? popup->findChild<RouteWatch *>(QStringLiteral("popupRouteWatch"), Qt::FindDirectChildrenOnly)
                 : nullptr;
}

// Every popup made by Popups::open, oldest first.
QList<QPointer<QObject>> s_made;

// The pages of navigators above `start`, innermost first. Inside a popup the
// walk goes on where the popup belongs: for one made here its route, for one
// declared in a view its QObject parent (its visual parent is the overlay).
QList<Link> chainFrom(QObject *start)
{
    QList<Link> chain;
    QObject *at = start;
    while (at) {
        auto *item = qobject_cast<QQuickItem *>(at);
        if (!item) {
            at = at->parent();
            continue;
        }
        if (item->inherits("QQuickPopupItem")) {
            QObject *popup = item->parent();
            const RouteWatch *watch = watchOf(popup);
            at = watch && watch->made() ? watch->route() : (popup ? popup->parent() : nullptr);
            continue;
        }
        QQuickItem *up = item->parentItem();
        if (isStack(up)) chain.append(Link{up, item});
        at = up;
    }
    return chain;
}

// The route of `context`; without a navigator above it, the root navigator's
// page on top when the root navigator is shown in the same window.
QList<Link> routeOfContext(QQuickItem *context, QQuickWindow *window)
{
    QList<Link> chain = context ? chainFrom(context) : QList<Link>();
    if (!chain.isEmpty()) return chain;
    Navigator *root = Navigator::root();
    QQuickItem *page = root ? root->currentPage() : nullptr;
    if (page && page->window() == window) chain = chainFrom(page);
    return chain;
}

void RouteWatch::start()
{
    if (!m_popup) return;
    QQuickItem *context = nullptr;
    for (QObject *o = m_popup->parent(); o && !context; o = o->parent()) context = qobject_cast<QQuickItem *>(o);
    watch(routeOfContext(context, context ? context->window() : nullptr));
}

} // namespace

Popups *Popups::instance()
{
    static auto *popups = new Popups;
    QJSEngine::setObjectOwnership(popups, QJSEngine::CppOwnership);
    return popups;
}

QObject *Popups::open(QQuickItem *context, const QUrl &url, QVariantMap properties, const QString &what,
                      std::source_location loc)
{
    const QString name = what.isEmpty() ? QStringLiteral("the dialog ") + url.fileName() : what;
    Navigator *root = Navigator::root();
    QQuickItem *anchor = context ? context : (root ? root->view() : nullptr);
    QQuickWindow *window = anchor ? anchor->window() : nullptr;
    QQmlEngine *engine = anchor ? qmlEngine(anchor) : nullptr;
    // A window's own items are made by the window, not by QML: ask the window.
    if (!engine && window) engine = qmlEngine(window);
    if (!engine && root) engine = qmlEngine(root);
    if (!window || !engine) {
        Log::warn(QStringLiteral("No window to show ") + name + QStringLiteral(" on"), loc);
        return nullptr;
    }
    const QList<Link> route = routeOfContext(context, window);
    for (const Link &link : route) {
        if (!holds(link.stack, link.page)) {
            Log::debug(QStringLiteral("Not showing ") + name + QStringLiteral(": its route has gone"), loc);
            return nullptr;
        }
    }
    // Made in the engine's root context: it outlives every view.
    properties.insert(QStringLiteral("parent"), QVariant::fromValue(window->contentItem()));
    QQmlComponent component(engine, url);
    // Qt 6.4 crashes creating from a component that failed to load.
    QObject *popup = component.isReady() ? component.createWithInitialProperties(properties, engine->rootContext())
                                         : nullptr;
    if (!popup) {
        Log::error(name + QStringLiteral(": ") + component.errorString(), loc);
        return nullptr;
    }
    QJSEngine::setObjectOwnership(popup, QJSEngine::CppOwnership);
    // Gone with the window at the latest.
    popup->setParent(window->contentItem());
    ConfigTheme::apply(popup);
    (new RouteWatch(popup, true))->watch(route);
    s_made.removeAll(nullptr);
    s_made.append(popup);
    QMetaObject::invokeMethod(popup, "open");
    return popup;
}

QObject *Popups::open(const PopupContext &context, const QUrl &url, std::unique_ptr<QObject> state,
                      const char *stateProperty, QVariantMap properties, const QString &what, std::source_location loc)
{
    if (context.gone()) return nullptr;
    if (state) properties.insert(QString::fromLatin1(stateProperty), QVariant::fromValue(state.get()));
    QObject *popup = open(context.item(), url, std::move(properties), what, loc);
    if (popup && state) {
        QJSEngine::setObjectOwnership(state.get(), QJSEngine::CppOwnership);
        state.release()->setParent(popup);
    }
    return popup;
}

QCoro::Task<bool> Popups::exec(PopupContext context, QUrl url, std::unique_ptr<QObject> state,
                               QVariantMap properties, QString what, std::source_location loc)
{
    const QPointer<QObject> popup =
        open(context, url, std::move(state), "state", std::move(properties), what, loc);
    if (!popup) co_return false;
    co_await closed(popup);
    co_return true;
}

void Popups::bind(QObject *popup)
{
    if (!popup || watchOf(popup)) return;
    auto *watch = new RouteWatch(popup, false);
    connect(popup, SIGNAL(aboutToShow()), watch, SLOT(start()));
    if (popup->property("visible").toBool()) watch->start();
}

QCoro::Task<void> Popups::closed(QPointer<QObject> popup)
{
    RouteWatch *watch = watchOf(popup);
    if (!watch || watch->closedOrEnded() || !popup->property("visible").toBool()) co_return;
    // Awaited on an object of this frame: the watch goes with the popup before
    // the awaiting coroutine is resumed.
    const auto wait = std::make_unique<CloseWait>();
    QObject::connect(watch, &RouteWatch::finished, wait.get(), &CloseWait::end);
    co_await qCoro(wait.get(), &CloseWait::ended);
}

QQuickItem *Popups::routeOf(QQuickItem *item)
{
    const QList<Link> chain = chainFrom(item);
    return chain.isEmpty() ? nullptr : chain.constFirst().page.data();
}

QList<QObject *> Popups::openPopups()
{
    s_made.removeAll(nullptr);
    QList<QObject *> open;
    for (const QPointer<QObject> &popup : std::as_const(s_made)) {
        const RouteWatch *watch = watchOf(popup);
        if (watch && watch->open()) open.append(popup);
    }
    return open;
}

#include "popups.moc"
