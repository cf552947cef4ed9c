// Alarm counts (which manager is asked, what counts as a number, which
// failures pass through and which give "no count") and the alarm record.
#include "fake_host.h"
#include "model/alarms.h"
#include "utils/mc.h"
#include "wait_task.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {
// Runs a coroutine task to completion and hands back its result or rethrows its exception, so each
// check below reads like a plain call.
template <typename T> T wait(QCoro::Task<T> task) { return waitTask(std::move(task)); }

QJsonValue json(const QString &text)
{
    // The text is wrapped in brackets and the first array element is taken back out. This lets a
    // row hold a bare array or a string as well as an object, and still reach fromJson as one
    // value.
    return QJsonDocument::fromJson("[" + text.toUtf8() + "]").array().first();
}

// Every well-formed row below must parse to this record, and each equality row differs from it in
// exactly one field.
const AlarmState kAlarm{true, u"Pump"_s, u"Circuit 2"_s, u"Pressure too low"_s, u"warning"_s};
} // namespace

class TestAlarms : public QObject {
    Q_OBJECT
    std::unique_ptr<FakeHost> host;

private slots:
    void init()
    {
        // Each test gets a fresh fake host, and MC is pointed at its channel before Alarms is
        // reset. The host's record is cleared last, so the exact method and call lists checked
        // later hold only the test's own requests.
        host = std::make_unique<FakeHost>();
        MC::init(host->uiChannel());
        Alarms::resetForTest();
        host->clear();
    }
    void cleanup() { host.reset(); }

    void countsAskTheirManager_data()
    {
        // Per-item counts send the item id with the manager kind appended, so "plc1" becomes
        // "plc1-AlarmManager". The totals send the fixed names "alarms" and "alarmHistory".
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("manager");
        QTest::newRow("countOf") << u"countOf"_s << u"plc1-AlarmManager"_s;
        QTest::newRow("countHistoryOf") << u"countHistoryOf"_s << u"plc1-AlarmHistoryManager"_s;
        QTest::newRow("countTotal") << u"countTotal"_s << u"alarms"_s;
        QTest::newRow("countHistoryTotal") << u"countHistoryTotal"_s << u"alarmHistory"_s;
    }
    void countsAskTheirManager()
    {
        QFETCH(QString, which);
        QFETCH(QString, manager);
        host->reply(u"alarms::count"_s, u"4"_s);
        // All four functions must return the same task type, because the lambda's return type is
        // deduced from every return statement.
        auto ask = [&] {
            if (which == u"countOf") return Alarms::countOf(u"plc1"_s);
            if (which == u"countHistoryOf") return Alarms::countHistoryOf(u"plc1"_s);
            if (which == u"countTotal") return Alarms::countTotal();
            return Alarms::countHistoryTotal();
        };
        // The count is asked twice against one scripted reply. This shows it is fetched again each
        // time rather than kept from the first answer, so the host records two calls.
        QCOMPARE(wait(ask()), std::optional(4));
        QCOMPARE(wait(ask()), std::optional(4));
        // A single argument, asked every time.
        QCOMPARE(host->methods(), QStringList(2, u"alarms::count"_s));
        QCOMPARE(host->calls().constFirst().argText, manager);
    }

    void countTexts_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("count"); // -1: no count
        QTest::newRow("zero") << u"0"_s << 0;
        QTest::newRow("twelve") << u"12"_s << 12;
        // Blanks around the digits are trimmed before parsing.
        QTest::newRow("blanks around") << u" 7\n"_s << 7;
        QTest::newRow("empty") << u""_s << -1;
        QTest::newRow("null") << QString() << -1;
        QTest::newRow("null marker") << u"__NULL__"_s << -1;
        QTest::newRow("a word") << u"many"_s << -1;
        // Only plain decimal integers count, so "2.0", "0x10" and trailing words give no count.
        QTest::newRow("a fraction") << u"2.0"_s << -1;
        QTest::newRow("digits and a word") << u"3 alarms"_s << -1;
        QTest::newRow("hex") << u"0x10"_s << -1;
        // 12345678901234 is far above 2147483647, the int maximum, so it gives no count instead of
        // a wrapped value.
        QTest::newRow("too large") << u"12345678901234"_s << -1;
    }
    void countTexts()
    {
        QFETCH(QString, answer);
        QFETCH(int, count);
        host->reply(u"alarms::count"_s, answer);
        // The -1 sentinel maps to std::nullopt, so "0" expects std::optional(0) and "" expects no
        // value at all.
        const std::optional<int> expected = count < 0 ? std::nullopt : std::optional(count);
        // Never zero for "don't know".
        QCOMPARE(wait(Alarms::countOf(u"x"_s)), expected);
        // The totals go through the same parsing as the per-item counts, so every row is checked
        // on both paths.
        QCOMPARE(wait(Alarms::countTotal()), expected);
    }

    void perItemCountsPassErrorsOn()
    {
        // The scripted error carries a code and a text, and the exception seen by the caller keeps
        // the text.
        host->replyError(u"alarms::count"_s, u"E17"_s, u"Controller offline"_s);
        try {
            (void)wait(Alarms::countOf(u"plc1"_s));
            QFAIL("no error");
        } catch (const HostError &e) {
            QCOMPARE(e.text(), u"Controller offline"_s);
        }
        // The history count of an item passes host errors on in the same way.
        QVERIFY_THROWS_EXCEPTION(HostError, wait(Alarms::countHistoryOf(u"plc1"_s)));
        // A broken reply envelope is a channel failure rather than a host error, and it surfaces
        // as ChannelError instead.
        host->replyEnvelopeError(u"alarms::count"_s, u"boom"_s);
        QVERIFY_THROWS_EXCEPTION(ChannelError, wait(Alarms::countOf(u"plc1"_s)));
    }

    void totalsNeverFail()
    {
        // Unlike the per-item counts, a total turns a host error into no count instead of an
        // exception.
        host->replyError(u"alarms::count"_s, u"No configuration"_s);
        QCOMPARE(wait(Alarms::countTotal()), std::nullopt);
        QCOMPARE(wait(Alarms::countHistoryTotal()), std::nullopt);
        // A channel failure too; that one is logged here (the bridge logs host errors).
        host->replyEnvelopeError(u"alarms::count"_s, u"boom"_s);
        QCOMPARE(wait(Alarms::countTotal()), std::nullopt);
        // waitForLog polls, because the warning may be written after the task has already
        // finished.
        QVERIFY(host->waitForLog(u"warn"_s, u"Alarm count of alarms failed: "_s));
    }

    void refreshStoresBothTotalsInOrder()
    {
        // replyOnce answers are used up in the order calls arrive. So 3 lands in count and 12 in
        // countHistory only if "alarms" is asked before "alarmHistory".
        host->replyOnce(u"alarms::count"_s, u"3"_s);
        host->replyOnce(u"alarms::count"_s, u"12"_s);
        wait(Alarms::refresh());
        QCOMPARE(Alarms::count, std::optional(3));
        QCOMPARE(Alarms::countHistory, std::optional(12));
        QCOMPARE(host->calls().size(), 2);
        QCOMPARE(host->calls()[0].argText, u"alarms"_s);
        QCOMPARE(host->calls()[1].argText, u"alarmHistory"_s);
    }

    void refreshGoesOnAfterAFailingTotal()
    {
        Alarms::count = 5; // from an earlier refresh
        // An answer starting with the "__MC_Error__" marker counts as a failed total. The earlier
        // 5 is replaced by no count rather than kept, and the history total is still asked.
        host->replyOnce(u"alarms::count"_s, u"__MC_Error__Poller stopped"_s);
        host->replyOnce(u"alarms::count"_s, u"12"_s);
        wait(Alarms::refresh());
        QCOMPARE(Alarms::count, std::nullopt);
        QCOMPARE(Alarms::countHistory, std::optional(12));
        QCOMPARE(host->calls().size(), 2);
    }

    void alarmFromJson_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("valid");
        QTest::newRow("well formed")
            << uR"({"isActive": true, "title": "Pump", "subtitle": "Circuit 2", "description": "Pressure too low", "icon": "warning"})"_s
            << true;
        // Members beyond the five fields are ignored.
        QTest::newRow("extra member")
            << uR"({"isActive": true, "title": "Pump", "subtitle": "Circuit 2", "description": "Pressure too low", "icon": "warning", "id": 9})"_s
            << true;
        // Types are checked strictly: a quoted "true" is not a boolean. A null or numeric text
        // field fails just like a missing one.
        QTest::newRow("active as text")
            << uR"({"isActive": "true", "title": "Pump", "subtitle": "Circuit 2", "description": "Pressure too low", "icon": "warning"})"_s
            << false;
        QTest::newRow("active missing")
            << uR"({"title": "Pump", "subtitle": "Circuit 2", "description": "Pressure too low", "icon": "warning"})"_s
            << false;
        QTest::newRow("title a number")
            << uR"({"isActive": true, "title": 1, "subtitle": "Circuit 2", "description": "Pressure too low", "icon": "warning"})"_s
            << false;
        QTest::newRow("subtitle null")
            << uR"({"isActive": true, "title": "Pump", "subtitle": null, "description": "Pressure too low", "icon": "warning"})"_s
            << false;
        QTest::newRow("icon missing")
            << uR"({"isActive": true, "title": "Pump", "subtitle": "Circuit 2", "description": "Pressure too low"})"_s
            << false;
        // Anything that is not an object is refused.
        QTest::newRow("an array") << uR"([true, "Pump"])"_s << false;
        QTest::newRow("a text") << uR"("Pump")"_s << false;
    }
    void alarmFromJson()
    {
        QFETCH(QString, json);
        QFETCH(bool, valid);
        if (!valid) {
            // The local QString named json hides the helper of the same name, so the helper is
            // reached through the global scope.
            QVERIFY_THROWS_EXCEPTION(VeltranoError, (void)AlarmState::fromJson(::json(json)));
            return;
        }
        QVERIFY(AlarmState::fromJson(::json(json)) == kAlarm);
    }

    void alarmEquality_data()
    {
        QTest::addColumn<bool>("isActive");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<bool>("equal");
        // Each row after the first changes one field from kAlarm, so every field must take part in
        // the comparison.
        QTest::newRow("all alike") << true << u"Pump"_s << u"Circuit 2"_s << u"Pressure too low"_s << u"warning"_s
                                   << true;
        QTest::newRow("active") << false << u"Pump"_s << u"Circuit 2"_s << u"Pressure too low"_s << u"warning"_s
                                << false;
        QTest::newRow("title") << true << u"Fan"_s << u"Circuit 2"_s << u"Pressure too low"_s << u"warning"_s << false;
        QTest::newRow("subtitle") << true << u"Pump"_s << u"Circuit 1"_s << u"Pressure too low"_s << u"warning"_s
                                  << false;
        QTest::newRow("description") << true << u"Pump"_s << u"Circuit 2"_s << u"Pressure high"_s << u"warning"_s
                                     << false;
        QTest::newRow("icon") << true << u"Pump"_s << u"Circuit 2"_s << u"Pressure too low"_s << u"error"_s << false;
    }
    void alarmEquality()
    {
        QFETCH(bool, isActive);
        QFETCH(QString, title);
        QFETCH(QString, subtitle);
        QFETCH(QString, description);
        QFETCH(QString, icon);
        QFETCH(bool, equal);
        QCOMPARE(AlarmState(isActive, title, subtitle, description, icon) == kAlarm, equal);
    }

    // What the alarm lists do with "alarms::current": the alarms not seen before.
    void alarmListsCompareByValue()
    {
        // known holds the Pump alarm, and now lists a new Boiler alarm followed by the same Pump
        // alarm parsed afresh. Finding it in known therefore depends on comparing fields, not on
        // identity or position.
        const QString one =
            uR"({"isActive": true, "title": "Pump", "subtitle": "Circuit 2", "description": "Pressure too low", "icon": "warning"})"_s;
        const QString two =
            uR"({"isActive": false, "title": "Boiler", "subtitle": "", "description": "Service due", "icon": "info"})"_s;
        const QList<AlarmState> known = AlarmState::listFromJson(u"["_s + one + u"]"_s);
        const QList<AlarmState> now = AlarmState::listFromJson(u"["_s + two + u", "_s + one + u"]"_s);
        QCOMPARE(now.size(), 2);
        QVERIFY(now[1] == known[0]);
        QVERIFY(!known.contains(now[0]));
        QVERIFY(known.contains(now[1]));
        QVERIFY(AlarmState::listFromJson(u"[]"_s).isEmpty());
        // Each of these throws VeltranoError rather than giving a short or empty list: a null
        // string, an object instead of an array, an array of a number, an element missing fields,
        // and text that is not JSON.
        for (const QString &bad : {QString(), u"{}"_s, u"[1]"_s, u"[{\"title\": \"x\"}]"_s, u"not json"_s})
            QVERIFY_THROWS_EXCEPTION(VeltranoError, (void)AlarmState::listFromJson(bad));
    }
};

QTEST_GUILESS_MAIN(TestAlarms)
#include "test_alarms.moc"
