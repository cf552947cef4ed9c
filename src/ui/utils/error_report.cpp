#include "error_report.h"

#include <QCoreApplication>
#include <QEvent>

#include "host/method_channel.h"
#include "utils/errors.h"
#include "utils/log.h"
#include "utils/mc.h"

namespace {
std::function<void(const QString &)> s_view;
} // namespace

void setUncaughtView(std::function<void(const QString &text)> view) { s_view = std::move(view); }

void reportUncaught(const std::exception_ptr &error)
{
    const QString text = errorText(error);
    Log::Caller where;
    try {
        std::rethrow_exception(error);
    } catch (const VeltranoError &e) {
        where = e.where();
    } catch (...) {
    }
    // No stack trace in C++: the line that started the failing work stands in for it.
    const QString line = text + u'\n' + (where ? QStringLiteral("at ") + Log::location(where) : QStringLiteral("at ?"));
    // Work cut short by a lost host core is no fault of its own.
    if (isLostLinkError(error)) {
        Log::debug(line, where);
        return;
    }
    Log::error(line, where);
    if (s_view) s_view(text);
}

bool isLostLinkError(const std::exception_ptr &error)
{
    const host::MethodChannel *channel = MC::channel();
    if (channel && channel->isOpen()) return false;
    try {
        std::rethrow_exception(error);
    } catch (const ChannelError &) {
        return true;
    } catch (...) {
        return false;
    }
}

void drainDetached()
{
    // A task that ends may hand a lock to the next one through a posted event, and a view
    // deleted later starts its listener removals only then: so each round deletes what waits
    // for deletion and runs what is posted, going on while rounds still end tasks and stopping
    // after a few that end none (what is left waits for a timer or the user).
    constexpr int kMaxRounds = 10000;
    constexpr int kIdleRounds = 3;
    int idle = 0;
    for (int round = 0; round < kMaxRounds && idle < kIdleRounds; ++round) {
        const int before = detachedRunning();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        idle = detachedRunning() < before ? 0 : idle + 1;
    }
}
