#pragma once

// The weekly program of a scheduler ("ClimatixScheduler"): its modes, its days
// of switching points, the JSON forms the user interface and the store use,
// and which mode is in force at a moment of the controller's clock.

#include "demo_host/house.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace demo::items {

// One mode a switching point can set.
struct SchedulerMode {
    QString label;    // configuration text (English key)
    QString color;    // hex text
    QJsonValue value; // what the controlled device takes, as "device::setValue" would
};

// From this time of day on (ms since midnight) the device is in `mode`.
struct SwitchPoint {
    int ms = 0;
    int mode = 0;
    friend bool operator==(const SwitchPoint &, const SwitchPoint &) = default;
};

using DayProgram = QList<SwitchPoint>; // in time order
using WeekProgram = QList<DayProgram>; // Monday first; the exception day eighth

constexpr int kMsPerDay = 86'400'000;
constexpr int kMaxPointsPerDay = 6;

// What the house document says about one scheduler.
struct SchedulerDefinition {
    QString id;
    QString device;  // the device it drives; empty: none
    QList<SchedulerMode> modes;
    bool exceptionDay = false;
    QList<std::pair<int, int>> exceptionDates; // month, day: these dates run the exception day
    QString defaultColor;
    WeekProgram defaultProgram; // dayCount() days

    [[nodiscard]] int dayCount() const { return exceptionDay ? 8 : 7; }
    // Reads the item's settings; throws HouseError naming the item and the setting.
    [[nodiscard]] static SchedulerDefinition fromItem(const Item &item, const House &house);
};

// A day as "scheduler::setDay" sends it: a JSON array of [ms, mode] pairs of
// whole numbers. Throws MethodError naming what is wrong; sorts by time.
[[nodiscard]] DayProgram parseDay(const QString &json, int modeCount);
[[nodiscard]] DayProgram parseDay(const QJsonValue &day, int modeCount);
[[nodiscard]] QJsonArray dayToJson(const DayProgram &day);

// The whole week as the store keeps it: an array of days.
[[nodiscard]] QString weekToJson(const WeekProgram &week);
// A stored week; nullopt when it does not fit (another day count, a mode the house no longer has).
[[nodiscard]] std::optional<WeekProgram> weekFromJson(const QString &json, int dayCount, int modeCount);

// The mode in force when weekday `day` (0 = Monday) begins: the last point of
// the days before it, going back round the week; -1 when the week has none.
// The exception day begins as if it followed a Sunday.
[[nodiscard]] int startMode(const WeekProgram &week, int day);

// Clock readings are ms since the epoch read as UTC wall-clock time, as the
// controller's clock ("controller::time") is shown.
// The day program a date runs: the exception day on an exception date, else its weekday's.
[[nodiscard]] int programDayOf(const SchedulerDefinition &def, QDate date);
// The mode in force at `wallMs`; -1 when none.
[[nodiscard]] int modeAt(const SchedulerDefinition &def, const WeekProgram &week, qint64 wallMs);
// The latest switching point at or before `wallMs` within the last eight days; nullopt when none.
[[nodiscard]] std::optional<qint64> lastSwitchAt(const SchedulerDefinition &def, const WeekProgram &week, qint64 wallMs);

// The state answer of "scheduler::state".
struct DayFlags {
    bool dirty = false;
    bool known = true;
    bool refreshing = false;
};
[[nodiscard]] QJsonObject stateJson(const SchedulerDefinition &def, const WeekProgram &week, const QList<DayFlags> &flags);
[[nodiscard]] QJsonArray modesJson(const SchedulerDefinition &def);

} // namespace demo::items
