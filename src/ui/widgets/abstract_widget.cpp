/*
 * Runs the life cycle shared by all tile states. A state starts once: when QML completes the
 * component, if it needs no id or already has one, or later when a first id arrives. Starting
 * builds a listener whose each call runs a guarded refresh, then runs init detached: init
 * registers that listener for the item's CHANGE updates, loads the widget description and does a
 * first refresh. Refresh asks the host whether the item's visibility is dynamic, updates
 * `visible`, and bumps the revision so bound views re-read. After each wait, a QPointer check
 * stops work on a state destroyed meanwhile.
 */
#include "abstract_widget.h"

#include "model/host_answer.h"
#include "model/house.h"
#include "model/listeners.h"
#include "utils/error_report.h"
#include "utils/errors.h"
#include "utils/log.h"
#include "utils/mc.h"

#include <QPointer>

AbstractWidgetState::AbstractWidgetState(QObject *parent) : QObject(parent) {}

// Unregisters only when the state started with a nonempty id, the only case in which init
// registered the listener.
AbstractWidgetState::~AbstractWidgetState()
{
    // Answers still on their way are dropped by the guards of the coroutines.
    if (m_started && !m_id.isEmpty())
        runDetached(Listeners::removeStateUpdateListener(m_id, m_listener));
}

void AbstractWidgetState::setItemId(const QString &id)
{
    // Setting the same id again emits nothing.
    if (id == m_id) return;
    // A tile shows one item for its whole life; a view that reuses the state
    // for another item builds a new one.
    if (m_started) {
        Log::warn(className() + QStringLiteral(" ") + m_id + QStringLiteral(" cannot change its item to ") + id);
        return;
    }
    m_id = id;
    emit itemIdChanged();
    // Before componentComplete the id is only stored, and componentComplete starts the state;
    // after it, the first nonempty id starts it here.
    if (m_complete && !m_id.isEmpty()) initState();
}

void AbstractWidgetState::componentComplete()
{
    m_complete = true;
    // A tile that needs no id starts here even with an empty one; initState's started check keeps
    // this path and setItemId from starting it twice.
    if (!requiresId() || !m_id.isEmpty()) initState();
}

QString AbstractWidgetState::className() const { return QString::fromLatin1(metaObject()->className()); }

void AbstractWidgetState::initState()
{
    if (m_started) return;
    m_started = true;
    Log::debug(className() + QStringLiteral(" ") + m_id + QStringLiteral(" init"));
    // The listener exists before init runs because init registers it.
    m_listener = Listener(this, [this]() { return runRefresh(); });
    runDetached(guarded(init(), QStringLiteral("init")));
}

// No exception leaves the returned task: a failing step becomes a warning such as "C x refresh
// failed: …" for class C and id "x".
QCoro::Task<void> AbstractWidgetState::guarded(QCoro::Task<void> step, QString what)
{
    // Read before the first suspension: the tile may be gone when the step fails.
    const QString name = className() + QStringLiteral(" ") + m_id;
    try {
        co_await std::move(step);
    } catch (...) {
        Log::warn(name + QStringLiteral(" ") + what + QStringLiteral(" failed: ") +
                  errorText(std::current_exception()));
    }
}

QCoro::Task<void> AbstractWidgetState::runRefresh() { return guarded(refresh(), QStringLiteral("refresh")); }

QCoro::Task<void> AbstractWidgetState::init()
{
    QPointer<AbstractWidgetState> self(this);
    const QString id = m_id;
    if (!id.isEmpty()) {
        co_await Listeners::addStateUpdateListener(id, m_listener, StateUpdateMode::CHANGE, false);
        WidgetInfoPtr info = co_await WidgetInfo::from(id);
        if (!self) co_return;
        m_info = std::move(info);
    }
    // Init ends with a first refresh; m_initialised is set only if the state survived every wait.
    co_await refresh();
    if (self) m_initialised = true;
}

QCoro::Task<void> AbstractWidgetState::refresh()
{
    QPointer<AbstractWidgetState> self(this);
    const QString id = m_id;
    bool changed = false;
    if (!id.isEmpty()) {
        const bool dynamic =
            HostAnswer::isTrue(co_await MC::callCached(QStringLiteral("topologyItem::hasDynamicVisibility"), id));
        if (!self) co_return;
        if (dynamic) {
            const bool visible = co_await House::isDynamicallyVisible(id);
            if (!self) co_return;
            // Visibility is stored and signalled only on a change, and only then can it force a
            // rebuild.
            if (visible != m_visible) {
                Log::debug(className() + QStringLiteral(" ") + id +
                           (visible ? QStringLiteral(" shown (dynamic visibility)")
                                    : QStringLiteral(" hidden (dynamic visibility)")));
                m_visible = visible;
                changed = true;
                emit visibleChanged();
            }
        }
    }
    // One rebuild covers both reasons.
    if ((changed && m_rebuildOnVisibilityChange) || m_rebuildOnRefresh) rebuild();
}

// The revision's NOTIFY is rebuilt, so each call makes bindings on revision re-evaluate; revision
// 3 becomes 4.
void AbstractWidgetState::rebuild()
{
    ++m_revision;
    emit rebuilt();
}
