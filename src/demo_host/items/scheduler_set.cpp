/*
 * Keeps the run-time state of each scheduler of the house: a committed week read from the store, a
 * working copy the user edits day by day with per-day dirty flags, and a refresh state ended by a
 * single-shot timer. The constructor fills every entry from the house's default program, and start
 * then replaces it with the stored one and drives the device. commit writes the working week to
 * the store and makes it the committed one, while refresh throws the working copy away and reads
 * the store again after kRefreshMs. tick compares each scheduler's latest switching point with the
 * clock reading of its last look and applies the mode again when a point was passed.
 */
#include "scheduler_set.h"

#include "device_state.h"
#include "item_support.h"

#include "demo_host/demo_log.h"
#include "demo_host/engine.h"

#include <QTimer>

namespace demo::items {

namespace {
// A mode's device value as "device::setValue" takes it; null: automatic.
QString valueArgument(const QJsonValue &v)
{
    // Arrays, objects and null all fall through to a null QString.
    if (v.isBool()) return boolText(v.toBool());
    if (v.isDouble()) return numberText(v.toDouble());
    if (v.isString()) return v.toString();
    return {};
}
} // namespace

SchedulerSet::SchedulerSet(Engine &engine, House &house) : m_engine(engine), m_house(house)
{
    for (const QString &id : house.schedulers()) {
        const Item &item = house.item(id);
        Entry e;
        // fromItem throws HouseError for a bad setting, so one bad scheduler stops the whole set
        // from being built.
        e.def = SchedulerDefinition::fromItem(item, house);
        e.controller = item.controller;
        // Until start reads the store, committed and working both hold the house's default
        // program, and no day is dirty.
        e.committed = e.def.defaultProgram;
        e.working = e.committed;
        e.dirty = QList<bool>(e.def.dayCount(), false);
        m_entries.insert(id, e);
    }
}

void SchedulerSet::start(const QString &configId)
{
    m_configId = configId;
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        Entry &e = it.value();
        // m_configId has to be set before this call, because readCommitted keys the store by
        // configuration id and scheduler id.
        e.committed = readCommitted(e);
        e.working = e.committed;
        applyModeNow(e);
    }
}

const SchedulerDefinition &SchedulerSet::definition(const QString &id) const { return entry(id).def; }

const SchedulerSet::Entry &SchedulerSet::entry(const QString &id) const
{
    const auto it = m_entries.constFind(id);
    if (it == m_entries.constEnd()) {
        (void)m_house.item(id); // an unknown id says so first
        throw MethodError(QStringLiteral("Item %1 is not a scheduler").arg(id));
    }
    return *it;
}

// The non-const form reuses the const lookup; the const_cast only removes the const view that
// std::as_const added.
SchedulerSet::Entry &SchedulerSet::entry(const QString &id) { return const_cast<Entry &>(std::as_const(*this).entry(id)); }

int SchedulerSet::dayIndex(const Entry &e, const QString &text) const
{
    // With an exception day dayCount is 8, so "7" picks the exception day; "8" or "-1" throws.
    const qint64 day = parseInteger(text, QStringLiteral("day"));
    if (day < 0 || day >= e.def.dayCount()) throw MethodError(QStringLiteral("Scheduler %1 has no day %2").arg(e.def.id, text));
    return int(day);
}

qint64 SchedulerSet::clockOf(const Entry &e) const
{
    // The controller's time is used only when the scheduler names a controller the house knows;
    // otherwise the engine's own clock is used.
    if (!e.controller.isEmpty() && m_house.controller(e.controller)) return m_engine.controllerTime(e.controller);
    return m_engine.nowMs();
}

WeekProgram SchedulerSet::readCommitted(const Entry &e) const
{
    const std::optional<QString> stored = m_engine.store().schedule(m_configId, e.def.id);
    // With nothing stored yet, the house's program stands as the committed one.
    if (!stored) return e.def.defaultProgram;
    if (auto week = weekFromJson(*stored, e.def.dayCount(), int(e.def.modes.size()))) return *week;
    // The house changed its modes or days since: its own program again.
    qCWarning(lcDemoHost).noquote() << "The stored program of" << e.def.id << "does not fit the house; using the house's";
    return e.def.defaultProgram;
}

QJsonObject SchedulerSet::state(const QString &id) const
{
    const Entry &e = entry(id);
    QList<DayFlags> flags;
    // Every day shares the one refreshing flag and is always reported as known; value(d) gives
    // false for a day past the end of the list.
    for (int d = 0; d < e.def.dayCount(); ++d) flags.append({e.dirty.value(d), true, e.refreshing});
    return stateJson(e.def, e.working, flags);
}

void SchedulerSet::setDay(const QString &id, const QString &dayText, const QString &dayJson)
{
    Entry &e = entry(id);
    const int day = dayIndex(e, dayText);
    // The day and its JSON are checked before the refreshing test, so a malformed request reports
    // its own error even while a refresh runs.
    const DayProgram program = parseDay(dayJson, int(e.def.modes.size()));
    if (e.refreshing) throw MethodError(QStringLiteral("Scheduler %1 is being read from its controller").arg(id));
    e.working[day] = program;
    e.dirty[day] = true;
    m_house.markChanged(id);
}

// Marks the day dirty without touching its program and without markChanged, so no update notice
// goes out.
void SchedulerSet::setDayDirtySilent(const QString &id, const QString &dayText)
{
    Entry &e = entry(id);
    e.dirty[dayIndex(e, dayText)] = true;
}

void SchedulerSet::commit(const QString &id)
{
    Entry &e = entry(id);
    // When setSchedule throws, committed and the dirty flags stay as they were, because the lines
    // after it do not run.
    m_engine.store().setSchedule(m_configId, id, weekToJson(e.working)); // throws when not kept: stays dirty
    e.committed = e.working;
    e.dirty.fill(false);
    m_house.markChanged(id);
    // applyModeNow reads committed, which by now holds the week just written.
    applyModeNow(e);
}

void SchedulerSet::refresh(const QString &id)
{
    Entry &e = entry(id);
    e.working = e.committed;
    e.dirty.fill(false);
    e.refreshing = true;
    // Each refresh takes a new generation, so timers left over from earlier refreshes find a
    // mismatch and do nothing.
    const quint64 generation = ++e.refreshGeneration;
    m_house.markChanged(id);
    // The timer has this object as its context, so the callback does not run once the set is
    // destroyed.
    QTimer::singleShot(kRefreshMs, this, [this, id, generation] { finishRefresh(id, generation); });
}

void SchedulerSet::finishRefresh(const QString &id, quint64 generation)
{
    Entry &e = entry(id);
    if (generation != e.refreshGeneration) return; // a later refresh runs on
    e.committed = readCommitted(e);
    e.working = e.committed;
    e.refreshing = false;
    m_house.markChanged(id);
}

void SchedulerSet::applyModeNow(Entry &e)
{
    // checkedAt moves even when there is no device or no mode, so tick measures from this moment.
    e.checkedAt = clockOf(e);
    if (e.def.device.isEmpty()) return;
    const int mode = modeAt(e.def, e.committed, e.checkedAt);
    // modeAt gives -1 when the week has no switching points; the device is then left alone.
    if (mode < 0) return;
    try {
        // A failed write is logged rather than thrown, so start and commit go on with the other
        // schedulers.
        writeValue(m_house, e.def.device, valueArgument(e.def.modes[mode].value));
    } catch (const MethodError &error) {
        qCWarning(lcDemoHost).noquote() << "Scheduler" << e.def.id << "cannot set" << e.def.device << ":" << error.text();
    }
}

void SchedulerSet::tick()
{
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        Entry &e = it.value();
        if (e.def.device.isEmpty()) continue;
        const qint64 now = clockOf(e);
        if (now < e.checkedAt) { // the clock was set back: look on from there
            e.checkedAt = now;
            continue;
        }
        // Example: checkedAt 07:59, now 08:01, a point at 08:00; last is 08:00, which is later
        // than 07:59, so the mode is applied. When no point was passed, only checkedAt moves on.
        const std::optional<qint64> last = lastSwitchAt(e.def, e.committed, now);
        if (last && *last > e.checkedAt) applyModeNow(e);
        else e.checkedAt = now;
    }
}

} // namespace demo::items
