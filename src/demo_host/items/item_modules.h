#pragma once

// The item namespaces, one register function per module; item_methods.cpp
// calls them all from registerItemMethods (modules.h).

namespace demo {
class DemoHostCore;
class Engine;
} // namespace demo

namespace demo::items {

void registerHouseMethods(DemoHostCore &core, Engine &engine);     // house, topologyItem, group, groupOrWidget, shortcut, info
void registerDeviceMethods(DemoHostCore &core, Engine &engine);    // device, binaryDevice, enumDevice, bitfieldDevice, multiAnalogDevice
void registerAnalogMethods(DemoHostCore &core, Engine &engine);    // analogDevice, advancedThermostat
void registerFavoriteMethods(DemoHostCore &core, Engine &engine);  // favorites, favoritesWidget
void registerAlarmMethods(DemoHostCore &core, Engine &engine);     // alarms
void registerResourceMethods(DemoHostCore &core, Engine &engine);  // resources
void registerTileMethods(DemoHostCore &core, Engine &engine);      // header, navigation, links, clock, weather, html, image, pdf
void registerPresetMethods(DemoHostCore &core, Engine &engine);    // advancedPresets
void registerSchemaMethods(DemoHostCore &core, Engine &engine);    // advancedSchemaWidget, cli
void registerSchedulerMethods(DemoHostCore &core, Engine &engine); // scheduler
void registerTrendMethods(DemoHostCore &core, Engine &engine);     // trendsWidget, trends

} // namespace demo::items
