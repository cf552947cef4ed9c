#pragma once

// What a device shows and how a written value reaches it, for every device
// kind. Shared by the device namespaces, the favourites tree and the presets.

#include "demo_host/house.h"

#include <QString>

namespace demo::items {

// The display text of a device ("21.5 °C", "On", "Comfort", "07:30"), in
// configuration texts (the caller translates); null for items without a value.
[[nodiscard]] QString valueText(const House &house, const Item &item);

// The raw value: "true"/"false" for binaries, ms since midnight for times,
// the state value or bit mask for enumerations and bit fields; null when none.
[[nodiscard]] QString rawValueText(const Item &item);

// Writes a value given as text ("device::setValue"); a null text switches the
// device to automatic (or clears a time). Checks read-only, kind, form and
// limits; throws MethodError with the reason, leaving the device unchanged.
void writeValue(House &house, const QString &id, const QString &text);

// Binary devices: sets the state (read-only and kind checked).
void switchBinary(House &house, const QString &id, bool on);
void toggleBinary(House &house, const QString &id);

// Enumerations: the state must be offered; bit fields: only known bits.
void writeEnum(House &house, const QString &id, qint64 value);
void writeBitField(House &house, const QString &id, qint64 mask);

} // namespace demo::items
