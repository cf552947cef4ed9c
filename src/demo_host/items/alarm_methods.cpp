// alarms: counts and lists of current alarms and of the alarm history, per
// house, controller or alarm tile, and their acknowledgement.

#include "item_modules.h"
#include "item_support.h"

#include "demo_host/demo_host_core.h"
#include "demo_host/engine.h"

#include <QHash>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace demo::items {

namespace {

const QString kHouseAlarms = QStringLiteral("alarms");
const QString kHouseHistory = QStringLiteral("alarmHistory");
const QString kManagerSuffix = QStringLiteral("-AlarmManager");
const QString kHistorySuffix = QStringLiteral("-AlarmHistoryManager");

// Which alarms a manager id or a tile stands for.
struct Scope {
    bool history = false;
    QString controller; // empty: every controller
    QString manager;    // alarms filed under this item belong too
    [[nodiscard]] bool covers(const Alarm &a) const
    {
        if (controller.isEmpty() && manager.isEmpty()) return true;
        return (!controller.isEmpty() && a.controller == controller) || (!manager.isEmpty() && a.manager == manager);
    }
};

bool isAlarmTile(const Item &item)
{
    return item.type == QLatin1String("AlarmManagerDevice") || item.type == QLatin1String("AlarmsWidget");
}

// The scope of "X-AlarmManager" / "X-AlarmHistoryManager", X a controller or an item.
Scope managerScope(const House &house, const QString &id)
{
    if (id == kHouseAlarms) return {};
    if (id == kHouseHistory) return {true, {}, {}};
    Scope scope;
    QString owner;
    if (id.endsWith(kHistorySuffix)) {
        scope.history = true;
        owner = id.chopped(kHistorySuffix.size());
    } else if (id.endsWith(kManagerSuffix)) {
        owner = id.chopped(kManagerSuffix.size());
    } else {
        throw MethodError(QStringLiteral("Unknown alarm manager %1").arg(id));
    }
    if (house.controller(owner)) scope.controller = owner;
    else if (house.find(owner)) scope.manager = owner;
    else throw MethodError(QStringLiteral("Unknown alarm manager %1").arg(id));
    return scope;
}

// An alarm tile shows the alarms of its controller and those filed under it.
Scope tileScope(const House &house, const QString &id)
{
    if (id == kHouseAlarms || id == kHouseHistory) return managerScope(house, id);
    const Item &item = house.item(id);
    if (!isAlarmTile(item)) throw MethodError(QStringLiteral("Item %1 shows no alarms").arg(id));
    const bool history = flagSetting(item, QStringLiteral("history"), false);
    // Without a controller the tile shows the whole house.
    if (item.controller.isEmpty()) return {history, {}, {}};
    return {history, item.controller, item.id};
}

QJsonObject alarmJson(Engine &engine, const Alarm &a, bool active)
{
    QJsonObject o = a.toJson();
    o.insert("isActive", active);
    for (const char *key : {"title", "subtitle", "description"})
        o.insert(key, engine.configText(o.value(QLatin1String(key)).toString()));
    return o;
}

QString alarmList(Engine &engine, const Scope &scope)
{
    const House &house = engine.house();
    QJsonArray out;
    if (scope.history) {
        for (const AlarmRecord &r : house.alarmHistory()) // newest first already
            if (scope.covers(r.alarm)) out.append(alarmJson(engine, r.alarm, false));
        return jsonText(out);
    }
    QList<const Alarm *> active;
    for (const Alarm &a : house.alarms())
        if (a.active && scope.covers(a)) active.append(&a);
    std::stable_sort(active.begin(), active.end(), [](const Alarm *x, const Alarm *y) { return x->raisedAt > y->raisedAt; });
    for (const Alarm *a : active) out.append(alarmJson(engine, *a, true));
    return jsonText(out);
}

int alarmCount(const House &house, const Scope &scope)
{
    if (scope.history)
        return int(std::count_if(house.alarmHistory().begin(), house.alarmHistory().end(),
                                 [&](const AlarmRecord &r) { return scope.covers(r.alarm); }));
    return int(std::count_if(house.alarms().begin(), house.alarms().end(),
                             [&](const Alarm &a) { return a.active && scope.covers(a); }));
}

const Controller &controllerOf(const House &house, const QString &id)
{
    const Controller *c = house.controller(id);
    if (!c) throw MethodError(QStringLiteral("Unknown controller %1").arg(id));
    return *c;
}

// A flag of the controller's entry in the house document (the parts of a
// controller that only the alarm pages need are not in Controller).
bool controllerFlag(const House &house, const QString &id, const char *key, bool fallback)
{
    (void)controllerOf(house, id);
    for (const QJsonValue &v : house.document().value(QStringLiteral("controllers")).toArray()) {
        const QJsonObject o = v.toObject();
        if (o.value(QStringLiteral("id")).toString() != id) continue;
        const QJsonValue flag = o.value(QLatin1String(key));
        return flag.isBool() ? flag.toBool() : fallback;
    }
    return fallback;
}

bool notificationFlag(const House &house, const char *key, bool fallback)
{
    const QJsonValue v = house.document().value(QStringLiteral("alarmNotifications")).toObject().value(QLatin1String(key));
    return v.isBool() ? v.toBool() : fallback;
}

// Every alarm tile of the controller re-reads its list.
void tellAlarmTiles(House &house, const QString &controller)
{
    for (const Item *item : house.items())
        if (isAlarmTile(*item) && (item->controller.isEmpty() || item->controller == controller))
            house.markChanged(item->id);
}

// The house reports an alarm that comes or goes under its manager's id only.
// Tiles that show it under another id (a controller's tile on a screen, the
// history) are compared with what they last read, once a second, while
// someone watches them.
class AlarmTileWatch {
public:
    explicit AlarmTileWatch(Engine &engine) : m_engine(engine), m_timer(&engine)
    {
        m_timer.setInterval(1000);
        QObject::connect(&m_timer, &QTimer::timeout, &engine, [this] { check(); });
    }

    // A tile read its list; `list` is what it got.
    void shown(const QString &id, const QString &list)
    {
        m_last.insert(id, list);
        if (!m_timer.isActive()) m_timer.start();
    }

    void check()
    {
        House *house = m_engine.currentHouse();
        for (auto it = m_last.begin(); it != m_last.end();) {
            if (!house || !house->find(it.key()) || !m_engine.isWatched(it.key())) {
                it = m_last.erase(it);
                continue;
            }
            const QString now = alarmList(m_engine, tileScope(*house, it.key()));
            if (now != it.value()) {
                it.value() = now;
                house->markChanged(it.key());
            }
            ++it;
        }
        if (m_last.isEmpty()) m_timer.stop();
    }

private:
    Engine &m_engine;
    QTimer m_timer;
    QHash<QString, QString> m_last;
};

} // namespace

void registerAlarmMethods(DemoHostCore &core, Engine &engine)
{
    auto watch = std::make_shared<AlarmTileWatch>(engine);
    core.add("alarms::count", [&engine](const Args &a) {
        const House &house = engine.house();
        return QString::number(alarmCount(house, managerScope(house, a[0])));
    });
    core.add("alarms::current", [&engine, watch](const Args &a) {
        const QString list = alarmList(engine, tileScope(engine.house(), a[0]));
        if (a[0] != kHouseAlarms && a[0] != kHouseHistory) watch->shown(a[0], list);
        return list;
    });
    core.add("alarms::isHistory", [&engine](const Args &a) {
        const Item &item = engine.house().item(a[0]);
        return boolText(isAlarmTile(item) && flagSetting(item, QStringLiteral("history"), false));
    });
    core.add("alarms::historyAllowed", [&engine](const Args &a) {
        return boolText(controllerOf(engine.house(), a[0]).alarmHistory);
    });
    core.add("alarms::resetAllowed", [&engine](const Args &a) {
        return boolText(controllerFlag(engine.house(), a[0], "alarmReset", true));
    });
    core.add("alarms::historyResetAllowed", [&engine](const Args &a) {
        const House &house = engine.house();
        return boolText(controllerOf(house, a[0]).alarmHistory && controllerFlag(house, a[0], "alarmHistoryReset", true));
    });
    core.add("alarms::reset", [&engine](const Args &a) {
        House &house = engine.house();
        if (!controllerFlag(house, a[0], "alarmReset", true))
            throw MethodError(QStringLiteral("Alarms of %1 cannot be acknowledged").arg(a[0]));
        house.acknowledgeAlarms(a[0], engine.nowMs());
        tellAlarmTiles(house, a[0]);
        return QString();
    });
    core.add("alarms::historyReset", [&engine](const Args &a) {
        House &house = engine.house();
        if (!controllerOf(house, a[0]).alarmHistory || !controllerFlag(house, a[0], "alarmHistoryReset", true))
            throw MethodError(QStringLiteral("The alarm history of %1 cannot be cleared").arg(a[0]));
        house.clearAlarmHistory(a[0]);
        tellAlarmTiles(house, a[0]);
        return QString();
    });
    core.add("alarms::localNotifications", [&engine](const Args &) {
        return boolText(notificationFlag(engine.house(), "local", true));
    });
    core.add("alarms::cloudNotifications", [&engine](const Args &) {
        return boolText(notificationFlag(engine.house(), "cloud", false));
    });
}

} // namespace demo::items
