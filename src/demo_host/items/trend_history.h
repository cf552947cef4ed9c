#pragma once

// Trends of the demo houses: the trends a trend tile is configured with, the
// intervals the tile asks for, and the made-up history of each trend. The
// history is a pure function of the trend's device and of time, so a seed
// and the samples added later at each synchronisation agree, and the same
// clock always gives the same data.

#include "demo_host/house.h"
#include "demo_host/store.h"

#include <QList>
#include <QString>

namespace demo::items {

// One trend of a "TrendsWidget" (its "trends" setting).
struct TrendDef {
    QString label;     // configuration text
    QString address;   // the device it samples
    QString color;     // hex text, may be empty
    QString targetUid; // ENUM: the item whose states name the values
    bool shown = true;
    bool isEnum = false;
};

// The widget's trends in setting order; MethodError naming the widget for a bad entry.
[[nodiscard]] QList<TrendDef> configuredTrends(const House &house, const Item &widget);
// Every trend of every trend tile of the house, once per address.
[[nodiscard]] QList<TrendDef> houseTrends(const House &house);

// A closed range of ms since the epoch.
struct TimeRange {
    qint64 from = 0;
    qint64 to = 0;
};
// The interval names, in the order the tile offers them.
[[nodiscard]] const QStringList &intervalNames();
// An interval name, relative to the controller clock `now`, or a custom range
// "[start, end]" of whole ms with start <= end; MethodError for anything else.
[[nodiscard]] TimeRange resolveInterval(const QString &text, qint64 now);

// How far back a trend's history reaches when it is first used.
constexpr qint64 kHistoryMs = 90LL * 24 * 3600 * 1000;

// Samples of one trend. Numbers: one a minute over the last day before the
// clock at the time they are made, every 5 minutes over the week before, every
// 30 minutes further back. Enumerations: a sample at each change of state,
// looked at hourly.
class TrendGenerator {
public:
    TrendGenerator(const House &house, const TrendDef &trend);

    // Samples with from < t <= to. `previous`: the last stored sample, which an
    // enumeration continues from (null: none).
    [[nodiscard]] QList<TrendSample> samples(qint64 from, qint64 to, const std::optional<TrendSample> &previous) const;
    // The number at time t (numbers only).
    [[nodiscard]] double valueAt(qint64 t) const;

private:
    enum class Shape { Wave, Towards, Steady };
    [[nodiscard]] QList<TrendSample> numberSamples(qint64 from, qint64 to) const;
    [[nodiscard]] QList<TrendSample> enumSamples(qint64 from, qint64 to, const std::optional<TrendSample> &previous) const;

    quint64 m_seed = 0;
    bool m_enum = false;
    Shape m_shape = Shape::Steady;
    double m_low = 0, m_high = 0, m_noise = 0, m_precision = 0.1;
    QList<qint64> m_states; // enumerations: the values it takes
    qint64 m_start = 0;     // enumerations: the state it begins in
};

} // namespace demo::items
