/*
 * Parses the host's weather answer into the current conditions and a forecast list, and shows them
 * on a tile as texts, picture URLs and forecast maps. init fetches the cached unit of degrees
 * once, before the base init runs. Each refresh fetches the weather answer and a sensor
 * temperature, stores both, then hands on to the base refresh. The read accessors format from the
 * stored answer on every call, so forecast times follow the clock at the moment they are read.
 */
#include "weather_widget.h"

#include "model/host_answer.h"
#include "settings/location_settings.h"
#include "ui/messages.h"
#include "utils/error_report.h"
#include "utils/errors.h"
#include "utils/mc.h"
#include "utils/translation.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>
#include <QPointer>
#include <QTimeZone>

#include <cmath>

namespace {
const QString kWhat = QStringLiteral("weatherWidget::weather");

// Only a JSON number is accepted. A missing member reads as undefined and throws like any other
// non-number, naming the member.
double number(const QJsonObject &object, const QString &member)
{
    const QJsonValue value = object.value(member);
    if (!value.isDouble()) throw VeltranoError(kWhat + QStringLiteral(": ") + member + QStringLiteral(" is no number"));
    return value.toDouble();
}
} // namespace

std::optional<WeatherInfo> WeatherInfo::fromJson(const QString &json)
{
    // A null string means no answer at all and yields no weather; an empty string is not null and
    // goes on to the parser.
    if (json.isNull()) return std::nullopt;
    const QJsonValue value = HostAnswer::parseJson(json, kWhat);
    if (value.isNull()) return std::nullopt;
    const QJsonObject object = HostAnswer::object(value, kWhat);
    WeatherInfo info;
    info.currentText = HostAnswer::optionalText(object, QStringLiteral("currentText"), kWhat);
    info.currentIcon = HostAnswer::optionalText(object, QStringLiteral("currentIcon"), kWhat);
    // currentTemp may be absent or JSON null and then stays unset; any other non-number throws.
    if (object.contains(QStringLiteral("currentTemp")) && !object.value(QStringLiteral("currentTemp")).isNull())
        info.currentTemp = number(object, QStringLiteral("currentTemp"));
    const QJsonValue forecast = object.value(QStringLiteral("forecast"));
    // An absent or null forecast gives an empty list, because toArray of a non-array is empty; any
    // other non-list throws.
    if (!forecast.isUndefined() && !forecast.isNull() && !forecast.isArray())
        throw VeltranoError(kWhat + QStringLiteral(": forecast is no list"));
    for (const QJsonValue &entry : forecast.toArray()) {
        const QJsonObject e = HostAnswer::object(entry, kWhat);
        info.forecast.append({HostAnswer::optionalText(e, QStringLiteral("icon"), kWhat),
                              qint64(number(e, QStringLiteral("date"))), number(e, QStringLiteral("temp"))});
    }
    return info;
}

WeatherWidgetState::WeatherWidgetState(QObject *parent) : AbstractWidgetState(parent) {}

QString WeatherWidgetState::waitingText() { return TS(QStringLiteral("Please wait")); }

QUrl WeatherWidgetState::pictureOf(const QString &icon)
{
    const QString name = icon.isEmpty() ? QStringLiteral("weather_na") : icon;
    return QUrl(QStringLiteral("qrc:/assets/weather/") + name + QStringLiteral(".svg"));
}

QString WeatherWidgetState::currentTemperatureText(const QString &sensor, std::optional<double> temp,
                                                   const QString &degrees)
{
    // A sensor text wins even when it is empty; only a null string falls through. E.g. no sensor,
    // temp 21.46 and degrees "°C" give "21.5°C".
    if (!sensor.isNull()) return sensor;
    if (temp) return QString::number(*temp, 'f', 1) + degrees;
    return {};
}

QString WeatherWidgetState::currentTemperature() const
{
    return currentTemperatureText(m_sensorTemp, m_weather ? m_weather->currentTemp : std::nullopt, m_degrees);
}

QString WeatherWidgetState::forecastTime(qint64 seconds, const QDateTime &now, const QString &language)
{
    // The instant is placed in now's zone so the same-day test compares calendar dates in that one
    // zone.
    const QDateTime at = QDateTime::fromSecsSinceEpoch(seconds, now.timeZone());
    const QLocale locale(language);
    const QString time = locale.toString(at, QStringLiteral("HH:mm"));
    // E.g. a time later today shows as "14:00", and one tomorrow as the locale's short weekday and
    // the time, such as "Tue 14:00" in English.
    if (at.date() == now.date()) return time;
    return locale.toString(at, QStringLiteral("ddd")) + u' ' + time;
}

QVariantList WeatherWidgetState::forecast() const
{
    QVariantList out;
    if (!m_weather) return out;
    const QDateTime now = QDateTime::currentDateTime();
    for (const WeatherForecast &f : m_weather->forecast) {
        out.append(QVariantMap{{QStringLiteral("time"), forecastTime(f.date, now, Translation::systemLanguage)},
                               {QStringLiteral("picture"), pictureOf(f.icon)},
                               {QStringLiteral("temperature"), QString::number(f.temp, 'f', 0) + m_degrees}});
    }
    return out;
}


void WeatherWidgetState::hold(QQuickItem *context) { runDetached(LocationSettings::showLocationDialog(context)); }

QCoro::Task<void> WeatherWidgetState::init()
{
    // The guard notices the state being deleted while the host call is awaited; without it the
    // member write below would touch a freed object.
    QPointer<WeatherWidgetState> self(this);
    const QString degrees = co_await MC::callCached(QStringLiteral("weatherWidget::degrees"), itemId());
    if (!self) co_return;
    m_degrees = degrees;
    co_await AbstractWidgetState::init();
}

QCoro::Task<void> WeatherWidgetState::refresh()
{
    QPointer<WeatherWidgetState> self(this);
    const QString id = itemId();
    const QString weather = co_await MC::call(QStringLiteral("weatherWidget::weather"), id);
    const QString sensor = co_await MC::call(QStringLiteral("weatherWidget::currentSensorTemp"), id);
    if (!self) co_return;
    // Both answers are awaited before the guard, so a deleted state drops both. If fromJson
    // throws, neither member is assigned and the exception leaves refresh with the old weather
    // still in place.
    m_weather = WeatherInfo::fromJson(weather);
    m_sensorTemp = sensor;
    co_await AbstractWidgetState::refresh();
}
