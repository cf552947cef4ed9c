#pragma once

#include "widgets/abstract_widget.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QQuickItem>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <optional>

// One forecast entry of the weather answer.
struct WeatherForecast {
    QString icon;
    qint64 date = 0; // seconds since the epoch, shown as local time
    double temp = 0;
};

// The host's weather answer: the current conditions and the forecast.
struct WeatherInfo {
    QString currentText; // null: none yet
    QString currentIcon;
    std::optional<double> currentTemp;
    QList<WeatherForecast> forecast;

    // From the "weatherWidget::weather" answer; nullopt for a null answer.
    // Throws VeltranoError for any other shape.
    [[nodiscard]] static std::optional<WeatherInfo> fromJson(const QString &json);
};

// A weather summary: the current conditions with picture and temperature,
// and a forecast that scrolls sideways.
class WeatherWidgetState : public AbstractWidgetState {
    Q_OBJECT
    QML_ELEMENT
    // No weather (or no current text) yet: the tile says "Please wait".
    Q_PROPERTY(bool waiting READ waiting NOTIFY rebuilt)
    Q_PROPERTY(QString waitingText READ waitingText NOTIFY rebuilt)
    Q_PROPERTY(QString currentText READ currentText NOTIFY rebuilt)
    Q_PROPERTY(QUrl currentPicture READ currentPicture NOTIFY rebuilt)
    Q_PROPERTY(QString currentTemperature READ currentTemperature NOTIFY rebuilt)
    // Maps {time, picture, temperature} in order.
    Q_PROPERTY(QVariantList forecast READ forecast NOTIFY rebuilt)
public:
    explicit WeatherWidgetState(QObject *parent = nullptr);

    [[nodiscard]] bool waiting() const { return !m_weather || m_weather->currentText.isNull(); }
    [[nodiscard]] static QString waitingText();
    [[nodiscard]] QString currentText() const { return m_weather ? m_weather->currentText : QString(); }
    [[nodiscard]] QUrl currentPicture() const { return pictureOf(m_weather ? m_weather->currentIcon : QString()); }
    [[nodiscard]] QString currentTemperature() const;
    [[nodiscard]] QVariantList forecast() const;

    // The picture of an icon name; "weather_na" without one.
    [[nodiscard]] static QUrl pictureOf(const QString &icon);
    // The sensor's text when given, else the weather's temperature with one
    // decimal and the unit, else null.
    [[nodiscard]] static QString currentTemperatureText(const QString &sensor, std::optional<double> temp,
                                                        const QString &degrees);
    // "Hm" for a time of today, else the weekday and "Hm" (local time of `now`'s zone).
    [[nodiscard]] static QString forecastTime(qint64 seconds, const QDateTime &now, const QString &language);

    // A double tap or long press: the location is set in the settings.
    Q_INVOKABLE void hold(QQuickItem *context);

Q_SIGNALS:

protected:
    [[nodiscard]] QCoro::Task<void> init() override;
    [[nodiscard]] QCoro::Task<void> refresh() override;
    [[nodiscard]] bool requiresId() const override { return true; }

private:
    QString m_degrees;
    std::optional<WeatherInfo> m_weather;
    QString m_sensorTemp;
};
