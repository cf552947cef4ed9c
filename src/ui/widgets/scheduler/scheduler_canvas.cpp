/*
 * Paints the scheduler's week strips and turns pointer input on the week canvas into the tile
 * state's gestures. Each painted item repaints on its state's rebuilt, geometryChanged and repaint
 * signals. The canvas follows one pointer at a time. press records the start and arms the
 * long-press timer. move starts a vertical drag once the vertical travel exceeds the slop. release
 * ends the drag or reports a tap. The timer, a cancel or an ungrab can end a gesture early, and an
 * unset m_press means no gesture is under way.
 */
#include "scheduler_canvas.h"

#include "widgets/scheduler/scheduler_painters.h"
#include "widgets/scheduler/scheduler_widget.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleHints>
#include <QTouchEvent>

#include <cmath>

namespace {
// How far a finger or the mouse moves before a press becomes a drag.
constexpr double kTouchSlop = 18;
constexpr double kMouseSlop = 4;
} // namespace

// SchedulerPaintedItem

SchedulerPaintedItem::SchedulerPaintedItem(QQuickItem *parent) : QQuickPaintedItem(parent) {}

void SchedulerPaintedItem::setState(SchedulerWidgetState *state)
{
    if (state == m_state) return;
    // Every connection from the old state to this item is cut first, so a replaced state no longer
    // triggers repaints and reconnecting adds no duplicates.
    if (m_state) disconnect(m_state, nullptr, this, nullptr);
    m_state = state;
    if (state) {
        connect(state, &SchedulerWidgetState::rebuilt, this, [this] { update(); });
        connect(state, &SchedulerWidgetState::geometryChanged, this, [this] { update(); });
        connect(state, &SchedulerWidgetState::repaint, this, [this] { update(); });
    }
    emit stateChanged();
    update();
}

void SchedulerDayLegend::paint(QPainter *painter)
{
    if (!m_state) return;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing);
    DayLegend::paint(*m_state, *painter, size());
}

void SchedulerHourLegend::paint(QPainter *painter)
{
    if (!m_state) return;
    painter->setRenderHint(QPainter::Antialiasing);
    HourLegend::paint(*m_state, *painter);
}

// SchedulerCanvas

SchedulerCanvas::SchedulerCanvas(QQuickItem *parent) : SchedulerPaintedItem(parent)
{
    // The canvas is declared opaque, so what lies beneath it need not be blended.
    setOpaquePainting(true);
    setAcceptedMouseButtons(Qt::LeftButton);
    setAcceptTouchEvents(true);
    m_longPress.setSingleShot(true);
    m_longPress.setInterval(kLongPressMs);
    connect(&m_longPress, &QTimer::timeout, this, &SchedulerCanvas::onLongPress);
}

void SchedulerCanvas::paint(QPainter *painter)
{
    QElapsedTimer timer;
    timer.start();
    // The painter gets the backdrop by pointer, so what it stores there carries over to the next
    // paint.
    if (m_state) SchedulerEntriesPainter(*m_state, &m_backdrop).paint(*painter, size());
    if (!m_state || !m_state->draggedEntry()) m_backdrop = {}; // kept only while a drag lasts
    m_lastPaintNs = timer.nsecsElapsed();
}

void SchedulerCanvas::press(QPointF position, double slop)
{
    if (!m_state) return;
    m_press = position;
    // The slop depends on the pointer: 18 for a finger, 4 for the mouse.
    m_slop = slop;
    m_dragStarted = false;
    // A handle under the finger: the drag is ours, not the page's.
    const bool onHandle = m_state->touchEnabled() && m_state->getEntry(position);
    setKeepMouseGrab(onHandle);
    setKeepTouchGrab(onHandle);
    m_state->tapDown(position);
    // The single-shot timer fires onLongPress after kLongPressMs unless a move past the slop, a
    // release or a cancel stops it first.
    m_longPress.start();
}

void SchedulerCanvas::move(QPointF position)
{
    if (!m_press || !m_state) return;
    const QPointF moved = position - *m_press;
    if (!m_dragStarted) {
        // Any travel past the slop, sideways included, stops the long press, but only vertical
        // travel starts a drag. With touch slop 18, a move of (20, 5) stops the timer yet stays a
        // press, while (0, 19) starts the drag.
        if (std::hypot(moved.x(), moved.y()) > m_slop) m_longPress.stop();
        if (std::abs(moved.y()) <= m_slop) return;
        m_dragStarted = true;
        m_state->verticalDragStart();
    }
    // Once the drag has started, every move updates it, including moves back within the slop.
    m_state->verticalDragUpdate(position);
}

void SchedulerCanvas::release()
{
    m_longPress.stop();
    // The flag is read before it is reset, to choose between ending a drag and reporting a tap.
    const bool dragged = m_dragStarted;
    m_press.reset();
    m_dragStarted = false;
    setKeepMouseGrab(false);
    setKeepTouchGrab(false);
    if (!m_state) return;
    if (dragged)
        m_state->verticalDragEnd();
    else
        m_state->tapUp();
}

void SchedulerCanvas::cancel()
{
    // Without a press under way there is nothing to cancel, and the state hears nothing.
    if (!m_press) return;
    m_longPress.stop();
    m_press.reset();
    m_dragStarted = false;
    m_touchId = -1;
    if (m_state) m_state->cancelGesture();
}

void SchedulerCanvas::onLongPress()
{
    if (!m_press || !m_state || m_dragStarted) return;
    const QPointF at = *m_press;
    m_press.reset(); // the rest of this touch opens nothing more
    // The grabs are released so an enclosing view may take the pointer again after the long press.
    setKeepMouseGrab(false);
    setKeepTouchGrab(false);
    m_state->longPress(at, this);
}

void SchedulerCanvas::mousePressEvent(QMouseEvent *event)
{
    press(event->position(), kMouseSlop);
    event->accept();
}

void SchedulerCanvas::mouseMoveEvent(QMouseEvent *event)
{
    move(event->position());
    event->accept();
}

void SchedulerCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    // After a long press m_press is already cleared, so the release still reaches the state as a
    // tapUp on its own.
    if (m_press || m_dragStarted) release();
    else if (m_state) m_state->tapUp();
    event->accept();
}

void SchedulerCanvas::mouseUngrabEvent() { cancel(); }

void SchedulerCanvas::touchEvent(QTouchEvent *event)
{
    for (const QEventPoint &point : event->points()) {
        // Only the first finger down while no gesture is under way is followed; points of other
        // fingers are skipped.
        if (point.state() == QEventPoint::Pressed && m_touchId < 0 && !m_press) {
            m_touchId = point.id();
            press(point.position(), kTouchSlop);
        } else if (point.id() != m_touchId) {
            continue;
        } else if (point.state() == QEventPoint::Updated) {
            move(point.position());
        } else if (point.state() == QEventPoint::Released) {
            m_touchId = -1;
            if (m_press || m_dragStarted) release();
            else if (m_state) m_state->tapUp();
        }
    }
    // A TouchCancel ends the gesture after the points it carries have been handled.
    if (event->type() == QEvent::TouchCancel) cancel();
    event->accept();
}

void SchedulerCanvas::touchUngrabEvent() { cancel(); }
