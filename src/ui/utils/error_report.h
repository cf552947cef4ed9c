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
