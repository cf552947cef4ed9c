// device, binaryDevice, enumDevice, bitfieldDevice and multiAnalogDevice:
// reading and writing the live state of devices.

#include "device_state.h"
#include "item_modules.h"
#include "item_support.h"
#include "scheduler_set.h"

#include "demo_host/demo_host_core.h"
#include "demo_host/engine.h"

namespace demo::items {

namespace {

// [[value, label], ...] of the states a dialog offers; bit fields add the
// label shown while the bit is clear.
QString enabledStates(Engine &engine, const Item &item, bool bitField)
{
    QJsonArray states;
    for (const StateDef &s : item.states) {
        if (!s.enabled) continue;
        QJsonArray entry{double(s.value), engine.configText(s.label)};
        if (bitField && !s.clearLabel.isEmpty()) entry.append(engine.configText(s.clearLabel));
        states.append(entry);
    }
    return jsonText(states);
}

bool defaultWidgetStyle(const Item &item)
{
    const DeviceKind kind = deviceKind(item);
    return kind == DeviceKind::Thermostat || kind == DeviceKind::AlarmManager;
}

} // namespace

void registerDeviceMethods(DemoHostCore &core, Engine &engine)
{
    core.add("device::automatable", [&engine](const Args &a) {
        const Item &item = anyItem(engine.house(), a[0]);
        return boolText(item.isDevice() && item.automatable);
    });
    // Asked for widgets too (the clock tile).
    core.add("device::readOnly", [&engine](const Args &a) { return boolText(anyItem(engine.house(), a[0]).readOnly); });
    core.add("device::value", [&engine](const Args &a) {
        const House &house = engine.house();
        return valueText(house, anyItem(house, a[0]));
    });
    core.add("device::rawValue", [&engine](const Args &a) { return rawValueText(anyItem(engine.house(), a[0])); });
    core.add("device::setpointRawValue", [&engine](const Args &a) {
        const Item &item = deviceItem(engine.house(), a[0]);
        switch (deviceKind(item)) {
        case DeviceKind::Enum:
        case DeviceKind::BitField: return QString::number(item.raw);
        case DeviceKind::Analog: return numberText(writtenValue(item));
        default: throw MethodError(QStringLiteral("Item %1 has no raw set-point").arg(a[0]));
        }
    });
    core.add("device::setValue", [&engine](const Args &a) {
        writeValue(engine.house(), a[0], a[1]);
        return QString();
    });
    // Known unless the house cannot be reached; "alarms" stands for the house's alarms.
    core.add("device::stateKnownOrKnownOld", [&engine](const Args &a) {
        if (a[0] != QLatin1String("alarms")) (void)engine.house().item(a[0]);
        else (void)engine.house();
        return boolText(!engine.connectionProblem());
    });
    core.add("device::widgetStyle", [&engine](const Args &a) {
        const Item &item = anyItem(engine.house(), a[0]);
        return boolText(item.isDevice() && flagSetting(item, QStringLiteral("widgetStyle"), defaultWidgetStyle(item)));
    });
    // Reading a device again from its controller: the demo has it at hand, so
    // only the watchers are told to ask again. A scheduler asked with "true"
    // drops its unsaved changes and reads its program again (a visible moment).
    core.add("device::refresh", [&engine](const Args &a) {
        House &house = engine.house();
        const QString id = deviceItem(house, a[0]).id;
        if (a[1] == QLatin1String("true") && engine.schedulers().contains(id)) engine.schedulers().refresh(id);
        else house.markChanged(id);
        return QString();
    });

    core.add("binaryDevice::switch", [&engine](const Args &a) {
        toggleBinary(engine.house(), a[0]);
        return QString();
    });
    core.add("binaryDevice::setOn", [&engine](const Args &a) {
        switchBinary(engine.house(), a[0], true);
        return QString();
    });
    core.add("binaryDevice::setOff", [&engine](const Args &a) {
        switchBinary(engine.house(), a[0], false);
        return QString();
    });

    core.add("enumDevice::getEnabledStates", [&engine](const Args &a) {
        const Item &item = deviceItem(engine.house(), a[0]);
        if (deviceKind(item) != DeviceKind::Enum) throw MethodError(QStringLiteral("Item %1 is not an enumeration").arg(a[0]));
        return enabledStates(engine, item, false);
    });
    core.add("enumDevice::setValue", [&engine](const Args &a) {
        writeEnum(engine.house(), a[0], parseInteger(a[1], QStringLiteral("State")));
        return QString();
    });
    core.add("bitfieldDevice::getEnabledStates", [&engine](const Args &a) {
        const Item &item = deviceItem(engine.house(), a[0]);
        if (deviceKind(item) != DeviceKind::BitField) throw MethodError(QStringLiteral("Item %1 is not a bit field").arg(a[0]));
        return enabledStates(engine, item, true);
    });
    core.add("bitfieldDevice::setValue", [&engine](const Args &a) {
        writeBitField(engine.house(), a[0], parseInteger(a[1], QStringLiteral("Bit mask")));
        return QString();
    });

    core.add("multiAnalogDevice::children", [&engine](const Args &a) {
        return jsonText(itemOfType(engine.house(), a[0], QStringLiteral("MultiAnalogDevice")).children);
    });
}

} // namespace demo::items
