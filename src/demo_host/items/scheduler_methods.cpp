// scheduler: the weekly programs of "ClimatixScheduler" items (items/scheduler_set.h).

#include "item_modules.h"
#include "item_support.h"
#include "scheduler_set.h"

#include "demo_host/demo_host_core.h"
#include "demo_host/engine.h"

namespace demo::items {

void registerSchedulerMethods(DemoHostCore &core, Engine &engine)
{
    core.add("scheduler::modes", [&engine](const Args &a) { return jsonText(modesJson(engine.schedulers().definition(a[0]))); });
    core.add("scheduler::state", [&engine](const Args &a) { return jsonText(engine.schedulers().state(a[0])); });
    core.add("scheduler::setDay", [&engine](const Args &a) {
        engine.schedulers().setDay(a[0], a[1], a[2]);
        return QString();
    });
    core.add("scheduler::setDayDirtySilent", [&engine](const Args &a) {
        engine.schedulers().setDayDirtySilent(a[0], a[1]);
        return QString();
    });
    core.add("scheduler::commit", [&engine](const Args &a) {
        engine.schedulers().commit(a[0]);
        return QString();
    });
}

} // namespace demo::items
