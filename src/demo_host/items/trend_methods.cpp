// trendsWidget, trends: the trend tile's configuration and choices, its
// history queries and synchronisation (items/trend_set.h) and the exports
// (items/trend_export.h).

#include "item_modules.h"
#include "item_support.h"
#include "trend_export.h"
#include "trend_set.h"

#include "demo_host/demo_host_core.h"
#include "demo_host/demo_log.h"
#include "demo_host/engine.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <cmath>

namespace demo::items {

namespace {

// A text of the application's table in its language (the English key itself in English).
QString appText(Engine &engine, const QString &key)
{
    // Returns the key itself for English; for any other language it reads each JSON file in that
    // language's resource folder in turn and answers the first string found under the key.
    // Unreadable files are skipped, and when no file has the key the English key is shown.
    const QString language = engine.appLanguage();
    if (language == QLatin1String("en")) return key;
    QDirIterator files(QStringLiteral(":/demo_host/translations/") + language, {QStringLiteral("*.json")}, QDir::Files);
    while (files.hasNext()) {
        QFile file(files.next());
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QJsonValue v = QJsonDocument::fromJson(file.readAll()).object().value(key);
        if (v.isString()) return v.toString();
    }
    return key;
}

// A JSON array of texts; MethodError for anything else.
QStringList addressList(const QString &text)
{
    // Text that is not valid JSON parses to a non-array document, so it gets the same error as a
    // JSON object or a list with a number in it. "[]" is accepted and gives an empty list; the
    // exports refuse that case themselves.
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    if (!doc.isArray()) throw MethodError(QStringLiteral("Trend addresses must be a JSON array of texts: ") + text);
    QStringList out;
    for (const QJsonValue &v : doc.array()) {
        if (!v.isString()) throw MethodError(QStringLiteral("Trend addresses must be a JSON array of texts: ") + text);
        out.append(v.toString());
    }
    return out;
}

// The interval of a query relative to the controller's clock; null: everything.
TimeRange rangeOf(Engine &engine, const QString &controller, const QString &interval)
{
    // The controller is checked before its clock is read. Only a null interval means everything:
    // an empty but non-null text is passed on unchanged for resolveInterval to judge.
    engine.requireController(controller);
    return resolveInterval(interval.isNull() ? QStringLiteral("EVERYTHING") : interval, engine.controllerTime(controller));
}

// A point in time as the user interface sends it: whole ms since the epoch.
qint64 instant(const QString &text, const char *what)
{
    // The integer form is tried first. A decimal form is accepted only when it is finite, whole
    // and below 9e15 in size, so "1700000000000.0" gives 1700000000000, while "12.5" or "abc"
    // throws an error naming "start" or "end".
    bool ok = false;
    const qint64 ms = text.trimmed().toLongLong(&ok);
    if (ok) return ms;
    const double d = text.trimmed().toDouble(&ok);
    if (ok && std::isfinite(d) && d == std::floor(d) && std::abs(d) < 9e15) return qint64(d);
    throw MethodError(QStringLiteral("The export %1 is not a point in time: %2").arg(QLatin1String(what), text));
}

// Enumeration values are stored as doubles but sent as integers, truncated toward zero. Numeric
// values are sent unchanged.
QJsonValue sampleValue(const TrendDef &trend, double value)
{
    if (trend.isEnum) return qint64(value);
    return value;
}

// `seq` is the position the caller gives, and "state" is always 0.
QJsonObject itemJson(const TrendDef &trend, const TrendSample &s, qint64 seq)
{
    return {{"seq", seq}, {"date", s.t}, {"state", 0}, {"value", sampleValue(trend, s.value)}};
}

// The label and colour of a state value of an item; null when it has none.
QJsonValue stateInfo(Engine &engine, const Item &item, qint64 value)
{
    // A state defined on the item wins. A binary device without its own states still gets Off for
    // 0 and On for 1. Any other value is null, which "trends::stateInfoOfValue" turns into empty
    // text.
    if (const StateDef *s = item.state(value)) {
        return QJsonObject{{"label", engine.configText(s->label)}, {"color", s->color.isEmpty() ? QJsonValue() : QJsonValue(s->color)}};
    }
    if (deviceKind(item) == DeviceKind::Binary && (value == 0 || value == 1))
        return QJsonObject{{"label", engine.configText(value ? QStringLiteral("On") : QStringLiteral("Off"))}, {"color", QJsonValue()}};
    return QJsonValue::Null;
}

// The configured documents folder comes first, then the platform's documents location. The folder
// is created when missing, and an error is raised if neither exists or it cannot be made.
QString documentsFolder(Engine &engine)
{
    QString folder = engine.options().documentsDir;
    if (folder.isEmpty()) folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty()) throw MethodError(QStringLiteral("The export cannot be written: there is no documents folder"));
    if (!QDir().mkpath(folder))
        throw MethodError(QStringLiteral("The export cannot be written: the folder %1 cannot be created").arg(QDir::toNativeSeparators(folder)));
    return folder;
}

// The name of the tile that shows these trends, for the file name.
QString exportTitle(Engine &engine, const QString &controller, const QStringList &addresses)
{
    // Only the first address is matched. A tile on the asked controller wins; otherwise the first
    // tile in item order holding that trend is used; otherwise "Trends". A tile whose "trends"
    // setting is bad throws and ends the export.
    const House &house = engine.house();
    const Item *fallback = nullptr;
    for (const Item *item : house.items()) {
        if (item->type != QLatin1String("TrendsWidget")) continue;
        for (const TrendDef &t : configuredTrends(house, *item)) {
            if (t.address != addresses.value(0)) continue;
            if (item->controller == controller) return engine.configText(item->name);
            if (!fallback) fallback = item;
        }
    }
    return fallback ? engine.configText(fallback->name) : QStringLiteral("Trends");
}

// The arguments are the controller, a JSON list of addresses, and start and end in ms. Every check
// runs before any file is written, so a refused export leaves nothing behind.
QString exportTrends(Engine &engine, TrendSet &trends, const Args &a, bool ods)
{
    const QString controller = a[0];
    engine.requireController(controller);
    const QStringList addresses = addressList(a[1]);
    if (addresses.isEmpty()) throw MethodError(QStringLiteral("No trends to export"));
    const qint64 from = instant(a[2], "start"), to = instant(a[3], "end");
    if (from > to) throw MethodError(QStringLiteral("The export ends before it starts"));
    // The history is seeded first, so a configuration that was never queried still exports data
    // instead of empty trends.
    trends.ensureSeeded();

    const QString config = engine.configId();
    QList<ExportTrend> data;
    for (const QString &address : addresses) {
        // An unknown address throws here and stops the whole export.
        const TrendDef def = trends.trend(address);
        ExportTrend t{engine.configText(def.label), address, def.isEnum, engine.store().trendSamples(config, address, from, to), {}, {}};
        if (def.isEnum) {
            // The last state before the range is kept so an enumeration's state at the start of
            // the export is known.
            t.before = engine.store().trendSampleBefore(config, address, from);
            const Item &names = engine.house().item(def.targetUid);
            for (const StateDef &s : names.states) t.stateLabels.insert(s.value, engine.configText(s.label));
            // A binary device with no states of its own gets Off/On labels in place of the empty
            // map.
            if (names.states.isEmpty() && deviceKind(names) == DeviceKind::Binary)
                t.stateLabels = {{0, engine.configText(QStringLiteral("Off"))}, {1, engine.configText(QStringLiteral("On"))}};
        }
        data.append(std::move(t));
    }
    // The default texts are the English keys, and each one is replaced by its translation.
    ExportTexts texts;
    texts.time = appText(engine, texts.time);
    texts.hourly = appText(engine, texts.hourly);
    texts.perMinute = appText(engine, texts.perMinute);

    // The file name is built from the tile's title, the range and the extension. freePath then
    // gives the full path inside the documents folder.
    const QString path = freePath(documentsFolder(engine),
                                  exportFileName(exportTitle(engine, controller, addresses), from, to, ods ? QStringLiteral("ods") : QStringLiteral("csv")));
    if (ods) {
        writeOds(path, data, from, to, texts);
    } else {
        QList<ExportEvent> events;
        // Only the CSV gets alarm events. A raise is listed only if it falls inside the range and
        // a clear only if it happens by `to`. For example, an alarm raised before `from` and
        // cleared inside the range gives only "Alarm cleared".
        for (const TrendSet::AlarmEvent &e : trends.alarms(controller, {from, to})) {
            if (e.start >= from) events.append({e.start, QStringLiteral("Alarm raised"), e.message});
            if (e.end && *e.end <= to) events.append({*e.end, QStringLiteral("Alarm cleared"), e.message});
        }
        writeCsv(path, data, events, texts);
    }
    qCInfo(lcDemoHost).noquote() << "Trends exported to" << path;
    // The translated message has its "[[path]]" placeholder replaced by the native form of the
    // path.
    engine.notifyUi(QStringLiteral("messages::show"),
                    appText(engine, QStringLiteral("Trends exported to [[path]]")).replace(QStringLiteral("[[path]]"), QDir::toNativeSeparators(path)));
    return path;
}

} // namespace

// The TrendSet has `core` as its QObject parent, so `core` deletes it. The handlers capture its
// raw pointer and a reference to `engine`, which must stay alive while the handlers can be called.
void registerTrendMethods(DemoHostCore &core, Engine &engine)
{
    auto *trends = new TrendSet(engine, &core);

    // widget() refuses an id that is not a "TrendsWidget". A tile without the setting does not
    // show alarms.
    core.add("trendsWidget::showAlarms", [trends](const Args &a) {
        return boolText(flagSetting(trends->widget(a[0]), QStringLiteral("showAlarms"), false));
    });
    core.add("trendsWidget::manager", [trends](const Args &a) { return TrendSet::managerOf(trends->widget(a[0]).id); });
    // A tile with no trends answers empty text rather than "[]". An empty colour or target is sent
    // as null.
    core.add("trendsWidget::configuredTrends", [trends, &engine](const Args &a) {
        const QList<TrendDef> defs = configuredTrends(engine.house(), trends->widget(a[0]));
        if (defs.isEmpty()) return QString();
        QJsonArray out;
        for (const TrendDef &t : defs)
            out.append(QJsonObject{{"shown", t.shown},
                                   {"label", engine.configText(t.label)},
                                   {"address", t.address},
                                   {"color", t.color.isEmpty() ? QJsonValue() : QJsonValue(t.color)},
                                   {"targetUid", t.targetUid.isEmpty() ? QJsonValue() : QJsonValue(t.targetUid)},
                                   {"type", t.isEnum ? "ENUM" : "NUMBER"}});
        return jsonText(out);
    });

    // The user's choices, per configuration and tile.
    core.add("trends::selectedTrends", [trends, &engine](const Args &a) {
        // Choices are kept per configuration and tile. When no choice is stored the answer is
        // empty text.
        return engine.store().trendChoice(engine.configId(), trends->widget(a[0]).id, QStringLiteral("trends")).value_or(QString());
    });
    core.add("trends::setSelectedTrends", [trends, &engine](const Args &a) {
        const QString widget = trends->widget(a[0]).id;
        // The list is parsed and written out again, so malformed text is refused. The addresses
        // are not checked against the house's trends.
        engine.store().setTrendChoice(engine.configId(), widget, QStringLiteral("trends"), jsonText(addressList(a[1])));
        return QString();
    });
    core.add("trends::selectedInterval", [trends, &engine](const Args &a) {
        return engine.store().trendChoice(engine.configId(), trends->widget(a[0]).id, QStringLiteral("interval")).value_or(QString());
    });
    core.add("trends::setSelectedInterval", [trends, &engine](const Args &a) {
        const QString widget = trends->widget(a[0]).id;
        (void)resolveInterval(a[1], 0); // refuses what is not an interval
        // The raw text is stored, not the range it resolves to, so a relative interval follows the
        // clock at each later query.
        engine.store().setTrendChoice(engine.configId(), widget, QStringLiteral("interval"), a[1]);
        return QString();
    });

    // History.
    core.add("trends::sync", [trends, &engine](const Args &a) {
        (void)rangeOf(engine, a[0], a[2]);
        // The resolved range is thrown away: only the controller and interval are checked.
        // requestSync answers at once, and the new samples arrive when its timer fires.
        trends->requestSync(addressList(a[1]));
        return QString();
    });
    // Each address is resolved first so an unknown trend throws before the store is read. The
    // earliest or latest sample time across all the addresses is answered, or empty text when the
    // range has none.
    auto bound = [trends, &engine](const Args &a, bool first) {
        const TimeRange range = rangeOf(engine, a[0], a[2]);
        const QStringList addresses = addressList(a[1]);
        for (const QString &address : addresses) (void)trends->trend(address);
        trends->ensureSeeded();
        const auto bounds = engine.store().trendBounds(engine.configId(), addresses, range.from, range.to);
        return bounds ? QString::number(first ? bounds->first : bounds->second) : QString();
    };
    core.add("trends::firstDate", [bound](const Args &a) { return bound(a, true); });
    core.add("trends::lastDate", [bound](const Args &a) { return bound(a, false); });
    // The tile id is only checked. Numeric series come back thinned, and `seq` counts from 0
    // within each answer.
    core.add("trends::items", [trends, &engine](const Args &a) {
        const TimeRange range = rangeOf(engine, a[0], a[3]);
        (void)trends->widget(a[1]);
        const TrendDef trend = trends->trend(a[2]);
        const QList<TrendSample> samples = trends->items(trend.address, range);
        if (samples.isEmpty()) return QString();
        QJsonArray out;
        qint64 seq = 0;
        for (const TrendSample &s : samples) out.append(itemJson(trend, s, seq++));
        return jsonText(out);
    });
    // Only enumerations have a previous item. A given date can only move the search earlier: with
    // the range starting at 1000 and the date 800, the search looks before 800.
    core.add("trends::previousItem", [trends, &engine](const Args &a) {
        const TimeRange range = rangeOf(engine, a[0], a[3]);
        const TrendDef trend = trends->trend(a[1]);
        if (!trend.isEnum) return QString();
        const qint64 before = a[2].isNull() ? range.from : std::min(range.from, parseInteger(a[2], QStringLiteral("date")));
        trends->ensureSeeded();
        const std::optional<TrendSample> s = engine.store().trendSampleBefore(engine.configId(), trend.address, before);
        return s ? jsonText(itemJson(trend, *s, 0)) : QString();
    });
    core.add("trends::stateInfoOfValue", [&engine](const Args &a) {
        const Item &item = engine.house().item(a[0]);
        // The value is rounded to the nearest integer, so 1.6 looks up state 2.
        const QJsonValue info = stateInfo(engine, item, qint64(std::llround(parseNumber(a[1], QStringLiteral("value")))));
        return info.isObject() ? jsonText(info.toObject()) : QString();
    });
    core.add("trends::alarms", [trends, &engine](const Args &a) {
        const TimeRange range = rangeOf(engine, a[0], a[2]);
        (void)trends->widget(a[1]);
        // Alarms are those of the controller in a[0]; the tile id is only checked.
        return jsonText(TrendSet::alarmsJson(trends->alarms(a[0], range)));
    });

    // Both exports answer the path of the written file.
    core.add("trends::odsExport", [trends, &engine](const Args &a) { return exportTrends(engine, *trends, a, true); });
    core.add("trends::csvExport", [trends, &engine](const Args &a) { return exportTrends(engine, *trends, a, false); });
}

} // namespace demo::items
