#include "error_report.h"

#include "model/gc.h"
#include "toast.h"
#include "utils/errors.h"
#include "utils/log.h"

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
    Log::error(text + u'\n' + (where ? QStringLiteral("at ") + Log::location(where) : QStringLiteral("at ?")), where);
    if (GC::isDebug) Toast::instance()->show(text, QColor(Qt::red), QColor(Qt::white), 5000, true);
}
