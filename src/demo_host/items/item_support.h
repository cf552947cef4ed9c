#pragma once

// Shared pieces of the item namespaces: reading item settings with checked
// types, parsing arguments, and the small answer forms (JSON texts, numbers).

#include "demo_host/house.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace demo::items {

// The device kinds the user interface knows by type name.
enum class DeviceKind {
    Binary,
    Analog,
    MultiAnalog,
    Enum,     // "EnumDevice" and "Thermostat"
    BitField,
    String,
    Time,
    Scheduler,
    Thermostat, // "AdvancedThermostat": a tile over several set-points
    AlarmManager,
    System,   // back, alarms, roles, re-check buttons
    Other,
};

[[nodiscard]] DeviceKind deviceKind(const Item &item);

// An item setting of the expected JSON type, or the fallback when absent;
// MethodError naming the item and setting when it has another type.
[[nodiscard]] bool flagSetting(const Item &item, const QString &key, bool fallback);
[[nodiscard]] double numberSetting(const Item &item, const QString &key, double fallback);
[[nodiscard]] QString textSetting(const Item &item, const QString &key, const QString &fallback = {});
[[nodiscard]] QJsonArray arraySetting(const Item &item, const QString &key);
[[nodiscard]] QJsonObject objectSetting(const Item &item, const QString &key);

// A text, or the null result when it is empty.
[[nodiscard]] inline QString orNull(const QString &text) { return text.isEmpty() ? QString() : text; }

// Compact JSON text.
[[nodiscard]] QString jsonText(const QJsonArray &array);
[[nodiscard]] QString jsonText(const QJsonObject &object);
[[nodiscard]] QString jsonText(const QStringList &ids);

// A decimal argument ("21.5", "21.0", "-3"); MethodError for anything else,
// infinities and NaN included.
[[nodiscard]] double parseNumber(const QString &text, const QString &what);
// A whole-number argument; MethodError for anything else.
[[nodiscard]] qint64 parseInteger(const QString &text, const QString &what);
// "true" or "false"; MethodError for anything else.
[[nodiscard]] bool parseFlag(const QString &text, const QString &what);

// The item of an id; also the pseudo id "eula" (the licence agreement, shown
// by a PDF tile) when the house has one, and the uid of a link of a links
// tile (its button asks about it). MethodError "Unknown item" otherwise.
[[nodiscard]] const Item &anyItem(const House &house, const QString &id);

// The item, which must be a group / device / widget; MethodError otherwise.
[[nodiscard]] const Item &groupItem(const House &house, const QString &id);
[[nodiscard]] const Item &deviceItem(const House &house, const QString &id);
[[nodiscard]] Item &deviceItem(House &house, const QString &id);
// The item, which must have exactly this type name.
[[nodiscard]] const Item &itemOfType(const House &house, const QString &id, const QString &type);

// Analog: the set-point, or the reading when the device has no set-point of its own.
[[nodiscard]] double writtenValue(const Item &item);

// Wall-clock time of the house as milliseconds since the epoch, counted as if
// the local time were UTC: controllers keep local time without a zone.
[[nodiscard]] qint64 localWallClockMs(qint64 utcMs);

} // namespace demo::items
