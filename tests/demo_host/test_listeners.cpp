// Watched items: what the simulation changes is reported for watched items
// only, once per turn, with the item id and the mode; visibility, alarms and
// connection changes reach the right ids.
#include "demo_harness.h"

#include "demo_host/simulation.h"

#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// kTest is the configuration every test loads through load(). kNotify is the host method whose
// inbound calls carry one "id__:__MODE" text per reported item.
const QString kTest = u"C-TEST-0000-0001"_s;
const QString kNotify = u"listeners::notifyStateUpdated"_s;
} // namespace

// Each slot builds its own DemoHarness, so no listener, tick count or inbound record carries over
// between tests.
class TestListeners : public QObject {
    Q_OBJECT

    static void load(DemoHarness &h)
    {
        // A QCOMPARE failure here returns only from this helper. The calling test records the
        // failure but keeps running its own steps.
        QCOMPARE(h.call(u"config::loadFromCloud"_s, {kTest}), u"true"_s);
    }

private slots:
    void watchedMovingValueIsReportedUnwatchedIsNot()
    {
        DemoHarness h;
        // temp and outside both change on every tick. Only temp gets a listener, so the test can
        // tell whether unwatched changes leak into the reports.
        load(h);
        // temp moves toward its set-point, outside follows a wave: both change every tick.
        QVERIFY(h.call(u"listeners::addStateUpdateListener"_s, {u"temp"_s}).isNull());
        // Adding the same id twice must still give one report per tick. The exact two-entry list
        // below proves this.
        QVERIFY(h.call(u"listeners::addStateUpdateListener"_s, {u"temp"_s}).isNull()); // twice is harmless
        // Both values are read before ticking so the later checks show that each item really
        // moved.
        const double before = h.engine().house().item(u"temp"_s).value;
        const double outsideBefore = h.engine().house().item(u"outside"_s).value;
        // One report per tick (changes within one turn go out once).
        h.engine().tick();
        // settle runs before inbound is read so that the reports made during the tick are in the
        // record.
        h.settle();
        h.engine().tick();
        h.settle();
        QVERIFY(h.engine().house().item(u"temp"_s).value > before);
        // outside has changed but has no listener, so it must not appear in told.
        QVERIFY(h.engine().house().item(u"outside"_s).value != outsideBefore);
        const QStringList told = h.inboundOf(kNotify);
        // Two ticks give exactly two temp entries and no outside entry. This shows both the
        // one-report-per-turn rule and the watched-only rule.
        QCOMPARE(told, (QStringList{u"temp__:__CHANGE"_s, u"temp__:__CHANGE"_s}));

        // Removed: no more reports.
        QVERIFY(h.call(u"listeners::removeStateUpdateListener"_s, {u"temp"_s}).isNull());
        // The record is cleared so that only reports made after the removal count.
        h.inbound.clear();
        h.engine().tick();
        h.settle();
        QVERIFY(h.inboundOf(kNotify).isEmpty());
    }

    void changesOfOneTurnAreToldOnce()
    {
        DemoHarness h;
        load(h);
        QVERIFY(h.call(u"listeners::addStateUpdateListener"_s, {u"setpoint"_s}).isNull());
        demo::House &house = h.engine().house();
        // 20 to 22 and then 22 to 22.5 are two real changes in one turn. The third call repeats
        // 22.5, so it is no change. Only one report comes out after settle.
        house.setSetpoint(u"setpoint"_s, 22);
        house.setSetpoint(u"setpoint"_s, 22.5);
        house.setSetpoint(u"setpoint"_s, 22.5); // no change: nothing
        h.settle();
        QCOMPARE(h.inboundOf(kNotify), QStringList{u"setpoint__:__CHANGE"_s});
    }

    void visibilityChangeReachesTheItemAndItsGroup()
    {
        DemoHarness h;
        load(h);
        // The lamp switch, its power reading and the group holding that reading are all watched,
        // so the fan-out of one change can be seen.
        for (const QString &id : {u"lightPower"_s, u"living"_s, u"light"_s})
            QVERIFY(h.call(u"listeners::addStateUpdateListener"_s, {id}).isNull());
        demo::House &house = h.engine().house();
        // Before switching, lightPower is hidden both on its own and in the list of living's
        // visible children.
        QVERIFY(!house.isVisible(house.item(u"lightPower"_s)));
        QVERIFY(!house.visibleChildren(house.item(u"living"_s)).contains(u"lightPower"_s));
        house.setValue(u"light"_s, 1);
        h.settle();
        QVERIFY(house.isVisible(house.item(u"lightPower"_s)));
        // Switching the lamp reports three ids in this order: light itself, lightPower whose
        // visibility changed, and living whose visible children changed. lightPower's value does
        // not change yet.
        QCOMPARE(h.inboundOf(kNotify),
                 (QStringList{u"light__:__CHANGE"_s, u"lightPower__:__CHANGE"_s, u"living__:__CHANGE"_s}));
        // The switch takes effect on the next tick: the lamp draws its power.
        h.inbound.clear();
        h.engine().tick();
        h.settle();
        // Only after the tick does the power reading take the lamp's 60.
        QCOMPARE(house.item(u"lightPower"_s).value, 60.0);
        // Visibility has not changed again, so only lightPower is reported, and living is not.
        QCOMPARE(h.inboundOf(kNotify), QStringList{u"lightPower__:__CHANGE"_s});
    }

    void alarmsComeAndGo()
    {
        DemoHarness h;
        load(h);
        QVERIFY(h.call(u"listeners::addStateUpdateListener"_s, {u"alarms"_s}).isNull());
        QVERIFY(h.call(u"listeners::addStateUpdateListener"_s, {u"living"_s}).isNull());
        demo::House &house = h.engine().house();
        // Every 10 s, for the last 4 of them.
        for (int i = 0; i < 5; ++i) h.engine().tick();
        h.settle();
        QVERIFY(!house.alarms().first().active);
        // Nothing is reported while the alarm stays off, even though both ids are watched.
        QVERIFY(h.inboundOf(kNotify).isEmpty());
        h.engine().tick();
        h.settle();
        QVERIFY(house.alarms().first().active);
        // The alarm change goes out as META on "alarms" and as CHANGE on the group "living".
        QCOMPARE(h.inboundOf(kNotify), (QStringList{u"alarms__:__META"_s, u"living__:__CHANGE"_s}));
        h.inbound.clear();
        // Ticks 7 to 10 end the active window, so the alarm is off again at tick 10.
        for (int i = 0; i < 4; ++i) h.engine().tick();
        h.settle();
        QVERIFY(!house.alarms().first().active);
        // One full on/off cycle leaves exactly one entry in the alarm history.
        QCOMPARE(house.alarmHistory().size(), 1);
        QCOMPARE(h.inboundOf(kNotify), (QStringList{u"alarms__:__META"_s, u"living__:__CHANGE"_s}));
    }

    void connectionProblemIsToldWithPollersNotify()
    {
        QTemporaryDir dir;
        demo::DemoOptions o = DemoHarness::testOptions(dir.path());
        // The "10" period gives a loss for the last 5 s of each 10. Ticks 1 to 4 are connected,
        // tick 5 starts the loss, and tick 10 ends it.
        o.connectionProblem = u"10"_s;
        DemoHarness h(o);
        load(h);
        for (int i = 0; i < 4; ++i) h.engine().tick();
        QCOMPARE(h.call(u"pollers::connectionProblem"_s), u"false"_s);
        h.engine().tick(); // 5 s: lost for the last 5 s of each 10
        h.settle();
        QCOMPARE(h.call(u"pollers::connectionProblem"_s), u"true"_s);
        // While the connection is lost, the boiler's auth mode answers "false".
        QCOMPARE(h.call(u"poller::authMode"_s, {u"boiler"_s}), u"false"_s);
        for (int i = 0; i < 5; ++i) h.engine().tick();
        h.settle();
        QCOMPARE(h.call(u"pollers::connectionProblem"_s), u"false"_s);
        const QStringList told = h.inboundOf(u"pollers::notify"_s);
        // One pollers::notify is sent on losing the connection and one on regaining it.
        QCOMPARE(told.size(), 2);
        for (const QString &arg : told) QVERIFY(!arg.isEmpty()); // never a null argument
    }

    void tickerRunsAfterStartAndStopsWhenDropped()
    {
        DemoHarness h;
        load(h);
        // The engine does not tick on its own before pollers::start.
        QVERIFY(!h.engine().isTicking());
        QVERIFY(h.call(u"pollers::start"_s).isNull());
        QVERIFY(h.engine().isTicking());
        QVERIFY(h.call(u"listeners::addStateUpdateListener"_s, {u"temp"_s}).isNull());
        // The real one-second timer.
        QTRY_VERIFY_WITH_TIMEOUT(h.inboundOf(kNotify).contains(u"temp__:__CHANGE"_s), 3000);
        // config::clearGC stops the ticker, so no further reports can arrive.
        QVERIFY(h.call(u"config::clearGC"_s).isNull());
        QVERIFY(!h.engine().isTicking());
    }

    void simulationRules_data()
    {
        // Each row gives the JSON put as the "sim" value of one AnalogDevice "d", and the exact
        // HouseError text it must raise.
        QTest::addColumn<QString>("sim");
        QTest::addColumn<QString>("error");
        QTest::newRow("towards unknown") << u"{\"towards\": \"nope\"}"_s << u"item d: sim towards unknown item nope"_s;
        QTest::newRow("follow unknown") << u"{\"follow\": {\"device\": \"nope\"}}"_s << u"item d: sim follows unknown item nope"_s;
        QTest::newRow("bad map") << u"{\"follow\": {\"device\": \"d\", \"values\": {\"on\": 1}}}"_s
                                 << u"item d: sim follow values map whole numbers to numbers"_s;
        QTest::newRow("zero period") << u"{\"wave\": {\"period\": 0}}"_s << u"item d: sim wave period must be positive"_s;
        // A rate alone drives nothing, so it is refused with the list of the accepted drivers.
        QTest::newRow("nothing to do") << u"{\"rate\": 2}"_s << u"item d: sim needs towards, follow, wave, target, toggleEvery or cycleEvery"_s;
        QTest::newRow("not an object") << u"3"_s << u"item d: sim must be an object"_s;
        QTest::newRow("rate not a number") << u"{\"target\": 1, \"rate\": \"fast\"}"_s << u"item d: sim rate must be a number"_s;
    }
    void simulationRules()
    {
        QFETCH(QString, sim);
        QFETCH(QString, error);
        const QString doc = u"{\"screens\": [{\"id\": \"d\", \"type\": \"AnalogDevice\", \"sim\": "_s + sim + u"}]}"_s;
        // House::fromJson accepts every one of these documents. The rules are only checked when a
        // Simulation is built on the house.
        auto house = demo::House::fromJson(QJsonDocument::fromJson(doc.toUtf8()).object());
        try {
            // Building the Simulation must throw. If it returns, QFAIL ends the row.
            demo::Simulation simulation(*house);
            QFAIL("the rule was taken");
        } catch (const demo::HouseError &e) {
            QCOMPARE(e.text(), error);
        }
    }

    void stepsStopAtTheTarget()
    {
        // sp holds 20.3, and t starts at 19.9 and moves toward sp at rate 0.1 with read precision
        // 0.1. fan has three states with the middle one disabled. pump toggles every 3 s.
        const QString doc = u"{\"screens\": ["
            u"{\"id\": \"sp\", \"type\": \"AnalogDevice\", \"setpoint\": 20.3},"
            u"{\"id\": \"t\", \"type\": \"AnalogDevice\", \"value\": 19.9, \"readPrecision\": 0.1, \"sim\": {\"towards\": \"sp\", \"rate\": 0.1}},"
            u"{\"id\": \"fan\", \"type\": \"EnumDevice\", \"raw\": 0, \"states\": [{\"value\": 0}, {\"value\": 1, \"enabled\": false}, {\"value\": 2}],"
            u"\"sim\": {\"cycleEvery\": 2}},"
            u"{\"id\": \"pump\", \"type\": \"BinaryDevice\", \"sim\": {\"toggleEvery\": 3}}]}"_s;
        auto house = demo::House::fromJson(QJsonDocument::fromJson(doc.toUtf8()).object());
        demo::Simulation simulation(*house);
        QList<double> seen;
        // Each pass is one one-second tick, and t is recorded after it. 19.9 + 0.1 gives 20.0 on
        // the first tick, and t reaches 20.3 on the fourth tick.
        for (int i = 0; i < 8; ++i) {
            simulation.tick(1);
            seen.append(house->item(u"t"_s).value);
        }
        // At least one step of the precision each tick, never past the target, then still.
        QCOMPARE(seen, (QList<double>{20.0, 20.1, 20.2, 20.3, 20.3, 20.3, 20.3, 20.3}));
        // The enumeration skips its disabled state; the pump toggled twice in 8 s.
        QCOMPARE(house->item(u"fan"_s).raw, 0);
        // The pump toggled at 3 s and 6 s, so it is back at 0. The ninth second toggles it to 1.
        QCOMPARE(house->item(u"pump"_s).value, 0.0);
        simulation.tick(1);
        QCOMPARE(house->item(u"pump"_s).value, 1.0);
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, so the real timer test has an event
// loop.
QTEST_GUILESS_MAIN(TestListeners)
#include "test_listeners.moc"
