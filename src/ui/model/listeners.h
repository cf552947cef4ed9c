#pragma once

#include "model/enum_names.h"
#include "model/listener.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QString>

#include <memory>
#include <vector>

class AsyncMutex;

// The kind of a live-state update, as the host core names it.
enum class StateUpdateMode { CHANGE, VALUE_CHANGE, SAME_STATE, META, ALWAYS };

template <> struct EnumNames<StateUpdateMode> {
    static constexpr std::array<std::pair<StateUpdateMode, const char *>, 5> values{{
        {StateUpdateMode::CHANGE, "CHANGE"},
        {StateUpdateMode::VALUE_CHANGE, "VALUE_CHANGE"},
        {StateUpdateMode::SAME_STATE, "SAME_STATE"},
        {StateUpdateMode::META, "META"},
        {StateUpdateMode::ALWAYS, "ALWAYS"},
    }};
};

// "StateUpdateMode.CHANGE" and so on, as log lines write a mode.
[[nodiscard]] QString modeText(StateUpdateMode mode);

// Who listens to the live state of which item. A tile registers a listener
// per item it shows; the host core is told to watch the item and calls
// "listeners::notifyStateUpdated" when it changes. An ALWAYS listener gets
// updates of every mode.
//
// Adds, removes and the look-up of a dispatch are ordered by one
// asynchronous lock held across their host calls, so an update that arrives
// while an add waits for the host is dispatched after the add. Listeners run
// outside the lock; what they add or remove takes effect after the current
// dispatch.
class Listeners {
public:
    struct Registration {
        StateUpdateMode mode;
        Listener callback;
        quint64 number; // identifies the registration in log lines
    };

    // Registers (mode, callback) for the item and tells the host core
    // ("listeners::addStateUpdateListener") when the pair is new. With callNow,
    // the callback also runs once after the next frame, unless the host call
    // failed (its error is thrown after the pair has been stored).
    [[nodiscard]] static QCoro::Task<void> addStateUpdateListener(QString id, Listener callback,
                                                                  StateUpdateMode mode = StateUpdateMode::CHANGE,
                                                                  bool callNow = true);
    // Removes the pair; when none is left for the item, tells the host core
    // ("listeners::removeStateUpdateListener").
    [[nodiscard]] static QCoro::Task<void> removeStateUpdateListener(QString id, Listener callback,
                                                                     StateUpdateMode mode = StateUpdateMode::CHANGE);
    // Calls the listeners of an update "ID__:__MODE" (mode matched without
    // regard to case; an unknown mode reaches only ALWAYS listeners). Throws
    // VeltranoError for a text without the separator, calling nobody.
    [[nodiscard]] static QCoro::Task<void> notifyStateUpdated(QString update);

    // Registrations of an item in the order they were made (an empty list
    // when it has none); for diagnostics and tests.
    [[nodiscard]] static std::vector<Registration> registrations(const QString &id);
    [[nodiscard]] static bool hasEntry(const QString &id);

    // Puts "listeners::notifyStateUpdated" on the inbound dispatcher: it
    // answers at once and dispatches without keeping the host waiting.
    static void registerInbound();

    // Forgets every registration and takes a fresh lock (a new session).
    static void reset();
    static void resetForTest() { reset(); }

private:
    static inline QHash<QString, std::vector<Registration>> stateUpdateListeners;
    static std::shared_ptr<AsyncMutex> s_lock;
};
