#pragma once

#include "widgets/trends/trend_model.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QQmlEngine>
#include <QSet>
#include <QSizeF>

#include <optional>

// A span of time in milliseconds since 1970 (UTC), both ends included.
struct TrendTimeWindow {
    qint64 start = 0;
    qint64 end = 0;
    [[nodiscard]] qint64 span() const { return end - start; }
    [[nodiscard]] bool contains(qint64 t) const { return t >= start && t <= end; }
    friend bool operator==(const TrendTimeWindow &, const TrendTimeWindow &) = default;
};

// One datum of the chart: its series and its place in the series' data.
struct TrendDatumRef {
    int series = -1;
    int index = -1;
    friend bool operator==(const TrendDatumRef &, const TrendDatumRef &) = default;
};

// What one trend chart shows and how the user left it: the series, the
// selected datum, the zoomed time window and the legend. A tile owns it, so
// the chart on the tile and on its full-screen page are one chart: both views
// draw this state, and a rebuilt view keeps the selection and the zoom.
class TrendChartState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by a trend tile")
    Q_PROPERTY(bool relativeAxes READ relativeAxes NOTIFY seriesChanged)
    Q_PROPERTY(bool empty READ empty NOTIFY seriesChanged)
    Q_PROPERTY(bool zoomed READ zoomed NOTIFY viewportChanged)
public:
    // The narrowest window a zoom reaches.
    static constexpr qint64 kMinWindowMs = 60'000;
    // How far from a tap, along the time axis, a datum is still picked.
    static constexpr double kSelectRadiusPx = 30;

    explicit TrendChartState(QObject *parent = nullptr);

    // New series to draw (the tile calls this only when the data of the
    // visible series or the axis mode changed). The selection stays when its
    // series still has the datum; the zoom window stays.
    void setSeries(QList<TrendSeries> series, bool relativeAxes);
    [[nodiscard]] const QList<TrendSeries> &series() const { return m_series; }
    [[nodiscard]] bool relativeAxes() const { return m_relativeAxes; }
    [[nodiscard]] bool empty() const { return m_series.isEmpty(); }

    // Axis, legend and value box text; the alarm series; the value box's fill.
    void setColors(const QColor &text, const QColor &alarm, const QColor &background);
    [[nodiscard]] QColor textColor() const { return m_textColor; }
    [[nodiscard]] QColor alarmColor() const { return m_alarmColor; }
    [[nodiscard]] QColor backgroundColor() const { return m_backgroundColor; }

    // A view of this state reports its laid-out size (once per change).
    void reportSize(QSizeF size);
    [[nodiscard]] QSizeF size() const { return m_size; }

    // The time the data covers, at least kMinWindowMs; none without data.
    [[nodiscard]] std::optional<TrendTimeWindow> extent() const { return m_extent; }
    // The visible window: the whole extent unless zoomed.
    [[nodiscard]] TrendTimeWindow viewport() const;
    [[nodiscard]] bool zoomed() const { return m_window.has_value(); }
    // Narrows (factor > 1) or widens the window about `anchor`, which keeps
    // its place on the axis; kept within the extent, at least kMinWindowMs.
    void zoomAt(qint64 anchor, double factor);
    // Moves a zoomed window later by `deltaMs` (earlier when negative), within the extent.
    void panBy(qint64 deltaMs);
    // A window of its own (a pinch), brought within the extent.
    void setViewport(TrendTimeWindow window);
    Q_INVOKABLE void resetZoom();

    // Per line series the lowest and highest measure (NaN when it has none).
    [[nodiscard]] std::pair<double, double> measureRange(int series) const { return m_measureRanges.value(series); }

    // Legend: series hidden by a tap on their entry are neither drawn nor picked.
    [[nodiscard]] bool isHidden(const QString &id) const { return m_hidden.contains(id); }
    void toggleHidden(const QString &id);

    // The datum the app-wide selection names in this chart, or none.
    [[nodiscard]] std::optional<TrendDatumRef> selected() const { return m_selected; }
    // The nearest shown datum to `time` along the time axis, at most `toleranceMs` away.
    [[nodiscard]] std::optional<TrendDatumRef> nearestDatum(qint64 time, qint64 toleranceMs) const;
    // A tap or drag at `x` of a plot `plotWidth` wide showing the viewport:
    // selects the nearest datum within kSelectRadiusPx, else clears this
    // chart's selection. True when a datum is selected.
    bool selectAt(double x, double plotWidth);
    void select(TrendDatumRef datum);
    void clearSelection();

Q_SIGNALS:
    void seriesChanged();
    void colorsChanged();
    void sizeMeasured(QSizeF size);
    void viewportChanged();
    void legendChanged();
    void selectionChanged();

private:
    void followHub();
    void slideTo(qint64 time);
    [[nodiscard]] TrendTimeWindow clamped(TrendTimeWindow window) const;
    void setWindow(std::optional<TrendTimeWindow> window);

    QList<TrendSeries> m_series;
    bool m_relativeAxes = false;
    QColor m_textColor{Qt::black};
    QColor m_alarmColor{Qt::red};
    QColor m_backgroundColor{Qt::white};
    QSizeF m_size;
    std::optional<TrendTimeWindow> m_extent;
    std::optional<TrendTimeWindow> m_window; // none: the whole extent
    QList<std::pair<double, double>> m_measureRanges;
    QSet<QString> m_hidden;
    std::optional<TrendDatumRef> m_selected;
};

// The one selection of the whole app: the last datum chosen in any trend
// chart, or none. Every chart shows it.
class TrendSelectionHub : public QObject {
    Q_OBJECT
public:
    static TrendSelectionHub &instance();
    [[nodiscard]] const std::optional<TrendSelection> &current() const { return m_current; }
    void set(std::optional<TrendSelection> selection);

Q_SIGNALS:
    void changed();

private:
    std::optional<TrendSelection> m_current;
};
