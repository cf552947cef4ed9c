// advancedPresets: scenes that set several devices at once. A preset is
// active while every device it sets still holds the preset's value.

#include "device_state.h"
#include "item_modules.h"
#include "item_support.h"

#include "demo_host/demo_host_core.h"
#include "demo_host/engine.h"

#include <cmath>

namespace demo::items {

namespace {

// One preset as read from the tile's presets setting. values holds device id and value pairs in
// the order QJsonObject iterates its keys, and activatePreset writes them in that order.
struct Preset {
    QString id;
    QString name;
    QString color;
    QList<QPair<QString, QJsonValue>> values; // device id -> value, in document order
};

// A missing presets setting gives no presets. Each device id is checked with deviceItem, so one
// preset naming an unknown id or a non-device makes the whole list throw, not only that preset.
QList<Preset> presetsOf(const House &house, const Item &tile)
{
    QList<Preset> out;
    for (const QJsonValue &v : arraySetting(tile, QStringLiteral("presets"))) {
        const QJsonObject o = v.toObject();
        Preset p{o.value("id").toString(), o.value("name").toString(), o.value("color").toString(), {}};
        // Reading the fields before this check does no harm: toObject of a non-object gives an
        // empty object, so its id is empty and the check throws.
        if (!v.isObject() || p.id.isEmpty())
            throw MethodError(QStringLiteral("Item %1: every preset needs an id").arg(tile.id));
        const QJsonObject values = o.value("values").toObject();
        for (auto it = values.begin(); it != values.end(); ++it) {
            (void)deviceItem(house, it.key());
            p.values.append({it.key(), it.value()});
        }
        out.append(p);
    }
    return out;
}

// The value as "device::setValue" takes it.
QString valueArgument(const QJsonValue &v)
{
    // Booleans, numbers and texts become text arguments. Null and any other JSON type give empty
    // text, which stands for automatic.
    if (v.isBool()) return boolText(v.toBool());
    if (v.isDouble()) return numberText(v.toDouble());
    if (v.isString()) return v.toString();
    return {}; // null: automatic
}

bool holds(const House &house, const QString &id, const QJsonValue &wanted)
{
    const Item &item = house.item(id);
    // A null value means the preset wants the device in automatic mode.
    if (wanted.isNull()) return item.automatic;
    switch (deviceKind(item)) {
    // Both sides are compared by their non-zero test, so a wanted 2 matches a device value of 1,
    // and so does true.
    case DeviceKind::Binary: return (item.value != 0) == (wanted.isBool() ? wanted.toBool() : wanted.toDouble() != 0);
    // Compared within 1e-6 against the set-point, or the reading when there is none, so 21.0000001
    // counts as 21.
    case DeviceKind::Analog: return std::abs(writtenValue(item) - wanted.toDouble()) < 1e-6;
    case DeviceKind::Enum:
    case DeviceKind::BitField:
    // The wanted number is truncated to an integer before it is compared with the raw value, so
    // 2.7 compares as 2.
    case DeviceKind::Time: return item.raw == qint64(wanted.toDouble());
    case DeviceKind::String: return item.text == wanted.toString();
    // The remaining kinds never hold, so a preset that sets any of them is never reported active.
    default: return false;
    }
}

} // namespace

void registerPresetMethods(DemoHostCore &core, Engine &engine)
{
    const auto tileOf = [&engine](const QString &id) -> const Item & {
        return itemOfType(engine.house(), id, QStringLiteral("AdvancedPresetsWidget"));
    };
    core.add("advancedPresets::showConfirmation", [tileOf](const Args &a) {
        return boolText(flagSetting(tileOf(a[0]), QStringLiteral("confirmation"), false));
    });
    core.add("advancedPresets::presets", [&engine, tileOf](const Args &a) {
        const House &house = engine.house();
        QJsonArray out;
        for (const Preset &p : presetsOf(house, tileOf(a[0]))) {
            // A preset with no values is never active; otherwise a single device off its value
            // clears the flag.
            bool active = !p.values.isEmpty();
            for (const auto &[device, value] : p.values) active = active && holds(house, device, value);
            out.append(QJsonObject{{"id", p.id}, {"name", p.name}, {"color", p.color}, {"state", active}});
        }
        return jsonText(out);
    });
    core.add("advancedPresets::activatePreset", [&engine, tileOf](const Args &a) {
        House &house = engine.house();
        const Item &tile = tileOf(a[0]);
        for (const Preset &p : presetsOf(house, tile)) {
            // The first preset whose id equals a[1] is applied; the others are skipped.
            if (p.id != a[1]) continue;
            // Refuse before writing anything, so a preset is applied whole or not at all.
            for (const auto &[device, value] : p.values)
                if (house.item(device).readOnly) throw MethodError(QStringLiteral("Item %1 is read-only").arg(device));
            for (const auto &[device, value] : p.values) writeValue(house, device, valueArgument(value));
            house.markChanged(tile.id);
            return QString();
        }
        // Reached only when no preset of the tile has that id.
        throw MethodError(QStringLiteral("Unknown preset %1").arg(a[1]));
    });
}

} // namespace demo::items
