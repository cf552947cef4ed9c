// The drawer of the launcher and of the main screen: every entry that leads
// somewhere today, the configuration list (switching to another demo and
// back) and the configuration menu (rename, change connection, delete with its
// confirmation, back at the ID entry once the last configuration is gone).
#include "journey.h"

#include <QQmlExtensionPlugin>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(VeltranoPlugin)

using namespace Qt::StringLiterals;
using journey::App;

class TestJourneyDrawer : public QObject {
    Q_OBJECT

    // Opens the drawer, taps `entry`, waits for `shows` (a text or an object name), then back.
    static bool entryLeadsTo(App &app, const QString &entry, const QString &shows, const QString &home)
    {
        if (!app.tap(u"menuButton"_s) || !app.tap(entry) || !app.waitFor(shows) || !app.settle()) return false;
        app.shot(u"entry_"_s + entry.left(20));
        app.back();
        return app.waitGone(shows) && app.waitNoPopup() && app.waitFor(home) && app.settle();
    }

    // The dark demo from the launcher drawer, as a user adds a second one.
    static bool addDemo(App &app, const QString &demo)
    {
        if (!app.tap(u"menuButton"_s) || !app.tap(u"Demo"_s) || !app.tap(demo)) return false;
        if (!app.waitFor(u"View"_s) || !app.viewLicence() || !app.tap(u"Accept"_s)) return false;
        if (waitUntil([&] { return app.shows(u"Allow notifications"_s) || app.shows(u"tabBar"_s); },
                      journey::kWaitMs, journey::kAskEveryMs) &&
            app.shows(u"Allow notifications"_s) && !app.tap(u"Allow notifications"_s))
            return false;
        return app.waitFor(u"tabBar"_s) && app.waitGone(u"loadingBar"_s) && app.settle();
    }

private Q_SLOTS:
    // The launcher drawer's entries.
    void launcherDrawer_data() { journey::addSizes(); }
    void launcherDrawer()
    {
        QFETCH(QString, size);
        App app(u"drawer_launcher"_s, size);
        const QString home = u"Configuration ID"_s;
        JOURNEY_STEP(app, startAt(home));
        JOURNEY_STEP(app, tap(u"menuButton"_s));
        for (const QString &entry : {u"Manage configurations"_s, u"Application language"_s, u"Demo"_s, u"Veltrano Hub"_s,
                                     u"About app"_s, u"Check for updates"_s})
            JOURNEY_STEP(app, waitFor(entry));
        app.shot(u"drawer"_s);
        app.back();
        JOURNEY_STEP(app, waitNoPopup());
        QVERIFY2(entryLeadsTo(app, u"Demo"_s, u"Demo configurations"_s, home), app.why());
        QVERIFY2(entryLeadsTo(app, u"Veltrano Hub"_s, u"Enter address manually"_s, home), app.why());
        QVERIFY2(entryLeadsTo(app, u"About app"_s, u"Libraries and data"_s, home), app.why());
        // "Application language" opens its dialog at once.
        QVERIFY2(entryLeadsTo(app, u"Application language"_s, u"Deutsch"_s, home), app.why());
        // "Manage configurations" shows the launcher again: with no configuration, the ID entry.
        JOURNEY_STEP(app, tap(u"menuButton"_s));
        JOURNEY_STEP(app, tap(u"Manage configurations"_s));
        JOURNEY_STEP(app, waitNoPopup());
        JOURNEY_STEP(app, waitFor(home));
        JOURNEY_NO_WARNINGS(app);
    }

    // A branded edition: its drawer's "Demo" opens the brand's own demo at once, with no list to choose from.
    void brandedEditionDemo_data() { journey::addSizes(); }
    void brandedEditionDemo()
    {
        QFETCH(QString, size);
        journey::Options options;
        options.size = size;
        options.brand = u"BRISKO"_s;
        App app(u"drawer_brisko"_s, options);
        JOURNEY_STEP(app, startAt(u"Configuration ID"_s));
        JOURNEY_STEP(app, tap(u"menuButton"_s));
        JOURNEY_STEP(app, waitFor(u"Demo"_s));
        app.shot(u"drawer"_s);
        JOURNEY_STEP(app, tap(u"Demo"_s));
        JOURNEY_STEP(app, waitFor(u"View"_s));
        QVERIFY2(!app.shows(u"Demo configurations"_s), "a branded edition showed the demo list");
        JOURNEY_STEP(app, viewLicence());
        JOURNEY_STEP(app, tap(u"Accept"_s));
        QVERIFY2(waitUntil([&] { return app.shows(u"Allow notifications"_s) || app.shows(u"tabBar"_s); },
                           journey::kWaitMs, journey::kAskEveryMs),
                 "neither the notification page nor the main screen came");
        if (app.shows(u"Allow notifications"_s)) JOURNEY_STEP(app, tap(u"Allow notifications"_s));
        JOURNEY_STEP(app, waitFor(u"tabBar"_s));
        JOURNEY_STEP(app, waitGone(u"loadingBar"_s));
        JOURNEY_STEP(app, settle());
        app.shot(u"main_screen"_s);
        JOURNEY_NO_WARNINGS(app);
    }

    // The main drawer's entries; its configuration list switches to another demo and back.
    void mainDrawerAndSwitching_data() { journey::addSizes(); }
    void mainDrawerAndSwitching()
    {
        QFETCH(QString, size);
        App app(u"drawer_main"_s, size);
        JOURNEY_STEP(app, openDemo(u"Demo Light"_s));
        const QString home = u"tabBar"_s;
        QVERIFY2(entryLeadsTo(app, u"Settings"_s, u"Language and location"_s, home), app.why());
        QVERIFY2(entryLeadsTo(app, u"Alarms"_s, u"settingsScreen"_s, home), app.why());
        QVERIFY2(entryLeadsTo(app, u"PLC and communication status"_s, u"Details"_s, home), app.why());
        QVERIFY2(entryLeadsTo(app, u"Contact us"_s, u"Your message"_s, home), app.why());
        QVERIFY2(entryLeadsTo(app, u"Balcony"_s, u"floatingScreen"_s, home), app.why());

        // A second demo, added through the launcher.
        JOURNEY_STEP(app, tap(u"menuButton"_s));
        JOURNEY_STEP(app, tap(u"Manage configurations"_s));
        JOURNEY_STEP(app, waitFor(u"Add new"_s));
        JOURNEY_STEP(app, waitFor(u"C-DEMO-VELT-R002"_s));
        app.shot(u"config_list"_s);
        QVERIFY2(addDemo(app, u"Demo Dark"_s), app.why());
        JOURNEY_STEP(app, closeAlarmDialog());

        // The drawer's header lists the configurations: the loaded one greyed, the other chosen.
        for (const auto &[id, demo] : {std::pair{u"C-DEMO-VELT-R002"_s, u"Demo Light"_s},
                                          std::pair{u"C-DEMO-VELT-R001"_s, u"Demo Dark"_s}}) {
            JOURNEY_STEP(app, tap(u"menuButton"_s));
            JOURNEY_STEP(app, tap(u"drawerHeader"_s));
            JOURNEY_STEP(app, waitFor(id));
            app.shot(u"configurations_"_s + demo.section(u' ', 1));
            JOURNEY_STEP(app, tap(id));
            JOURNEY_STEP(app, waitNoPopup());
            // The chosen one loads as a configuration opened before: straight to the main screen.
            JOURNEY_STEP(app, waitGone(u"tabBar"_s));
            JOURNEY_STEP(app, waitFor(u"tabBar"_s));
            JOURNEY_STEP(app, waitGone(u"loadingBar"_s));
            if (demo == u"Demo Dark"_s) JOURNEY_STEP(app, closeAlarmDialog());
            JOURNEY_STEP(app, settle());
            JOURNEY_STEP(app, tap(u"menuButton"_s));
            JOURNEY_STEP(app, waitFor(demo));
            app.back();
            JOURNEY_STEP(app, waitNoPopup());
        }
        JOURNEY_NO_WARNINGS(app);
    }

    // The configuration menu of the launcher's list: rename, change connection, delete.
    void configurationMenu_data() { journey::addSizes(); }
    void configurationMenu()
    {
        QFETCH(QString, size);
        App app(u"drawer_config_menu"_s, size);
        JOURNEY_STEP(app, openDemo(u"Demo Light"_s));
        JOURNEY_STEP(app, tap(u"menuButton"_s));
        JOURNEY_STEP(app, tap(u"Manage configurations"_s));
        JOURNEY_STEP(app, waitFor(u"Add new"_s));

        // Rename.
        JOURNEY_STEP(app, tap(u"configMenuButton"_s));
        JOURNEY_STEP(app, tap(u"Rename"_s));
        JOURNEY_STEP(app, waitFor(u"dialogField"_s));
        JOURNEY_STEP(app, tap(u"dialogField"_s));
        app.key(Qt::Key_A, Qt::ControlModifier);
        app.type(u"My flat"_s);
        app.shot(u"rename"_s);
        JOURNEY_STEP(app, tap(u"OK"_s));
        JOURNEY_STEP(app, waitNoPopup());
        JOURNEY_STEP(app, waitFor(u"My flat"_s));
        app.shot(u"renamed"_s);

        // Change connection: cancelled first, then done (the demo's controllers need no input).
        JOURNEY_STEP(app, tap(u"configMenuButton"_s));
        JOURNEY_STEP(app, tap(u"Connection settings"_s));
        JOURNEY_STEP(app, waitFor(u"Change connection settings?"_s));
        JOURNEY_STEP(app, tap(u"Cancel"_s));
        JOURNEY_STEP(app, waitNoPopup());
        JOURNEY_STEP(app, tap(u"configMenuButton"_s));
        JOURNEY_STEP(app, tap(u"Connection settings"_s));
        JOURNEY_STEP(app, tap(u"Change"_s));
        JOURNEY_STEP(app, waitNoPopup());
        JOURNEY_STEP(app, waitFor(u"tabBar"_s));
        JOURNEY_STEP(app, waitGone(u"loadingBar"_s));
        app.shot(u"reconnected"_s);

        // Delete: the confirmation names the configuration; the last one gone, the ID entry shows.
        JOURNEY_STEP(app, tap(u"menuButton"_s));
        JOURNEY_STEP(app, tap(u"Manage configurations"_s));
        JOURNEY_STEP(app, waitFor(u"My flat"_s));
        JOURNEY_STEP(app, tap(u"configMenuButton"_s));
        JOURNEY_STEP(app, tap(u"Delete"_s));
        JOURNEY_STEP(app, waitFor(u"Remove the configuration My flat?"_s));
        app.shot(u"delete"_s);
        JOURNEY_STEP(app, tap(u"Cancel"_s));
        JOURNEY_STEP(app, waitNoPopup());
        JOURNEY_STEP(app, waitFor(u"My flat"_s));
        JOURNEY_STEP(app, tap(u"configMenuButton"_s));
        JOURNEY_STEP(app, tap(u"Delete"_s));
        JOURNEY_STEP(app, tap(u"OK"_s));
        JOURNEY_STEP(app, waitNoPopup());
        JOURNEY_STEP(app, waitGone(u"My flat"_s));
        JOURNEY_STEP(app, waitFor(u"Configuration ID"_s));
        app.shot(u"deleted"_s);
        JOURNEY_NO_WARNINGS(app);
    }
};

QTEST_MAIN(TestJourneyDrawer)
#include "test_journey_drawer.moc"
