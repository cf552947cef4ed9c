#pragma once

#include <QColor>
#include <QCoro/QCoroTask>
#include <QJsonValue>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>

// The weekly program of a scheduler as the host core describes it, and the
// switching points the week canvas draws and drags.

// One switching point of a day: from `time` (minutes since midnight) on, the
// device is in mode `mode`.
struct SchedulerEvent {
    int time = 0;
    int mode = 0;
    friend bool operator==(const SchedulerEvent &, const SchedulerEvent &) = default;
};

// One column of the week.
struct SchedulerDay {
    bool dirty = false;     // changed here, not yet written to the controller
    bool known = false;     // the host core has read it from the controller
    bool refreshing = false; // the host core is reading it right now
    int currentDefaultMode = -1; // the mode in force when the day begins; -1 for none
    QList<SchedulerEvent> events;

    // A day object of the state answer. Any member of the wrong type makes
    // the whole day unknown (and empty): a bad answer never shows a wrong program.
    [[nodiscard]] static SchedulerDay fromJson(const QJsonValue &json);
};

// The answer of "scheduler::state".
struct SchedulerState {
    bool exceptionDay = false;
    QList<SchedulerDay> days;

    [[nodiscard]] int dayCount() const { return exceptionDay ? 8 : 7; }
    // Every day of the program's columns is known (a missing column is not).
    [[nodiscard]] bool known() const;
    [[nodiscard]] bool refreshing() const;
    // The day of column `day`, or null when the answer has no such column.
    [[nodiscard]] const SchedulerDay *day(int day) const;
    [[nodiscard]] SchedulerDay *day(int day);

    // Throws VeltranoError when the answer is not an object with a list of
    // days (the previous program stays on screen); single bad days are unknown.
    [[nodiscard]] static SchedulerState fromJson(const QString &answer);
};

// One mode of a scheduler, as "scheduler::modes" lists them.
struct SchedulerMode {
    QString label; // translated
    QColor color;  // grey when the host's text is no colour

    static constexpr QRgb kUnreadable = 0xFF9E9E9E;
    // Checks and translates one element of the list (one cached host call).
    [[nodiscard]] static QCoro::Task<SchedulerMode> fromJson(QJsonValue json);
};

// A place on the canvas: the column and the row under it; minute is always 0.
struct SchedulerPoint {
    int day = 0;
    int row = 0;
    int minute = 0;
    friend bool operator==(const SchedulerPoint &, const SchedulerPoint &) = default;
};

// What the canvas geometry depends on: set at every layout of the week.
struct SchedulerGeometry {
    double cw = 0; // column width
    double rh = 0; // row height
    int rows = 24; // 25 when the screen has a bottom inset
    int dayCount = 7;

    // The hour line of hour h (0 to 24).
    [[nodiscard]] double hourY(double hours) const { return (hours + 1) * rh; }
    [[nodiscard]] double canvasHeight() const { return (rows + 2) * rh; }
    // Minutes from midnight down to the bottom of the canvas.
    [[nodiscard]] int bottomMinutes() const { return (rows + 1) * 60; }
};

enum class SchedulerDragType { none, topHandle };

// One switching point on the canvas: its time and mode, its rectangle and,
// while a finger holds its handle, the drag.
class SchedulerEntry {
public:
    SchedulerEntry(int day, int hour, int minute, int mode, QColor color);

    int day = 0;
    int hour = 0;
    int minute = 0;
    int mode = 0;

    [[nodiscard]] const QColor &color() const { return m_color; }
    // Also makes the band (alpha 150) and handle colours.
    void setColor(const QColor &color);
    [[nodiscard]] const QColor &bandColor() const { return m_bandColor; }

    [[nodiscard]] int minutesSinceDayStart() const { return hour * 60 + minute; }
    [[nodiscard]] qint64 millisSinceDayStart() const { return hour * 3'600'000LL + minute * 60'000LL; }
    // "7:05".
    [[nodiscard]] QString timeText() const;

    // Left d × cw, top at the entry's time, as tall as its duration: to
    // `nextMinutes` (the next later entry of the day) or to the bottom of the canvas.
    void computeCanvasRect(const SchedulerGeometry &geometry, std::optional<int> nextMinutes);
    [[nodiscard]] const QRectF &canvasRect() const { return m_rect; }
    // The centre of the handle: the top centre of the canvas rectangle.
    [[nodiscard]] QPointF handleCentre() const { return {m_rect.center().x(), m_rect.top()}; }

    [[nodiscard]] SchedulerDragType dragType() const { return m_dragType; }
    [[nodiscard]] std::optional<QPointF> fineAnchor() const { return m_fineAnchor; }
    void startDrag(QPointF offset);
    // Moves the time to the finger's height, in steps of 60, 15 or 1 minutes
    // by how far the finger went sideways (two column widths fix the fine
    // step until the drag ends, slowing vertical movement twelvefold). The
    // rectangle is recomputed by the caller, which knows the next entry.
    void updateDrag(QPointF offset, const SchedulerGeometry &geometry);
    void endDrag();

    // The step in minutes the finger's sideways distance chooses now (sets
    // the fine anchor at two column widths).
    [[nodiscard]] int dragStep(QPointF offset, double cw);
    // The time at height `y` in steps of `step` minutes: rounding halves
    // away from zero, above 0:00 gives 0:00, 24:00 and below give 23:59.
    [[nodiscard]] static std::pair<int, int> timeAt(double y, double rh, int step);

    // Orders by day, then by time.
    [[nodiscard]] static bool before(const SchedulerEntry &a, const SchedulerEntry &b);

private:
    QColor m_color;
    QColor m_bandColor;
    QRectF m_rect;
    SchedulerDragType m_dragType = SchedulerDragType::none;
    QPointF m_dragStart;
    QPointF m_dragDelta;
    std::optional<QPointF> m_fineAnchor;
};

// The day as "scheduler::setDay" takes it: [[ms since midnight, mode], ...]
// in the given order; "[]" for none.
[[nodiscard]] QString schedulerDayJson(const QList<const SchedulerEntry *> &entries);
