#pragma once

#include <QPixmap>
#include <QPainter>
#include <QSizeF>

class SchedulerWidgetState;
class SchedulerEntry;

// Which columns a drawing covers: all, all but one, or one.
struct SchedulerDays {
    int only = -1;
    int skip = -1;
    [[nodiscard]] bool operator()(int day) const { return (only < 0 || day == only) && day != skip; }
};

// The week without the dragged day, drawn once when a drag begins: every
// frame of the drag then copies it and draws only the column that moves.
struct SchedulerBackdrop {
    QPixmap image;
    const SchedulerEntry *dragged = nullptr;
    int revision = -1;
    QSizeF size;
    double cw = 0;
    double rh = 0;
};

// The three drawings of the week view. All read the tile's state and its
// geometry; the canvas also runs the drag bookkeeping of each frame.

// The canvas: grid dots, default bands, switching points, the controller-time
// marker, the tooltip of a drag and the overlay of days not (yet) known.
class SchedulerEntriesPainter {
public:
    explicit SchedulerEntriesPainter(SchedulerWidgetState &state, SchedulerBackdrop *backdrop = nullptr)
        : m_state(state), m_backdrop(backdrop)
    {
    }

    void paint(QPainter &painter, QSizeF size);
    void paintTime(QPainter &painter);
    void paintTooltip(QPainter &painter);
    void paintOverlay(QPainter &painter, int day);

private:
    // Background, dots, default bands and switching points of `days`.
    void paintWeek(QPainter &painter, QSizeF size, SchedulerDays days);
    void paintDefaultBands(QPainter &painter, SchedulerDays days);
    // The backdrop for a drag of `dragged`, made anew when it is not for this drag and size.
    const QPixmap *backdropFor(const QPainter &painter, QSizeF size, const SchedulerEntry &dragged);
    SchedulerWidgetState &m_state;
    SchedulerBackdrop *m_backdrop;
};

// A dot at every hour line of every column.
struct SchedulerLines {
    static void paint(const SchedulerWidgetState &state, QPainter &painter, SchedulerDays days = {});
};

// The weekday names over the columns, changed days in the warning colours.
struct DayLegend {
    static void paint(const SchedulerWidgetState &state, QPainter &painter, QSizeF size);
};

// Every second hour number, and a tick at every hour line.
struct HourLegend {
    static void paint(const SchedulerWidgetState &state, QPainter &painter);
};
