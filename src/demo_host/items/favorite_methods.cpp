// favorites and favoritesWidget: the user's favourite items, kept by the
// store per configuration, and the tree they are picked from.

#include "device_state.h"
#include "item_modules.h"
#include "item_support.h"

#include "demo_host/demo_host_core.h"
#include "demo_host/engine.h"

#include <QSet>

namespace demo::items {

namespace {

// Devices that a button can stand for; tiles of their own (thermostats,
// alarm lists) and system buttons make no sense as favourites.
bool canBeFavorite(const Item &item)
{
    if (item.isGroup()) return true;
    if (!item.isDevice()) return false;
    const DeviceKind kind = deviceKind(item);
    return kind != DeviceKind::Thermostat && kind != DeviceKind::AlarmManager && kind != DeviceKind::System;
}

class TreeBuilder {
public:
    explicit TreeBuilder(Engine &engine) : m_engine(engine), m_house(engine.house()) {}

    // A node, or an empty object when the item offers nothing to pick.
    QJsonObject node(const Item &item)
    {
        if (m_seen.contains(item.id) || !m_house.isVisible(item) || !canBeFavorite(item)) return {};
        m_seen.insert(item.id);
        QJsonObject n{{"id", item.id}, {"name", m_engine.configText(item.name)}, {"type", item.type}};
        if (item.isGroup()) {
            const QJsonArray children = childrenOf(item);
            if (children.isEmpty()) return {};
            n.insert("value", QJsonValue::Null);
            n.insert("children", children);
        } else {
            const QString value = valueText(m_house, item);
            n.insert("value", value.isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(m_engine.configText(value)));
        }
        return n;
    }

    QJsonArray roots()
    {
        QJsonArray out;
        for (const QStringList *ids : {&m_house.fixedScreens(), &m_house.floatingScreensInMenu()})
            for (const QString &id : *ids)
                if (const Item *item = m_house.find(id))
                    if (QJsonObject n = node(*item); !n.isEmpty()) out.append(n);
        return out;
    }

private:
    QJsonArray childrenOf(const Item &group)
    {
        QJsonArray out;
        for (const QString &id : group.children)
            if (const Item *child = m_house.find(id))
                if (QJsonObject n = node(*child); !n.isEmpty()) out.append(n);
        return out;
    }

    Engine &m_engine;
    const House &m_house;
    QSet<QString> m_seen;
};

// Every favourites tile re-reads its list.
void tellFavoriteTiles(House &house)
{
    for (const Item *item : house.items())
        if (item->type == QLatin1String("FavoritesWidget")) house.markChanged(item->id);
}

} // namespace

void registerFavoriteMethods(DemoHostCore &core, Engine &engine)
{
    core.add("favorites::tree", [&engine](const Args &) {
        TreeBuilder builder(engine);
        return jsonText(QJsonObject{{"children", builder.roots()}});
    });
    core.add("favorites::setFavorite", [&engine](const Args &a) {
        House &house = engine.house();
        const Item &item = house.item(a[0]);
        const bool favorite = parseFlag(a[1], QStringLiteral("Favourite flag"));
        if (favorite && !canBeFavorite(item)) throw MethodError(QStringLiteral("Item %1 cannot be a favourite").arg(a[0]));
        QStringList ids = engine.favorites();
        if (favorite == ids.contains(item.id)) return QString();
        if (favorite) ids.append(item.id);
        else ids.removeAll(item.id);
        engine.setFavorites(ids);
        tellFavoriteTiles(house);
        return QString();
    });
    core.add("favorites::loadDefault", [&engine](const Args &) {
        House &house = engine.house();
        engine.resetFavorites();
        tellFavoriteTiles(house);
        return QString();
    });
    // Items the configuration no longer has, or hides, are left out.
    core.add("favoritesWidget::favorites", [&engine](const Args &a) {
        const House &house = engine.house();
        (void)itemOfType(house, a[0], QStringLiteral("FavoritesWidget"));
        QStringList ids;
        for (const QString &id : engine.favorites())
            if (const Item *item = house.find(id); item && item->staticallyVisible && !item->disabled) ids.append(id);
        return jsonText(ids);
    });
}

} // namespace demo::items
