#pragma once

// The schedulers of the loaded house at run time: each one's committed program
// (kept in the store, standing for what its controller holds), the working
// copy the user edits, which days are dirty or being read again, and the
// device it drives as the controller's clock passes its switching points.

#include "scheduler.h"

#include <QHash>
#include <QObject>
#include <QString>

namespace demo {
class Engine;
}

namespace demo::items {

class SchedulerSet final : public QObject {
    Q_OBJECT
public:
    // How long a scheduler shows its days as being read from the controller.
    static constexpr int kRefreshMs = 1000;

    // Reads every scheduler of the house; throws HouseError for a bad setting.
    SchedulerSet(Engine &engine, House &house);

    // With the configuration loaded: reads the committed programs from the store
    // and puts each driven device into the mode in force now.
    void start(const QString &configId);

    [[nodiscard]] bool contains(const QString &id) const { return m_entries.contains(id); }
    // MethodError unless `id` is a scheduler of the house.
    [[nodiscard]] const SchedulerDefinition &definition(const QString &id) const;
    [[nodiscard]] QJsonObject state(const QString &id) const;
    [[nodiscard]] const WeekProgram &working(const QString &id) const { return entry(id).working; }
    [[nodiscard]] const WeekProgram &committed(const QString &id) const { return entry(id).committed; }

    // Replaces a day of the working copy (validated first: a refused day changes nothing).
    void setDay(const QString &id, const QString &dayText, const QString &dayJson);
    void setDayDirtySilent(const QString &id, const QString &dayText);
    // Writes the working copy to the controller (the store); the device takes the mode now in force.
    void commit(const QString &id);
    // Drops uncommitted changes and reads the program from the controller again,
    // showing the days as refreshing for kRefreshMs.
    void refresh(const QString &id);
    [[nodiscard]] bool isRefreshing(const QString &id) const { return entry(id).refreshing; }

    // After the clock moved: a device whose scheduler passed a switching point takes its mode.
    void tick();

private:
    struct Entry {
        SchedulerDefinition def;
        QString controller;
        WeekProgram committed;
        WeekProgram working;
        QList<bool> dirty;
        bool refreshing = false;
        quint64 refreshGeneration = 0;
        qint64 checkedAt = 0; // controller clock at the last look for switching points
    };

    [[nodiscard]] const Entry &entry(const QString &id) const;
    [[nodiscard]] Entry &entry(const QString &id);
    [[nodiscard]] int dayIndex(const Entry &e, const QString &text) const;
    [[nodiscard]] qint64 clockOf(const Entry &e) const;
    [[nodiscard]] WeekProgram readCommitted(const Entry &e) const;
    void applyModeNow(Entry &e);
    void finishRefresh(const QString &id, quint64 generation);

    Engine &m_engine;
    House &m_house;
    QString m_configId;
    QHash<QString, Entry> m_entries;
};

} // namespace demo::items
