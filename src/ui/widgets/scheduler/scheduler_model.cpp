/*
 * Parses the host's scheduler answers and does the arithmetic for entries on the week canvas.
 * SchedulerState::fromJson throws when the list of days is missing, but turns any malformed day
 * into a default-built day instead of failing the whole answer. computeCanvasRect turns an entry's
 * start into a band that reaches the next entry. During a drag, the vertical position is turned
 * back into a time, with a finer step the farther the finger moves sideways. schedulerDayJson
 * writes one day's entries back as pairs of time and mode.
 */
#include "scheduler_model.h"

#include "model/config_theme.h"
#include "model/host_answer.h"
#include "utils/errors.h"
#include "utils/translation.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

namespace {
// A JSON number that is a whole int.
std::optional<int> wholeInt(const QJsonValue &value)
{
    // Only JSON numbers are accepted; a string such as "5" is rejected.
    if (!value.isDouble()) return std::nullopt;
    const double d = value.toDouble();
    // Rejects fractions, NaN, infinities and values outside int before the cast, since an
    // out-of-range double converted to int is undefined behaviour.
    if (!std::isfinite(d) || d != std::floor(d) || d < INT_MIN || d > INT_MAX) return std::nullopt;
    return int(d);
}

std::optional<bool> truth(const QJsonObject &object, const char *member)
{
    const QJsonValue value = object.value(QLatin1String(member));
    // A missing member, or a non-bool such as 0, counts as absent.
    if (!value.isBool()) return std::nullopt;
    return value.toBool();
}
} // namespace

// SchedulerDay

SchedulerDay SchedulerDay::fromJson(const QJsonValue &json)
{
    SchedulerDay unknown;
    if (!json.isObject()) return unknown;
    const QJsonObject object = json.toObject();
    const auto dirty = truth(object, "dirty");
    const auto known = truth(object, "known");
    const auto refreshing = truth(object, "refreshing");
    const auto defaultMode = wholeInt(object.value(QLatin1String("currentDefaultMode")));
    const QJsonValue events = object.value(QLatin1String("events"));
    // All five members are required; any one missing or of the wrong type yields the default-built
    // day.
    if (!dirty || !known || !refreshing || !defaultMode || !events.isArray()) return unknown;

    SchedulerDay day;
    day.dirty = *dirty;
    day.known = *known;
    day.refreshing = *refreshing;
    day.currentDefaultMode = *defaultMode;
    for (const QJsonValue &element : events.toArray()) {
        // toObject on a non-object yields an empty object, and the isObject check below rejects
        // that element.
        const QJsonObject event = element.toObject();
        const auto time = wholeInt(event.value(QLatin1String("time")));
        const auto mode = wholeInt(event.value(QLatin1String("mode")));
        // A time must be a minute of the day, 0 to 1439. A single bad event discards the whole
        // day, not just that event.
        if (!element.isObject() || !time || !mode || *time < 0 || *time >= 24 * 60 || *mode < 0) return unknown;
        day.events.append({*time, *mode});
    }
    return day;
}

// SchedulerState

bool SchedulerState::known() const
{
    // A day index that day() cannot reach counts as not known.
    for (int d = 0; d < dayCount(); ++d)
        if (!day(d) || !day(d)->known) return false;
    return true;
}

bool SchedulerState::refreshing() const
{
    return std::any_of(days.begin(), days.end(), [](const SchedulerDay &d) { return d.refreshing; });
}

const SchedulerDay *SchedulerState::day(int index) const
{
    return index >= 0 && index < days.size() ? &days[index] : nullptr;
}

SchedulerDay *SchedulerState::day(int index) { return index >= 0 && index < days.size() ? &days[index] : nullptr; }

SchedulerState SchedulerState::fromJson(const QString &answer)
{
    const QString what = QStringLiteral("scheduler::state");
    const QJsonObject object = HostAnswer::object(HostAnswer::parseJson(answer, what), what);
    const QJsonValue days = object.value(QLatin1String("days"));
    if (!days.isArray()) throw VeltranoError(what + QStringLiteral(": the answer has no list of days"));
    SchedulerState state;
    // exceptionDay is false when it is absent or not a bool.
    state.exceptionDay = object.value(QLatin1String("exceptionDay")).toBool(false);
    for (const QJsonValue &day : days.toArray()) state.days.append(SchedulerDay::fromJson(day));
    return state;
}

// SchedulerMode

QCoro::Task<SchedulerMode> SchedulerMode::fromJson(QJsonValue json)
{
    const QString what = QStringLiteral("Scheduler mode");
    const QJsonObject object = HostAnswer::object(json, what);
    const QString label = HostAnswer::text(object, QStringLiteral("label"), what);
    const QString color = HostAnswer::optionalText(object, QStringLiteral("color"), what);
    SchedulerMode mode;
    // A colour that hexToColor cannot read falls back to kUnreadable instead of throwing.
    mode.color = ConfigTheme::hexToColor(color).value_or(QColor::fromRgba(kUnreadable));
    mode.label = co_await Translation::of(label);
    co_return mode;
}

// SchedulerEntry

SchedulerEntry::SchedulerEntry(int day, int hour, int minute, int mode, QColor color)
    : day(day), hour(hour), minute(minute), mode(mode)
{
    setColor(color);
}

void SchedulerEntry::setColor(const QColor &color)
{
    m_color = color;
    m_bandColor = color;
    // The band uses the entry's colour at alpha 150 of 255.
    m_bandColor.setAlpha(150);
}

QString SchedulerEntry::timeText() const
{
    // Example: hour 7, minute 5 gives "7:05"; the hour is not padded.
    return QString::number(hour) + u':' + QStringLiteral("%1").arg(minute, 2, 10, QLatin1Char('0'));
}

void SchedulerEntry::computeCanvasRect(const SchedulerGeometry &geometry, std::optional<int> nextMinutes)
{
    // An entry lasts until the next one, and the last one reaches the bottom of the grid. Example:
    // 8:00 followed by 10:30 lasts 150 minutes, so the band is 2.5 row heights tall.
    const int duration = nextMinutes.value_or(geometry.bottomMinutes()) - minutesSinceDayStart();
    const double top = geometry.hourY(hour) + minute * geometry.rh / 60;
    m_rect = QRectF(day * geometry.cw, top, geometry.cw, duration / 60.0 * geometry.rh);
}

void SchedulerEntry::startDrag(QPointF offset)
{
    m_dragType = SchedulerDragType::topHandle;
    m_dragStart = offset;
    m_dragDelta = {};
}

void SchedulerEntry::endDrag()
{
    m_dragDelta = {};
    m_dragType = SchedulerDragType::none;
    m_fineAnchor.reset();
}

int SchedulerEntry::dragStep(QPointF offset, double cw)
{
    // Once fine mode is reached it stays for the rest of the drag, until endDrag clears the
    // anchor.
    if (m_fineAnchor) return 1;
    const double dx = std::abs(offset.x() - m_dragStart.x());
    // Example with cw 40: up to 40 px sideways from the start the step is an hour, up to 80 px it
    // is 15 minutes, and beyond that it is one minute.
    if (dx < cw) return 60;
    if (dx < 2 * cw) return 15;
    m_fineAnchor = offset;
    return 1;
}

std::pair<int, int> SchedulerEntry::timeAt(double y, double rh, int step)
{
    // std::round rounds halves away from zero.
    const double k = std::round((y - rh) / (rh * step / 60.0));
    if (k < 0) return {0, 0};
    // Anything at or past 24 hours clamps to 23:59, which need not be a multiple of the step.
    if (k * step >= 1440) return {23, 59};
    const int minutes = int(k) * step;
    return {minutes / 60, minutes % 60};
}

void SchedulerEntry::updateDrag(QPointF offset, const SchedulerGeometry &geometry)
{
    m_dragDelta = offset - m_dragStart;
    const int step = dragStep(offset, geometry.cw);
    // dragStep still runs first, so fine mode can be entered even when the time is not moved. Only
    // top-handle drags change the time, and a zero row height would divide by zero in timeAt.
    if (m_dragType != SchedulerDragType::topHandle || geometry.rh <= 0) return;
    // In fine mode, travel beyond the anchor counts one twelfth; 60 px down moves the time as 5 px
    // would.
    const double y = m_fineAnchor ? m_fineAnchor->y() + (offset.y() - m_fineAnchor->y()) / 12 : offset.y();
    std::tie(hour, minute) = timeAt(y, geometry.rh, step);
}

bool SchedulerEntry::before(const SchedulerEntry &a, const SchedulerEntry &b)
{
    if (a.day != b.day) return a.day < b.day;
    return a.minutesSinceDayStart() < b.minutesSinceDayStart();
}

QString schedulerDayJson(const QList<const SchedulerEntry *> &entries)
{
    QJsonArray day;
    for (const SchedulerEntry *entry : entries)
        day.append(QJsonArray{double(entry->millisSinceDayStart()), entry->mode});
    return QString::fromUtf8(QJsonDocument(day).toJson(QJsonDocument::Compact));
}
