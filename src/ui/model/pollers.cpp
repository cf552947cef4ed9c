/*
 * Keeps the connection flag in step with the host core: each host notification starts a detached
 * refresh that re-reads the flag and wakes the listeners.
 */
#include "pollers.h"

#include "model/host_answer.h"
#include "utils/error_report.h"
#include "utils/mc.h"

QCoro::Task<void> Pollers::refresh()
{
    connectionProblem = HostAnswer::isTrue(co_await MC::call(QStringLiteral("pollers::connectionProblem")));
    listeners.callAll();
}

void Pollers::registerInbound()
{
    MC::registerInbound(QStringLiteral("pollers::notify"), [](QString) -> QCoro::Task<void> {
        runDetached(refresh());
        co_return;
    });
}

void Pollers::reset()
{
    connectionProblem = false;
    listeners.clear();
}
