// The tile factory (which views an item gets, warnings, debug placeholders,
// PDF on desktop, action buttons and screen titles), the item life cycle
// against a scripted host (listener registered once without a call right
// away, refresh, dynamic visibility, removal of every listener when the view
// goes, tiles without id, host errors, no new item once started) and the
// sizes of SizedWidget.
#include "test_widgets_fixture.h"

#include "buttons/device_button.h"
#include "buttons/device_button_layout.h"
#include "model/gc.h"
#include "model/listeners.h"
#include "utils/mc.h"
#include "wait_task.h"
#include "widgets/abstract_widget.h"
#include "widgets/placeholder_widget.h"
#include "widgets/sized_widget.h"
#include "widgets/widgets.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {
QStringList describe(const QList<WidgetView> &views)
{
    QStringList out;
    for (const WidgetView &v : views) {
        QString line = v.view + u'(' + v.itemId + u')';
        if (v.fullScreen) line += u" full"_s;
        if (!v.text.isEmpty()) line += u" \""_s + v.text + u'"';
        out << line;
    }
    return out;
}

// A tile that counts its refreshes.
class CountingState : public AbstractWidgetState {
public:
    // This is incremented before the base refresh runs, so it counts every pass, including the
    // first one made when the tile starts.
    int refreshes = 0;

protected:
    // The override counts the pass and then hands over to the base. The tests rely on the base
    // still running, because the rebuilt signal and the visibility checks come from it.
    QCoro::Task<void> refresh() override
    {
        ++refreshes;
        co_await AbstractWidgetState::refresh();
    }
};

// A tile that also follows its item's META updates with a listener of its own.
class MetaWatchingState : public AbstractWidgetState {
public:
    // This counts only the calls of this state's own META listener. The base CHANGE listener never
    // touches it.
    int metaUpdates = 0;

protected:
    QCoro::Task<void> init() override
    {
        // The watch may resume after the state has been deleted. The QPointer turns null in that
        // case, and the base init is skipped rather than run on a dead object.
        QPointer<MetaWatchingState> self(this);
        // This adds a second registration for the same item, in META mode, next to the base's
        // CHANGE one. That is why removesEveryListenerItRegistered expects two registrations.
        co_await watch(itemId(), false, StateUpdateMode::META, Listener(this, [this] { ++metaUpdates; }));
        if (!self) co_return;
        co_await AbstractWidgetState::init();
    }
};
} // namespace

// Each test gets a new ItemHost from init(). cleanup() puts the global debug flag and desktop
// override back before dropping the host.
class TestWidgets : public QObject {
    Q_OBJECT

private:
    // The host is owned per test. It is replaced in init() and released at the end of cleanup().
    std::unique_ptr<ItemHost> host;

private slots:
    void init()
    {
        // start() points the bridge at this host and resets listeners and debug mode. The override
        // then makes each test behave as a phone unless a row sets otherwise.
        host = ItemHost::start();
        GC::setDesktopOverride(false);
    }

    void cleanup()
    {
        // The globals are restored here because the static GC flags outlive the test. A row that
        // set debug or desktop would otherwise leak into the next test.
        GC::isDebug = false;
        GC::setDesktopOverride(std::nullopt);
        host.reset();
    }

    void buildsTheViewsOfAType_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("showHeader");
        QTest::addColumn<bool>("fullScreen");
        QTest::addColumn<QStringList>("views");
        // This builds the expected result for a single view on item w. For example,
        // one("ClockWidget") gives {"ClockWidget(w)"}.
        const auto one = [](const QString &v) { return QStringList{v + u"(w)"_s}; };
        QTest::newRow("presets") << u"AdvancedPresetsWidget"_s << false << false << one(u"AdvancedPresetsWidget"_s);
        QTest::newRow("schema") << u"AdvancedSchemaWidget"_s << false << false << one(u"AdvancedSchemaWidget"_s);
        QTest::newRow("thermostat") << u"AdvancedThermostat"_s << false << false
                                    << one(u"AdvancedThermostatDeviceWidget"_s);
        QTest::newRow("analog") << u"AnalogDevice"_s << false << false << one(u"AnalogDeviceWidget"_s);
        QTest::newRow("clock") << u"ClockWidget"_s << false << false << one(u"ClockWidget"_s);
        QTest::newRow("favourites") << u"FavoritesWidget"_s << false << false << one(u"FavoritesWidget"_s);
        QTest::newRow("html") << u"HtmlWidget"_s << false << false << one(u"HtmlWidget"_s);
        QTest::newRow("image") << u"ImageWidget"_s << false << false << one(u"ImageWidget"_s);
        QTest::newRow("links") << u"LinksWidget"_s << false << false << one(u"LinksWidget"_s);
        QTest::newRow("navigation") << u"NavigationWidget"_s << false << false << one(u"NavigationWidget"_s);
        QTest::newRow("pdf on a phone") << u"PdfWidget"_s << false << false << one(u"PdfWidget"_s);
        // The row asks for full screen, yet the expected view carries no " full" suffix. A
        // scheduler is therefore built the same way either way.
        QTest::newRow("scheduler, never full screen") << u"ClimatixScheduler"_s << false << true
                                                      << one(u"scheduler/SchedulerWidget"_s);
        QTest::newRow("trends") << u"TrendsWidget"_s << false << false << one(u"TrendsWidget"_s);
        QTest::newRow("weather") << u"WeatherWidget"_s << false << false << one(u"WeatherWidget"_s);
        // Here the type name and the view differ: an alarm manager becomes an AlarmsWidget view
        // marked full.
        QTest::newRow("alarm manager full screen") << u"AlarmManagerDevice"_s << false << true
                                                   << QStringList{u"AlarmsWidget(w) full"_s};
        QTest::newRow("alarms tile") << u"AlarmsWidget"_s << false << false << one(u"AlarmsWidget"_s);
        // With showHeader set, a HeaderWidget view on the same item comes before the type's own
        // view.
        QTest::newRow("header first") << u"ClockWidget"_s << true << false
                                      << QStringList{u"HeaderWidget(w)"_s, u"ClockWidget(w)"_s};
        QTest::newRow("header item with its flag") << u"HeaderWidget"_s << true << false << one(u"HeaderWidget"_s);
        // A HeaderWidget item whose flag is off builds no view at all.
        QTest::newRow("header item without its flag") << u"HeaderWidget"_s << false << false << QStringList{};
    }

    void buildsTheViewsOfAType()
    {
        QFETCH(QString, type);
        QFETCH(bool, showHeader);
        QFETCH(bool, fullScreen);
        QFETCH(QStringList, views);
        // The row's type text is turned into a WidgetType by fromName, and the item id is fixed at
        // w to match one().
        const WidgetInfo info(u"w"_s, QString(), fromName<WidgetType>(type), showHeader, WidgetSize::DEFAULT);
        QCOMPARE(describe(Widgets::buildWidget(info, fullScreen)), views);
        // Warnings reach the host through the channel after the build returns. Without the wait,
        // an empty log could pass before a warning arrives.
        QTest::qWait(20);
        QVERIFY(host->logs(u"warn"_s).isEmpty());
    }

    // The PDF tile draws on desktops as on phones (the toolkit's renderer runs on both), in
    // release and debug builds alike, and nothing is refused with a warning.
    void pdfIsBuiltOnEveryPlatform_data()
    {
        QTest::addColumn<bool>("desktop");
        QTest::addColumn<bool>("debug");
        QTest::newRow("desktop release") << true << false;
        QTest::newRow("desktop debug") << true << true;
        QTest::newRow("phone debug") << false << true;
    }

    void pdfIsBuiltOnEveryPlatform()
    {
        QFETCH(bool, desktop);
        QFETCH(bool, debug);
        GC::setDesktopOverride(desktop);
        // This row combination (desktop or not, debug or not) is the one the factory must not
        // refuse.
        GC::isDebug = debug;
        const WidgetInfo info(u"doc"_s, QString(), WidgetType::PdfWidget, false, WidgetSize::DEFAULT);
        QCOMPARE(describe(Widgets::buildWidget(info)), QStringList{u"PdfWidget(doc)"_s});
        (void)waitTask(MC::call(u"test::roundTrip"_s));
        // The call above has no scripted answer, so the host answers null. Waiting for that reply
        // stands in for a fixed delay before the warning log is read.
        QVERIFY(host->logs(u"warn"_s).isEmpty());
    }

    void unknownTypeShowsTheIdAndWarnsInDebug()
    {
        GC::isDebug = true;
        // The info carries no type (nullopt), so the factory falls back to a DebugPlaceholder
        // showing "WIDGET odd". The warning then names the type the host reports for odd.
        host->set(u"topologyItem::type"_s, u"odd"_s, u"SpaceWidget"_s);
        const WidgetInfo info(u"odd"_s, QString(), std::nullopt, false, WidgetSize::DEFAULT);
        QCOMPARE(describe(Widgets::buildWidget(info)), QStringList{u"DebugPlaceholder() \"WIDGET odd\""_s});
        QVERIFY(host->waitForLog(u"warn"_s, u"Widget odd cannot be rendered (type SpaceWidget not implemented)"_s));
    }

    void onlyAnAlarmManagerHasAFabAndATitle()
    {
        // The third argument picks the title: false gives "Alarms" and true gives "Alarm history".
        const AlarmWidgetInfo current(u"C-AlarmManager"_s, QString(), false);
        const AlarmWidgetInfo history(u"C-AlarmHistoryManager"_s, QString(), true);
        const WidgetInfo alarmsTile(u"tile"_s, QString(), WidgetType::AlarmsWidget, false, WidgetSize::DEFAULT);
        const WidgetInfo scheduler(u"sched"_s, QString(), WidgetType::ClimatixScheduler, false, WidgetSize::DEFAULT);

        const auto fab = Widgets::buildWidgetFab(current);
        QVERIFY(fab);
        QCOMPARE(fab->view, u"AlarmsWidgetFab"_s);
        QCOMPARE(fab->itemId, u"C-AlarmManager"_s);
        QCOMPARE(Widgets::buildWidgetScreenTitle(current)->text, u"Alarms"_s);
        QCOMPARE(Widgets::buildWidgetScreenTitle(history)->text, u"Alarm history"_s);

        // A plain alarms tile gets neither a FAB nor a title. Each refusal logs its own warning,
        // checked below.
        QVERIFY(!Widgets::buildWidgetFab(alarmsTile));
        QVERIFY(!Widgets::buildWidgetScreenTitle(alarmsTile));
        QVERIFY(host->waitForLog(u"warn"_s, u"Widget FAB tile cannot be rendered (type AlarmsWidget not implemented)"_s));
        QVERIFY(host->waitForLog(u"warn"_s, u"Widget tile has no screen title (type AlarmsWidget not implemented)"_s));

        // A scheduler has no title, and says nothing about it.
        host->clear();
        QVERIFY(!Widgets::buildWidgetScreenTitle(scheduler));
        QTest::qWait(20);
        QVERIFY(host->logs(u"warn"_s).isEmpty());
    }

    void registersOnceWithoutCallingRightAway()
    {
        // The host reports ClockWidget for w, which is what info()->type() must show once the
        // state is initialised.
        host->set(u"topologyItem::type"_s, u"w"_s, u"ClockWidget"_s);
        CountingState state;
        state.setItemId(u"w"_s);
        state.componentComplete();
        QTRY_VERIFY(state.initialised());
        QVERIFY(state.info());
        QCOMPARE(state.info()->type(), WidgetType::ClockWidget);
        // Either name is accepted, since the init line may carry the subclass or the base class
        // name.
        QVERIFY(host->waitForLog(u"debug"_s, u"CountingState w init"_s) ||
                host->waitForLog(u"debug"_s, u"AbstractWidgetState w init"_s));
        QTest::qWait(50); // a listener called right after registration would refresh once more
        // One refresh at start and none from registration. A second refresh here would mean the
        // listener was invoked straight away.
        QCOMPARE(state.refreshes, 1);
        QCOMPARE(host->count(u"listeners::addStateUpdateListener"_s), 1);
        const auto regs = Listeners::registrations(u"w"_s);
        QCOMPARE(regs.size(), size_t(1));
        // The single registration is in CHANGE mode, and its callback is the state's own
        // updateListener, the one the update below goes through.
        QCOMPARE(regs[0].mode, StateUpdateMode::CHANGE);
        QVERIFY(regs[0].callback == state.updateListener());

        // Each update refreshes through the same listener, and rebuilds.
        QSignalSpy rebuilt(&state, &AbstractWidgetState::rebuilt);
        // The key joins the item id and the mode with "__:__".
        waitTask(Listeners::notifyStateUpdated(u"w__:__CHANGE"_s));
        QTRY_COMPARE(state.refreshes, 2);
        QTRY_COMPARE(rebuilt.count(), 1);
        // Refreshing on an update does not register the listener again.
        QCOMPARE(host->count(u"listeners::addStateUpdateListener"_s), 1);
    }

    void removesItsListenerWhenItGoes()
    {
        // The state is heap-allocated so it can be deleted in the middle of the test, which is
        // what triggers the removal.
        auto *state = new CountingState;
        state->setItemId(u"w"_s);
        state->componentComplete();
        QTRY_VERIFY(state->initialised());
        delete state;
        // The removal reaches the host asynchronously, hence the QTRY wait for exactly one remove
        // call naming w.
        QTRY_COMPARE(host->count(u"listeners::removeStateUpdateListener"_s, u"w"_s), 1);
        QVERIFY(Listeners::registrations(u"w"_s).empty());
    }

    // Listeners of other modes and callbacks go through the same book: the
    // view removes each one when it goes, and the host hears it once.
    void removesEveryListenerItRegistered()
    {
        auto *state = new MetaWatchingState;
        state->setItemId(u"w"_s);
        state->componentComplete();
        QTRY_VERIFY(state->initialised());
        // There are two registrations and two add calls to the host: the base CHANGE listener and
        // the META listener from init().
        QCOMPARE(Listeners::registrations(u"w"_s).size(), size_t(2));
        QCOMPARE(host->count(u"listeners::addStateUpdateListener"_s, u"w"_s), 2);
        waitTask(Listeners::notifyStateUpdated(u"w__:__META"_s));
        QTRY_COMPARE(state->metaUpdates, 1);
        delete state;
        QTRY_VERIFY(Listeners::registrations(u"w"_s).empty());
        // Both registrations are gone, yet the host hears a single remove call for w.
        QTRY_COMPARE(host->count(u"listeners::removeStateUpdateListener"_s, u"w"_s), 1);
    }

    // Every item-bound view shows what it started with; a later change is
    // refused and logged, and one before the start is taken.
    void aStartedViewKeepsItsItem_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("warning");
        QTest::newRow("tile") << u"tile"_s << u"PlaceholderWidgetState w cannot change its item to v"_s;
        QTest::newRow("button") << u"button"_s << u"DeviceButton w cannot change its item to v"_s;
        QTest::newRow("layout") << u"layout"_s << u"DeviceButtonLayout cannot change its devices once started"_s;
    }

    void aStartedViewKeepsItsItem()
    {
        QFETCH(QString, kind);
        QFETCH(QString, warning);
        host->device(u"w"_s);
        // The state owns the view in both branches. The lambdas keep raw pointers, which stay
        // valid while the state is alive.
        std::unique_ptr<ItemViewState> state;
        std::function<void(const QString &)> give;
        std::function<QString()> shown;
        if (kind == u"layout"_s) {
            auto *layout = new DeviceButtonLayoutState;
            // A layout takes a list of devices rather than one id, and shows them joined by
            // commas, so one device reads back as just its id.
            give = [layout](const QString &id) { layout->setDevices({id}); };
            shown = [layout] { return layout->devices().join(u','); };
            state.reset(layout);
        } else {
            state.reset(kind == u"tile"_s ? static_cast<ItemViewState *>(new PlaceholderWidgetState)
                                          : new DeviceButtonState);
            give = [s = state.get()](const QString &id) { s->setItemId(id); };
            shown = [s = state.get()] { return s->itemId(); };
        }
        // Before start, each change is taken: v and then w leaves w.
        give(u"v"_s);
        give(u"w"_s);
        QCOMPARE(shown(), u"w"_s);
        state->componentComplete();
        QVERIFY(state->started());
        // After start, the change to v is refused, the item stays w, and the row's warning is
        // logged.
        give(u"v"_s);
        QCOMPARE(shown(), u"w"_s);
        QVERIFY(host->waitForLog(u"warn"_s, warning));
        QTRY_VERIFY(state->initialised());
    }

    void tileWithoutIdStillRefreshesOnce()
    {
        CountingState state;
        // The tile has no item id. It still starts and refreshes once, but it must send nothing to
        // the host.
        state.componentComplete();
        QTRY_VERIFY(state.initialised());
        QTest::qWait(20);
        QCOMPARE(state.refreshes, 1);
        QVERIFY(host->calls().isEmpty());
        // This state is deleted without componentComplete(). It never registered, so the host
        // receives no remove call.
        delete new CountingState; // never started: nothing to remove
        QTest::qWait(20);
        QVERIFY(host->calls().isEmpty());
    }

    void followsDynamicVisibility()
    {
        // The host reports w as having dynamic visibility and as currently hidden.
        host->set(u"topologyItem::hasDynamicVisibility"_s, u"w"_s, u"true"_s);
        host->set(u"topologyItem::dynamicallyVisible"_s, u"w"_s, u"false"_s);
        CountingState state;
        state.setItemId(u"w"_s);
        state.componentComplete();
        QTRY_VERIFY(state.initialised());
        // The hidden state comes from init's first refresh, yet the listener stays registered, as
        // the update below shows.
        QVERIFY(!state.isVisible());
        QVERIFY(host->waitForLog(u"debug"_s, u" w hidden (dynamic visibility)"_s));
        // Still registered: a later update shows it again.
        host->set(u"topologyItem::dynamicallyVisible"_s, u"w"_s, u"true"_s);
        waitTask(Listeners::notifyStateUpdated(u"w__:__CHANGE"_s));
        QTRY_VERIFY(state.isVisible());
        QVERIFY(host->waitForLog(u"debug"_s, u" w shown (dynamic visibility)"_s));
        // The cached question is asked once.
        QCOMPARE(host->count(u"topologyItem::hasDynamicVisibility"_s, u"w"_s), 1);
    }

    void hostErrorKeepsTheTile()
    {
        host->set(u"topologyItem::hasDynamicVisibility"_s, u"w"_s, u"true"_s);
        host->set(u"topologyItem::dynamicallyVisible"_s, u"w"_s, u"true"_s);
        CountingState state;
        state.setItemId(u"w"_s);
        state.componentComplete();
        QTRY_VERIFY(state.initialised());
        // From here on, dynamicallyVisible for w answers an error. The refresh logs a warning and
        // the tile keeps its last visibility.
        host->fail(u"topologyItem::dynamicallyVisible"_s, u"w"_s);
        waitTask(Listeners::notifyStateUpdated(u"w__:__CHANGE"_s));
        QVERIFY(host->waitForLog(u"warn"_s, u" w refresh failed"_s));
        QVERIFY(state.isVisible());
    }

    void sizedWidgetReserves_data()
    {
        QTest::addColumn<double>("inset");
        QTest::addColumn<bool>("dots");
        QTest::addColumn<bool>("problem");
        QTest::addColumn<double>("bottom");
        // The second argument to bottomReserve is 5 in every row. Plain gives just that 5, and an
        // inset of 30 without a problem gives 30 + 5 = 35.
        QTest::newRow("plain") << 0.0 << false << false << 5.0;
        QTest::newRow("inset") << 30.0 << true << false << 35.0;
        // Only dots and a down connection together add the larger reserve: 70 with no inset and 85
        // with an inset of 30. A down connection without dots still gives 5.
        QTest::newRow("dots, connection down, small inset") << 0.0 << true << true << 40.0 + 10 + 15 + 5;
        QTest::newRow("dots, connection down, large inset") << 30.0 << true << true << 55.0 + 10 + 15 + 5;
        QTest::newRow("connection down without dots") << 0.0 << false << true << 5.0;
    }

    void sizedWidgetReserves()
    {
        QFETCH(double, inset);
        QFETCH(bool, dots);
        QFETCH(bool, problem);
        QFETCH(double, bottom);
        QCOMPARE(SizedWidgetState::bottomReserve(inset, 5, dots, problem), bottom);
    }

    void sizedWidgetHeight()
    {
        // Without a value the top reserve is 110. With 56 and 6 it is their sum, 62.
        QCOMPARE(SizedWidgetState::topReserve(std::nullopt, 5), 110.0);
        QCOMPARE(SizedWidgetState::topReserve(56.0, 6), 62.0);
        // 640 - 110 - 5 = 525. For 150, 110 and 70 the difference would be -30, but the expected
        // result is 100.
        QCOMPARE(SizedWidgetState::availableHeight(640, 110, 5), 525.0);
        QCOMPARE(SizedWidgetState::availableHeight(150, 110, 70), 100.0);
    }
};

// QTEST_MAIN runs the slots under a Qt application. The moc include is needed because TestWidgets
// declares Q_OBJECT in a .cpp file.
QTEST_MAIN(TestWidgets)
#include "test_widgets.moc"
