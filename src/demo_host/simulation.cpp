/*
 * Turns each item's "sim" settings object into a compiled Rule once, at construction, and then
 * advances the house on each tick by walking those rules. The constructor looks up referenced
 * items through House::find and throws HouseError at the first bad rule. It also keeps a list of
 * alarms that have a repeating window and a list of clock tiles. tick() adds the elapsed seconds
 * to m_time and calls step() for each rule whose item is enabled. step() first runs the rule's own
 * toggle or cycle timer, then moves the item's value a share of the way toward targetOf().
 * Afterwards tick() marks clocks changed and raises or clears alarms according to where m_time
 * falls in each alarm's period.
 */
#include "simulation.h"

#include <QDateTime>
#include <QJsonObject>

#include <cmath>

namespace demo {

namespace {
// The message starts with the item id, so a bad rule names its device. Because it is [[noreturn]],
// callers need no return after it.
[[noreturn]] void fail(const Item &item, const QString &text) { throw HouseError("item " + item.id + ": sim " + text); }

// For these types the state is the integer raw, not value. Follow rules use this to choose which
// of the two to match against their map keys.
bool usesRaw(const Item &item)
{
    return item.type == QLatin1String("EnumDevice") || item.type == QLatin1String("Thermostat")
        || item.type == QLatin1String("BitFieldDevice") || item.type == QLatin1String("TimeDevice");
}

// A missing key returns the fallback. A present key that is not a JSON number throws. For example,
// "rate": "2" fails, while a missing rate gives the default 1.
double number(const QJsonObject &o, const char *key, const Item &item, double fallback)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined()) return fallback;
    if (!v.isDouble()) fail(item, QString::fromLatin1(key) + " must be a number");
    return v.toDouble();
}
} // namespace

Simulation::Simulation(House &house) : m_house(house)
{
    for (Item *item : house.items()) {
        const QJsonValue simValue = item->settings.value(QLatin1String("sim"));
        if (simValue.isUndefined()) continue;
        if (!simValue.isObject()) fail(*item, "must be an object");
        const QJsonObject sim = simValue.toObject();
        Rule r;
        r.item = item;
        // A rate of 1 covers the whole distance in one second, because step() caps rate*seconds at
        // 1.
        r.rate = number(sim, "rate", *item, 1);
        r.noise = number(sim, "noise", *item, 0);
        r.toggleEvery = number(sim, "toggleEvery", *item, 0);
        r.cycleEvery = number(sim, "cycleEvery", *item, 0);
        // Only the first present kind is used, in this order: towards, follow, wave, target. Any
        // later keys in the same object are ignored.
        if (sim.contains(QLatin1String("towards"))) {
            const QString id = sim.value(QLatin1String("towards")).toString();
            r.source = house.find(id);
            if (!r.source) fail(*item, "towards unknown item " + id);
            r.target = Rule::Target::Towards;
        } else if (sim.contains(QLatin1String("follow"))) {
            const QJsonObject f = sim.value(QLatin1String("follow")).toObject();
            const QString id = f.value(QLatin1String("device")).toString();
            r.source = house.find(id);
            if (!r.source) fail(*item, "follows unknown item " + id);
            // Map keys are JSON strings holding whole numbers. For example, {"1": 21.5} makes
            // source state 1 lead to 21.5; a key "on" or a string value throws.
            const QJsonObject values = f.value(QLatin1String("values")).toObject();
            for (auto it = values.begin(); it != values.end(); ++it) {
                bool ok = false;
                const qint64 key = it.key().toLongLong(&ok);
                if (!ok || !it.value().isDouble()) fail(*item, "follow values map whole numbers to numbers");
                r.map.append({key, it.value().toDouble()});
            }
            r.target = Rule::Target::Follow;
        } else if (sim.contains(QLatin1String("wave"))) {
            const QJsonObject w = sim.value(QLatin1String("wave")).toObject();
            // Without min or max the wave spans the item's own range, and without period it lasts
            // 600 seconds.
            r.a = number(w, "min", *item, item->min);
            r.b = number(w, "max", *item, item->max);
            r.period = number(w, "period", *item, 600);
            // A period of zero would divide by zero in targetOf().
            if (!(r.period > 0)) fail(*item, "wave period must be positive");
            r.target = Rule::Target::Wave;
        } else if (sim.contains(QLatin1String("target"))) {
            r.a = number(sim, "target", *item, 0);
            r.target = Rule::Target::Constant;
        }
        // A rule must either have a target or a timer; a "sim" object with neither is refused.
        if (r.target == Rule::Target::None && r.toggleEvery <= 0 && r.cycleEvery <= 0)
            fail(*item, "needs towards, follow, wave, target, toggleEvery or cycleEvery");
        m_rules.push_back(std::move(r));
    }
    // Only alarms with both durations positive get a clock. The clock keeps just the id and looks
    // the alarm up again on each tick.
    for (const Alarm &a : house.alarms())
        if (a.everySeconds > 0 && a.forSeconds > 0) m_alarms.push_back({a.id});
    for (const Item *item : house.items())
        if (item->type == QLatin1String("ClockWidget")) m_clocks.append(item->id);
}

double Simulation::targetOf(Rule &r)
{
    switch (r.target) {
    case Rule::Target::Towards:
        // A set-point device leads with its set-point, anything else with its reading.
        if (r.source->isDevice() && std::isfinite(r.source->setpoint) && r.source != r.item) return r.source->setpoint;
        // A rule that points at its own item aims at its set-point if it has one. Otherwise the
        // target equals the current value, so step() moves nothing.
        if (r.source == r.item) return std::isfinite(r.item->setpoint) ? r.item->setpoint : r.item->value;
        return r.source->value;
    case Rule::Target::Follow: {
        // The source value is rounded to the nearest whole number, so 0.6 matches key 1. A state
        // missing from the map returns the item's own value, which leaves it where it is.
        const qint64 key = usesRaw(*r.source) ? r.source->raw : qint64(std::llround(r.source->value));
        for (const auto &[state, value] : r.map)
            if (state == key) return value;
        return r.item->value;
    }
    case Rule::Target::Wave: {
        const double mid = (r.a + r.b) / 2, amp = (r.b - r.a) / 2;
        // With min 18, max 22 and period 600, mid is 20 and amp is 2. At m_time 150 the sine is 1,
        // giving 22; at 450 it gives 18.
        return mid + amp * std::sin(2 * M_PI * m_time / r.period);
    }
    case Rule::Target::Constant: return r.a;
    case Rule::Target::None: break;
    }
    return r.item->value;
}

void Simulation::step(Rule &r, double seconds)
{
    Item &item = *r.item;
    // When both timers are set, toggleEvery wins.
    if (r.toggleEvery > 0 || r.cycleEvery > 0) {
        r.sinceToggle += seconds;
        const double every = r.toggleEvery > 0 ? r.toggleEvery : r.cycleEvery;
        if (r.sinceToggle >= every) {
            // The counter is reset, not reduced, so any overshoot is dropped. With every = 5 and
            // one-second ticks, the item flips on the fifth tick.
            r.sinceToggle = 0;
            if (r.toggleEvery > 0) {
                // Any non-zero value becomes 0, and 0 becomes 1.
                m_house.setValue(item.id, item.value != 0 ? 0 : 1);
            } else if (!item.states.isEmpty()) {
                // The next enabled state after the current one, wrapping around.
                qsizetype at = 0;
                // If raw matches no state, the search starts from index 0. If several states share
                // the value, the last one counts.
                for (qsizetype i = 0; i < item.states.size(); ++i)
                    if (item.states[i].value == item.raw) at = i;
                // n runs from 1 to size, so the current state is tried last. A sole enabled
                // current state is set again, and with no enabled state nothing changes.
                for (qsizetype n = 1; n <= item.states.size(); ++n) {
                    const StateDef &s = item.states[(at + n) % item.states.size()];
                    if (s.enabled) {
                        m_house.setRaw(item.id, s.value);
                        break;
                    }
                }
            }
        }
    }
    // A rule with a timer only ends here.
    if (r.target == Rule::Target::None) return;

    double target = targetOf(r);
    // The noise is uniform in [-noise, noise), because generateDouble() returns values in [0, 1).
    if (r.noise > 0) target += (m_random.generateDouble() * 2 - 1) * r.noise;
    const double precision = item.readPrecision > 0 ? item.readPrecision : 0.01;
    const double distance = target - item.value;
    // Within half a step of the target the value stays put, so rounding cannot swing it back and
    // forth.
    if (std::abs(distance) < precision / 2) return;
    // Move a share of the way, at least one step of the shown precision, never past the target.
    double move = distance * std::min(1.0, r.rate * seconds);
    // With precision 0.1, distance 0.3, rate 0.1 and one second, move is 0.03. That is below one
    // step, so it becomes 0.1. With distance 0.06 it becomes 0.06, which does not pass the target.
    if (std::abs(move) < precision) move = std::copysign(std::min(precision, std::abs(distance)), distance);
    // The stored value stays on the grid of the shown precision.
    const double next = roundToPrecision(item.value + move, precision);
    m_house.setValue(item.id, next);
}

void Simulation::tick(double seconds)
{
    // Waves and alarm windows run on this simulated time, not on the wall clock.
    m_time += seconds;
    for (Rule &r : m_rules) {
        // Disabled items skip their timers too, so their toggle counters do not advance meanwhile.
        if (r.item->disabled) continue;
        step(r, seconds);
    }
    // Only watched items reach the user interface: a clock not on screen costs nothing.
    for (const QString &clock : m_clocks) m_house.markChanged(clock);
    if (m_alarms.empty()) return;
    // Wall-clock time only stamps the raise and clear.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    for (AlarmClock &clock : m_alarms) {
        for (const Alarm &a : m_house.alarms()) {
            if (a.id != clock.alarm) continue;
            // Each period ends with its alarm window, so the first alarm comes after a while.
            const qint64 cycle = qint64(m_time) / a.everySeconds;
            const bool inWindow = qint64(m_time) % a.everySeconds >= a.everySeconds - a.forSeconds;
            if (inWindow && clock.cycleRaised != cycle) {
                clock.cycleRaised = cycle;
                m_house.raiseAlarm(a.id, now);
            } else if (!inWindow && a.active && clock.cycleRaised >= 0) {
                m_house.clearAlarm(a.id, now);
            }
            break;
        }
    }
}

} // namespace demo
