/*
 * Turns one series into plain shapes for a visible time window and appends them to the caller's
 * Layer, leaving everything else untouched, so several series can be added to one layer in turn.
 * addLine maps each datum's time to x and its measure to y inside plot. It keeps at most the
 * lowest and highest vertex per pixel column, breaks the line at non-finite measures, and adds
 * dots when the points are sparse enough. addStripRow draws each datum's time bounds as a bar at a
 * fixed height, with a circle at the bar's start.
 */
#include "widgets/trends/trend_chart_layers.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace trendchart {

void addLine(const TrendSeries &series, const TrendTimeWindow &v, const QRectF &plot, double mMin, double mMax,
             const QColor &color, Layer &layer)
{
    const QList<TrendPoint> &data = series.data;
    // Empty data, a zero or negative span, or an empty measure range yields no shapes; these
    // checks also keep the two scales below from dividing by zero.
    if (data.isEmpty() || v.span() <= 0 || mMax <= mMin) return;
    const auto byTime = [](const TrendPoint &p, qint64 t) { return p.time < t; };
    // Index of the last datum before v.start, so the line enters from beyond the left edge;
    // requires data sorted by time. Example: times 0, 10, 20 with start 15 gives lower_bound 2, so
    // from is 1.
    const qsizetype from = std::max<qsizetype>(0, std::lower_bound(data.begin(), data.end(), v.start, byTime) - data.begin() - 1);
    // The first datum at or after v.end, so the line leaves beyond the right edge; clamped to the
    // last index when every datum is earlier.
    const qsizetype to = std::min<qsizetype>(data.size() - 1, std::lower_bound(data.begin(), data.end(), v.end, byTime) - data.begin());
    const double xScale = plot.width() / double(v.span());
    const double yScale = plot.height() / (mMax - mMin);
    const auto at = [&](qsizetype i) {
        // y grows downwards, so mMin maps to plot.bottom() and mMax to plot.top().
        return QPointF(plot.left() + double(data[i].time - v.start) * xScale, plot.bottom() - (series.measures[i] - mMin) * yScale);
    };

    // One polyline a run of finite measures: one node a series unless NaN breaks it.
    Stroke stroke{color, float(kLineWidth), true, {}};
    // Room for about two vertices per pixel column plus the data beyond the edges.
    stroke.points.reserve(qsizetype(plot.width()) * 2 + 8);
    const auto endRun = [&] {
        // A run of fewer than two vertices draws nothing and is dropped.
        if (stroke.points.size() >= 2) layer.strokes.append(stroke);
        stroke.points.clear();
    };
    const auto vertex = [&](QPointF p) { stroke.points.append(p); };
    // The pixel column being gathered; starting at the minimum makes the first finite datum open a
    // new column.
    qint64 column = std::numeric_limits<qint64>::min();
    // Indices of the lowest and highest measure in the current column; -1 while it is empty.
    qsizetype lo = -1, hi = -1;
    const auto flush = [&] {
        if (lo < 0) return;
        // A column holding one datum gives one vertex; otherwise its extremes go out in time
        // order, so the polyline keeps the rise or fall inside the column.
        if (lo == hi) {
            vertex(at(lo));
        } else {
            vertex(at(std::min(lo, hi)));
            vertex(at(std::max(lo, hi)));
        }
        lo = hi = -1;
    };
    for (qsizetype i = from; i <= to; ++i) {
        // value() yields NaN past the end of measures, so data without a measure break the line
        // like NaN.
        const double m = series.measures.value(i, std::numeric_limits<double>::quiet_NaN());
        if (!std::isfinite(m)) {
            flush();
            endRun();
            continue;
        }
        // floor keeps data left of start in negative columns: an offset of -0.5 px is column -1,
        // not 0.
        const auto c = qint64(std::floor(double(data[i].time - v.start) * xScale));
        if (c != column) {
            flush();
            column = c;
        }
        // Strict comparisons keep the earliest datum among equal extremes.
        if (lo < 0 || m < series.measures[lo]) lo = i;
        if (hi < 0 || m > series.measures[hi]) hi = i;
    }
    flush();
    endRun();

    // Dots only when the visible data, edge data included, average at least kMinPointSpacing px
    // apart: 101 data in a 400 px plot need 404 px, so none are drawn.
    if (double(to - from + 1) * kMinPointSpacing > plot.width()) return;
    Dots dots{float(kPointRadius), {}, {}};
    for (qsizetype i = from; i <= to; ++i) {
        if (!std::isfinite(series.measures.value(i, std::numeric_limits<double>::quiet_NaN()))) continue;
        dots.centres.append(at(i));
        // A datum without its own colour takes the series colour.
        dots.colors.append(series.pointColors.value(i, color));
    }
    layer.dots.append(std::move(dots));
}

void addStripRow(const TrendSeries &series, const TrendTimeWindow &v, const QRectF &plot, double y,
                 const QColor &color, Layer &layer)
{
    const QList<TrendPoint> &data = series.data;
    if (data.isEmpty() || v.span() <= 0) return;
    const double xScale = plot.width() / double(v.span());
    const auto x = [&](qint64 t) { return plot.left() + double(t - v.start) * xScale; };
    Bars bars{float(series.boundsLineRadius * 2), {}, {}};
    Dots dots{float(kStripRadius), {}, {}};
    // Far to the left, so the first datum always gets a circle.
    double lastDot = -1e9;
    for (qsizetype i = 0; i < data.size(); ++i) {
        const TrendPoint &p = data[i];
        // A datum without bounds spans only its own time, and one without an upper bound ends
        // where it starts.
        const qint64 lower = p.lower.value_or(p.time);
        const qint64 upper = p.upper.value_or(lower);
        if (upper < v.start || lower > v.end) continue;
        const QColor c = series.pointColors.value(i, color);
        // The right end is capped one window width past v.end, so a far-off upper bound still
        // gives an x near the plot.
        const double x0 = x(lower), x1 = x(std::min(upper, v.end + v.span()));
        // Zero-length spans get only their circle.
        if (x1 > x0) {
            bars.lines.append(QLineF(x0, y, x1, y));
            bars.colors.append(c);
        }
        // A new circle when it lies at least 1 px right of the last one or differs from it in
        // colour. Data at x 100.2 and 100.7 of one colour share a circle.
        if (x0 - lastDot >= 1 || dots.colors.isEmpty() || dots.colors.last() != c) {
            dots.centres.append(QPointF(x0, y));
            dots.colors.append(c);
            lastDot = x0;
        }
    }
    // Lists are appended even when empty; makeLayerNode skips empty ones.
    layer.bars.append(std::move(bars));
    layer.dots.append(std::move(dots));
}

} // namespace trendchart
