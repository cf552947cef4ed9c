// The settings and contents of the smaller tiles: header, navigation,
// links, clock, weather, HTML, image and PDF.

#include "item_modules.h"
#include "item_support.h"
#include "weather.h"

#include "demo_host/demo_host_core.h"
#include "demo_host/engine.h"

namespace demo::items {

namespace {

// Looks the id up with anyItem and throws MethodError unless the item's type is exactly the given
// one, so each tile method below rejects an id of another kind before it reads a setting:
// "navigationWidget::title" with a ClockWidget's id throws "Item … is not of type
// NavigationWidget".
const Item &tile(Engine &engine, const QString &id, const char *type)
{
    const Item &item = anyItem(engine.house(), id);
    if (item.type != QLatin1String(type))
        throw MethodError(QStringLiteral("Item %1 is not of type %2").arg(id, QLatin1String(type)));
    return item;
}

// An item id that the tile opens; it must name an item of the house.
QString targetOf(const House &house, const Item &item)
{
    // An empty target is returned at once as an empty string. Otherwise house.item is called only
    // for its lookup and its result is dropped, so a target that names no item fails there, in
    // whatever way house.item fails, before the id is returned.
    if (item.target.isEmpty()) return {};
    (void)house.item(item.target);
    return item.target;
}

// A link must be a JSON object. Only uid, url, name, icon and color are copied, and any other
// member is dropped. Each of the five must be a string when present. An absent one becomes an
// empty string, because toString on an undefined value gives one.
QJsonObject linkJson(const Item &item, const QJsonValue &v, int index)
{
    if (!v.isObject()) throw MethodError(QStringLiteral("Item %1: links must be objects").arg(item.id));
    const QJsonObject o = v.toObject();
    QJsonObject link;
    for (const char *key : {"uid", "url", "name", "icon", "color"}) {
        const QJsonValue member = o.value(QLatin1String(key));
        if (!member.isUndefined() && !member.isString())
            throw MethodError(QStringLiteral("Item %1: link member %2 must be a text").arg(item.id, QLatin1String(key)));
        link.insert(QLatin1String(key), member.toString());
    }
    // A link with no uid, or an empty one, gets the item's id and its position, so item "links1"
    // at index 2 gets "links1-2".
    if (link.value("uid").toString().isEmpty()) link.insert("uid", item.id + u'-' + QString::number(index));
    return link;
}

} // namespace

void registerTileMethods(DemoHostCore &core, Engine &engine)
{
    // A header stands above a group or tile with "showHeader" too, asked with
    // that item's id: its own settings are then the "header…" ones.
    const auto headerSetting = [&engine](const QString &id, const QString &key) {
        const Item &item = anyItem(engine.house(), id);
        if (item.type == QLatin1String("HeaderWidget")) return textSetting(item, key);
        return textSetting(item, QStringLiteral("header") + key.at(0).toUpper() + key.mid(1));
    };
    // The same split as headerSetting. A HeaderWidget uses its own target through targetOf. Any
    // other item reads "headerTarget" and checks in the same way that it names an item of the
    // house.
    core.add("headerWidget::target", [&engine](const Args &a) {
        const House &house = engine.house();
        const Item &item = anyItem(house, a[0]);
        if (item.type == QLatin1String("HeaderWidget")) return orNull(targetOf(house, item));
        const QString target = textSetting(item, QStringLiteral("headerTarget"));
        if (!target.isEmpty()) (void)house.item(target);
        return orNull(target);
    });
    core.add("headerWidget::backgroundColor", [headerSetting](const Args &a) {
        return orNull(headerSetting(a[0], QStringLiteral("backgroundColor")));
    });
    core.add("headerWidget::textColor", [headerSetting](const Args &a) {
        return orNull(headerSetting(a[0], QStringLiteral("textColor")));
    });

    core.add("navigationWidget::target", [&engine](const Args &a) {
        return orNull(targetOf(engine.house(), tile(engine, a[0], "NavigationWidget")));
    });
    // Shown as it comes, so already in the configuration language.
    core.add("navigationWidget::title", [&engine](const Args &a) {
        const Item &item = tile(engine, a[0], "NavigationWidget");
        // Without a "title" setting the item's name is used. Either text then goes through
        // engine.configText.
        return orNull(engine.configText(textSetting(item, QStringLiteral("title"), item.name)));
    });

    core.add("linksWidget::links", [&engine](const Args &a) {
        const Item &item = tile(engine, a[0], "LinksWidget");
        QJsonArray links;
        const QJsonArray defined = arraySetting(item, QStringLiteral("links"));
        // Each element is converted with its index, so generated uids follow the links' order. One
        // element that is not an object makes the whole call throw.
        for (int i = 0; i < defined.size(); ++i) links.append(linkJson(item, defined[i], i));
        return jsonText(links);
    });

    // The controller's clock, which runs on local time without a zone.
    core.add("clockWidget::getMillis", [&engine](const Args &a) {
        const Item &item = tile(engine, a[0], "ClockWidget");
        // "timeValid" counts as true when absent. When it is false, the method returns an empty
        // text instead of a time.
        if (!flagSetting(item, QStringLiteral("timeValid"), true)) return QString();
        // A tile with no controller uses the engine's own time. Otherwise it uses the time of the
        // controller it names.
        const qint64 now = item.controller.isEmpty() ? engine.nowMs() : engine.controllerTime(item.controller);
        return QString::number(localWallClockMs(now));
    });

    core.add("weatherWidget::degrees", [&engine](const Args &a) {
        // The unit text is "°C" unless the tile sets "degrees".
        return textSetting(tile(engine, a[0], "WeatherWidget"), QStringLiteral("degrees"), QStringLiteral("°C"));
    });
    core.add("weatherWidget::weather", [&engine](const Args &a) {
        const Item &item = tile(engine, a[0], "WeatherWidget");
        return jsonText(simulatedWeather(engine, item));
    });
    core.add("weatherWidget::currentSensorTemp", [&engine](const Args &a) {
        const House &house = engine.house();
        const Item &item = tile(engine, a[0], "WeatherWidget");
        const QString sensorId = textSetting(item, QStringLiteral("sensor"));
        // With no sensor set, the method returns an empty text. A set sensor must be an item of
        // type AnalogDevice, or itemOfType rejects it.
        if (sensorId.isEmpty()) return QString();
        const Item &sensor = itemOfType(house, sensorId, QStringLiteral("AnalogDevice"));
        return formatValue(sensor.value, sensor.readPrecision, sensor.unit);
    });

    core.add("htmlWidget::getSource", [&engine](const Args &a) {
        const House &house = engine.house();
        const Item &item = tile(engine, a[0], "HtmlWidget");
        const QString name = textSetting(item, QStringLiteral("resource"));
        // With no resource named, the tile's inline "html" setting is the source.
        if (name.isEmpty()) return orNull(textSetting(item, QStringLiteral("html")));
        const Resource *r = house.resource(name);
        // A named resource must exist and be text. Its bytes are then decoded as UTF-8.
        if (!r || !r->isText()) throw MethodError(QStringLiteral("Item %1: no HTML resource %2").arg(a[0], name));
        return QString::fromUtf8(r->data);
    });

    core.add("imageWidget::getImage", [&engine](const Args &a) {
        return orNull(textSetting(tile(engine, a[0], "ImageWidget"), QStringLiteral("image")));
    });
    core.add("imageWidget::padding", [&engine](const Args &a) {
        // "padding" counts as false when absent.
        return boolText(flagSetting(tile(engine, a[0], "ImageWidget"), QStringLiteral("padding"), false));
    });

    core.add("pdfWidget::document", [&engine](const Args &a) {
        return orNull(textSetting(tile(engine, a[0], "PdfWidget"), QStringLiteral("document")));
    });
}

} // namespace demo::items
