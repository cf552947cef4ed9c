#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <exception>
#include <functional>
#include <utility>

// Errors that nothing else caught: logged at level error with the line that
// started the failing work, then shown by the uncaught-error view when one is
// set (the debug build's red toast). Work cut short by a lost link is logged
// at level debug only.
void reportUncaught(const std::exception_ptr &error);
// Where uncaught errors are shown besides the log; none (log only) by default.
void setUncaughtView(std::function<void(const QString &text)> view);

// A channel failure while the bridge's channel is down: the lost link is told
// once (by the root view's strip), not once for every call it broke.
[[nodiscard]] bool isLostLinkError(const std::exception_ptr &error);

namespace detail {
// How many tasks started by runDetached have not ended yet.
inline int s_detachedRunning = 0;
} // namespace detail

// Runs a task without waiting for it; an error that escapes it is reported.
template <typename T> void runDetached(QCoro::Task<T> task)
{
    ++detail::s_detachedRunning;
    [](QCoro::Task<T> t) -> QCoro::Task<void> {
        try {
            co_await t;
        } catch (...) {
            reportUncaught(std::current_exception());
        }
        --detail::s_detachedRunning;
    }(std::move(task));
}

[[nodiscard]] inline int detachedRunning() { return detail::s_detachedRunning; }

// At the end, once the host link is gone: deletes what waits for deletion and
// runs what is posted until the tasks started by runDetached have ended (their
// calls now fail at once) or nothing moves any more, so no task is left
// suspended when the process ends. A task that waits for a timer or for the
// user still waits; it is left to the end.
void drainDetached();
