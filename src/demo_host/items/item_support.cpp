/*
 * Shared helpers for the item methods: they sort an item's type name into a device kind, read item
 * settings with a type check that throws MethodError, parse text arguments into numbers and flags,
 * and turn arrays and objects into compact JSON text. The lookup functions find an id in the house
 * and throw MethodError when the item has the wrong category or type. anyItem also answers for ids
 * the house does not hold: the licence PDF under "eula" and the links of links tiles. For these it
 * fills a thread_local Item and returns a reference to it, which stays valid only until the next
 * such call on the same thread.
 */
#include "item_support.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QTimeZone>

#include <cmath>

namespace demo::items {

DeviceKind deviceKind(const Item &item)
{
    // Built once, on the first call. "Thermostat" shares the Enum kind, and five system type names
    // share System. Any unlisted type, the empty type included, maps to Other.
    static const QHash<QString, DeviceKind> kinds = {
        {QStringLiteral("BinaryDevice"), DeviceKind::Binary},
        {QStringLiteral("AnalogDevice"), DeviceKind::Analog},
        {QStringLiteral("MultiAnalogDevice"), DeviceKind::MultiAnalog},
        {QStringLiteral("EnumDevice"), DeviceKind::Enum},
        {QStringLiteral("Thermostat"), DeviceKind::Enum},
        {QStringLiteral("BitFieldDevice"), DeviceKind::BitField},
        {QStringLiteral("StringDevice"), DeviceKind::String},
        {QStringLiteral("TimeDevice"), DeviceKind::Time},
        {QStringLiteral("ClimatixScheduler"), DeviceKind::Scheduler},
        {QStringLiteral("AdvancedThermostat"), DeviceKind::Thermostat},
        {QStringLiteral("AlarmManagerDevice"), DeviceKind::AlarmManager},
        {QStringLiteral("AlarmsSystemDevice"), DeviceKind::System},
        {QStringLiteral("AlarmHistorySystemDevice"), DeviceKind::System},
        {QStringLiteral("BackSystemDevice"), DeviceKind::System},
        {QStringLiteral("UsersAndRolesSystemDevice"), DeviceKind::System},
        {QStringLiteral("RecheckItemsSystemDevice"), DeviceKind::System},
    };
    return kinds.value(item.type, DeviceKind::Other);
}

namespace {
// The message names the item id, the key and a readable form of the wanted type. The function
// never returns, so callers need no return after it.
[[noreturn]] void wrongType(const Item &item, const QString &key, const char *expected)
{
    throw MethodError(QStringLiteral("Item %1: setting %2 must be %3").arg(item.id, key, QLatin1String(expected)));
}
} // namespace

bool flagSetting(const Item &item, const QString &key, bool fallback)
{
    const QJsonValue v = item.setting(key);
    // An absent key and an explicit JSON null both give the fallback. Only a present value of
    // another type is an error, so a flag stored as 0 throws.
    if (v.isUndefined() || v.isNull()) return fallback;
    if (!v.isBool()) wrongType(item, key, "true or false");
    return v.toBool();
}

double numberSetting(const Item &item, const QString &key, double fallback)
{
    const QJsonValue v = item.setting(key);
    if (v.isUndefined() || v.isNull()) return fallback;
    // JSON numbers are all doubles, so an integer setting such as 5 passes as 5.0.
    if (!v.isDouble()) wrongType(item, key, "a number");
    return v.toDouble();
}

QString textSetting(const Item &item, const QString &key, const QString &fallback)
{
    const QJsonValue v = item.setting(key);
    if (v.isUndefined() || v.isNull()) return fallback;
    if (!v.isString()) wrongType(item, key, "a text");
    return v.toString();
}

QJsonArray arraySetting(const Item &item, const QString &key)
{
    const QJsonValue v = item.setting(key);
    // An absent or null setting reads as an empty array, so callers that loop over it see no
    // entries rather than an error.
    if (v.isUndefined() || v.isNull()) return {};
    if (!v.isArray()) wrongType(item, key, "an array");
    return v.toArray();
}

QJsonObject objectSetting(const Item &item, const QString &key)
{
    const QJsonValue v = item.setting(key);
    if (v.isUndefined() || v.isNull()) return {};
    if (!v.isObject()) wrongType(item, key, "an object");
    return v.toObject();
}

QString jsonText(const QJsonArray &array)
{
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

QString jsonText(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// The ids become a JSON array of strings: {"a", "b"} gives ["a","b"].
QString jsonText(const QStringList &ids) { return jsonText(QJsonArray::fromStringList(ids)); }

double parseNumber(const QString &text, const QString &what)
{
    bool ok = false;
    // Surrounding spaces are dropped first, so " 21.5 " gives 21.5. isfinite then refuses any
    // infinite or NaN result.
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v)) throw MethodError(QStringLiteral("%1 is not a number: %2").arg(what, text));
    return v;
}

qint64 parseInteger(const QString &text, const QString &what)
{
    bool ok = false;
    // toLongLong fails for fractions such as "2.5" and for values beyond the qint64 range, so both
    // throw.
    const qint64 v = text.trimmed().toLongLong(&ok);
    if (!ok) throw MethodError(QStringLiteral("%1 is not a whole number: %2").arg(what, text));
    return v;
}

bool parseFlag(const QString &text, const QString &what)
{
    // The match is exact and case-sensitive: "True" and " true" both throw.
    if (text == QLatin1String("true")) return true;
    if (text == QLatin1String("false")) return false;
    throw MethodError(QStringLiteral("%1 must be true or false, not %2").arg(what, text));
}

// A link of a links tile, asked about by the button that shows it (under the
// link's uid): a plain item with the link's name, icon and colour.
const Item *linkItem(const House &house, const QString &id)
{
    // Scans each LinksWidget tile and its links in order; the first link whose uid matches wins.
    for (const Item *tile : house.items()) {
        if (tile->type != QLatin1String("LinksWidget")) continue;
        const QJsonArray links = tile->setting(QStringLiteral("links")).toArray();
        for (int i = 0; i < links.size(); ++i) {
            const QJsonObject o = links[i].toObject();
            QString uid = o.value(QLatin1String("uid")).toString();
            // A link without a uid is named by the tile id, a dash and its zero-based index, so
            // the third link of tile "t1" is "t1-2".
            if (uid.isEmpty()) uid = tile->id + u'-' + QString::number(i);
            if (uid != id) continue;
            // One Item per thread is reused. It is reset and refilled on each match, so a pointer
            // returned by an earlier call then shows the newest link.
            static thread_local Item link;
            link = Item();
            link.id = id;
            link.type = QStringLiteral("Link");
            link.name = o.value(QLatin1String("name")).toString();
            link.icon = o.value(QLatin1String("icon")).toString();
            link.color = o.value(QLatin1String("color")).toString();
            // Controller and parent are taken from the tile the link sits on.
            link.controller = tile->controller;
            link.parent = tile->id;
            return &link;
        }
    }
    return nullptr;
}

const Item &anyItem(const House &house, const QString &id)
{
    // The eula pseudo item applies only when no real item has that id and the house eula names a
    // resource. Otherwise the id falls through to the link search and the normal lookup.
    if (id == QLatin1String("eula") && !house.find(id)) {
        const QString resource = house.eula().value(QLatin1String("resource")).toString();
        if (!resource.isEmpty()) {
            // Rebuilt on each use: the loaded house may have changed since.
            static thread_local Item eula;
            eula = Item();
            eula.id = id;
            eula.kind = ItemKind::Widget;
            eula.type = QStringLiteral("PdfWidget");
            eula.name = house.eula().value(QLatin1String("description")).toString();
            eula.readOnly = true;
            eula.settings.insert(QStringLiteral("document"), resource);
            eula.settings.insert(QStringLiteral("size"), QStringLiteral("FIT_TO_SCREEN"));
            return eula;
        }
    }
    // Links are tried only for ids the house lacks. When no link matches either, house.item deals
    // with the unknown id.
    if (!house.find(id))
        if (const Item *link = linkItem(house, id)) return *link;
    return house.item(id);
}

const Item &groupItem(const House &house, const QString &id)
{
    const Item &item = house.item(id);
    // The lookup runs first, so an unknown id fails there before the group check.
    if (!item.isGroup()) throw MethodError(QStringLiteral("Item %1 is not a group").arg(id));
    return item;
}

const Item &deviceItem(const House &house, const QString &id)
{
    const Item &item = house.item(id);
    if (!item.isDevice()) throw MethodError(QStringLiteral("Item %1 is not a device").arg(id));
    return item;
}

Item &deviceItem(House &house, const QString &id)
{
    // Non-const twin of the lookup above, for callers that change the device.
    Item &item = house.item(id);
    if (!item.isDevice()) throw MethodError(QStringLiteral("Item %1 is not a device").arg(id));
    return item;
}

const Item &itemOfType(const House &house, const QString &id, const QString &type)
{
    const Item &item = house.item(id);
    if (item.type != type) throw MethodError(QStringLiteral("Item %1 is not of type %2").arg(id, type));
    return item;
}

// NaN marks a missing set-point: with setpoint NaN and value 20.5 the result is 20.5, and with
// setpoint 21 it is 21 whatever the reading.
double writtenValue(const Item &item) { return std::isnan(item.setpoint) ? item.value : item.setpoint; }

qint64 localWallClockMs(qint64 utcMs)
{
    // Adds the system zone's offset at that instant, daylight saving included. At UTC+1, 12:00 UTC
    // becomes a count that reads 13:00 when taken as UTC.
    const QDateTime utc = QDateTime::fromMSecsSinceEpoch(utcMs, Qt::UTC);
    return utcMs + qint64(QTimeZone::systemTimeZone().offsetFromUtc(utc)) * 1000;
}

} // namespace demo::items
