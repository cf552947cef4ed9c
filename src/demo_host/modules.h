#pragma once

// How the namespaces of the demo host core come together. Each module is a
// free function that adds its methods to the core's table:
//
//     void registerFooMethods(DemoHostCore &core, Engine &engine)
//     {
//         core.add("foo::bar", [&engine](const Args &a) {
//             const Item &item = engine.house().item(a[0]); // MethodError when unknown
//             return boolText(item.readOnly);
//         });
//     }
//
// A method answers with a text (null QString: the null result) or throws
// MethodError, answered as "__MC_Error__" + text. Everything runs on the host
// thread; a method never blocks (use DemoHostCore::addAsync and a timer for
// slow work).

#include <QString>

namespace demo {

class DemoHostCore;
class Engine;

// The engine's own namespaces (gc, brand, customer, theme, translations, config,
// controller, controllers, pairing, pollers, poller, listeners, prv).
void registerGcMethods(DemoHostCore &core, Engine &engine);
// "gc::stableUpdate" from a versions file: its text when its stable version is
// newer than `running`, else "false" (also when there is no file).
[[nodiscard]] QString stableUpdate(const QString &versionsFile, const QString &running);
void registerThemeMethods(DemoHostCore &core, Engine &engine);     // brand, customer, theme
void registerTranslationMethods(DemoHostCore &core, Engine &engine);
void registerConfigMethods(DemoHostCore &core, Engine &engine);    // config, prv
void registerControllerMethods(DemoHostCore &core, Engine &engine); // controller, controllers, pairing, poller
void registerListenerMethods(DemoHostCore &core, Engine &engine);  // listeners, pollers
// User roles, libraries and licences, "hubs::configHasHub".
void registerSettingsMethods(DemoHostCore &core, Engine &engine);
// The simulated hub network: discovery, log-in and the hubs' uplinks and access point.
void registerHubMethods(DemoHostCore &core, Engine &engine);

// The item namespaces (house, topologyItem, group, device kinds, widgets,
// favorites, alarms, resources, ...): defined in items/item_methods.cpp, which
// calls the register function of each of its modules. The build links it in
// as soon as that file exists.
void registerItemMethods(DemoHostCore &core, Engine &engine);

} // namespace demo
