/*
 * Computes the trend chart's axis ticks, tick and value labels, and the value box's text and
 * placement, independent of any view. timeTicks takes the first step in kSteps whose tick count
 * fits maxTimeLabels, widens the last step when none fits, and labels the ticks in UTC.
 * measureAxis picks a nice step and widens lo..hi to whole steps, and measureLabel prints ticks
 * with only the decimals that step needs. valueBoxText builds a selection's title, body and colour
 * through valueText and numberText, and placeValueBox lays out the box around the highlighted
 * symbol.
 */
#include "widgets/trends/trend_chart_math.h"

#include "utils/translation.h"
#include "utils/ui_utils.h"

#include <QDateTime>
#include <QLocale>

#include <algorithm>
#include <array>
#include <cmath>

namespace trendchart {

namespace {

// Durations in milliseconds, matching the time values.
constexpr qint64 kMinute = 60'000;
constexpr qint64 kHour = 60 * kMinute;
constexpr qint64 kDay = 24 * kHour;

struct Step {
    qint64 ms;
    TickUnit unit;
};

// Steps that divide a day evenly, then whole days.
constexpr std::array kSteps{
    Step{kMinute, TickUnit::Minute},      Step{2 * kMinute, TickUnit::Minute},  Step{5 * kMinute, TickUnit::Minute},
    Step{10 * kMinute, TickUnit::Minute}, Step{15 * kMinute, TickUnit::Minute}, Step{30 * kMinute, TickUnit::Minute},
    Step{kHour, TickUnit::Hour},          Step{2 * kHour, TickUnit::Hour},      Step{3 * kHour, TickUnit::Hour},
    Step{6 * kHour, TickUnit::Hour},      Step{12 * kHour, TickUnit::Hour},     Step{kDay, TickUnit::Day},
    Step{2 * kDay, TickUnit::Day},        Step{7 * kDay, TickUnit::Day},        Step{14 * kDay, TickUnit::Day},
    Step{28 * kDay, TickUnit::Day},       Step{91 * kDay, TickUnit::Day},       Step{182 * kDay, TickUnit::Day},
    Step{364 * kDay, TickUnit::Day},
};

// Floor division that also rounds times before 1970 down.
qint64 floorDiv(qint64 a, qint64 b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Reading in UTC puts ticks on whole minutes, hours and days of the same clock their labels show.
QDateTime utc(qint64 ms) { return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC); }

} // namespace

// One label per 120 px: 600 px gives 5, and widths under 240 px still get 2, while widths of 960
// px or more get 8.
int maxTimeLabels(double widthPx)
{
    // A "yyyy-MM-dd HH:mm" label of the small text is about 100 px wide.
    return std::clamp(int(widthPx / 120), 2, 8);
}

TimeTicks timeTicks(qint64 start, qint64 end, double widthPx)
{
    TimeTicks result;
    // A reversed window gives no ticks, with unit Hour and stepMs 0.
    if (end < start) return result;
    const int maxLabels = maxTimeLabels(widthPx);
    // Used when even the largest table step gives too many ticks.
    Step step = kSteps.back();
    for (const Step &candidate : kSteps) {
        // The first multiple of the step at or after start. With start 90 000 and step 60 000,
        // floorDiv(149 999, 60 000) is 2, so first is 120 000.
        const qint64 first = floorDiv(start + candidate.ms - 1, candidate.ms) * candidate.ms;
        const qint64 count = first > end ? 0 : (end - first) / candidate.ms + 1;
        if (count <= maxLabels) {
            step = candidate;
            break;
        }
    }
    // Beyond the table (decades of data): whole multiples of its last step.
    const qint64 firstTick = floorDiv(start + step.ms - 1, step.ms) * step.ms;
    const qint64 labels = firstTick > end ? 0 : (end - firstTick) / step.ms + 1;
    // Scales the step by ceil(labels / maxLabels): 20 labels with a maximum of 8 triples the step,
    // leaving at most 7 ticks.
    if (labels > maxLabels) step.ms *= (labels + maxLabels - 1) / maxLabels;
    result.unit = step.unit;
    result.stepMs = step.ms;
    // Starts invalid, so the first hour tick always shows its date.
    QDate previousDay;
    // Restarts from a multiple of the possibly widened step.
    for (qint64 t = floorDiv(start + step.ms - 1, step.ms) * step.ms; t <= end; t += step.ms) {
        const QDateTime at = utc(t);
        QString label;
        switch (step.unit) {
        case TickUnit::Minute: label = at.toString(QStringLiteral("HH:mm")); break;
        case TickUnit::Hour:
            label = at.toString(at.date() != previousDay ? QStringLiteral("yyyy-MM-dd HH:mm") : QStringLiteral("HH:mm"));
            break;
        case TickUnit::Day: label = at.toString(QStringLiteral("yyyy-MM-dd")); break;
        }
        previousDay = at.date();
        result.ticks.append({t, label});
    }
    return result;
}

MeasureAxis measureAxis(double lo, double hi, int maxTicks)
{
    MeasureAxis axis;
    // A non-finite bound gives the default axis, 0..1 with step 0 and no ticks.
    if (!std::isfinite(lo) || !std::isfinite(hi)) return axis;
    if (hi < lo) std::swap(lo, hi);
    if (hi == lo) {
        // Equal bounds are widened by 10% of their size, or by 1 at zero: 50..50 becomes 45..55.
        const double pad = lo == 0 ? 1 : std::abs(lo) * 0.1;
        lo -= pad;
        hi += pad;
    }
    maxTicks = std::max(2, maxTicks);
    // With lo 0, hi 93 and 6 ticks, rough is 18.6 and magnitude 10. Step 10 would need 10 ticks,
    // and step 20 needs 5, so it is chosen. The axis becomes 0..100 with 6 ticks.
    const double rough = (hi - lo) / (maxTicks - 1);
    const double magnitude = std::pow(10.0, std::floor(std::log10(rough)));
    // Fallback when no nice multiple passes the count check.
    double step = 10 * magnitude;
    for (const double nice : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        const double candidate = nice * magnitude;
        if (std::floor(hi / candidate) - std::ceil(lo / candidate) + 1 <= maxTicks) {
            step = candidate;
            break;
        }
    }
    axis.step = step;
    axis.min = std::floor(lo / step) * step;
    axis.max = std::ceil(hi / step) * step;
    // Each tick is k * step rather than a running sum, so errors do not accumulate; the tolerance
    // keeps the last tick despite rounding in the division.
    for (double k = std::round(axis.min / step); k * step <= axis.max + step * 1e-9; ++k) axis.ticks.append(k * step);
    return axis;
}

QString measureLabel(double value, double step)
{
    // Values within a billionth of a step of zero print as zero.
    if (std::abs(value) < step * 1e-9) value = 0; // no "-0" or "1e-17" at the zero line
    int decimals = 0;
    // Fewest decimals, up to 10, that make step * 10^d whole within a relative 1e-6. Step 2.5
    // gives 1 decimal, and step 0.02 gives 2.
    while (decimals < 10) {
        const double scaled = step * std::pow(10.0, decimals);
        if (std::abs(scaled - std::round(scaled)) < 1e-6 * scaled) break;
        ++decimals;
    }
    return QString::number(value, 'f', decimals);
}

QString numberText(double value)
{
    // NaN and infinities are left to QString::number's own text.
    if (!std::isfinite(value)) return QString::number(value);
    const double size = std::abs(value);
    // Fixed notation for zero and magnitudes from 1e-6 to below 1e21, exponent form otherwise,
    // each with the shortest digits that read back exactly: 3 gives "3.0", and 1e-7 gives exponent
    // form.
    const bool plain = size == 0 || (size >= 1e-6 && size < 1e21);
    QString text = QString::number(value, plain ? 'f' : 'g', QLocale::FloatingPointShortest);
    if (plain && !text.contains(u'.')) text += QStringLiteral(".0");
    return text;
}

QString valueText(const TrendValue &value)
{
    // A number or a state item is checked first; any other value is read as an alarm.
    if (const auto *number = std::get_if<double>(&value)) return numberText(*number);
    if (const auto *item = std::get_if<EnumItem>(&value)) return item->text();
    return std::get<AlarmItem>(value).text();
}

ValueBoxText valueBoxText(const TrendSelection &selection, const QColor &textColor, const QColor &alarmColor)
{
    ValueBoxText text;
    // An alarm shows a translated "Alarms" title in the alarm colour and its message over its date
    // range.
    if (const auto *alarm = std::get_if<AlarmItem>(&selection.value)) {
        text.titleColor = alarmColor;
        text.title = TS(QStringLiteral("Alarms"));
        text.body = alarm->message + u'\n' + alarm->dateRange();
        return text;
    }
    qint64 time = selection.time;
    const auto *item = std::get_if<EnumItem>(&selection.value);
    std::optional<QColor> itemColor;
    if (item) {
        // A state item shows its own date, and its colour when a non-empty hex colour is given.
        time = item->date;
        if (item->color && !item->color->isEmpty()) itemColor = UiUtils::chartsColorFromHex(*item->color);
    }
    const std::optional<QColor> trendColor = selection.trend ? selection.trend->color : std::nullopt;
    // Title colour precedence: the item's colour, then the trend's colour, then the text colour.
    text.titleColor = itemColor.value_or(trendColor.value_or(textColor));
    text.title = selection.trend ? selection.trend->label : QString();
    text.body = valueText(selection.value) + u'\n' + utc(time).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return text;
}

ValueBoxGeometry placeValueBox(const QRectF &symbol, QSizeF text, std::optional<double> chartWidth)
{
    const double w = text.width();
    const double h = text.height();
    double x = symbol.left();
    // Only for a known chart wider than 200 px, the box centre x is kept at least w / 2 + 20 px
    // from both edges. For W 600 and w 100, x stays within 70..530.
    if (chartWidth && *chartWidth > 200) {
        const double W = *chartWidth;
        if (x < w / 2 + 20) x = w / 2 + 20;
        else if (x + w / 2 + 20 > W) x = W - w / 2 - 20;
    }
    double y = symbol.top();
    // The anchor is moved down to at least h + 30 px, since the box is drawn above it.
    if (y < h + 30) y = h + 30;
    ValueBoxGeometry g;
    g.anchor = QPointF(x, y);
    // The box is centred on x, 42 px above the anchor's y at its centre, and as wide and tall as
    // the text plus the symbol and an 8 px margin; negative sizes become zero.
    g.box = QRectF(x - 8 - w / 2, y - 42 - h / 2, std::max(0.0, symbol.width() + 8 + w),
                   std::max(0.0, symbol.height() + 8 + h));
    g.frame = g.box.adjusted(-1.5, -1.5, 1.5, 1.5);
    g.radius = symbol.height() / 4;
    // Rounded so the text lands on whole pixels.
    g.textOrigin = QPointF(std::round(x - w / 2), std::round(y - 34 - h / 2));
    return g;
}

} // namespace trendchart
