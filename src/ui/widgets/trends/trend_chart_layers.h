#pragma once

#include "widgets/trends/trend_chart_nodes.h"
#include "widgets/trends/trend_chart_state.h"
#include "widgets/trends/trend_model.h"

#include <QColor>
#include <QRectF>

// The shapes of the trend chart's series for one visible window.
namespace trendchart {

inline constexpr double kPointRadius = 3.5;
inline constexpr double kStripRadius = 4.5;
inline constexpr double kLineWidth = 2;
// Points are drawn only when the visible ones are at least this far apart on average.
inline constexpr double kMinPointSpacing = 4;

// The decimated line of one series across `plot` for the window `v` and the
// measure range mMin..mMax: per pixel column the lowest and highest measure
// in the order they come (with one datum beyond each edge), and the points
// when they lie kMinPointSpacing apart. NaN measures break the line.
void addLine(const TrendSeries &series, const TrendTimeWindow &v, const QRectF &plot, double mMin, double mMax,
             const QColor &color, Layer &layer);

// One row of the annotation strip at height `y`: a bar from each datum's
// lower to its upper bound and a circle at its start; data that fall in one
// pixel column with the colour of the one before share its circle.
void addStripRow(const TrendSeries &series, const TrendTimeWindow &v, const QRectF &plot, double y,
                 const QColor &color, Layer &layer);

} // namespace trendchart
