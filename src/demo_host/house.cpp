/*
 * Turns a house JSON document into a House and then serves it: lookups, visibility, value setters
 * and alarms. HouseLoader reads the document through type-checked helpers that throw HouseError
 * naming the place of the fault. It reads controllers, items (recursively through their children),
 * resources and alarms, and only then resolves cross references, so an item may refer to one
 * declared later. Items are owned by m_storage as unique_ptrs, while m_items (by id) and m_order
 * (document order, parents before children) hold raw pointers to them. Setters change an item and
 * pass what changed to the sink through report, which drops it when no sink is set.
 */
#include "house.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

namespace demo {

QString updateModeName(UpdateMode mode)
{
    switch (mode) {
    case UpdateMode::Change: return QStringLiteral("CHANGE");
    case UpdateMode::ValueChange: return QStringLiteral("VALUE_CHANGE");
    case UpdateMode::SameState: return QStringLiteral("SAME_STATE");
    case UpdateMode::Meta: return QStringLiteral("META");
    case UpdateMode::Always: return QStringLiteral("ALWAYS");
    }
    // Reached only for a value outside the listed enumerators; such a value is named as a plain
    // change.
    return QStringLiteral("CHANGE");
}

// Settings hold only the keys readItem did not consume itself, so this serves type-specific
// extras; an absent key gives the fallback.
QJsonValue Item::setting(const QString &key, const QJsonValue &fallback) const
{
    const auto it = settings.constFind(key);
    return it == settings.constEnd() ? fallback : it.value();
}

// Linear search over the states in document order; with duplicate values the first wins, and
// nullptr means no state has that value.
const StateDef *Item::state(qint64 v) const
{
    for (const StateDef &s : states)
        if (s.value == v) return &s;
    return nullptr;
}

QJsonObject Alarm::toJson() const
{
    return QJsonObject{{"isActive", active}, {"title", title}, {"subtitle", subtitle},
                       {"description", description}, {"icon", icon}};
}

bool Resource::isText() const
{
    // SVG counts as text although its type is under "image/".
    return mimeType.startsWith(QLatin1String("text/")) || mimeType == QLatin1String("image/svg+xml");
}

QString Resource::fileSuffix() const
{
    if (mimeType == QLatin1String("image/svg+xml")) return QStringLiteral(".svg");
    if (mimeType == QLatin1String("image/png")) return QStringLiteral(".png");
    if (mimeType == QLatin1String("image/jpeg")) return QStringLiteral(".jpg");
    if (mimeType == QLatin1String("application/pdf")) return QStringLiteral(".pdf");
    if (mimeType == QLatin1String("text/html")) return QStringLiteral(".html");
    // Any other type gets no suffix.
    return {};
}

QString numberText(double value)
{
    // -0 compares equal to 0, so both print as "0".
    if (value == 0) return QStringLiteral("0"); // no "-0"
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

double roundToPrecision(double value, double precision)
{
    // A precision that is zero, negative or NaN (the negated comparison also catches NaN) leaves
    // the value unchanged, as does an infinite or NaN value.
    if (!(precision > 0) || !std::isfinite(value)) return value;
    // Example: value 0.27, precision 0.1 gives 0.27 / 0.1 = 2.7, rounded to 3, times 0.1 =
    // 0.30000000000000004, which the next line cleans to 0.3.
    const double r = std::round(value / precision) * precision;
    // Undo the binary noise of the multiplication (0.1 * 3 = 0.30000000000000004).
    return std::round(r * 1e9) / 1e9;
}

namespace {
// Counts the decimals needed to show a step of `precision`, capped at 6. For example, 0.25 becomes
// 2.5 (d=1), then 25 (d=2), and stops at 2. A step of 1 or more gives 0. The 1e-9 tolerance
// absorbs binary noise, so 0.1 stops after one step, and the cap ends the loop for steps such as
// 1/3.
int decimalsOf(double precision)
{
    if (!(precision > 0) || precision >= 1) return 0;
    int d = 0;
    double p = precision;
    while (d < 6 && std::abs(p - std::round(p)) > 1e-9) {
        p *= 10;
        ++d;
    }
    return d;
}
} // namespace

// Example: 21.46 at precision 0.5 with unit "°C" rounds to 21.5, and decimalsOf(0.5) is 1, giving
// "21.5 °C".
QString formatValue(double value, double precision, const QString &unit)
{
    const double v = roundToPrecision(value, precision);
    // A small negative reading can round to -0 (e.g. -0.02 at 0.1), which would print as "-0.0";
    // mapping it to 0.0 prints "0.0".
    QString text = QString::number(v == 0 ? 0.0 : v, 'f', decimalsOf(precision));
    if (!unit.isEmpty()) text += u' ' + unit;
    return text;
}

// Reads a house document with checked types; every fault names its place.
class HouseLoader {
public:
    // baseDir is the folder that resource "file" entries are read from.
    HouseLoader(House &house, QString baseDir) : m_house(house), m_baseDir(std::move(baseDir)) {}

    // The order of reading is needed. Controllers come before items, which come before alarms, and
    // resolve() runs last, once every id is known, so that shortcuts, visibility rules, favourites
    // and alarm managers may name items declared anywhere.
    void load(const QJsonObject &doc)
    {
        // The whole document is kept as it was read, beside the parsed fields.
        m_house.m_document = doc;
        m_house.m_name = text(doc, "name", "house");
        m_house.m_theme = object(doc, "theme", "house");
        m_house.m_customer = object(doc, "customer", "house");
        m_house.m_eula = object(doc, "eula", "house");
        for (const QJsonValue &v : array(doc, "languages", "house")) {
            if (!v.isString()) fail("house: languages must be texts");
            m_house.m_languages.append(v.toString());
        }
        // An absent or empty language list means English only.
        if (m_house.m_languages.isEmpty()) m_house.m_languages = {QStringLiteral("en")};
        const QJsonObject texts = object(doc, "texts", "house");
        for (auto it = texts.begin(); it != texts.end(); ++it) {
            if (!it.value().isObject()) fail("house: texts." + it.key() + " must be an object");
            // operator[] creates the language's table even when its object is empty, so
            // translate() finds the language.
            auto &table = m_house.m_texts[it.key()];
            const QJsonObject t = it.value().toObject();
            for (auto e = t.begin(); e != t.end(); ++e) {
                if (!e.value().isString()) fail("house: texts." + it.key() + "." + e.key() + " must be a text");
                table.insert(e.key(), e.value().toString());
            }
        }
        for (const QJsonValue &v : array(doc, "controllers", "house")) readController(v);
        for (const QJsonValue &v : array(doc, "screens", "house")) readItem(v, nullptr, "screens");
        readResources(object(doc, "resources", "house"));
        for (const QJsonValue &v : array(doc, "alarms", "house")) readAlarm(v);
        for (const QJsonValue &v : array(doc, "favorites", "house")) {
            if (!v.isString()) fail("house: favorites must be item ids");
            m_house.m_defaultFavorites.append(v.toString());
        }
        resolve();
    }

private:
    // [[noreturn]] lets the helpers fall through after fail() without a return value.
    [[noreturn]] static void fail(const QString &text) { throw HouseError(text); }

    // Every reader follows the same rule: an absent key or a JSON null gives the fallback (empty
    // for object and array), and a value of the wrong type fails with "<where>: <key> must be …".
    static QString text(const QJsonObject &o, const char *key, const QString &where, const QString &fallback = {})
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull()) return fallback;
        if (!v.isString()) fail(where + ": " + key + " must be a text");
        return v.toString();
    }
    static double number(const QJsonObject &o, const char *key, const QString &where, double fallback)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull()) return fallback;
        if (!v.isDouble()) fail(where + ": " + key + " must be a number");
        return v.toDouble();
    }
    static bool flag(const QJsonObject &o, const char *key, const QString &where, bool fallback)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull()) return fallback;
        if (!v.isBool()) fail(where + ": " + key + " must be true or false");
        return v.toBool();
    }
    static QJsonObject object(const QJsonObject &o, const char *key, const QString &where)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull()) return {};
        if (!v.isObject()) fail(where + ": " + key + " must be an object");
        return v.toObject();
    }
    static QJsonArray array(const QJsonObject &o, const char *key, const QString &where)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull()) return {};
        if (!v.isArray()) fail(where + ": " + key + " must be an array");
        return v.toArray();
    }

    // Controller ids must be non-empty and unique. The duplicate check looks at the controllers
    // appended so far, so the second occurrence is the one reported. Defaults are port 80, demo
    // and local true, both clouds false, alarm history true, and reachable true.
    void readController(const QJsonValue &v)
    {
        if (!v.isObject()) fail("house: controllers must be objects");
        const QJsonObject o = v.toObject();
        Controller c;
        c.id = text(o, "id", "controller");
        const QString where = "controller " + c.id;
        if (c.id.isEmpty()) fail("controller: id missing");
        if (m_house.controller(c.id)) fail(where + ": id used twice");
        c.name = text(o, "name", where);
        c.host = text(o, "host", where);
        // Casting to int truncates, so a port of 8080.9 becomes 8080.
        c.port = int(number(o, "port", where, 80));
        c.password = text(o, "password", where);
        c.hubId = text(o, "hubId", where);
        c.webUrl = text(o, "webUrl", where);
        c.demoAvailable = flag(o, "demo", where, true);
        c.localAvailable = flag(o, "local", where, true);
        c.veltranoCloudAvailable = flag(o, "cloud", where, false);
        c.siemensCloudAvailable = flag(o, "siemens", where, false);
        c.alarmHistory = flag(o, "alarmHistory", where, true);
        c.reachable = flag(o, "reachable", where, true);
        // The house gives the drift in seconds and it is stored in ms: 1.5 becomes 1500.
        c.clockDriftMs = qint64(number(o, "clockDriftSeconds", where, 0) * 1000);
        m_house.m_controllers.append(c);
    }

    // An explicit kind wins, and an unknown non-empty one fails. Otherwise the kind follows the
    // type: "DeviceGroup" is a group, "Shortcut" a shortcut, any type ending in "Widget" (e.g.
    // "ChartWidget") a widget, and everything else a device.
    static ItemKind kindOf(const QString &type, const QString &kind, const QString &where)
    {
        if (kind == QLatin1String("group")) return ItemKind::Group;
        if (kind == QLatin1String("device")) return ItemKind::Device;
        if (kind == QLatin1String("widget")) return ItemKind::Widget;
        if (kind == QLatin1String("shortcut")) return ItemKind::Shortcut;
        if (!kind.isEmpty()) fail(where + ": kind must be group, device, widget or shortcut");
        if (type == QLatin1String("DeviceGroup")) return ItemKind::Group;
        if (type == QLatin1String("Shortcut")) return ItemKind::Shortcut;
        if (type.endsWith(QLatin1String("Widget"))) return ItemKind::Widget;
        return ItemKind::Device;
    }

    // `parent` is null for top-level screens. Children inherit the parent's controller when they
    // name none.
    void readItem(const QJsonValue &v, Item *parent, const QString &where)
    {
        if (!v.isObject()) fail(where + ": items must be objects");
        QJsonObject o = v.toObject();
        auto item = std::make_unique<Item>();
        item->id = text(o, "id", where);
        if (item->id.isEmpty()) fail(where + ": an item without id");
        // "__:__" joins an id and its mode in the engine's pending list ("id__:__MODE"), so an id
        // holding it could not be split back.
        if (item->id.contains(QLatin1String("__:__"))) fail("item " + item->id + ": id holds the separator");
        const QString at = "item " + item->id;
        // Ids are unique across the whole tree: each item enters m_items before its children are
        // read.
        if (m_house.m_items.contains(item->id)) fail(at + ": id used twice");
        item->type = text(o, "type", at);
        if (item->type.isEmpty()) fail(at + ": type missing");
        item->kind = kindOf(item->type, text(o, "kind", at), at);
        item->name = text(o, "name", at);
        item->icon = text(o, "icon", at);
        item->color = text(o, "color", at);
        item->controller = text(o, "controller", at, parent ? parent->controller : QString());
        item->parent = parent ? parent->id : QString();
        item->staticallyVisible = flag(o, "visible", at, true);
        item->readOnly = flag(o, "readOnly", at, false);
        item->automatable = flag(o, "automatable", at, false);
        item->value = number(o, "value", at, 0);
        // Setpoint, min, max and both precisions fall back to the value the new Item already
        // holds, not to 0.
        item->setpoint = number(o, "setpoint", at, item->setpoint);
        item->raw = qint64(number(o, "raw", at, 0));
        item->text = text(o, "text", at);
        item->min = number(o, "min", at, item->min);
        item->max = number(o, "max", at, item->max);
        item->readPrecision = number(o, "readPrecision", at, item->readPrecision);
        item->writePrecision = number(o, "writePrecision", at, item->writePrecision);
        item->unit = text(o, "unit", at);
        item->target = text(o, "target", at);
        for (const QJsonValue &s : array(o, "states", at)) item->states.append(readState(s, at));
        const QJsonObject rule = object(o, "visibleWhen", at);
        if (!rule.isEmpty()) item->visibleWhen = readRule(rule, at);

        const QString screen = text(o, "screen", at);
        if (!screen.isEmpty()) {
            // Only groups can be screens. "menu" puts the group among the floating screens and
            // also in the menu list.
            if (item->kind != ItemKind::Group) fail(at + ": only groups can be screens");
            if (screen == QLatin1String("fixed")) m_house.m_fixedScreens.append(item->id);
            else if (screen == QLatin1String("floating")) m_house.m_floatingScreens.append(item->id);
            else if (screen == QLatin1String("menu")) {
                m_house.m_floatingScreens.append(item->id);
                m_house.m_floatingInMenu.append(item->id);
            } else fail(at + ": screen must be fixed, floating or menu");
        }
        if (item->type == QLatin1String("ClimatixScheduler")) m_house.m_schedulers.append(item->id);

        // The children are taken out here because "children" is among the keys removed just below.
        const QJsonArray children = array(o, "children", at);
        // Every key read above is removed, so that settings keeps only the rest. A key newly read
        // above must be added here, or it also shows up in settings.
        static const char *const read[] = {"id", "type", "kind", "name", "icon", "color", "controller", "visible",
                                           "readOnly", "automatable", "value", "setpoint", "raw", "text", "min",
                                           "max", "readPrecision", "writePrecision", "unit", "target", "states",
                                           "visibleWhen", "screen", "children"};
        for (const char *key : read) o.remove(QLatin1String(key));
        item->settings = o;

        // The raw pointer is taken before the unique_ptr moves into storage. The heap object does
        // not move, so the pointer stays valid.
        Item *raw = item.get();
        m_house.m_items.insert(raw->id, raw);
        m_house.m_order.append(raw);
        m_house.m_storage.push_back(std::move(item));
        // The id is appended before the recursion, so children lists and m_order follow document
        // order, each parent ahead of its children.
        if (parent) parent->children.append(raw->id);
        for (const QJsonValue &c : children) readItem(c, raw, at);
    }

    static StateDef readState(const QJsonValue &v, const QString &at)
    {
        if (!v.isObject()) fail(at + ": states must be objects");
        const QJsonObject o = v.toObject();
        StateDef s;
        const QJsonValue value = o.value(QLatin1String("value"));
        // Any JSON number is accepted. The cast truncates toward zero, so 2.7 becomes 2.
        if (!value.isDouble()) fail(at + ": a state needs a whole-number value");
        s.value = qint64(value.toDouble());
        s.label = text(o, "label", at);
        s.clearLabel = text(o, "clearLabel", at);
        s.color = text(o, "color", at);
        s.icon = text(o, "icon", at);
        s.enabled = flag(o, "enabled", at, true);
        return s;
    }

    // Exactly one comparison key must be present; none or two fail. Presence is tested with
    // contains(), so a key set to null counts and compares against 0.
    static VisibilityRule readRule(const QJsonObject &o, const QString &at)
    {
        VisibilityRule r;
        r.device = text(o, "device", at);
        if (r.device.isEmpty()) fail(at + ": visibleWhen needs a device");
        static const std::pair<const char *, VisibilityRule::Op> ops[] = {
            {"equals", VisibilityRule::Op::Equal}, {"notEquals", VisibilityRule::Op::NotEqual},
            {"below", VisibilityRule::Op::Less}, {"above", VisibilityRule::Op::Greater}};
        int found = 0;
        for (const auto &[key, op] : ops) {
            if (!o.contains(QLatin1String(key))) continue;
            r.op = op;
            r.value = number(o, key, at, 0);
            ++found;
        }
        if (found != 1) fail(at + ": visibleWhen needs one of equals, notEquals, below, above");
        return r;
    }

    void readResources(const QJsonObject &resources)
    {
        for (auto it = resources.begin(); it != resources.end(); ++it) {
            const QString at = "resource " + it.key();
            Resource r;
            r.name = it.key();
            // A bare string is taken as inline SVG. An object reads either a file relative to
            // baseDir or its "text". The type is taken from "type", or else from the file suffix.
            if (it.value().isString()) { // inline SVG, the common case for icons
                r.mimeType = QStringLiteral("image/svg+xml");
                r.data = it.value().toString().toUtf8();
            } else if (it.value().isObject()) {
                const QJsonObject o = it.value().toObject();
                const QString file = text(o, "file", at);
                r.mimeType = text(o, "type", at, mimeFor(file));
                if (!file.isEmpty()) {
                    QFile f(QDir(m_baseDir).filePath(file));
                    if (!f.open(QIODevice::ReadOnly)) fail(at + ": cannot read " + file);
                    r.data = f.readAll();
                } else {
                    r.data = text(o, "text", at).toUtf8();
                }
                // With neither a "type" nor a known file suffix, the type is empty and the
                // resource is refused.
                if (r.mimeType.isEmpty()) fail(at + ": type missing");
            } else {
                fail(at + ": must be an SVG text or an object");
            }
            m_house.m_resources.insert(r.name, r);
        }
    }

    // The suffix is compared in lower case, so "Logo.PNG" gives image/png. Unknown suffixes give
    // an empty type.
    static QString mimeFor(const QString &file)
    {
        const QString suffix = QFileInfo(file).suffix().toLower();
        if (suffix == QLatin1String("svg")) return QStringLiteral("image/svg+xml");
        if (suffix == QLatin1String("png")) return QStringLiteral("image/png");
        if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg")) return QStringLiteral("image/jpeg");
        if (suffix == QLatin1String("pdf")) return QStringLiteral("application/pdf");
        if (suffix == QLatin1String("html") || suffix == QLatin1String("htm")) return QStringLiteral("text/html");
        return {};
    }

    // Alarm ids must be non-empty and unique, checked by a linear scan of the alarms read so far.
    // "every" and "for" are truncated to whole seconds and default to 0.
    void readAlarm(const QJsonValue &v)
    {
        if (!v.isObject()) fail("house: alarms must be objects");
        const QJsonObject o = v.toObject();
        Alarm a;
        a.id = text(o, "id", "alarm");
        const QString at = "alarm " + a.id;
        if (a.id.isEmpty()) fail("alarm: id missing");
        for (const Alarm &other : m_house.m_alarms)
            if (other.id == a.id) fail(at + ": id used twice");
        a.controller = text(o, "controller", at);
        a.manager = text(o, "manager", at);
        a.title = text(o, "title", at);
        a.subtitle = text(o, "subtitle", at);
        a.description = text(o, "description", at);
        a.icon = text(o, "icon", at);
        a.active = flag(o, "active", at, false);
        a.everySeconds = int(number(o, "every", at, 0));
        a.forSeconds = int(number(o, "for", at, 0));
        m_house.m_alarms.append(a);
    }

    // Cross references, once every item is known.
    void resolve()
    {
        // Controller references are checked only when the house lists controllers; a house with
        // none accepts any controller name on items and alarms.
        const bool checkControllers = !m_house.m_controllers.isEmpty();
        for (Item *item : std::as_const(m_house.m_order)) {
            const QString at = "item " + item->id;
            if (checkControllers && !item->controller.isEmpty() && !m_house.controller(item->controller))
                fail(at + ": unknown controller " + item->controller);
            // An empty target also fails, since no item can have an empty id.
            if (item->kind == ItemKind::Shortcut && !m_house.m_items.contains(item->target))
                fail(at + ": shortcut to unknown item " + item->target);
            if (item->visibleWhen.isSet()) {
                if (!m_house.m_items.contains(item->visibleWhen.device))
                    fail(at + ": visibleWhen names unknown device " + item->visibleWhen.device);
                // Records which items' visibility hangs on each source device, so that
                // afterValueChange can report them when the source changes.
                m_house.m_dependents[item->visibleWhen.device].append(item);
            }
        }
        for (const QString &id : std::as_const(m_house.m_defaultFavorites))
            if (!m_house.m_items.contains(id)) fail("house: favorite " + id + " is no item");
        for (const Alarm &a : std::as_const(m_house.m_alarms)) {
            if (!a.manager.isEmpty() && !m_house.m_items.contains(a.manager))
                fail("alarm " + a.id + ": unknown manager " + a.manager);
            if (checkControllers && !a.controller.isEmpty() && !m_house.controller(a.controller))
                fail("alarm " + a.id + ": unknown controller " + a.controller);
        }
    }

    House &m_house;
    QString m_baseDir;
};

std::unique_ptr<House> House::fromJson(const QJsonObject &document)
{
    // The default base folder is a Qt resource path.
    return fromJson(document, QStringLiteral(":/demo_host/houses"));
}

std::unique_ptr<House> House::fromJson(const QJsonObject &document, const QString &baseDir)
{
    // If load() throws, the unique_ptr frees the partly built house before the exception leaves.
    std::unique_ptr<House> house(new House);
    HouseLoader(*house, baseDir).load(document);
    return house;
}

// Resource files are read relative to the document's own folder. Loader errors are thrown again
// with the file name in front, e.g. "villa.json: item x: type missing". Parse errors give their
// byte offset.
std::unique_ptr<House> House::load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw HouseError("cannot read " + path);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError)
        throw HouseError(path + ": " + error.errorString() + " at offset " + QString::number(error.offset));
    if (!doc.isObject()) throw HouseError(path + ": the document must be an object");
    try {
        return fromJson(doc.object(), QFileInfo(path).path());
    } catch (const HouseError &e) {
        throw HouseError(QFileInfo(path).fileName() + ": " + e.text());
    }
}

// An unknown language, or a text missing from its table, returns the text unchanged.
QString House::translate(const QString &text, const QString &language) const
{
    const auto table = m_texts.constFind(language);
    if (table == m_texts.constEnd()) return text;
    return table->value(text, text);
}

// A linear scan, returning the first controller with that id, or nullptr.
Controller *House::controller(const QString &id)
{
    for (Controller &c : m_controllers)
        if (c.id == id) return &c;
    return nullptr;
}

const Controller *House::controller(const QString &id) const
{
    // The const overload reuses the non-const one; the lookup changes nothing.
    return const_cast<House *>(this)->controller(id);
}

Item *House::find(const QString &id) { return m_items.value(id); }
const Item *House::find(const QString &id) const { return m_items.value(id); }

Item &House::item(const QString &id)
{
    // Unlike find(), which returns nullptr, an unknown id throws MethodError here, for the method
    // layer to report.
    Item *item = m_items.value(id);
    if (!item) throw MethodError("Unknown item " + id);
    return *item;
}

const Item &House::item(const QString &id) const { return const_cast<House *>(this)->item(id); }

int House::deviceCount() const
{
    int n = 0;
    // Counts the items in m_order for which isDevice() holds, adding each bool as 0 or 1.
    for (const Item *item : m_order) n += item->isDevice();
    return n;
}

// No rule means visible, and a source that cannot be found hides the item. Example: a rule "mode
// equals 2" on an EnumDevice is met when its raw value is 2, whatever its reading.
bool House::isDynamicallyVisible(const Item &item) const
{
    const VisibilityRule &r = item.visibleWhen;
    if (!r.isSet()) return true;
    const Item *source = find(r.device);
    if (!source) return false;
    // Enumerations compare their state value, everything else its reading.
    const bool useRaw = source->type == QLatin1String("EnumDevice") || source->type == QLatin1String("Thermostat")
        || source->type == QLatin1String("BitFieldDevice");
    const double v = useRaw ? double(source->raw) : source->value;
    switch (r.op) {
    case VisibilityRule::Op::Equal: return v == r.value;
    case VisibilityRule::Op::NotEqual: return v != r.value;
    case VisibilityRule::Op::Less: return v < r.value;
    case VisibilityRule::Op::Greater: return v > r.value;
    }
    // Reached only for an operator outside the enum.
    return true;
}

bool House::isVisible(const Item &item) const
{
    // All three must hold; `disabled` comes from setDisabled.
    return item.staticallyVisible && !item.disabled && isDynamicallyVisible(item);
}

QStringList House::visibleChildren(const Item &group) const { return visibleOnly(group.children); }

// Keeps the given order and silently drops unknown or invisible ids.
QStringList House::visibleOnly(const QStringList &ids) const
{
    QStringList out;
    out.reserve(ids.size());
    for (const QString &id : ids)
        if (const Item *item = find(id); item && isVisible(*item)) out.append(id);
    return out;
}

const Resource *House::resource(const QString &name) const
{
    const auto it = m_resources.constFind(name);
    return it == m_resources.constEnd() ? nullptr : &it.value();
}

void House::report(const QString &id, UpdateMode mode) const
{
    // Without a sink, reports are dropped.
    if (m_sink) m_sink(id, mode);
}

void House::markChanged(const QString &id, UpdateMode mode) { report(id, mode); }

// Example: part "t1" of multi-analog "m", where "t1" is also the visibleWhen source of "fan" in
// group "g". This reports t1, then m, then fan, then g. Parents go through a set, so a group with
// several dependents is reported once.
void House::afterValueChange(const Item &source)
{
    report(source.id, UpdateMode::Change);
    // A multi-analog device shows the values of its parts: a part's change is its change too.
    if (const Item *owner = source.parent.isEmpty() ? nullptr : find(source.parent);
        owner && owner->type == QLatin1String("MultiAnalogDevice"))
        report(owner->id, UpdateMode::Change);
    const auto deps = m_dependents.constFind(source.id);
    if (deps == m_dependents.constEnd()) return;
    // Every dependent is reported: its tile re-reads its visibility. The parent
    // group is reported too, so a group tile re-reads its list of children.
    QSet<QString> parents;
    for (const Item *dep : *deps) {
        report(dep->id, UpdateMode::Change);
        if (!dep->parent.isEmpty()) parents.insert(dep->parent);
    }
    for (const QString &p : std::as_const(parents)) report(p, UpdateMode::Change);
}

void House::setValue(const QString &id, double value)
{
    Item &it = item(id);
    // An equal value returns without a report. Unlike the other setters, this one leaves the
    // automatic flag as it is.
    if (it.value == value) return;
    it.value = value;
    afterValueChange(it);
}

void House::setSetpoint(const QString &id, double setpoint)
{
    Item &it = item(id);
    // An equal setpoint still goes through while the item is automatic, so the write ends
    // automatic mode and is reported.
    if (it.setpoint == setpoint && !it.automatic) return;
    it.setpoint = setpoint;
    it.automatic = false;
    afterValueChange(it);
}

void House::setRaw(const QString &id, qint64 raw)
{
    Item &it = item(id);
    if (it.raw == raw && !it.automatic) return;
    it.raw = raw;
    it.automatic = false;
    afterValueChange(it);
}

void House::setText(const QString &id, const QString &text)
{
    Item &it = item(id);
    if (it.text == text && !it.automatic) return;
    it.text = text;
    it.automatic = false;
    afterValueChange(it);
}

void House::setAutomatic(const QString &id, bool automatic)
{
    Item &it = item(id);
    // Switching automatic mode is reported like a value change, dependents included.
    if (it.automatic == automatic) return;
    it.automatic = automatic;
    afterValueChange(it);
}

// Reports only the item and its parent group, so the group re-reads its visible children; no
// dependents are reported.
void House::setDisabled(const QString &id, bool disabled)
{
    Item &it = item(id);
    if (it.disabled == disabled) return;
    it.disabled = disabled;
    report(it.id, UpdateMode::Change);
    if (!it.parent.isEmpty()) report(it.parent, UpdateMode::Change);
}

void House::reportAlarm(const Alarm &a) const
{
    // The alarm list always gets a Meta report, and the alarm's manager item, if it has one, gets
    // a Change.
    report(QStringLiteral("alarms"), UpdateMode::Meta);
    if (!a.manager.isEmpty()) report(a.manager, UpdateMode::Change);
}

// Raising an alarm that is already active changes nothing and reports nothing. A new raise clears
// the acknowledgement and stamps the time. An unknown id throws.
void House::raiseAlarm(const QString &alarmId, qint64 nowMs)
{
    for (Alarm &a : m_alarms) {
        if (a.id != alarmId) continue;
        if (a.active) return;
        a.active = true;
        a.acknowledged = false;
        a.raisedAt = nowMs;
        reportAlarm(a);
        return;
    }
    throw MethodError("Unknown alarm " + alarmId);
}

void House::clearAlarm(const QString &alarmId, qint64 nowMs)
{
    for (Alarm &a : m_alarms) {
        if (a.id != alarmId) continue;
        if (!a.active) return;
        a.active = false;
        // The history takes a copy of the now inactive alarm with the time it ended, newest first.
        m_history.prepend({a, nowMs});
        reportAlarm(a);
        return;
    }
    throw MethodError("Unknown alarm " + alarmId);
}

// An empty controller acknowledges active alarms of all controllers. Each acknowledged alarm also
// becomes inactive, goes into the history and is reported. Alarms already inactive are skipped.
void House::acknowledgeAlarms(const QString &controller, qint64 nowMs)
{
    for (Alarm &a : m_alarms) {
        if (!a.active || (!controller.isEmpty() && a.controller != controller)) continue;
        a.acknowledged = true;
        a.active = false;
        m_history.prepend({a, nowMs});
        reportAlarm(a);
    }
}

void House::clearAlarmHistory(const QString &controller)
{
    const auto before = m_history.size();
    // An empty controller clears the whole history. The one Meta report is sent only when
    // something was removed.
    m_history.removeIf([&](const AlarmRecord &r) { return controller.isEmpty() || r.alarm.controller == controller; });
    if (m_history.size() != before) report(QStringLiteral("alarmHistory"), UpdateMode::Meta);
}

} // namespace demo
