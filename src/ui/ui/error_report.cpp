#include "error_report.h"

#include "model/gc.h"
#include "toast.h"
#include "utils/errors.h"
#include "utils/log.h"
#include "utils/mc.h"
#include "host/method_channel.h"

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
    if (GC::isDebug) Toast::instance()->show(text, QColor(Qt::red), QColor(Qt::white), 5000, true);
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
