/*
 * Implements the shared life cycle. componentComplete() or setItemId() calls initState() once,
 * which builds the single update listener that runs refresh() and starts init() in a detached
 * task. Both steps are wrapped by guarded(), so a failure is logged instead of escaping the
 * detached task. watch() records each registration, and the destructor removes them all.
 */
#include "item_view_state.h"

#include "model/host_answer.h"
#include "model/house.h"
#include "utils/error_report.h"
#include "utils/errors.h"
#include "utils/log.h"
#include "utils/mc.h"

#include <QPointer>

#include <algorithm>

ItemViewState::ItemViewState(QObject *parent) : QObject(parent) {}

ItemViewState::~ItemViewState()
{
    // Removals run detached because a destructor cannot wait; each is sent with the same id,
    // listener and mode it was added with.
    for (const Watch &w : m_watches) runDetached(Listeners::removeStateUpdateListener(w.id, w.listener, w.mode));
}

void ItemViewState::setItemId(const QString &id)
{
    if (id == m_id) return;
    if (refuseOnceStarted(QStringLiteral("its item to ") + id)) return;
    m_id = id;
    emit itemIdChanged();
    // A view that needs an id and was completed without one starts here, once the id arrives.
    if (m_complete && !m_id.isEmpty()) initState();
}

void ItemViewState::componentComplete()
{
    m_complete = true;
    // A view that needs an id but has none waits for setItemId().
    if (!requiresId() || !m_id.isEmpty()) initState();
}

QString ItemViewState::logName() const
{
    return QString::fromLatin1(metaObject()->className()) + QStringLiteral(" ") + m_id;
}

bool ItemViewState::refuseOnceStarted(const QString &change)
{
    if (!m_started) return false;
    Log::warn(logName() + QStringLiteral(" cannot change ") + change);
    return true;
}

void ItemViewState::initState()
{
    if (m_started) return;
    // Set before anything runs, so a second call, from setItemId() or by hand, returns at once.
    m_started = true;
    Log::debug(startText());
    m_listener = Listener(this, [this]() { return guarded(refresh(), QStringLiteral("refresh")); });
    runDetached(guarded(runInit(), QStringLiteral("init")));
}

QCoro::Task<void> ItemViewState::runInit()
{
    QPointer<ItemViewState> self(this);
    co_await init();
    // Left unset when the state went during init, since no member may be touched then.
    if (self) m_initialised = true;
}

QCoro::Task<void> ItemViewState::init() { co_return; }

QCoro::Task<void> ItemViewState::refresh() { co_return; }

QCoro::Task<void> ItemViewState::guarded(QCoro::Task<void> step, QString what)
{
    // Read before the first suspension: the view may be gone when the step fails.
    const QString name = logName();
    try {
        co_await std::move(step);
    } catch (...) {
        Log::warn(name + QStringLiteral(" ") + what + QStringLiteral(" failed: ") +
                  errorText(std::current_exception()));
    }
}

QCoro::Task<void> ItemViewState::watch(QString id, bool callNow, StateUpdateMode mode, Listener listener)
{
    if (listener.isEmpty()) listener = m_listener;
    // Recorded before the host is asked: a view that goes meanwhile still
    // removes it, after the add (the registry keeps their order).
    const bool known = std::any_of(m_watches.begin(), m_watches.end(), [&](const Watch &w) {
        return w.id == id && w.mode == mode && w.listener == listener;
    });
    if (!known) m_watches.push_back({id, listener, mode});
    co_await Listeners::addStateUpdateListener(id, listener, mode, callNow);
}

QCoro::Task<bool> ItemViewState::followDynamicVisibility()
{
    QPointer<ItemViewState> self(this);
    const QString id = m_id;
    if (id.isEmpty()) co_return false;
    const QString dynamic = co_await MC::callCached(QStringLiteral("topologyItem::hasDynamicVisibility"), id);
    // False for an empty id, an item without dynamic visibility, an unchanged value, or a state
    // that went while waiting.
    if (!self || !HostAnswer::isTrue(dynamic)) co_return false;
    const bool visible = co_await House::isDynamicallyVisible(id);
    if (!self || visible == m_visible) co_return false;
    Log::debug(logName() + (visible ? QStringLiteral(" shown (dynamic visibility)")
                                    : QStringLiteral(" hidden (dynamic visibility)")));
    m_visible = visible;
    emit visibleChanged();
    co_return true;
}
