#pragma once

#include <QDateTime>

// Date tests shared by the clock and weather tiles.
class DateHelpers {
public:
    // Whether the point in time falls on the current local day (day, month
    // and year in local time); false for an invalid time.
    [[nodiscard]] static bool isToday(const QDateTime &time);
};
