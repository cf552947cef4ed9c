/*
 * Turns the parsed points of one trend, or a list of alarms, into chart series. For each point it
 * works out, once, the measure drawn on the value axis and the colour. makeTrendSeries gives a
 * Line series for NUMBER trends and an Annotation series for ENUM trends, where each state becomes
 * a span ending at lastDate. makeAlarmSeries gives the Annotation series of alarms. Both fill
 * data, measures and pointColors in step, so the three lists stay the same length.
 */
#include "widgets/trends/trend_model.h"

#include "utils/translation.h"
#include "utils/ui_utils.h"

#include <cmath>
#include <limits>

namespace {

// NaN means "no measure": annotation points and values that are not numbers get it.
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

// The enum state's colour, else the trend's, else the text colour.
QColor pointColor(const TrendPoint &point, const TrendInfo &trend, const QColor &textColor)
{
    // The state's colour is used only when its text is present and hasColor accepts it. If the hex
    // text still does not convert, the code falls through to the trend's colour.
    if (const auto *item = std::get_if<EnumItem>(&point.value); item && item->color && UiUtils::hasColor(*item->color))
        if (const std::optional<QColor> color = UiUtils::chartsColorFromHex(*item->color)) return *color;
    return trend.color.value_or(textColor);
}

double measureOf(const TrendPoint &point, const std::optional<std::pair<double, double>> &minMax)
{
    const double *value = std::get_if<double>(&point.value);
    // Enumeration and alarm values have no measure on the value axis.
    if (!value) return kNone;
    if (!minMax) return *value;
    const auto [min, max] = *minMax;
    // When all values are equal, dividing by max - min would divide by zero, so every point goes
    // to 0. Otherwise, with min 10 and max 20, the value 15 gives 0.5.
    if (max == min) return 0;
    return (*value - min) / (max - min);
}

} // namespace

TrendSeries makeTrendSeries(const TrendInfo &trend, QList<TrendPoint> points, std::optional<qint64> lastDate,
                            std::optional<std::pair<double, double>> minMax, const QColor &textColor)
{
    TrendSeries series;
    series.id = trend.label;
    series.displayName = trend.label;
    series.color = trend.color;
    series.trend = trend;
    series.boundsLineRadius = 2.0;
    const bool isEnum = trend.type == TrendInfoType::ENUM;
    series.renderer = isEnum ? TrendRenderer::Annotation : TrendRenderer::Line;
    series.measures.reserve(points.size());
    series.pointColors.reserve(points.size());
    for (TrendPoint &point : points) {
        if (isEnum) {
            // Each state's span runs from its own time to lastDate; the upper bound is none when
            // lastDate is unknown.
            point.lower = point.time;
            point.upper = lastDate;
            series.measures.append(kNone);
        } else {
            // A line point carries no bounds, even if the points passed in had some.
            point.lower.reset();
            point.upper.reset();
            series.measures.append(measureOf(point, minMax));
        }
        series.pointColors.append(pointColor(point, trend, textColor));
    }
    // The points are moved in only after the loop, because the loop wrote their bounds.
    series.data = std::move(points);
    return series;
}

TrendSeries makeAlarmSeries(const QList<AlarmItem> &alarms, std::optional<qint64> lastDate, const QColor &alarmColor)
{
    TrendSeries series;
    series.id = TrendSeries::kAlarmsId;
    series.displayName = TS(QStringLiteral("Alarms"));
    series.color = alarmColor;
    series.renderer = TrendRenderer::Annotation;
    series.boundsLineRadius = 2.0;
    series.data.reserve(alarms.size());
    for (const AlarmItem &alarm : alarms) {
        TrendPoint point;
        point.time = alarm.start;
        point.lower = alarm.start;
        point.upper = alarm.end;
        // Still active, or ending after the data does: drawn up to the last date.
        if (lastDate && (!alarm.end || *alarm.end > *lastDate)) point.upper = lastDate;
        point.value = alarm;
        series.data.append(point);
        // The measure and colour lists grow in step with data, one entry per alarm.
        series.measures.append(kNone);
        series.pointColors.append(alarmColor);
    }
    return series;
}
