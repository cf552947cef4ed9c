/*
 * Keeps the store's history of the loaded house's trends and answers the trend tile's queries from
 * it. ensureSeeded fills in, once per configuration, every trend that has no samples yet, using
 * TrendGenerator. Requests to synchronise are gathered in a set and run together when a
 * single-shot timer fires; finishSync extends each trend up to its clock and marks the tiles'
 * managers changed. Range queries read the store after seeding and thin numeric series. The alarm
 * history mixes made-up events, derived from a hash of the controller and the day, with the
 * house's own alarm records.
 */
#include "trend_set.h"

#include "item_support.h"

#include "demo_host/demo_log.h"
#include "demo_host/engine.h"

#include <QElapsedTimer>
#include <QJsonObject>

#include <algorithm>

namespace demo::items {

namespace {
constexpr qint64 kHour = 3'600'000;
constexpr qint64 kDay = 24 * kHour;

// This is the FNV-1a hash of the UTF-8 bytes. The same text gives the same number in every run,
// which keeps the made-up alarms the same from run to run.
quint64 stableHash(const QString &text)
{
    quint64 h = 1469598103934665603ULL;
    for (const char c : text.toUtf8()) h = (h ^ quint8(c)) * 1099511628211ULL;
    return h;
}

// This is the splitmix64 finaliser. It spreads every input bit over the result, so nearby days or
// ids give unrelated numbers.
quint64 mixed(quint64 x)
{
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}
} // namespace

// The timer is single-shot, so each batch of requests ends in exactly one finishSync.
TrendSet::TrendSet(Engine &engine, QObject *parent) : QObject(parent), m_engine(engine)
{
    m_syncTimer.setSingleShot(true);
    connect(&m_syncTimer, &QTimer::timeout, this, &TrendSet::finishSync);
}

// The house's trends are listed again on every call and searched in a straight line.
TrendDef TrendSet::trend(const QString &address)
{
    for (const TrendDef &t : houseTrends(m_engine.house()))
        if (t.address == address) return t;
    throw MethodError(QStringLiteral("Unknown trend ") + address);
}

const Item &TrendSet::widget(const QString &id) { return itemOfType(m_engine.house(), id, QStringLiteral("TrendsWidget")); }

// A device on a known controller follows that controller's clock. An unknown address, a device
// with no controller, or a missing controller falls back to the host time.
qint64 TrendSet::clockOf(const QString &address)
{
    const Item *device = m_engine.house().find(address);
    if (device && !device->controller.isEmpty() && m_engine.house().controller(device->controller))
        return m_engine.controllerTime(device->controller);
    return m_engine.nowMs();
}

// The check on the configuration makes repeat calls cheap. Trends that already have a stored
// sample are skipped, so after a restart only new trends are seeded, each reaching kHistoryMs back
// from its own clock.
void TrendSet::ensureSeeded()
{
    House &house = m_engine.house();
    if (m_seededConfig == m_engine.configId()) return;
    QElapsedTimer clock;
    clock.start();
    QList<std::pair<QString, QList<TrendSample>>> seed;
    qint64 count = 0;
    for (const TrendDef &t : houseTrends(house)) {
        if (m_engine.store().lastTrendSample(m_engine.configId(), t.address)) continue;
        const qint64 now = clockOf(t.address);
        seed.append({t.address, TrendGenerator(house, t).samples(now - kHistoryMs, now, std::nullopt)});
        count += seed.last().second.size();
    }
    if (!seed.isEmpty()) {
        // `generated` covers only making the samples; m_lastSeedMs also includes the single store
        // write.
        const qint64 generated = clock.elapsed();
        m_engine.store().addTrendSamples(m_engine.configId(), seed);
        m_lastSeedMs = clock.elapsed();
        m_lastSeedSamples = count;
        qCInfo(lcDemoHost) << "Trend history seeded:" << count << "samples of" << seed.size() << "trends in" << m_lastSeedMs
                           << "ms (" << generated << "ms to make them)";
    }
    // The configuration is marked as seeded even when nothing needed seeding, so the store is not
    // scanned again.
    m_seededConfig = m_engine.configId();
}

// Seeding runs first, so a fresh trend gets its full history here and the loop adds nothing for
// it. With the last sample at 10:00 and the clock at 10:05, new samples cover (10:00, 10:05].
// Searching before last + 1 finds that last sample, which an enumeration continues from.
void TrendSet::bringUpToClock(const QStringList &addresses)
{
    ensureSeeded();
    House &house = m_engine.house();
    QList<std::pair<QString, QList<TrendSample>>> added;
    for (const QString &address : addresses) {
        const TrendDef t = trend(address);
        const QString config = m_engine.configId();
        const std::optional<qint64> last = m_engine.store().lastTrendSample(config, address);
        const qint64 now = clockOf(address);
        if (last && *last >= now) continue;
        std::optional<TrendSample> previous;
        if (last) previous = m_engine.store().trendSampleBefore(config, address, *last + 1);
        const qint64 from = last ? *last : now - kHistoryMs;
        QList<TrendSample> samples = TrendGenerator(house, t).samples(from, now, previous);
        if (!samples.isEmpty()) added.append({address, std::move(samples)});
    }
    if (!added.isEmpty()) m_engine.store().addTrendSamples(m_engine.configId(), added);
}

void TrendSet::requestSync(const QStringList &addresses)
{
    for (const QString &a : addresses) (void)trend(a); // refuse unknown trends now, not later
    // What was pending for a configuration no longer loaded is dropped.
    if (m_pendingConfig != m_engine.configId()) m_pending.clear();
    // The configuration is recorded so that finishSync can drop a batch made for a configuration
    // that is no longer loaded.
    m_pendingConfig = m_engine.configId();
    // A set is used, so asking for the same trend twice syncs it once.
    for (const QString &a : addresses) m_pending.insert(a);
    // Requests while one is pending join it.
    if (!m_syncTimer.isActive()) m_syncTimer.start(m_engine.options().trendSyncMs);
}

void TrendSet::finishSync()
{
    // The timer is stopped because finishSync can also be called directly, while the timer is
    // still running.
    m_syncTimer.stop();
    // The pending set is emptied before any work, so a failure below leaves nothing pending for
    // the next batch.
    const QSet<QString> pending = std::exchange(m_pending, {});
    House *house = m_engine.currentHouse();
    // The user switched houses meanwhile: these trends are not this house's.
    if (!house || pending.isEmpty() || m_pendingConfig != m_engine.configId()) return;
    try {
        // All pending trends go through one call, which makes at most one store write.
        bringUpToClock(QStringList(pending.cbegin(), pending.cend()));
    } catch (const MethodError &e) {
        // The tile learns nothing new, and asks again on its next refresh.
        qCWarning(lcDemoHost).noquote() << "Trend synchronisation failed:" << e.text();
        return;
    }
    // Each tile showing any synced trend gets one META mark on its manager, however many of its
    // trends were synced.
    for (const Item *item : house->items()) {
        if (item->type != QLatin1String("TrendsWidget")) continue;
        const QList<TrendDef> trends = configuredTrends(*house, *item);
        if (std::any_of(trends.cbegin(), trends.cend(), [&](const TrendDef &t) { return pending.contains(t.address); }))
            house->markChanged(managerOf(item->id), UpdateMode::Meta);
    }
}

QList<TrendSample> TrendSet::items(const QString &address, const TimeRange &range)
{
    const TrendDef t = trend(address);
    ensureSeeded();
    const QList<TrendSample> all = m_engine.store().trendSamples(m_engine.configId(), address, range.from, range.to);
    // Enumerations are never thinned, since each sample is a change of state.
    return t.isEnum ? all : thin(all);
}

QList<TrendSample> TrendSet::thin(const QList<TrendSample> &samples)
{
    // With more than kMaxItems samples, the time span is cut into kThinBuckets slices. Each slice
    // keeps its lowest and highest sample in time order, which gives at most two per slice, so at
    // most kMaxItems in all. With 5000 samples, 1000 slices of five each keep up to 2000.
    if (samples.size() <= kMaxItems) return samples;
    const qint64 first = samples.first().t;
    // The +1 puts the last sample's time below the end of the last slice. For example, with the
    // first at 0 and the last at 999 the span is 1000, so slice 0 ends at 1.
    const qint64 span = samples.last().t - first + 1;
    QList<TrendSample> out;
    out.reserve(kMaxItems);
    qsizetype i = 0;
    for (int b = 0; b < kThinBuckets && i < samples.size(); ++b) {
        const qint64 end = first + qint64(double(span) * (b + 1) / kThinBuckets); // exclusive
        qsizetype lo = -1, hi = -1;
        // The last slice takes every remaining sample, whatever rounding did to `end`. Ties keep
        // the first sample, and a slice whose samples are all equal keeps one.
        for (; i < samples.size() && (samples[i].t < end || b == kThinBuckets - 1); ++i) {
            if (lo < 0 || samples[i].value < samples[lo].value) lo = i;
            if (hi < 0 || samples[i].value > samples[hi].value) hi = i;
        }
        // A slice with no samples adds nothing.
        if (lo < 0) continue;
        out.append(samples[std::min(lo, hi)]);
        if (lo != hi) out.append(samples[std::max(lo, hi)]);
    }
    return out;
}

QList<TrendSet::AlarmEvent> TrendSet::alarms(const QString &controller, const TimeRange &range)
{
    House &house = m_engine.house();
    m_engine.requireController(controller);
    const qint64 now = m_engine.controllerTime(controller);
    QList<AlarmEvent> out;
    auto keep = [&](const AlarmEvent &e) {
        if (e.start <= range.to && (!e.end || *e.end >= range.from)) out.append(e);
    };
    // The alarms this controller can raise name the events of its history.
    QList<std::pair<int, const Alarm *>> kinds;
    // objectId is the alarm's 1-based position in the house's alarm list, counting only this
    // controller's alarms.
    for (int i = 0; i < house.alarms().size(); ++i)
        if (house.alarms()[i].controller == controller) kinds.append({i + 1, &house.alarms()[i]});

    // A made-up past: on some days an alarm came and went. Whole days of the
    // clock, so the same day always has the same alarms.
    const quint64 seed = stableHash(controller);
    // Days are whole days of ms since the epoch, from the day kHistoryMs before the clock up to
    // the clock's own day.
    for (qint64 day = (now - kHistoryMs) / kDay; day <= now / kDay; ++day) {
        for (const auto &[objectId, alarm] : kinds) {
            const quint64 r = mixed(seed ^ mixed(quint64(day) * 131 + quint64(objectId)));
            // Only remainders 0 to 11 make an alarm, so about 12% of the pairs of a day and an
            // alarm get one.
            if (r % 100 >= 12) continue;
            AlarmEvent e;
            // The start is a whole minute of that day, chosen by (r >> 8) % 1440.
            e.start = day * kDay + qint64((r >> 8) % quint64(kDay / 60'000)) * 60'000;
            // The alarm lasts from 10 to 359 minutes.
            e.end = e.start + (10 + qint64((r >> 32) % 350)) * 60'000;
            if (*e.end > now) continue; // what is active now is the house's to say
            e.objectType = 1;
            e.objectId = objectId;
            e.eventMemberId = 1;
            // The class is 1, 2 or 3.
            e.alarmClass = 1 + int((r >> 48) % 3);
            e.message = m_engine.configText(alarm->title);
            keep(e);
        }
    }
    // What the house knows: its cleared alarms and the ones raised now.
    auto indexOf = [&](const QString &id) {
        for (const auto &[objectId, alarm] : kinds)
            if (alarm->id == id) return objectId;
        return 0;
    };
    // A recorded alarm that is no longer in the house's list gets objectId 0.
    for (const AlarmRecord &record : house.alarmHistory())
        if (record.alarm.controller == controller)
            keep({record.alarm.raisedAt, record.clearedAt, 1, indexOf(record.alarm.id), 2, 2, m_engine.configText(record.alarm.title)});
    // An alarm the house starts with was never raised here (no raise time):
    // it counts as raised two hours before the clock, so it lies in the data.
    for (const Alarm &alarm : house.alarms())
        if (alarm.controller == controller && alarm.active) {
            const qint64 raised = alarm.raisedAt > 0 ? alarm.raisedAt : now - 2 * kHour;
            keep({raised, std::nullopt, 1, indexOf(alarm.id), 2, 1, m_engine.configText(alarm.title)});
        }
    // The stable sort keeps the insertion order for equal start times: made-up events first, then
    // recorded ones, then active ones.
    std::stable_sort(out.begin(), out.end(), [](const AlarmEvent &a, const AlarmEvent &b) { return a.start < b.start; });
    return out;
}

QJsonArray TrendSet::alarmsJson(const QList<AlarmEvent> &alarms)
{
    QJsonArray out;
    for (const AlarmEvent &e : alarms) {
        const QJsonObject first{{"dateStart", e.start},        {"objectType", e.objectType}, {"objectId", e.objectId},
                                {"eventMemberId", e.eventMemberId}, {"alarmClass", e.alarmClass}, {"message", e.message}};
        // Each event is a pair: "first" holds the details and "second" the end, which is null
        // while the alarm is active.
        out.append(QJsonObject{{"first", first}, {"second", e.end ? QJsonValue(*e.end) : QJsonValue(QJsonValue::Null)}});
    }
    return out;
}

} // namespace demo::items
