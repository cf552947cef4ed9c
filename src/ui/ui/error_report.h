#pragma once

#include <QCoro/QCoroTask>

#include <exception>
#include <utility>

// Errors that nothing else caught: logged at level error, and in a debug
// build shown as a red toast at the top for 5 seconds.
void reportUncaught(const std::exception_ptr &error);

// A channel failure while the bridge's channel is down: the lost link is told
// once (by the root view's strip), not once for every call it broke.
[[nodiscard]] bool isLostLinkError(const std::exception_ptr &error);

// Runs a task without waiting for it; an error that escapes it is reported.
template <typename T> void runDetached(QCoro::Task<T> task)
{
    [](QCoro::Task<T> t) -> QCoro::Task<void> {
        try {
            co_await t;
        } catch (...) {
            reportUncaught(std::current_exception());
        }
    }(std::move(task));
}
