#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickPaintedItem>
#include <QTimer>

#include <optional>

#include "widgets/scheduler/scheduler_painters.h"
#include "widgets/scheduler/scheduler_widget.h"

// A painted strip of the week view that repaints whenever its tile changes.
class SchedulerPaintedItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(SchedulerWidgetState *state READ state WRITE setState NOTIFY stateChanged)
public:
    explicit SchedulerPaintedItem(QQuickItem *parent = nullptr);

    [[nodiscard]] SchedulerWidgetState *state() const { return m_state; }
    void setState(SchedulerWidgetState *state);

Q_SIGNALS:
    void stateChanged();

protected:
    QPointer<SchedulerWidgetState> m_state;
};

// The strip of weekday names.
class SchedulerDayLegend : public SchedulerPaintedItem {
    Q_OBJECT
    QML_ELEMENT
public:
    using SchedulerPaintedItem::SchedulerPaintedItem;
    void paint(QPainter *painter) override;
};

// The strip of hour numbers.
class SchedulerHourLegend : public SchedulerPaintedItem {
    Q_OBJECT
    QML_ELEMENT
public:
    using SchedulerPaintedItem::SchedulerPaintedItem;
    void paint(QPainter *painter) override;
};

// The week canvas. It tells taps, long presses and vertical drags of one
// finger or the mouse apart and hands them to the tile's state. A press on a
// handle keeps the pointer from enclosing views, so the drag moves the point;
// elsewhere an enclosing view may take the pointer and scroll.
class SchedulerCanvas : public SchedulerPaintedItem {
    Q_OBJECT
    QML_ELEMENT
public:
    static constexpr int kLongPressMs = 500;

    explicit SchedulerCanvas(QQuickItem *parent = nullptr);
    void paint(QPainter *painter) override;

    // How long the last paint took (benchmarks).
    [[nodiscard]] qint64 lastPaintNs() const { return m_lastPaintNs; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseUngrabEvent() override;
    void touchEvent(QTouchEvent *event) override;
    void touchUngrabEvent() override;

private:
    void press(QPointF position, double slop);
    void move(QPointF position);
    void release();
    void cancel();
    void onLongPress();

    QTimer m_longPress;
    std::optional<QPointF> m_press;
    double m_slop = 0;
    bool m_dragStarted = false;
    int m_touchId = -1;
    qint64 m_lastPaintNs = 0;
    SchedulerBackdrop m_backdrop;
};
