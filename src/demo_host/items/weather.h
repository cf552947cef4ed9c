#pragma once

// The simulated weather of a weather tile: a current condition and a
// three-hourly forecast that follow the clock, so the tile looks alive.

#include "demo_host/house.h"

#include <QJsonObject>

namespace demo {
class Engine;
}

namespace demo::items {

// {"currentText", "currentIcon", "currentTemp", "forecast": [{"icon", "date", "temp"}]}
// for the weather tile `item` now. Settings: "sensor" (outdoor temperature
// device), "baseTemperature", "climate" (condition names to cycle through).
[[nodiscard]] QJsonObject simulatedWeather(Engine &engine, const Item &item);

} // namespace demo::items
