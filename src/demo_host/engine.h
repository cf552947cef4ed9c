#pragma once

// The engine of the demo host core: the loaded house, the store, the
// simulation tick and the watched items. Every namespace module reaches the
// house through it. Lives on the host thread.

#include "demo_options.h"
#include "house.h"
#include "store.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace demo {

class Catalogue;
class DemoHostCore;
class Simulation;
class Vault;
namespace items {
class SchedulerSet;
}

class Engine final : public QObject {
    Q_OBJECT
public:
    Engine(DemoHostCore &core, const DemoOptions &options, QObject *parent = nullptr);
    ~Engine() override;

    [[nodiscard]] const DemoOptions &options() const { return m_options; }

    // The loaded configuration's house, or MethodError "No configuration loaded".
    [[nodiscard]] House &house();
    [[nodiscard]] House *currentHouse() { return m_house.get(); }
    // Throws MethodError "No configuration loaded" / "Unknown controller ID".
    void requireHouse() { (void)house(); }
    void requireController(const QString &id) { (void)controller(id); }
    [[nodiscard]] bool hasHouse() const { return bool(m_house); }
    // ID of the loaded configuration; empty when none.
    [[nodiscard]] const QString &configId() const { return m_configId; }

    // Favourites of the loaded configuration: the stored ones, or the house's defaults.
    [[nodiscard]] QStringList favorites();
    void setFavorites(const QStringList &ids);
    void resetFavorites(); // back to the house's defaults

    // Application language ("en", "de") and configuration language (a code of house().languages()).
    // Both are asked on every configuration text, so they are kept in memory beside the store.
    [[nodiscard]] QString appLanguage();
    [[nodiscard]] QString configLanguage();
    void setAppLanguage(const QString &code);
    void setConfigLanguage(const QString &code); // of the loaded configuration
    // A configuration text of the loaded house in the configuration language.
    [[nodiscard]] QString configText(const QString &text);

    // A local file holding a resource of the house (written once under the data folder), or empty.
    [[nodiscard]] QString resourceFile(const QString &name);

    // The clock, ms since the epoch (wall clock; tests may pin it).
    [[nodiscard]] qint64 nowMs() const;
    void setNowForTest(qint64 ms) { m_pinnedNow = ms; }

    // Watched items ("listeners::addStateUpdateListener"). Changes of watched
    // items are told to the user interface once per turn of the event loop.
    void watch(const QString &id) { m_watched.insert(id); }
    void unwatch(const QString &id) { m_watched.remove(id); }
    [[nodiscard]] bool isWatched(const QString &id) const { return m_watched.contains(id); }
    [[nodiscard]] const QSet<QString> &watched() const { return m_watched; }

    // Calls into the user interface (every attached channel), without waiting.
    void notifyUi(const QString &method, const QString &argument);

    // Loads a configuration of the catalogue (replacing the current one); throws MethodError.
    void loadConfiguration(const QString &configId);
    void unloadConfiguration();

    [[nodiscard]] Store &store();
    [[nodiscard]] Catalogue &catalogue();   // throws MethodError when it cannot be read
    [[nodiscard]] Simulation &simulation(); // of the loaded house; throws MethodError
    [[nodiscard]] items::SchedulerSet &schedulers(); // of the loaded house; throws MethodError
    [[nodiscard]] Vault &vault();
    [[nodiscard]] DemoHostCore &core() { return m_core; }

    // A controller of the loaded house with the user's settings laid over it.
    [[nodiscard]] const Controller &controller(const QString &id);
    [[nodiscard]] ControllerSettings controllerSettings(const QString &id);
    void saveControllerSettings(const QString &id, const ControllerSettings &settings);
    // Whether pairing with it succeeds (house flag and fault injection).
    [[nodiscard]] bool isReachable(const QString &controllerId);
    // Whether it takes part: not skipped, and reachable.
    [[nodiscard]] bool isEnabled(const QString &controllerId);
    // Offset of a controller's clock from ours ("controller::setTime" sets it to 0).
    [[nodiscard]] qint64 controllerTime(const QString &controllerId) const;
    void setControllerTime(const QString &controllerId, qint64 ms);

    // Connection status of the pollers; a change is told with "pollers::notify".
    [[nodiscard]] bool connectionProblem() const { return m_connectionProblem; }
    void setConnectionProblem(bool problem);

    // "pollers::disableDevices": takes the devices of skipped or unreachable
    // controllers (and those the house marks unavailable) out of the house,
    // or the stored list when there is one; stores the result.
    void disableDevices(std::function<void(QString)> reply);
    [[nodiscard]] double disableDevicesProgress() const;

    // Starts the one-second tick (after "pollers::start").
    void startTicking();
    void stopTicking();
    [[nodiscard]] bool isTicking() const { return m_tick.isActive(); }
    // One tick of the simulation, `seconds` long (the timer passes 1).
    void tick(double seconds = 1.0);
    // Applies the injected connection fault after `seconds` more of its clock.
    void updateConnectionProblem(double seconds);
    // Sends the changes of watched items collected so far (normally at the end of each turn).
    void flushNotifications();

    // Called when the user interface reports that it started: tells it what went wrong
    // with the store, if anything.
    void uiStarted();

private:
    void onItemChanged(const QString &id, UpdateMode mode);
    void applyDisabled(const QStringList &ids);
    [[nodiscard]] QStringList devicesToDisable();

    DemoHostCore &m_core;
    DemoOptions m_options;
    std::unique_ptr<Store> m_store;
    std::unique_ptr<Catalogue> m_catalogue;
    std::unique_ptr<Vault> m_vault;
    std::unique_ptr<House> m_house;
    std::unique_ptr<Simulation> m_simulation;
    std::unique_ptr<items::SchedulerSet> m_schedulers;
    QString m_configId;
    QSet<QString> m_watched;
    QList<QString> m_pending; // "id__:__MODE", in order of change
    QSet<QString> m_pendingSet;
    bool m_flushScheduled = false;
    QTimer m_tick;
    double m_connectionClock = 0;
    bool m_connectionProblem = false;
    qint64 m_pinnedNow = 0;
    QHash<QString, QString> m_resourceFiles;
    std::optional<QString> m_appLanguage;
    std::optional<QString> m_configLanguage;
    QHash<QString, qint64> m_controllerClock;
    // Controller clocks the user has set ("CONFIG/CONTROLLER"): their drift stays undone for the process.
    QSet<QString> m_clocksSet;
    // A running "pollers::disableDevices".
    QElapsedTimer m_disableClock;
    bool m_disableRunning = false;
    bool m_disableDone = false;
    quint64 m_loadGeneration = 0;
};

} // namespace demo
