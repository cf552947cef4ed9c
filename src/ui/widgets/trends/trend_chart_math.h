#pragma once

#include "widgets/trends/trend_model.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

// The arithmetic of the trend chart, free of any view: axis ticks, the value
// box's place and text. Times are milliseconds since 1970 read in UTC.
namespace trendchart {

enum class TickUnit { Minute, Hour, Day };

struct TimeTick {
    qint64 time = 0;
    QString label;
    friend bool operator==(const TimeTick &, const TimeTick &) = default;
};

struct TimeTicks {
    TickUnit unit = TickUnit::Hour;
    qint64 stepMs = 0;
    QList<TimeTick> ticks;
};

// How many time labels fit a plot this wide: 2 to 8.
[[nodiscard]] int maxTimeLabels(double widthPx);
// Ticks on whole UTC minutes, hours or days between start and end (both
// included), with the smallest step that keeps them within maxTimeLabels.
// Labels: "HH:mm" for minute and hour steps, "yyyy-MM-dd HH:mm" on the
// first hour tick and where an hour step enters a new day, "yyyy-MM-dd" for
// day steps.
[[nodiscard]] TimeTicks timeTicks(qint64 start, qint64 end, double widthPx);

// A measure axis on nice numbers (1, 2, 2.5, 5 times a power of ten)
// covering lo..hi with at most maxTicks ticks.
struct MeasureAxis {
    double min = 0;
    double max = 1;
    double step = 0; // 0: no ticks
    QList<double> ticks;
};
[[nodiscard]] MeasureAxis measureAxis(double lo, double hi, int maxTicks);
// A tick value with as many decimals as the step needs.
[[nodiscard]] QString measureLabel(double value, double step);

// A number as its shortest decimal text with at least one digit after the point.
[[nodiscard]] QString numberText(double value);
// What a datum shows: a number as above, a state's label, an alarm's text.
[[nodiscard]] QString valueText(const TrendValue &value);

// The texts of the value box over the selected datum.
struct ValueBoxText {
    QString title;
    QString body;
    QColor titleColor;
};
[[nodiscard]] ValueBoxText valueBoxText(const TrendSelection &selection, const QColor &textColor,
                                        const QColor &alarmColor);

// Where the value box goes for a highlighted symbol with these bounds and a
// text of size `text`, in a chart `chartWidth` wide (unknown: none).
struct ValueBoxGeometry {
    QPointF anchor;
    QRectF box;
    QRectF frame; // 1.5 px around the box, in the title colour
    double radius = 0;
    QPointF textOrigin;
};
[[nodiscard]] ValueBoxGeometry placeValueBox(const QRectF &symbol, QSizeF text, std::optional<double> chartWidth);

} // namespace trendchart
