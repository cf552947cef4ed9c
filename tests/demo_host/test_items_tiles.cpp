// What the tiles ask of the shipped demo houses: a watched lamp that is
// switched reports its new state and colour; a "Thermostat" device answers
// the questions of the enumeration dialog that its tap opens, and takes a
// new mode; a group's answers that the group tile sorts by.
#include "demo_harness.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Runs tile-facing host calls against a demo house loaded from the compiled-in catalogue, each
// test with its own harness from dark(). Answers are compared as text: a null answer marks a call
// that returned nothing, and an "__MC_Error__" prefix marks a refusal.
const QString kDark = u"C-DEMO-VELT-R001"_s;

// Gives each test a fresh harness with the demo already loaded. A failed load returns nullptr, so
// the caller's QVERIFY(h) stops the test before any other call.
std::unique_ptr<DemoHarness> dark()
{
    demo::DemoOptions o = DemoHarness::testOptions({});
    // With the catalogue cleared, the load below looks the ID up in the compiled-in catalogue.
    o.catalogue.clear(); // the compiled-in one
    auto h = std::make_unique<DemoHarness>(o);
    if (h->call(u"config::loadFromCloud"_s, {kDark}) != u"true"_s) return nullptr;
    return h;
}
} // namespace

class TestItemsTiles : public QObject {
    Q_OBJECT
private slots:
    // Turns off the host's info-level category so the test output holds only checks and warnings.
    void initTestCase() { QLoggingCategory::setFilterRules(u"veltrano.demohost.info=false"_s); }

    void switchedLampReportsItsNewState()
    {
        auto h = dark();
        QVERIFY(h);
        const QString lamp = u"living.ceiling"_s;
        QCOMPARE(h->call(u"topologyItem::type"_s, {lamp}), u"BinaryDevice"_s);
        // Forced off first, so the switch below is known to turn the lamp on and the colour read
        // next is the off colour to compare against.
        h->call(u"binaryDevice::setOff"_s, {lamp});
        const QString offColor = h->call(u"topologyItem::color"_s, {lamp});
        QVERIFY(h->call(u"listeners::addStateUpdateListener"_s, {lamp}).isNull());
        // Lets pending work finish, then empties the inbound record so only notifications caused
        // by the switch are searched.
        h->settle();
        h->inbound.clear();
        QVERIFY(h->call(u"binaryDevice::switch"_s, {lamp}).isNull());
        // QTRY_VERIFY keeps polling because the state notification arrives after the call has
        // returned.
        QTRY_VERIFY(h->inboundOf(u"listeners::notifyStateUpdated"_s).contains(lamp + u"__:__CHANGE"_s));
        QCOMPARE(h->call(u"device::rawValue"_s, {lamp}), u"true"_s);
        QCOMPARE(h->call(u"device::value"_s, {lamp}), u"On"_s);
        QVERIFY(h->call(u"topologyItem::color"_s, {lamp}) != offColor);
        QVERIFY(h->call(u"binaryDevice::setOff"_s, {lamp}).isNull());
        QCOMPARE(h->call(u"device::rawValue"_s, {lamp}), u"false"_s);
    }

    void thermostatAnswersTheEnumerationDialog()
    {
        auto h = dark();
        QVERIFY(h);
        const QString mode = u"hp.mode"_s;
        QCOMPARE(h->call(u"topologyItem::type"_s, {mode}), u"Thermostat"_s);
        // Starts at raw 1, so setting 3 below is a real change.
        QCOMPARE(h->call(u"device::setpointRawValue"_s, {mode}), u"1"_s);
        const QJsonArray states = QJsonDocument::fromJson(h->call(u"enumDevice::getEnabledStates"_s, {mode}).toUtf8()).array();
        // Five enabled states. The fourth is a pair whose second element is the label Eco, and the
        // calls below show that raw value 3 selects it.
        QCOMPARE(states.size(), 5);
        QCOMPARE(states[3].toArray()[1].toString(), u"Eco"_s);
        QVERIFY(h->call(u"enumDevice::setValue"_s, {mode, u"3"_s}).isNull());
        QCOMPARE(h->call(u"device::value"_s, {mode}), u"Eco"_s);
        QCOMPARE(h->call(u"device::setpointRawValue"_s, {mode}), u"3"_s);
        // A state that is not among them is refused and changes nothing.
        QVERIFY(h->call(u"enumDevice::setValue"_s, {mode, u"9"_s}).startsWith(u"__MC_Error__"_s));
        QCOMPARE(h->call(u"device::value"_s, {mode}), u"Eco"_s);
    }

    void groupAnswersForTheGroupTile()
    {
        auto h = dark();
        QVERIFY(h);
        // Direct children of the root come back as a JSON array.
        const QJsonArray children = QJsonDocument::fromJson(h->call(u"house::directChildren"_s, {u"home"_s}).toUtf8()).array();
        QVERIFY(children.size() >= 5);
        QCOMPARE(h->call(u"group::isHorizontal"_s, {u"home.row"_s}), u"true"_s);
        QCOMPARE(h->call(u"group::isFlat"_s, {u"home.row"_s}), u"true"_s);
        QCOMPARE(h->call(u"group::padding"_s, {u"home"_s}), u"0"_s);
        QCOMPARE(h->call(u"topologyItem::instanceof"_s, {u"home.livingShortcut"_s, u"eu.veltrano.widgets.Shortcut"_s}),
                 u"true"_s);
        // The shortcut's target must be a non-empty item ID, and its staticallyVisible answer must
        // be true.
        const QString target = h->call(u"shortcut::target"_s, {u"home.livingShortcut"_s});
        QVERIFY(!target.isEmpty());
        QCOMPARE(h->call(u"topologyItem::staticallyVisible"_s, {target}), u"true"_s);
    }
};

QTEST_MAIN(TestItemsTiles)
#include "test_items_tiles.moc"
