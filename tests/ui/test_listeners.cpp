// Live state: the asynchronous lock, the state-update registry (what the host
// hears on add and remove, which listeners an update reaches, the order of
// operations that meet at the lock, listeners of tiles that are gone) and the
// pollers' connection status.
#include "fake_host.h"
#include "model/listeners.h"
#include "model/pollers.h"
#include "utils/async_mutex.h"
#include "utils/mc.h"
#include "wait_task.h"

#include <QCoro/QCoroTimer>
#include <QtTest>

#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {
// Short name for waitTask, so each test drives a task to its end in one call and gets its result
// or its exception.
template <typename T> T wait(QCoro::Task<T> task) { return waitTask(std::move(task)); }

// Calls are written to one shared journal, so tests can check their order.
QStringList journal;

// What a tile looks like to the registry: an object with a refresh method.
class Tile : public QObject {
public:
    // removeFrom defaults to a null string, which keeps the destructor from removing anything;
    // only tiles given an ID unregister themselves.
    explicit Tile(QString name, QString removeFrom = {}) : m_name(std::move(name)), m_removeFrom(std::move(removeFrom)) {}
    // The listener built in the destructor compares equal to the one added for the same tile, so
    // the removal finds that pair; runDetached lets destruction go on without waiting for it.
    ~Tile() override
    {
        // As a tile does when it is disposed: not waiting for the lock.
        if (!m_removeFrom.isNull())
            runDetached(Listeners::removeStateUpdateListener(m_removeFrom, Listener(this, &Tile::refresh)));
    }
    void refresh() { journal << m_name; }
    void other() { journal << m_name + u".other"_s; }
    // The throw comes after a suspension, so the failure shows up in the task the listener
    // returned, not during the call itself.
    QCoro::Task<void> failLater()
    {
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        throw VeltranoError(u"refresh of "_s + m_name + u" failed"_s);
    }

private:
    QString m_name;
    QString m_removeFrom;
};

// An operation started without waiting; `done` says when it has finished.
struct Started {
    // Both flags are shared, so the copy held by the coroutine and the one returned to the test
    // see the same values.
    std::shared_ptr<bool> done = std::make_shared<bool>(false);
    std::shared_ptr<QString> error = std::make_shared<QString>();
};

Started start(QCoro::Task<void> task, QString mark = {})
{
    Started s;
    // The lambda has no captures and takes everything by value, so task, flags and mark live in
    // the coroutine frame after start returns; the mark is journaled only on success, and done is
    // set whether or not the task threw.
    [](QCoro::Task<void> t, Started s, QString mark) -> QCoro::Task<void> {
        try {
            co_await t;
            if (!mark.isNull()) journal << mark;
        } catch (...) {
            *s.error = errorText(std::current_exception());
        }
        *s.done = true;
    }(std::move(task), s, std::move(mark));
    return s;
}
} // namespace

// init gives every test a new FakeHost and empty registries; notify plays the host's side of an
// update and settle lets queued work run.
class TestListeners : public QObject {
    Q_OBJECT
    std::unique_ptr<FakeHost> host;

    void notify(const QString &update)
    {
        // Sends an update as the host would and expects the call answered with Success, whatever
        // the dispatch then does.
        const host::MethodResult r = host->callUi(u"listeners::notifyStateUpdated"_s, host::Value(update));
        QCOMPARE(int(r.kind), int(host::MethodResult::Kind::Success));
    }
    // Lets queued work (lock hand-overs, deferred calls) run.
    static void settle() { QTest::qWait(30); }

private slots:
    void init()
    {
        // A new FakeHost first, MC wired to its channel, both registries reset before their
        // inbound methods are registered, and the host's record cleared so set-up calls are not
        // counted.
        journal.clear();
        host = std::make_unique<FakeHost>();
        MC::init(host->uiChannel());
        Listeners::resetForTest();
        Pollers::resetForTest();
        Listeners::registerInbound();
        Pollers::registerInbound();
        host->clear();
    }
    void cleanup()
    {
        // The host goes first, then the registries are reset so no state carries into the next
        // test.
        host.reset();
        Listeners::resetForTest();
        Pollers::resetForTest();
    }

    // --- the lock

    void lockIsTakenAtOnceWhenFree()
    {
        AsyncMutex mutex;
        bool inside = false;
        // The free lock is taken without suspending, so the coroutine runs to its end inside this
        // statement and its guard releases the lock on the way out.
        [](AsyncMutex &m, bool &inside) -> QCoro::Task<void> {
            auto guard = co_await m.lock();
            inside = true;
        }(mutex, inside);
        QVERIFY(inside); // no suspension, no event loop needed
        QVERIFY(!mutex.isLocked());
    }

    void lockServesWaitersFirstComeFirstServed()
    {
        AsyncMutex mutex;
        QStringList order;
        auto worker = [](AsyncMutex &m, QStringList &order, QString name) -> QCoro::Task<void> {
            auto guard = co_await m.lock();
            order << name + u" in"_s;
            co_await QCoro::sleepFor(std::chrono::milliseconds(5));
            order << name + u" out"_s;
        };
        // a takes the lock at once and suspends in its sleep; b and c queue behind it, hence two
        // waiters.
        auto a = worker(mutex, order, u"a"_s);
        auto b = worker(mutex, order, u"b"_s);
        auto c = worker(mutex, order, u"c"_s);
        QCOMPARE(mutex.waiting(), 2);
        // Each worker holds the lock across its 5 ms sleep, so the lines of different workers
        // never interleave.
        QTRY_COMPARE(order.size(), 6);
        QCOMPARE(order, QStringList({u"a in"_s, u"a out"_s, u"b in"_s, u"b out"_s, u"c in"_s, u"c out"_s}));
        QVERIFY(!mutex.isLocked());
    }

    // On release the lock goes to the oldest waiter, resumed from the event
    // loop: the releaser finishes first, and a newcomer cannot slip in.
    void releaseHandsTheLockToTheOldestWaiter()
    {
        AsyncMutex mutex;
        QStringList order;
        // The guard is heap-held so it outlives the coroutine that fills it, leaving the lock
        // taken after the lambda ends.
        auto guard = std::make_unique<AsyncMutex::Guard>();
        [](AsyncMutex &m, AsyncMutex::Guard &g) -> QCoro::Task<void> { g = co_await m.lock(); }(mutex, *guard);
        QVERIFY(guard->ownsLock());
        auto waiter = [](AsyncMutex &m, QStringList &order, QString name) -> QCoro::Task<void> {
            auto g = co_await m.lock();
            order << name;
        };
        auto first = waiter(mutex, order, u"first"_s);
        guard->unlock();
        order << u"releaser goes on"_s;
        QVERIFY(mutex.isLocked()); // held for the waiter already
        // late arrives after the hand-over and must wait until first has released.
        auto late = waiter(mutex, order, u"late"_s);
        QTRY_COMPARE(order.size(), 3);
        QCOMPARE(order, QStringList({u"releaser goes on"_s, u"first"_s, u"late"_s}));
    }

    void lockIsReleasedWhenTheHolderFails()
    {
        AsyncMutex mutex;
        // The guard is destroyed while the exception unwinds the coroutine, so the lock is free
        // again when wait rethrows.
        auto failing = [](AsyncMutex &m) -> QCoro::Task<void> {
            auto guard = co_await m.lock();
            co_await QCoro::sleepFor(std::chrono::milliseconds(1));
            throw std::runtime_error("boom");
        };
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, wait(failing(mutex)));
        QVERIFY(!mutex.isLocked());
    }

    // --- listener identity

    void listenerIdentity()
    {
        Tile a(u"a"_s), b(u"b"_s);
        // A method of an object is the same listener however often it is written.
        QVERIFY(Listener(&a, &Tile::refresh) == Listener(&a, &Tile::refresh));
        QVERIFY(!(Listener(&a, &Tile::refresh) == Listener(&a, &Tile::other)));
        QVERIFY(!(Listener(&a, &Tile::refresh) == Listener(&b, &Tile::refresh)));
        // Functions: each is its own listener; copies are the same one.
        const Listener f(&a, [] {});
        const Listener copy = f;
        QVERIFY(f == copy);
        QVERIFY(!(f == Listener(&a, [] {})));
        QVERIFY(!(f == Listener(&a, &Tile::refresh)));
        QVERIFY(Listener() == Listener());
    }

    void listenerOfAGoneObjectDoesNotRun()
    {
        int runs = 0;
        auto owner = std::make_unique<QObject>();
        auto tile = std::make_unique<Tile>(u"t"_s);
        const Listener method(tile.get(), &Tile::refresh);
        const Listener function(owner.get(), [&runs] { ++runs; });
        // A null owner means no lifetime check: this listener still runs after the other owners
        // are gone, taking runs from 1 to 2.
        const Listener free(nullptr, [&runs] { ++runs; });
        method();
        function();
        QCOMPARE(journal, QStringList{u"t"_s});
        QCOMPARE(runs, 1);
        tile.reset();
        owner.reset();
        // isAlive turns false once the owner is destroyed, and calling such a listener does
        // nothing.
        QVERIFY(!method.isAlive());
        QVERIFY(!function.isAlive());
        method();
        function();
        free(); // belongs to nobody: always runs
        QCOMPARE(journal, QStringList{u"t"_s});
        QCOMPARE(runs, 2);
    }

    // --- adding and removing

    void addTellsTheHostOncePerNewPair()
    {
        Tile a(u"a"_s), b(u"b"_s);
        struct Step {
            const char *id;
            Tile *tile;
            StateUpdateMode mode;
            int hostCalls; // "listeners::addStateUpdateListener" so far
        };
        // The host count rises only when the (id, mode, callback) triple is new: 1, still 1 for
        // the repeat, then 2, 3 and 4; each host call carries only the id.
        const Step steps[] = {
            {"x", &a, StateUpdateMode::CHANGE, 1},
            {"x", &a, StateUpdateMode::CHANGE, 1}, // the same pair again
            {"x", &a, StateUpdateMode::META, 2},   // another mode
            {"x", &b, StateUpdateMode::CHANGE, 3}, // another callback, the id already watched
            {"y", &a, StateUpdateMode::CHANGE, 4},
        };
        for (const Step &s : steps) {
            wait(Listeners::addStateUpdateListener(QString::fromLatin1(s.id), Listener(s.tile, &Tile::refresh), s.mode,
                                                   false));
            QCOMPARE(host->count(u"listeners::addStateUpdateListener"_s), s.hostCalls);
            QCOMPARE(host->calls().constLast().args, QStringList{QString::fromLatin1(s.id)});
        }
        // x holds three pairs; the repeat is not stored twice.
        QCOMPARE(int(Listeners::registrations(u"x"_s).size()), 3);
        QVERIFY(host->waitForLog(u"debug"_s, u"Adding StateUpdateMode.META state update listener for x"_s));
        // Four debug lines mention x, one for each add call on it, the repeat included.
        QCOMPARE(host->logs(u"debug"_s).filter(u"state update listener for x"_s).size(), 4);
    }

    void removeTellsTheHostWhenTheLastGoes()
    {
        Tile a(u"a"_s), b(u"b"_s);
        wait(Listeners::addStateUpdateListener(u"x"_s, Listener(&a, &Tile::refresh), StateUpdateMode::CHANGE, false));
        wait(Listeners::addStateUpdateListener(u"x"_s, Listener(&b, &Tile::refresh), StateUpdateMode::CHANGE, false));
        const QString remove = u"listeners::removeStateUpdateListener"_s;

        // The pair is (mode, callback): the same callback under another mode is another pair.
        wait(Listeners::removeStateUpdateListener(u"x"_s, Listener(&a, &Tile::refresh), StateUpdateMode::META));
        // Removing a pair that was never added leaves both registrations and sends nothing to the
        // host.
        QCOMPARE(int(Listeners::registrations(u"x"_s).size()), 2);
        wait(Listeners::removeStateUpdateListener(u"x"_s, Listener(&a, &Tile::refresh)));
        // x still has b, so the host is not told yet.
        QCOMPARE(host->count(remove), 0);
        wait(Listeners::removeStateUpdateListener(u"x"_s, Listener(&b, &Tile::refresh)));
        // Only the removal of the last pair for x reaches the host, with x as its only argument.
        QCOMPARE(host->count(remove), 1);
        QCOMPARE(host->calls().constLast().args, QStringList{u"x"_s});
        // The emptied entry stays.
        QVERIFY(Listeners::hasEntry(u"x"_s));
        QVERIFY(Listeners::registrations(u"x"_s).empty());
        QVERIFY(host->waitForLog(u"debug"_s, u"Removing state update listener for x"_s));

        // An id nobody ever watched: nothing to tell.
        wait(Listeners::removeStateUpdateListener(u"never"_s, Listener(&a, &Tile::refresh)));
        QCOMPARE(host->count(remove), 1);
        // A removal under an unknown id neither calls the host nor creates an entry.
        QVERIFY(!Listeners::hasEntry(u"never"_s));
    }

    void callNowRunsOnceAfterTheFrame()
    {
        Tile now(u"now"_s), later(u"later"_s);
        // Without the last argument the callback is scheduled to run once after the add; with
        // false it is not. The META update below reaches neither and CHANGE reaches both, so the
        // default mode acts as CHANGE.
        wait(Listeners::addStateUpdateListener(u"x"_s, Listener(&now, &Tile::refresh)));
        wait(Listeners::addStateUpdateListener(u"x"_s, Listener(&later, &Tile::refresh), StateUpdateMode::CHANGE, false));
        settle();
        QCOMPARE(journal, QStringList{u"now"_s});
        // Not called until the first matching update.
        notify(u"x__:__META"_s);
        settle();
        QCOMPARE(journal, QStringList{u"now"_s});
        notify(u"x__:__CHANGE"_s);
        QTRY_COMPARE(journal, QStringList({u"now"_s, u"now"_s, u"later"_s}));
    }

    void callNowOfAGoneTileIsSkipped()
    {
        auto tile = std::make_unique<Tile>(u"t"_s);
        wait(Listeners::addStateUpdateListener(u"x"_s, Listener(tile.get(), &Tile::refresh)));
        // The scheduled call finds its owner destroyed and is skipped.
        tile.reset(); // before the deferred call could run
        settle();
        QVERIFY(journal.isEmpty());
    }

    void failingAddKeepsThePairAndSkipsCallNow()
    {
        Tile a(u"a"_s);
        // The add fails on the host side: the error text reaches the caller, the pair stays
        // registered and the scheduled call is dropped.
        host->replyError(u"listeners::addStateUpdateListener"_s, u"Unknown item x"_s);
        try {
            wait(Listeners::addStateUpdateListener(u"x"_s, Listener(&a, &Tile::refresh)));
            QFAIL("no error");
        } catch (const HostError &e) {
            QCOMPARE(e.text(), u"Unknown item x"_s);
        }
        settle();
        QVERIFY(journal.isEmpty());
        QCOMPARE(int(Listeners::registrations(u"x"_s).size()), 1);
        // The lock was released: the next operation goes through.
        wait(Listeners::removeStateUpdateListener(u"x"_s, Listener(&a, &Tile::refresh)));
        QCOMPARE(host->count(u"listeners::removeStateUpdateListener"_s), 1);
    }

    void failingRemoveHasTakenThePairOut()
    {
        Tile a(u"a"_s);
        // Added with false so no scheduled call writes to the journal.
        wait(Listeners::addStateUpdateListener(u"x"_s, Listener(&a, &Tile::refresh), StateUpdateMode::CHANGE, false));
        host->replyError(u"listeners::removeStateUpdateListener"_s, u"gone"_s);
        // The pair is taken out before the host answers, so even a failed remove leaves x without
        // listeners and the later update reaches nobody.
        QVERIFY_THROWS_EXCEPTION(HostError,
                                 wait(Listeners::removeStateUpdateListener(u"x"_s, Listener(&a, &Tile::refresh))));
        QVERIFY(Listeners::registrations(u"x"_s).empty());
        notify(u"x__:__CHANGE"_s);
        settle();
        QVERIFY(journal.isEmpty());
    }

    // --- dispatching

    void dispatchByMode_data()
    {
        QTest::addColumn<QString>("update");
        QTest::addColumn<QStringList>("called");
        const QStringList changeAndAlways{u"change"_s, u"always"_s};
        // Mode names match without regard to case, ALWAYS listeners get every update for the id
        // including unknown or empty modes, fields after the mode are ignored, and the id must
        // match whole, so "x2" reaches no listener of x.
        QTest::newRow("CHANGE") << u"x__:__CHANGE"_s << changeAndAlways;
        QTest::newRow("change in lower case") << u"x__:__change"_s << changeAndAlways;
        QTest::newRow("META") << u"x__:__META"_s << QStringList({u"meta"_s, u"always"_s});
        QTest::newRow("VALUE_CHANGE") << u"x__:__Value_Change"_s << QStringList({u"always"_s, u"value"_s});
        QTest::newRow("SAME_STATE") << u"x__:__SAME_STATE"_s << QStringList({u"always"_s, u"same"_s});
        QTest::newRow("ALWAYS") << u"x__:__ALWAYS"_s << QStringList{u"always"_s};
        QTest::newRow("unknown mode") << u"x__:__SOMETIMES"_s << QStringList{u"always"_s};
        QTest::newRow("empty mode") << u"x__:__"_s << QStringList{u"always"_s};
        QTest::newRow("trailing field") << u"x__:__CHANGE__:__7"_s << changeAndAlways;
        QTest::newRow("another item") << u"y__:__CHANGE"_s << QStringList();
        QTest::newRow("id is a prefix") << u"x2__:__CHANGE"_s << QStringList();
    }
    void dispatchByMode()
    {
        QFETCH(QString, update);
        QFETCH(QStringList, called);
        // Registered in this order; callbacks run in registration order.
        Tile change(u"change"_s), meta(u"meta"_s), always(u"always"_s), value(u"value"_s), same(u"same"_s);
        // This order fixes the expected lists: for VALUE_CHANGE, always (third) runs before value
        // (fourth).
        const std::pair<Tile *, StateUpdateMode> pairs[] = {
            {&change, StateUpdateMode::CHANGE}, {&meta, StateUpdateMode::META},
            {&always, StateUpdateMode::ALWAYS}, {&value, StateUpdateMode::VALUE_CHANGE},
            {&same, StateUpdateMode::SAME_STATE}};
        for (const auto &[tile, mode] : pairs)
            wait(Listeners::addStateUpdateListener(u"x"_s, Listener(tile, &Tile::refresh), mode, false));
        // Drops the add calls from the record so the count below covers the dispatch alone.
        host->clear();
        notify(update);
        settle();
        QCOMPARE(journal, called);
        // The registry only looks; it never calls the host.
        QCOMPARE(host->calls().size(), 0);
    }

    void dispatchLogsEachListenerCalled()
    {
        Tile a(u"a"_s);
        wait(Listeners::addStateUpdateListener(u"x"_s, Listener(&a, &Tile::refresh), StateUpdateMode::ALWAYS, false));
        // Each registration carries a number, which the debug line names together with the mode
        // and the id.
        const quint64 number = Listeners::registrations(u"x"_s).front().number;
        notify(u"x__:__META"_s);
        QVERIFY(host->waitForLog(u"debug"_s, u"Calling StateUpdateMode.ALWAYS listener "_s + QString::number(number) +
                                                 u" for x"_s));
        // The dispatcher itself writes no line for an update.
        QVERIFY(host->logs(u"debug"_s).filter(u"notifyStateUpdated"_s).isEmpty());
    }

    void updateWithoutSeparatorIsReportedAndCallsNobody()
    {
        Tile a(u"a"_s);
        wait(Listeners::addStateUpdateListener(u"x"_s, Listener(&a, &Tile::refresh), StateUpdateMode::ALWAYS, false));
        // Without the separator the update is logged as an error and dispatched to nobody, yet the
        // host still gets Success.
        notify(u"xCHANGE"_s); // the host still gets its answer
        QVERIFY(host->waitForLog(u"error"_s, u"State update \"xCHANGE\" has no \"__:__\""_s));
        QVERIFY(journal.isEmpty());
        // A null argument is not dispatched at all.
        const host::MethodResult r = host->callUi(u"listeners::notifyStateUpdated"_s, host::Value());
        QCOMPARE(int(r.kind), int(host::MethodResult::Kind::Success));
        QVERIFY(host->waitForLog(u"warn"_s, u"Call to listeners::notifyStateUpdated without arguments"_s));
        settle();
        QVERIFY(journal.isEmpty());
    }

    // The heart of the lock: an update that arrives while an add waits for the
    // host is answered at once but dispatched only after the add has finished,
    // and operations queued behind it keep their order.
    void updateDuringAnAddIsDispatchedAfterIt()
    {
        Tile a(u"a"_s), b(u"b"_s);
        host->hold(u"listeners::addStateUpdateListener"_s);
        // The held add keeps the lock while it waits for its host answer.
        const Started add =
            start(Listeners::addStateUpdateListener(u"x"_s, Listener(&a, &Tile::refresh), StateUpdateMode::CHANGE, false),
                  u"add done"_s);
        QVERIFY(host->waitForCall(u"listeners::addStateUpdateListener"_s));
        notify(u"x__:__CHANGE"_s); // answered although the add holds the lock
        // A remove started after the update queues behind it.
        const Started remove = start(Listeners::removeStateUpdateListener(u"x"_s, Listener(&a, &Tile::refresh)),
                                     u"remove done"_s);
        // After settling, the update has not been dispatched and the add is still pending.
        settle();
        QVERIFY(journal.isEmpty());
        QVERIFY(!*add.done);

        // Releasing the add lets the queued pieces run in arrival order: the add finishes, the
        // update reaches a, then the remove runs.
        QVERIFY(host->release(u"listeners::addStateUpdateListener"_s, QString()));
        QTRY_VERIFY(*remove.done);
        QCOMPARE(journal, QStringList({u"add done"_s, u"a"_s, u"remove done"_s}));
        // The dispatch sends nothing to the host, so only the add and the remove are recorded.
        QCOMPARE(host->methods(), QStringList({u"listeners::addStateUpdateListener"_s,
                                               u"listeners::removeStateUpdateListener"_s}));
        QVERIFY(add.error->isEmpty());
    }

    // What listeners add or remove while an update is dispatched counts from
    // the next update.
    void changesMadeByListenersCountFromTheNextUpdate()
    {
        Tile added(u"added"_s);
        // The listener holds a shared pointer to itself so it can remove itself; the assignment at
        // the end breaks that ownership cycle.
        auto self = std::make_shared<Listener>();
        QObject owner;
        *self = Listener(&owner, [self, &added] {
            journal << u"first"_s;
            // Both changes are started detached from inside the dispatch and queue behind it, so
            // the running update does not see them.
            runDetached(Listeners::addStateUpdateListener(u"x"_s, Listener(&added, &Tile::refresh),
                                                          StateUpdateMode::CHANGE, false));
            runDetached(Listeners::removeStateUpdateListener(u"x"_s, *self));
        });
        wait(Listeners::addStateUpdateListener(u"x"_s, *self, StateUpdateMode::CHANGE, false));
        notify(u"x__:__CHANGE"_s);
        settle();
        // The first update reaches only the original listener; the second reaches only the added
        // one.
        QCOMPARE(journal, QStringList{u"first"_s});
        notify(u"x__:__CHANGE"_s);
        settle();
        QCOMPARE(journal, QStringList({u"first"_s, u"added"_s}));
        *self = Listener(); // break the cycle
    }

    void aTileGoneBeforeItsUpdateIsSkippedAndRemoved()
    {
        Tile stays(u"stays"_s);
        auto gone = std::make_unique<Tile>(u"gone"_s, u"x"_s); // removes itself when destroyed
        wait(Listeners::addStateUpdateListener(u"x"_s, Listener(gone.get(), &Tile::refresh), StateUpdateMode::CHANGE,
                                               false));
        // Holding the second add keeps the lock taken while the update arrives.
        host->hold(u"listeners::addStateUpdateListener"_s);
        (void)start(Listeners::addStateUpdateListener(u"x"_s, Listener(&stays, &Tile::refresh),
                                                      StateUpdateMode::CHANGE, false));
        // Waits for the second add call; the first came from the gone tile's registration.
        QVERIFY(host->waitForCall(u"listeners::addStateUpdateListener"_s, 2));
        notify(u"x__:__CHANGE"_s); // waits for the lock with the gone tile still registered
        gone.reset();              // its removal queues behind the update
        QVERIFY(host->release(u"listeners::addStateUpdateListener"_s, QString()));
        // When the update runs, the gone tile's listener is dead and skipped; its queued removal
        // then leaves one registration for x.
        QTRY_COMPARE(int(Listeners::registrations(u"x"_s).size()), 1);
        QCOMPARE(journal, QStringList{u"stays"_s});
        // Another listener of x remains, so the host keeps watching it.
        QCOMPARE(host->count(u"listeners::removeStateUpdateListener"_s), 0);
    }

    void aFailingListenerDoesNotStopTheOthers()
    {
        QObject owner;
        Tile after(u"after"_s), async(u"async"_s);
        // A listener that throws at once, one whose task fails later and a plain one are
        // registered in that order.
        const Listener throwing(&owner, [] { throw VeltranoError(u"listener broke"_s); });
        wait(Listeners::addStateUpdateListener(u"x"_s, throwing, StateUpdateMode::CHANGE, false));
        wait(Listeners::addStateUpdateListener(u"x"_s, Listener(&async, &Tile::failLater), StateUpdateMode::CHANGE,
                                               false));
        wait(Listeners::addStateUpdateListener(u"x"_s, Listener(&after, &Tile::refresh), StateUpdateMode::CHANGE,
                                               false));
        notify(u"x__:__CHANGE"_s);
        // Both failures end up as error log lines, and the last listener still runs.
        QVERIFY(host->waitForLog(u"error"_s, u"listener broke"_s));
        QVERIFY(host->waitForLog(u"error"_s, u"refresh of async failed"_s));
        QCOMPARE(journal, QStringList{u"after"_s});
    }

    // --- pollers

    void pollersNotifyReadsTheStatusAndCallsEachListenerOnce()
    {
        Tile first(u"first"_s), second(u"second"_s);
        // add returns true for a new listener and false for one already present.
        QVERIFY(Pollers::listeners.add(Listener(&first, &Tile::refresh)));
        QVERIFY(Pollers::listeners.add(Listener(&second, &Tile::refresh)));
        QVERIFY(!Pollers::listeners.add(Listener(&first, &Tile::refresh))); // already there
        host->reply(u"pollers::connectionProblem"_s, u"true"_s);

        // The poll notification reads the connection status, then calls each listener once in the
        // order added.
        const host::MethodResult r = host->callUi(u"pollers::notify"_s, host::Value(u"poll"_s));
        QCOMPARE(int(r.kind), int(host::MethodResult::Kind::Success));
        QTRY_COMPARE(journal, QStringList({u"first"_s, u"second"_s}));
        QVERIFY(Pollers::connectionProblem);
        // The status read is the first host call and goes out with an empty argument text.
        QCOMPARE(host->calls().constFirst().argText, u""_s);

        host->reply(u"pollers::connectionProblem"_s, u"TRUE"_s); // only the exact text counts
        QVERIFY(Pollers::listeners.remove(Listener(&first, &Tile::refresh)));
        wait(Pollers::refresh());
        // The capitalised answer counts as false; the removed listener is no longer called, so
        // only second is added to the journal.
        QVERIFY(!Pollers::connectionProblem);
        QCOMPARE(journal, QStringList({u"first"_s, u"second"_s, u"second"_s}));
    }

    void failingStatusReadChangesNothing()
    {
        Tile a(u"a"_s);
        Pollers::listeners.add(Listener(&a, &Tile::refresh));
        // Preset to true so an unchanged flag can be seen.
        Pollers::connectionProblem = true;
        host->replyError(u"pollers::connectionProblem"_s, u"Poller stopped"_s);
        // A failed status read throws from refresh, leaves the flag as it was and calls no
        // listener.
        QVERIFY_THROWS_EXCEPTION(HostError, wait(Pollers::refresh()));
        QVERIFY(Pollers::connectionProblem);
        QVERIFY(journal.isEmpty());
        // From the host, the failure is reported, not answered as an error.
        const host::MethodResult r = host->callUi(u"pollers::notify"_s, host::Value(u"x"_s));
        QCOMPARE(int(r.kind), int(host::MethodResult::Kind::Success));
        QVERIFY(host->waitForLog(u"error"_s, u"Poller stopped"_s));
        QVERIFY(journal.isEmpty());
    }

    void pollersNotifyWithoutArgumentDoesNothing()
    {
        // Even with a status answer ready, a null argument skips the read entirely, as the zero
        // count below shows.
        host->reply(u"pollers::connectionProblem"_s, u"true"_s);
        (void)host->callUi(u"pollers::notify"_s, host::Value());
        QVERIFY(host->waitForLog(u"warn"_s, u"Call to pollers::notify without arguments"_s));
        settle();
        QCOMPARE(host->count(u"pollers::connectionProblem"_s), 0);
        QVERIFY(!Pollers::connectionProblem);
    }

    void pollerListenerOfAGoneScreenIsSkipped()
    {
        auto screen = std::make_unique<Tile>(u"screen"_s);
        Tile stays(u"stays"_s);
        Pollers::listeners.add(Listener(screen.get(), &Tile::refresh));
        Pollers::listeners.add(Listener(&stays, &Tile::refresh));
        // After this reset the screen's listener is dead and refresh skips it.
        screen.reset();
        host->reply(u"pollers::connectionProblem"_s, u"false"_s);
        wait(Pollers::refresh());
        QCOMPARE(journal, QStringList{u"stays"_s});
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, which provides the event loop that
// the timers and coroutines need.
QTEST_GUILESS_MAIN(TestListeners)
#include "test_listeners.moc"
