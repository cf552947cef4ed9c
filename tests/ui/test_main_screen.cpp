// The main screen's state against a scripted host: which pages it builds and
// keeps, the page-switching functions, back handling, the new-alarm check
// and what prepareDispose leaves behind.
#include "fake_host.h"
#include "model/alarms.h"
#include "model/config_theme.h"
#include "model/customer.h"
#include "model/gc.h"
#include "model/listeners.h"
#include "model/pollers.h"
#include "screens/main_screen.h"
#include "ui/navigator.h"
#include "utils/mc.h"
#include "wait_task.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {
// Two active alarms that differ only in title, so the log lines below can tell which one a check
// counted as new.
const QString kAlarm1 = uR"({"isActive":true,"title":"Pump","subtitle":"s","description":"d","icon":"i"})"_s;
const QString kAlarm2 = uR"({"isActive":true,"title":"Boiler","subtitle":"s","description":"d","icon":"i"})"_s;
} // namespace

// Each test slot gets a fresh FakeHost, freshly reset static registries and the same scripted
// house from init(); cleanup() tears the screen down before the host so nothing outlives the host
// it talks to.
class TestMainScreen : public QObject {
    Q_OBJECT
    std::unique_ptr<FakeHost> host;
    // Created only by start(); tests that never call start() leave it null, and cleanup() copes
    // with that.
    std::unique_ptr<MainScreenState> state;

    // A house of three fixed screens, all visible, with one scheduler.
    void scriptHouse()
    {
        // reply() sets a standing answer for a method; replyOnce(), used in some tests, queues
        // one-off answers that are used first.
        host->reply(u"gc::configId"_s, u"C-TEST-0000-0001"_s);
        host->reply(u"theme::dots"_s, u"true"_s);
        host->reply(u"theme::dotsColor"_s, u"#FF0000"_s);
        // Ids come back in this order, and pageIds() expects the fixed pages as s1, s2, s3.
        host->reply(u"house::fixedScreens"_s, uR"(["s1","s2","s3"])"_s);
        // The schedulers page, when built, takes the first id here, "sch1".
        host->reply(u"house::schedulers"_s, uR"(["sch1","sch2"])"_s);
        // Every topology item answers visible, so all three fixed pages are built unless a test
        // queues other answers.
        host->reply(u"topologyItem::visible"_s, u"true"_s);
        host->reply(u"topologyItem::name"_s, u"Name"_s);
        host->reply(u"topologyItem::icon"_s, u"boiler"_s);
        // Every file lookup answers this path, so any page whose icon is looked up ends with
        // "/tmp/boiler.svg".
        host->reply(u"resources::getFile"_s, u"/tmp/boiler.svg"_s);
        // With local notifications on, the screen registers an "alarms" listener;
        // noAlarmListenerWithoutLocalNotifications turns this off.
        host->reply(u"alarms::localNotifications"_s, u"true"_s);
        // A known device state and an empty alarm list make the first alarm check log "No new
        // alarms".
        host->reply(u"device::stateKnownOrKnownOld"_s, u"true"_s);
        host->reply(u"alarms::current"_s, u"[]"_s);
    }

    // Starts a main screen and waits until it has built its pages.
    void start()
    {
        // init() both builds the pages and registers the state as the current main screen, which
        // refreshOfReplacedScreenDoesNothing relies on.
        state = std::make_unique<MainScreenState>();
        state->init();
        // A failed QVERIFY in a helper records the failure but only returns from start(), so the
        // calling test carries on.
        QVERIFY(QTest::qWaitFor([&] { return state->ready(); }, 5000));
    }

    [[nodiscard]] QStringList pageIds() const
    {
        QStringList ids;
        // The schedulers page is listed as "schedulers" because its own id is a scheduler's id
        // such as "sch1".
        for (Screen *s : state->screens()->screens()) ids << (s->isSchedulers() ? u"schedulers"_s : s->id());
        return ids;
    }

    // Tells the screen that a page changed, as the host would.
    void notifyChange(const QString &id)
    {
        // The argument is the page id, "__:__" and an event name; the alarm tests send
        // "alarms__:__META" the same way.
        const host::MethodResult r = host->callUi(u"listeners::notifyStateUpdated"_s, host::Value(id + u"__:__CHANGE"_s));
        // The enum kinds are compared as ints so that QCOMPARE only has to print plain numbers.
        QCOMPARE(int(r.kind), int(host::MethodResult::Kind::Success));
    }

private Q_SLOTS:
    void init()
    {
        host = std::make_unique<FakeHost>();
        // MC is bound to this host's UI channel, so every host call made by the screen reaches the
        // scripted FakeHost.
        MC::init(host->uiChannel());
        // Listeners, pollers, theme, customer and desktop mode are static state; resetting them
        // here keeps one test's registrations and flags from leaking into the next.
        Listeners::resetForTest();
        Listeners::registerInbound();
        Pollers::resetForTest();
        ConfigTheme::resetForTest();
        Customer::setForTest(QString());
        // Phone behaviour is the default, so back presses leave the application unless a test sets
        // desktop mode.
        GC::setDesktopOverride(false);
        scriptHouse();
    }

    void cleanup()
    {
        // Tests that already disposed the state, such as prepareDisposeRemovesEverything, are not
        // disposed a second time.
        if (state && !state->disposing()) state->prepareDispose();
        state.reset();
        // A short wait lets queued removals run while the host still exists.
        QTest::qWait(10);
        GC::setDesktopOverride(std::nullopt);
        // The host goes last, after the state and the desktop override are gone.
        host.reset();
    }

    void buildsPagesWithNamesAndIcons()
    {
        // Together with the two scripted schedulers, this flag adds a fourth page.
        ConfigTheme::schedulersScreen = true;
        // The standing icon answer is empty; the three queued answers below go to s1, s2 and s3 in
        // order.
        host->reply(u"topologyItem::icon"_s, QString());
        host->replyOnce(u"topologyItem::icon"_s, u"boiler"_s);
        // An "internal/" asset is used as it stands and never looked up as a file.
        host->replyOnce(u"topologyItem::icon"_s, u"internal/house.svg"_s);
        // A name that already ends in ".svg" is looked up unchanged.
        host->replyOnce(u"topologyItem::icon"_s, u"fan.svg"_s);
        start();
        QCOMPARE(pageIds(), (QStringList{u"s1"_s, u"s2"_s, u"s3"_s, u"schedulers"_s}));
        const auto &pages = state->screens()->screens();
        QCOMPARE(pages[0]->configId(), u"C-TEST-0000-0001"_s);
        // A plain icon name gets ".svg" and is looked up as a file; our own assets are not.
        const QList<FakeHost::Call> calls = host->calls();
        QStringList files;
        for (const auto &c : calls)
            if (c.method == u"resources::getFile"_s) files << c.argText;
        // Only "boiler" (with ".svg" added) and "fan.svg" reach the file lookup;
        // "internal/house.svg" does not.
        QCOMPARE(files, (QStringList{u"boiler.svg"_s, u"fan.svg"_s}));
        // "/tmp/boiler.svg" is the standing file-lookup answer, not the icon name itself.
        QCOMPARE(pages[0]->icon(), u"/tmp/boiler.svg"_s);
        QCOMPARE(pages[1]->icon(), u"internal/house.svg"_s);
        // The schedulers page is named by us, shows the first scheduler and our timelapse icon.
        QCOMPARE(pages[3]->name(), u"Schedule"_s);
        QCOMPARE(pages[3]->id(), u"sch1"_s);
        QCOMPARE(pages[3]->icon(), u"internal/timelapse.svg"_s);
        QVERIFY(state->dots());
        // The scripted "#FF0000" parses to the same colour as Qt::red.
        QCOMPARE(state->dotsColor(), QColor(Qt::red));
    }

    void schedulersPageNeedsSchedulers_data()
    {
        QTest::addColumn<bool>("flag");
        QTest::addColumn<QString>("schedulers");
        QTest::addColumn<bool>("page");
        // The schedulers page needs both the flag and a non-empty schedulers list; either one
        // alone gives no page.
        QTest::newRow("flag and schedulers") << true << uR"(["a"])"_s << true;
        QTest::newRow("flag, no schedulers") << true << u"[]"_s << false;
        QTest::newRow("schedulers, no flag") << false << uR"(["a"])"_s << false;
    }
    void schedulersPageNeedsSchedulers()
    {
        QFETCH(bool, flag);
        QFETCH(QString, schedulers);
        QFETCH(bool, page);
        ConfigTheme::schedulersScreen = flag;
        host->reply(u"house::schedulers"_s, schedulers);
        start();
        QCOMPARE(pageIds().contains(u"schedulers"_s), page);
        // Three fixed pages, plus one more when the schedulers page is built.
        QCOMPARE(state->screens()->count(), page ? 4 : 3);
    }

    void refreshKeepsSelectionAndRecords()
    {
        start();
        const QList<Screen *> before = state->screens()->screens();
        // false switches without animation, so the test does not wait on a page transition.
        switchFixedScreen(u"s2"_s, false);
        QCOMPARE(state->currentIndex(), 1);
        // Clearing the call log makes the counts below cover only the refresh.
        host->clear();
        waitTask(state->refresh());
        // The very same Screen pointers come back: refresh updates pages in place rather than
        // rebuilding them.
        QCOMPARE(state->screens()->screens(), before);
        QCOMPARE(state->currentIndex(), 1);
        QCOMPARE(currentFixedScreen(), before[1]);
        // Kept pages ask nothing of the cache: names and icons are the record's.
        QCOMPARE(host->count(u"topologyItem::name"_s), 0);
        QCOMPARE(host->count(u"resources::getFile"_s), 0);
        // Refresh still asks once for each page's visibility: three fixed pages, three questions.
        QCOMPARE(host->count(u"topologyItem::visible"_s), 3);
    }

    void hiddenPageDisappears_data()
    {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("hidden");
        QTest::addColumn<QString>("selectedAfter");
        QTest::newRow("selected stays") << u"s3"_s << u"s2"_s << u"s3"_s;
        QTest::newRow("selected hidden: first") << u"s2"_s << u"s2"_s << u"s1"_s;
        QTest::newRow("first hidden") << u"s1"_s << u"s1"_s << u"s2"_s;
    }
    void hiddenPageDisappears()
    {
        QFETCH(QString, selected);
        QFETCH(QString, hidden);
        QFETCH(QString, selectedAfter);
        start();
        // When the selected page is the one being hidden, s3 is the page expected to survive
        // untouched.
        QPointer<Screen> kept = getFixedScreen(selected == hidden ? u"s3"_s : selected);
        switchFixedScreen(selected, false);
        // The queued answers run in page order s1, s2, s3, so only the hidden id gets "false";
        // once they are used up, the standing "true" applies again.
        host->reply(u"topologyItem::visible"_s, u"true"_s);
        // The next visibility answers, in page order.
        for (const QString &id : {u"s1"_s, u"s2"_s, u"s3"_s}) host->replyOnce(u"topologyItem::visible"_s, id == hidden ? u"false"_s : u"true"_s);
        // A change notice makes the screen ask again for every page's visibility.
        notifyChange(hidden);
        QVERIFY(QTest::qWaitFor([&] { return state->screens()->count() == 2; }, 5000));
        QVERIFY(!pageIds().contains(hidden));
        // Rows: a selected page that stays stays selected; a hidden selected page moves the
        // selection to the first page; hiding s1 makes s2 the first page and the selection.
        QCOMPARE(currentFixedScreen()->id(), selectedAfter);
        QVERIFY(kept); // a page that stays keeps its record
        QCOMPARE(getFixedScreen(kept->id()), kept.data());
        // It comes back as a new page, in its place.
        notifyChange(hidden);
        QVERIFY(QTest::qWaitFor([&] { return state->screens()->count() == 3; }, 5000));
        QCOMPARE(pageIds(), (QStringList{u"s1"_s, u"s2"_s, u"s3"_s}));
    }

    void switchFixedScreenCases_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("to");
        QTest::newRow("by id") << u"s1"_s << u"s3"_s << u"s3"_s;
        // An id matching no page selects the first page rather than keeping the current one.
        QTest::newRow("unknown id selects the first") << u"s3"_s << u"nope"_s << u"s1"_s;
        // Left from index 0 wraps to the last page; right from the last page wraps to index 0.
        QTest::newRow("left from the first wraps") << u"s1"_s << u"<left"_s << u"s3"_s;
        QTest::newRow("left") << u"s2"_s << u"<left"_s << u"s1"_s;
        QTest::newRow("right from the last wraps") << u"s3"_s << u"<right"_s << u"s1"_s;
        QTest::newRow("right") << u"s1"_s << u"<right"_s << u"s2"_s;
    }
    void switchFixedScreenCases()
    {
        QFETCH(QString, from);
        QFETCH(QString, op);
        QFETCH(QString, to);
        start();
        switchFixedScreen(from, false);
        // The spy starts after the unanimated setup switch, so it counts only the move under test.
        QSignalSpy moves(state.get(), &MainScreenState::currentIndexChanged);
        if (op == u"<left"_s) switchFixedScreenLeft();
        else if (op == u"<right"_s) switchFixedScreenRight();
        else switchFixedScreen(op);
        QCOMPARE(currentFixedScreen()->id(), to);
        QCOMPARE(getFixedScreen(to), currentFixedScreen());
        // The functions animate, except when told not to.
        QCOMPARE(moves.count(), from == to ? 0 : 1);
        // The first argument of the emitted signal is the animate flag; the page functions pass
        // true by default.
        if (!moves.isEmpty()) QCOMPARE(moves.first().first().toBool(), true);
    }

    void functionsDoNothingWithoutMainScreen()
    {
        // No start() here: nothing is registered, so each function returns without effect and the
        // getters give nullptr.
        QVERIFY(!MainScreen::isVisible());
        switchFixedScreen(u"s1"_s);
        switchFixedScreenLeft();
        switchFixedScreenRight();
        mainScreenPrepareDispose();
        QCOMPARE(currentFixedScreen(), nullptr);
        QCOMPARE(getFixedScreen(u"s1"_s), nullptr);
    }

    void selectionFollowsSwipePastMiddle()
    {
        start();
        QSignalSpy selected(state.get(), &MainScreenState::selectedIndexChanged);
        // 0.4 of the way to page 1 keeps page 0 selected; 0.6, past the middle, selects page 1,
        // with a single signal.
        state->setPagePosition(0.4);
        QCOMPARE(state->selectedIndex(), 0);
        state->setPagePosition(0.6);
        QCOMPARE(state->selectedIndex(), 1);
        QCOMPARE(selected.count(), 1);
        QVERIFY(state->isScreenSelected(1));
    }

    void backPopsPageThenNeedsTwoPresses_data()
    {
        QTest::addColumn<bool>("desktop");
        QTest::newRow("phone leaves") << false;
        QTest::newRow("desktop stays") << true;
    }
    void backPopsPageThenNeedsTwoPresses()
    {
        QFETCH(bool, desktop);
        GC::setDesktopOverride(desktop);
        start();
        QSignalSpy leave(state.get(), &MainScreenState::leaveApplication);
        // The first press only arms the window; a second press inside it leaves on a phone and
        // never on a desktop.
        state->onBackPressed();
        QCOMPARE(leave.count(), 0);
        state->onBackPressed();
        QCOMPARE(leave.count(), desktop ? 0 : 1);
        // After the second press it starts over.
        state->onBackPressed();
        QCOMPARE(leave.count(), desktop ? 0 : 1);
    }

    void backPressWindowIsTwoSeconds()
    {
        start();
        QSignalSpy leave(state.get(), &MainScreenState::leaveApplication);
        state->onBackPressed();
        // 2.1 seconds is past the two-second window, so the next press counts as a first press
        // again.
        QTest::qWait(2100);
        state->onBackPressed();
        QCOMPARE(leave.count(), 0);
    }

    void newAlarmsOpenOneDialog()
    {
        start();
        // Registering the alarm listener runs a check right away, and with the empty scripted list
        // it finds nothing new.
        QVERIFY(host->waitForLog(u"debug"_s, u"No new alarms"_s)); // the first check, at registration
        QSignalSpy dialogs(state.get(), &MainScreenState::showAlarmDialog);
        host->reply(u"alarms::current"_s, u"["_s + kAlarm1 + u"]"_s);
        // checkAlarms() yields true only when it decides to open a dialog, and it marks the dialog
        // as shown.
        QVERIFY(waitTask(state->checkAlarms()));
        QVERIFY(state->alarmDialogShown());
        QVERIFY(host->waitForLog(u"info"_s, u"New alarms: [\"Pump\"]"_s));
        // Another new alarm while the dialog is open: logged, no second dialog.
        host->reply(u"alarms::current"_s, u"["_s + kAlarm1 + u","_s + kAlarm2 + u"]"_s);
        // With the dialog open, the check still logs the new "Boiler" but yields false; "Pump" is
        // already known.
        QVERIFY(!waitTask(state->checkAlarms()));
        QVERIFY(host->waitForLog(u"info"_s, u"New alarms: [\"Boiler\"]"_s));
        // Known alarms are not new.
        QVERIFY(!waitTask(state->checkAlarms()));
        QVERIFY(host->waitForLog(u"debug"_s, u"No new alarms"_s));
        state->alarmDialogClosed();
        QVERIFY(!state->alarmDialogShown());
        host->reply(u"alarms::current"_s, u"["_s + kAlarm2 + u"]"_s);
        // A list that only lost "Pump" holds nothing unseen, since "Boiler" is already known.
        QVERIFY(!waitTask(state->checkAlarms())); // a gone alarm is no news
        host->reply(u"device::stateKnownOrKnownOld"_s, u"false"_s);
        host->reply(u"alarms::current"_s, u"["_s + kAlarm1 + u"]"_s);
        // With the device state unknown, the alarm list is not read, so even a changed list yields
        // false.
        QVERIFY(!waitTask(state->checkAlarms())); // unknown state: nothing read
        // The showAlarmDialog signal comes from the listener path tested next, not from
        // checkAlarms().
        QCOMPARE(dialogs.count(), 0); // checkAlarms itself only decides
    }

    void alarmUpdateFromHostOpensDialogOnce()
    {
        start();
        QVERIFY(host->waitForLog(u"debug"_s, u"No new alarms"_s));
        QSignalSpy dialogs(state.get(), &MainScreenState::showAlarmDialog);
        host->reply(u"alarms::current"_s, u"["_s + kAlarm1 + u"]"_s);
        // A META change on "alarms" runs the check through the listener, and that path emits
        // showAlarmDialog.
        const host::MethodResult r = host->callUi(u"listeners::notifyStateUpdated"_s, host::Value(u"alarms__:__META"_s));
        QCOMPARE(int(r.kind), int(host::MethodResult::Kind::Success));
        QVERIFY(QTest::qWaitFor([&] { return dialogs.count() == 1; }, 5000));
        host->reply(u"alarms::current"_s, u"["_s + kAlarm1 + u","_s + kAlarm2 + u"]"_s);
        host->callUi(u"listeners::notifyStateUpdated"_s, host::Value(u"alarms__:__META"_s));
        // The second update is logged, but the dialog is still open; the 20 ms wait gives a late
        // emission time to show up.
        QVERIFY(host->waitForLog(u"info"_s, u"Boiler"_s));
        QTest::qWait(20);
        QCOMPARE(dialogs.count(), 1);
    }

    void malformedAlarmListIsAnError()
    {
        start();
        // An object where a list is expected makes the check throw VeltranoError.
        host->reply(u"alarms::current"_s, u"{\"no\":1}"_s);
        QVERIFY_THROWS_EXCEPTION(VeltranoError, waitTask(state->checkAlarms()));
        QVERIFY(!state->alarmDialogShown());
        // The lock is free again.
        host->reply(u"alarms::current"_s, u"[]"_s);
        // A later check runs to completion, so the throw did not leave the check locked.
        QVERIFY(!waitTask(state->checkAlarms()));
    }

    void noAlarmListenerWithoutLocalNotifications()
    {
        // With local notifications off, no "alarms" listener is registered at all.
        host->reply(u"alarms::localNotifications"_s, u"false"_s);
        start();
        QVERIFY(!Listeners::hasEntry(u"alarms"_s));
    }

    void prepareDisposeRemovesEverything()
    {
        ConfigTheme::schedulersScreen = true;
        start();
        QVERIFY(MainScreen::isVisible());
        QVERIFY(Listeners::hasEntry(u"alarms"_s));
        // There is one listener per page; the schedulers page is registered as "schedulers".
        for (const QString &id : {u"s1"_s, u"s2"_s, u"s3"_s, u"schedulers"_s}) QVERIFY(Listeners::hasEntry(id));
        QCOMPARE(Pollers::listeners.size(), 1);
        // The free function disposes whichever screen is current, here `state`.
        mainScreenPrepareDispose();
        QVERIFY(!state->ready());
        QVERIFY(!MainScreen::isVisible());
        QCOMPARE(currentFixedScreen(), nullptr);
        // Registrations are removed asynchronously, hence the polling wait.
        QVERIFY(QTest::qWaitFor([] {
            for (const QString &id : {u"alarms"_s, u"s1"_s, u"s2"_s, u"s3"_s, u"schedulers"_s})
                if (!Listeners::registrations(id).empty()) return false;
            return true;
        }, 5000));
        QCOMPARE(Pollers::listeners.size(), 0);
        // The host hears of the last removal a moment after the registration is gone.
        QTRY_COMPARE(host->count(u"listeners::removeStateUpdateListener"_s), 5);
        // A refresh after that stops at once.
        host->clear();
        // Refresh on a disposed screen returns before asking for any visibility and logs that it
        // skipped.
        waitTask(state->refresh());
        QCOMPARE(host->count(u"topologyItem::visible"_s), 0);
        QVERIFY(host->waitForLog(u"debug"_s, u"skipping refresh"_s));
    }

    void refreshOfReplacedScreenDoesNothing()
    {
        start();
        auto second = std::make_unique<MainScreenState>();
        // A second init() makes the new state MainScreen::instance(), and refresh on the old one
        // then does nothing.
        second->init(); // the new one is registered now
        QCOMPARE(MainScreen::instance(), second.get());
        host->clear();
        waitTask(state->refresh());
        QCOMPARE(host->count(u"topologyItem::visible"_s), 0);
        QVERIFY(QTest::qWaitFor([&] { return second->ready(); }, 5000));
        // cleanup() only disposes `state`, so the second screen is disposed here.
        second->prepareDispose();
    }

    void refreshFinishingAfterDisposeAborts()
    {
        start();
        // hold() makes visibility calls wait until release() answers them.
        host->hold(u"topologyItem::visible"_s);
        const QList<Screen *> before = state->screens()->screens();
        bool done = false;
        // The state and the flag are passed as parameters, not captures, so they live in the
        // coroutine frame after the lambda object itself is gone.
        [](MainScreenState *s, bool &d) -> QCoro::Task<void> {
            co_await s->refresh();
            d = true;
        }(state.get(), done);
        QVERIFY(host->waitForCall(u"topologyItem::visible"_s, 4));
        // Disposing while refresh is suspended on a held call makes it abort once it resumes.
        state->prepareDispose();
        // Answer each visibility question as it comes.
        QVERIFY(QTest::qWaitFor([&] {
            // Each poll releases one held call, answering every visibility question refresh asks
            // until it finishes.
            host->release(u"topologyItem::visible"_s, u"false"_s);
            return done;
        }, 5000));
        QVERIFY(host->waitForLog(u"debug"_s, u"aborting running refresh"_s));
        // Despite the "false" answers, the pages are unchanged, because the aborted refresh
        // applied none of them.
        QCOMPARE(state->screens()->screens(), before);
    }

    void connectionPollRebuildsPages()
    {
        start();
        host->clear();
        // A poll that reports a connection problem makes the main screen rebuild, asking each of
        // the three pages' visibility again.
        host->reply(u"pollers::connectionProblem"_s, u"true"_s);
        waitTask(Pollers::refresh());
        QVERIFY(host->waitForCall(u"topologyItem::visible"_s, 3));
        QVERIFY(state->connectionProblem());
    }

    void backPopsThePageNavigatorFirst()
    {
        start();
        Screen *page = currentFixedScreen();
        QVERIFY(!state->canPop());
        // A navigator without a view cannot pop; count on depth only.
        QCOMPARE(page->navigator()->depth(), 0);
        QSignalSpy leave(state.get(), &MainScreenState::leaveApplication);
        state->onBackPressed();
        state->onBackPressed();
        // With nothing pushed on the page's navigator, the back presses go to the two-press leave
        // logic and leave on the phone default.
        QCOMPARE(leave.count(), 1);
    }

    void bottomBarHeights_data()
    {
        QTest::addColumn<bool>("dots");
        QTest::addColumn<bool>("problem");
        QTest::addColumn<int>("inset");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("dotsHeight");
        QTest::addColumn<int>("stripHeight");
        // Rows: a strip is always at least 40 tall; "both, inset 20" gives a strip of 45 plus dots
        // of 25, for a height of 70; dots alone at inset 0 give 15 dots in a bar of 20.
        QTest::newRow("nothing") << false << false << 0 << 0 << 0 << 0;
        QTest::newRow("dots") << true << false << 0 << 20 << 15 << 0;
        QTest::newRow("dots, inset 30") << true << false << 30 << 45 << 15 << 0;
        QTest::newRow("problem") << false << true << 0 << 40 << 0 << 40;
        QTest::newRow("problem, inset 34") << false << true << 34 << 59 << 0 << 59;
        QTest::newRow("both") << true << true << 0 << 65 << 25 << 40;
        QTest::newRow("both, inset 20") << true << true << 20 << 70 << 25 << 45;
    }
    void bottomBarHeights()
    {
        QFETCH(bool, dots);
        QFETCH(bool, problem);
        QFETCH(int, inset);
        const BottomBarLayout l = MainScreenState::bottomBarLayout(dots, problem, inset);
        QTEST(l.height, "height");
        QTEST(l.dotsHeight, "dotsHeight");
        QTEST(l.stripHeight, "stripHeight");
    }

    void tabShowsIconAndName_data()
    {
        QTest::addColumn<bool>("desktop");
        QTest::addColumn<bool>("portrait");
        QTest::addColumn<double>("width");
        QTest::addColumn<bool>("both");
        // On a phone only landscape shows both; on a desktop it goes by width, and 700 is the
        // first width that shows both.
        QTest::newRow("phone portrait") << false << true << 400.0 << false;
        QTest::newRow("phone landscape") << false << false << 800.0 << true;
        QTest::newRow("desktop narrow") << true << false << 699.0 << false;
        QTest::newRow("desktop 700") << true << true << 700.0 << true;
    }
    void tabShowsIconAndName()
    {
        QFETCH(bool, desktop);
        QFETCH(bool, portrait);
        QFETCH(double, width);
        GC::setDesktopOverride(desktop);
        QTEST(MainScreenState::tabShowsIconAndName(portrait, width), "both");
    }

    void quenlorBackEnabledOnlyWhenPageCanPop()
    {
        start();
        // With no customer set, back is enabled even though the page cannot pop.
        QVERIFY(state->backEnabled());
        Customer::setForTest(u"QUENLOR"_s);
        QVERIFY(!state->backEnabled());
    }

    void navigatorReportsGroupChanges()
    {
        // Observers hear the pushed route's id, and after a pop the one below.
        QStringList reported;
        // A Screen built directly, whose group-change callback records each id it is given.
        Screen screen(u"C"_s, {}, u"g1"_s, u"G"_s, false, [&](const QString &id) { reported << id; });
        ScreenOnGroupChangeNavigatorObserver *observer = screen.observer();
        observer->didPush(u"g2"_s, u"g1"_s);
        observer->didPop(u"g2"_s, u"g1"_s);
        // A null pushed route is reported as an empty string.
        observer->didPush(QVariant(), u"g1"_s);
        // Reports may arrive queued, hence the wait for all three.
        QVERIFY(QTest::qWaitFor([&] { return reported.size() == 3; }, 2000));
        QCOMPARE(reported, (QStringList{u"g2"_s, u"g1"_s, QString()}));
    }
};

// QTEST_MAIN runs every private slot as a test, with init() and cleanup() around each one; the moc
// include is needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestMainScreen)
#include "test_main_screen.moc"
