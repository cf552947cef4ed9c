// The engine's namespaces answered for a small test house: one table of calls
// and answers with the configuration loaded, one before any is loaded.
#include "demo_harness.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// The configuration most tests load first with config::loadFromCloud; the answers of gc::configId,
// config::list and config::label echo it back, with "Test house" as its label.
const QString kTest = u"C-TEST-0000-0001"_s;
// Builds the expected text of an error answer: the error comes back as an ordinary answer with
// this prefix, not through answerOf's "<failed: ...>" branch, e.g. err("Unknown language xx")
// gives "__MC_Error__Unknown language xx".
QString err(const QString &text) { return u"__MC_Error__"_s + text; }
} // namespace

// Each slot builds its own DemoHarness, so each starts with an empty temporary data folder and
// nothing loaded; only configurationUpdates hands one harness's folder to a second one.
class TestEngineMethods : public QObject {
    Q_OBJECT
private slots:
    // Each row is a method, its arguments and the answer expected once kTest is loaded; the
    // harness joins the arguments with "__:__" and sends a null argument as "__NULL__".
    void answersWithAHouse_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QStringList>("args");
        // Null and empty are different expectations here: QString() wants the null answer, u""_s
        // wants empty text, and answersWithAHouse checks the two apart.
        QTest::addColumn<QString>("expected"); // null: the null answer

        // Only forwards its four values into QTest::newRow in column order, so each row fits on
        // one line.
        auto row = [](const char *name, const QString &m, const QStringList &a, const QString &e) {
            QTest::newRow(name) << m << a << e;
        };
        // gc
        row("gc debug", u"gc::isDebug"_s, {}, u"false"_s);
        row("gc config id", u"gc::configId"_s, {}, kTest);
        row("gc has config", u"gc::hasConfig"_s, {}, u"true"_s);
        row("gc no app update", u"gc::stableUpdate"_s, {}, u"false"_s);
        row("gc permission", u"gc::notificationPermission"_s, {}, u"Authorized"_s);
        row("gc feedback", u"gc::feedback"_s, {u"The light flickers"_s}, u"true"_s);
        // Text of spaces only counts as no feedback: the answer is false, unlike the row above.
        row("gc empty feedback", u"gc::feedback"_s, {u"  "_s}, u"false"_s);
        // The null third argument travels as "__NULL__", so the core sees it as absent rather than
        // as empty text.
        row("gc feedback with reply", u"gc::feedbackWithReply"_s, {u"Ann"_s, u"ann@example.com"_s, QString(), u"Hello"_s}, u"true"_s);
        // brand, customer, theme
        row("brand name", u"brand::name"_s, {}, u"VELTRANO"_s);
        row("brand registration", u"brand::registration"_s, {}, u"false"_s);
        row("brand link host", u"brand::qrLinkHost"_s, {}, u"id.veltrano.eu"_s);
        row("brand hub name", u"brand::hubWiFiName"_s, {}, u"Veltrano"_s);
        row("customer", u"customer::name"_s, {}, u"VELTRANO"_s);
        row("theme base", u"theme::baseStyle"_s, {}, u"DARK"_s);
        row("theme colour", u"theme::backgroundColor"_s, {}, u"#202020"_s);
        // A colour the house does not give answers null, whereas a flag not given (the
        // schedulersScreen row) answers "false".
        row("theme colour not given", u"theme::headerBackgroundColor"_s, {}, QString());
        row("theme flag", u"theme::dots"_s, {}, u"true"_s);
        row("theme flag false", u"theme::hmiWebMenu"_s, {}, u"false"_s);
        row("theme flag not given", u"theme::schedulersScreen"_s, {}, u"false"_s);
        row("theme tabs", u"theme::screenTabs"_s, {}, u"FULL"_s);
        row("theme no tab image", u"theme::tabBarImage"_s, {}, QString());
        // translations
        row("app language", u"translations::systemLanguage"_s, {}, u"en"_s);
        // Lists come back as JSON text, each language as [code, English name, own name].
        row("app languages", u"translations::systemLanguages"_s, {}, u"[[\"en\",\"English\",\"English\"],[\"de\",\"German\",\"Deutsch\"]]"_s);
        // An unknown code is an error answer, so the call itself succeeds and only the text
        // carries the failure.
        row("unknown app language", u"translations::setSystemLanguage"_s, {u"xx"_s}, err(u"Unknown application language xx"_s));
        row("config language", u"translations::configLanguage"_s, {}, u"en"_s);
        row("config languages", u"translations::configLanguages"_s, {}, u"[[\"en\",\"English\",\"English\"],[\"de\",\"German\",\"Deutsch\"]]"_s);
        row("config language it lacks", u"translations::setConfigLanguage"_s, {u"fr"_s}, err(u"The configuration has no language fr"_s));
        row("config text", u"translations::config"_s, {u"Living room"_s}, u"Living room"_s);
        // The [[n]] placeholder takes the second argument: "Set-point [[n]]" with "2" gives
        // "Set-point 2".
        row("config text with value", u"translations::configP"_s, {u"Set-point [[n]]"_s, u"2"_s}, u"Set-point 2"_s);
        // The text has no placeholder, so the value is appended after a space as it stands:
        // "Level" and "[[x]]" give "Level [[x]]", the value not being read as a placeholder
        // itself.
        row("config text, value appended", u"translations::configP"_s, {u"Level"_s, u"[[x]]"_s}, u"Level [[x]]"_s);
        row("language info", u"language::info"_s, {u"de"_s}, u"[\"de\",\"German\",\"Deutsch\"]"_s);
        row("language info unknown", u"language::info"_s, {u"xx"_s}, err(u"Unknown language xx"_s));
        // config
        row("config list", u"config::list"_s, {}, u"{\"C-TEST-0000-0001\":\"Test house\"}"_s);
        row("config label", u"config::label"_s, {kTest}, u"Test house"_s);
        // A configuration that is not loaded still has a label, taken from the catalogue.
        row("config label from catalogue", u"config::label"_s, {u"C-TEST-0000-0002"_s}, u"Test house, demo only"_s);
        row("config not set up", u"config::initialized"_s, {kTest}, u"false"_s);
        row("config controllers", u"config::controllers"_s, {}, u"[\"boiler\",\"vent\"]"_s);
        row("config eula", u"config::hasEula"_s, {}, u"true"_s);
        row("config eula not accepted", u"config::needsEulaAccepted"_s, {}, u"true"_s);
        row("config eula resource", u"config::eulaResource"_s, {}, u"eula"_s);
        row("config eula text", u"config::eulaDescription"_s, {}, u"Licence agreement"_s);
        // No location set answers empty text, not null.
        row("config location", u"config::location"_s, {}, u""_s);
        row("config about rows", u"config::additionalSettings"_s, {}, u"[{\"icon\":\"home\",\"name\":\"Installer\",\"subtitle\":\"Test installer\"}]"_s);
        row("config no update", u"config::update"_s, {}, u"false"_s);
        row("config no stored update", u"config::applyStoredUpdate"_s, {}, u"false"_s);
        row("config no download", u"config::downloadUpdate"_s, {}, u"false"_s);
        // Load failures answer a plain message instead of "true", without the error prefix that
        // err() adds.
        row("config withdrawn", u"config::loadFromCloud"_s, {u"C-TEST-GONE-0001"_s}, u"This configuration was withdrawn by its owner"_s);
        row("config unknown", u"config::loadFromCloud"_s, {u"C-NONE-0000-0000"_s}, u"Configuration C-NONE-0000-0000 not found"_s);
        // Nothing was stored for this ID in the fresh data folder, so the cached load answers
        // false.
        row("config not stored", u"config::loadCached"_s, {u"C-TEST-0000-0002"_s}, u"false"_s);
        row("config label of unknown", u"config::setLabel"_s, {u"C-NONE-0000-0000"_s, u"x"_s}, err(u"Unknown configuration C-NONE-0000-0000"_s));
        // controller
        row("controller name", u"controller::name"_s, {u"boiler"_s}, u"Boiler PLC"_s);
        row("controller host", u"controller::host"_s, {u"boiler"_s}, u"10.0.0.5"_s);
        row("controller port", u"controller::port"_s, {u"vent"_s}, u"8080"_s);
        row("controller hub", u"controller::hubId"_s, {u"boiler"_s}, u"H-AAAA-BBBB-CCCC"_s);
        row("controller demo", u"controller::demoAvailable"_s, {u"boiler"_s}, u"false"_s);
        row("controller local", u"controller::localAvailable"_s, {u"vent"_s}, u"true"_s);
        row("controller cloud", u"controller::veltranoCloudAvailable"_s, {u"boiler"_s}, u"true"_s);
        row("controller no cloud", u"controller::veltranoCloudAvailable"_s, {u"vent"_s}, u"false"_s);
        row("controller siemens", u"controller::siemensCloudAvailable"_s, {u"boiler"_s}, u"false"_s);
        row("controller unknown", u"controller::name"_s, {u"nope"_s}, err(u"Unknown controller nope"_s));
        // No selection made yet answers empty text, not null.
        row("controller no selection yet", u"controller::connectionSelection"_s, {u"boiler"_s}, u""_s);
        row("controller enabled", u"controller::enabled"_s, {u"boiler"_s}, u"true"_s);
        row("controller not siemens", u"controller::isCurrentlyIcCloud"_s, {u"boiler"_s}, u"false"_s);
        row("controller no password", u"controller::password"_s, {u"boiler"_s}, QString());
        // Password rows: "ab1" is too short, "abcdefgh" lacks a digit, a space is refused, 16
        // characters are too many, and the 8-character "abcdefg1" with a digit passes.
        row("password too short", u"controller::isValidPassword"_s, {u"ab1"_s}, u"false"_s);
        row("password no digit", u"controller::isValidPassword"_s, {u"abcdefgh"_s}, u"false"_s);
        row("password with space", u"controller::isValidPassword"_s, {u"abcd efg1"_s}, u"false"_s);
        row("password too long", u"controller::isValidPassword"_s, {u"abcdefgh12345678"_s}, u"false"_s);
        row("password strong", u"controller::isValidPassword"_s, {u"abcdefg1"_s}, u"true"_s);
        // An out-of-range port and a non-number give the same error text.
        row("port out of range", u"controller::setPort"_s, {u"boiler"_s, u"99999"_s}, err(u"Port 99999 is not a number from 1 to 65535"_s));
        row("port not a number", u"controller::setPort"_s, {u"boiler"_s, u"eighty"_s}, err(u"Port eighty is not a number from 1 to 65535"_s));
        row("hub id malformed", u"controller::setHubId"_s, {u"boiler"_s, u"H-12"_s}, err(u"Hub ID H-12 is not of the form H-XXXX-XXXX-XXXX"_s));
        row("selection unknown", u"controller::setConnectionSelection"_s, {u"boiler"_s, u"LOCAL"_s}, err(u"Unknown connection selection LOCAL"_s));
        row("cloud type unknown", u"controller::setCloudType"_s, {u"boiler"_s, u"OTHER"_s}, err(u"Unknown cloud type OTHER"_s));
        // A refused password change on the demo house answers false rather than an error.
        row("change password of demo house", u"controller::changePassword"_s, {u"boiler"_s, u"short"_s}, u"false"_s);
        row("auth mode", u"poller::authMode"_s, {u"boiler"_s}, u"true"_s);
        // controllers, pairing
        row("controllers list", u"controllers::list"_s, {}, u"[\"boiler\",\"vent\"]"_s);
        row("controllers settings", u"controllers::showSettings"_s, {}, u"true"_s);
        row("controllers web", u"controllers::initializedUrls"_s, {},
            u"{\"Boiler PLC\":\"http://10.0.0.5/\",\"Ventilation PLC\":\"http://10.0.0.6:8080/\"}"_s);
        // One line per controller in list order, joined by a newline.
        row("controllers status", u"controllers::connectionStatus"_s, {u"false"_s},
            u"Boiler PLC: connected, automatic (local network first, then cloud)\nVentilation PLC: connected, automatic (local network first, then cloud)"_s);
        row("pairing one", u"pairing::fetchController"_s, {u"vent"_s}, u"OK"_s);
        row("pairing all", u"pairing::fetchAllControllers"_s, {}, u"true"_s);
        row("pairing reactivate", u"pairing::reactivate"_s, {u"false"_s}, u"PAIRED"_s);
        // listeners, pollers
        row("listen", u"listeners::addStateUpdateListener"_s, {u"temp"_s}, QString());
        row("listen without id", u"listeners::addStateUpdateListener"_s, {}, err(u"listeners::addStateUpdateListener needs an item id"_s));
        row("stop listening", u"listeners::removeStateUpdateListener"_s, {u"temp"_s}, QString());
        row("pollers connection", u"pollers::connectionProblem"_s, {}, u"false"_s);
        row("pollers progress before", u"pollers::disableDevicesProgress"_s, {}, u"0"_s);
        row("pollers nothing stored", u"pollers::hasStoredDisabledDevices"_s, {kTest}, u"false"_s);
        // prv
        row("portal logged out", u"prv::isLoggedIn"_s, {}, u"false"_s);
        row("portal no user", u"prv::user"_s, {}, QString());
        row("portal re-login without session", u"prv::login"_s, {}, u"false"_s);
        row("portal unknown account", u"prv::login"_s, {u"ann@example.com"_s, u"secret12"_s}, u"false"_s);
        // An unknown method: an error naming it.
        row("no such namespace", u"nowhere::state"_s, {u"x"_s}, err(u"Unknown host method nowhere::state"_s));
        row("no such hub method", u"hubs::reboot"_s, {}, err(u"Unknown host method hubs::reboot"_s));
    }

    // Loads kTest first and checks it, so a broken load shows here and not as a wrong answer in
    // every row.
    void answersWithAHouse()
    {
        QFETCH(QString, method);
        QFETCH(QStringList, args);
        QFETCH(QString, expected);
        DemoHarness h;
        QCOMPARE(h.call(u"config::loadFromCloud"_s, {kTest}), u"true"_s);
        const QString answer = h.call(method, args);
        QCOMPARE(answer, expected);
        // QString's equality treats null and empty as equal, so this line is what tells QString()
        // expectations from u""_s ones.
        QCOMPARE(answer.isNull(), expected.isNull());
    }

    // Reading methods answer null, false or an empty list with nothing loaded; methods that need
    // the house answer the shared "No configuration loaded" error.
    void answersWithoutAHouse_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("expected");
        const QString none = err(u"No configuration loaded"_s);
        QTest::newRow("config id") << u"gc::configId"_s << QStringList() << QString();
        QTest::newRow("has config") << u"gc::hasConfig"_s << QStringList() << u"false"_s;
        QTest::newRow("customer") << u"customer::name"_s << QStringList() << QString();
        QTest::newRow("theme colour") << u"theme::textColor"_s << QStringList() << QString();
        QTest::newRow("theme flag") << u"theme::dots"_s << QStringList() << u"false"_s;
        QTest::newRow("last config") << u"config::lastConfigId"_s << QStringList() << QString();
        QTest::newRow("empty list") << u"config::list"_s << QStringList() << u"{}"_s;
        // With no configuration a config text falls back to the text itself.
        QTest::newRow("config text") << u"translations::config"_s << QStringList{u"Living room"_s} << u"Living room"_s;
        QTest::newRow("controllers") << u"config::controllers"_s << QStringList() << none;
        QTest::newRow("controller") << u"controller::name"_s << QStringList{u"boiler"_s} << none;
        QTest::newRow("pairing") << u"pairing::fetchAllControllers"_s << QStringList() << none;
        QTest::newRow("disable") << u"pollers::disableDevices"_s << QStringList() << none;
        QTest::newRow("start") << u"pollers::start"_s << QStringList() << none;
        QTest::newRow("eula") << u"config::setEulaAccepted"_s << QStringList() << none;
        QTest::newRow("location") << u"config::setLocation"_s << QStringList{u"Berlin"_s} << none;
        // Clearing with nothing loaded still answers null, as after a real clear.
        QTest::newRow("clear twice is fine") << u"config::clearGC"_s << QStringList() << QString();
    }

    // Same check as answersWithAHouse but with nothing loaded.
    void answersWithoutAHouse()
    {
        QFETCH(QString, method);
        QFETCH(QStringList, args);
        QFETCH(QString, expected);
        DemoHarness h;
        const QString answer = h.call(method, args);
        QCOMPARE(answer, expected);
        QCOMPARE(answer.isNull(), expected.isNull());
    }

    // Every setter answers null on success; each value is then read back through its getter.
    void settingsAreKeptAndReadBack()
    {
        DemoHarness h;
        QCOMPARE(h.call(u"config::loadFromCloud"_s, {kTest}), u"true"_s);
        // Surrounding spaces are trimmed: " plc.local " reads back as "plc.local".
        QVERIFY(h.call(u"controller::setHost"_s, {u"boiler"_s, u" plc.local "_s}).isNull());
        QVERIFY(h.call(u"controller::setPort"_s, {u"boiler"_s, u"8081"_s}).isNull());
        QVERIFY(h.call(u"controller::setHubId"_s, {u"boiler"_s, u"R-1A2B-3C4D-5E6F"_s}).isNull());
        // CLOUD with SIEMENS makes isCurrentlyIcCloud true, where the table row with the house's
        // defaults answers false.
        QVERIFY(h.call(u"controller::setConnectionSelection"_s, {u"boiler"_s, u"CLOUD"_s}).isNull());
        QVERIFY(h.call(u"controller::setCloudType"_s, {u"boiler"_s, u"SIEMENS"_s}).isNull());
        QCOMPARE(h.call(u"controller::host"_s, {u"boiler"_s}), u"plc.local"_s);
        QCOMPARE(h.call(u"controller::port"_s, {u"boiler"_s}), u"8081"_s);
        QCOMPARE(h.call(u"controller::hubId"_s, {u"boiler"_s}), u"R-1A2B-3C4D-5E6F"_s);
        QCOMPARE(h.call(u"controller::connectionSelection"_s, {u"boiler"_s}), u"CLOUD"_s);
        QCOMPARE(h.call(u"controller::isCurrentlyIcCloud"_s, {u"boiler"_s}), u"true"_s);
        // An empty port is "not set": the house's port shows again.
        QVERIFY(h.call(u"controller::setPort"_s, {u"boiler"_s, QString()}).isNull());
        QCOMPARE(h.call(u"controller::port"_s, {u"boiler"_s}), u"80"_s);

        // After the switch to de, config texts come from the German table; a text with no entry
        // comes back unchanged.
        QVERIFY(h.call(u"translations::setConfigLanguage"_s, {u"de"_s}).isNull());
        QCOMPARE(h.call(u"translations::config"_s, {u"Living room"_s}), u"Wohnzimmer"_s);
        QCOMPARE(h.call(u"translations::configP"_s, {u"Set-point [[n]]"_s, u"2"_s}), u"Sollwert 2"_s);
        QCOMPARE(h.call(u"translations::config"_s, {u"Not in the table"_s}), u"Not in the table"_s);

        // The application language is kept apart from the configuration language; its table comes
        // back as one JSON object of text to translation.
        QVERIFY(h.call(u"translations::setSystemLanguage"_s, {u"de"_s}).isNull());
        QCOMPARE(h.call(u"translations::systemLanguage"_s), u"de"_s);
        const QJsonObject table = QJsonDocument::fromJson(h.call(u"translations::systemTranslations"_s).toUtf8()).object();
        QCOMPARE(table.value(u"Cancel"_s).toString(), u"Abbrechen"_s);

        // The location is trimmed like the host above.
        QVERIFY(h.call(u"config::setLocation"_s, {u" Berlin, DE "_s}).isNull());
        QCOMPARE(h.call(u"config::location"_s), u"Berlin, DE"_s);
        QVERIFY(h.call(u"config::setEulaAccepted"_s).isNull());
        QCOMPARE(h.call(u"config::needsEulaAccepted"_s), u"false"_s);
        // The new label replaces "Test house" in the list answer.
        QVERIFY(h.call(u"config::setLabel"_s, {kTest, u"Our flat"_s}).isNull());
        QCOMPARE(h.call(u"config::list"_s), u"{\"C-TEST-0000-0001\":\"Our flat\"}"_s);
    }

    // The list answer is a JSON object written in the order configurations were added.
    void configurationListKeepsItsOrderAndRemoving()
    {
        DemoHarness h;
        // Added in this order; the answer keeps it (not sorted by ID).
        QCOMPARE(h.call(u"config::loadFromCloud"_s, {u"C-TEST-0000-0002"_s}), u"true"_s);
        QCOMPARE(h.call(u"config::loadFromCloud"_s, {kTest}), u"true"_s);
        QCOMPARE(h.call(u"config::list"_s), u"{\"C-TEST-0000-0002\":\"Test house, demo only\",\"C-TEST-0000-0001\":\"Test house\"}"_s);
        QVERIFY(h.call(u"config::setLastConfigId"_s, {kTest}).isNull());
        QCOMPARE(h.call(u"config::lastConfigId"_s), kTest);
        // Removing the loaded one drops it from the host and forgets it as the last one.
        QVERIFY(h.call(u"config::remove"_s, {kTest}).isNull());
        QCOMPARE(h.call(u"gc::hasConfig"_s), u"false"_s);
        QVERIFY(h.call(u"config::lastConfigId"_s).isNull());
        QCOMPARE(h.call(u"config::list"_s), u"{\"C-TEST-0000-0002\":\"Test house, demo only\"}"_s);
        // Setting a null last ID leaves it unset, answered as null.
        QVERIFY(h.call(u"config::setLastConfigId"_s, {QString()}).isNull());
        QVERIFY(h.call(u"config::lastConfigId"_s).isNull());
    }

    // Cloud load and clear in one harness, then a second harness on the same data folder finds the
    // stored copy, downloads and applies its update.
    void configurationUpdates()
    {
        DemoHarness h;
        QCOMPARE(h.call(u"config::loadFromCloud"_s, {u"C-TEST-UPDT-0001"_s}), u"true"_s);
        // Fresh from the cloud: nothing to update.
        QCOMPARE(h.call(u"config::update"_s), u"false"_s);
        // Unloads the house; its stored copy stays in the folder for the second harness.
        QVERIFY(h.call(u"config::clearGC"_s).isNull());

        // Empty options give testOptions on the folder passed; h owns that folder, and since
        // locals are destroyed in reverse order, again is gone before h removes it.
        DemoHarness again({}, h.dataDir());
        QCOMPARE(again.call(u"config::loadCached"_s, {u"C-TEST-UPDT-0001"_s}), u"true"_s);
        QCOMPARE(again.call(u"config::downloadUpdate"_s), u"true"_s);
        QCOMPARE(again.call(u"config::applyStoredUpdate"_s), u"true"_s);
        QCOMPARE(again.call(u"gc::hasConfig"_s), u"true"_s);
        // Applied once: no more.
        QCOMPARE(again.call(u"config::update"_s), u"false"_s);
        QCOMPARE(again.call(u"config::applyStoredUpdate"_s), u"false"_s);
    }

    // A configuration that fails to load must leave the loaded one in place and the list
    // unchanged.
    void brokenHouseKeepsTheLoadedOne()
    {
        DemoHarness h;
        QCOMPARE(h.call(u"config::loadFromCloud"_s, {kTest}), u"true"_s);
        const QString answer = h.call(u"config::loadFromCloud"_s, {u"C-TEST-BROK-0001"_s});
        // Only the start of the message is fixed; the rest, printed on failure, depends on the
        // reading error.
        QVERIFY2(answer.startsWith(u"Configuration C-TEST-BROK-0001 cannot be loaded: cannot read"_s), qPrintable(answer));
        QCOMPARE(h.call(u"gc::configId"_s), kTest);
        QCOMPARE(h.call(u"config::list"_s), u"{\"C-TEST-0000-0001\":\"Test house\"}"_s);
    }

    // Methods named in failingMethods answer a demo error while the others still work; the harness
    // uses dir because the options already carry a data folder.
    void failingMethodsAndDelay()
    {
        QTemporaryDir dir;
        demo::DemoOptions o = DemoHarness::testOptions(dir.path());
        o.failingMethods = {u"config::list"_s};
        DemoHarness h(o);
        // Nothing is loaded, so this also shows the failure comes from the option and not from a
        // missing house.
        QCOMPARE(h.call(u"config::list"_s), err(u"Demo failure of config::list"_s));
        QCOMPARE(h.call(u"gc::hasConfig"_s), u"false"_s);
    }
};

// A QCoreApplication is enough: the harness needs only an event loop for QTest::qWaitFor and
// qWait.
QTEST_GUILESS_MAIN(TestEngineMethods)
#include "test_engine_methods.moc"
