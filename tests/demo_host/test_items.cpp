// The item namespaces answered for a small test house (tests/demo_host/items):
// one table of questions and answers, then writes, notifications of watched
// items, favourites, alarms, presets, schemas and resources.
#include "demo_harness.h"

#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QTest>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace {
// Qt Test suite that drives a DemoHarness loaded with the item test house (kHouse, from the item
// catalogue) through its string call interface. Each call names a "namespace::method" with string
// arguments and returns a string, a null string, or an err() failure text. The table-driven slots
// (answers, nothingLoaded, writes) build a fresh harness for each row, so no row sees another
// row's writes. The other slots script a sequence of calls on one harness. Notifications are read
// from inbound through inboundOf(kNotify) as "id__:__KIND" strings; the slots call settle() and
// then clear inbound, so only messages from later steps are checked.
const QString kHouse = u"C-ITEM-0000-0001"_s;
// Method name under which change notifications arrive in the harness's inbound list;
// inboundOf(kNotify) returns their payloads, such as "temp__:__CHANGE".
const QString kNotify = u"listeners::notifyStateUpdated"_s;
// Builds the reply expected from a failing call: the fixed prefix followed by the message. Some
// tests only check startsWith on that prefix, so every failure must carry it.
QString err(const QString &text) { return u"__MC_Error__"_s + text; }

// Starts from the harness test defaults, points the catalogue at the item catalogue in the test
// data, and sets the language used for translated texts ("de" in germanTexts).
demo::DemoOptions itemOptions(const QString &language = u"en"_s)
{
    demo::DemoOptions o = DemoHarness::testOptions({});
    o.catalogue = testData(QStringLiteral("../items/catalogue.json"));
    o.language = language;
    return o;
}

// A harness with the item test house loaded.
std::unique_ptr<DemoHarness> loaded(const QString &language = u"en"_s)
{
    auto h = std::make_unique<DemoHarness>(itemOptions(language));
    // Loading the house must answer exactly "true". Otherwise the caller gets nullptr, and its
    // QVERIFY(h) fails the test instead of running questions against an empty house.
    if (h->call(u"config::loadFromCloud"_s, {kHouse}) != u"true"_s) return nullptr;
    return h;
}

// Parses a reply as JSON. An error text or a non-array reply parses to an empty array (or object),
// so the later size and contains checks fail instead of crashing.
QJsonArray array(const QString &text) { return QJsonDocument::fromJson(text.toUtf8()).array(); }
QJsonObject object(const QString &text) { return QJsonDocument::fromJson(text.toUtf8()).object(); }
} // namespace

class TestItems : public QObject {
    Q_OBJECT
private slots:
    // Turns off info-level output of the demo host's logging category so the test log holds only
    // results.
    void initTestCase() { QLoggingCategory::setFilterRules(u"veltrano.demohost.info=false"_s); }

    void answers_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QStringList>("args");
        // Null and empty are kept apart: a row expecting QString() requires a null reply, and a
        // row expecting "" would require an empty one.
        QTest::addColumn<QString>("expected"); // null: the null answer

        // Keeps each row on one line; the order of the streamed values must match the three
        // columns above.
        auto row = [](const char *name, const QString &m, const QStringList &a, const QString &e) {
            QTest::newRow(name) << m << a << e;
        };
        // house
        row("fixed screens", u"house::fixedScreens"_s, {}, u"[\"main\"]"_s);
        row("visible fixed screens", u"house::visibleFixedScreens"_s, {}, u"[\"main\"]"_s);
        row("floating screens", u"house::floatingScreens"_s, {}, u"[\"float\",\"menu\",\"menu2\"]"_s);
        // menu2 is missing from the visible lists while the lamp is off; writesAreReported shows
        // it appearing once the lamp is switched on.
        row("visible floating screens", u"house::visibleFloatingScreens"_s, {}, u"[\"float\",\"menu\"]"_s);
        row("menu screens", u"house::floatingScreensInMenu"_s, {}, u"[\"menu\",\"menu2\"]"_s);
        row("visible menu screens", u"house::visibleFloatingScreensInMenu"_s, {}, u"[\"menu\"]"_s);
        row("schedulers", u"house::schedulers"_s, {}, u"[\"sched\"]"_s);
        row("visible schedulers", u"house::visibleSchedulers"_s, {}, u"[\"sched\"]"_s);
        // The first list still contains "dyn", while visibleItemsInGroup below drops it. dyn is
        // hidden by a rule on "mode" and becomes visible when mode is set to 2 (see the writes
        // rows).
        row("children leave out hidden items", u"house::directChildren"_s, {u"room"_s},
            u"[\"temp\",\"sp\",\"lamp\",\"mode\",\"bits\",\"text\",\"time\",\"ro\",\"dyn\",\"gone\",\"wave\"]"_s);
        row("children keep shortcuts", u"house::directChildren"_s, {u"flat"_s}, u"[\"clock\"]"_s);
        row("children of a device", u"house::directChildren"_s, {u"lamp"_s}, err(u"Item lamp is not a group"_s));
        row("visible items follow dynamic rules", u"house::visibleItemsInGroup"_s, {u"room"_s},
            u"[\"temp\",\"sp\",\"lamp\",\"mode\",\"bits\",\"text\",\"time\",\"ro\",\"gone\",\"wave\"]"_s);
        // Both counts are 20 right after loading; disabledDevicesLeaveTheHouse shows the available
        // count falling to 19 once "gone" is disabled, while the total stays 20.
        row("all devices", u"house::allItemCount"_s, {}, u"20"_s);
        row("available before the check", u"house::availableItemCount"_s, {}, u"20"_s);
        row("unknown group", u"house::directChildren"_s, {u"nowhere"_s}, err(u"Unknown item nowhere"_s));
        // topologyItem
        row("type", u"topologyItem::type"_s, {u"lamp"_s}, u"BinaryDevice"_s);
        row("type of a widget", u"topologyItem::type"_s, {u"clock"_s}, u"ClockWidget"_s);
        row("is a device", u"topologyItem::instanceof"_s, {u"lamp"_s, u"eu.veltrano.devices.primitive.Device"_s}, u"true"_s);
        row("is not a group", u"topologyItem::instanceof"_s, {u"lamp"_s, u"eu.veltrano.devices.DeviceGroup"_s}, u"false"_s);
        row("group", u"topologyItem::instanceof"_s, {u"room"_s, u"eu.veltrano.devices.DeviceGroup"_s}, u"true"_s);
        row("widget", u"topologyItem::instanceof"_s, {u"clock"_s, u"eu.veltrano.widgets.Widget"_s}, u"true"_s);
        row("shortcut", u"topologyItem::instanceof"_s, {u"sc1"_s, u"eu.veltrano.widgets.Shortcut"_s}, u"true"_s);
        row("unknown class", u"topologyItem::instanceof"_s, {u"lamp"_s, u"eu.veltrano.Other"_s}, u"false"_s);
        row("name is the configuration text", u"topologyItem::name"_s, {u"room"_s}, u"Room"_s);
        row("shortcut name is its target's", u"topologyItem::name"_s, {u"sc2"_s}, u"Lamp"_s);
        row("icon", u"topologyItem::icon"_s, {u"room"_s}, u"sofa"_s);
        // Icon and colour depend on the binary state: off gives light_bulb and no colour, and
        // after binaryDevice::setOn the writes rows expect "sun" and "#FFCC00".
        row("icon of the off state", u"topologyItem::icon"_s, {u"lamp"_s}, u"light_bulb"_s);
        row("no icon", u"topologyItem::icon"_s, {u"text"_s}, QString());
        row("no colour", u"topologyItem::color"_s, {u"lamp"_s}, QString());
        row("controller inherited", u"topologyItem::controller"_s, {u"lamp"_s}, u"c1"_s);
        row("controller of a floating screen", u"topologyItem::controller"_s, {u"fl1"_s}, u"c2"_s);
        row("no controller", u"topologyItem::controller"_s, {u"menu"_s}, QString());
        row("button width", u"topologyItem::buttonWidth"_s, {u"lamp"_s}, u"2"_s);
        row("default button width", u"topologyItem::buttonWidth"_s, {u"temp"_s}, u"1"_s);
        row("icon position", u"topologyItem::iconPosition"_s, {u"lamp"_s}, u"LEFT"_s);
        row("default icon position", u"topologyItem::iconPosition"_s, {u"temp"_s}, u"TOP"_s);
        row("name hidden", u"topologyItem::showName"_s, {u"lamp"_s}, u"false"_s);
        row("name shown", u"topologyItem::showName"_s, {u"temp"_s}, u"true"_s);
        row("size", u"topologyItem::size"_s, {u"image"_s}, u"BEST_FIT"_s);
        row("default size", u"topologyItem::size"_s, {u"pdf"_s}, u"DEFAULT"_s);
        row("thermostat look", u"topologyItem::guiType"_s, {u"thermo"_s}, u"THERMOSTAT_QUENLOR"_s);
        row("no look", u"topologyItem::guiType"_s, {u"lamp"_s}, QString());
        row("dynamic visibility", u"topologyItem::hasDynamicVisibility"_s, {u"dyn"_s}, u"true"_s);
        row("no dynamic visibility", u"topologyItem::hasDynamicVisibility"_s, {u"lamp"_s}, u"false"_s);
        row("dynamically hidden", u"topologyItem::dynamicallyVisible"_s, {u"dyn"_s}, u"false"_s);
        row("statically hidden", u"topologyItem::staticallyVisible"_s, {u"hidden"_s}, u"false"_s);
        row("statically shown", u"topologyItem::staticallyVisible"_s, {u"dyn"_s}, u"true"_s);
        row("hidden by a rule", u"topologyItem::visible"_s, {u"dyn"_s}, u"false"_s);
        row("hidden for good", u"topologyItem::visible"_s, {u"hidden"_s}, u"false"_s);
        row("visible", u"topologyItem::visible"_s, {u"lamp"_s}, u"true"_s);
        // Unknown ids fail with the same text in every namespace tested here (house, topologyItem,
        // favorites).
        row("unknown item", u"topologyItem::type"_s, {u"nowhere"_s}, err(u"Unknown item nowhere"_s));
        // The licence agreement is shown by a PDF tile under the id "eula".
        row("eula type", u"topologyItem::type"_s, {u"eula"_s}, u"PdfWidget"_s);
        row("eula is no group", u"topologyItem::instanceof"_s, {u"eula"_s, u"eu.veltrano.devices.DeviceGroup"_s}, u"false"_s);
        row("eula is a tile", u"topologyItem::instanceof"_s, {u"eula"_s, u"eu.veltrano.widgets.Widget"_s}, u"true"_s);
        row("eula visibility", u"topologyItem::hasDynamicVisibility"_s, {u"eula"_s}, u"false"_s);
        row("eula visible", u"topologyItem::visible"_s, {u"eula"_s}, u"true"_s);
        row("eula name", u"topologyItem::name"_s, {u"eula"_s}, u"Licence"_s);
        row("eula document", u"pdfWidget::document"_s, {u"eula"_s}, u"doc"_s);
        row("eula size", u"topologyItem::size"_s, {u"eula"_s}, u"FIT_TO_SCREEN"_s);
        // A link's button asks about the link under its uid.
        row("link name", u"topologyItem::name"_s, {u"a"_s}, u"A"_s);
        row("link icon", u"topologyItem::icon"_s, {u"a"_s}, u"info"_s);
        // "links-1" is the uid the links tile reports for its second link, which is why the
        // questions about that link use it while the first link answers to its own uid "a".
        row("link is no group", u"topologyItem::instanceof"_s, {u"links-1"_s, u"eu.veltrano.devices.DeviceGroup"_s}, u"false"_s);
        row("link is writable", u"device::readOnly"_s, {u"links-1"_s}, u"false"_s);
        row("link has no value", u"device::value"_s, {u"a"_s}, QString());
        // group, groupOrWidget, shortcut, info
        row("no back button", u"group::backButton"_s, {u"room"_s}, u"false"_s);
        row("back button", u"group::backButton"_s, {u"main"_s}, u"true"_s);
        row("close button", u"group::closeButton"_s, {u"room"_s}, u"true"_s);
        row("button height", u"group::buttonHeight"_s, {u"room"_s}, u"SMALL"_s);
        row("default button height", u"group::buttonHeight"_s, {u"main"_s}, u"NORMAL"_s);
        row("weight", u"group::horizontalWeight"_s, {u"room"_s}, u"2.5"_s);
        row("default weight", u"group::horizontalWeight"_s, {u"main"_s}, u"1"_s);
        row("flat", u"group::isFlat"_s, {u"flat"_s}, u"true"_s);
        row("not flat", u"group::isFlat"_s, {u"room"_s}, u"false"_s);
        row("horizontal", u"group::isHorizontal"_s, {u"flat"_s}, u"true"_s);
        row("list", u"group::isList"_s, {u"room"_s}, u"true"_s);
        row("padding", u"group::padding"_s, {u"room"_s}, u"10"_s);
        row("no padding", u"group::padding"_s, {u"main"_s}, u"0"_s);
        row("background", u"group::backgroundColor"_s, {u"room"_s}, u"#EEEEEE"_s);
        row("no background", u"group::backgroundColor"_s, {u"main"_s}, QString());
        row("group question of a device", u"group::isList"_s, {u"lamp"_s}, err(u"Item lamp is not a group"_s));
        row("header of a group", u"groupOrWidget::showHeader"_s, {u"room"_s}, u"true"_s);
        row("no header", u"groupOrWidget::showHeader"_s, {u"clock"_s}, u"false"_s);
        row("shortcut to a shortcut", u"shortcut::target"_s, {u"sc1"_s}, u"sc2"_s);
        row("not a shortcut", u"shortcut::target"_s, {u"lamp"_s}, err(u"Item lamp is not a shortcut"_s));
        row("info name", u"info::name"_s, {u"room"_s}, u"Room"_s);
        // c1 answers a factory password, while c2 answers null: a known controller without a
        // password is a null answer, and only an unknown controller (c9) is an error.
        row("factory password", u"info::password"_s, {u"c1"_s}, u"factory-c1"_s);
        row("no factory password", u"info::password"_s, {u"c2"_s}, QString());
        row("password of no controller", u"info::password"_s, {u"c9"_s}, err(u"Unknown controller c9"_s));
        // device
        row("automatable", u"device::automatable"_s, {u"sp"_s}, u"true"_s);
        row("not automatable", u"device::automatable"_s, {u"lamp"_s}, u"false"_s);
        row("read-only", u"device::readOnly"_s, {u"ro"_s}, u"true"_s);
        row("read-only clock", u"device::readOnly"_s, {u"clock"_s}, u"true"_s);
        row("writable", u"device::readOnly"_s, {u"lamp"_s}, u"false"_s);
        // The raw reading is 20.54 (see "analog raw"), and it is displayed with one decimal and
        // its unit as "20.5 °C". readValueAfterPrecision gives the same 20.5 without the unit.
        row("analog value", u"device::value"_s, {u"temp"_s}, u"20.5 °C"_s);
        row("set-point value", u"device::value"_s, {u"sp"_s}, u"21.0 °C"_s);
        row("binary value", u"device::value"_s, {u"lamp"_s}, u"Off"_s);
        row("binary without labels", u"device::value"_s, {u"ro"_s}, u"On"_s);
        row("enumeration value", u"device::value"_s, {u"mode"_s}, u"Low"_s);
        // Raw set-point 5 is binary 101, so bits 0 and 2 are on. With bits offered as 0 "A", 1
        // "B", 2 "C", the value reads "A, C", and B being off shows nothing because it has no off
        // label.
        row("bit field value", u"device::value"_s, {u"bits"_s}, u"A, C"_s);
        row("text value", u"device::value"_s, {u"text"_s}, u"Hello"_s);
        row("time value", u"device::value"_s, {u"time"_s}, u"07:30"_s);
        row("multi-analog value", u"device::value"_s, {u"multi"_s}, u"1.0 bar / 40 %"_s);
        row("thermostat shows its display device", u"device::value"_s, {u"thermo"_s}, u"20.5 °C"_s);
        row("group has no value", u"device::value"_s, {u"room"_s}, QString());
        row("scheduler has no value", u"device::value"_s, {u"sched"_s}, QString());
        row("binary raw", u"device::rawValue"_s, {u"lamp"_s}, u"false"_s);
        row("binary raw on", u"device::rawValue"_s, {u"ro"_s}, u"true"_s);
        // Time values are milliseconds since midnight: 27000000 ms = 7.5 hours, shown as "07:30".
        row("time raw", u"device::rawValue"_s, {u"time"_s}, u"27000000"_s);
        row("analog raw", u"device::rawValue"_s, {u"temp"_s}, u"20.54"_s);
        row("enumeration set-point", u"device::setpointRawValue"_s, {u"mode"_s}, u"1"_s);
        row("bit field set-point", u"device::setpointRawValue"_s, {u"bits"_s}, u"5"_s);
        row("binary has no raw set-point", u"device::setpointRawValue"_s, {u"lamp"_s}, err(u"Item lamp has no raw set-point"_s));
        row("alarm state known", u"device::stateKnownOrKnownOld"_s, {u"alarms"_s}, u"true"_s);
        row("tile style", u"device::widgetStyle"_s, {u"sp"_s}, u"true"_s);
        row("button style", u"device::widgetStyle"_s, {u"lamp"_s}, u"false"_s);
        row("thermostats are tiles", u"device::widgetStyle"_s, {u"thermo"_s}, u"true"_s);
        row("alarm lists are tiles", u"device::widgetStyle"_s, {u"c1-AlarmManager"_s}, u"true"_s);
        row("widgets have no device style", u"device::widgetStyle"_s, {u"clock"_s}, u"false"_s);
        // device:: questions on a widget fail as "not a device", although widgetStyle and readOnly
        // above still answer for the clock widget.
        row("value of a widget", u"device::setValue"_s, {u"clock"_s, u"1"_s}, err(u"Item clock is not a device"_s));
        // analogDevice
        row("min", u"analogDevice::min"_s, {u"sp"_s}, u"16"_s);
        row("max", u"analogDevice::max"_s, {u"sp"_s}, u"26"_s);
        row("step", u"analogDevice::writePrecision"_s, {u"sp"_s}, u"0.5"_s);
        row("reading rounded", u"analogDevice::readValueAfterPrecision"_s, {u"temp"_s}, u"20.5"_s);
        row("set-point rounded", u"analogDevice::writeValueAfterPrecision"_s, {u"sp"_s}, u"21"_s);
        row("format reading", u"analogDevice::formatReadValue"_s, {u"temp"_s, u"20.54"_s}, u"20.5 °C"_s);
        row("format set-point", u"analogDevice::formatWriteValue"_s, {u"sp"_s, u"21.0"_s}, u"21.0 °C"_s);
        // ma2 is formatted without decimals, so 41 gives "41 %", unlike sp, which always shows one
        // decimal ("21.0 °C").
        row("format without unit", u"analogDevice::formatWriteValue"_s, {u"ma2"_s, u"41"_s}, u"41 %"_s);
        row("format nonsense", u"analogDevice::formatWriteValue"_s, {u"sp"_s, u"warm"_s}, err(u"Value is not a number: warm"_s));
        // The word "nan" is refused the same way as any other word, so a NaN never reaches
        // formatting.
        row("format no number", u"analogDevice::formatWriteValue"_s, {u"sp"_s, u"nan"_s}, err(u"Value is not a number: nan"_s));
        row("show limits", u"analogDevice::widgetShowLimits"_s, {u"sp"_s}, u"true"_s);
        row("limits hidden", u"analogDevice::widgetShowLimits"_s, {u"temp"_s}, u"false"_s);
        row("bold", u"analogDevice::widgetTextBold"_s, {u"sp"_s}, u"true"_s);
        row("text size", u"analogDevice::widgetTextSize"_s, {u"sp"_s}, u"30"_s);
        row("no text size", u"analogDevice::widgetTextSize"_s, {u"temp"_s}, QString());
        row("minus colour", u"analogDevice::widgetMinusColor"_s, {u"sp"_s}, u"#0000FF"_s);
        row("plus colour", u"analogDevice::widgetPlusColor"_s, {u"sp"_s}, u"#FF0000"_s);
        row("analog question of a binary", u"analogDevice::min"_s, {u"lamp"_s}, err(u"Item lamp is not of type AnalogDevice"_s));
        // multiAnalogDevice, enumDevice, bitfieldDevice
        row("multi-analog children", u"multiAnalogDevice::children"_s, {u"multi"_s}, u"[\"ma1\",\"ma2\"]"_s);
        // Each enumeration state is a pair [value, label]. Each bit of a bit field is [bit index,
        // label when on], plus a third entry, the label when off, only where one is defined (bit 0
        // "not A").
        row("offered states", u"enumDevice::getEnabledStates"_s, {u"mode"_s}, u"[[0,\"Off\"],[1,\"Low\"],[2,\"High\"]]"_s);
        row("offered bits", u"bitfieldDevice::getEnabledStates"_s, {u"bits"_s}, u"[[0,\"A\",\"not A\"],[1,\"B\"],[2,\"C\"]]"_s);
        row("states of a binary", u"enumDevice::getEnabledStates"_s, {u"lamp"_s}, err(u"Item lamp is not an enumeration"_s));
        // advancedThermostat
        row("display device", u"advancedThermostat::displayDevice"_s, {u"thermo"_s}, u"temp"_s);
        row("thermostat title", u"advancedThermostat::title"_s, {u"thermo"_s}, u"Thermo"_s);
        row("dialog title", u"advancedThermostat::multianalogTitle"_s, {u"thermo"_s}, u"Both"_s);
        row("thermostat size", u"advancedThermostat::textSize"_s, {u"thermo"_s}, u"40"_s);
        row("thermostat bold", u"advancedThermostat::textBold"_s, {u"thermo"_s}, u"true"_s);
        row("thermostat plus", u"advancedThermostat::plusColor"_s, {u"thermo"_s}, u"#FF0000"_s);
        row("thermostat minus", u"advancedThermostat::minusColor"_s, {u"thermo"_s}, u"#0000FF"_s);
        // Both target maps name the same single set-point, sp, with its label.
        row("analog targets", u"advancedThermostat::analogTargets"_s, {u"thermo"_s}, u"{\"sp\":\"Set-point\"}"_s);
        row("quenlor targets", u"advancedThermostat::quenlorTargets"_s, {u"thermo"_s}, u"{\"sp\":\"Set-point\"}"_s);
        // favourites
        row("favourites", u"favoritesWidget::favorites"_s, {u"fav"_s}, u"[\"lamp\",\"sp\",\"gone\"]"_s);
        row("favourites of another tile", u"favoritesWidget::favorites"_s, {u"clock"_s},
            err(u"Item clock is not of type FavoritesWidget"_s));
        // alarms
        row("house alarms", u"alarms::count"_s, {u"alarms"_s}, u"2"_s);
        row("house history", u"alarms::count"_s, {u"alarmHistory"_s}, u"0"_s);
        row("controller alarms", u"alarms::count"_s, {u"c1-AlarmManager"_s}, u"1"_s);
        row("other controller", u"alarms::count"_s, {u"c2-AlarmManager"_s}, u"1"_s);
        row("controller history", u"alarms::count"_s, {u"c1-AlarmHistoryManager"_s}, u"0"_s);
        row("alarms of an item", u"alarms::count"_s, {u"room-AlarmManager"_s}, u"0"_s);
        row("manager of nothing", u"alarms::count"_s, {u"c9-AlarmManager"_s}, err(u"Unknown alarm manager c9-AlarmManager"_s));
        // A plain controller id is not a manager id, so it fails like an unknown one.
        row("not a manager", u"alarms::count"_s, {u"c1"_s}, err(u"Unknown alarm manager c1"_s));
        row("history tile", u"alarms::isHistory"_s, {u"c1-AlarmHistoryManager"_s}, u"true"_s);
        row("current tile", u"alarms::isHistory"_s, {u"c1-AlarmManager"_s}, u"false"_s);
        // c1 keeps a history and allows acknowledging and clearing; c2 allows neither.
        // alarmsAcknowledged depends on this split.
        row("history allowed", u"alarms::historyAllowed"_s, {u"c1"_s}, u"true"_s);
        row("history not kept", u"alarms::historyAllowed"_s, {u"c2"_s}, u"false"_s);
        row("reset allowed", u"alarms::resetAllowed"_s, {u"c1"_s}, u"true"_s);
        row("reset refused", u"alarms::resetAllowed"_s, {u"c2"_s}, u"false"_s);
        row("history reset allowed", u"alarms::historyResetAllowed"_s, {u"c1"_s}, u"true"_s);
        row("history reset without history", u"alarms::historyResetAllowed"_s, {u"c2"_s}, u"false"_s);
        row("local notifications", u"alarms::localNotifications"_s, {}, u"true"_s);
        row("cloud notifications", u"alarms::cloudNotifications"_s, {}, u"false"_s);
        row("alarm list of a lamp", u"alarms::current"_s, {u"lamp"_s}, err(u"Item lamp shows no alarms"_s));
        // resources
        row("house SVG", u"resources::get"_s, {u"pic"_s},
            u"<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 4 4\"><rect width=\"4\" height=\"4\"/></svg>"_s);
        row("house HTML", u"resources::get"_s, {u"page"_s}, u"<p>Hi</p>"_s);
        row("binary resource has no text", u"resources::get"_s, {u"doc"_s}, QString());
        row("unknown resource", u"resources::get"_s, {u"nothing"_s}, QString());
        row("no path outside the icons", u"resources::get"_s, {u"../home"_s}, QString());
        // path gives the file name with its type's extension, both for resources of the house and
        // for shared icons; an unknown name answers null, whereas getFile fails with an error.
        row("path of inline SVG", u"resources::path"_s, {u"pic"_s}, u"pic.svg"_s);
        row("path of a document", u"resources::path"_s, {u"doc"_s}, u"doc.pdf"_s);
        row("path of a shared icon", u"resources::path"_s, {u"home"_s}, u"home.svg"_s);
        row("path of nothing", u"resources::path"_s, {u"nothing"_s}, QString());
        row("file of nothing", u"resources::getFile"_s, {u"nothing"_s}, err(u"Unknown resource nothing"_s));
        // The test runs without a GUI application (see QTEST_GUILESS_MAIN), so opening a file
        // fails with this text.
        row("open without a display", u"resources::openFile"_s, {u"doc"_s}, err(u"Cannot open doc without a display"_s));
        // the small tiles
        row("header target", u"headerWidget::target"_s, {u"hdr"_s}, u"room"_s);
        row("header background", u"headerWidget::backgroundColor"_s, {u"hdr"_s}, u"#102030"_s);
        row("header text colour", u"headerWidget::textColor"_s, {u"hdr"_s}, u"#FFFFFF"_s);
        row("no header target", u"headerWidget::target"_s, {u"hiddenHdr"_s}, QString());
        // A group's header line is a header tile asked with the group's id.
        row("group header target", u"headerWidget::target"_s, {u"room"_s}, u"float"_s);
        row("group header background", u"headerWidget::backgroundColor"_s, {u"room"_s}, u"#334455"_s);
        row("group header text colour", u"headerWidget::textColor"_s, {u"room"_s}, QString());
        // A tile other than a header or a group answers a null target instead of failing.
        row("tile header", u"headerWidget::target"_s, {u"presets"_s}, QString());
        row("navigation target", u"navigationWidget::target"_s, {u"nav"_s}, u"float"_s);
        row("navigation title", u"navigationWidget::title"_s, {u"nav"_s}, u"Go"_s);
        // Links without a colour or icon report empty strings, not missing keys.
        row("links", u"linksWidget::links"_s, {u"links"_s},
            u"[{\"color\":\"#123456\",\"icon\":\"info\",\"name\":\"A\",\"uid\":\"a\",\"url\":\"https://example.org/a\"},"
            "{\"color\":\"\",\"icon\":\"\",\"name\":\"B\",\"uid\":\"links-1\",\"url\":\"https://example.org/b\"}]"_s);
        row("degrees", u"weatherWidget::degrees"_s, {u"weather"_s}, u"°C"_s);
        row("sensor temperature", u"weatherWidget::currentSensorTemp"_s, {u"weather"_s}, u"20.5 °C"_s);
        row("HTML source", u"htmlWidget::getSource"_s, {u"html"_s}, u"<p>Hi</p>"_s);
        row("image", u"imageWidget::getImage"_s, {u"image"_s}, u"pic"_s);
        row("image padding", u"imageWidget::padding"_s, {u"image"_s}, u"true"_s);
        row("document", u"pdfWidget::document"_s, {u"pdf"_s}, u"doc"_s);
        row("tile of another type", u"pdfWidget::document"_s, {u"image"_s}, err(u"Item image is not of type PdfWidget"_s));
        // presets and schemas
        row("confirmation", u"advancedPresets::showConfirmation"_s, {u"presets"_s}, u"true"_s);
        row("unknown preset", u"advancedPresets::activatePreset"_s, {u"presets"_s, u"p9"_s}, err(u"Unknown preset p9"_s));
        row("schema renders SVG itself", u"cli::qualitySvgRenderer"_s, {}, u"false"_s);
        // The schema's viewBox is 200 by 100 (see schemaPictures), giving the aspect ratio 200 /
        // 100 = 2.
        row("schema aspect ratio", u"advancedSchemaWidget::getCurrentPngAspectRatio"_s, {u"schema"_s}, u"2"_s);
        // Coordinates may be written with or without decimals ("50.0" and "50" are both accepted).
        // A point that hits no spot, or one outside the picture, answers null rather than an
        // error; only non-numeric input fails.
        row("schema click on a spot", u"advancedSchemaWidget::click"_s, {u"schema"_s, u"50.0"_s, u"50"_s}, u"lamp"_s);
        row("schema click on nothing", u"advancedSchemaWidget::click"_s, {u"schema"_s, u"1"_s, u"1"_s}, QString());
        row("schema click outside", u"advancedSchemaWidget::click"_s, {u"schema"_s, u"150"_s, u"50"_s}, QString());
        row("schema click, no number", u"advancedSchemaWidget::click"_s, {u"schema"_s, u"left"_s, u"50"_s},
            err(u"X is not a number: left"_s));
        // Requested picture sizes are bounded to 0..4096 per side; the height 10 is fine, but the
        // width 100000 is not.
        row("schema picture too large", u"advancedSchemaWidget::getCurrentPng"_s, {u"schema"_s, u"100000"_s, u"10"_s},
            err(u"Width 100000 is outside 0 to 4096"_s));
    }

    // Each row gets its own freshly loaded harness, so no row depends on another row's state or on
    // row order.
    void answers()
    {
        QFETCH(QString, method);
        QFETCH(QStringList, args);
        QFETCH(QString, expected);
        auto h = loaded();
        QVERIFY(h);
        const QString answer = h->call(method, args);
        QCOMPARE(answer, expected);
        // QCOMPARE on QString treats null and empty as equal, so this second check is what tells a
        // null answer from an empty one.
        QCOMPARE(answer.isNull(), expected.isNull());
    }

    // Without a loaded configuration every item question fails with one clear text.
    void nothingLoaded_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QStringList>("args");
        QTest::newRow("house") << u"house::fixedScreens"_s << QStringList();
        QTest::newRow("item") << u"topologyItem::name"_s << QStringList{u"lamp"_s};
        QTest::newRow("device") << u"device::setValue"_s << QStringList{u"lamp"_s, u"1"_s};
        QTest::newRow("alarms") << u"alarms::count"_s << QStringList{u"alarms"_s};
        QTest::newRow("favourites") << u"favorites::tree"_s << QStringList();
        QTest::newRow("resources") << u"resources::get"_s << QStringList{u"home"_s};
    }

    // The harness is built with the same options but never loaded, so each namespace must check
    // for a configuration before looking up ids.
    void nothingLoaded()
    {
        QFETCH(QString, method);
        QFETCH(QStringList, args);
        DemoHarness h(itemOptions());
        QCOMPARE(h.call(method, args), err(u"No configuration loaded"_s));
    }

    // Writes: what is accepted, what is refused, and what a device then shows.
    void writes_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("answer");    // null: accepted
        QTest::addColumn<QString>("question");  // asked afterwards
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("shown");

        auto row = [](const char *name, const QString &m, const QStringList &a, const QString &answer, const QString &q,
                      const QString &item, const QString &shown) { QTest::newRow(name) << m << a << answer << q << item << shown; };
        const QString value = u"device::value"_s;
        const QString written = u"analogDevice::writeValueAfterPrecision"_s;
        row("set-point", u"device::setValue"_s, {u"sp"_s, u"22.5"_s}, {}, value, u"sp"_s, u"22.5 °C"_s);
        // 22.6 is not on the 0.5 grid from 16; it is stored as 22.5, the nearest step.
        row("set-point rounded to its step", u"device::setValue"_s, {u"sp"_s, u"22.6"_s}, {}, written, u"sp"_s, u"22.5"_s);
        // 30 is above the maximum of 26, so the write is refused and the set-point stays at its
        // loaded 21.
        row("set-point above the range", u"device::setValue"_s, {u"sp"_s, u"30"_s}, err(u"Value 30 is outside 16 to 26"_s),
            written, u"sp"_s, u"21"_s);
        row("set-point, no number", u"device::setValue"_s, {u"sp"_s, u"warm"_s}, err(u"Value is not a number: warm"_s),
            written, u"sp"_s, u"21"_s);
        // A null value asks for automatic mode. The set-point then reads 20, and devices without
        // an automatic mode, such as the lamp below, refuse it.
        row("automatic set-point", u"device::setValue"_s, {u"sp"_s, QString()}, {}, written, u"sp"_s, u"20"_s);
        row("automatic refused", u"device::setValue"_s, {u"lamp"_s, QString()}, err(u"Item lamp has no automatic mode"_s),
            value, u"lamp"_s, u"Off"_s);
        row("read-only", u"device::setValue"_s, {u"ro"_s, u"0"_s}, err(u"Item ro is read-only"_s), value, u"ro"_s, u"On"_s);
        row("binary by number", u"device::setValue"_s, {u"lamp"_s, u"1"_s}, {}, value, u"lamp"_s, u"On"_s);
        // A binary device takes "1"/"0" or "true"/"false"; any other number, such as 2, is
        // refused.
        row("binary by flag", u"device::setValue"_s, {u"lamp"_s, u"true"_s}, {}, u"device::rawValue"_s, u"lamp"_s, u"true"_s);
        row("binary out of range", u"device::setValue"_s, {u"lamp"_s, u"2"_s}, err(u"Value of lamp must be 0 or 1"_s),
            value, u"lamp"_s, u"Off"_s);
        row("switch", u"binaryDevice::switch"_s, {u"lamp"_s}, {}, value, u"lamp"_s, u"On"_s);
        // After switching on, the colour and icon change from none and light_bulb to "#FFCC00" and
        // "sun".
        row("switch on", u"binaryDevice::setOn"_s, {u"lamp"_s}, {}, u"topologyItem::color"_s, u"lamp"_s, u"#FFCC00"_s);
        row("icon follows the state", u"binaryDevice::setOn"_s, {u"lamp"_s}, {}, u"topologyItem::icon"_s, u"lamp"_s, u"sun"_s);
        row("switch off", u"binaryDevice::setOff"_s, {u"lamp"_s}, {}, value, u"lamp"_s, u"Off"_s);
        row("switch a read-only device", u"binaryDevice::setOn"_s, {u"ro"_s}, err(u"Item ro is read-only"_s), value, u"ro"_s, u"On"_s);
        row("switch an enumeration", u"binaryDevice::switch"_s, {u"mode"_s}, err(u"Item mode is not a binary device"_s),
            value, u"mode"_s, u"Low"_s);
        row("enumeration", u"enumDevice::setValue"_s, {u"mode"_s, u"2"_s}, {}, value, u"mode"_s, u"High"_s);
        // Setting mode to 2 satisfies the visibility rule of dyn, which is hidden at load time.
        row("enumeration shows a dependent item", u"enumDevice::setValue"_s, {u"mode"_s, u"2"_s}, {},
            u"topologyItem::visible"_s, u"dyn"_s, u"true"_s);
        row("enumeration state not offered", u"enumDevice::setValue"_s, {u"mode"_s, u"3"_s},
            err(u"State 3 is not offered by mode"_s), value, u"mode"_s, u"Low"_s);
        row("enumeration, no number", u"enumDevice::setValue"_s, {u"mode"_s, u"1.5"_s}, err(u"State is not a whole number: 1.5"_s),
            value, u"mode"_s, u"Low"_s);
        row("enumeration through setValue", u"device::setValue"_s, {u"mode"_s, u"0"_s}, {}, value, u"mode"_s, u"Off"_s);
        // Mask 2 is binary 010: only bit 1 is on. Bit 0 off shows its off label "not A", bit 1
        // shows "B", and bit 2 off has no off label, so it is left out.
        row("bit field", u"bitfieldDevice::setValue"_s, {u"bits"_s, u"2"_s}, {}, value, u"bits"_s, u"not A, B"_s);
        // 13 is binary 1101, which sets bit 3; only bits 0 to 2 are offered, so the whole mask is
        // refused and the value stays "A, C".
        row("bit field, unknown bit", u"bitfieldDevice::setValue"_s, {u"bits"_s, u"13"_s},
            err(u"Bit mask 13 changes bits that bits does not offer"_s), value, u"bits"_s, u"A, C"_s);
        row("bit field, negative", u"bitfieldDevice::setValue"_s, {u"bits"_s, u"-1"_s}, err(u"Bit mask -1 is negative"_s),
            value, u"bits"_s, u"A, C"_s);
        row("text", u"device::setValue"_s, {u"text"_s, u"Good night"_s}, {}, value, u"text"_s, u"Good night"_s);
        // 201 characters is one over the 200-character limit.
        row("text too long", u"device::setValue"_s, {u"text"_s, QString(201, u'x')},
            err(u"Text of text is longer than 200 characters"_s), value, u"text"_s, u"Hello"_s);
        // 3600000 ms is one hour, shown as "01:00". A null value clears the time, shown as "--:--"
        // with a null raw value, and 86400000 ms (24 h) is refused as not within a day.
        row("time", u"device::setValue"_s, {u"time"_s, u"3600000"_s}, {}, value, u"time"_s, u"01:00"_s);
        row("time cleared", u"device::setValue"_s, {u"time"_s, QString()}, {}, value, u"time"_s, u"--:--"_s);
        row("cleared time has no raw value", u"device::setValue"_s, {u"time"_s, QString()}, {}, u"device::rawValue"_s,
            u"time"_s, QString());
        row("time past midnight", u"device::setValue"_s, {u"time"_s, u"86400000"_s}, err(u"Time 86400000 is not within a day"_s),
            value, u"time"_s, u"07:30"_s);
        // Writing a part of a multi-analog device shows in the parent's combined value: ma1
        // becomes 2.5 while ma2 keeps 40.
        row("multi-analog part", u"device::setValue"_s, {u"ma1"_s, u"2.5"_s}, {}, value, u"multi"_s, u"2.5 bar / 40 %"_s);
        row("scheduler cannot be set", u"device::setValue"_s, {u"sched"_s, u"1"_s}, err(u"Item sched cannot be set"_s),
            value, u"sched"_s, QString());
    }

    // The reply and the later question are each compared twice, because QCOMPARE alone cannot tell
    // a null reply from an empty one.
    void writes()
    {
        QFETCH(QString, method);
        QFETCH(QStringList, args);
        QFETCH(QString, answer);
        QFETCH(QString, question);
        QFETCH(QString, item);
        QFETCH(QString, shown);
        auto h = loaded();
        QVERIFY(h);
        const QString reply = h->call(method, args);
        QCOMPARE(reply, answer);
        QCOMPARE(reply.isNull(), answer.isNull());
        const QString after = h->call(question, {item});
        QCOMPARE(after, shown);
        QCOMPARE(after.isNull(), shown.isNull());
    }

    // Texts from the catalogue (state labels, navigation titles, alarm texts) are translated to
    // the harness language, but item names are not.
    void germanTexts()
    {
        auto h = loaded(u"de"_s);
        QVERIFY(h);
        QCOMPARE(h->call(u"enumDevice::getEnabledStates"_s, {u"mode"_s}), u"[[0,\"Aus\"],[1,\"Niedrig\"],[2,\"Hoch\"]]"_s);
        QCOMPARE(h->call(u"navigationWidget::title"_s, {u"nav"_s}), u"Los"_s);
        // Item names stay keys: the user interface translates them.
        QCOMPARE(h->call(u"topologyItem::name"_s, {u"room"_s}), u"Room"_s);
        // Takes the first alarm of c1's manager; with an error reply the array is empty and the
        // checks below fail.
        const QJsonObject alarm = array(h->call(u"alarms::current"_s, {u"c1-AlarmManager"_s})).at(0).toObject();
        QCOMPARE(alarm.value("title").toString(), u"Filterwechsel"_s);
        QCOMPARE(alarm.value("subtitle").toString(), u"Raum"_s);
        QCOMPARE(alarm.value("description").toString(), u"Bitte tauschen"_s);
    }

    // A watched value that moves is reported; one nobody watches is not.
    void watchedChangesAreReported()
    {
        auto h = loaded();
        QVERIFY(h);
        // The set-point is raised first so that the next engine tick moves "temp", which follows
        // it.
        QVERIFY(h->call(u"device::setValue"_s, {u"sp"_s, u"24"_s}).isNull());
        QVERIFY(h->call(u"listeners::addStateUpdateListener"_s, {u"temp"_s}).isNull());
        // Settling and then clearing inbound drops any message from registering the listener, so
        // only messages caused by the tick are compared.
        h->settle();
        h->inbound.clear();
        h->engine().tick(1);
        h->settle();
        // Exactly one message: wave also moves on the tick but has no listener.
        QCOMPARE(h->inboundOf(kNotify), QStringList{u"temp__:__CHANGE"_s});
        QCOMPARE(h->call(u"device::value"_s, {u"temp"_s}), u"24.0 °C"_s);

        // "wave" moved too, but nobody asked for it.
        QVERIFY(h->call(u"listeners::removeStateUpdateListener"_s, {u"temp"_s}).isNull());
        QVERIFY(h->call(u"device::setValue"_s, {u"sp"_s, u"18"_s}).isNull());
        h->inbound.clear();
        h->engine().tick(1);
        h->settle();
        QVERIFY(h->inboundOf(kNotify).isEmpty());
    }

    // Writing a device reports it, and the items whose visibility follows it with their group.
    void writesAreReported()
    {
        // Listeners go on the written device (mode), on an item whose visibility follows it (dyn),
        // on dyn's group (room), and on menu2 and lamp, which mode does not affect.
        auto h = loaded();
        QVERIFY(h);
        for (const QString &id : {u"mode"_s, u"dyn"_s, u"room"_s, u"menu2"_s, u"lamp"_s})
            QVERIFY(h->call(u"listeners::addStateUpdateListener"_s, {id}).isNull());
        h->settle();
        h->inbound.clear();
        QVERIFY(h->call(u"enumDevice::setValue"_s, {u"mode"_s, u"2"_s}).isNull());
        h->settle();
        // Reports may arrive in any order, so they are sorted before comparing. lamp and menu2
        // must not appear.
        QStringList told = h->inboundOf(kNotify);
        told.sort();
        QCOMPARE(told, (QStringList{u"dyn__:__CHANGE"_s, u"mode__:__CHANGE"_s, u"room__:__CHANGE"_s}));

        // A refused write changes nothing and reports nothing.
        h->inbound.clear();
        // Inbound was cleared above, and neither this refused write nor the repeat of the current
        // value 2 may produce a report.
        QVERIFY(h->call(u"enumDevice::setValue"_s, {u"mode"_s, u"3"_s}).startsWith(u"__MC_Error__"_s));
        QVERIFY(h->call(u"enumDevice::setValue"_s, {u"mode"_s, u"2"_s}).isNull()); // the same value again
        h->settle();
        QVERIFY(h->inboundOf(kNotify).isEmpty());

        // menu2's visibility follows the lamp. Switching the lamp on reports menu2 and adds it to
        // the visible menu screens, which lists only "menu" at load time.
        QVERIFY(h->call(u"binaryDevice::switch"_s, {u"lamp"_s}).isNull());
        h->settle();
        QVERIFY(h->inboundOf(kNotify).contains(u"menu2__:__CHANGE"_s));
        QCOMPARE(h->call(u"house::visibleFloatingScreensInMenu"_s), u"[\"menu\",\"menu2\"]"_s);
    }

    void disabledDevicesLeaveTheHouse()
    {
        auto h = loaded();
        QVERIFY(h);
        // After disableDevices, "gone" still counts towards the total of 20 but not towards the
        // available count (19). It also drops out of children, visible items and favourites.
        QCOMPARE(h->call(u"pollers::disableDevices"_s), u"true"_s);
        QCOMPARE(h->call(u"house::allItemCount"_s), u"20"_s);
        QCOMPARE(h->call(u"house::availableItemCount"_s), u"19"_s);
        QCOMPARE(h->call(u"topologyItem::staticallyVisible"_s, {u"gone"_s}), u"false"_s);
        QVERIFY(!array(h->call(u"house::directChildren"_s, {u"room"_s})).contains(u"gone"_s));
        QVERIFY(!array(h->call(u"house::visibleItemsInGroup"_s, {u"room"_s})).contains(u"gone"_s));
        QCOMPARE(h->call(u"favoritesWidget::favorites"_s, {u"fav"_s}), u"[\"lamp\",\"sp\"]"_s);
    }

    void favourites()
    {
        auto h = loaded();
        QVERIFY(h);
        // A listener on the favourites tile is how the change of the favourites list is seen
        // below.
        QVERIFY(h->call(u"listeners::addStateUpdateListener"_s, {u"fav"_s}).isNull());
        h->settle();
        h->inbound.clear();
        // Adding appends to the end and removing keeps the order of the rest: [lamp, sp, gone]
        // becomes [sp, gone, mode].
        QVERIFY(h->call(u"favorites::setFavorite"_s, {u"mode"_s, u"true"_s}).isNull());
        QVERIFY(h->call(u"favorites::setFavorite"_s, {u"lamp"_s, u"false"_s}).isNull());
        QCOMPARE(h->call(u"favoritesWidget::favorites"_s, {u"fav"_s}), u"[\"sp\",\"gone\",\"mode\"]"_s);
        h->settle();
        QVERIFY(h->inboundOf(kNotify).contains(u"fav__:__CHANGE"_s));

        // Refusals come in three kinds: an item that cannot be a favourite (a header tile), a flag
        // other than "true"/"false", and an unknown id.
        QCOMPARE(h->call(u"favorites::setFavorite"_s, {u"hdr"_s, u"true"_s}), err(u"Item hdr cannot be a favourite"_s));
        QCOMPARE(h->call(u"favorites::setFavorite"_s, {u"lamp"_s, u"yes"_s}), err(u"Favourite flag must be true or false, not yes"_s));
        QCOMPARE(h->call(u"favorites::setFavorite"_s, {u"nowhere"_s, u"true"_s}), err(u"Unknown item nowhere"_s));

        // Loading the defaults restores the catalogue list, undoing both changes above.
        QVERIFY(h->call(u"favorites::loadDefault"_s).isNull());
        QCOMPARE(h->call(u"favoritesWidget::favorites"_s, {u"fav"_s}), u"[\"lamp\",\"sp\",\"gone\"]"_s);
    }

    void favouritesSurviveARestart()
    {
        // Both harnesses share this directory as storage, so anything written by the first can be
        // read by the second.
        QTemporaryDir dir;
        {
            // This harness lives only in the inner block; it is destroyed before the second
            // harness opens the same directory.
            DemoHarness h(itemOptions(), dir.path());
            QCOMPARE(h.call(u"config::loadFromCloud"_s, {kHouse}), u"true"_s);
            QVERIFY(h.call(u"favorites::setFavorite"_s, {u"text"_s, u"true"_s}).isNull());
        }
        DemoHarness h(itemOptions(), dir.path());
        // The second harness loads the cached configuration instead of loading from the cloud, and
        // the added favourite "text" must still be at the end of the list.
        QCOMPARE(h.call(u"config::loadCached"_s, {kHouse}), u"true"_s);
        QCOMPARE(h.call(u"favoritesWidget::favorites"_s, {u"fav"_s}), u"[\"lamp\",\"sp\",\"gone\",\"text\"]"_s);
    }

    void favouritesTree()
    {
        auto h = loaded();
        QVERIFY(h);
        // The tree is an object whose "children" are the screens; a reply that is not an object
        // gives an empty list, and the size check fails.
        const QJsonArray roots = object(h->call(u"favorites::tree"_s)).value("children").toArray();
        // The fixed screen; the menu screens offer nothing (one is empty, one hidden).
        QCOMPARE(roots.size(), 1);
        const QJsonObject main = roots.at(0).toObject();
        QCOMPARE(main.value("id").toString(), u"main"_s);
        QCOMPARE(main.value("type").toString(), u"DeviceGroup"_s);
        // Groups carry a null value; devices carry their displayed value, as "Off" for the lamp
        // below.
        QVERIFY(main.value("value").isNull());
        QJsonObject room;
        QStringList top;
        for (const QJsonValue &v : main.value("children").toArray()) {
            top.append(v.toObject().value("id").toString());
            if (top.last() == u"room"_s) room = v.toObject();
        }
        // Groups and devices only; thermostats, widgets and shortcuts are not offered.
        QCOMPARE(top, (QStringList{u"room"_s, u"multi"_s, u"sched"_s}));
        QStringList devices;
        for (const QJsonValue &v : room.value("children").toArray()) devices.append(v.toObject().value("id").toString());
        QCOMPARE(devices, (QStringList{u"temp"_s, u"sp"_s, u"lamp"_s, u"mode"_s, u"bits"_s, u"text"_s, u"time"_s, u"ro"_s,
                                       u"gone"_s, u"wave"_s}));
        // Index 2 matches the third entry of the list checked just above.
        const QJsonObject lamp = room.value("children").toArray().at(2).toObject();
        QCOMPARE(lamp.value("name").toString(), u"Lamp"_s);
        QCOMPARE(lamp.value("value").toString(), u"Off"_s);
        // Devices are leaves: the key "children" is absent, not an empty array.
        QVERIFY(!lamp.contains("children"));
    }

    void alarmsAcknowledged()
    {
        auto h = loaded();
        QVERIFY(h);
        const QJsonArray current = array(h->call(u"alarms::current"_s, {u"alarms"_s}));
        QCOMPARE(current.size(), 2);
        const QJsonObject filter = array(h->call(u"alarms::current"_s, {u"c1-AlarmManager"_s})).at(0).toObject();
        // QJsonObject comparison needs exactly these keys, so any extra field in an alarm fails
        // the test.
        QCOMPARE(filter, (QJsonObject{{"isActive", true}, {"title", "Filter"}, {"subtitle", "Room"},
                                      {"description", "Replace it"}, {"icon", "warning"}}));
        // A tile shows its controller's alarms; one without controller the whole house's.
        QCOMPARE(array(h->call(u"alarms::current"_s, {u"alarmTile"_s})).size(), 1);
        QCOMPARE(array(h->call(u"alarms::current"_s, {u"houseAlarms"_s})).size(), 2);

        QVERIFY(h->call(u"listeners::addStateUpdateListener"_s, {u"c1-AlarmManager"_s}).isNull());
        // Acknowledging c1's alarm reports c1's manager, drops the house count from 2 to 1 and
        // moves the alarm into c1's history, where it is inactive.
        QVERIFY(h->call(u"alarms::reset"_s, {u"c1"_s}).isNull());
        h->settle();
        QVERIFY(h->inboundOf(kNotify).contains(u"c1-AlarmManager__:__CHANGE"_s));
        QCOMPARE(h->call(u"alarms::count"_s, {u"alarms"_s}), u"1"_s);
        QCOMPARE(h->call(u"alarms::count"_s, {u"c1-AlarmHistoryManager"_s}), u"1"_s);
        const QJsonArray history = array(h->call(u"alarms::current"_s, {u"c1-AlarmHistoryManager"_s}));
        QCOMPARE(history.size(), 1);
        // The default of true makes a missing "isActive" fail as well as a true one.
        QCOMPARE(history.at(0).toObject().value("isActive").toBool(true), false);
        QCOMPARE(history.at(0).toObject().value("title").toString(), u"Filter"_s);

        // c2 refuses both acknowledging and clearing its history (see its allowance rows), and its
        // one alarm stays.
        QCOMPARE(h->call(u"alarms::reset"_s, {u"c2"_s}), err(u"Alarms of c2 cannot be acknowledged"_s));
        QCOMPARE(h->call(u"alarms::count"_s, {u"c2-AlarmManager"_s}), u"1"_s);
        QCOMPARE(h->call(u"alarms::historyReset"_s, {u"c2"_s}), err(u"The alarm history of c2 cannot be cleared"_s));
        // Clearing c1's history empties the house history, which only holds the alarm acknowledged
        // above.
        QVERIFY(h->call(u"alarms::historyReset"_s, {u"c1"_s}).isNull());
        QCOMPARE(h->call(u"alarms::count"_s, {u"alarmHistory"_s}), u"0"_s);
    }

    // Alarms that come and go reach every watched tile that shows them, the history too.
    void alarmTilesFollowTheirAlarms()
    {
        auto h = loaded();
        QVERIFY(h);
        for (const QString &tile : {u"alarmTile"_s, u"c1-AlarmHistoryManager"_s, u"houseAlarms"_s}) {
            QVERIFY(h->call(u"listeners::addStateUpdateListener"_s, {tile}).isNull());
            // Each tile must answer an alarm list, not an error, before the alarms change.
            QVERIFY(!h->call(u"alarms::current"_s, {tile}).startsWith(u"__MC_Error__"_s));
        }
        // houseAlarms is watched and then unwatched, so the last check can show that removing a
        // listener stops its reports.
        QVERIFY(h->call(u"listeners::removeStateUpdateListener"_s, {u"houseAlarms"_s}).isNull());
        h->settle();
        h->inbound.clear();
        // Alarms are raised and cleared directly on the engine's house, stamped with the engine's
        // current time, not through a call.
        demo::House &house = h->engine().house();
        house.raiseAlarm(u"a2"_s, h->engine().nowMs());
        // The report is not immediate, so the check is retried for up to 3 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(h->inboundOf(kNotify).contains(u"alarmTile__:__CHANGE"_s), 3000);
        QCOMPARE(array(h->call(u"alarms::current"_s, {u"alarmTile"_s})).size(), 2);
        // Clearing a1 must reach the watched c1 history tile, so a1 belongs to c1.
        house.clearAlarm(u"a1"_s, h->engine().nowMs());
        QTRY_VERIFY_WITH_TIMEOUT(h->inboundOf(kNotify).contains(u"c1-AlarmHistoryManager__:__CHANGE"_s), 3000);
        // Nobody watches the house tile any more.
        QVERIFY(!h->inboundOf(kNotify).contains(u"houseAlarms__:__CHANGE"_s));
    }

    void presets()
    {
        auto h = loaded();
        QVERIFY(h);
        // Turns the preset list into "id=on"/"id=off" strings in list order; a missing "state"
        // counts as off.
        auto states = [&] {
            QStringList out;
            for (const QJsonValue &v : array(h->call(u"advancedPresets::presets"_s, {u"presets"_s})))
                out.append(v.toObject().value("id").toString() + u'=' + (v.toObject().value("state").toBool() ? u"on"_s : u"off"_s));
            return out;
        };
        QCOMPARE(states(), (QStringList{u"p1=off"_s, u"p2=off"_s, u"p3=off"_s}));
        const QJsonObject first = array(h->call(u"advancedPresets::presets"_s, {u"presets"_s})).at(0).toObject();
        QCOMPARE(first.value("name").toString(), u"Warm"_s);
        QCOMPARE(first.value("color").toString(), u"#FF0000"_s);

        // Preset p1 writes sp to 22.0 and switches the lamp on, and it then reports as on.
        QVERIFY(h->call(u"advancedPresets::activatePreset"_s, {u"presets"_s, u"p1"_s}).isNull());
        QCOMPARE(h->call(u"device::value"_s, {u"sp"_s}), u"22.0 °C"_s);
        QCOMPARE(h->call(u"device::value"_s, {u"lamp"_s}), u"On"_s);
        QCOMPARE(states(), (QStringList{u"p1=on"_s, u"p2=off"_s, u"p3=off"_s}));
        // Another write leaves the preset.
        QVERIFY(h->call(u"binaryDevice::switch"_s, {u"lamp"_s}).isNull());
        QCOMPARE(states(), (QStringList{u"p1=off"_s, u"p2=off"_s, u"p3=off"_s}));

        // A preset that would write a read-only device is refused whole.
        QCOMPARE(h->call(u"advancedPresets::activatePreset"_s, {u"presets"_s, u"p3"_s}), err(u"Item ro is read-only"_s));
        // The lamp is Off from the switch above, and it stays Off: no part of p3 was applied.
        QCOMPARE(h->call(u"device::value"_s, {u"lamp"_s}), u"Off"_s);
    }

    void schemaPictures()
    {
        auto h = loaded();
        QVERIFY(h);
        // The SVG carries the schema's 200 by 100 viewBox, a white background rectangle, the live
        // temperature text and the room name.
        const QString svg = h->call(u"advancedSchemaWidget::getCurrentSvg"_s, {u"schema"_s});
        QVERIFY(svg.startsWith(u"<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 200 100\""_s));
        QVERIFY2(svg.contains(u">20.5 °C</text>"_s), qPrintable(svg));
        QVERIFY(svg.contains(u">Room</text>"_s));
        QVERIFY(svg.contains(u"<rect width=\"200\" height=\"100\" fill=\"#FFFFFF\"/>"_s));

        // PNGs come back as base64 text; an explicit width and height give exactly that pixel
        // size.
        const QString png = h->call(u"advancedSchemaWidget::getCurrentPng"_s, {u"schema"_s, u"120"_s, u"60"_s});
        QImage image;
        QVERIFY(image.loadFromData(QByteArray::fromBase64(png.toLatin1()), "PNG"));
        QCOMPARE(image.size(), QSize(120, 60));
        // Before the tile knows its size: the schema's own; after "resized": that size.
        QVERIFY(image.loadFromData(QByteArray::fromBase64(
            h->call(u"advancedSchemaWidget::getCurrentPng"_s, {u"schema"_s, QString(), QString()}).toLatin1())));
        QCOMPARE(image.size(), QSize(200, 100));
        QVERIFY(h->call(u"advancedSchemaWidget::resized"_s, {u"schema"_s, u"300"_s, u"150"_s}).isNull());
        QVERIFY(image.loadFromData(QByteArray::fromBase64(
            h->call(u"advancedSchemaWidget::getCurrentPng"_s, {u"schema"_s, QString(), QString()}).toLatin1())));
        QCOMPARE(image.size(), QSize(300, 150));
    }

    // While a tile shows a schema, a changed value tells it (META); once it stops, nothing does.
    void shownSchemasFollowTheirValues()
    {
        auto h = loaded();
        QVERIFY(h);
        QVERIFY(h->call(u"listeners::addStateUpdateListener"_s, {u"schema"_s}).isNull());
        // addView marks the schema as shown; the listener alone is not what turns on the META
        // reports.
        QVERIFY(h->call(u"advancedSchemaWidget::addView"_s, {u"schema"_s}).isNull());
        QTest::qWait(1100); // the first check notes the values
        h->inbound.clear();
        QVERIFY(h->call(u"device::setValue"_s, {u"sp"_s, u"25"_s}).isNull());
        h->engine().tick(1); // "temp" follows the set-point
        // A changed value on a shown schema is reported as META, not CHANGE; the check is retried
        // for up to 3 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(h->inboundOf(kNotify).contains(u"schema__:__META"_s), 3000);

        QVERIFY(h->call(u"advancedSchemaWidget::removeView"_s, {u"schema"_s}).isNull());
        QVERIFY(h->call(u"device::setValue"_s, {u"sp"_s, u"17"_s}).isNull());
        h->engine().tick(1);
        // Inbound is cleared after the write and the tick, then the wait is long enough for a
        // check to run; after removeView it must not report META.
        h->inbound.clear();
        QTest::qWait(1300);
        QVERIFY(!h->inboundOf(kNotify).contains(u"schema__:__META"_s));
    }

    void weather()
    {
        auto h = loaded();
        QVERIFY(h);
        const QDateTime noon(QDate(2026, 7, 1), QTime(12, 0));
        // The engine clock is fixed at a local noon, so the current icon must be a day icon.
        h->engine().setNowForTest(noon.toMSecsSinceEpoch());
        const QJsonObject w = object(h->call(u"weatherWidget::weather"_s, {u"weather"_s}));
        QVERIFY(!w.value("currentText").toString().isEmpty());
        QVERIFY(w.value("currentIcon").toString().endsWith(u"_day"_s));
        QCOMPARE(w.value("currentTemp").toDouble(), 20.5); // the sensor
        const QJsonArray forecast = w.value("forecast").toArray();
        // Forecast dates are in seconds. Each of the 8 entries must be later than the one before
        // and at most 3 hours after it, the first compared with noon.
        QCOMPARE(forecast.size(), 8);
        qint64 last = noon.toSecsSinceEpoch();
        for (const QJsonValue &v : forecast) {
            const qint64 at = qint64(v.toObject().value("date").toDouble());
            QCOMPARE(at - last <= 3 * 3600, true);
            QVERIFY(at > last);
            last = at;
            QVERIFY(v.toObject().value("temp").isDouble());
            const QString icon = v.toObject().value("icon").toString();
            QVERIFY2(icon.endsWith(u"_day"_s) || icon.endsWith(u"_night"_s), qPrintable(icon));
        }
    }

    // The controller's clock runs: a watched clock tile is reported at every tick, to read it again.
    void watchedClockIsReportedEachTick()
    {
        auto h = loaded();
        QVERIFY(h);
        QVERIFY(h->call(u"listeners::addStateUpdateListener"_s, {u"clock"_s}).isNull());
        h->settle();
        // Two rounds show that every tick, not just the first, gives exactly one report for the
        // clock.
        for (int i = 0; i < 2; ++i) {
            h->inbound.clear();
            h->engine().tick(1);
            h->settle();
            QCOMPARE(h->inboundOf(kNotify), QStringList{u"clock__:__CHANGE"_s});
        }
        // After the listener is removed, a further tick reports nothing.
        QVERIFY(h->call(u"listeners::removeStateUpdateListener"_s, {u"clock"_s}).isNull());
        h->inbound.clear();
        h->engine().tick(1);
        h->settle();
        QVERIFY(h->inboundOf(kNotify).isEmpty());
    }

    void clockShowsLocalTime()
    {
        auto h = loaded();
        QVERIFY(h);
        // Built in the machine's time zone; the reply must give 14:30 when read as UTC, whatever
        // zone the machine uses.
        const QDateTime local(QDate(2026, 1, 15), QTime(14, 30));
        h->engine().setNowForTest(local.toMSecsSinceEpoch());
        const qint64 ms = h->call(u"clockWidget::getMillis"_s, {u"clock"_s}).toLongLong();
        // Read as UTC, the number shows the wall-clock time of the house.
        QCOMPARE(QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).time(), QTime(14, 30));
    }

    void resourceFiles()
    {
        auto h = loaded();
        QVERIFY(h);
        // getFile returns a path to a readable file on disk, here holding the inline SVG.
        const QString pic = h->call(u"resources::getFile"_s, {u"pic"_s});
        QFile file(pic);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(pic));
        QVERIFY(file.readAll().startsWith("<svg"));
        // Icon names come with ".svg" when the main screen asks for tab icons.
        const QString icon = h->call(u"resources::getFile"_s, {u"home.svg"_s});
        QFile iconFile(icon);
        QVERIFY2(iconFile.open(QIODevice::ReadOnly), qPrintable(icon));
        QVERIFY(iconFile.readAll().contains("<svg"));
        QVERIFY(h->call(u"resources::get"_s, {u"home"_s}).contains(u"<svg"_s));
        // get accepts the icon name with or without ".svg" and returns the same text.
        QCOMPARE(h->call(u"resources::get"_s, {u"home.svg"_s}), h->call(u"resources::get"_s, {u"home"_s}));
    }
};

// Runs the suite with a non-GUI application object, so no display is available to the harness.
QTEST_GUILESS_MAIN(TestItems)
#include "test_items.moc"
