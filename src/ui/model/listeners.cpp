#include "listeners.h"

#include "utils/error_report.h"
#include "utils/async_mutex.h"
#include "utils/log.h"
#include "utils/mc.h"
#include "utils/ui_thread.h"

#include <algorithm>

std::shared_ptr<AsyncMutex> Listeners::s_lock = std::make_shared<AsyncMutex>();

namespace {
const QString kSeparator = QStringLiteral("__:__");
quint64 s_nextNumber = 0;
} // namespace

QString modeText(StateUpdateMode mode) { return QStringLiteral("StateUpdateMode.") + nameOf(mode); }

QCoro::Task<void> Listeners::addStateUpdateListener(QString id, Listener callback, StateUpdateMode mode, bool callNow)
{
    Log::debug(QStringLiteral("Adding ") + modeText(mode) + QStringLiteral(" state update listener for ") + id);
    {
        // The lock this operation started with, even if a test swaps it meanwhile.
        const std::shared_ptr<AsyncMutex> lock = s_lock;
        const AsyncMutex::Guard guard = co_await lock->lock();
        std::vector<Registration> &set = stateUpdateListeners[id];
        const bool known = std::any_of(set.begin(), set.end(), [&](const Registration &r) {
            return r.mode == mode && r.callback == callback;
        });
        if (!known) {
            set.push_back({mode, callback, ++s_nextNumber});
            // Held across the host call: an update for the id waits for it.
            (void)co_await MC::call(QStringLiteral("listeners::addStateUpdateListener"), id);
        }
    }
    if (callNow) UiThread::runLater([callback] { callback(); });
}

QCoro::Task<void> Listeners::removeStateUpdateListener(QString id, Listener callback, StateUpdateMode mode)
{
    Log::debug(QStringLiteral("Removing state update listener for ") + id);
    const std::shared_ptr<AsyncMutex> lock = s_lock;
    const AsyncMutex::Guard guard = co_await lock->lock();
    const auto it = stateUpdateListeners.find(id);
    if (it == stateUpdateListeners.end()) co_return;
    std::vector<Registration> &set = it.value();
    std::erase_if(set, [&](const Registration &r) { return r.mode == mode && r.callback == callback; });
    // The empty entry stays; the host stops watching the id.
    if (set.empty()) (void)co_await MC::call(QStringLiteral("listeners::removeStateUpdateListener"), id);
}

QCoro::Task<void> Listeners::notifyStateUpdated(QString update)
{
    const qsizetype at = update.indexOf(kSeparator);
    if (at < 0)
        throw VeltranoError(QStringLiteral("State update \"%1\" has no \"__:__\" between item id and mode").arg(update));
    const QString id = update.left(at);
    QString modeName = update.mid(at + kSeparator.size());
    // Anything behind a further separator is not part of the mode.
    if (const qsizetype next = modeName.indexOf(kSeparator); next >= 0) modeName.truncate(next);
    const std::optional<StateUpdateMode> mode = fromName<StateUpdateMode>(modeName);

    // A copy taken under the lock: listeners added or removed by the
    // callbacks below take effect with the next update.
    std::vector<Registration> set;
    bool found = false;
    {
        const std::shared_ptr<AsyncMutex> lock = s_lock;
        const AsyncMutex::Guard guard = co_await lock->lock();
        if (const auto it = stateUpdateListeners.constFind(id); it != stateUpdateListeners.constEnd()) {
            set = it.value();
            found = true;
        }
    }
    if (!found) co_return;
    for (const Registration &r : set) {
        if (r.mode != mode && r.mode != StateUpdateMode::ALWAYS) continue;
        Log::debug(QStringLiteral("Calling ") + modeText(r.mode) + QStringLiteral(" listener ") +
                   QString::number(r.number) + QStringLiteral(" for ") + id);
        r.callback();
    }
}

std::vector<Listeners::Registration> Listeners::registrations(const QString &id)
{
    return stateUpdateListeners.value(id);
}

bool Listeners::hasEntry(const QString &id) { return stateUpdateListeners.contains(id); }

void Listeners::registerInbound()
{
    MC::registerInbound(QStringLiteral("listeners::notifyStateUpdated"), [](QString update) -> QCoro::Task<void> {
        // The host gets its answer now; a bad update is reported here.
        runDetached(notifyStateUpdated(std::move(update)));
        co_return;
    });
}

void Listeners::reset()
{
    stateUpdateListeners.clear();
    s_lock = std::make_shared<AsyncMutex>();
}
