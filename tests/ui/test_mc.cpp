// The bridge to the host core: argument text, results and errors, the result
// cache, the debug timing line, the inbound dispatcher and log locations.
#include "fake_host.h"
#include "wait_task.h"
#include "utils/log.h"
#include "utils/mc.h"

#include <QCoro/QCoroTask>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {
template <typename T> T wait(QCoro::Task<T> task) { return waitTask(std::move(task)); }
} // namespace

class TestMc : public QObject {
    Q_OBJECT
    std::unique_ptr<FakeHost> host;

private slots:
    void init()
    {
        MC::setTimed(false);
        host = std::make_unique<FakeHost>();
        // MC reaches the host only through this channel, so it must be set up before any test
        // issues a call.
        MC::init(host->uiChannel());
    }
    void cleanup()
    {
        // The dispatcher tests register a handler under this name with a lambda that may capture a
        // local of the finished test; removing it here means each test starts with no handler for
        // it.
        MC::unregisterInbound(u"test::action"_s);
        host.reset();
    }

    // Rows hold up to three arguments. Given arguments are joined by "__:__" and a null becomes
    // "__NULL__". Encoding stops at the first omitted one. For example, x, null, z gives "x" +
    // "__:__" + "__NULL__" + "__:__" + "z", while x, omitted, z gives just "x".
    void encodesArguments_data()
    {
        QTest::addColumn<QString>("a1");
        QTest::addColumn<QString>("a2");
        QTest::addColumn<QString>("a3");
        QTest::addColumn<QString>("expected");
        // "-" stands for an omitted argument, a null QString for null.
        QTest::newRow("none") << u"-"_s << u"-"_s << u"-"_s << u""_s;
        QTest::newRow("one text unchanged") << u"item 7"_s << u"-"_s << u"-"_s << u"item 7"_s;
        QTest::newRow("null in the middle") << u"x"_s << QString() << u"z"_s << u"x__:____NULL____:__z"_s;
        QTest::newRow("stops at the first omitted") << u"x"_s << u"-"_s << u"z"_s << u"x"_s;
        QTest::newRow("empty texts count") << u""_s << u""_s << u"-"_s << u"__:__"_s;
        QTest::newRow("only null") << QString() << u"-"_s << u"-"_s << u"__NULL__"_s;
    }
    void encodesArguments()
    {
        QFETCH(QString, a1);
        QFETCH(QString, a2);
        QFETCH(QString, a3);
        QFETCH(QString, expected);
        // "-" becomes a default Arg, which the encoder treats as omitted; any other value, a null
        // QString included, is a given argument.
        auto arg = [](const QString &s) { return s == u"-"_s ? Arg() : Arg(s); };
        QCOMPARE(MC::encodeArgs(arg(a1), arg(a2), arg(a3)), expected);

        // What travels is exactly that text.
        host->reply(u"test::echo"_s, u"ok"_s);
        QCOMPARE(wait(MC::call(u"test::echo"_s, arg(a1), arg(a2), arg(a3))), u"ok"_s);
        // The fake host records each call's argument text, so the last record is exactly what went
        // over the channel.
        QCOMPARE(host->calls().constLast().argText, expected);
    }

    // Each text contains the separator or one of the markers, so it could not be told apart from
    // the encoding itself once sent.
    void refusesTextsThatCannotTravel_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("separator inside") << u"a__:__b"_s;
        QTest::newRow("not-given marker") << u"__NA__"_s;
        QTest::newRow("null marker") << u"__NULL__"_s;
    }
    void refusesTextsThatCannotTravel()
    {
        QFETCH(QString, text);
        QVERIFY_THROWS_EXCEPTION(ArgumentError, wait(MC::call(u"config::setLabel"_s, u"C-1"_s, text)));
        QVERIFY_THROWS_EXCEPTION(ArgumentError, wait(MC::callCached(u"config::label"_s, text)));
        QTest::qWait(20);
        // Both the plain and the cached call refuse such text before sending: after a short wait
        // the host has still seen no call.
        QCOMPARE(host->calls().size(), 0);
    }

    // The "__NULL__" reply decodes to a null QString. That null is cached like any other value, so
    // the second read is served locally and the host count stays at 1.
    void nullMarkerReplyIsNullAndCached()
    {
        host->reply(u"topologyItem::icon"_s, u"__NULL__"_s);
        const QString first = wait(MC::callCached(u"topologyItem::icon"_s, u"dev1"_s));
        QVERIFY(first.isNull());
        const QString second = wait(MC::callCached(u"topologyItem::icon"_s, u"dev1"_s));
        QVERIFY(second.isNull());
        QCOMPARE(host->count(u"topologyItem::icon"_s), 1);
        // A null reply (not the marker) is null too.
        host->reply(u"gc::configId"_s, QString());
        QVERIFY(wait(MC::call(u"gc::configId"_s)).isNull());
    }

    void errorReplies_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("warning");
        // With one field, everything after the error prefix is the message, and the warning ends
        // in an empty second line. With two fields split by "__:__", the first field appears only
        // in the warning. For example, "E42__:__Controller refused" yields the text "Controller
        // refused" and the warning "MC Exception: E42\nController refused".
        QTest::newRow("one field") << u"__MC_Error__Device offline"_s << u"Device offline"_s
                                   << u"MC Exception: Device offline\n"_s;
        QTest::newRow("two fields") << u"__MC_Error__E42__:__Controller refused"_s << u"Controller refused"_s
                                    << u"MC Exception: E42\nController refused"_s;
    }
    void errorReplies()
    {
        QFETCH(QString, reply);
        QFETCH(QString, error);
        QFETCH(QString, warning);
        host->reply(u"device::setValue"_s, reply);
        try {
            (void)wait(MC::callCached(u"device::setValue"_s, u"d1"_s, u"5"_s));
            QFAIL("no error");
        } catch (const HostError &e) {
            QCOMPARE(e.text(), error);
        }
        // The warning arrives asynchronously, so the test waits for it before reading the last
        // warn line.
        QVERIFY(host->waitForLog(u"warn"_s, u"MC Exception"_s));
        const QString line = host->logs(u"warn"_s).constLast();
        // Warn lines start with a bracketed location, so only the tail is compared.
        QVERIFY2(line.endsWith(u"] "_s + warning), qPrintable(line));
        // Failures are not cached: the next call asks again.
        host->reply(u"device::setValue"_s, u"done"_s);
        QCOMPARE(wait(MC::callCached(u"device::setValue"_s, u"d1"_s, u"5"_s)), u"done"_s);
        // The count is two: the failed call and the retry. This shows the error result was not
        // served from the cache.
        QCOMPARE(host->count(u"device::setValue"_s), 2);
    }

    // Both an envelope error and a channel closed under a pending call surface as ChannelError.
    // Unlike host errors, neither writes a warning line.
    void channelFailuresAreChannelErrorsWithoutWarning()
    {
        host->replyEnvelopeError(u"gc::version"_s, u"boom"_s);
        QVERIFY_THROWS_EXCEPTION(ChannelError, wait(MC::call(u"gc::version"_s)));
        // The fake host never answers this method, so the call stays pending until the channel
        // closes.
        host->never(u"gc::configId"_s);
        auto pending = MC::call(u"gc::configId"_s);
        QVERIFY(host->waitForCall(u"gc::configId"_s));
        // Closing the host side fails the pending call, and the close reason becomes the error
        // text.
        host->hostChannel()->close(u"host went away"_s);
        try {
            (void)wait(std::move(pending));
            QFAIL("no error");
        } catch (const ChannelError &e) {
            QCOMPARE(e.text(), u"host went away"_s);
        }
        QVERIFY(host->logs(u"warn"_s).isEmpty());
    }

    // Two cached calls with the same method and argument share one host request, while a different
    // argument gets its own. That makes two host calls and two keys in flight.
    void simultaneousCachedCallsShareOneHostCall()
    {
        host->hold(u"topologyItem::name"_s);
        auto a = MC::callCached(u"topologyItem::name"_s, u"room1"_s);
        auto b = MC::callCached(u"topologyItem::name"_s, u"room1"_s);
        auto other = MC::callCached(u"topologyItem::name"_s, u"room2"_s);
        QVERIFY(host->waitForCall(u"topologyItem::name"_s, 2));
        // The short pause lets a stray third request reach the host before counting.
        QTest::qWait(20);
        QCOMPARE(host->count(u"topologyItem::name"_s), 2);
        QCOMPARE(MC::cacheInFlight(), 2);
        // Held calls are released in arrival order, so room1 gets the first answer and room2 the
        // second, as the results below check.
        QVERIFY(host->release(u"topologyItem::name"_s, u"Living room"_s));
        QVERIFY(host->release(u"topologyItem::name"_s, u"Kitchen"_s));
        QCOMPARE(wait(std::move(a)), u"Living room"_s);
        QCOMPARE(wait(std::move(b)), u"Living room"_s);
        QCOMPARE(wait(std::move(other)), u"Kitchen"_s);
        QCOMPARE(MC::cacheInFlight(), 0);
    }

    // One host error fails every waiter of the shared request. Nothing is cached, so a later read
    // asks the host again.
    void failureReachesEveryWaiterOfASharedCall()
    {
        host->hold(u"topologyItem::type"_s);
        auto a = MC::callCached(u"topologyItem::type"_s, u"x"_s);
        auto b = MC::callCached(u"topologyItem::type"_s, u"x"_s);
        QVERIFY(host->waitForCall(u"topologyItem::type"_s));
        QVERIFY(host->release(u"topologyItem::type"_s, u"__MC_Error__No such item"_s));
        QVERIFY_THROWS_EXCEPTION(HostError, wait(std::move(a)));
        QVERIFY_THROWS_EXCEPTION(HostError, wait(std::move(b)));
        QCOMPARE(MC::cacheSize(), 0);
    }

    void clearCache()
    {
        host->reply(u"config::location"_s, u"Berlin"_s);
        (void)wait(MC::callCached(u"config::location"_s));
        (void)wait(MC::callCached(u"config::location"_s, u"x"_s));
        QCOMPARE(MC::cacheSize(), 2);
        // Clearing by method name drops only the argumentless entry. The read with "x" that
        // follows is still served from the cache, leaving the host count at 2.
        MC::clearCache(u"config::location"_s);
        QCOMPARE(MC::cacheSize(), 1); // the entry with an argument stays
        (void)wait(MC::callCached(u"config::location"_s, u"x"_s));
        QCOMPARE(host->count(u"config::location"_s), 2);

        MC::clearCache();
        QCOMPARE(MC::cacheSize(), 0);
        QVERIFY(host->waitForLog(u"info"_s, u"MC cache cleared"_s));
    }

    // A result that lands after clearCache still reaches its waiter but is not stored, so the
    // cache stays empty.
    void resultOfACallInFlightLandsInTheOldCache()
    {
        host->hold(u"gc::configId"_s);
        auto pending = MC::callCached(u"gc::configId"_s);
        QVERIFY(host->waitForCall(u"gc::configId"_s));
        MC::clearCache();
        QVERIFY(host->release(u"gc::configId"_s, u"C-OLD"_s));
        QCOMPARE(wait(std::move(pending)), u"C-OLD"_s);
        QCOMPARE(MC::cacheSize(), 0);
    }

    void evictsTheLeastRecentlyRead()
    {
        host->reply(u"t::k"_s, u"v"_s);
        std::vector<QCoro::Task<QString>> calls;
        // The host answers "v" for every argument, filling the cache with keys "0" up to
        // kCacheSize-1.
        for (int i = 0; i < MC::kCacheSize; ++i) calls.push_back(MC::callCached(u"t::k"_s, QString::number(i)));
        for (auto &c : calls) (void)wait(std::move(c));
        QCOMPARE(MC::cacheSize(), MC::kCacheSize);
        (void)wait(MC::callCached(u"t::k"_s, u"0"_s)); // read: now the most recent
        (void)wait(MC::callCached(u"t::k"_s, u"new"_s));
        QCOMPARE(MC::cacheSize(), MC::kCacheSize);
        const int before = host->count(u"t::k"_s);
        (void)wait(MC::callCached(u"t::k"_s, u"0"_s)); // kept
        QCOMPARE(host->count(u"t::k"_s), before);
        (void)wait(MC::callCached(u"t::k"_s, u"1"_s)); // evicted: asked again
        QCOMPARE(host->count(u"t::k"_s), before + 1);
    }

    // With timing on, each call writes a debug line of the form "[file:line] method(args) -->
    // result (Nms)". A null argument shows as "null", and the result is cut to 1000 characters, so
    // 1500 x's appear as 1000.
    void debugTimingLine()
    {
        MC::setTimed(true);
        host->reply(u"htmlWidget::html"_s, QString(1500, u'x'));
        (void)wait(MC::call(u"htmlWidget::html"_s, u"w1"_s, QString()));
        QVERIFY(host->waitForLog(u"debug"_s, u"htmlWidget::html"_s));
        const QString line = host->logs(u"debug"_s).constLast();
        static const QRegularExpression form(u"^\\[test_mc\\.cpp:\\d+\\] htmlWidget::html\\(w1,null\\) --> x{1000} \\(\\d+ms\\)$"_s);
        QVERIFY2(form.match(line).hasMatch(), qPrintable(line.left(80)));

        // A password never reaches the log.
        host->reply(u"controller::password"_s, u"s3cret"_s);
        (void)wait(MC::call(u"controller::password"_s, u"ctrl1"_s));
        QVERIFY(host->waitForLog(u"debug"_s, u"controller::password"_s));
        // Neither the password result nor its argument may appear in any log line.
        for (const auto &l : host->logLines()) QVERIFY(!l.text.contains(u"s3cret"_s) && !l.text.contains(u"ctrl1"_s));
        // Nor does a hub's, which every hub operation sends behind the hub's address and id.
        for (const QString &method : {u"hubs::ethWanStatus"_s, u"hubs::wifiWanStatus"_s, u"hubs::wifiScan"_s,
                                      u"hubs::disconnectFromWifi"_s, u"hubs::activateEthWanDhcp"_s,
                                      u"hubs::activateWifiWanStaticIp"_s}) {
            (void)wait(MC::call(method, u"10.0.0.2"_s, u"H-0000-0000-0001"_s, u"hub-s3cret"_s));
            // The third argument of each hub call is the hub's password; every line logged so far
            // is then checked to be free of it.
            QVERIFY(host->waitForLog(u"debug"_s, method));
        }
        for (const auto &l : host->logLines()) QVERIFY2(!l.text.contains(u"hub-s3cret"_s), qPrintable(l.text));
        // Restores the default that init sets, so later tests see no timing lines.
        MC::setTimed(false);
    }

    // Runs with timing off, as init leaves it: no line containing "-->" should appear.
    void noTimingLineInReleaseBuilds()
    {
        host->reply(u"gc::version"_s, u"1.0"_s);
        (void)wait(MC::call(u"gc::version"_s));
        QTest::qWait(20);
        for (const QString &l : host->logs(u"debug"_s)) QVERIFY(!l.contains(u"-->"_s));
    }

    // valueOf renders values as JSON text. Booleans and numbers are bare, strings are quoted, a
    // UTC date-time becomes milliseconds since the Unix epoch, and arrays and objects are
    // compacted without spaces.
    void valueOf()
    {
        QCOMPARE(MC::valueOf(true), u"true"_s);
        QCOMPARE(MC::valueOf(false), u"false"_s);
        QCOMPARE(MC::valueOf(u"abc"_s), u"\"abc\""_s);
        QCOMPARE(MC::valueOf(QDateTime(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC)), u"1704067200000"_s);
        QCOMPARE(MC::valueOf(QJsonValue(QJsonArray{1, u"a"_s})), u"[1,\"a\"]"_s);
        QCOMPARE(MC::valueOf(QJsonValue(QJsonObject{{u"k"_s, true}})), u"{\"k\":true}"_s);
        QCOMPARE(MC::valueOf(3), u"3"_s);
    }

    // An inbound host call runs the handler registered for its method with the argument text. It
    // replies Success with a null value and logs "method(argument)" at debug level.
    void dispatcher()
    {
        QString received;
        MC::registerInbound(u"test::action"_s, [&received](QString argument) -> QCoro::Task<void> {
            received = argument;
            co_return;
        });
        auto r = host->callUi(u"test::action"_s, u"hello"_s);
        QCOMPARE(int(r.kind), int(host::MethodResult::Kind::Success));
        QVERIFY(r.value.isNull());
        QCOMPARE(received, u"hello"_s);
        QVERIFY(host->waitForLog(u"debug"_s, u"test::action(hello)"_s));

        // Unknown methods: a debug line and a null reply, not "not implemented".
        r = host->callUi(u"some::unknown"_s, u"x"_s);
        // An unknown method is still answered with Success, with only a debug line to show it.
        QCOMPARE(int(r.kind), int(host::MethodResult::Kind::Success));
        QVERIFY(host->waitForLog(u"debug"_s, u"some::unknown(x)"_s));

        // A null argument is not dispatched.
        received.clear();
        // With a null argument the handler is not run; a warning is logged and the reply is still
        // Success.
        r = host->callUi(u"test::action"_s, host::Value());
        QCOMPARE(int(r.kind), int(host::MethodResult::Kind::Success));
        QVERIFY(received.isNull());
        QVERIFY(host->waitForLog(u"warn"_s, u"Call to test::action without arguments"_s));

        // State updates are not logged.
        const int debugLines = host->logs(u"debug"_s).size();
        // State-update notifications are answered but never logged, so the debug count is
        // unchanged after a short wait.
        r = host->callUi(u"listeners::notifyStateUpdated"_s, u"dev1__:__CHANGE"_s);
        QCOMPARE(int(r.kind), int(host::MethodResult::Kind::Success));
        QTest::qWait(20);
        QCOMPARE(host->logs(u"debug"_s).size(), debugLines);
    }

    // A HostError thrown inside a handler goes back to the host as an Error result that carries
    // the host's message.
    void dispatcherReturnsActionErrorsToTheHost()
    {
        MC::registerInbound(u"test::action"_s, [](QString) -> QCoro::Task<void> {
            co_await MC::call(u"prv::isLoggedIn"_s);
        });
        host->replyError(u"prv::isLoggedIn"_s, u"Portal unreachable"_s);
        auto r = host->callUi(u"test::action"_s, u"x"_s);
        QCOMPARE(int(r.kind), int(host::MethodResult::Kind::Error));
        QCOMPARE(r.error.message, u"Portal unreachable"_s);
    }

    // The reply is sent only when the handler coroutine finishes. Holding the call it awaits keeps
    // the reply unfinished until that call is released.
    void dispatcherRepliesWhenTheActionHasFinished()
    {
        host->hold(u"gc::configId"_s);
        MC::registerInbound(u"test::action"_s, [](QString) -> QCoro::Task<void> {
            co_await MC::call(u"gc::configId"_s);
        });
        auto reply = host->hostChannel()->invoke(u"test::action"_s, u"x"_s);
        QVERIFY(host->waitForCall(u"gc::configId"_s));
        QTest::qWait(20);
        QVERIFY(!reply.isFinished());
        host->release(u"gc::configId"_s, u"C-1"_s);
        QVERIFY(QTest::qWaitFor([&] { return reply.isFinished(); }));
    }

    void logLocation()
    {
        // The line number is taken on the same source line as the Log call, so it matches the
        // location that call records.
        Log::info(u"from a tile"_s); const int line = __LINE__;
        QVERIFY(host->waitForLog(u"info"_s, u"from a tile"_s));
        QCOMPARE(host->logs(u"info"_s).constLast(), u"[test_mc.cpp:%1] from a tile"_s.arg(line));

        // With std::nullopt as the location, the prefix becomes "[?]".
        Log::warn(u"nowhere"_s, std::nullopt);
        QVERIFY(host->waitForLog(u"warn"_s, u"nowhere"_s));
        QCOMPARE(host->logs(u"warn"_s).constLast(), u"[?] nowhere"_s);

        // Lines the bridge writes for a caller name the caller, never the bridge.
        host->replyError(u"x::y"_s, u"bad"_s);
        // The warning for a failed call must carry this test's own line, taken on the same line as
        // the call, rather than a line inside the bridge.
        QVERIFY_THROWS_EXCEPTION(HostError, wait(MC::call(u"x::y"_s))); const int callLine = __LINE__;
        QVERIFY(host->waitForLog(u"warn"_s, u"MC Exception"_s));
        QVERIFY(host->logs(u"warn"_s).constLast().startsWith(u"[test_mc.cpp:%1] "_s.arg(callLine)));
    }
};

// No windows are needed here, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestMc)
#include "test_mc.moc"
