/*
 * Registers the item methods by calling the eleven module register functions in turn, each given
 * the same core and engine, so registerItemMethods is the one entry point for all of them.
 */
#include "demo_host/modules.h"

#include "item_modules.h"

namespace demo {

void registerItemMethods(DemoHostCore &core, Engine &engine)
{
    items::registerHouseMethods(core, engine);
    items::registerDeviceMethods(core, engine);
    items::registerAnalogMethods(core, engine);
    items::registerFavoriteMethods(core, engine);
    items::registerAlarmMethods(core, engine);
    items::registerResourceMethods(core, engine);
    items::registerTileMethods(core, engine);
    items::registerPresetMethods(core, engine);
    items::registerSchemaMethods(core, engine);
    items::registerSchedulerMethods(core, engine);
    items::registerTrendMethods(core, engine);
}

} // namespace demo
