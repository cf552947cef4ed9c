#pragma once

// The trends of the loaded house at run time: the history in the store,
// seeded on first use, brought up to the controller clock by synchronisations
// (answered at once, delivered after a delay with one META update per trend
// manager however many were asked for meanwhile), the range queries of the
// trend tile and the alarm history it shows.

#include "trend_history.h"

#include <QJsonArray>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

#include <optional>

namespace demo {
class Engine;
}

namespace demo::items {

class TrendSet final : public QObject {
    Q_OBJECT
public:
    // "trends::items" never answers more than this many samples per trend;
    // longer numeric series keep the lowest and highest sample of each of
    // kThinBuckets equal slices of their time span.
    static constexpr int kMaxItems = 2000;
    static constexpr int kThinBuckets = kMaxItems / 2;

    TrendSet(Engine &engine, QObject *parent);

    // The trend of the loaded house with this address; MethodError when no tile has it.
    [[nodiscard]] TrendDef trend(const QString &address);
    // A "TrendsWidget" of the loaded house; MethodError otherwise.
    [[nodiscard]] const Item &widget(const QString &id);
    // The item id that the tile listens to for its updates.
    [[nodiscard]] static QString managerOf(const QString &widgetId) { return widgetId + QStringLiteral("-TrendManager"); }

    // The controller clock that a trend's samples follow.
    [[nodiscard]] qint64 clockOf(const QString &address);
    // Seeds every trend of the house that has no history yet (once per
    // configuration and run: one transaction). Called before every query.
    void ensureSeeded();
    // How long the last seed took (ms) and how many samples it wrote.
    [[nodiscard]] qint64 lastSeedMs() const { return m_lastSeedMs; }
    [[nodiscard]] qint64 lastSeedSamples() const { return m_lastSeedSamples; }
    // Adds the samples of these trends up to their controller clock.
    void bringUpToClock(const QStringList &addresses);

    // Asks for a synchronisation; it runs when the timer fires (or finishSync).
    void requestSync(const QStringList &addresses);
    [[nodiscard]] bool isSyncPending() const { return m_syncTimer.isActive(); }
    // Runs the pending synchronisation now and reports META on the managers of
    // the tiles showing any of its trends.
    void finishSync();

    // Samples of one trend in the range, thinned to kMaxItems.
    [[nodiscard]] QList<TrendSample> items(const QString &address, const TimeRange &range);
    [[nodiscard]] static QList<TrendSample> thin(const QList<TrendSample> &samples);

    // An alarm of the history or a current one; `end` null while active.
    struct AlarmEvent {
        qint64 start = 0;
        std::optional<qint64> end;
        int objectType = 0;
        int objectId = 0;
        int eventMemberId = 0;
        int alarmClass = 0;
        QString message;
    };
    // Alarms of a controller overlapping the range, by start time.
    [[nodiscard]] QList<AlarmEvent> alarms(const QString &controller, const TimeRange &range);
    [[nodiscard]] static QJsonArray alarmsJson(const QList<AlarmEvent> &alarms);

private:
    Engine &m_engine;
    QTimer m_syncTimer;
    QSet<QString> m_pending;   // addresses of the pending synchronisation
    QString m_pendingConfig;   // the configuration they belong to
    QString m_seededConfig;    // configuration whose history is known to be seeded
    qint64 m_lastSeedMs = 0;
    qint64 m_lastSeedSamples = 0;
};

} // namespace demo::items
