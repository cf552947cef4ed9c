// analogDevice and advancedThermostat: limits, steps and display texts of
// analog set-points, and the settings of their tiles.

#include "item_modules.h"
#include "item_support.h"

#include "demo_host/demo_host_core.h"
#include "demo_host/engine.h"

namespace demo::items {

namespace {

// Type names that the lookups below pass to itemOfType together with the id; thermostat methods
// use kThermostat, and the analog lookups and target checks use kAnalog.
const QString kAnalog = QStringLiteral("AnalogDevice");
const QString kThermostat = QStringLiteral("AdvancedThermostat");

// Uses NaN as the "not configured" default, so a missing setting gives a null text and a
// configured one goes through numberText. For example, no "textSize" gives null and a textSize of
// 14 gives numberText(14).
QString optionalNumber(const Item &item, const QString &key)
{
    const double v = numberSetting(item, key, std::nan(""));
    return std::isnan(v) ? QString() : numberText(v);
}

// {"item id": "label", ...}: the set-points a thermostat tile edits.
QString targets(const House &house, const Item &thermostat, const QString &key)
{
    // The generic "targets" object is used whenever the specific key gives an empty object, so an
    // explicitly empty specific object also falls back to it.
    QJsonObject chosen = objectSetting(thermostat, key);
    if (chosen.isEmpty()) chosen = objectSetting(thermostat, QStringLiteral("targets"));
    // Each key must be an item id that itemOfType accepts as an AnalogDevice; the call is made
    // only for that check and its result is dropped. Each label must be a JSON string.
    for (auto it = chosen.begin(); it != chosen.end(); ++it) {
        if (!it.value().isString())
            throw MethodError(QStringLiteral("Item %1: target labels must be texts").arg(thermostat.id));
        (void)itemOfType(house, it.key(), kAnalog);
    }
    // Returns the chosen object unchanged, so labels stay exactly as configured.
    return jsonText(chosen);
}

} // namespace

// Every method takes the item id in a[0] and looks it up in engine.house() at call time. The
// lambdas hold engine by reference, so the engine must outlive the methods added to core.
void registerAnalogMethods(DemoHostCore &core, Engine &engine)
{
    const auto analog = [&engine](const QString &id) -> const Item & { return itemOfType(engine.house(), id, kAnalog); };

    core.add("analogDevice::min", [analog](const Args &a) { return numberText(analog(a[0]).min); });
    core.add("analogDevice::max", [analog](const Args &a) { return numberText(analog(a[0]).max); });
    core.add("analogDevice::writePrecision", [analog](const Args &a) { return numberText(analog(a[0]).writePrecision); });
    // The read value is rounded to readPrecision. The write variant below rounds
    // writtenValue(item) to writePrecision instead.
    core.add("analogDevice::readValueAfterPrecision", [analog](const Args &a) {
        const Item &item = analog(a[0]);
        return numberText(roundToPrecision(item.value, item.readPrecision));
    });
    core.add("analogDevice::writeValueAfterPrecision", [analog](const Args &a) {
        const Item &item = analog(a[0]);
        return numberText(roundToPrecision(writtenValue(item), item.writePrecision));
    });
    // Formats the number given in a[1], not the item's own value, with the item's read precision
    // and unit. A text that does not parse fails in parseNumber under the name "Value".
    core.add("analogDevice::formatReadValue", [analog](const Args &a) {
        const Item &item = analog(a[0]);
        return formatValue(parseNumber(a[1], QStringLiteral("Value")), item.readPrecision, item.unit);
    });
    core.add("analogDevice::formatWriteValue", [analog](const Args &a) {
        const Item &item = analog(a[0]);
        return formatValue(parseNumber(a[1], QStringLiteral("Value")), item.writePrecision, item.unit);
    });
    core.add("analogDevice::widgetMinusColor", [analog](const Args &a) {
        return orNull(textSetting(analog(a[0]), QStringLiteral("minusColor")));
    });
    core.add("analogDevice::widgetPlusColor", [analog](const Args &a) {
        return orNull(textSetting(analog(a[0]), QStringLiteral("plusColor")));
    });
    // Both tile flags default to false when the setting is absent.
    core.add("analogDevice::widgetShowLimits", [analog](const Args &a) {
        return boolText(flagSetting(analog(a[0]), QStringLiteral("showLimits"), false));
    });
    core.add("analogDevice::widgetTextBold", [analog](const Args &a) {
        return boolText(flagSetting(analog(a[0]), QStringLiteral("textBold"), false));
    });
    // A null text when the tile has no textSize setting.
    core.add("analogDevice::widgetTextSize", [analog](const Args &a) {
        return optionalNumber(analog(a[0]), QStringLiteral("textSize"));
    });

    const auto thermostat = [&engine](const QString &id) -> const Item & {
        return itemOfType(engine.house(), id, kThermostat);
    };
    core.add("advancedThermostat::displayDevice", [thermostat](const Args &a) {
        return orNull(textSetting(thermostat(a[0]), QStringLiteral("displayDevice")));
    });
    core.add("advancedThermostat::title", [thermostat](const Args &a) {
        const Item &item = thermostat(a[0]);
        // Falls back to the item name when "title" is not set.
        return textSetting(item, QStringLiteral("title"), item.name);
    });
    core.add("advancedThermostat::multianalogTitle", [thermostat](const Args &a) {
        const Item &item = thermostat(a[0]);
        // Three-step fallback: "multianalogTitle", then "title", then the item name.
        return textSetting(item, QStringLiteral("multianalogTitle"), textSetting(item, QStringLiteral("title"), item.name));
    });
    core.add("advancedThermostat::plusColor", [thermostat](const Args &a) {
        return orNull(textSetting(thermostat(a[0]), QStringLiteral("plusColor")));
    });
    core.add("advancedThermostat::minusColor", [thermostat](const Args &a) {
        return orNull(textSetting(thermostat(a[0]), QStringLiteral("minusColor")));
    });
    core.add("advancedThermostat::textBold", [thermostat](const Args &a) {
        return boolText(flagSetting(thermostat(a[0]), QStringLiteral("textBold"), false));
    });
    core.add("advancedThermostat::textSize", [thermostat](const Args &a) {
        return optionalNumber(thermostat(a[0]), QStringLiteral("textSize"));
    });
    // analogTargets and quenlorTargets share targets(); each falls back to the "targets" setting
    // when its own object is empty.
    core.add("advancedThermostat::analogTargets", [&engine, thermostat](const Args &a) {
        return targets(engine.house(), thermostat(a[0]), QStringLiteral("analogTargets"));
    });
    core.add("advancedThermostat::quenlorTargets", [&engine, thermostat](const Args &a) {
        return targets(engine.house(), thermostat(a[0]), QStringLiteral("quenlorTargets"));
    });
}

} // namespace demo::items
