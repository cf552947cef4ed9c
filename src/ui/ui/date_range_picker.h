#pragma once

#include <QCoro/QCoroTask>
#include <QDate>
#include <QList>

class QQuickItem;

// A calendar date range chosen by the user in the app's own month grid
// (touch, mouse and keys). Reusable by any screen that asks for dates.
class DateRangePicker {
public:
    // Opens the picker over the route of `context` with the dates from
    // `first` to `last` selectable and `initialStart`..`initialEnd` chosen.
    // Finishes with the chosen dates: none (cancelled, a tap outside, back,
    // or no window to show it on), one (a single day) or two (start, end).
    [[nodiscard]] static QCoro::Task<QList<QDate>> show(QQuickItem *context, QDate first, QDate last,
                                                        QDate initialStart, QDate initialEnd);
};
