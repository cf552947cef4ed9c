// The trend chart's pointer input: taps, drags, pinches and the wheel
// (what each does is told with the class).
#include "widgets/trends/trend_chart.h"

#include <QMouseEvent>
#include <QTouchEvent>
#include <QWheelEvent>

#include <cmath>

namespace {

// How far a finger or the mouse moves before a press becomes a drag.
constexpr double kTouchSlop = 18;
// A mouse gets a smaller slop than a finger because it moves far less by accident.
constexpr double kMouseSlop = 4;

} // namespace

// Every press starts Pending: move() decides from the drag's direction, and a release that finds
// it still Pending counts as a tap.
void TrendChart::press(QPointF position, double slop, bool pan)
{
    m_gesture = Gesture::Pending;
    m_press = m_last = position;
    m_slop = slop;
    m_forcePan = pan;
    // Until the drag shows its direction an enclosing view may still take it.
    setKeepMouseGrab(pan);
    // The touch grab is released too, so a page can still take a vertical swipe.
    setKeepTouchGrab(false);
}

void TrendChart::move(QPointF position)
{
    if (!m_state) return;
    const Layout l = layout();
    if (m_gesture == Gesture::Pending) {
        const QPointF moved = position - m_press;
        // Movement within the slop keeps the gesture Pending, so a small jitter still ends in a
        // tap.
        if (std::hypot(moved.x(), moved.y()) <= m_slop) return;
        // Mainly vertical: the gesture becomes None, later moves do nothing and the release does
        // not tap.
        if (!m_forcePan && std::abs(moved.y()) > std::abs(moved.x())) {
            m_gesture = Gesture::None; // the page's scroll
            return;
        }
        // Forced panning and zoomed views pan; otherwise the drag picks data.
        m_gesture = m_forcePan || m_state->zoomed() ? Gesture::Pan : Gesture::Select;
        // Once the direction is known, the chart keeps both grabs so the page cannot take the
        // drag.
        setKeepMouseGrab(true);
        setKeepTouchGrab(true);
    }
    if (m_gesture == Gesture::Select) {
        m_state->selectAt(position.x() - l.plot.left(), l.plot.width());
    } else if (m_gesture == Gesture::Pan && l.plot.width() > 0) {
        // With a 1000 ms span over 500 px, a finger moving 10 px right pans by -20 ms, showing
        // earlier time.
        const double msPerPx = double(m_state->viewport().span()) / l.plot.width();
        m_state->panBy(qint64(std::llround((m_last.x() - position.x()) * msPerPx)));
    }
    m_last = position;
}

void TrendChart::release(QPointF position)
{
    // The gesture is read before being reset, since only a Pending one turns into a tap.
    const Gesture gesture = m_gesture;
    m_gesture = Gesture::None;
    setKeepMouseGrab(false);
    setKeepTouchGrab(false);
    if (gesture == Gesture::Pending) tap(position);
}

void TrendChart::cancel()
{
    m_gesture = Gesture::None;
    m_touchId = -1;
}

void TrendChart::tap(QPointF position)
{
    if (!m_state) return;
    const Layout l = layout();
    // The reset control goes first, then the legend, then selection.
    if (m_state->zoomed() && l.reset.contains(position)) {
        m_state->resetZoom();
        return;
    }
    for (const LegendCell &cell : l.legend)
        if (cell.rect.contains(position)) {
            m_state->toggleHidden(m_state->series()[cell.series].id);
            return;
        }
    // Taps below the axis that miss the legend do nothing.
    if (position.y() <= l.axisY) m_state->selectAt(position.x() - l.plot.left(), l.plot.width());
}

void TrendChart::mousePressEvent(QMouseEvent *event)
{
    const bool pan = event->button() == Qt::MiddleButton || (event->modifiers() & Qt::ShiftModifier);
    press(event->position(), kMouseSlop, pan);
    event->accept();
}

void TrendChart::mouseMoveEvent(QMouseEvent *event)
{
    move(event->position());
    event->accept();
}

void TrendChart::mouseReleaseEvent(QMouseEvent *event)
{
    release(event->position());
    event->accept();
}

void TrendChart::mouseUngrabEvent() { cancel(); }

void TrendChart::startPinch(QPointF a, QPointF b)
{
    if (!m_state) return;
    const Layout l = layout();
    m_gesture = Gesture::Pinch;
    m_pinchWindow = m_state->viewport();
    // Kept at least 1 so a pinch never divides by zero.
    m_pinchDistance = std::max(1.0, std::hypot(a.x() - b.x(), a.y() - b.y()));
    m_pinchAnchor = qint64(std::llround(timeAt(l, (a.x() + b.x()) / 2)));
    setKeepTouchGrab(true);
}

void TrendChart::pinch(QPointF a, QPointF b)
{
    if (!m_state) return;
    const Layout l = layout();
    if (l.plot.width() <= 0) return;
    // Fingers moved twice as far apart give factor 2 and halve the span.
    const double factor = std::max(1.0, std::hypot(a.x() - b.x(), a.y() - b.y())) / m_pinchDistance;
    const auto span = qint64(std::llround(double(m_pinchWindow.span()) / factor));
    // The time that was under the fingers' midpoint stays under it.
    const double fraction = ((a.x() + b.x()) / 2 - l.plot.left()) / l.plot.width();
    // With the anchor at 5000, a midpoint a quarter across and a span of 800, the window starts at
    // 4800.
    const qint64 start = m_pinchAnchor - qint64(std::llround(fraction * double(span)));
    m_state->setViewport({start, start + span});
}

void TrendChart::touchEvent(QTouchEvent *event)
{
    const QList<QEventPoint> &points = event->points();
    if (event->type() == QEvent::TouchCancel) {
        cancel();
        event->accept();
        return;
    }
    int down = 0;
    // Counts fingers still down, including those just pressed.
    for (const QEventPoint &p : points)
        if (p.state() != QEventPoint::Released) ++down;
    // Two fingers down pinch using the first two points; the first such event only records the
    // start.
    if (down >= 2 && points.size() >= 2) {
        if (m_gesture != Gesture::Pinch) startPinch(points[0].position(), points[1].position());
        else pinch(points[0].position(), points[1].position());
        event->accept();
        return;
    }
    for (const QEventPoint &point : points) {
        // The first press claims the tracked id; other fingers are ignored until it lifts.
        if (point.state() == QEventPoint::Pressed && m_touchId < 0) {
            m_touchId = point.id();
            press(point.position(), kTouchSlop, false);
        } else if (point.id() != m_touchId) {
            continue;
        } else if (point.state() == QEventPoint::Updated && m_gesture != Gesture::Pinch) {
            move(point.position());
        } else if (point.state() == QEventPoint::Released) {
            m_touchId = -1;
            // Lifting a finger after a pinch ends it without a tap.
            if (m_gesture == Gesture::Pinch) {
                m_gesture = Gesture::None;
                setKeepTouchGrab(false);
            } else {
                release(point.position());
            }
        }
    }
    // When every finger is up, tracking resets even if no release for the tracked id was seen.
    if (down == 0) {
        m_touchId = -1;
        if (m_gesture == Gesture::Pinch) {
            m_gesture = Gesture::None;
            setKeepTouchGrab(false);
        }
    }
    event->accept();
}

void TrendChart::touchUngrabEvent() { cancel(); }

void TrendChart::wheelEvent(QWheelEvent *event)
{
    if (!m_state || m_state->empty()) {
        event->ignore();
        return;
    }
    const Layout l = layout();
    // Standard wheel notches are 120 units, so one notch gives 1 step.
    const double steps = event->angleDelta().y() / 120.0;
    const bool zoomIn = steps > 0;
    // Zooming in stops at the minimum span; zooming out works only while zoomed.
    const bool canZoom = zoomIn ? m_state->viewport().span() > TrendChartState::kMinWindowMs : m_state->zoomed();
    if (steps == 0 || !canZoom || !l.plot.contains(event->position())) {
        event->ignore(); // the page scrolls
        return;
    }
    // Zooms by 1.25 per step about the time under the pointer: one notch gives 1.25, one notch
    // back 0.8.
    m_state->zoomAt(qint64(std::llround(timeAt(l, event->position().x()))), std::pow(1.25, steps));
    event->accept();
}
