/*
 * Produces simulated trend history. configuredTrends reads and checks one TrendsWidget's "trends"
 * array against the house, and houseTrends gathers these over all trend widgets, one per address.
 * resolveInterval turns a named interval or a JSON [from, to] pair into a TimeRange.
 * TrendGenerator seeds its randomness from a hash of the device address, so for the same device
 * settings a given time always gets the same value. Numbers follow a daily curve plus per-minute
 * noise and are kept more sparsely the older they are; enumerations change state at random whole
 * hours.
 */
#include "trend_history.h"

#include "item_support.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <cmath>
#include <numbers>

namespace demo::items {

namespace {

// All times are milliseconds since the epoch.
constexpr qint64 kMinute = 60'000;
constexpr qint64 kHour = 60 * kMinute;
constexpr qint64 kDay = 24 * kHour;

[[noreturn]] void badTrend(const Item &widget, int index, const QString &why)
{
    // Gives messages such as "Trend 2 of w1 is not an object".
    throw MethodError(QStringLiteral("Trend %1 of %2 %3").arg(index).arg(widget.id, why));
}

// Stable across runs and machines (qHash is seeded per process).
quint64 fnv1a(const QString &text)
{
    // The 64-bit FNV-1a offset basis and prime, applied to each UTF-8 byte in turn.
    quint64 h = 1469598103934665603ULL;
    for (const char c : text.toUtf8()) {
        h ^= quint8(c);
        h *= 1099511628211ULL;
    }
    return h;
}

// Scrambles a 64-bit value so that neighbouring inputs give unrelated outputs. uniform and
// enumSamples draw their choices from it.
quint64 mix(quint64 x)
{
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

// A uniform number in [0, 1) for (seed, n).
double uniform(quint64 seed, qint64 n) { return double(mix(seed ^ mix(quint64(n))) >> 11) * 0x1.0p-53; }

// Rounds toward negative infinity for a positive b: floorDiv(-1, 60000) is -1, where plain
// division gives 0. This keeps minute, hour and day slots aligned before the epoch too.
qint64 floorDiv(qint64 a, qint64 b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

} // namespace

// Each entry must be an object whose type is NUMBER (the default) or ENUM. "shown" defaults to
// true. targetUid defaults to the address for an enumeration and to empty for a number. The
// address must name a device, and an enumeration's targetUid must name an item. One bad entry
// throws for the whole widget and names its index.
QList<TrendDef> configuredTrends(const House &house, const Item &widget)
{
    QList<TrendDef> out;
    const QJsonArray trends = arraySetting(widget, QStringLiteral("trends"));
    for (int i = 0; i < trends.size(); ++i) {
        if (!trends[i].isObject()) badTrend(widget, i, QStringLiteral("is not an object"));
        const QJsonObject o = trends[i].toObject();
        TrendDef t;
        t.label = o.value(QLatin1String("label")).toString();
        t.address = o.value(QLatin1String("address")).toString();
        t.color = o.value(QLatin1String("color")).toString();
        t.shown = o.value(QLatin1String("shown")).toBool(true);
        const QString type = o.value(QLatin1String("type")).toString(QStringLiteral("NUMBER"));
        if (type != QLatin1String("NUMBER") && type != QLatin1String("ENUM")) badTrend(widget, i, QStringLiteral("has an unknown type ") + type);
        t.isEnum = type == QLatin1String("ENUM");
        t.targetUid = o.value(QLatin1String("targetUid")).toString(t.isEnum ? t.address : QString());
        if (t.label.isEmpty() || t.address.isEmpty()) badTrend(widget, i, QStringLiteral("needs a label and an address"));
        const Item *device = house.find(t.address);
        if (!device || !device->isDevice()) badTrend(widget, i, QStringLiteral("samples no device: ") + t.address);
        if (t.isEnum && !house.find(t.targetUid)) badTrend(widget, i, QStringLiteral("names its states by an unknown item: ") + t.targetUid);
        out.append(t);
    }
    return out;
}

// Widgets are read in house.items() order, and the first definition of an address wins. Any widget
// with a bad entry makes the whole call throw.
QList<TrendDef> houseTrends(const House &house)
{
    QList<TrendDef> out;
    QSet<QString> seen;
    for (const Item *item : house.items()) {
        if (item->type != QLatin1String("TrendsWidget")) continue;
        for (const TrendDef &t : configuredTrends(house, *item))
            if (!seen.contains(t.address)) {
                seen.insert(t.address);
                out.append(t);
            }
    }
    return out;
}

const QStringList &intervalNames()
{
    // The order matches spans in resolveInterval: the first seven names index it, and EVERYTHING,
    // the last, has no span.
    static const QStringList names = {QStringLiteral("LAST_HOUR"),     QStringLiteral("LAST_24_HOURS"), QStringLiteral("LAST_WEEK"),
                                      QStringLiteral("LAST_MONTH"),    QStringLiteral("LAST_3_MONTHS"), QStringLiteral("LAST_6_MONTHS"),
                                      QStringLiteral("LAST_YEAR"),     QStringLiteral("EVERYTHING")};
    return names;
}

TimeRange resolveInterval(const QString &text, qint64 now)
{
    static const qint64 spans[] = {kHour, kDay, 7 * kDay, 30 * kDay, 91 * kDay, 182 * kDay, 365 * kDay};
    const qsizetype named = intervalNames().indexOf(text);
    // A named span ends at now: "LAST_24_HOURS" with now 100 000 000 gives {13 600 000, 100 000
    // 000}.
    if (named >= 0 && named < qsizetype(std::size(spans))) return {now - spans[named], now};
    if (text == QLatin1String("EVERYTHING")) return {std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()};
    const QString bad = QStringLiteral("Unknown trend interval ") + text;
    // Any other text must be a JSON array of two whole numbers, such as "[0, 3600000]".
    if (!text.startsWith(u'[')) throw MethodError(bad);
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    const QJsonArray a = doc.array();
    if (!doc.isArray() || a.size() != 2) throw MethodError(bad);
    qint64 ends[2];
    for (int i = 0; i < 2; ++i) {
        // Whole numbers only; a JSON number is a double, so check it stays whole.
        const double d = a[i].toDouble(std::nan(""));
        // A non-number fails isDouble. The 9e15 bound stays below 2^53, where doubles still hold
        // every whole number.
        if (!a[i].isDouble() || d != std::floor(d) || std::abs(d) > 9e15) throw MethodError(bad);
        ends[i] = qint64(d);
    }
    // Equal ends are accepted.
    if (ends[0] > ends[1]) throw MethodError(bad + QStringLiteral(": it ends before it starts"));
    return {ends[0], ends[1]};
}

TrendGenerator::TrendGenerator(const House &house, const TrendDef &trend)
    : m_seed(fnv1a(trend.address)), m_enum(trend.isEnum)
{
    const Item &device = house.item(trend.address);
    if (m_enum) {
        const Item *names = house.find(trend.targetUid);
        // State values come from the targetUid item when it lists states, and from the device
        // otherwise. Only enabled states are used, and none at all falls back to {0, 1}.
        for (const StateDef &s : (names && !names->states.isEmpty() ? names->states : device.states))
            if (s.enabled) m_states.append(s.value);
        if (m_states.isEmpty()) m_states = {0, 1};
        const bool binary = deviceKind(device) == DeviceKind::Binary;
        // A binary device starts at 0 or 1 from its value, and any other from its raw value. A
        // start that is not a listed state becomes the first state.
        m_start = binary ? qint64(device.value != 0) : device.raw;
        if (!m_states.contains(m_start)) m_start = m_states.first();
        return;
    }
    // A precision that is not positive becomes 0.01.
    m_precision = device.readPrecision > 0 ? device.readPrecision : 0.01;
    const QJsonObject sim = device.setting(QStringLiteral("sim")).toObject();
    const double simNoise = sim.value(QLatin1String("noise")).toDouble(0);
    // A "wave" moves between its min and max, which default to the device's range, with noise of
    // at least 2% of that span.
    if (const QJsonObject wave = sim.value(QLatin1String("wave")).toObject(); !wave.isEmpty()) {
        m_shape = Shape::Wave;
        m_low = wave.value(QLatin1String("min")).toDouble(device.min);
        m_high = wave.value(QLatin1String("max")).toDouble(device.max);
        m_noise = std::max(simNoise, 0.02 * std::abs(m_high - m_low));
    } else if (const Item *target = house.find(sim.value(QLatin1String("towards")).toString())) {
        m_shape = Shape::Towards;
        m_low = writtenValue(*target);
        m_noise = std::max(simNoise * 3, m_precision);
    } else {
        m_shape = Shape::Steady;
        m_low = device.value;
        // A steady device swings around its current value: a value of 20 gives a swing of 1 and
        // noise of at least 0.1.
        m_high = std::max(std::abs(device.value) * 0.05, 0.5); // swing
        m_noise = std::max(simNoise, m_high * 0.1);
    }
}

double TrendGenerator::valueAt(qint64 t) const
{
    // Low before dawn, high in the afternoon; some days more than others.
    const double timeOfDay = double(t - floorDiv(t, kDay) * kDay) / double(kDay);
    // This is 0 at fraction 0.125 (03:00 UTC) and 1 at 0.625 (15:00 UTC).
    const double day = (1 - std::cos(2 * std::numbers::pi * (timeOfDay - 0.125))) / 2;
    // The factor is fixed for a whole day and lies in [0.8, 1.2). It comes from a seed kept apart
    // from the noise's seed.
    const double dayFactor = 0.8 + 0.4 * uniform(m_seed ^ 0xDA1, floorDiv(t, kDay));
    // Noise is fixed within a minute and lies within ±m_noise.
    const double noise = (uniform(m_seed, floorDiv(t, kMinute)) - 0.5) * 2 * m_noise;
    double v = 0;
    switch (m_shape) {
    case Shape::Wave:
        // At a factor of 1 the wave spans 10% to 90% of min..max. The clamp keeps the curve within
        // min..max before noise is added.
        v = m_low + (m_high - m_low) * std::clamp(0.1 + 0.8 * day * dayFactor, 0.0, 1.0) + noise;
        break;
    case Shape::Towards:
        // Towards moves ±0.6 around the target, scaled by the day's factor.
        v = m_low + (day - 0.5) * 1.2 * dayFactor + noise;
        break;
    case Shape::Steady:
        v = m_low + (day - 0.5) * 2 * m_high * dayFactor + noise;
        break;
    }
    return roundToPrecision(v, m_precision);
}

QList<TrendSample> TrendGenerator::samples(qint64 from, qint64 to, const std::optional<TrendSample> &previous) const
{
    // An empty or reversed range gives no samples.
    if (to <= from) return {};
    return m_enum ? enumSamples(from, to, previous) : numberSamples(from, to);
}

QList<TrendSample> TrendGenerator::numberSamples(qint64 from, qint64 to) const
{
    QList<TrendSample> out;
    out.reserve(int(std::min<qint64>((to - from) / (5 * kMinute) + 1500, 200'000)));
    // Samples fall on whole minutes after from, through to. The spacing depends on a sample's age
    // measured from to: every minute in the last day, every 5 minutes up to a week, and every 30
    // minutes before that.
    for (qint64 t = (floorDiv(from, kMinute) + 1) * kMinute; t <= to; t += kMinute) {
        const qint64 age = to - t;
        const qint64 step = age <= kDay ? kMinute : age <= 7 * kDay ? 5 * kMinute : 30 * kMinute;
        // Keeping only times that are multiples of the step keeps the points on fixed clock
        // boundaries. A point 2 days before to is kept only at :00, :05 and so on.
        if (t % step == 0) out.append({t, valueAt(t)});
    }
    return out;
}

QList<TrendSample> TrendGenerator::enumSamples(qint64 from, qint64 to, const std::optional<TrendSample> &previous) const
{
    QList<TrendSample> out;
    // A continuation starts from the previous sample's state, and a fresh history starts from
    // m_start.
    qint64 state = previous ? qint64(previous->value) : m_start;
    qint64 slot = floorDiv(from, kHour) + 1;
    // A fresh history records the start state at the first whole hour after from.
    if (!previous) out.append({slot * kHour, double(state)}); // where the record begins
    for (++slot; slot * kHour <= to; ++slot) {
        // About three changes a day.
        if (uniform(m_seed, slot) >= 0.12) continue;
        qint64 next = m_states[int(mix(m_seed ^ quint64(slot)) % quint64(m_states.size()))];
        // A pick equal to the current state moves to the next state in the list. It can stay equal
        // only when there is a single state, and then no change is recorded, so every later sample
        // is a real change.
        if (next == state) next = m_states[(m_states.indexOf(state) + 1) % m_states.size()];
        if (next == state) continue; // one state only
        state = next;
        out.append({slot * kHour, double(state)});
    }
    return out;
}

} // namespace demo::items
