/*
 * Builds simulated weather for a weather item. The condition changes every three hours of local
 * time, cycling through the item's "climate" list or a default list. The temperature follows a
 * daily cosine around the base temperature, and the whole curve is shifted when a sensor is set,
 * so "now" matches the reading. The answer holds the current text, icon and temperature plus eight
 * three-hourly forecast entries.
 */
#include "weather.h"

#include "item_support.h"

#include "demo_host/engine.h"

#include <QJsonArray>

#include <cmath>

namespace demo::items {

namespace {

// Eight slots of three hours make the forecast reach 24 hours ahead.
constexpr qint64 kSlotMs = 3LL * 60 * 60 * 1000;
constexpr int kForecastSlots = 8;

struct Condition {
    const char *name;   // picture name without "_day" / "_night"
    const char *text;   // configuration text
};

constexpr Condition kConditions[] = {
    {"clear", "Clear sky"},
    {"partly_cloudy", "Partly cloudy"},
    {"cloudy", "Cloudy"},
    {"overcast", "Overcast"},
    {"fog", "Fog"},
    {"drizzle", "Drizzle"},
    {"showers", "Showers"},
    {"rain", "Rain"},
    {"thunderstorm", "Thunderstorm"},
    {"snow", "Snow"},
    {"snow_showers", "Snow showers"},
    {"sleet", "Sleet"},
    {"windy", "Windy"},
};

QString iconOf(const Condition &c, bool night)
{
    return QLatin1String(c.name) + (night ? QLatin1String("_night") : QLatin1String("_day"));
}

// An unknown name throws, naming the item.
const Condition &conditionNamed(const QString &name, const Item &item)
{
    for (const Condition &c : kConditions)
        if (name == QLatin1String(c.name)) return c;
    throw MethodError(QStringLiteral("Item %1: unknown weather condition %2").arg(item.id, name));
}

// Local hour of day (0..24) of a wall-clock time.
double hourOf(qint64 localMs)
{
    // The double modulo keeps times before the epoch in 0..24 as well.
    const qint64 day = 24LL * 60 * 60 * 1000;
    return double(((localMs % day) + day) % day) / (60.0 * 60 * 1000);
}

bool isNight(qint64 localMs)
{
    const double h = hourOf(localMs);
    // Night runs from 21:00 up to, but not including, 6:00.
    return h < 6 || h >= 21;
}

// Warmest at three in the afternoon.
double modelTemperature(double base, qint64 localMs)
{
    // The swing is ±5 degrees: with a base of 12 it is 17 at 15:00 and 7 at 03:00.
    return base + 5 * std::cos((hourOf(localMs) - 15) / 24 * 2 * M_PI);
}

} // namespace

QJsonObject simulatedWeather(Engine &engine, const Item &item)
{
    const House &house = engine.house();
    QList<const Condition *> climate;
    for (const QJsonValue &v : arraySetting(item, QStringLiteral("climate"))) {
        if (!v.isString()) throw MethodError(QStringLiteral("Item %1: climate must list condition names").arg(item.id));
        climate.append(&conditionNamed(v.toString(), item));
    }
    // In the default cycle "partly_cloudy" appears three times in six, so it is the most frequent
    // condition.
    if (climate.isEmpty())
        for (const char *name : {"clear", "partly_cloudy", "cloudy", "partly_cloudy", "showers", "partly_cloudy"})
            climate.append(&conditionNamed(QLatin1String(name), item));

    const qint64 utc = engine.nowMs();
    // The local offset is taken at the current moment and used for every forecast slot too.
    const qint64 offset = localWallClockMs(utc) - utc;
    const double base = numberSetting(item, QStringLiteral("baseTemperature"), 12);
    const auto conditionAt = [&](qint64 localMs) -> const Condition & {
        // The slot is mixed into the list index. With six conditions, slot 10 gives (70 + 1) % 6 =
        // 5.
        const qint64 slot = localMs / kSlotMs;
        return *climate[int((slot * 7 + slot / 8) % climate.size())];
    };

    double current = modelTemperature(base, utc + offset);
    double shift = 0;
    if (const QString sensorId = textSetting(item, QStringLiteral("sensor")); !sensorId.isEmpty()) {
        // A sensor that is not an "AnalogDevice" throws. The difference between the reading and
        // the model is kept and added to every forecast temperature.
        const Item &sensor = itemOfType(house, sensorId, QStringLiteral("AnalogDevice"));
        shift = sensor.value - current; // the forecast starts from what the sensor measures
        current = sensor.value;
    }

    const Condition &now = conditionAt(utc + offset);
    const bool night = isNight(utc + offset);
    QJsonObject weather{{"currentText", engine.configText(QLatin1String(now.text))},
                        {"currentIcon", iconOf(now, night)},
                        {"currentTemp", std::round(current * 10) / 10}};
    QJsonArray forecast;
    // The slot boundary is rounded in UTC: at 10:30 UTC the first forecast is for 12:00 UTC.
    qint64 at = (utc / kSlotMs + 1) * kSlotMs; // the next three-hour mark
    for (int i = 0; i < kForecastSlots; ++i, at += kSlotMs) {
        const Condition &c = conditionAt(at + offset);
        forecast.append(QJsonObject{{"icon", iconOf(c, isNight(at + offset))},
                                    {"date", double(at / 1000)},
                                    {"temp", std::round((modelTemperature(base, at + offset) + shift) * 10) / 10}});
    }
    weather.insert("forecast", forecast);
    return weather;
}

} // namespace demo::items
