/*
 * Holds one trend chart's view state: its series with their measure ranges and time extent, the
 * zoom window, the hidden series, and which datum of these series is selected. Selection is shared
 * app-wide through the TrendSelectionHub singleton. select and clearSelection write to the hub,
 * and every chart's followHub, connected to the hub's changed signal, reads it back into
 * m_selected and slides a zoomed window to that datum. Window changes all go through setWindow,
 * which treats a window equal to the extent as no zoom and signals only on change. clamped keeps
 * windows inside the extent and at least kMinWindowMs wide where the extent allows.
 */
#include "widgets/trends/trend_chart_state.h"

#include "utils/log.h"
#include "widgets/trends/trend_chart_math.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>

namespace {

// The time a datum sits at on the time axis.
qint64 domainOf(const TrendPoint &point) { return point.time; }

// The name a selection gives its series.
QString seriesIdOf(const TrendSelection &selection)
{
    // An alarm selection has no trend and matches the series named kAlarmsId; others match by
    // trend label.
    return selection.trend ? selection.trend->label : TrendSeries::kAlarmsId;
}

} // namespace

TrendChartState::TrendChartState(QObject *parent) : QObject(parent)
{
    // A selection made in any chart reaches this one through the hub.
    connect(&TrendSelectionHub::instance(), &TrendSelectionHub::changed, this, &TrendChartState::followHub);
}

void TrendChartState::setSeries(QList<TrendSeries> series, bool relativeAxes)
{
    m_series = std::move(series);
    m_relativeAxes = relativeAxes;

    m_measureRanges.clear();
    std::optional<TrendTimeWindow> extent;
    for (const TrendSeries &s : std::as_const(m_series)) {
        // Non-finite measures are skipped; a series with none keeps NaN..NaN. m_measureRanges is
        // indexed like m_series.
        double lo = std::numeric_limits<double>::quiet_NaN(), hi = lo;
        for (double m : s.measures) {
            if (!std::isfinite(m)) continue;
            lo = std::isnan(lo) ? m : std::min(lo, m);
            hi = std::isnan(hi) ? m : std::max(hi, m);
        }
        m_measureRanges.append({lo, hi});
        for (const TrendPoint &p : s.data) {
            // The extent covers each datum's lower and upper bounds as well as its time.
            const qint64 first = std::min(domainOf(p), p.lower.value_or(domainOf(p)));
            const qint64 last = std::max(domainOf(p), p.upper.value_or(domainOf(p)));
            if (!extent) extent = TrendTimeWindow{first, last};
            extent->start = std::min(extent->start, first);
            extent->end = std::max(extent->end, last);
        }
    }
    // A narrow extent is widened around its middle: one datum at t gives t - kMinWindowMs / 2 to t
    // + kMinWindowMs / 2.
    if (extent && extent->span() < kMinWindowMs) {
        const qint64 middle = extent->start + extent->span() / 2;
        extent = TrendTimeWindow{middle - kMinWindowMs / 2, middle - kMinWindowMs / 2 + kMinWindowMs};
    }
    m_extent = extent;
    Q_EMIT seriesChanged();
    // The zoom stays, within the new data.
    setWindow(m_window ? std::optional(clamped(*m_window)) : std::nullopt);
    followHub();
}

void TrendChartState::setColors(const QColor &text, const QColor &alarm, const QColor &background)
{
    // Signals only on a real change.
    if (text == m_textColor && alarm == m_alarmColor && background == m_backgroundColor) return;
    m_textColor = text;
    m_alarmColor = alarm;
    m_backgroundColor = background;
    Q_EMIT colorsChanged();
}

void TrendChartState::reportSize(QSizeF size)
{
    if (size == m_size) return;
    m_size = size;
    Q_EMIT sizeMeasured(size);
}

// Viewport

TrendTimeWindow TrendChartState::viewport() const
{
    if (m_window) return *m_window;
    // Without data or zoom, a default window of kMinWindowMs from 0.
    return m_extent.value_or(TrendTimeWindow{0, kMinWindowMs});
}

TrendTimeWindow TrendChartState::clamped(TrendTimeWindow window) const
{
    if (!m_extent) return window;
    const TrendTimeWindow &e = *m_extent;
    // The span is clamped to the extent, then the start so the window fits. With extent 0..100 000
    // and window 90 000..130 000, the result is 60 000..100 000, provided kMinWindowMs ≤ 40 000.
    const qint64 span = std::clamp(window.span(), std::min(kMinWindowMs, e.span()), e.span());
    qint64 start = std::clamp(window.start, e.start, e.end - span);
    return {start, start + span};
}

void TrendChartState::setWindow(std::optional<TrendTimeWindow> window)
{
    // A window over the whole extent is no zoom.
    if (window && m_extent && *window == *m_extent) window.reset();
    if (window == m_window) return;
    m_window = window;
    Q_EMIT viewportChanged();
}

void TrendChartState::zoomAt(qint64 anchor, double factor)
{
    // The test rejects zero, negative and NaN factors; factors above 1 zoom in.
    if (!m_extent || !(factor > 0)) return;
    const TrendTimeWindow v = viewport();
    // The anchor keeps its relative place. Window 0..1000, anchor 250 and factor 2 give span 500
    // and start 125, so the anchor stays at 25%.
    const double fraction = v.span() > 0 ? double(anchor - v.start) / double(v.span()) : 0.5;
    const qint64 span = std::clamp(qint64(std::llround(double(v.span()) / factor)),
                                   std::min(kMinWindowMs, m_extent->span()), m_extent->span());
    const qint64 start = anchor - qint64(std::llround(fraction * double(span)));
    setWindow(clamped({start, start + span}));
}

void TrendChartState::panBy(qint64 deltaMs)
{
    // Only a zoomed window moves; the unzoomed one already shows the whole extent.
    if (!m_window) return;
    setWindow(clamped({m_window->start + deltaMs, m_window->end + deltaMs}));
}

void TrendChartState::setViewport(TrendTimeWindow window)
{
    // Without data there is nothing to zoom into.
    if (!m_extent) return;
    setWindow(clamped(window));
}

void TrendChartState::resetZoom() { setWindow(std::nullopt); }

// The window moves, its width kept, to show a datum outside it.
void TrendChartState::slideTo(qint64 time)
{
    // Only a zoomed window that misses the time moves; it centres the time, then clamped keeps it
    // inside the extent.
    if (!m_window || m_window->contains(time)) return;
    const qint64 span = m_window->span();
    setWindow(clamped({time - span / 2, time - span / 2 + span}));
}

// Legend

void TrendChartState::toggleHidden(const QString &id)
{
    // remove returns false for an id not yet hidden, which is then inserted. followHub drops a
    // selection in a series that becomes hidden.
    if (!m_hidden.remove(id)) m_hidden.insert(id);
    Q_EMIT legendChanged();
    followHub();
}

// Selection

std::optional<TrendDatumRef> TrendChartState::nearestDatum(qint64 time, qint64 toleranceMs) const
{
    std::optional<TrendDatumRef> best;
    // A datum exactly at the tolerance still counts; a strictly smaller distance is needed to win,
    // so ties keep the earlier series.
    qint64 bestDistance = toleranceMs + 1;
    for (int s = 0; s < m_series.size(); ++s) {
        const TrendSeries &series = m_series[s];
        if (isHidden(series.id)) continue;
        const QList<TrendPoint> &data = series.data;
        // Data come in time order: look only around where `time` falls.
        const auto it = std::lower_bound(data.begin(), data.end(), time,
                                         [](const TrendPoint &p, qint64 t) { return domainOf(p) < t; });
        const qsizetype at = it - data.begin();
        // Checks the datum before time and the first at or after it. With times 0, 100, 200 and
        // time 130, indices 1 and 2 are checked and 100 wins at 30.
        for (qsizetype i = std::max<qsizetype>(0, at - 1); i < std::min(data.size(), at + 1); ++i) {
            const qint64 distance = std::abs(domainOf(data[i]) - time);
            if (distance < bestDistance) {
                bestDistance = distance;
                best = TrendDatumRef{s, int(i)};
            }
        }
    }
    return best;
}

bool TrendChartState::selectAt(double x, double plotWidth)
{
    if (plotWidth <= 0) return false;
    const TrendTimeWindow v = viewport();
    const double msPerPx = double(v.span()) / plotWidth;
    const auto time = qint64(std::llround(double(v.start) + x * msPerPx));
    // The selection radius in pixels converted to milliseconds, rounded down.
    const auto tolerance = qint64(std::floor(kSelectRadiusPx * msPerPx));
    const std::optional<TrendDatumRef> datum = nearestDatum(time, tolerance);
    if (datum) select(*datum);
    else clearSelection();
    return datum.has_value();
}

void TrendChartState::select(TrendDatumRef datum)
{
    // References outside the series or data are ignored.
    if (datum.series < 0 || datum.series >= m_series.size()) return;
    const TrendSeries &series = m_series[datum.series];
    if (datum.index < 0 || datum.index >= series.data.size()) return;
    const TrendPoint &point = series.data[datum.index];
    TrendSelection selection{point.time, point.value, series.trend};
    TrendSelectionHub &hub = TrendSelectionHub::instance();
    // Re-selecting the current datum neither logs nor signals.
    if (hub.current() == selection) return;
    Log::debug(QStringLiteral("Selected ") + QDateTime::fromMSecsSinceEpoch(point.time, Qt::UTC).toString(Qt::ISODateWithMs)
               + u' ' + trendchart::valueText(point.value) + QStringLiteral(" @ ") + series.id);
    // The hub signals every chart, this one included, whose followHub then sets m_selected.
    hub.set(std::move(selection));
}

void TrendChartState::clearSelection()
{
    // A click that misses data here leaves another chart's selection alone.
    if (!m_selected) return; // nothing of this chart was selected
    Log::debug(QStringLiteral("Cleared selection"));
    TrendSelectionHub::instance().set(std::nullopt);
}

// Shows the app-wide selection when it names a datum of these series.
void TrendChartState::followHub()
{
    std::optional<TrendDatumRef> found;
    if (const std::optional<TrendSelection> &current = TrendSelectionHub::instance().current()) {
        const QString id = seriesIdOf(*current);
        for (int s = 0; s < m_series.size() && !found; ++s) {
            const TrendSeries &series = m_series[s];
            if (series.id != id || isHidden(id)) continue;
            const auto it = std::lower_bound(series.data.begin(), series.data.end(), current->time,
                                             [](const TrendPoint &p, qint64 t) { return p.time < t; });
            // Only an exact time match in a visible series with the same id counts; the first such
            // series wins.
            if (it != series.data.end() && it->time == current->time)
                found = TrendDatumRef{s, int(it - series.data.begin())};
        }
    }
    if (found != m_selected) {
        m_selected = found;
        Q_EMIT selectionChanged();
    }
    // slideTo returns early when unzoomed or when the datum is already visible.
    if (found) slideTo(domainOf(m_series[found->series].data[found->index]));
}

TrendSelectionHub &TrendSelectionHub::instance()
{
    // Created on first use and shared by every chart.
    static TrendSelectionHub hub;
    return hub;
}

void TrendSelectionHub::set(std::optional<TrendSelection> selection)
{
    // An equal selection is ignored, so changed fires only on a real change.
    if (selection == m_current) return;
    m_current = std::move(selection);
    Q_EMIT changed();
}
