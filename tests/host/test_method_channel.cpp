// The method channel over the in-process link: delivery only through the
// event loop, exactly one reply per call, and a host core on its own thread.
#include "demo_host/demo_host_core.h"
#include "host/embedded_host.h"
#include "host/inprocess_transport.h"
#include "host/method_channel.h"

#include <QThread>
#include <QtTest>

using namespace Qt::StringLiterals;
using host::MethodChannel;
using host::MethodResult;

namespace {
// Two method channels joined by an in-process transport pair, each owning its transport; in the
// tests below, a calls and b answers.
struct Pair {
    std::unique_ptr<MethodChannel> a, b;
    Pair()
    {
        auto [ta, tb] = host::InProcessTransport::createPair();
        a = std::make_unique<MethodChannel>(std::move(ta));
        b = std::make_unique<MethodChannel>(std::move(tb));
    }
};

// Runs the event loop until the future finishes, for at most 5 seconds. A timeout comes back as a
// failed result, so the checks that follow fail instead of hanging.
MethodResult waitResult(const host::Future<MethodResult> &f)
{
    if (!QTest::qWaitFor([&] { return f.isFinished(); }, 5000)) return MethodResult::failed(u"timeout"_s);
    return f.result();
}
} // namespace

class TestMethodChannel : public QObject {
    Q_OBJECT
private slots:
    void deliversThroughTheEventLoopOnly()
    {
        Pair p;
        // insideInvoke is true only while invoke() runs, so the handler can prove it was not
        // called from within invoke().
        bool inHandler = false;
        bool insideInvoke = false;
        p.b->setHandler([&](host::codec::MethodCall &&call, host::Responder r) {
            inHandler = true;
            QVERIFY(!insideInvoke);
            r.success(call.method + u":"_s + call.argument.toText());
        });
        insideInvoke = true;
        auto reply = p.a->invoke(u"gc::echo"_s, u"x"_s);
        insideInvoke = false;
        // Right after invoke() returns, neither has the handler run nor has the reply arrived;
        // both need the event loop that waitResult spins.
        QVERIFY(!inHandler);
        QVERIFY(!reply.isFinished());
        const MethodResult r = waitResult(reply);
        QCOMPARE(int(r.kind), int(MethodResult::Kind::Success));
        QCOMPARE(r.value, host::Value(u"gc::echo:x"_s));
    }

    void everyKindOfAnswer()
    {
        Pair p;
        // Responders copied here keep their calls open until they are answered later.
        std::vector<host::Responder> kept;
        p.b->setHandler([&](host::codec::MethodCall &&call, host::Responder r) {
            // The error carries a code, a message and a typed detail value, all checked after the
            // round trip.
            if (call.method == u"error"_s) r.error({u"E1"_s, u"went wrong"_s, host::Value(std::int32_t(7))});
            else if (call.method == u"drop"_s) return; // last copy gone unanswered
            else if (call.method == u"twice"_s) {
                r.success(u"first"_s);
                // The second answer to the same call is ignored; the caller sees only the first.
                r.success(u"second"_s);
            } else kept.push_back(r);
        });
        MethodResult r = waitResult(p.a->invoke(u"error"_s, {}));
        QCOMPARE(int(r.kind), int(MethodResult::Kind::Error));
        QCOMPARE(r.error.code, u"E1"_s);
        QCOMPARE(r.error.message, u"went wrong"_s);
        QCOMPARE(r.error.details, host::Value(std::int32_t(7)));

        // A call whose handler returned without answering ends as NotImplemented.
        QCOMPARE(int(waitResult(p.a->invoke(u"drop"_s, {})).kind), int(MethodResult::Kind::NotImplemented));
        r = waitResult(p.a->invoke(u"twice"_s, {}));
        QCOMPARE(r.value, host::Value(u"first"_s));

        // Held calls are answered out of order.
        auto first = p.a->invoke(u"held"_s, 1);
        auto second = p.a->invoke(u"held"_s, 2);
        // Both held calls must reach the handler before any is answered; qWaitFor uses its default
        // timeout here.
        QVERIFY(QTest::qWaitFor([&] { return kept.size() == 2; }));
        kept[1].success(u"two"_s);
        QCOMPARE(waitResult(second).value, host::Value(u"two"_s));
        // Answering the second call leaves the first open, so replies are matched to their own
        // calls, not taken in arrival order.
        QVERIFY(!first.isFinished());
        kept[0].success(u"one"_s);
        QCOMPARE(waitResult(first).value, host::Value(u"one"_s));
        // Once every call is answered, the caller tracks no pending calls.
        QCOMPARE(p.a->pendingCount(), 0);
    }

    void noHandlerMeansNotImplemented()
    {
        Pair p;
        // With no handler set on b, the call still gets an answer, NotImplemented, instead of
        // waiting forever.
        QCOMPARE(int(waitResult(p.a->invoke(u"x::y"_s, {})).kind), int(MethodResult::Kind::NotImplemented));
    }

    // A call made by a caller that the channel's end resumes (a lock's next waiter going on) fails
    // at once too; one that waited on the destroyed channel would never end.
    void callsMadeWhileTheChannelGoesFail()
    {
        Pair p;
        std::vector<host::Responder> kept;
        p.b->setHandler([&](host::codec::MethodCall &&, host::Responder r) { kept.push_back(r); });
        auto pending = p.a->invoke(u"slow"_s, {});
        QVERIFY(QTest::qWaitFor([&] { return kept.size() == 1; }));
        host::Future<MethodResult> followUp;
        // A raw pointer is kept because p.a is reset below while the continuation still calls into
        // that channel.
        MethodChannel *channel = p.a.get();
        pending.then([&](const host::Future<MethodResult> &) { followUp = channel->invoke(u"next"_s, {}); });
        // Resetting the channel fails pending, which runs the continuation during destruction; the
        // checks below require the follow-up to be finished already when reset returns.
        p.a.reset();
        QVERIFY(followUp.isValid());
        QVERIFY(followUp.isFinished());
        QCOMPARE(int(followUp.result().kind), int(MethodResult::Kind::ChannelFailure));
    }

    void closingFailsPendingCalls()
    {
        Pair p;
        std::vector<host::Responder> kept;
        p.b->setHandler([&](host::codec::MethodCall &&, host::Responder r) { kept.push_back(r); });
        auto pending = p.a->invoke(u"slow"_s, {});
        QVERIFY(QTest::qWaitFor([&] { return kept.size() == 1; }));
        QSignalSpy closedA(p.a.get(), &MethodChannel::closed);
        // Destroying b ends the link as seen from a, which must fail a's pending call.
        p.b.reset(); // the other end goes away
        const MethodResult r = waitResult(pending);
        QCOMPARE(int(r.kind), int(MethodResult::Kind::ChannelFailure));
        // A channel failure carries a non-empty reason text.
        QVERIFY(!r.failure.isEmpty());
        // closed may already have fired while the result was awaited, so the spy count is checked
        // before waiting for the signal.
        QVERIFY(closedA.count() == 1 || closedA.wait(2000));
        // Calls after the close fail at once instead of hanging.
        QCOMPARE(int(waitResult(p.a->invoke(u"later"_s, {})).kind), int(MethodResult::Kind::ChannelFailure));
    }

    void embeddedHostRunsOnItsOwnThread()
    {
        // Only the channel is checked to belong to the test's thread; callers use it like any
        // local channel.
        host::EmbeddedHost embedded([] { return std::make_unique<demo::DemoHostCore>(demo::DemoOptions{}); });
        QThread *uiThread = QThread::currentThread();
        QVERIFY(embedded.channel()->thread() == uiThread);

        MethodResult r = waitResult(embedded.channel()->invoke(u"brand::name"_s, u""_s));
        QCOMPARE(r.value, host::Value(u"VELTRANO"_s));
        // Many calls in flight all come back, each with its own answer.
        std::vector<host::Future<MethodResult>> replies;
        // Each call's argument carries its index i, and each reply must contain the same i, so a
        // reply handed to the wrong caller fails the comparison.
        for (int i = 0; i < 500; ++i)
            replies.push_back(embedded.channel()->invoke(u"translations::configP"_s, u"Room [[n]]__:__%1"_s.arg(i)));
        for (int i = 0; i < 500; ++i) QCOMPARE(waitResult(replies[size_t(i)]).value, host::Value(u"Room %1"_s.arg(i)));
        // An unknown method is answered with an error text naming it.
        r = waitResult(embedded.channel()->invoke(u"nothing::here"_s, u""_s));
        // No kind is checked here; the unknown method is reported as text starting with the
        // __MC_Error__ marker inside the reply value.
        QVERIFY(r.value.toText().startsWith(u"__MC_Error__"_s));
        QVERIFY(r.value.toText().contains(u"nothing::here"_s));
    }

    void demoHostFaultInjection()
    {
        demo::DemoOptions options;
        options.failingMethods = {u"gc::version"_s};
        options.replyDelayMs = 150;
        options.debug = true;
        // options is captured by value, so the factory holds its own copy wherever it runs.
        host::EmbeddedHost embedded([options] { return std::make_unique<demo::DemoHostCore>(options); });
        QElapsedTimer clock;
        clock.start();
        // The timer covers the whole round trip, which must include the configured 150 ms reply
        // delay.
        MethodResult r = waitResult(embedded.channel()->invoke(u"gc::isDebug"_s, u""_s));
        QCOMPARE(r.value, host::Value(u"true"_s));
        QVERIFY(clock.elapsed() >= 150);
        // A method listed in failingMethods answers with the error marker text instead of its
        // normal value.
        r = waitResult(embedded.channel()->invoke(u"gc::version"_s, u""_s));
        QVERIFY(r.value.toText().startsWith(u"__MC_Error__"_s));
    }
};

QTEST_GUILESS_MAIN(TestMethodChannel)
#include "test_method_channel.moc"
