/*
 * Holds the state behind the host methods: the loaded house with its simulation and schedulers,
 * the store, a lazily read catalogue and vault, and the injected faults. loadConfiguration builds
 * the new house, simulation and schedulers before unloadConfiguration drops the old ones, so a
 * load that throws leaves the current configuration in place. Accessors throw MethodError when
 * nothing is loaded, and the core turns that into an error reply. Changes to watched items are
 * gathered into one queued flush. A one-second timer, once started, drives the simulation, the
 * schedulers and the connection-problem clock.
 */
#include "engine.h"

#include "catalogue.h"
#include "demo_host_core.h"
#include "demo_log.h"
#include "items/scheduler_set.h"
#include "secrets.h"
#include "simulation.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cmath>

namespace demo {

namespace {
// Built-in catalogue resource, used when no catalogue option is given.
const QString kCatalogue = QStringLiteral(":/demo_host/houses/catalogue.json");

QString dataFolder(const DemoOptions &o)
{
    if (!o.dataDir.isEmpty()) return o.dataDir;
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/demo-host");
}

} // namespace

Engine::Engine(DemoHostCore &core, const DemoOptions &options, QObject *parent)
    : QObject(parent), m_core(core), m_options(options), m_store(std::make_unique<Store>(dataFolder(options)))
{
    // The interval must match the 1.0 seconds passed to tick for the simulated time to follow real
    // time.
    m_tick.setInterval(1000);
    connect(&m_tick, &QTimer::timeout, this, [this] { tick(1.0); });
}

Engine::~Engine() = default;

House &Engine::house()
{
    if (!m_house) throw MethodError(QStringLiteral("No configuration loaded"));
    return *m_house;
}

Store &Engine::store() { return *m_store; }

Catalogue &Engine::catalogue()
{
    // Read on first use; a failed read leaves it null, so the next call tries again.
    if (!m_catalogue) {
        const QString path = m_options.catalogue.isEmpty() ? kCatalogue : m_options.catalogue;
        try {
            m_catalogue = std::make_unique<Catalogue>(path);
        } catch (const HouseError &e) {
            qCWarning(lcDemoHost).noquote() << "Catalogue" << path << "cannot be read:" << e.text();
            throw MethodError("The configuration catalogue cannot be read: " + e.text());
        }
    }
    return *m_catalogue;
}

Simulation &Engine::simulation()
{
    if (!m_simulation) throw MethodError(QStringLiteral("No configuration loaded"));
    return *m_simulation;
}

items::SchedulerSet &Engine::schedulers()
{
    if (!m_schedulers) throw MethodError(QStringLiteral("No configuration loaded"));
    return *m_schedulers;
}

Vault &Engine::vault()
{
    if (!m_vault) {
        // Asked once, briefly: a missing secret service must not hold up the first password.
        const bool keychain = m_options.keychain && Vault::secretServiceRuns(300);
        qCInfo(lcDemoHost) << "Passwords are kept" << (keychain ? "in the system keychain" : "encrypted in the store");
        // The key file lives next to the store's data.
        m_vault = std::make_unique<Vault>(*m_store, QDir(m_store->folder()).filePath(QStringLiteral("demo-host.key")), keychain);
    }
    return *m_vault;
}

QStringList Engine::favorites()
{
    // A stored list counts only with a house loaded; with no house the result is empty.
    if (const auto stored = m_store->list(m_configId, QStringLiteral("favorites")); stored && hasHouse()) {
        // Items the house no longer has are left out.
        QStringList out;
        for (const QString &id : *stored)
            if (m_house->find(id)) out.append(id);
        return out;
    }
    return hasHouse() ? m_house->defaultFavorites() : QStringList();
}

void Engine::setFavorites(const QStringList &ids)
{
    requireHouse();
    m_store->setList(m_configId, QStringLiteral("favorites"), ids);
}

void Engine::resetFavorites()
{
    requireHouse();
    m_store->setList(m_configId, QStringLiteral("favorites"), std::nullopt);
}

QString Engine::appLanguage()
{
    // Cached after the first read; a stored setting beats the language option.
    if (!m_appLanguage) m_appLanguage = m_store->setting(QStringLiteral("appLanguage")).value_or(m_options.language);
    return *m_appLanguage;
}

void Engine::setAppLanguage(const QString &code)
{
    m_store->setSetting(QStringLiteral("appLanguage"), code);
    m_appLanguage = code;
    m_configLanguage.reset(); // it may follow the application's
}

QString Engine::configLanguage()
{
    if (!hasHouse()) return appLanguage();
    if (m_configLanguage) return *m_configLanguage;
    const QStringList &languages = m_house->languages();
    // A stored language the house no longer lists is ignored.
    if (const auto stored = m_store->value(m_configId, QStringLiteral("language")); stored && languages.contains(*stored)) {
        m_configLanguage = *stored;
    } else {
        // The application language when the house speaks it, else the house's first.
        const QString app = appLanguage();
        // With app language "de" and house languages en and fr the result is "en"; a house with no
        // languages also gives "en".
        m_configLanguage = languages.contains(app) ? app : languages.value(0, QStringLiteral("en"));
    }
    return *m_configLanguage;
}

void Engine::setConfigLanguage(const QString &code)
{
    if (!house().languages().contains(code)) throw MethodError("The configuration has no language " + code);
    m_store->setValue(m_configId, QStringLiteral("language"), code);
    m_configLanguage = code;
}

QString Engine::configText(const QString &text)
{
    // Null text comes back unchanged, so "no value" stays null.
    if (!hasHouse() || text.isNull()) return text;
    return m_house->translate(text, configLanguage());
}

QString Engine::resourceFile(const QString &name)
{
    const Resource *r = house().resource(name);
    if (!r) return {};
    const QString key = m_configId + u'/' + name;
    // Cached per configuration and name; the file is written again if it was deleted.
    if (const auto it = m_resourceFiles.constFind(key); it != m_resourceFiles.constEnd() && QFile::exists(*it)) return *it;
    QString safe = name;
    // "floor plan" becomes "floor_plan" before the resource's suffix is added.
    safe.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9._-]")), QStringLiteral("_"));
    const QString dir = QDir(m_store->folder()).filePath(QStringLiteral("resources/") + m_configId);
    QDir().mkpath(dir);
    const QString path = QDir(dir).filePath(safe + r->fileSuffix());
    QFile file(path);
    // A short write also fails, and nothing is cached then.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(r->data) != r->data.size()) {
        qCWarning(lcDemoHost) << "Cannot write the resource file" << path;
        return {};
    }
    m_resourceFiles.insert(key, path);
    return path;
}

// Zero in m_pinnedNow means the real clock.
qint64 Engine::nowMs() const { return m_pinnedNow ? m_pinnedNow : QDateTime::currentMSecsSinceEpoch(); }

void Engine::notifyUi(const QString &method, const QString &argument) { m_core.callUi(method, argument); }

void Engine::onItemChanged(const QString &id, UpdateMode mode)
{
    // The common case, an item nobody watches, costs this one look-up.
    if (!m_watched.contains(id)) return;
    const QString text = id + QStringLiteral("__:__") + updateModeName(mode);
    // The same item and mode queued twice before a flush is sent once; different modes for one
    // item are sent separately.
    if (m_pendingSet.contains(text)) return;
    m_pendingSet.insert(text);
    m_pending.append(text);
    if (!m_flushScheduled) {
        m_flushScheduled = true;
        // Queued, so every change made before control returns to the event loop goes out in one
        // flush.
        QMetaObject::invokeMethod(this, &Engine::flushNotifications, Qt::QueuedConnection);
    }
}

void Engine::flushNotifications()
{
    // Cleared first, so changes made while notifying schedule a fresh flush instead of being lost.
    m_flushScheduled = false;
    const QList<QString> pending = std::exchange(m_pending, {});
    m_pendingSet.clear();
    for (const QString &text : pending) notifyUi(QStringLiteral("listeners::notifyStateUpdated"), text);
}

void Engine::loadConfiguration(const QString &configId)
{
    std::unique_ptr<House> house;
    std::unique_ptr<Simulation> simulation;
    std::unique_ptr<items::SchedulerSet> schedulers;
    try {
        house = catalogue().load(configId);
        simulation = std::make_unique<Simulation>(*house);
        schedulers = std::make_unique<items::SchedulerSet>(*this, *house);
    } catch (const HouseError &e) {
        qCWarning(lcDemoHost).noquote() << "Configuration" << configId << "cannot be loaded:" << e.text();
        throw MethodError(e.text());
    }
    // Only reached once every part of the new configuration was built.
    unloadConfiguration();
    m_house = std::move(house);
    m_simulation = std::move(simulation);
    m_configId = configId;
    m_house->setChangeSink([this](const QString &id, UpdateMode mode) { onItemChanged(id, mode); });
    m_schedulers = std::move(schedulers);
    m_schedulers->start(configId); // the driven devices take the modes in force now
    for (const Controller &c : m_house->controllers())
        if (c.clockDriftMs != 0 && !m_clocksSet.contains(configId + u'/' + c.id)) m_controllerClock.insert(c.id, c.clockDriftMs);
    qCInfo(lcDemoHost).noquote() << QStringLiteral("Loaded %1 (%2: %3 items, %4 simulated)")
                                        .arg(configId, m_house->name())
                                        .arg(m_house->items().size())
                                        .arg(m_simulation->ruleCount());
    // An injected problem is there from the start, not from the first tick.
    m_connectionClock = 0;
    updateConnectionProblem(0);
}

void Engine::unloadConfiguration()
{
    stopTicking();
    // Bumping the generation makes a pending disableDevices timer answer with an error instead of
    // touching a newer house.
    ++m_loadGeneration;
    m_disableRunning = false;
    m_disableDone = false;
    m_schedulers.reset();
    m_simulation.reset();
    m_house.reset();
    m_configId.clear();
    m_configLanguage.reset();
    m_controllerClock.clear();
    // Lifts the injected problem so the UI hears that the connection is back.
    if (m_connectionProblem) setConnectionProblem(false);
}

const Controller &Engine::controller(const QString &id)
{
    const Controller *c = house().controller(id);
    if (!c) throw MethodError("Unknown controller " + id);
    return *c;
}

ControllerSettings Engine::controllerSettings(const QString &id)
{
    requireController(id);
    return m_store->controller(m_configId, id);
}

void Engine::saveControllerSettings(const QString &id, const ControllerSettings &settings)
{
    requireController(id);
    m_store->saveController(m_configId, id, settings);
}

bool Engine::isReachable(const QString &controllerId)
{
    const Controller &c = controller(controllerId);
    // "all" in the list overrides every controller's own reachable flag.
    if (m_options.unreachable.contains(QStringLiteral("all")) || m_options.unreachable.contains(controllerId)) return false;
    return c.reachable;
}

bool Engine::isEnabled(const QString &controllerId)
{
    // A skipped controller is treated as off whatever its reachability.
    return !controllerSettings(controllerId).skipped && isReachable(controllerId);
}

qint64 Engine::controllerTime(const QString &controllerId) const
{
    // With now at 1000 ms and an offset of -200, the controller reports 800.
    return nowMs() + m_controllerClock.value(controllerId, 0);
}

void Engine::setControllerTime(const QString &controllerId, qint64 ms)
{
    // Stores an offset, so the controller's clock keeps running: setting 5000 at now 3000 stores
    // 2000.
    m_controllerClock.insert(controllerId, ms - nowMs());
    m_clocksSet.insert(m_configId + u'/' + controllerId);
}

void Engine::setConnectionProblem(bool problem)
{
    // Only a change of state notifies the UI.
    if (m_connectionProblem == problem) return;
    m_connectionProblem = problem;
    qCInfo(lcDemoHost) << (problem ? "Connection to the house lost" : "Connection to the house back");
    notifyUi(QStringLiteral("pollers::notify"), problem ? QStringLiteral("true") : QStringLiteral("false"));
}

QStringList Engine::devicesToDisable()
{
    QStringList out;
    for (const Item *item : m_house->items()) {
        if (!item->isDevice()) continue;
        // A device with no "available" setting counts as available.
        const bool unavailable = item->setting(QStringLiteral("available"), true).toBool() == false;
        // A controller id the house does not know leaves the device enabled.
        const bool controllerOff = !item->controller.isEmpty() && m_house->controller(item->controller) && !isEnabled(item->controller);
        if (unavailable || controllerOff) out.append(item->id);
    }
    return out;
}

void Engine::applyDisabled(const QStringList &ids)
{
    const QSet<QString> off(ids.begin(), ids.end());
    // Every device is set, so devices missing from ids are enabled again.
    for (Item *item : m_house->items())
        if (item->isDevice()) m_house->setDisabled(item->id, off.contains(item->id));
}

void Engine::disableDevices(std::function<void(QString)> reply)
{
    requireHouse();
    // A second request while one runs is refused rather than queued.
    if (m_disableRunning) {
        reply(DemoHostCore::error(QStringLiteral("The available items are being checked already")));
        return;
    }
    m_disableRunning = true;
    m_disableDone = false;
    m_disableClock.start();
    const quint64 generation = m_loadGeneration;
    auto finish = [this, generation, reply = std::move(reply)] {
        if (generation != m_loadGeneration || !m_house) {
            reply(DemoHostCore::error(QStringLiteral("The configuration was closed while its items were checked")));
            return;
        }
        m_disableRunning = false;
        const auto stored = m_store->list(m_configId, QStringLiteral("disabled"));
        // A stored list beats recomputing, so the first result for a configuration is kept.
        const QStringList ids = stored ? *stored : devicesToDisable();
        applyDisabled(ids);
        try {
            if (!stored) m_store->setList(m_configId, QStringLiteral("disabled"), ids);
        } catch (const MethodError &e) {
            reply(DemoHostCore::error(e.text()));
            return;
        }
        m_disableDone = true;
        reply(QStringLiteral("true"));
    };
    // A negative delay is clamped to 0.
    QTimer::singleShot(std::max(0, m_options.disableDevicesMs), this, finish);
}

double Engine::disableDevicesProgress() const
{
    if (m_disableDone) return 1;
    if (!m_disableRunning) return 0;
    if (m_options.disableDevicesMs <= 0) return 0;
    // With 1500 ms configured and 750 ms elapsed, progress is 0.5.
    return std::min(1.0, double(m_disableClock.elapsed()) / m_options.disableDevicesMs);
}

void Engine::startTicking()
{
    // Guarded because start() on an active timer would restart its interval.
    if (!m_tick.isActive()) m_tick.start();
}

void Engine::stopTicking() { m_tick.stop(); }

void Engine::tick(double seconds)
{
    if (m_simulation) m_simulation->tick(seconds);
    if (m_schedulers) m_schedulers->tick();
    updateConnectionProblem(seconds);
}

void Engine::updateConnectionProblem(double seconds)
{
    // Injected connection problem: always, or lost for 5 s at the end of every N seconds.
    const QString &mode = m_options.connectionProblem;
    if (!mode.isEmpty() && m_house) {
        bool ok = false;
        const int period = mode.toInt(&ok);
        // With period 20 the window is min(5, 10) = 5, so the connection is lost while the phase
        // is 15 to 20; with period 6 the window is 3.
        if (ok && period > 0) {
            m_connectionClock += seconds;
            const double phase = std::fmod(m_connectionClock, period);
            setConnectionProblem(phase >= period - std::min(5.0, period / 2.0));
        } else {
            // Any other text except "off" means always lost, "0" included, since it fails the
            // period > 0 check.
            setConnectionProblem(mode != QLatin1String("off"));
        }
    }
}

void Engine::uiStarted()
{
    const QString problem = m_store->takeProblem();
    // A problem recorded in the store is sent to the UI as an error message.
    if (!problem.isEmpty()) notifyUi(QStringLiteral("messages::error"), problem);
}

} // namespace demo
