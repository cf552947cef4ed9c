#pragma once

#include <QColor>
#include <QDateTime>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>
#include <variant>

// What a trend tile charts: the configured trends, the samples the host core
// keeps, and the chart series made of them. Every time is milliseconds since
// 1970-01-01 UTC; texts show the UTC reading of it.

enum class TrendInfoType { NUMBER, ENUM };

// One configured trend of a tile ("trendsWidget::configuredTrends").
struct TrendInfo {
    bool shown = false;
    QString label;   // also the series id and the key of the tile's trend maps
    QString address; // names the trend in every host call and in the stored selection
    std::optional<QColor> color;
    QString targetUid; // names the states of an enumeration trend
    TrendInfoType type = TrendInfoType::NUMBER;

    // Throws VeltranoError for anything but an object with these members of
    // the right types; "color" and "type" fall back as documented above.
    [[nodiscard]] static TrendInfo fromJson(const QJsonValue &json);
    friend bool operator==(const TrendInfo &, const TrendInfo &) = default;
};

// One stored sample ("trends::items", "trends::previousItem").
struct TrendItem {
    qint64 seq = 0;
    qint64 date = 0;
    qint64 state = 0;
    QJsonValue value;

    // Throws VeltranoError when "date" is no integer or "seq"/"state" are
    // present and no integers.
    [[nodiscard]] static TrendItem fromJson(const QJsonValue &json);
};

// The value of an enumeration point: the state in force from `date` on.
struct EnumItem {
    qint64 date = 0;
    std::optional<QString> label;
    std::optional<QString> color; // hex text
    [[nodiscard]] QString text() const { return label.value_or(QString()); }
    [[nodiscard]] QDateTime dateAsDateTime() const { return QDateTime::fromMSecsSinceEpoch(date, Qt::UTC); }
    friend bool operator==(const EnumItem &, const EnumItem &) = default;
};

// One alarm of the interval ("trends::alarms": {"first": {...}, "second": end}).
struct AlarmItem {
    qint64 start = 0;
    std::optional<qint64> end; // none while the alarm is active
    qint64 objectType = 0;
    qint64 objectId = 0;
    qint64 eventMemberId = 0;
    qint64 alarmClass = 0;
    QString message;

    [[nodiscard]] static AlarmItem fromJson(const QJsonValue &json); // throws VeltranoError
    [[nodiscard]] QString text() const { return QStringLiteral("Alarm: ") + message; }
    [[nodiscard]] QDateTime startAsDateTime() const { return QDateTime::fromMSecsSinceEpoch(start, Qt::UTC); }
    [[nodiscard]] std::optional<QDateTime> endAsDateTime() const;
    // "yyyy-MM-dd HH:mm:ss", then " 🡆 " and the end (its time alone on the same day).
    [[nodiscard]] QString dateRange() const;
    friend bool operator==(const AlarmItem &, const AlarmItem &) = default;
};

using TrendValue = std::variant<double, EnumItem, AlarmItem>;

// One chart datum.
struct TrendPoint {
    qint64 time = 0;
    std::optional<qint64> lower;
    std::optional<qint64> upper;
    TrendValue value;
    friend bool operator==(const TrendPoint &, const TrendPoint &) = default;
};

// Lines with a point at every datum, or a row of the annotation strip under the plot.
enum class TrendRenderer { Line, Annotation };

// One chart series, its per-point measures and colours worked out once.
struct TrendSeries {
    QString id;          // the legend and the selection name the series by it
    QString displayName; // the id unless said otherwise
    QList<TrendPoint> data;
    QList<double> measures;     // one per point; NaN where the point has none
    QList<QColor> pointColors;  // one per point
    std::optional<QColor> color; // none: the chart's own palette
    TrendRenderer renderer = TrendRenderer::Line;
    double boundsLineRadius = 2.0;
    std::optional<TrendInfo> trend; // none for the alarm series

    static inline const QString kAlarmsId = QStringLiteral("Alarms");
};

// The selected datum, shared by every trend chart of the app.
struct TrendSelection {
    qint64 time = 0;
    TrendValue value;
    std::optional<TrendInfo> trend; // none for an alarm
    friend bool operator==(const TrendSelection &, const TrendSelection &) = default;
};

// A value of any JSON type as a number: numbers as they are, true 1, false 0,
// anything else 0 (logged).
[[nodiscard]] double valueToDouble(const QJsonValue &value);

// The series of one trend: for NUMBER the values (or, when `minMax` is given,
// scaled to 0..1 between them, 0 when they are equal); for ENUM a marker
// from each point's time to `lastDate`. Points take the enum state's colour,
// else the trend's, else `textColor`.
[[nodiscard]] TrendSeries makeTrendSeries(const TrendInfo &trend, QList<TrendPoint> points,
                                          std::optional<qint64> lastDate,
                                          std::optional<std::pair<double, double>> minMax, const QColor &textColor);
// "Alarms": one marker per alarm from its start to its end, an active alarm or
// one ending later cut at `lastDate` when that is known.
[[nodiscard]] TrendSeries makeAlarmSeries(const QList<AlarmItem> &alarms, std::optional<qint64> lastDate,
                                          const QColor &alarmColor);
