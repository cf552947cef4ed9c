#include "extensions.h"

bool DateHelpers::isToday(const QDateTime &time)
{
    if (!time.isValid()) return false;
    // A time given in UTC or another zone counts by the local calendar day.
    return time.toLocalTime().date() == QDate::currentDate();
}
