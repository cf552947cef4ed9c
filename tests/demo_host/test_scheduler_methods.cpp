// The weekly schedulers of the demo host core: the program and its state as
// the scheduler tile reads them, edits that are checked before they touch the
// program, the dirty / commit / refresh cycle, the committed program across a
// restart, and the driven device following the controller's clock.
#include "demo_harness.h"

#include "demo_host/store.h"

#include <QColor>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// kConfig is the configuration id that loaded() asks config::loadFromCloud for. The store also
// keeps its programs under this id.
const QString kConfig = u"C-TEST-SCHD-0001"_s;
const QString kNotify = u"listeners::notifyStateUpdated"_s;

demo::DemoOptions options(const QString &dataDir)
{
    demo::DemoOptions o = DemoHarness::testOptions(dataDir);
    // The catalogue path is built from the VELTRANO_SOURCE_DIR environment variable. If that
    // variable is unset, the path becomes relative and the loading tests fail.
    o.catalogue = qEnvironmentVariable("VELTRANO_SOURCE_DIR") + u"/tests/demo_host/scheduler/catalogue.json"_s;
    return o;
}

// Wall-clock time of the controller (read as UTC). 14 December 2026 is a Monday.
qint64 at(int day, int hour, int minute = 0)
{
    // For example, at(15, 6) is Tuesday 06:00 and at(21, 6) is the next Monday at 06:00, both as
    // ms since the epoch.
    return QDateTime(QDate(2026, 12, day), QTime(hour, minute), Qt::UTC).toMSecsSinceEpoch();
}

// ms gives a time of day in milliseconds. For example, ms(6, 30) = 390 × 60,000 = 23,400,000,
// which the state shows as minute 390.
qint64 ms(int hour, int minute = 0) { return (hour * 60 + minute) * 60'000LL; }

// The test house loaded, the clock pinned at `now` before it loads.
std::unique_ptr<DemoHarness> loaded(qint64 now, const QString &dataDir = {})
{
    // The clock is set before loading because the mode in force at load time is worked out from
    // this time.
    auto h = std::make_unique<DemoHarness>(options(dataDir), dataDir);
    h->engine().setNowForTest(now);
    // A refused load returns null, and each caller checks it with QVERIFY before use.
    if (h->call(u"config::loadFromCloud"_s, {kConfig}) != u"true"_s) return nullptr;
    return h;
}

QJsonObject state(DemoHarness &h, const QString &id = u"prog"_s)
{
    // An error answer is not JSON, so this returns an empty object and later field checks fail.
    return QJsonDocument::fromJson(h.call(u"scheduler::state"_s, {id}).toUtf8()).object();
}

QJsonObject day(DemoHarness &h, int index, const QString &id = u"prog"_s)
{
    // An index past the end gives an empty object, whose flags then read as their defaults.
    return state(h, id).value("days").toArray().at(index).toObject();
}

// Events as "minutes:mode" texts, for short comparisons.
QStringList events(const QJsonObject &day)
{
    QStringList out;
    for (const QJsonValue &e : day.value("events").toArray())
        out.append(u"%1:%2"_s.arg(e.toObject().value("time").toInt()).arg(e.toObject().value("mode").toInt()));
    return out;
}

QString pairs(std::initializer_list<std::pair<qint64, int>> points)
{
    QJsonArray out;
    // The pairs are [ms, mode] arrays in one compact JSON array, the text form scheduler::setDay
    // takes.
    for (const auto &[t, mode] : points) out.append(QJsonArray{t, mode});
    return QString::fromUtf8(QJsonDocument(out).toJson(QJsonDocument::Compact));
}

// Errors come back as ordinary answer text with this prefix rather than as a failed call.
bool isError(const QString &answer) { return answer.startsWith(u"__MC_Error__"_s); }

} // namespace

class TestSchedulerMethods : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Info logging from the host is turned off for all the tests in this class.
    void initTestCase() { QLoggingCategory::setFilterRules(u"veltrano.demohost.info=false"_s); }

    void modesAndFlags()
    {
        auto h = loaded(at(14, 12));
        QVERIFY(h);
        // Mode indexes follow this order: 0 is Comfort, 1 is Eco and 2 is Off. The level values
        // written and read later use the same indexes.
        QCOMPARE(h->call(u"scheduler::modes"_s, {u"prog"_s}),
                 uR"([{"color":"#FF0000","label":"Comfort"},{"color":"#00FF00","label":"Eco"},{"color":"#0000FF","label":"Off"}])"_s);
        const QJsonObject prog = state(*h);
        // The default of true makes a missing key fail the comparison instead of passing as false.
        QCOMPARE(prog.value("exceptionDay").toBool(true), false);
        QCOMPARE(prog.value("dayStartsWithDefaultMode").toBool(), true);
        QCOMPARE(prog.value("days").toArray().size(), 7);
        const QJsonObject holiday = state(*h, u"holiday"_s);
        QCOMPARE(holiday.value("exceptionDay").toBool(), true);
        QCOMPARE(holiday.value("defaultColor").toString(), u"#123456"_s);
        // holiday has the seven weekdays plus an exception day at index 7.
        QCOMPARE(holiday.value("days").toArray().size(), 8);
        // Not a scheduler, not an item, no configuration.
        QCOMPARE(h->call(u"scheduler::state"_s, {u"level"_s}), u"__MC_Error__Item level is not a scheduler"_s);
        QCOMPARE(h->call(u"scheduler::modes"_s, {u"nothing"_s}), u"__MC_Error__Unknown item nothing"_s);
        // This harness never loads a configuration, so every scheduler call must report that.
        DemoHarness empty(options({}));
        QCOMPARE(empty.call(u"scheduler::state"_s, {u"prog"_s}), u"__MC_Error__No configuration loaded"_s);
    }

    // Each day in order with the mode in force when it begins: across midnight, round from
    // Sunday to Monday, back over empty days, and -1 for a week without points.
    void stateOfEachDay_data()
    {
        QTest::addColumn<QString>("scheduler");
        QTest::addColumn<int>("day");
        QTest::addColumn<int>("startMode");
        QTest::addColumn<QStringList>("events");
        // prog's Sunday ends at 23:30 (minute 1410) in mode 0, so Monday starts in 0. Monday's
        // 22:00 point (1320) sets 1, which carries through an empty Tuesday.
        QTest::newRow("Monday after Sunday night") << u"prog"_s << 0 << 0 << QStringList{u"360:0"_s, u"1320:1"_s};
        QTest::newRow("Tuesday after Monday night") << u"prog"_s << 1 << 1 << QStringList();
        QTest::newRow("Wednesday over an empty Tuesday") << u"prog"_s << 2 << 1 << QStringList{u"720:2"_s};
        QTest::newRow("Thursday") << u"prog"_s << 3 << 2 << QStringList();
        // Thursday, Friday and Saturday have no points, so Sunday starts in Wednesday's 12:00 mode
        // 2.
        QTest::newRow("Sunday over three empty days") << u"prog"_s << 6 << 2 << QStringList{u"1410:0"_s};
        QTest::newRow("weekend after Friday night") << u"holiday"_s << 5 << 1 << QStringList();
        QTest::newRow("Monday after an empty weekend") << u"holiday"_s << 0 << 1 << QStringList{u"480:1"_s, u"1080:0"_s};
        // holiday's exception day starts with the mode Sunday ends in, not the mode of the day
        // before its index.
        QTest::newRow("exception day as after Sunday") << u"holiday"_s << 7 << 1 << QStringList{u"600:1"_s, u"720:0"_s};
        QTest::newRow("empty week") << u"empty"_s << 3 << -1 << QStringList();
    }
    void stateOfEachDay()
    {
        QFETCH(QString, scheduler);
        QFETCH(int, day);
        QFETCH(int, startMode);
        QFETCH(QStringList, events);
        auto h = loaded(at(14, 12));
        QVERIFY(h);
        const QJsonObject d = ::day(*h, day, scheduler);
        // The default of -9 separates a missing field from the -1 of a week with no points.
        QCOMPARE(d.value("currentDefaultMode").toInt(-9), startMode);
        QCOMPARE(::events(d), events);
        QCOMPARE(d.value("known").toBool(), true);
        QCOMPARE(d.value("dirty").toBool(true), false);
        QCOMPARE(d.value("refreshing").toBool(true), false);
    }

    // A day is checked whole before it replaces anything: a refused day leaves the program,
    // its dirty flag and the watchers alone.
    void setDay_data()
    {
        // The day index is text so that rows can pass a non-number such as "Mon".
        QTest::addColumn<QString>("dayIndex");
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("error"); // null: accepted; else a part of the error text
        // Refused rows expect day 0 to keep its loaded Monday points.
        QTest::addColumn<QStringList>("events"); // the day's events afterwards (day 0 when refused)
        const QStringList monday{u"360:0"_s, u"1320:1"_s};
        QTest::newRow("two points") << u"1"_s << pairs({{ms(6, 30), 1}, {ms(22), 0}}) << QString()
                                    << QStringList{u"390:1"_s, u"1320:0"_s};
        QTest::newRow("put in time order") << u"1"_s << pairs({{ms(22), 0}, {ms(6, 30), 1}}) << QString()
                                           << QStringList{u"390:1"_s, u"1320:0"_s};
        // 7:05:30 is stored with its seconds, but the state shows whole minutes: 425.
        QTest::newRow("seconds are kept, minutes shown") << u"1"_s << pairs({{ms(7, 5) + 30'000, 2}}) << QString()
                                                         << QStringList{u"425:2"_s};
        // 86,399,999 is one millisecond before midnight, shown as minute 1439.
        QTest::newRow("first and last ms of the day") << u"1"_s << pairs({{0, 0}, {86'399'999, 1}}) << QString()
                                                      << QStringList{u"0:0"_s, u"1439:1"_s};
        QTest::newRow("six points") << u"1"_s
                                    << pairs({{ms(1), 0}, {ms(2), 1}, {ms(3), 2}, {ms(4), 0}, {ms(5), 1}, {ms(6), 2}})
                                    << QString()
                                    << QStringList{u"60:0"_s, u"120:1"_s, u"180:2"_s, u"240:0"_s, u"300:1"_s, u"360:2"_s};
        QTest::newRow("empties a day") << u"0"_s << u"[]"_s << QString() << QStringList();
        // 3.6e6 is 3,600,000 ms, a whole number, so it is accepted as minute 60.
        QTest::newRow("exponent form is a whole number") << u"1"_s << u"[[3.6e6,1]]"_s << QString() << QStringList{u"60:1"_s};
        QTest::newRow("not JSON") << u"0"_s << u"[[0,1],"_s << u"not JSON"_s << monday;
        // A null text is refused as not JSON, the same as broken JSON.
        QTest::newRow("nothing") << u"0"_s << QString() << u"not JSON"_s << monday;
        QTest::newRow("two values") << u"0"_s << u"[], []"_s << u"not JSON"_s << monday;
        QTest::newRow("an object") << u"0"_s << u"{\"0\": 1}"_s << u"JSON array"_s << monday;
        QTest::newRow("a number") << u"0"_s << u"5"_s << u"JSON array"_s << monday;
        QTest::newRow("a pair too short") << u"0"_s << u"[[0]]"_s << u"point 1 must be a pair"_s << monday;
        QTest::newRow("a pair too long") << u"0"_s << u"[[0,1],[5,1,2]]"_s << u"point 2 must be a pair"_s << monday;
        QTest::newRow("a point not a pair") << u"0"_s << u"[5]"_s << u"point 1 must be a pair"_s << monday;
        QTest::newRow("time as text") << u"0"_s << u"[[\"6:00\",1]]"_s << u"whole number of ms"_s << monday;
        QTest::newRow("time with a fraction") << u"0"_s << u"[[1.5,1]]"_s << u"whole number of ms"_s << monday;
        QTest::newRow("mode as text") << u"0"_s << u"[[0,\"1\"]]"_s << u"mode index"_s << monday;
        QTest::newRow("mode true") << u"0"_s << u"[[0,true]]"_s << u"mode index"_s << monday;
        QTest::newRow("mode null") << u"0"_s << u"[[0,null]]"_s << u"mode index"_s << monday;
        QTest::newRow("mode with a fraction") << u"0"_s << u"[[0,1.5]]"_s << u"mode index"_s << monday;
        // Times must lie in one day. -1 and 86,400,000 are the first values outside it on each
        // side.
        QTest::newRow("ms negative") << u"0"_s << pairs({{-1, 0}}) << u"from 0 to 86399999"_s << monday;
        QTest::newRow("ms a whole day") << u"0"_s << pairs({{86'400'000, 0}}) << u"from 0 to 86399999"_s << monday;
        // prog has three modes, so only indexes 0 to 2 are accepted.
        QTest::newRow("unknown mode") << u"0"_s << pairs({{0, 3}}) << u"(0 to 2)"_s << monday;
        QTest::newRow("negative mode") << u"0"_s << pairs({{0, -1}}) << u"(0 to 2)"_s << monday;
        // The error names the failing point by its 1-based position. The good first point is not
        // applied either.
        QTest::newRow("a bad point after good ones") << u"0"_s << pairs({{ms(1), 0}, {ms(2), 9}}) << u"point 2"_s << monday;
        QTest::newRow("seven points") << u"0"_s
                                      << pairs({{ms(1), 0}, {ms(2), 1}, {ms(3), 2}, {ms(4), 0}, {ms(5), 1}, {ms(6), 2}, {ms(7), 0}})
                                      << u"at most 6 switching points, not 7"_s << monday;
        // prog has seven days, so 7 is out of range here, though holiday would accept it.
        QTest::newRow("day past the week") << u"7"_s << pairs({{0, 0}}) << u"has no day 7"_s << monday;
        QTest::newRow("day not a number") << u"Mon"_s << pairs({{0, 0}}) << u"day is not a whole number"_s << monday;
    }
    void setDay()
    {
        QFETCH(QString, dayIndex);
        QFETCH(QString, json);
        QFETCH(QString, error);
        QFETCH(QStringList, events);
        auto h = loaded(at(14, 12));
        QVERIFY(h);
        QVERIFY(h->call(u"listeners::addStateUpdateListener"_s, {u"prog"_s}).isNull());
        // The whole state is saved first so that a refusal can be shown to change nothing at all.
        const QJsonObject before = state(*h);
        const QString answer = h->call(u"scheduler::setDay"_s, {u"prog"_s, dayIndex, json});
        if (error.isNull()) {
            QVERIFY2(answer.isNull(), qPrintable(answer));
            const QJsonObject d = day(*h, dayIndex.toInt());
            QCOMPARE(::events(d), events);
            QCOMPARE(d.value("dirty").toBool(), true);
            // The check uses a day other than the edited one, and that day must stay clean.
            QCOMPARE(day(*h, dayIndex.toInt() == 0 ? 1 : 0).value("dirty").toBool(true), false);
            // The report comes later, so QTRY waits for it instead of reading once.
            QTRY_VERIFY(h->inboundOf(kNotify).contains(u"prog__:__CHANGE"_s));
            return;
        }
        QVERIFY2(isError(answer), qPrintable(answer));
        QVERIFY2(answer.contains(error, Qt::CaseInsensitive), qPrintable(answer));
        QCOMPARE(state(*h), before);
        QCOMPARE(::events(day(*h, 0)), events);
        // settle runs before the empty check so that a late report could not slip past it.
        h->settle();
        QVERIFY(h->inboundOf(kNotify).isEmpty());
    }

    void dirtyCommitAndRefresh()
    {
        QTemporaryDir dir;
        auto h = loaded(at(14, 12), dir.path());
        QVERIFY(h);
        QVERIFY(h->call(u"listeners::addStateUpdateListener"_s, {u"prog"_s}).isNull());

        // A drag starting marks its day and nothing else.
        QVERIFY(h->call(u"scheduler::setDayDirtySilent"_s, {u"prog"_s, u"2"_s}).isNull());
        QCOMPARE(day(*h, 2).value("dirty").toBool(), true);
        QCOMPARE(events(day(*h, 2)), QStringList{u"720:2"_s});
        QVERIFY(isError(h->call(u"scheduler::setDayDirtySilent"_s, {u"prog"_s, u"-1"_s})));
        h->settle();
        QVERIFY(h->inboundOf(kNotify).isEmpty());

        // Monday from 11:00 off: the level stays until the program is committed.
        QVERIFY(h->call(u"scheduler::setDay"_s, {u"prog"_s, u"0"_s, pairs({{ms(6), 0}, {ms(11), 2}})}).isNull());
        QCOMPARE(h->call(u"device::rawValue"_s, {u"level"_s}), u"0"_s);
        QVERIFY(h->call(u"scheduler::commit"_s, {u"prog"_s}).isNull());
        for (int d = 0; d < 7; ++d) QCOMPARE(day(*h, d).value("dirty").toBool(true), false);
        QCOMPARE(events(day(*h, 0)), (QStringList{u"360:0"_s, u"660:2"_s}));
        // After the commit, Monday ends in Off, so Tuesday starts in 2, and level moves to 2 at
        // once.
        QCOMPARE(day(*h, 1).value("currentDefaultMode").toInt(), 2);
        QCOMPARE(h->call(u"device::rawValue"_s, {u"level"_s}), u"2"_s);

        // Refresh drops what was not committed and shows every day refreshing for a moment.
        QVERIFY(h->call(u"scheduler::setDay"_s, {u"prog"_s, u"3"_s, pairs({{ms(9), 2}})}).isNull());
        // One report for each change so far (the day set, the commit, this day), then a clean slate.
        QTRY_COMPARE(h->inboundOf(kNotify).size(), 3);
        h->inbound.clear();
        // Passing "true" rereads the program. Every day shows refreshing, known and clean. The
        // uncommitted Thursday is dropped, while the committed Monday stays.
        QVERIFY(h->call(u"device::refresh"_s, {u"prog"_s, u"true"_s}).isNull());
        const QJsonObject refreshing = state(*h);
        for (const QJsonValue &d : refreshing.value("days").toArray()) {
            QCOMPARE(d.toObject().value("refreshing").toBool(), true);
            QCOMPARE(d.toObject().value("known").toBool(), true);
            QCOMPARE(d.toObject().value("dirty").toBool(true), false);
        }
        QCOMPARE(events(day(*h, 3)), QStringList());
        QCOMPARE(events(day(*h, 0)), (QStringList{u"360:0"_s, u"660:2"_s}));
        // Starting the reread gives one report.
        QTRY_COMPARE(h->inboundOf(kNotify).size(), 1);
        // No edits while the program is being read.
        QVERIFY(isError(h->call(u"scheduler::setDay"_s, {u"prog"_s, u"3"_s, pairs({{ms(9), 2}})})));
        // The reread takes a while, so the test waits up to 20 s. Its end gives a second report.
        QTRY_VERIFY_WITH_TIMEOUT(!day(*h, 0).value("refreshing").toBool(true), 20'000);
        QTRY_COMPARE(h->inboundOf(kNotify), (QStringList{u"prog__:__CHANGE"_s, u"prog__:__CHANGE"_s}));
        QCOMPARE(events(day(*h, 0)), (QStringList{u"360:0"_s, u"660:2"_s}));
        QCOMPARE(events(day(*h, 3)), QStringList());
        QVERIFY(h->call(u"scheduler::setDay"_s, {u"prog"_s, u"3"_s, pairs({{ms(9), 2}})}).isNull());

        // A plain refresh only tells the watchers to read again.
        QVERIFY(h->call(u"device::refresh"_s, {u"prog"_s}).isNull());
        QCOMPARE(day(*h, 3).value("refreshing").toBool(true), false);
        QCOMPARE(day(*h, 3).value("dirty").toBool(), true);
    }

    // The committed program is the controller's: a new host core on the same data folder
    // shows it; changes that were never committed are gone.
    void committedProgramSurvivesARestart()
    {
        QTemporaryDir dir;
        {
            // The inner scope destroys the first host before the second opens the same folder.
            auto first = loaded(at(14, 12), dir.path());
            QVERIFY(first);
            QVERIFY(first->call(u"scheduler::setDay"_s, {u"prog"_s, u"1"_s, pairs({{ms(5, 45), 2}, {ms(20), 1}})}).isNull());
            QVERIFY(first->call(u"scheduler::setDay"_s, {u"holiday"_s, u"7"_s, u"[]"_s}).isNull());
            QVERIFY(first->call(u"scheduler::commit"_s, {u"prog"_s}).isNull());
            QVERIFY(first->call(u"scheduler::commit"_s, {u"holiday"_s}).isNull());
            // Friday is edited but never committed, so the restart must not show it.
            QVERIFY(first->call(u"scheduler::setDay"_s, {u"prog"_s, u"4"_s, pairs({{ms(8), 0}})}).isNull());
        }
        // Tuesday 06:00: in Off since 05:45 of the committed program.
        auto second = loaded(at(15, 6), dir.path());
        QVERIFY(second);
        QCOMPARE(events(day(*second, 1)), (QStringList{u"345:2"_s, u"1200:1"_s}));
        QCOMPARE(events(day(*second, 4)), QStringList());
        QCOMPARE(day(*second, 4).value("dirty").toBool(true), false);
        // holiday's exception day was committed empty, while its Monday keeps the loaded points.
        QCOMPARE(events(day(*second, 7, u"holiday"_s)), QStringList());
        QCOMPARE(events(day(*second, 0, u"holiday"_s)), (QStringList{u"480:1"_s, u"1080:0"_s}));
        QCOMPARE(second->call(u"device::rawValue"_s, {u"level"_s}), u"2"_s);
        // Removing the configuration removes its programs.
        demo::Store &store = second->engine().store();
        QVERIFY(store.schedule(kConfig, u"prog"_s).has_value());
        // Removing the configuration removes both of its stored programs.
        store.removeConfiguration(kConfig);
        QVERIFY(!store.schedule(kConfig, u"prog"_s).has_value());
        QVERIFY(!store.schedule(kConfig, u"holiday"_s).has_value());
    }

    // The device takes a mode when the controller's clock passes a switching point, and in
    // between keeps what the user set.
    void deviceFollowsTheClock()
    {
        // Monday 05:59 is one minute before the 6:00 point.
        auto h = loaded(at(14, 5, 59));
        QVERIFY(h);
        // On load: the mode in force since Sunday 23:30.
        QCOMPARE(h->call(u"device::rawValue"_s, {u"level"_s}), u"0"_s);
        QVERIFY(h->call(u"listeners::addStateUpdateListener"_s, {u"level"_s}).isNull());
        struct Step {
            const char *what;
            qint64 now;
            const char *write; // a value the user sets before the tick, or null
            const char *level;
        };
        // Each step sets the clock, makes any user write, ticks once and checks level. A point
        // passed in the tick overrides a write, as at 6:00. From 14 Dec 23:00 to 16 Dec 12:30, the
        // last point passed is Wednesday's 12:00 Off. Setting the clock back passes no point, so
        // the write of 1 stays.
        const Step steps[] = {
            {"6:00 passed", at(14, 6), "2", "0"},
            {"user sets Off", at(14, 6, 30), "2", "2"},
            {"no point passed", at(14, 21, 59), nullptr, "2"},
            {"22:00 passed", at(14, 22, 0), nullptr, "1"},
            {"user sets Comfort", at(14, 23), "0", "0"},
            {"midnight is no point", at(15, 0, 1), nullptr, "0"},
            {"days later: the mode then in force", at(16, 12, 30), nullptr, "2"},
            {"Sunday 23:30", at(20, 23, 45), nullptr, "0"},
            {"clock set back", at(14, 23), "1", "1"},
            {"then forward past 6:00 Monday of next week", at(21, 6), nullptr, "0"},
        };
        for (const Step &s : steps) {
            h->engine().setNowForTest(s.now);
            if (s.write) QVERIFY(h->call(u"enumDevice::setValue"_s, {u"level"_s, QString::fromLatin1(s.write)}).isNull());
            h->engine().tick(1);
            QVERIFY2(h->call(u"device::rawValue"_s, {u"level"_s}) == QLatin1String(s.level), s.what);
        }
        QTRY_VERIFY(!h->inboundOf(kNotify).isEmpty());
        QVERIFY(h->inboundOf(kNotify).contains(u"level__:__CHANGE"_s));

        // The controller's own clock decides, not the host's.
        h->engine().setNowForTest(at(21, 12));
        h->engine().tick(1);
        QCOMPARE(h->call(u"device::rawValue"_s, {u"level"_s}), u"0"_s);
        // The controller clock is set to 22:01 while the host stays at 12:00, and the 22:00 point
        // is applied.
        h->engine().setControllerTime(u"plc"_s, at(21, 22, 1));
        h->engine().tick(1);
        QCOMPARE(h->call(u"device::rawValue"_s, {u"level"_s}), u"1"_s);
        // The controller time is answered as decimal milliseconds.
        QCOMPARE(h->call(u"controller::time"_s, {u"plc"_s}), QString::number(at(21, 22, 1)));
    }

    // A store of the version before the programs keeps what it held and takes programs.
    void storeOfTheEarlierVersionIsMigrated()
    {
        QTemporaryDir dir;
        {
            // A named connection keeps this setup apart from the store's own connections.
            const QString name = u"earlier"_s;
            {
                // The inner scope destroys db and q before removeDatabase, so Qt's connection is
                // no longer in use when it is removed.
                QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, name);
                db.setDatabaseName(dir.filePath(u"demo-host.sqlite"_s));
                QVERIFY(db.open());
                QSqlQuery q(db);
                // This builds the earlier layout: settings and configurations tables, no program
                // table, and user_version 1.
                QVERIFY(q.exec(u"CREATE TABLE settings(key TEXT PRIMARY KEY, value TEXT)"_s));
                QVERIFY(q.exec(u"CREATE TABLE configurations(id TEXT PRIMARY KEY, position INTEGER NOT NULL,"
                                " label TEXT NOT NULL DEFAULT '', initialized INTEGER NOT NULL DEFAULT 0,"
                                " eula_accepted INTEGER NOT NULL DEFAULT 0, language TEXT, location TEXT,"
                                " favorites TEXT, disabled TEXT)"_s));
                QVERIFY(q.exec(u"INSERT INTO configurations(id, position, label) VALUES('C-OLD', 1, 'Old house')"_s));
                QVERIFY(q.exec(u"PRAGMA user_version = 1"_s));
                db.close();
            }
            QSqlDatabase::removeDatabase(name);
        }
        // Opening the store on this file keeps the old label and reports no problem. It has no
        // program at first and then stores and returns one.
        demo::Store store(dir.path());
        QCOMPARE(store.label(u"C-OLD"_s), u"Old house"_s);
        QVERIFY(store.takeProblem().isEmpty());
        QVERIFY(!store.schedule(u"C-OLD"_s, u"prog"_s).has_value());
        store.setSchedule(u"C-OLD"_s, u"prog"_s, u"[[],[],[],[],[],[],[]]"_s);
        QCOMPARE(store.schedule(u"C-OLD"_s, u"prog"_s), std::optional<QString>(u"[[],[],[],[],[],[],[]]"_s));
        QCOMPARE(store.configurations().size(), 1);
    }

    // The schedulers of the demo houses (their labels' German is checked with the houses' texts):
    // modes with colours, a week of at most six
    // points a day, and a day set, committed and read back.
    void demoHouses_data()
    {
        QTest::addColumn<QString>("config");
        QTest::addColumn<QString>("scheduler");
        QTest::addColumn<int>("days");
        QTest::newRow("dark heating") << u"C-DEMO-VELT-R001"_s << u"heating.program"_s << 7;
        QTest::newRow("dark hot water") << u"C-DEMO-VELT-R001"_s << u"hw.program"_s << 7;
        QTest::newRow("light heating") << u"C-DEMO-VELT-R002"_s << u"cl.program"_s << 7;
        QTest::newRow("light hot water") << u"C-DEMO-VELT-R002"_s << u"dhw.program"_s << 7;
        // The air-handling program has 8 days, so it includes an exception day.
        QTest::newRow("office air handling") << u"C-DEMO-VELT-R003"_s << u"ahu.program"_s << 8;
        QTest::newRow("office plant") << u"C-DEMO-VELT-R003"_s << u"plant.program"_s << 7;
    }
    void demoHouses()
    {
        QFETCH(QString, config);
        QFETCH(QString, scheduler);
        QFETCH(int, days);
        demo::DemoOptions o = DemoHarness::testOptions({});
        // An empty catalogue makes the harness use the compiled-in one.
        o.catalogue.clear(); // the compiled-in one
        DemoHarness demo(o);
        QCOMPARE(demo.call(u"config::loadFromCloud"_s, {config}), u"true"_s);
        // This is a substring check on the answer text, not a parsed list.
        QCOMPARE(demo.call(u"house::schedulers"_s).contains(scheduler), true);
        const QJsonArray modes = QJsonDocument::fromJson(demo.call(u"scheduler::modes"_s, {scheduler}).toUtf8()).array();
        QVERIFY(modes.size() >= 2);
        for (const QJsonValue &m : modes) {
            const QString label = m.toObject().value("label").toString();
            QVERIFY(!label.isEmpty());
            // Each colour must be a name QColor accepts.
            QVERIFY(QColor::isValidColorName(m.toObject().value("color").toString()));
        }
        const QJsonObject st = state(demo, scheduler);
        QCOMPARE(st.value("days").toArray().size(), days);
        int points = 0;
        for (const QJsonValue &d : st.value("days").toArray()) {
            QVERIFY(d.toObject().value("events").toArray().size() <= 6);
            points += int(d.toObject().value("events").toArray().size());
        }
        // Across the whole week, at least one point must exist.
        QVERIFY(points > 0);
        QVERIFY(demo.call(u"scheduler::setDay"_s, {scheduler, u"2"_s, pairs({{ms(9), 1}})}).isNull());
        QVERIFY(demo.call(u"scheduler::commit"_s, {scheduler}).isNull());
        // ms(9) is minute 540, read back after the commit.
        QCOMPARE(events(day(demo, 2, scheduler)), QStringList{u"540:1"_s});
    }

    // The exception day runs on its dates instead of the weekday's program.
    void exceptionDates_data()
    {
        // Each row gives the controller time at load and the raw value the fan must show then.
        QTest::addColumn<qint64>("now");
        QTest::addColumn<QString>("fan");
        QTest::newRow("Thursday 9:00") << at(17, 9) << u"true"_s;
        // 24 December is a Thursday. Before 10:00 the fan follows the exception day's points
        // rather than Thursday's program, so it is "false" at 9:00 where Thursday gives "true".
        QTest::newRow("24 December 9:00, before its first point") << at(24, 9) << u"false"_s;
        QTest::newRow("24 December 11:00") << at(24, 11) << u"true"_s;
        QTest::newRow("24 December 13:00") << at(24, 13) << u"false"_s;
        QTest::newRow("25 December 9:00, a Friday again") << at(25, 9) << u"true"_s;
    }
    void exceptionDates()
    {
        QFETCH(qint64, now);
        QFETCH(QString, fan);
        auto h = loaded(now);
        QVERIFY(h);
        QCOMPARE(h->call(u"device::rawValue"_s, {u"fan"_s}), fan);
    }
};

QTEST_MAIN(TestSchedulerMethods)
#include "test_scheduler_methods.moc"
