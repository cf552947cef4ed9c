#pragma once

#include "widgets/trends/trend_chart_math.h"
#include "widgets/trends/trend_chart_state.h"

#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>

#include <optional>

// The time-series chart of a trend tile, drawn on the scene graph: line
// series with their points in the plot, enumeration and alarm series as rows
// of the annotation strip under it, the time axis, the legend, the
// highlighted selection with its value box, and a reset control while zoomed.
//
// Input: a tap picks the nearest datum (30 px along the time axis) or clears
// the selection; a tap on a legend entry hides or shows its series. A drag
// that starts sideways stays with the chart: unzoomed it picks the datum
// under the finger as it moves, zoomed it pans. A drag that starts
// vertically is left to the page, so a finger scrolls past the chart on a
// phone. Two fingers pinch-zoom and pan; the wheel zooms about the pointer
// (a wheel turn that cannot zoom further goes on to the page); Shift-drag and
// middle-drag always pan.
class TrendChart : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(TrendChartState *state READ state WRITE setState NOTIFY stateChanged)
public:
    explicit TrendChart(QQuickItem *parent = nullptr);

    [[nodiscard]] TrendChartState *state() const { return m_state; }
    void setState(TrendChartState *state);

    struct LegendCell {
        int series = -1;
        QRectF rect;
        QPointF symbol;
        QPointF text;
    };
    // Where everything goes at the item's present size.
    struct Layout {
        QRectF plot;
        QList<std::pair<int, QRectF>> stripRows; // series, row
        double axisY = 0;
        trendchart::TimeTicks ticks;
        trendchart::MeasureAxis measure;
        bool measureLabels = false;
        QList<LegendCell> legend;
        QRectF reset;
        [[nodiscard]] QRectF strip() const;
    };
    [[nodiscard]] Layout layout() const;
    // The item position of a datum, or none when it is not drawn.
    [[nodiscard]] std::optional<QPointF> positionOf(TrendDatumRef datum) const;
    [[nodiscard]] std::optional<QPointF> positionOf(const Layout &layout, TrendDatumRef datum) const;
    // The colour a series is drawn in.
    [[nodiscard]] QColor seriesColor(int series) const;

    // CPU time of the last updatePaintNode (benchmarks).
    [[nodiscard]] qint64 lastUpdateNs() const { return m_lastUpdateNs; }

Q_SIGNALS:
    void stateChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseUngrabEvent() override;
    void touchEvent(QTouchEvent *event) override;
    void touchUngrabEvent() override;
    void wheelEvent(QWheelEvent *event) override;

private:
    enum class Gesture { None, Pending, Select, Pan, Pinch };

    void invalidate();
    void press(QPointF position, double slop, bool pan);
    void move(QPointF position);
    void release(QPointF position);
    void cancel();
    void tap(QPointF position);
    void startPinch(QPointF a, QPointF b);
    void pinch(QPointF a, QPointF b);
    [[nodiscard]] double timeAt(const Layout &layout, double x) const;

    QPointer<TrendChartState> m_state;
    bool m_chartDirty = true;
    bool m_selectionDirty = true;
    qint64 m_lastUpdateNs = 0;

    Gesture m_gesture = Gesture::None;
    bool m_forcePan = false;
    QPointF m_press;
    QPointF m_last;
    double m_slop = 0;
    int m_touchId = -1;
    // Pinch: the window and the time under the fingers' midpoint when it began.
    TrendTimeWindow m_pinchWindow;
    double m_pinchDistance = 0;
    qint64 m_pinchAnchor = 0;
};
