#pragma once

// The engine of the demo host core: the loaded house, the store, the
// simulation tick and the watched items. Every namespace module reaches the
// house through it. Lives on the host thread.

#include "demo_options.h"
#include "house.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <memory>

namespace demo {

class Catalogue;
class DemoHostCore;
class Simulation;
class Store;

class Engine final : public QObject {
    Q_OBJECT
public:
    Engine(DemoHostCore &core, const DemoOptions &options, QObject *parent = nullptr);
    ~Engine() override;

    [[nodiscard]] const DemoOptions &options() const { return m_options; }

    // The loaded configuration's house, or MethodError "No configuration loaded".
    [[nodiscard]] House &house();
    [[nodiscard]] House *currentHouse() { return m_house.get(); }
    [[nodiscard]] bool hasHouse() const { return bool(m_house); }
    // ID of the loaded configuration; empty when none.
    [[nodiscard]] const QString &configId() const { return m_configId; }

    // Favourites of the loaded configuration: the stored ones, or the house's defaults.
    [[nodiscard]] QStringList favorites();
    void setFavorites(const QStringList &ids);
    void resetFavorites(); // back to the house's defaults

    // Configuration language (a code of house().languages()).
    [[nodiscard]] QString configLanguage();
    // A configuration text of the loaded house in the configuration language.
    [[nodiscard]] QString configText(const QString &text);

    // A local file holding a resource of the house (written once under the data folder), or empty.
    [[nodiscard]] QString resourceFile(const QString &name);

    // The simulated clock, ms since the epoch (wall clock; tests may pin it).
    [[nodiscard]] qint64 nowMs() const;
    void setNowForTest(qint64 ms) { m_pinnedNow = ms; }

    // Watched items ("listeners::addStateUpdateListener").
    void watch(const QString &id) { m_watched.insert(id); }
    void unwatch(const QString &id) { m_watched.remove(id); }
    [[nodiscard]] bool isWatched(const QString &id) const { return m_watched.contains(id); }
    [[nodiscard]] const QSet<QString> &watched() const { return m_watched; }

    // Calls into the user interface (every attached channel), without waiting.
    void notifyUi(const QString &method, const QString &argument);

    // Loads a configuration (replacing the current one); throws MethodError.
    void loadConfiguration(const QString &configId);
    void unloadConfiguration();

    [[nodiscard]] Store &store();
    [[nodiscard]] Catalogue &catalogue();
    [[nodiscard]] Simulation &simulation();
    [[nodiscard]] DemoHostCore &core() { return m_core; }

    // Connection status of the pollers; a change is told with "pollers::notify".
    [[nodiscard]] bool connectionProblem() const { return m_connectionProblem; }
    void setConnectionProblem(bool problem);

    // Starts the one-second tick (after "pollers::start").
    void startTicking();
    void stopTicking();
    // One tick of the simulation, `seconds` long (the timer passes 1).
    void tick(double seconds = 1.0);

private:
    void onItemChanged(const QString &id, UpdateMode mode);

    DemoHostCore &m_core;
    DemoOptions m_options;
    std::unique_ptr<Store> m_store;
    std::unique_ptr<Catalogue> m_catalogue;
    std::unique_ptr<House> m_house;
    std::unique_ptr<Simulation> m_simulation;
    QString m_configId;
    QSet<QString> m_watched;
    QTimer m_tick;
    bool m_connectionProblem = false;
    qint64 m_pinnedNow = 0;
    QHash<QString, QString> m_resourceFiles;
};

} // namespace demo
