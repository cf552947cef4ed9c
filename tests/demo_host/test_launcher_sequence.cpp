// The host side of the launcher, as the launcher calls it, for a configuration
// with two controllers: first set-up, the restart that opens it again, and the
// faults that the launcher must see (unreachable controller, slow check of the
// available items, failed reactivation). Also: no password in a log line or
// in the database file.
#include "demo_harness.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <QMutex>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Drives the host calls in the order the launcher makes them, against a two-controller test
// configuration. Each test has its own DemoHarness built from testOptions, usually on a temporary
// data folder. firstSetUp performs the whole first set-up and calls checkAvailableItems, which
// samples progress with a timer while the blocking check runs. Other tests restart on the same
// folder or inject faults through the DemoOptions fields unreachable, disableDevicesMs and
// reactivateStatus. A process-wide handler installed in initTestCase records every log line in
// shared lists, which the demo-load and password tests read back under a mutex.
const QString kTest = u"C-TEST-0000-0001"_s;
// Used both as the controller password and as the portal password passed through the environment,
// so the final scans look for it in files and log lines.
const QString kPassword = u"Pl4nt-Room-77"_s;

// Every diagnostic line of the process while a test runs, and the warnings among them.
QStringList g_messages;
// Every message above info level, that is warnings, criticals and fatals.
QStringList g_warnings;
// Guards both lists, since the handler runs on whatever thread logs while the test thread reads
// them.
QMutex g_mutex;
// The handler that was installed before collect. Messages are forwarded to it, and cleanupTestCase
// puts it back.
QtMessageHandler g_previous = nullptr;
// Appends under the lock, then forwards outside the locked block, so the previous handler runs
// without the mutex held.
void collect(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    {
        QMutexLocker lock(&g_mutex);
        g_messages.append(text);
        if (type != QtDebugMsg && type != QtInfoMsg) g_warnings.append(text);
    }
    if (g_previous) g_previous(type, context, text);
}
} // namespace

class TestLauncherSequence : public QObject {
    Q_OBJECT

    // The first set-up: load from the cloud, accept the EULA, set up both
    // controllers, connect, pair, check the available items, start.
    static void firstSetUp(DemoHarness &h, bool checkProgress)
    {
        // Precondition: a fresh data folder, so no configuration was opened before and nothing is
        // cached.
        QVERIFY(h.call(u"config::lastConfigId"_s).isNull());
        QCOMPARE(h.call(u"config::initialized"_s, {kTest}), u"false"_s);
        QCOMPARE(h.call(u"config::loadCached"_s, {kTest}), u"false"_s);
        QCOMPARE(h.call(u"config::loadFromCloud"_s, {kTest}), u"true"_s);
        QCOMPARE(h.call(u"customer::name"_s), u"VELTRANO"_s);
        // Set to false before set-up and to true only at the very end; the reopen test reads this
        // flag to skip set-up.
        QVERIFY(h.call(u"config::setInitialized"_s, {kTest, u"false"_s}).isNull());
        // The controller IDs come back as a compact JSON array.
        QCOMPARE(h.call(u"config::controllers"_s), u"[\"boiler\",\"vent\"]"_s);
        QVERIFY(h.call(u"controllers::init"_s).isNull());
        QVERIFY(h.call(u"pollers::init"_s).isNull());

        // EULA checkpoint.
        QCOMPARE(h.call(u"config::hasEula"_s), u"true"_s);
        QCOMPARE(h.call(u"config::needsEulaAccepted"_s), u"true"_s);
        QVERIFY(h.call(u"config::setEulaAccepted"_s).isNull());
        QCOMPARE(h.call(u"config::needsEulaAccepted"_s), u"false"_s);

        // Boiler: local and cloud both complete.
        QCOMPARE(h.call(u"controller::name"_s, {u"boiler"_s}), u"Boiler PLC"_s);
        QCOMPARE(h.call(u"controller::demoAvailable"_s, {u"boiler"_s}), u"false"_s);
        QVERIFY(h.call(u"controller::setHost"_s, {u"boiler"_s, u"10.0.0.50"_s}).isNull());
        QVERIFY(h.call(u"controller::setPort"_s, {u"boiler"_s, u"80"_s}).isNull());
        QVERIFY(h.call(u"controller::setPassword"_s, {u"boiler"_s, kPassword}).isNull());
        QVERIFY(h.call(u"controller::setHubId"_s, {u"boiler"_s, u"H-AAAA-BBBB-CCCC"_s}).isNull());
        QVERIFY(h.call(u"controller::setConnectionSelection"_s, {u"boiler"_s, u"BOTH"_s}).isNull());
        QVERIFY(h.call(u"controller::setCloudType"_s, {u"boiler"_s, u"VELTRANO"_s}).isNull());
        QVERIFY(h.call(u"controller::setAutomaticConnectionType"_s, {u"boiler"_s, u"true"_s}).isNull());
        QVERIFY(h.call(u"controllers::reload"_s, {u"boiler"_s}).isNull());
        QCOMPARE(h.call(u"pairing::fetchController"_s, {u"boiler"_s}), u"OK"_s);
        // Ventilation: local only.
        QVERIFY(h.call(u"controller::setHost"_s, {u"vent"_s, u"10.0.0.6"_s}).isNull());
        QVERIFY(h.call(u"controller::setPort"_s, {u"vent"_s, u"8080"_s}).isNull());
        QVERIFY(h.call(u"controller::setPassword"_s, {u"vent"_s, kPassword}).isNull());
        QVERIFY(h.call(u"controller::setConnectionSelection"_s, {u"vent"_s, u"DIRECT"_s}).isNull());
        QVERIFY(h.call(u"controller::setAutomaticConnectionType"_s, {u"vent"_s, u"false"_s}).isNull());
        QCOMPARE(h.call(u"pairing::fetchController"_s, {u"vent"_s}), u"OK"_s);

        // Prepared load.
        QCOMPARE(h.call(u"pollers::hasStoredDisabledDevices"_s, {kTest}), u"false"_s);
        // Answers true only once each controller has been fetched or skipped, as the unreachable
        // test shows.
        QCOMPARE(h.call(u"pairing::fetchAllControllers"_s), u"true"_s);
        QCOMPARE(h.call(u"pairing::reactivate"_s, {u"false"_s}), u"PAIRED"_s);
        // Stored so that a later start answers lastConfigId with this ID, as
        // firstSetUpThenOpenAgain checks.
        QVERIFY(h.call(u"config::setLastConfigId"_s, {kTest}).isNull());
        QVERIFY(h.call(u"config::startWeather"_s).isNull());
        checkAvailableItems(h, checkProgress);
        QVERIFY(h.call(u"controllers::reloadConnectionType"_s).isNull());

        // Main load.
        QVERIFY(h.call(u"pollers::start"_s).isNull());
        QVERIFY(h.call(u"pollers::startListening"_s).isNull());
        QVERIFY(h.call(u"gc::setReady"_s, {u"true"_s}).isNull());
        // Still false after everything else; only the explicit call below marks set-up as done.
        QCOMPARE(h.call(u"config::initialized"_s, {kTest}), u"false"_s);
        QVERIFY(h.call(u"config::setInitialized"_s, {kTest, u"true"_s}).isNull());
        QVERIFY(h.engine().isTicking());
    }

    // "pollers::disableDevices" with the launcher's 200 ms progress poll beside it.
    static void checkAvailableItems(DemoHarness &h, bool checkProgress)
    {
        QStringList progress;
        QTimer poll;
        // Each timeout makes a nested call, passing 1000 as third argument. Samples land in
        // progress while disableDevices is still waiting.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // The launcher's poll; answers arrive while the check runs.
            progress.append(h.call(u"pollers::disableDevicesProgress"_s, {}, 1000));
        });
        // Fires every 100 ms. With disableDevicesMs at 700 that gives about seven samples, enough
        // for the three required below.
        poll.start(100);
        // The 10000 passed as third argument is well above the check's configured duration.
        QCOMPARE(h.call(u"pollers::disableDevices"_s, {}, 10000), u"true"_s);
        poll.stop();
        // Callers that don't set disableDevicesMs pass false, so their samples are taken but not
        // judged.
        if (!checkProgress) return;
        // Fractions that grow, strictly between 0 and 1 while it runs.
        QVERIFY2(progress.size() >= 3, qPrintable(progress.join(u' ')));
        // Starting at -1 lets the first sample, which is 0 or more, pass the non-decreasing check.
        double last = -1;
        int between = 0;
        for (const QString &p : std::as_const(progress)) {
            bool ok = false;
            const double v = p.toDouble(&ok);
            QVERIFY2(ok, qPrintable(p));
            QVERIFY(v >= last);
            // Counts samples strictly inside (0,1). For example, 0, 0.3, 0.6, 1 gives two, which
            // meets the bound below.
            between += v > 0 && v < 1;
            last = v;
        }
        QVERIFY2(between >= 2, qPrintable(progress.join(u' ')));
        // Once the check has ended, the progress answer is exactly 1.
        QCOMPARE(h.call(u"pollers::disableDevicesProgress"_s), u"1"_s);
    }

private slots:
    // Installed once for the whole run; collect forwards to the handler it replaces.
    void initTestCase() { g_previous = qInstallMessageHandler(collect); }
    void cleanupTestCase() { qInstallMessageHandler(g_previous); }

    void firstSetUpThenOpenAgain()
    {
        QTemporaryDir dir;
        demo::DemoOptions o = DemoHarness::testOptions(dir.path());
        // At 700 ms, the progress timer gets several samples during the first set-up.
        o.disableDevicesMs = 700;
        {
            // Scoped so the first harness is destroyed before the second opens the same folder.
            DemoHarness h(o);
            firstSetUp(h, true);
            QCOMPARE(h.call(u"controller::password"_s, {u"boiler"_s}), kPassword);
            QCOMPARE(h.call(u"controller::connectionSelection"_s, {u"vent"_s}), u"DIRECT"_s);
            // Both controllers were configured, so the check leaves the fan enabled, unlike in the
            // unreachable test.
            QVERIFY(!h.engine().house().item(u"fan"_s).disabled);
        }
        // The app starts again: the configuration opens without its set-up.
        o.disableDevicesMs = 0;
        DemoHarness h(o);
        // These answers come from what the first harness left in the folder: the last ID, the
        // initialized flag, the cache, the stored check result and the accepted EULA.
        QCOMPARE(h.call(u"config::lastConfigId"_s), kTest);
        QCOMPARE(h.call(u"config::initialized"_s, {kTest}), u"true"_s);
        QCOMPARE(h.call(u"config::loadCached"_s, {kTest}), u"true"_s);
        // No stored update is pending, so applying one answers false.
        QCOMPARE(h.call(u"config::applyStoredUpdate"_s), u"false"_s);
        QVERIFY(h.call(u"controllers::init"_s).isNull());
        QCOMPARE(h.call(u"pollers::hasStoredDisabledDevices"_s, {kTest}), u"true"_s);
        QCOMPARE(h.call(u"config::needsEulaAccepted"_s), u"false"_s);
        QCOMPARE(h.call(u"pollers::disableDevices"_s), u"true"_s);
        QCOMPARE(h.call(u"controller::host"_s, {u"boiler"_s}), u"10.0.0.50"_s);
        QCOMPARE(h.call(u"controller::password"_s, {u"vent"_s}), kPassword);
        // Reactivating with true also answers PAIRED after the reopen.
        QCOMPARE(h.call(u"pairing::reactivate"_s, {u"true"_s}), u"PAIRED"_s);
    }

    // Loading from the cloud takes a visible moment (the launcher shows its status meanwhile).
    void cloudLoadTakesAMoment()
    {
        demo::DemoOptions o = DemoHarness::testOptions({});
        // The delay from testOptions is replaced by the one a default-constructed DemoOptions
        // carries.
        o.cloudLoadMs = demo::DemoOptions{}.cloudLoadMs; // the app's default
        // The timing check below means something only if the default delay is at least 500 ms.
        QVERIFY(o.cloudLoadMs >= 500);
        DemoHarness h(o);
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(h.call(u"config::loadFromCloud"_s, {kTest}), u"true"_s);
        // Allows 50 ms below the configured delay; with 500 configured, 450 ms or more passes.
        QVERIFY(clock.elapsed() >= o.cloudLoadMs - 50);
        QCOMPARE(h.call(u"gc::configId"_s), kTest);
        // An unknown ID is refused after the same moment, and the loaded one stays.
        QCOMPARE(h.call(u"config::loadFromCloud"_s, {u"C-NONE-0000-0000"_s}), u"Configuration C-NONE-0000-0000 not found"_s);
        QCOMPARE(h.call(u"gc::configId"_s), kTest);
    }

    void unreachableControllerIsSkippedAndItsDevicesDisabled()
    {
        QTemporaryDir dir;
        demo::DemoOptions o = DemoHarness::testOptions(dir.path());
        // Only vent is marked unreachable; boiler still answers.
        o.unreachable = {u"vent"_s};
        DemoHarness h(o);
        QCOMPARE(h.call(u"config::loadFromCloud"_s, {kTest}), u"true"_s);
        QCOMPARE(h.call(u"pairing::fetchController"_s, {u"boiler"_s}), u"OK"_s);
        // The launcher shows this answer in "Communication error: [[error]]".
        QCOMPARE(h.call(u"pairing::fetchController"_s, {u"vent"_s}), u"Controller Ventilation PLC does not answer"_s);
        // Stays false while the unreachable controller is neither fetched nor skipped. Skipping
        // vent turns it true and leaves vent disabled.
        QCOMPARE(h.call(u"pairing::fetchAllControllers"_s), u"false"_s);
        QVERIFY(h.call(u"controller::skip"_s, {u"vent"_s}).isNull());
        QCOMPARE(h.call(u"pairing::fetchAllControllers"_s), u"true"_s);
        QCOMPARE(h.call(u"controller::enabled"_s, {u"vent"_s}), u"false"_s);
        QCOMPARE(h.call(u"pollers::disableDevices"_s), u"true"_s);
        demo::House &house = h.engine().house();
        // After the check, fan is disabled and no longer visible, while temp stays enabled.
        QVERIFY(house.item(u"fan"_s).disabled);
        QVERIFY(!house.item(u"temp"_s).disabled);
        QVERIFY(!house.isVisible(house.item(u"fan"_s)));
        // The stored list is what a later start uses; clearing it asks again.
        QCOMPARE(h.call(u"pollers::hasStoredDisabledDevices"_s, {kTest}), u"true"_s);
        QVERIFY(h.call(u"pollers::clearDisabledDevices"_s, {kTest}).isNull());
        QCOMPARE(h.call(u"pollers::hasStoredDisabledDevices"_s, {kTest}), u"false"_s);
        // The status text gives each controller its own line; the skipped one reads "not used".
        QCOMPARE(h.call(u"controllers::connectionStatus"_s, {u"false"_s}),
                 u"Boiler PLC: connected, automatic (local network first, then cloud)\nVentilation PLC: not used"_s);
    }

    void everyControllerUnreachable()
    {
        QTemporaryDir dir;
        demo::DemoOptions o = DemoHarness::testOptions(dir.path());
        // The value "all" makes every controller unreachable.
        o.unreachable = {u"all"_s};
        DemoHarness h(o);
        QCOMPARE(h.call(u"config::loadFromCloud"_s, {kTest}), u"true"_s);
        QCOMPARE(h.call(u"pairing::fetchAllControllers"_s), u"false"_s);
        // The launcher then asks whether the configuration is still there.
        QCOMPARE(h.call(u"gc::hasConfig"_s), u"true"_s);
        QCOMPARE(h.call(u"poller::authMode"_s, {u"boiler"_s}), u"false"_s);
    }

    void checkCancelledByLeaving()
    {
        QTemporaryDir dir;
        demo::DemoOptions o = DemoHarness::testOptions(dir.path());
        // 400 ms is long enough for the clearGC shot at 50 ms to fire while the check is still
        // running.
        o.disableDevicesMs = 400;
        DemoHarness h(o);
        QCOMPARE(h.call(u"config::loadFromCloud"_s, {kTest}), u"true"_s);
        // Started, then the user leaves before it ends: the check fails, nothing is stored.
        QString answer = u"<pending>"_s;
        // The single shot fires during the wait of the call below and closes the configuration
        // mid-check.
        QTimer::singleShot(50, [&] { QVERIFY(h.call(u"config::clearGC"_s).isNull()); });
        answer = h.call(u"pollers::disableDevices"_s, {}, 3000);
        // Closing the configuration turns the check's answer into this error, and no
        // disabled-device list is stored.
        QCOMPARE(answer, u"__MC_Error__The configuration was closed while its items were checked"_s);
        QCOMPARE(h.call(u"pollers::hasStoredDisabledDevices"_s, {kTest}), u"false"_s);
    }

    void reactivationStatusCanBeInjected_data()
    {
        // Each injected status is expected back unchanged from reactivate.
        QTest::addColumn<QString>("status");
        QTest::newRow("deactivated") << u"DEACTIVATED"_s;
        QTest::newRow("wrong token") << u"WRONG_TOKEN"_s;
        QTest::newRow("pairing error") << u"PAIRING_ERROR"_s;
    }
    void reactivationStatusCanBeInjected()
    {
        QFETCH(QString, status);
        QTemporaryDir dir;
        demo::DemoOptions o = DemoHarness::testOptions(dir.path());
        o.reactivateStatus = status;
        DemoHarness h(o);
        QCOMPARE(h.call(u"config::loadFromCloud"_s, {kTest}), u"true"_s);
        QCOMPARE(h.call(u"pairing::reactivate"_s, {u"true"_s}), status);
    }

    // Every served demo goes through the launcher's host calls without an error
    // answer or a warning of the core.
    void everyDemoConfigurationLoads_data()
    {
        QTest::addColumn<QString>("id");
        // Thirteen IDs looked up in the compiled-in catalogue; each row runs the whole launcher
        // sequence on one of them.
        for (const char *id : {"C-DEMO-VELT-R001", "C-DEMO-VELT-R002", "C-DEMO-VELT-R003", "C-DEMO-BRIS-KO01", "C-DEMO-KETL-A001",
                               "C-DEMO-QUEN-LOR1", "C-DEMO-DRAV-O001", "C-DEMO-KORV-0001", "C-1234-ABCD-5678", "C-TWO0-PLCS-0001",
                               "C-SIEM-ENS0-0001", "C-NOEU-LA00-0001", "C-UPDA-TE00-0001"})
            QTest::newRow(id) << QString::fromLatin1(id);
    }
    void everyDemoConfigurationLoads()
    {
        QFETCH(QString, id);
        QTemporaryDir dir;
        demo::DemoOptions o = DemoHarness::testOptions(dir.path());
        o.catalogue.clear(); // the compiled-in one
        DemoHarness h(o);
        // Warning count at the start, so only warnings raised by this row are compared at the end;
        // earlier rows' warnings stay in the shared list.
        const qsizetype before = [] {
            QMutexLocker lock(&g_mutex);
            return g_warnings.size();
        }();
        QStringList answers;
        // Records each call as "method -> answer", so a failing row prints the call that returned
        // an error.
        auto ask = [&](const QString &method, const QStringList &args = {}) {
            const QString a = h.call(method, args);
            answers.append(method + u" -> "_s + a);
            return a;
        };
        QCOMPARE(ask(u"config::loadFromCloud"_s, {id}), u"true"_s);
        ask(u"customer::name"_s);
        const QJsonArray controllers = QJsonDocument::fromJson(ask(u"config::controllers"_s).toUtf8()).array();
        QVERIFY(!controllers.isEmpty());
        ask(u"config::hasEula"_s);
        ask(u"config::needsEulaAccepted"_s);
        ask(u"config::eulaResource"_s);
        for (const QJsonValue &v : controllers) {
            // The launcher's choice for a controller page, from what it allows.
            const QString c = v.toString();
            // Because of short-circuiting, the local and cloud questions are asked only for
            // non-demo controllers; a demo controller counts as locally done.
            const bool demo = ask(u"controller::demoAvailable"_s, {c}) == u"true"_s;
            const bool local = !demo && ask(u"controller::localAvailable"_s, {c}) == u"true"_s;
            const bool cloud = !demo && ask(u"controller::veltranoCloudAvailable"_s, {c}) == u"true"_s;
            const bool siemens = !demo && ask(u"controller::siemensCloudAvailable"_s, {c}) == u"true"_s;
            for (const char *m : {"controller::name", "controller::host", "controller::port", "controller::hubId"})
                ask(QString::fromLatin1(m), {c});
            if (local) {
                // Writes back the host and port the configuration already holds, plus a fixed
                // password.
                ask(u"controller::setHost"_s, {c, ask(u"controller::host"_s, {c})});
                ask(u"controller::setPort"_s, {c, ask(u"controller::port"_s, {c})});
                ask(u"controller::setPassword"_s, {c, u"Demo-1234"_s});
            }
            if (cloud) ask(u"controller::setHubId"_s, {c, ask(u"controller::hubId"_s, {c})});
            const bool localDone = demo || local;
            // The cloud path counts as done when siemensCloudAvailable is true, or when
            // veltranoCloudAvailable is true and a hub ID is present.
            const bool cloudDone = !demo && (siemens || (cloud && !ask(u"controller::hubId"_s, {c}).isEmpty()));
            // A controller with neither path done is skipped and never fetched.
            if (!localDone && !cloudDone) {
                ask(u"controller::skip"_s, {c});
                continue;
            }
            // Both paths give BOTH with automatic true, local only gives DIRECT, and cloud only
            // gives CLOUD. The cloud type follows the siemensCloudAvailable answer.
            ask(u"controller::setConnectionSelection"_s, {c, localDone && cloudDone ? u"BOTH"_s : localDone ? u"DIRECT"_s : u"CLOUD"_s});
            if (cloudDone) ask(u"controller::setCloudType"_s, {c, siemens ? u"SIEMENS"_s : u"VELTRANO"_s});
            ask(u"controller::setAutomaticConnectionType"_s, {c, localDone && cloudDone ? u"true"_s : u"false"_s});
            QCOMPARE(ask(u"pairing::fetchController"_s, {c}), u"OK"_s);
        }
        QCOMPARE(ask(u"pairing::fetchAllControllers"_s), u"true"_s);
        QCOMPARE(ask(u"pairing::reactivate"_s, {u"false"_s}), u"PAIRED"_s);
        QCOMPARE(ask(u"pollers::disableDevices"_s), u"true"_s);
        for (const char *m : {"controllers::reloadConnectionType", "pollers::start", "pollers::startListening", "theme::baseStyle",
                              "theme::backgroundColor", "theme::screenTabs", "controllers::showSettings", "controllers::initializedUrls"})
            ask(QString::fromLatin1(m));
        ask(u"controllers::connectionStatus"_s, {u"true"_s});
        // Thirty engine ticks and a settle let the running pollers raise any warnings before they
        // are checked.
        for (int i = 0; i < 30; ++i) h.engine().tick();
        h.settle();
        // Any answer with the error prefix fails the row, printing the recorded method.
        for (const QString &a : std::as_const(answers)) QVERIFY2(!a.contains(u"__MC_Error__"_s), qPrintable(a));
        QMutexLocker lock(&g_mutex);
        // Still under the lock, since the handler may append while the list is read.
        QCOMPARE(g_warnings.mid(before), QStringList());
    }

    void passwordsReachNoLogAndNoPlainFile()
    {
        {
            // Cleared so the scan at the end covers only this test's messages.
            QMutexLocker lock(&g_mutex);
            g_messages.clear();
        }
        QTemporaryDir dir;
        demo::DemoOptions o = DemoHarness::testOptions(dir.path());
        // Logging stays on with both flags set; the scan below also requires at least one message
        // to have been logged.
        o.quietLog = true;
        o.debug = true;
        o.portalUser = u"ann@example.com"_s;
        // Portal password passed through the environment for the first harness only. It is removed
        // before the second start, so that login has to use what was kept.
        qputenv("VELTRANO_PORTAL_PASSWORD", kPassword.toUtf8());
        {
            DemoHarness h(o);
            firstSetUp(h, false);
            // Changes boiler's password, so the scans search for both the old and the new one.
            QCOMPARE(h.call(u"controller::changePassword"_s, {u"boiler"_s, u"N3wSecret9"_s}), u"true"_s);
            // A wrong portal password is refused before the right one is accepted.
            QCOMPARE(h.call(u"prv::login"_s, {u"ann@example.com"_s, u"wrong-one1"_s}), u"false"_s);
            QCOMPARE(h.call(u"prv::login"_s, {u"ann@example.com"_s, kPassword}), u"true"_s);
            QCOMPARE(h.call(u"prv::user"_s), u"ann@example.com"_s);
        }
        qunsetenv("VELTRANO_PORTAL_PASSWORD");
        {
            // A new start logs in again with what was kept, and logs out.
            DemoHarness h(o, dir.path());
            QCOMPARE(h.call(u"prv::isLoggedIn"_s), u"true"_s);
            QCOMPARE(h.call(u"prv::login"_s), u"true"_s);
            QCOMPARE(h.call(u"controller::password"_s, {u"boiler"_s}), u"__MC_Error__No configuration loaded"_s);
            QCOMPARE(h.call(u"config::loadCached"_s, {kTest}), u"true"_s);
            // The changed password survives the restart.
            QCOMPARE(h.call(u"controller::password"_s, {u"boiler"_s}), u"N3wSecret9"_s);
            QVERIFY(h.call(u"prv::logout"_s).isNull());
            QCOMPARE(h.call(u"prv::isLoggedIn"_s), u"false"_s);
            // After logout, the kept credentials no longer log in.
            QCOMPARE(h.call(u"prv::login"_s), u"false"_s);
        }
        // No file of the data folder holds a password in the clear.
        const QStringList secrets = {kPassword, u"N3wSecret9"_s};
        // Only files directly in the folder are read, not subfolders.
        for (const QString &name : QDir(dir.path()).entryList(QDir::Files)) {
            QFile f(QDir(dir.path()).filePath(name));
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray bytes = f.readAll();
            for (const QString &s : secrets) {
                QVERIFY2(!bytes.contains(s.toUtf8()), qPrintable(name));
                // Also searched as raw UTF-16 code units in native byte order, the in-memory form
                // of a QString.
                QVERIFY2(!bytes.contains(QByteArray(reinterpret_cast<const char *>(s.utf16()), s.size() * 2)), qPrintable(name));
            }
        }
        QMutexLocker lock(&g_mutex);
        // A non-empty list shows the handler saw output, so the message scan cannot pass on
        // nothing.
        QVERIFY(!g_messages.isEmpty());
        for (const QString &m : std::as_const(g_messages))
            for (const QString &s : secrets) QVERIFY2(!m.contains(s), qPrintable(m));
    }
};

QTEST_GUILESS_MAIN(TestLauncherSequence)
#include "test_launcher_sequence.moc"
