/*
 * Keeps one Navigator per stack view, found through a process-wide map from view to navigator,
 * plus a weak pointer to the root navigator. Each navigator mirrors the view's depth with a list
 * of entries. An entry holds a route's arguments and slide flag, and syncEntries keeps the list in
 * step after every change and on each depthChanged. Pushes, replacements and pops set the view's
 * slide property first and then call its PageStack functions by name. Observers then get the
 * arguments before and after the change.
 */
#include "navigator.h"

#include "settings/settings_screen.h"
#include "utils/log.h"
#include "utils/translation.h"

#include <QHash>
#include <QQuickWindow>

namespace {
// A weak pointer: once the root navigator is deleted, root() returns null.
QPointer<Navigator> s_root;
// Every navigator by the view it drives.
QHash<const QQuickItem *, Navigator *> s_byView;
const QUrl kRoutePage(QStringLiteral("qrc:/Veltrano/screens/RouteTitlePage.qml"));
} // namespace

Navigator::~Navigator()
{
    // The entry is removed only if it still points here, since another navigator may have taken
    // the view since.
    if (m_view && s_byView.value(m_view) == this) s_byView.remove(m_view);
}

Navigator *Navigator::root() { return s_root.data(); }
void Navigator::makeRoot() { s_root = this; }

Navigator *Navigator::of(QQuickItem *item)
{
    // Walks up visual parents. The first stack view found decides, whether or not it has a
    // navigator yet.
    for (; item; item = item->parentItem()) {
        if (!item->inherits("QQuickStackView")) continue;
        if (Navigator *n = s_byView.value(item)) return n;
        // Parented to the view, so it is deleted with the view; setView registers it in the map.
        auto *made = new Navigator(item);
        made->setView(item);
        return made;
    }
    // A null item or no stack view above falls back to the root, which may itself be null.
    return root();
}

void Navigator::setView(QQuickItem *view)
{
    // Setting the same view again does nothing and emits no signals.
    if (m_view == view) return;
    if (m_view) {
        disconnect(m_view, nullptr, this, nullptr);
        // The old view's map entry is dropped only if it belongs to this navigator.
        if (s_byView.value(m_view) == this) s_byView.remove(m_view);
    }
    m_view = view;
    if (m_view) {
        s_byView.insert(m_view, this);
        // A view that goes takes its entry along (the navigator may outlive it).
        connect(m_view, &QObject::destroyed, this, [this, gone = m_view.data()] {
            if (s_byView.value(gone) == this) s_byView.remove(gone);
        });
        // Connected by signal name because the view is only known as a QQuickItem.
        connect(m_view, SIGNAL(depthChanged()), this, SIGNAL(depthChanged()));
        connect(m_view, SIGNAL(currentItemChanged()), this, SLOT(focusCurrentPage()));
        // Pages pushed by the view itself (its initial item) have no arguments.
        connect(this, &Navigator::depthChanged, this, &Navigator::syncEntries, Qt::UniqueConnection);
    }
    // Trims or pads the entries to the new view's depth; padded entries have no arguments.
    syncEntries();
    emit viewChanged();
    emit depthChanged();
}

// The page on top of the root navigator takes the keyboard focus, as a new
// route does: back and Escape reach it rather than the page it covers (which
// kept the focus). Not while a popup holds it: typing into a dialog goes on.
void Navigator::focusCurrentPage()
{
    // Only the root navigator moves focus; nested stacks leave it alone.
    if (s_root != this) return;
    QQuickItem *page = currentPage();
    QQuickWindow *window = page ? page->window() : nullptr;
    if (!window) return;
    // If any ancestor of the focused item is a popup item, focus stays in the popup.
    for (QQuickItem *item = window->activeFocusItem(); item; item = item->parentItem())
        if (item->inherits("QQuickPopupItem")) return;
    page->forceActiveFocus(Qt::OtherFocusReason);
}

// Read by property name. With no view the depth is 0, so canPop is false.
int Navigator::depth() const { return m_view ? m_view->property("depth").toInt() : 0; }

QQuickItem *Navigator::currentPage() const
{
    return m_view ? qvariant_cast<QQuickItem *>(m_view->property("currentItem")) : nullptr;
}

QVariant Navigator::argumentsAt(qsizetype index) const
{
    // An index out of range, including -1 on an empty list, gives an invalid QVariant.
    return index >= 0 && index < m_entries.size() ? m_entries[index].arguments : QVariant();
}

QVariant Navigator::currentArguments() const { return argumentsAt(m_entries.size() - 1); }

void Navigator::syncEntries()
{
    // Example: at depth 3 with one entry, two empty entries are appended. At depth 1 with three
    // entries, the last two are dropped, which are the most recently pushed.
    const int d = depth();
    while (m_entries.size() > d) m_entries.removeLast();
    while (m_entries.size() < d) m_entries.append(Entry{});
}

void Navigator::setSlide(bool slide)
{
    // Only a PageStack knows the property; a plain StackView keeps its own transitions.
    if (m_view && m_view->property("slide").isValid()) m_view->setProperty("slide", slide);
}

void Navigator::call(const char *function, const QVariant &page, const QVariant &properties)
{
    QVariant result;
    // With a page, the function receives the page and properties; without one (clearPages,
    // popPage), only the return value is requested.
    const bool ok = page.isValid() ? QMetaObject::invokeMethod(m_view, function, Q_RETURN_ARG(QVariant, result),
                                                               Q_ARG(QVariant, page), Q_ARG(QVariant, properties))
                                   : QMetaObject::invokeMethod(m_view, function, Q_RETURN_ARG(QVariant, result));
    // A failed call is only logged; the callers' following syncEntries aligns the entries with
    // whatever depth the view really has.
    if (!ok) Log::error(QStringLiteral("Navigator: the view is not a PageStack, cannot ") + QLatin1String(function));
}

void Navigator::push(const QUrl &page, const QVariantMap &properties)
{
    // A plain push carries no arguments and no slide.
    pushRoute(AnimatedPageRoute{page, properties, {}, false});
}

void Navigator::pushRoute(const AnimatedPageRoute &route)
{
    if (!m_view) return;
    syncEntries();
    // Read before the push, so observers get the arguments of the route that was on top.
    const QVariant previous = currentArguments();
    setSlide(route.slide);
    // The entry goes first: the view reports its new depth from inside push.
    m_entries.append(Entry{route.arguments, route.slide});
    // If the push does not raise the depth, the next syncEntries removes the entry just appended.
    call("pushPage", route.page, route.properties);
    syncEntries();
    for (NavigatorObserver *observer : std::as_const(m_observers)) observer->didPush(route.arguments, previous);
}

void Navigator::pushReplacement(const QUrl &page, const QVariantMap &properties)
{
    if (!m_view) return;
    syncEntries();
    setSlide(false);
    // The replaced top loses its arguments, and the new page comes in without a slide.
    if (!m_entries.isEmpty()) m_entries.last() = Entry{};
    call("replacePage", page, properties);
    syncEntries();
}

void Navigator::pushReplacementRoute(const AnimatedPageRoute &route)
{
    if (!m_view) return;
    syncEntries();
    const QVariant previous = currentArguments();
    setSlide(route.slide);
    // The top entry is overwritten, not appended, so the list keeps the view's depth.
    if (!m_entries.isEmpty()) m_entries.last() = Entry{route.arguments, route.slide};
    call("replacePage", route.page, route.properties);
    syncEntries();
    for (NavigatorObserver *observer : std::as_const(m_observers)) observer->didPush(route.arguments, previous);
}

void Navigator::replaceAll(const QUrl &page, const QVariantMap &properties)
{
    if (!m_view) return;
    setSlide(false);
    // Entries are cleared by hand and push then adds the one for the new page; observers hear only
    // that push.
    call("clearPages");
    m_entries.clear();
    push(page, properties);
}

bool Navigator::pop()
{
    if (!canPop()) return false;
    syncEntries();
    const QVariant popped = currentArguments();
    // A route leaves with the transition it came in with: one pushed with slide is popped with
    // slide.
    setSlide(!m_entries.isEmpty() && m_entries.last().slide);
    call("popPage");
    syncEntries();
    // Read after the pop, so observers get both the popped route's arguments and those of the
    // route now on top.
    const QVariant now = currentArguments();
    for (NavigatorObserver *observer : std::as_const(m_observers)) observer->didPop(popped, now);
    return true;
}

void Navigator::popUntil(const std::function<bool(int, const QVariant &)> &keep)
{
    // The loop stops when keep accepts, when one page is left, or when a pop fails.
    while (canPop() && !keep(depth(), currentArguments())) {
        if (!pop()) break;
    }
}

void Navigator::popToFirst()
{
    // Accepts only at depth 1 or less, so every page above the first is popped.
    popUntil([](int depth, const QVariant &) { return depth <= 1; });
}

QString Navigator::routeTitle(const QString &route)
{
    // "/alarms/history" must be tested before the broader "/alarms" prefix. Any route not matched
    // here is titled Settings.
    if (route.startsWith(QLatin1String("/alarms/history"))) return TS(QStringLiteral("Alarm history"));
    if (route.startsWith(QLatin1String("/alarms"))) return TS(QStringLiteral("Alarms"));
    if (route == QLatin1String("/settings/roles")) return TS(QStringLiteral("User roles"));
    if (route == QLatin1String("/settings/hub")) return TS(QStringLiteral("Veltrano Hub"));
    if (route == QLatin1String("/settings/about")) return TS(QStringLiteral("About app"));
    return TS(QStringLiteral("Settings"));
}

void Navigator::pushNamed(const QString &route, bool slide)
{
    Log::debug(QStringLiteral("Opening ") + route);
    // Routes the settings screen knows get its route object. Any other goes to the generic title
    // page, with the route string as its arguments.
    if (SettingsScreen::hasPage(route)) {
        pushRoute(SettingsScreen::route(route, slide));
        return;
    }
    pushRoute(AnimatedPageRoute{kRoutePage,
                                {{QStringLiteral("route"), route}, {QStringLiteral("title"), routeTitle(route)}},
                                route,
                                slide});
}

void Navigator::addObserver(NavigatorObserver *observer)
{
    // Null and duplicate observers are ignored, so each one is told once per change.
    if (observer && !m_observers.contains(observer)) m_observers.append(observer);
}

void Navigator::removeObserver(NavigatorObserver *observer) { m_observers.removeAll(observer); }
