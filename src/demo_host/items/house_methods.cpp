// house, topologyItem, group, groupOrWidget, shortcut and info: the shape of
// the house and the layout facts of its items.

#include "item_modules.h"
#include "item_support.h"

#include "demo_host/demo_host_core.h"
#include "demo_host/engine.h"

namespace demo::items {

namespace {

// "topologyItem::instanceof" compares with these class names.
ItemKind kindOfClass(const QString &name, bool *known)
{
    // Class names are mapped to item kinds; an unknown name reports known as false and the Device
    // result is then ignored.
    static const QHash<QString, ItemKind> classes = {
        {QStringLiteral("eu.veltrano.devices.primitive.Device"), ItemKind::Device},
        {QStringLiteral("eu.veltrano.devices.DeviceGroup"), ItemKind::Group},
        {QStringLiteral("eu.veltrano.widgets.Widget"), ItemKind::Widget},
        {QStringLiteral("eu.veltrano.widgets.Shortcut"), ItemKind::Shortcut},
    };
    const auto it = classes.constFind(name);
    *known = it != classes.constEnd();
    return *known ? it.value() : ItemKind::Device;
}

// Disabled devices are gone for the whole session, like items the
// configuration hides.
bool staticallyVisible(const Item &item) { return item.staticallyVisible && !item.disabled; }

// The state shown now, for devices whose icon or colour follows it.
const StateDef *currentState(const Item &item)
{
    switch (deviceKind(item)) {
    case DeviceKind::Binary: return item.state(item.value != 0 ? 1 : 0);
    case DeviceKind::Enum: return item.state(item.raw);
    default: return nullptr;
    }
}

// Filters through house.visibleOnly only when the visible variant of a list is asked for.
QStringList screensOf(const House &house, const QStringList &ids, bool onlyVisible)
{
    return onlyVisible ? house.visibleOnly(ids) : ids;
}

} // namespace

// Each method looks up the house at call time through the engine reference, so the engine must
// outlive core's methods.
void registerHouseMethods(DemoHostCore &core, Engine &engine)
{
    // House-level lists.
    core.add("house::init", [&engine](const Args &) {
        (void)engine.house(); // fails without a loaded configuration
        // Succeeds only if engine.house() does not throw; it returns no data.
        return QString();
    });
    // Registers a method that calls the given House list getter through a member pointer at call
    // time, so each answer reflects the house as it is then. Each list is registered twice, once
    // as stored and once filtered by visibility.
    const auto list = [&core, &engine](const char *name, const QStringList &(House::*ids)() const, bool visible) {
        core.add(name, [&engine, ids, visible](const Args &) {
            const House &house = engine.house();
            return jsonText(screensOf(house, (house.*ids)(), visible));
        });
    };
    list("house::fixedScreens", &House::fixedScreens, false);
    list("house::visibleFixedScreens", &House::fixedScreens, true);
    list("house::floatingScreens", &House::floatingScreens, false);
    list("house::visibleFloatingScreens", &House::floatingScreens, true);
    list("house::floatingScreensInMenu", &House::floatingScreensInMenu, false);
    list("house::visibleFloatingScreensInMenu", &House::floatingScreensInMenu, true);
    list("house::schedulers", &House::schedulers, false);
    list("house::visibleSchedulers", &House::schedulers, true);

    // The group tile resolves shortcuts and follows dynamic visibility itself;
    // what the configuration hides for good never reaches it.
    core.add("house::directChildren", [&engine](const Args &a) {
        const House &house = engine.house();
        QStringList ids;
        // Drops unknown ids and items hidden for good (configuration-hidden or disabled);
        // dynamically hidden children and unresolved shortcuts are kept for the tile.
        for (const QString &id : groupItem(house, a[0]).children)
            if (const Item *child = house.find(id); child && staticallyVisible(*child)) ids.append(id);
        return jsonText(ids);
    });
    core.add("house::visibleItemsInGroup", [&engine](const Args &a) {
        const House &house = engine.house();
        // Unlike directChildren, this relies on House::visibleChildren for the filtering.
        return jsonText(house.visibleChildren(groupItem(house, a[0])));
    });
    core.add("house::allItemCount", [&engine](const Args &) {
        return QString::number(engine.house().deviceCount());
    });
    core.add("house::availableItemCount", [&engine](const Args &) {
        int n = 0;
        // The bool adds 1 for each device that is not disabled.
        for (const Item *item : engine.house().items()) n += item->isDevice() && !item->disabled;
        return QString::number(n);
    });

    // Facts of any item.
    core.add("topologyItem::type", [&engine](const Args &a) { return anyItem(engine.house(), a[0]).type; });
    core.add("topologyItem::instanceof", [&engine](const Args &a) {
        const Item &item = anyItem(engine.house(), a[0]);
        bool known = false;
        const ItemKind kind = kindOfClass(a[1], &known);
        // Kinds are compared for equality, so each class name matches exactly one kind; an unknown
        // name always gives false.
        return boolText(known && item.kind == kind);
    });
    core.add("topologyItem::name", [&engine](const Args &a) {
        const House &house = engine.house();
        const Item &item = anyItem(house, a[0]);
        // A shortcut with an empty name borrows its target's name; with no such target, the empty
        // name is returned.
        if (item.name.isEmpty() && item.kind == ItemKind::Shortcut)
            if (const Item *target = house.find(item.target)) return target->name;
        return item.name;
    });
    core.add("topologyItem::icon", [&engine](const Args &a) {
        const Item &item = anyItem(engine.house(), a[0]);
        // A binary or enumeration device whose current state has its own icon shows that icon;
        // otherwise the item icon, or null. The colour below works the same way.
        if (const StateDef *s = currentState(item); s && !s->icon.isEmpty()) return s->icon;
        return orNull(item.icon);
    });
    core.add("topologyItem::color", [&engine](const Args &a) {
        const Item &item = anyItem(engine.house(), a[0]);
        if (const StateDef *s = currentState(item); s && !s->color.isEmpty()) return s->color;
        return orNull(item.color);
    });
    core.add("topologyItem::controller", [&engine](const Args &a) {
        return orNull(anyItem(engine.house(), a[0]).controller);
    });
    core.add("topologyItem::buttonWidth", [&engine](const Args &a) {
        const Item &item = anyItem(engine.house(), a[0]);
        // Rounds the setting and keeps it at least 1: 2.6 gives 3, while 0, negative values or an
        // absent setting give 1.
        return QString::number(qMax(1, qRound(numberSetting(item, QStringLiteral("buttonWidth"), 1))));
    });
    core.add("topologyItem::iconPosition", [&engine](const Args &a) {
        return textSetting(anyItem(engine.house(), a[0]), QStringLiteral("iconPosition"), QStringLiteral("TOP"));
    });
    core.add("topologyItem::showName", [&engine](const Args &a) {
        return boolText(flagSetting(anyItem(engine.house(), a[0]), QStringLiteral("showName"), true));
    });
    core.add("topologyItem::size", [&engine](const Args &a) {
        return textSetting(anyItem(engine.house(), a[0]), QStringLiteral("size"), QStringLiteral("DEFAULT"));
    });
    core.add("topologyItem::guiType", [&engine](const Args &a) {
        const Item &item = anyItem(engine.house(), a[0]);
        // Only thermostats have a fallback gui type; other kinds pass an empty fallback to orNull.
        const QString fallback = deviceKind(item) == DeviceKind::Thermostat ? QStringLiteral("THERMOSTAT_DEFAULT") : QString();
        return orNull(textSetting(item, QStringLiteral("guiType"), fallback));
    });
    core.add("topologyItem::hasDynamicVisibility", [&engine](const Args &a) {
        return boolText(anyItem(engine.house(), a[0]).hasDynamicVisibility());
    });
    core.add("topologyItem::dynamicallyVisible", [&engine](const Args &a) {
        const House &house = engine.house();
        return boolText(house.isDynamicallyVisible(anyItem(house, a[0])));
    });
    core.add("topologyItem::staticallyVisible", [&engine](const Args &a) {
        // Uses the local helper, so a disabled item counts as statically hidden even when the
        // configuration shows it.
        return boolText(staticallyVisible(anyItem(engine.house(), a[0])));
    });
    core.add("topologyItem::visible", [&engine](const Args &a) {
        const House &house = engine.house();
        return boolText(house.isVisible(anyItem(house, a[0])));
    });

    // Group options.
    const auto groupFlag = [&core, &engine](const char *name, const char *key, bool fallback) {
        core.add(name, [&engine, key, fallback](const Args &a) {
            // groupItem is used for the lookup, so these flags are read from groups only.
            return boolText(flagSetting(groupItem(engine.house(), a[0]), QLatin1String(key), fallback));
        });
    };
    groupFlag("group::backButton", "backButton", true);
    groupFlag("group::closeButton", "closeButton", true);
    groupFlag("group::isFlat", "isFlat", false);
    groupFlag("group::isHorizontal", "isHorizontal", false);
    groupFlag("group::isList", "isList", false);
    core.add("group::buttonHeight", [&engine](const Args &a) {
        return textSetting(groupItem(engine.house(), a[0]), QStringLiteral("buttonHeight"), QStringLiteral("NORMAL"));
    });
    core.add("group::horizontalWeight", [&engine](const Args &a) {
        return numberText(numberSetting(groupItem(engine.house(), a[0]), QStringLiteral("horizontalWeight"), 1));
    });
    core.add("group::padding", [&engine](const Args &a) {
        return numberText(numberSetting(groupItem(engine.house(), a[0]), QStringLiteral("padding"), 0));
    });
    core.add("group::backgroundColor", [&engine](const Args &a) {
        return orNull(textSetting(groupItem(engine.house(), a[0]), QStringLiteral("backgroundColor")));
    });
    core.add("groupOrWidget::showHeader", [&engine](const Args &a) {
        // Uses anyItem, so widgets as well as groups can answer this.
        return boolText(flagSetting(anyItem(engine.house(), a[0]), QStringLiteral("showHeader"), false));
    });

    core.add("shortcut::target", [&engine](const Args &a) {
        // The kind is checked explicitly here, and the target id is returned without being
        // resolved.
        const Item &item = engine.house().item(a[0]);
        if (item.kind != ItemKind::Shortcut) throw MethodError(QStringLiteral("Item %1 is not a shortcut").arg(a[0]));
        return item.target;
    });

    core.add("info::name", [&engine](const Args &a) { return anyItem(engine.house(), a[0]).name; });
    // The factory password of a controller, to tell whether the user changed it.
    core.add("info::password", [&engine](const Args &a) {
        // Looks up a controller by id, not an item; an unknown id throws.
        const Controller *c = engine.house().controller(a[0]);
        if (!c) throw MethodError(QStringLiteral("Unknown controller %1").arg(a[0]));
        return orNull(c->password);
    });
}

} // namespace demo::items
