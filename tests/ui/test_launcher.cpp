// The launcher's host-call sequences against a scripted host: from the home
// page to the list and the ID entry, loading a known and a new configuration,
// the controller pages (shown, saved by themselves, skipped), the licence
// agreement, the progress of the item check, the reactivation outcomes and
// what a failure does.
#include "test_launcher_fixture.h"
#include "model/host_answer.h"
#include "wait_task.h"

#include <QAbstractItemModelTester>
#include <QQmlExtensionPlugin>
#include <QSignalSpy>

Q_IMPORT_QML_PLUGIN(VeltranoPlugin)

using namespace Qt::StringLiterals;

namespace {
const QString kId = u"C-1234-ABCD-5678"_s;
}

// Each slot drives the launcher through the fixture f. Its host double answers named calls with
// scripted strings. A slot then checks the order and arguments of those calls, the route, the page
// state and the toast. init and cleanup run around every test function and every data row, so
// scripts never carry over between them.
class TestLauncher : public QObject {
    Q_OBJECT
    LauncherFixture f;

    // A configuration set up before, whose disabled devices are stored: no connect, no pairing.
    void scriptKnownConfig()
    {
        // true sends the loader down the path for a configuration set up before, which skips
        // config::setInitialized and the controller pages.
        f.host->reply(u"config::initialized"_s, u"true"_s);
        f.host->reply(u"config::loadCached"_s, u"true"_s);
        // false means no stored update. Together with the stored disabled devices, this keeps the
        // load from calling pairing::fetchAllControllers, as idRoute checks.
        f.host->reply(u"config::applyStoredUpdate"_s, u"false"_s);
        f.host->reply(u"pollers::hasStoredDisabledDevices"_s, u"true"_s);
        f.host->reply(u"pollers::disableDevices"_s, u"true"_s);
        // Without a licence, the licence page is only passed through, so the load goes on to the
        // notification check.
        f.host->reply(u"config::hasEula"_s, u"false"_s);
        f.host->reply(u"alarms::cloudNotifications"_s, u"false"_s);
        // PAIRED is the answer that leads to no follow-up calls after reactivation (see
        // reactivation's first row).
        f.host->reply(u"pairing::reactivate"_s, u"PAIRED"_s);
    }

private slots:
    void init() { f.setUp(); }
    void cleanup() { f.tearDown(); }

    // The home page asks config::lastConfigId first. Unscripted here, that answer leads to the ID
    // entry without any config::initialized call.
    void homeWithoutLastConfigGoesThroughTheEmptyListToTheIdEntry()
    {
        // An empty JSON object gives an empty list. The home page still passes through the list
        // page on its way to the ID entry.
        f.host->reply(u"config::list"_s, u"{}"_s);
        // open() with no argument starts at the home route.
        LauncherScreen::open();
        QTRY_COMPARE(f.route(), LauncherScreen::kGetConfigId);
        // The list page reads the configurations once it is shown, after the route changed.
        QVERIFY(f.host->waitForCall(u"config::list"_s));
        // calledInOrder checks that the named calls appear in this relative order in the host's
        // call log; other calls may lie between them.
        QVERIFY(f.calledInOrder({u"config::lastConfigId"_s, u"config::list"_s}));
        QCOMPARE(f.host->count(u"config::initialized"_s), 0);
        QVERIFY(f.host->waitForLog(u"info"_s, u"Showing launcher config ID settings"_s));
        QTRY_VERIFY(f.state() && !f.state()->loading());
        // The ID entry took the list page's place on the navigator stack, so one page remains.
        QCOMPARE(f.depth(), 1); // replaced, not pushed
    }

    // Rows keep the key order of the host's JSON object, not a sorted order: C-ZZZZ comes first
    // although it sorts last. An empty label is kept as an empty string.
    void listShowsEntriesInTheHostsOrderAndATapOpensOne()
    {
        f.host->reply(u"config::list"_s, uR"({"C-ZZZZ-0000-0001":"Zoo","C-AAAA-0000-0002":""})"_s);
        LauncherScreen::open(LauncherScreen::kConfigList);
        QTRY_VERIFY(f.state() && !f.state()->loading() && f.session()->configsLoaded());
        const QVariantList configs = f.rows(f.session()->configs());
        QCOMPARE(configs.size(), 2);
        QCOMPARE(configs[0].toMap()[u"configId"_s].toString(), u"C-ZZZZ-0000-0001"_s);
        QCOMPARE(configs[0].toMap()[u"label"_s].toString(), u"Zoo"_s);
        QCOMPARE(configs[1].toMap()[u"configId"_s].toString(), u"C-AAAA-0000-0002"_s);

        // never leaves the call unanswered. The home page waits on it, so the route stays at home
        // instead of moving on.
        f.host->never(u"config::lastConfigId"_s); // stay on the home page once there
        f.state()->openConfig(u"C-AAAA-0000-0002"_s);
        QTRY_COMPARE(f.route(), LauncherScreen::kHome);
        // Opening a row stores its ID as the last configuration once, with that ID as the only
        // argument, before the home page takes over.
        QCOMPARE(f.argsOf(u"config::setLastConfigId"_s), (QList<QStringList>{{u"C-AAAA-0000-0002"_s}}));
    }

    void malformedListFailsWithoutLeavingThePage()
    {
        // A number where a label string belongs makes the answer malformed. The page reports that
        // with a toast instead of showing rows.
        f.host->reply(u"config::list"_s, uR"({"C-1":1})"_s);
        LauncherScreen::open(LauncherScreen::kConfigList);
        QTRY_VERIFY(Toast::instance()->shown());
        QTRY_VERIFY(f.state() && !f.state()->loading());
        QCOMPARE(f.route(), LauncherScreen::kConfigList);
        // Only loading routes clear the controller state on failure, so config::clearGC must stay
        // uncalled here.
        QCOMPARE(f.host->count(u"config::clearGC"_s), 0); // the list is not a loading route
    }

    // Two rows: the same ID route for a configuration set up before and for a new one.
    void idRoute_data()
    {
        QTest::addColumn<bool>("initialized");
        QTest::newRow("set up before") << true;
        QTest::newRow("new") << false;
    }
    // Both rows script every answer the two loading paths need. The path taken depends only on
    // config::initialized.
    void idRoute()
    {
        QFETCH(bool, initialized);
        scriptKnownConfig();
        f.host->reply(u"config::initialized"_s, initialized ? u"true"_s : u"false"_s);
        // One controller, c1, that offers only the demo connection. Its page is saved without
        // input, so the new path runs to its end with no user action.
        f.host->reply(u"config::controllers"_s, u"[\"c1\"]"_s);
        f.host->reply(u"controller::demoAvailable"_s, u"true"_s);
        f.host->reply(u"pairing::fetchController"_s, u"OK"_s);
        f.host->reply(u"pairing::fetchAllControllers"_s, u"true"_s);
        // Overrides scriptKnownConfig: the cached copy does not load, so config::loadFromCloud
        // follows.
        f.host->reply(u"config::loadCached"_s, u"false"_s);
        f.host->reply(u"config::loadFromCloud"_s, u"true"_s);
        LauncherScreen::openConfigId(kId);
        // gc::setReady marks the end of loading in every path here, so the order checks start once
        // it has been called.
        QTRY_VERIFY(f.host->count(u"gc::setReady"_s) == 1);
        // openConfigId skips the home page, so the last configuration is never read.
        QVERIFY(f.host->count(u"config::lastConfigId"_s) == 0); // no input, no home
        // The last calls of each sequence come a moment after "gc::setReady".
        if (initialized) {
            // In the known path, config::setLastConfigId comes twice: once right after the first
            // config::initialized and again after the disabled-devices question.
            QTRY_VERIFY(f.calledInOrder({u"config::initialized"_s, u"config::setLastConfigId"_s, u"config::loadCached"_s,
                                     u"config::loadFromCloud"_s, u"customer::name"_s, u"config::applyStoredUpdate"_s,
                                     u"controllers::init"_s, u"house::init"_s, u"pollers::init"_s,
                                     u"pollers::hasStoredDisabledDevices"_s, u"config::setLastConfigId"_s,
                                     u"config::startWeather"_s, u"pollers::disableDevices"_s,
                                     u"controllers::reloadConnectionType"_s, u"config::hasEula"_s,
                                     u"alarms::cloudNotifications"_s, u"pollers::start"_s, u"pollers::startListening"_s,
                                     u"house::fixedScreens"_s, u"gc::setReady"_s, u"config::initialized"_s}));
            // Stored disabled devices and no update: neither connect nor pair while loading.
            QCOMPARE(f.host->count(u"pairing::fetchAllControllers"_s), 0);
            // The known path passes "true" to pairing::reactivate. The new path passes "false".
            QTRY_COMPARE(f.argsOf(u"pairing::reactivate"_s), (QList<QStringList>{{u"true"_s}}));
        } else {
            // In the new path, c1's connection is saved by itself and then
            // pairing::fetchController runs. Because devices must be checked,
            // pollers::hasStoredDisabledDevices is followed by the full connect and pairing.
            QTRY_VERIFY(f.calledInOrder({u"config::initialized"_s, u"config::loadCached"_s, u"config::loadFromCloud"_s,
                                     u"customer::name"_s, u"config::setInitialized"_s, u"config::controllers"_s,
                                     u"controllers::init"_s, u"house::init"_s, u"pollers::init"_s,
                                     u"config::hasEula"_s, u"controller::name"_s, u"controller::demoAvailable"_s,
                                     u"controller::setConnectionSelection"_s, u"pairing::fetchController"_s,
                                     u"pollers::hasStoredDisabledDevices"_s, u"pairing::fetchAllControllers"_s,
                                     u"pairing::reactivate"_s, u"config::setLastConfigId"_s, u"pollers::disableDevices"_s,
                                     u"gc::setReady"_s, u"config::initialized"_s, u"config::setInitialized"_s}));
            // setInitialized marks kId as not set up while loading and as set up after
            // gc::setReady.
            QCOMPARE(f.argsOf(u"config::setInitialized"_s),
                     (QList<QStringList>{{kId, u"false"_s}, {kId, u"true"_s}}));
            QCOMPARE(f.argsOf(u"pairing::reactivate"_s), (QList<QStringList>{{u"false"_s}}));
            // The new path stores the last configuration only once, after reactivation.
            QCOMPARE(f.argsOf(u"config::setLastConfigId"_s), (QList<QStringList>{{kId}}));
        }
    }

    // A getConfigId route with no ID in it only shows the input field and starts no loading.
    void getConfigIdWithoutAnIdShowsTheInput()
    {
        LauncherScreen::open(LauncherScreen::kGetConfigId);
        QTRY_VERIFY(f.state() && !f.state()->loading());
        QCOMPARE(f.state()->page(), u"getConfigId"_s);
        QCOMPARE(f.host->count(u"config::initialized"_s), 0);
        QVERIFY(f.page()->findChild<QQuickItem *>(u"configIdInput"_s));
    }

    // c1 offers local and cloud (its page waits), c2 only the demo, c3 only the
    // Siemens cloud (both saved by themselves), c4 nothing (skipped).
    void controllersAreSavedOrSkippedWithTheirSelections()
    {
        scriptKnownConfig();
        // Overrides the known-configuration script, so the new path with its controller pages
        // runs.
        f.host->reply(u"config::initialized"_s, u"false"_s);
        f.host->reply(u"config::loadCached"_s, u"true"_s);
        f.host->reply(u"config::update"_s, u"false"_s);
        // false here, unlike in scriptKnownConfig, so pairing::fetchAllControllers runs after the
        // last controller.
        f.host->reply(u"pollers::hasStoredDisabledDevices"_s, u"false"_s);
        f.host->reply(u"pairing::fetchAllControllers"_s, u"true"_s);
        f.host->reply(u"config::controllers"_s, uR"(["c1","c2","c3","c4"])"_s);
        f.host->reply(u"controller::name"_s, u"Boiler room"_s);
        // No default port from the host, so the port field starts out empty.
        f.host->reply(u"controller::port"_s, u""_s);
        for (const char *a : {"false", "true", "false", "false"}) f.host->replyOnce(u"controller::demoAvailable"_s, QString::fromLatin1(a));
        for (const char *a : {"true", "false", "false"}) f.host->replyOnce(u"controller::localAvailable"_s, QString::fromLatin1(a));
        for (const char *a : {"true", "false", "false"}) f.host->replyOnce(u"controller::veltranoCloudAvailable"_s, QString::fromLatin1(a));
        for (const char *a : {"false", "true", "false"}) f.host->replyOnce(u"controller::siemensCloudAvailable"_s, QString::fromLatin1(a));
        f.host->reply(u"pairing::fetchController"_s, u"OK"_s);

        LauncherScreen::openConfigId(kId);
        // The route for a controller's settings is kControllerSettings followed by the controller
        // ID.
        QTRY_COMPARE(f.route(), LauncherScreen::kControllerSettings + u"c1"_s);
        QTRY_VERIFY(f.state() && !f.state()->loading() && f.state()->anyConnectionAvailable());
        LauncherScreenState *c1 = f.state();
        QCOMPARE(c1->controllerName(), u"Boiler room"_s);
        QVERIFY(!c1->selectedConnection()); // two types: the user chooses
        QCOMPARE(f.rows(c1->connectionChoices()).size(), 2);
        QVERIFY(c1->showSkip()); // several controllers
        // The surrounding spaces are trimmed before saving; the expected setHost argument below
        // has none.
        c1->setHostText(u" 192.168.1.20 "_s);
        c1->setPortText(u"80"_s);
        c1->setPasswordText(u"s3cret"_s);
        // The hub ID is stored upper-cased: h-abcd-1234-efgh reads back as H-ABCD-1234-EFGH.
        c1->setHubIdText(u"h-abcd-1234-efgh"_s);
        QCOMPARE(c1->hubIdText(), u"H-ABCD-1234-EFGH"_s);
        c1->continueController();

        QTRY_VERIFY(f.host->count(u"gc::setReady"_s) == 1);
        QCOMPARE(f.argsOf(u"controller::setHost"_s), (QList<QStringList>{{u"c1"_s, u"192.168.1.20"_s}}));
        QCOMPARE(f.argsOf(u"controller::setPort"_s), (QList<QStringList>{{u"c1"_s, u"80"_s}}));
        QCOMPARE(f.argsOf(u"controller::setHubId"_s), (QList<QStringList>{{u"c1"_s, u"H-ABCD-1234-EFGH"_s}}));
        // Local plus cloud saves as BOTH, the demo alone as DIRECT, and a cloud alone as CLOUD.
        // The skipped c4 gets no selection.
        QCOMPARE(f.argsOf(u"controller::setConnectionSelection"_s),
                 (QList<QStringList>{{u"c1"_s, u"BOTH"_s}, {u"c2"_s, u"DIRECT"_s}, {u"c3"_s, u"CLOUD"_s}}));
        // Only controllers with a cloud connection get a cloud type. c1's is the first cloud
        // answer, c3's the second.
        QCOMPARE(f.argsOf(u"controller::setCloudType"_s),
                 (QList<QStringList>{{u"c1"_s, u"VELTRANO"_s}, {u"c3"_s, u"SIEMENS"_s}}));
        // The automatic connection type is on only where both a local and a cloud connection are
        // saved, which here means c1.
        QCOMPARE(f.argsOf(u"controller::setAutomaticConnectionType"_s),
                 (QList<QStringList>{{u"c1"_s, u"true"_s}, {u"c2"_s, u"false"_s}, {u"c3"_s, u"false"_s}}));
        QCOMPARE(f.argsOf(u"controllers::reload"_s), (QList<QStringList>{{u"c1"_s}, {u"c2"_s}, {u"c3"_s}}));
        QCOMPARE(f.argsOf(u"controller::skip"_s), (QList<QStringList>{{u"c4"_s}}));
        // Three fetches: one per saved controller. The skipped c4 is not fetched.
        QCOMPARE(f.host->count(u"pairing::fetchController"_s), 3);
        // After the last controller: connect, pair, check, EULA, notifications, main.
        QVERIFY(f.calledInOrder({u"controller::skip"_s, u"pollers::hasStoredDisabledDevices"_s,
                                 u"pairing::fetchAllControllers"_s, u"pairing::reactivate"_s,
                                 u"pollers::disableDevices"_s, u"config::hasEula"_s, u"alarms::cloudNotifications"_s,
                                 u"pollers::start"_s, u"gc::setReady"_s}));
        // No password in any log line.
        for (const auto &line : f.host->logLines()) QVERIFY2(!line.text.contains(u"s3cret"_s), qPrintable(line.text));
    }

    // Each row enters a port and a hub ID for a controller that offers local and cloud
    // connections. The expected selection follows from which of the two parts is complete.
    void controllerSaveRules_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("hub");
        // A null QString in this column means the save must be refused. The test tells that case
        // apart with isNull.
        QTest::addColumn<QString>("selection"); // empty: refused
        QTest::newRow("local complete only") << u"80"_s << u""_s << u"DIRECT"_s;
        // "H-" alone counts as an empty hub ID, so only the local part is complete and the
        // selection is DIRECT.
        QTest::newRow("hub ID of just H- counts as empty") << u"80"_s << u"H-"_s << u"DIRECT"_s;
        // With no port the local part is incomplete, but the hub ID makes the cloud part complete:
        // CLOUD.
        QTest::newRow("empty port: local incomplete") << u""_s << u"H-1111-2222-3333"_s << u"CLOUD"_s;
        QTest::newRow("nothing complete") << u""_s << u"H-"_s << QString();
    }
    void controllerSaveRules()
    {
        QFETCH(QString, port);
        QFETCH(QString, hub);
        QFETCH(QString, selection);
        f.host->reply(u"controller::demoAvailable"_s, u"false"_s);
        f.host->reply(u"controller::localAvailable"_s, u"true"_s);
        f.host->reply(u"controller::veltranoCloudAvailable"_s, u"true"_s);
        f.host->reply(u"controller::siemensCloudAvailable"_s, u"false"_s);
        f.host->reply(u"pairing::fetchController"_s, u"OK"_s);
        // The call after a successful save never gets an answer, so the flow halts there and the
        // page stays open for the checks.
        f.host->never(u"pollers::hasStoredDisabledDevices"_s); // stop after the save
        // Opening the settings route for c9 directly makes c9 the only controller the page knows
        // of.
        LauncherScreen::open(LauncherScreen::kControllerSettings + u"c9"_s);
        QTRY_VERIFY(f.state() && !f.state()->loading() && f.state()->anyConnectionAvailable());
        f.state()->setHostText(u"plc.local"_s);
        f.state()->setPortText(port);
        f.state()->setPasswordText(u"pw"_s);
        f.state()->setHubIdText(hub);
        f.state()->continueController();
        if (selection.isNull()) {
            QTRY_COMPARE(Toast::instance()->text(),
                         u"This configuration does not allow any connection type for controller c9"_s);
            QCOMPARE(f.host->count(u"controller::setConnectionSelection"_s), 0);
            QTRY_VERIFY(!f.state()->loading());
            QCOMPARE(f.route(), LauncherScreen::kControllerSettings + u"c9"_s); // the user corrects the input
            // The port is saved before the refusal, and an empty port text goes to the host as a
            // null string.
            QCOMPARE(f.argsOf(u"controller::setPort"_s), (QList<QStringList>{{u"c9"_s, QString()}})); // empty port is null
        } else {
            QTRY_COMPARE(f.argsOf(u"controller::setConnectionSelection"_s), (QList<QStringList>{{u"c9"_s, selection}}));
        }
    }

    void fetchControllerFailureStaysOnThePage()
    {
        f.host->reply(u"controller::demoAvailable"_s, u"false"_s);
        f.host->reply(u"controller::localAvailable"_s, u"true"_s);
        // An answer other than OK is shown and logged as "Communication error: " followed by the
        // answer text.
        f.host->reply(u"pairing::fetchController"_s, u"Timeout"_s);
        LauncherScreen::open(LauncherScreen::kControllerSettings + u"c1"_s);
        QTRY_VERIFY(f.state() && !f.state()->loading() && f.state()->localAvailable());
        // With a single connection type, it is chosen in advance and no choices are offered.
        QCOMPARE(f.state()->selectedConnection(), std::optional<Connection>(Connection::LOCAL)); // the only type
        QVERIFY(f.rows(f.state()->connectionChoices()).isEmpty());
        QVERIFY(!f.state()->showSkip()); // one controller, one type
        f.state()->setHostText(u"h"_s);
        f.state()->setPortText(u"80"_s);
        f.state()->setPasswordText(u"p"_s);
        f.state()->continueController();
        QTRY_COMPARE(Toast::instance()->text(), u"Communication error: Timeout"_s);
        QVERIFY(f.host->waitForLog(u"warn"_s, u"Communication error: Timeout"_s));
        QTRY_VERIFY(!f.state()->loading());
        QCOMPARE(f.route(), LauncherScreen::kControllerSettings + u"c1"_s);
    }

    // A second continue or a skip while a save is pending only shows a toast and starts nothing.
    void continueWhileLoadingOnlySaysSo()
    {
        f.host->reply(u"controller::demoAvailable"_s, u"false"_s);
        f.host->reply(u"controller::localAvailable"_s, u"true"_s);
        // hold keeps controller::setHost unanswered, so the first save stays pending and the page
        // stays loading.
        f.host->hold(u"controller::setHost"_s);
        LauncherScreen::open(LauncherScreen::kControllerSettings + u"c1"_s);
        QTRY_VERIFY(f.state() && !f.state()->loading() && f.state()->localAvailable());
        f.state()->continueController();
        QVERIFY(f.host->waitForCall(u"controller::setHost"_s));
        f.state()->continueController();
        f.state()->skipController();
        QCOMPARE(Toast::instance()->text(), u"Already loading, please wait"_s);
        // The pause gives any queued work time to run before the counts show that nothing more
        // reached the host.
        QTest::qWait(50);
        QCOMPARE(f.host->count(u"controller::setHost"_s), 1);
        QCOMPARE(f.host->count(u"controller::skip"_s), 0);
    }

    // An empty controller list ends the load. It shows "No controllers", clears the controller
    // state and goes back to the list, and controller init is never called.
    void noControllers()
    {
        f.host->reply(u"config::initialized"_s, u"false"_s);
        f.host->reply(u"config::loadCached"_s, u"false"_s);
        f.host->reply(u"config::loadFromCloud"_s, u"true"_s);
        f.host->reply(u"config::controllers"_s, u"[]"_s);
        // The list answer holds kId so that the list page has a row to show after the failed load.
        f.host->reply(u"config::list"_s, uR"({"C-1234-ABCD-5678":"Flat"})"_s);
        LauncherScreen::openConfigId(kId);
        QTRY_COMPARE(f.route(), LauncherScreen::kConfigList);
        QCOMPARE(Toast::instance()->text(), u"No controllers"_s);
        // The list page reads the configurations once it is shown, after the route changed.
        QVERIFY(f.host->waitForCall(u"config::list"_s));
        QVERIFY(f.calledInOrder({u"config::controllers"_s, u"config::clearGC"_s, u"customer::name"_s, u"config::list"_s}));
        QCOMPARE(f.host->count(u"controllers::init"_s), 0);
    }

    // When config::loadFromCloud answers anything other than true, that text is shown as the
    // toast. The load then clears the controller state and returns to the list.
    void loadFromCloudRefusalIsShownAndReturnsToTheList()
    {
        f.host->reply(u"config::lastConfigId"_s, kId);
        f.host->reply(u"config::initialized"_s, u"true"_s);
        f.host->reply(u"config::loadCached"_s, u"false"_s);
        // The text is passed through as the refusal message, word for word.
        f.host->reply(u"config::loadFromCloud"_s, u"Configuration ID not found"_s);
        f.host->reply(u"config::list"_s, uR"({"C-1234-ABCD-5678":"Flat"})"_s);
        LauncherScreen::open();
        QTRY_COMPARE(f.route(), LauncherScreen::kConfigList);
        QCOMPARE(Toast::instance()->text(), u"Configuration ID not found"_s);
        QVERIFY(f.host->waitForLog(u"warn"_s, u"Cached config not loaded, loading from cloud"_s));
        QVERIFY(f.calledInOrder({u"config::loadFromCloud"_s, u"config::clearGC"_s, u"customer::name"_s}));
    }

    // A failing host call ends the home load. Its message is shown, logged at error level, and the
    // page returns to the list after clearing.
    void homeFailureReturnsToTheListAfterClearing()
    {
        f.host->reply(u"config::lastConfigId"_s, kId);
        f.host->reply(u"config::initialized"_s, u"true"_s);
        // replyError makes config::loadCached fail with this message instead of answering.
        f.host->replyError(u"config::loadCached"_s, u"Store unreadable"_s);
        f.host->reply(u"config::list"_s, uR"({"C-1234-ABCD-5678":"Flat"})"_s);
        LauncherScreen::open();
        QTRY_COMPARE(f.route(), LauncherScreen::kConfigList);
        QCOMPARE(Toast::instance()->text(), u"Store unreadable"_s);
        // The list page reads the configurations once it is shown, after the route changed.
        QVERIFY(f.host->waitForCall(u"config::list"_s));
        QVERIFY(f.calledInOrder({u"config::loadCached"_s, u"config::clearGC"_s, u"customer::name"_s, u"config::list"_s}));
        QVERIFY(f.host->waitForLog(u"error"_s, u"Store unreadable"_s));
    }

    // Each row pairs the answers of pairing::fetchAllControllers and gc::hasConfig, and optionally
    // a failing device check, with either a toast or only a logged warning.
    void quietStops_data()
    {
        QTest::addColumn<QString>("fetchAll");
        QTest::addColumn<QString>("hasConfig");
        QTest::addColumn<bool>("disableFails");
        QTest::addColumn<QString>("toast"); // null: a quiet stop
        QTest::addColumn<QString>("warning");
        // Nothing reachable while the controllers are still loaded: the load ends with a toast and
        // returns to the list.
        QTest::newRow("no controller reachable") << u"false"_s << u"true"_s << false << u"No controller is reachable"_s << QString();
        // No controller reached, and gc::hasConfig answering false, ends with only the warning. No
        // toast appears and the route does not change.
        QTest::newRow("navigated away while connecting") << u"false"_s << u"false"_s << false << QString()
                                                          << u"Navigated away during connecting, cancelling"_s;
        // A failure while disabling devices also ends with only the warning.
        QTest::newRow("check of the items fails") << u"true"_s << u"true"_s << true << QString()
                                                  << u"Navigated away during disabling of devices, cancelling"_s;
    }
    void quietStops()
    {
        QFETCH(QString, fetchAll);
        QFETCH(QString, hasConfig);
        QFETCH(bool, disableFails);
        QFETCH(QString, toast);
        QFETCH(QString, warning);
        scriptKnownConfig();
        // false, so the loader connects with pairing::fetchAllControllers, whose scripted answer
        // each row sets.
        f.host->reply(u"pollers::hasStoredDisabledDevices"_s, u"false"_s);
        f.host->reply(u"pairing::fetchAllControllers"_s, fetchAll);
        f.host->reply(u"gc::hasConfig"_s, hasConfig);
        if (disableFails) f.host->replyError(u"pollers::disableDevices"_s, u"Closed"_s);
        f.host->reply(u"config::list"_s, uR"({"C-1234-ABCD-5678":"Flat"})"_s);
        LauncherScreen::openConfigId(kId);
        if (!toast.isNull()) {
            QTRY_COMPARE(f.route(), LauncherScreen::kConfigList);
            QCOMPARE(Toast::instance()->text(), toast);
            // The toast rows end here; the remaining checks apply only to the quiet stops.
            return;
        }
        QVERIFY(f.host->waitForLog(u"warn"_s, warning));
        QTRY_VERIFY(!f.state()->loading());
        QVERIFY(!Toast::instance()->shown());
        // The route stays the ID route that openConfigId opened, kGetConfigId plus '/' and kId,
        // and no clearing happens.
        QCOMPARE(f.route(), LauncherScreen::kGetConfigId + u'/' + kId);
        QCOMPARE(f.host->count(u"config::clearGC"_s), 0);
    }

    // With a stored update, the loader connects and pairs again. There a WRONG_MAC answer ends the
    // load with a prefixed toast and clears kId's stored disabled devices. In reactivation, with
    // no update, the same answer shows bare.
    void pairingErrorIsTranslatedAndShown()
    {
        scriptKnownConfig();
        f.host->reply(u"config::applyStoredUpdate"_s, u"true"_s); // an update: connect and pair again
        f.host->reply(u"pairing::fetchAllControllers"_s, u"true"_s);
        f.host->reply(u"pairing::reactivate"_s, u"WRONG_MAC"_s);
        f.host->reply(u"config::list"_s, u"{}"_s);
        LauncherScreen::openConfigId(kId);
        QTRY_VERIFY(f.host->count(u"config::clearGC"_s) == 1);
        QCOMPARE(Toast::instance()->text(), u"Pairing error: WRONG_MAC"_s);
        QCOMPARE(f.argsOf(u"pollers::clearDisabledDevices"_s), (QList<QStringList>{{kId}}));
    }

    // Only values strictly between 0 and 1 become a progress value. 0, 1, 1.5, -3 and text that is
    // not a number all leave it null, and the bar stays indeterminate.
    void progressOfTheItemCheck_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QVariant>("progress");
        QTest::newRow("0") << u"0"_s << QVariant();
        QTest::newRow("1") << u"1"_s << QVariant();
        QTest::newRow("1.5") << u"1.5"_s << QVariant();
        QTest::newRow("-3") << u"-3"_s << QVariant();
        QTest::newRow("abc") << u"abc"_s << QVariant();
        // 0.25 is the only row that yields a number.
        QTest::newRow("0.25") << u"0.25"_s << QVariant(0.25);
    }
    void progressOfTheItemCheck()
    {
        QFETCH(QString, answer);
        QFETCH(QVariant, progress);
        scriptKnownConfig();
        // hold keeps the device check running, so the progress poll goes on meanwhile.
        f.host->hold(u"pollers::disableDevices"_s);
        f.host->reply(u"pollers::disableDevicesProgress"_s, answer);
        LauncherScreen::openConfigId(kId);
        // The second argument waits for at least two polls, so at least one answer has been read
        // into the session.
        QVERIFY(f.host->waitForCall(u"pollers::disableDevicesProgress"_s, 2));
        // The short wait lets the last poll's answer reach the session before it is compared.
        QTest::qWait(20);
        LauncherScreenState *s = f.state();
        QVERIFY(s->loading());
        QCOMPARE(f.session()->statusText(), u"Checking available items"_s);
        QCOMPARE(f.session()->progressValue(), progress);
        // The licence page is only passed through without a licence: hold it there to look.
        f.host->hold(u"config::hasEula"_s);
        QVERIFY(f.host->release(u"pollers::disableDevices"_s, u"true"_s));
        QVERIFY(f.host->waitForCall(u"config::hasEula"_s));
        QCOMPARE(f.route(), LauncherScreen::kEula);
        // The timer stops with the check; the bar is indeterminate again.
        QVERIFY(!f.session()->progress());
        // The poll count is taken after the check ended. Three further poll periods must not add
        // to it.
        const int polls = f.host->count(u"pollers::disableDevicesProgress"_s);
        QTest::qWait(3 * LauncherSession::kProgressPollMs);
        QCOMPARE(f.host->count(u"pollers::disableDevicesProgress"_s), polls);
    }

    // Each reactivation answer maps to a log level and a message. The then column lists the host
    // calls that must follow it, in order. An empty list means that no follow-up calls are
    // checked.
    void reactivation_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("log");
        QTest::addColumn<QStringList>("then"); // host calls that follow, in order
        QTest::newRow("PAIRED") << u"PAIRED"_s << u"info"_s << u"Reactivation successful (PAIRED)"_s << QStringList();
        // DEACTIVATED deletes the configuration: the controller state is cleared, config::remove
        // and config::setLastConfigId are called, and the page returns to the list.
        QTest::newRow("DEACTIVATED") << u"DEACTIVATED"_s << u"error"_s << u"Reactivation fail (DEACTIVATED), deleting config"_s
                                     << QStringList{u"config::clearGC"_s, u"config::remove"_s, u"config::setLastConfigId"_s,
                                                    u"customer::name"_s, u"config::list"_s};
        // Both WRONG_ answers mark the configuration as not set up, clear its disabled devices and
        // the controller state, and return to the home page.
        QTest::newRow("WRONG_TOKEN") << u"WRONG_TOKEN"_s << u"error"_s << u"Reactivation fail (WRONG_TOKEN), returning to launcher"_s
                                     << QStringList{u"config::setInitialized"_s, u"pollers::clearDisabledDevices"_s,
                                                    u"config::clearGC"_s, u"config::lastConfigId"_s};
        QTest::newRow("WRONG_MAC") << u"WRONG_MAC"_s << u"error"_s << u"Reactivation fail (WRONG_MAC), returning to launcher"_s
                                   << QStringList{u"config::setInitialized"_s, u"pollers::clearDisabledDevices"_s,
                                                  u"config::clearGC"_s, u"config::lastConfigId"_s};
        // PAIRING_ERROR is logged as a warning and nothing else follows.
        QTest::newRow("PAIRING_ERROR") << u"PAIRING_ERROR"_s << u"warn"_s << u"(Re)activation fail (PAIRING_ERROR), no action"_s
                                       << QStringList();
        // An answer outside the known set is logged as unexpected, with the raw answer in the
        // message.
        QTest::newRow("unexpected") << u"MAYBE"_s << u"error"_s << u"Reactivation fail (unexpected result - MAYBE)"_s
                                    << QStringList();
    }
    void reactivation()
    {
        QFETCH(QString, answer);
        QFETCH(QString, level);
        QFETCH(QString, log);
        QFETCH(QStringList, then);
        scriptKnownConfig();
        f.host->reply(u"pairing::reactivate"_s, answer);
        // gc::configId supplies the ID that config::remove and config::setInitialized receive.
        f.host->reply(u"gc::configId"_s, kId);
        f.host->reply(u"config::list"_s, uR"({"C-0000-0000-0001":"Other"})"_s);
        // The WRONG_ rows end on the home page, which asks for the last configuration. Leaving
        // that question unanswered keeps the route at home for the check.
        f.host->never(u"config::lastConfigId"_s);
        LauncherScreen::openConfigId(kId);
        QVERIFY(f.host->waitForLog(level, log));
        QCOMPARE(f.argsOf(u"pairing::reactivate"_s), (QList<QStringList>{{u"true"_s}}));
        if (!then.isEmpty()) {
            // Waiting for the last follow-up call ensures the whole sequence has run before its
            // order is checked.
            QTRY_VERIFY(f.host->count(then.constLast()) >= 1);
            QVERIFY(f.calledInOrder(QStringList{u"pairing::reactivate"_s} + then));
            // Reactivation answers that lead to follow-up calls are shown raw as the toast.
            QCOMPARE(Toast::instance()->text(), answer);
        }
        if (answer == u"DEACTIVATED"_s) {
            QCOMPARE(f.argsOf(u"config::remove"_s), (QList<QStringList>{{kId}}));
            QTRY_COMPARE(f.route(), LauncherScreen::kConfigList);
        }
        if (answer.startsWith(u"WRONG_"_s)) {
            // The last config::setInitialized call, not the first, carries "false".
            QCOMPARE(f.argsOf(u"config::setInitialized"_s).constLast(), (QStringList{kId, u"false"_s}));
            QTRY_COMPARE(f.route(), LauncherScreen::kHome);
        }
    }

    // After the main screen opened: the host's answer about an application
    // update decides the toast; the configuration update check follows it.
    void updateToastAfterLoading_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("version"); // the version the toast names; empty: no toast
        // A successful answer with a stable entry. The toast names that entry's name field.
        const QString stable = uR"({"success":true,"message":"Published","stable":{"id":7,"name":"2.4.0","info":"Faster","link":"https://example.com/dl","date":1}})"_s;
        QTest::newRow("newer stable version") << stable << u"2.4.0"_s;
        // "false" means no update, so no update toast appears.
        QTest::newRow("no update") << u"false"_s << QString();
        // A successful answer without a stable entry also gives no toast.
        QTest::newRow("no stable version") << uR"({"success":true,"message":"Nothing stable"})"_s << QString();
    }
    void updateToastAfterLoading()
    {
        QFETCH(QString, answer);
        QFETCH(QString, version);
        // The expected toast joins the fixed text, the app name and the version. An empty version
        // leaves a null string, meaning that no toast is expected.
        const QString toast = version.isEmpty() ? QString() : u"Update available: "_s + AppBrand::appName() + u' ' + version;
        scriptKnownConfig();
        f.host->reply(u"gc::stableUpdate"_s, answer);
        f.host->reply(u"config::downloadUpdate"_s, u"false"_s);
        QStringList toasts;
        // Toasts can replace one another quickly. The slot collects every shown text, so a toast
        // that was soon replaced still counts.
        QObject::connect(Toast::instance(), &Toast::changed, f.window.get(), [&toasts] {
            if (Toast::instance()->shown()) toasts << Toast::instance()->text();
        });
        LauncherScreen::openConfigId(kId);
        QVERIFY(f.host->waitForCall(u"gc::stableUpdate"_s));
        // The update question comes only after the main screen is ready and reactivation has been
        // asked.
        QVERIFY(f.calledInOrder({u"gc::setReady"_s, u"pairing::reactivate"_s, u"gc::stableUpdate"_s}));
        // One second after the main screen: the configuration's own update.
        QVERIFY(f.host->waitForCall(u"config::downloadUpdate"_s));
        // The count must be exactly one, so a repeated toast also fails.
        const qsizetype shown = toasts.count(toast);
        if (toast.isEmpty()) {
            QVERIFY2(!std::any_of(toasts.begin(), toasts.end(), [](const QString &t) { return t.startsWith(u"Update available"_s); }),
                     qPrintable(toasts.join(u" | "_s)));
        } else {
            QVERIFY2(shown == 1, qPrintable(toasts.join(u" | "_s)));
        }
    }

    // The licence can only be accepted after the document has been viewed. On desktop the host
    // opens the file; on a phone a floating screen shows it.
    void eulaAcceptOnlyAfterView_data()
    {
        QTest::addColumn<bool>("desktop");
        QTest::newRow("desktop: the host opens the document") << true;
        QTest::newRow("phone: a floating screen shows it") << false;
    }
    void eulaAcceptOnlyAfterView()
    {
        QFETCH(bool, desktop);
        // The override picks the desktop or phone way of showing the document, whatever the
        // platform running the test.
        GC::setDesktopOverride(desktop);
        f.host->reply(u"config::hasEula"_s, u"true"_s);
        // The first question about acceptance gets true, and any later ones get false.
        f.host->replyOnce(u"config::needsEulaAccepted"_s, u"true"_s);
        f.host->reply(u"config::needsEulaAccepted"_s, u"false"_s);
        f.host->reply(u"config::eulaDescription"_s, u"Terms"_s);
        // The description shown is the translated text, not the raw "Terms".
        f.host->reply(u"translations::config"_s, u"Terms of use"_s);
        f.host->reply(u"config::eulaResource"_s, u"eula.pdf"_s);
        // Left unanswered, the notification check keeps the flow on the notification page after
        // acceptance, so the route can be compared there.
        f.host->never(u"alarms::cloudNotifications"_s);
        LauncherScreen::open(LauncherScreen::kEula);
        QTRY_VERIFY(f.state() && !f.state()->loading());
        QVERIFY(f.session()->configNeedsEulaAccepted());
        QCOMPARE(f.session()->eulaDescription(), u"Terms of use"_s);

        f.state()->acceptEula();
        // Accepting before viewing only shows this toast and stores nothing.
        QTRY_COMPARE(Toast::instance()->text(), u"Please read the document first"_s);
        QCOMPARE(f.host->count(u"config::setEulaAccepted"_s), 0);

        f.state()->viewEula();
        if (desktop) {
            QTRY_COMPARE(f.argsOf(u"resources::openFile"_s), (QList<QStringList>{{u"eula.pdf"_s}}));
        } else {
            QTRY_VERIFY(Navigator::root()->currentPage() &&
                        Navigator::root()->currentPage()->objectName() == u"floatingScreen"_s);
            QCOMPARE(Navigator::root()->currentPage()->property("itemId").toString(), u"eula"_s);
            QCOMPARE(f.host->count(u"resources::openFile"_s), 0);
        }
        // Viewing does not mark the document as seen at once. The flag turns true only later,
        // within the 3000 ms the next line allows.
        QVERIFY(!f.session()->eulaSeen());
        QTRY_VERIFY_WITH_TIMEOUT(f.session()->eulaSeen(), 3000);
        if (!desktop) {
            // On a phone, the floating screen must be popped to get back to the licence page.
            Navigator::root()->pop();
            QTRY_COMPARE(f.route(), LauncherScreen::kEula);
        }

        f.state()->acceptEula();
        QTRY_COMPARE(f.route(), LauncherScreen::kNotificationSettings);
        QCOMPARE(f.host->count(u"config::setEulaAccepted"_s), 1);
        // config::hasEula is asked only once, although the licence page was reached and left.
        QCOMPARE(f.host->count(u"config::hasEula"_s), 1); // cached
    }

    // Declining stores a null last-configuration ID and returns to the home page, which is held
    // there by the unanswered lastConfigId question.
    void eulaDeclineForgetsTheLastConfiguration()
    {
        f.host->reply(u"config::hasEula"_s, u"true"_s);
        f.host->reply(u"config::needsEulaAccepted"_s, u"true"_s);
        f.host->never(u"config::lastConfigId"_s);
        LauncherScreen::open(LauncherScreen::kEula);
        QTRY_VERIFY(f.state() && !f.state()->loading());
        f.state()->declineEula();
        QTRY_COMPARE(f.route(), LauncherScreen::kHome);
        QCOMPARE(f.argsOf(u"config::setLastConfigId"_s), (QList<QStringList>{{QString()}}));
    }

    // With cloud notifications on and the permission denied, a phone stops at the notification
    // page. Pollers start only after the user continues.
    void notificationCheckpoint()
    {
        // The phone path is forced, since this page's shown state depends on the platform.
        GC::setDesktopOverride(false);
        f.host->reply(u"alarms::cloudNotifications"_s, u"true"_s);
        f.host->reply(u"gc::notificationPermission"_s, u"Denied"_s);
        LauncherScreen::open(LauncherScreen::kNotificationSettings);
        QTRY_VERIFY(f.state() && !f.state()->loading());
        QVERIFY(f.session()->showNotificationSettings());
        QVERIFY(f.session()->notificationPermissionDenied());
        QCOMPARE(f.host->count(u"pollers::start"_s), 0);
        // Opening the app settings calls the platform settings once and records that they were
        // opened.
        f.state()->openAppSettings();
        QTRY_VERIFY(f.session()->notificationSettingsOpened());
        QCOMPARE(f.host->count(u"gc::openPlatformAppSettings"_s), 1);
        f.state()->continueNotifications();
        QTRY_VERIFY(f.host->count(u"gc::setReady"_s) == 1);
    }

    // For this brand, the list route leads to the login-or-register page while prv::isLoggedIn
    // answers false.
    void portalLoginAndLogout()
    {
        AppBrand::setForTest(u"QUENLOR"_s, true);
        f.host->reply(u"prv::isLoggedIn"_s, u"false"_s);
        f.host->reply(u"config::list"_s, u"{}"_s);
        LauncherScreen::open(LauncherScreen::kConfigList);
        QTRY_COMPARE(f.route(), LauncherScreen::kLoginOrRegister);
        LauncherScreenState::open(LauncherScreen::kLogin);
        QTRY_COMPARE(f.route(), LauncherScreen::kLogin);
        QTRY_VERIFY(f.state() && !f.state()->loading());
        // The user name is trimmed before it reaches prv::login, as the expected arguments show.
        f.state()->setUsernameText(u" anna@example.org "_s);
        f.state()->setUserPasswordText(u"hunter22"_s);
        // A single false answer refuses the first login. The page stays open and shows "Not logged
        // in".
        f.host->replyOnce(u"prv::login"_s, u"false"_s);
        f.state()->login();
        QTRY_COMPARE(Toast::instance()->text(), u"Not logged in"_s);
        QCOMPARE(f.route(), LauncherScreen::kLogin);
        QCOMPARE(f.argsOf(u"prv::login"_s), (QList<QStringList>{{u"anna@example.org"_s, u"hunter22"_s}}));

        // From here on, every login succeeds, including the one the list repeats in the
        // background.
        f.host->reply(u"prv::login"_s, u"true"_s);
        f.host->reply(u"config::list"_s, uR"({"C-9999-0000-0000":"Portal house"})"_s);
        f.state()->login();
        QTRY_COMPARE(f.route(), LauncherScreen::kConfigList);
        QCOMPARE(f.session()->prvIsLoggedIn(), std::optional<bool>(true));
        // Logged in: the list logs in again in the background, with no arguments (the empty text).
        QTRY_COMPARE(f.argsOf(u"prv::login"_s).constLast(), QStringList{QString()});
        QTRY_VERIFY(!f.session()->prvBackgroundLogin());
        // The password must not appear in any log line.
        for (const auto &line : f.host->logLines()) QVERIFY2(!line.text.contains(u"hunter22"_s), qPrintable(line.text));

        // Logging out calls prv::logout once, stores the logged-in state as false, and returns to
        // login-or-register.
        f.state()->logOut();
        QTRY_COMPARE(f.route(), LauncherScreen::kLoginOrRegister);
        QCOMPARE(f.host->count(u"prv::logout"_s), 1);
        QCOMPARE(f.session()->prvIsLoggedIn(), std::optional<bool>(false));
    }

    // Routes outside the launcher are refused with a warning. While no navigator exists, opening a
    // launcher route is retried and each try logs a new warning.
    void openRefusesOtherRoutesAndWaitsForTheNavigator()
    {
        LauncherScreen::open(u"/main/"_s);
        QVERIFY(f.host->waitForLog(u"warn"_s, u"Invalid launcher route /main/"_s));
        f.window.reset(); // no navigator for a while
        LauncherScreen::open(LauncherScreen::kGetConfigId);
        QVERIFY(f.host->waitForLog(u"warn"_s, u"Cannot open launcher route /launcher/getConfigId yet, waiting for navigator"_s));
        // The warning count after the first retry. The pause must add more tries; the existing
        // comment gives their interval.
        const int waits = int(f.host->logs(u"warn"_s).size());
        QTest::qWait(250);
        QVERIFY(f.host->logs(u"warn"_s).size() > waits); // tries again every 100 ms
    }

    // A page replaced while its loader runs: the loader goes on with the host
    // but moves nothing on the new page (no indicator, no toast, no route).
    void aLoaderOfAReplacedPageLeavesTheNewPageAlone()
    {
        f.host->reply(u"config::initialized"_s, u"false"_s);
        // hold stops the loader at config::loadCached, so the page is replaced while it is still
        // loading.
        f.host->hold(u"config::loadCached"_s);
        f.host->reply(u"config::update"_s, u"false"_s);
        f.host->reply(u"config::controllers"_s, u"[\"c1\"]"_s);
        LauncherScreen::openConfigId(kId);
        QVERIFY(f.host->waitForCall(u"config::loadCached"_s));
        QVERIFY(f.session()->loading());
        QCOMPARE(f.session()->statusText(), u"Loading configuration"_s);
        const QPointer<LauncherScreenState> first = f.state();

        LauncherScreen::open(LauncherScreen::kGetConfigId);
        QTRY_VERIFY(first.isNull());
        // The new page starts without the loading indicator, although the first loader is still
        // waiting on the host.
        QTRY_VERIFY(f.state() && !f.session()->loading());
        QCOMPARE(f.session()->route(), LauncherScreen::kGetConfigId);
        // The cached copy loads: the loader would say "Checking for updates" and go to the licence.
        QVERIFY(f.host->release(u"config::loadCached"_s, u"true"_s));
        // pollers::init is called after the release, which shows that the loader ran on with the
        // host after its page was gone.
        QVERIFY(f.host->waitForCall(u"pollers::init"_s)); // the loader ran to its end
        QTest::qWait(50);
        QVERIFY(!f.session()->loading());
        // The status text is still "Please wait", not the text the first loader would set.
        QCOMPARE(f.session()->statusText(), u"Please wait"_s);
        QVERIFY(!Toast::instance()->shown());
        QCOMPARE(f.route(), LauncherScreen::kGetConfigId);
        // No clearing either: the first loader touches neither the controller state nor the route.
        QCOMPARE(f.host->count(u"config::clearGC"_s), 0);
    }

    // A list read again keeps the rows of the configurations that stayed, so
    // their cards are not rebuilt, and reports every change to its views.
    void configListKeepsTheRowsThatStay()
    {
        // QAbstractItemModelTester checks every signal and index the model emits and reports
        // broken model rules as test failures.
        LauncherConfigModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setEntries({{u"C-A"_s, u"Flat"_s}, {u"C-B"_s, u"House"_s}, {u"C-C"_s, u""_s}});
        // The persistent index follows the C-B row. Had the row been removed and inserted again,
        // it would have become invalid.
        const QPersistentModelIndex house = model.index(1);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        // C-A leaves, C-B keeps its row with a new label, C-C moves to the front and C-D is added,
        // all without a model reset.
        model.setEntries({{u"C-C"_s, u""_s}, {u"C-B"_s, u"Holiday house"_s}, {u"C-D"_s, u"Office"_s}});
        QCOMPARE(f.rows(&model),
                 (QVariantList{QVariantMap{{u"configId"_s, u"C-C"_s}, {u"label"_s, u""_s}},
                               QVariantMap{{u"configId"_s, u"C-B"_s}, {u"label"_s, u"Holiday house"_s}},
                               QVariantMap{{u"configId"_s, u"C-D"_s}, {u"label"_s, u"Office"_s}}}));
        QVERIFY(house.isValid());
        QCOMPARE(house.row(), 1);
        QCOMPARE(resets.count(), 0);
        // An empty list removes every row.
        model.setEntries({});
        QCOMPARE(model.count(), 0);
    }

    // A route under the launcher that names no known page is logged as an error and shows the home
    // page. The non-launcher route at the start of openRefusesOtherRoutesAndWaitsForTheNavigator
    // is refused instead.
    void unknownRouteShowsTheHome()
    {
        LauncherScreen::open(u"/launcher/nowhere"_s);
        QVERIFY(f.host->waitForLog(u"error"_s, u"Unknown route: /launcher/nowhere"_s));
        QTRY_VERIFY(f.state() && !f.state()->loading());
        QCOMPARE(f.state()->page(), u"home"_s);
    }
};

// QTEST_MAIN creates the application object that the QML pages and timers need. The moc include
// supplies the meta-object code for the class defined in this file.
QTEST_MAIN(TestLauncher)
#include "test_launcher.moc"
