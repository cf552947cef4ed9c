/*
 * Turns the live state of device items into display and raw texts, and checks and applies written
 * values. Both readers dispatch on deviceKind. Every writer starts with writableDevice to reject
 * read-only items, then checks kind, form and limits before any House setter runs, so a failed
 * check throws MethodError and leaves the device as it was. writeValue sends a null text to
 * writeAutomatic and other texts to per-kind writers, while switchBinary, writeEnum and
 * writeBitField are also called directly.
 */
#include "device_state.h"

#include "item_support.h"

#include <QTime>

#include <cmath>

namespace demo::items {

namespace {
// 86,400,000 ms, the exclusive upper bound of a time value counted from midnight.
constexpr qint64 kDayMs = 24LL * 60 * 60 * 1000;
// String devices reject longer texts rather than truncating them.
constexpr int kMaxTextLength = 200;

// Uses the label of state 1 (on) or state 0 (off) when that state exists with a non-empty label,
// else "On"/"Off".
QString binaryLabel(const Item &item, bool on)
{
    if (const StateDef *s = item.state(on ? 1 : 0); s && !s->label.isEmpty()) return s->label;
    return on ? QStringLiteral("On") : QStringLiteral("Off");
}

// Each state's value is a bit index; only indices 0 to 62 are tested. A set bit adds the label,
// and a clear bit adds clearLabel when one exists. For example, raw 5 with states 0 "A", 1 "B"
// (clear "noB") and 2 "C" gives "A, noB, C". Parts follow the order of item.states, and "-" is
// shown when nothing applies.
QString bitFieldText(const Item &item)
{
    QStringList parts;
    for (const StateDef &s : item.states) {
        const bool set = s.value >= 0 && s.value < 63 && (item.raw >> s.value) & 1;
        if (set) parts.append(s.label);
        else if (!s.clearLabel.isEmpty()) parts.append(s.clearLabel);
    }
    return parts.isEmpty() ? QStringLiteral("-") : parts.join(QStringLiteral(", "));
}

// For example, 27,000,000 ms is 450 minutes, shown as "07:30".
QString timeText(qint64 ms)
{
    return QTime::fromMSecsSinceStartOfDay(int(ms)).toString(QStringLiteral("HH:mm"));
}

// The first step of every writer, so read-only items fail before any kind or value check.
Item &writableDevice(House &house, const QString &id)
{
    Item &item = deviceItem(house, id);
    if (item.readOnly) throw MethodError(QStringLiteral("Item %1 is read-only").arg(id));
    return item;
}

void requireKind(const Item &item, DeviceKind kind, const char *what)
{
    if (deviceKind(item) != kind)
        throw MethodError(QStringLiteral("Item %1 is not %2").arg(item.id, QLatin1String(what)));
}

// Range check with half a step of slack, then rounding to writePrecision and clamping. With min 5,
// max 30 and precision 0.5, the slack is 0.25: 30.2 passes and the clamp keeps the rounded result
// within 5 to 30, while 30.3 is rejected. With precision zero the slack is 1e-9.
void writeAnalog(House &house, Item &item, const QString &text)
{
    const double requested = parseNumber(text, QStringLiteral("Value"));
    // Half a step of slack: the user interface sends values it rounded itself.
    const double slack = item.writePrecision > 0 ? item.writePrecision / 2 : 1e-9;
    if (requested < item.min - slack || requested > item.max + slack)
        throw MethodError(QStringLiteral("Value %1 is outside %2 to %3")
                              .arg(text, numberText(item.min), numberText(item.max)));
    const double v = std::clamp(roundToPrecision(requested, item.writePrecision), item.min, item.max);
    // The set-point is always stored; the reading is mirrored only when no "sim" setting drives
    // it.
    house.setSetpoint(item.id, v);
    // A device without a simulated reading shows what was written.
    if (!item.settings.contains(QLatin1String("sim"))) house.setValue(item.id, v);
}

// Time devices accept automatic mode whatever their automatable flag. Other kinds need
// automatable, and analog ones also take the "autoSetpoint" setting when it is configured (NaN
// means absent, leaving the set-point as it was).
void writeAutomatic(House &house, Item &item)
{
    const DeviceKind kind = deviceKind(item);
    if (kind == DeviceKind::Time) { // the picker's "--:--": no time set
        house.setAutomatic(item.id, true);
        return;
    }
    if (!item.automatable) throw MethodError(QStringLiteral("Item %1 has no automatic mode").arg(item.id));
    if (kind == DeviceKind::Analog) {
        const double autoValue = numberSetting(item, QStringLiteral("autoSetpoint"), std::nan(""));
        if (!std::isnan(autoValue)) {
            house.setSetpoint(item.id, autoValue);
            if (!item.settings.contains(QLatin1String("sim"))) house.setValue(item.id, autoValue);
        }
    }
    house.setAutomatic(item.id, true);
}
} // namespace

// Null for non-devices and for kinds without a value.
QString valueText(const House &house, const Item &item)
{
    if (!item.isDevice()) return {};
    switch (deviceKind(item)) {
    case DeviceKind::Binary: return binaryLabel(item, item.value != 0);
    case DeviceKind::Analog: return formatValue(item.value, item.readPrecision, item.unit);
    // Shows each analog child's written value with its write precision, joined with " / ", for
    // example "21.5 °C / 45 %". Missing and non-analog children are skipped.
    case DeviceKind::MultiAnalog: {
        QStringList parts;
        for (const QString &childId : item.children)
            if (const Item *child = house.find(childId); child && deviceKind(*child) == DeviceKind::Analog)
                parts.append(formatValue(writtenValue(*child), child->writePrecision, child->unit));
        return parts.join(QStringLiteral(" / "));
    }
    case DeviceKind::Enum:
        // An enumeration value that matches no state is shown as its number.
        if (const StateDef *s = item.state(item.raw)) return s->label;
        return QString::number(item.raw);
    case DeviceKind::BitField: return bitFieldText(item);
    case DeviceKind::String: return item.text;
    // A time in automatic mode shows the picker's "--:--" instead of the stored milliseconds.
    case DeviceKind::Time: return item.automatic ? QStringLiteral("--:--") : timeText(item.raw);
    case DeviceKind::Thermostat: {
        // Shows the value of the configured display device; a thermostat naming itself gives an
        // empty text rather than recursing.
        const Item *display = house.find(textSetting(item, QStringLiteral("displayDevice")));
        return display && display->id != item.id ? valueText(house, *display) : QString();
    }
    case DeviceKind::Scheduler:
    case DeviceKind::AlarmManager:
    case DeviceKind::System:
    case DeviceKind::Other: return {};
    }
    // Reached only for values outside the listed enumerators.
    return {};
}

QString rawValueText(const Item &item)
{
    if (!item.isDevice()) return {};
    switch (deviceKind(item)) {
    case DeviceKind::Binary: return boolText(item.value != 0);
    case DeviceKind::Analog: return numberText(item.value);
    case DeviceKind::Enum:
    case DeviceKind::BitField: return QString::number(item.raw);
    // A time in automatic mode has no raw value and gives null.
    case DeviceKind::Time: return item.automatic ? QString() : QString::number(item.raw);
    case DeviceKind::String: return item.text;
    default: return {};
    }
}

// A null text and an empty text differ here: only null means automatic, and an empty text goes on
// to the per-kind parsing.
void writeValue(House &house, const QString &id, const QString &text)
{
    Item &item = writableDevice(house, id);
    if (text.isNull()) {
        writeAutomatic(house, item);
        return;
    }
    switch (deviceKind(item)) {
    case DeviceKind::Binary: {
        bool on = false;
        // Accepts "true"/"false" or a number that is exactly 0 or 1; any other number is rejected.
        if (text == QLatin1String("true") || text == QLatin1String("false")) on = text == QLatin1String("true");
        else {
            const double v = parseNumber(text, QStringLiteral("Value"));
            if (v != 0 && v != 1) throw MethodError(QStringLiteral("Value of %1 must be 0 or 1").arg(id));
            on = v == 1;
        }
        house.setValue(id, on ? 1 : 0);
        // Binary writes leave automatic mode, here and in switchBinary; the other kinds in this
        // function do not change the automatic flag.
        house.setAutomatic(id, false);
        return;
    }
    case DeviceKind::Analog: writeAnalog(house, item, text); return;
    case DeviceKind::Enum: writeEnum(house, id, parseInteger(text, QStringLiteral("Value"))); return;
    case DeviceKind::BitField: writeBitField(house, id, parseInteger(text, QStringLiteral("Value"))); return;
    case DeviceKind::String:
        // size() counts UTF-16 code units, so some characters count as two.
        if (text.size() > kMaxTextLength)
            throw MethodError(QStringLiteral("Text of %1 is longer than %2 characters").arg(id).arg(kMaxTextLength));
        house.setText(id, text);
        return;
    case DeviceKind::Time: {
        const qint64 ms = parseInteger(text, QStringLiteral("Time"));
        // Accepts 0 to 86,399,999 ms, that is 00:00 up to the last millisecond before midnight.
        if (ms < 0 || ms >= kDayMs) throw MethodError(QStringLiteral("Time %1 is not within a day").arg(text));
        house.setRaw(id, ms);
        return;
    }
    default: throw MethodError(QStringLiteral("Item %1 cannot be set").arg(id));
    }
}

void switchBinary(House &house, const QString &id, bool on)
{
    Item &item = writableDevice(house, id);
    requireKind(item, DeviceKind::Binary, "a binary device");
    house.setValue(id, on ? 1 : 0);
    house.setAutomatic(id, false);
}

void toggleBinary(House &house, const QString &id)
{
    const Item &item = house.item(id);
    // A value of 0 switches on and any non-zero value switches off; switchBinary then applies the
    // read-only and kind checks.
    switchBinary(house, id, item.value == 0);
}

void writeEnum(House &house, const QString &id, qint64 value)
{
    Item &item = writableDevice(house, id);
    requireKind(item, DeviceKind::Enum, "an enumeration");
    // With no states configured any value is accepted; otherwise it must match an enabled state.
    const StateDef *s = item.state(value);
    if (!item.states.isEmpty() && (!s || !s->enabled))
        throw MethodError(QStringLiteral("State %1 is not offered by %2").arg(value).arg(id));
    house.setRaw(id, value);
}

void writeBitField(House &house, const QString &id, qint64 mask)
{
    Item &item = writableDevice(house, id);
    requireKind(item, DeviceKind::BitField, "a bit field");
    if (mask < 0) throw MethodError(QStringLiteral("Bit mask %1 is negative").arg(mask));
    // The mask of bits the user may change: bits 0 to 62 of enabled states.
    qint64 known = 0;
    for (const StateDef &s : item.states)
        if (s.value >= 0 && s.value < 63 && s.enabled) known |= qint64(1) << s.value;
    // Bits of states that are not offered keep what they had.
    const qint64 fixed = item.raw & ~known;
    // For example, with raw 0b1010 and enabled states at bits 0 and 1, known is 0b11 and fixed is
    // 0b1000. Mask 0b1001 passes, but 0b0001 is rejected because it would clear bit 3.
    if ((mask & ~known) != fixed)
        throw MethodError(QStringLiteral("Bit mask %1 changes bits that %2 does not offer").arg(mask).arg(id));
    house.setRaw(id, mask);
}

} // namespace demo::items
