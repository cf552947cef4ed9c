// listeners (watched items) and pollers (connection status, disabling devices, starting the tick).
#include "demo_host_core.h"
#include "engine.h"
#include "modules.h"

namespace demo {

// Each method reads its arguments from a, and a[0] is the item or configuration id where one is
// used.
void registerListenerMethods(DemoHostCore &core, Engine &engine)
{
    // Adding an id twice is harmless: the set keeps one.
    core.add("listeners::addStateUpdateListener", [&engine](const Args &a) {
        // Adding needs a non-empty id, while removing passes a[0] on unchecked.
        if (a[0].isEmpty()) throw MethodError(QStringLiteral("listeners::addStateUpdateListener needs an item id"));
        engine.watch(a[0]);
        return QString();
    });
    core.add("listeners::removeStateUpdateListener", [&engine](const Args &a) {
        engine.unwatch(a[0]);
        return QString();
    });

    core.add("pollers::connectionProblem", [&engine](const Args &) { return boolText(engine.connectionProblem()); });
    core.add("pollers::init", [&engine](const Args &) {
        engine.requireHouse();
        return QString();
    });
    // Of the poller start methods, only this one also starts the engine's tick; init and
    // startListening only require the house.
    core.add("pollers::start", [&engine](const Args &) {
        engine.requireHouse();
        engine.startTicking();
        return QString();
    });
    core.add("pollers::startListening", [&engine](const Args &) {
        engine.requireHouse();
        return QString();
    });
    core.add("pollers::hasStoredDisabledDevices", [&engine](const Args &a) {
        // Tests whether a "disabled" list is stored at all, so an empty stored list still answers
        // true.
        return boolText(engine.store().list(a[0], QStringLiteral("disabled")).has_value());
    });
    core.add("pollers::clearDisabledDevices", [&engine](const Args &a) {
        // Clears only for a known configuration; passing std::nullopt removes the list rather than
        // storing an empty one.
        if (engine.store().hasConfiguration(a[0])) engine.store().setList(a[0], QStringLiteral("disabled"), std::nullopt);
        return QString();
    });
    // Answers later, when the engine calls reply; its progress meanwhile is read through
    // disableDevicesProgress.
    core.addAsync("pollers::disableDevices", [&engine](const Args &, std::function<void(QString)> reply) {
        engine.disableDevices(std::move(reply));
    });
    core.add("pollers::disableDevicesProgress", [&engine](const Args &) { return numberText(engine.disableDevicesProgress()); });
}

} // namespace demo
