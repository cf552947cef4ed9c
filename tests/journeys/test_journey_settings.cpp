// The settings as a person uses them: the pages opened from the drawer and
// left with back; the PLC time set from the clock tile, which then follows the
// controller; a role refused with a wrong password, logged in and out, and one
// without password; a library's licence read; and the application language
// switched to German, the main screen, drawer and launcher shown in German, then back.
#include "journey.h"

#include <QQmlExtensionPlugin>
#include <QTime>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(VeltranoPlugin)

using namespace Qt::StringLiterals;
using journey::App;

class TestJourneySettings : public QObject {
    Q_OBJECT

    // The minutes of the clock tile's time, since midnight; -1 when it shows none.
    static int clockMinutes(App &app)
    {
        QQuickItem *time = app.find(u"clockTime"_s);
        const QTime t = time ? QTime::fromString(time->property("text").toString().left(5), u"HH:mm"_s) : QTime();
        return t.isValid() ? t.hour() * 60 + t.minute() : -1;
    }

    // Within two minutes of the local clock, across midnight.
    static bool nearNow(int minutes)
    {
        const QTime now = QTime::currentTime();
        const int diff = std::abs(now.hour() * 60 + now.minute() - minutes);
        return minutes >= 0 && std::min(diff, 24 * 60 - diff) <= 2;
    }

private Q_SLOTS:
    void pagesClockRolesAndLicences_data() { journey::addSizes(); }
    void pagesClockRolesAndLicences()
    {
        QFETCH(QString, size);
        App app(u"settings"_s, size);
        JOURNEY_STEP(app, openDemo(u"Demo Dark"_s));
        JOURNEY_STEP(app, closeAlarmDialog());

        // The home controller's clock runs late; the PLC time dialog sets it and the tile follows.
        JOURNEY_STEP(app, scrollTo(u"clockTime"_s));
        QTRY_VERIFY_WITH_TIMEOUT(clockMinutes(app) >= 0, journey::kWaitMs);
        QVERIFY2(!nearNow(clockMinutes(app)), "the demo clock should run 23 minutes late");
        QQuickItem *clock = app.find(u"clockTime"_s);
        QVERIFY(clock);
        app.shot(u"clock_late"_s);
        // Held, as a person sets the clock.
        app.longPress(App::centre(clock), 1200);
        JOURNEY_STEP(app, waitFor(u"PLC time"_s));
        JOURNEY_STEP(app, settle());
        app.shot(u"plc_time"_s);
        JOURNEY_STEP(app, tap(u"Change"_s));
        JOURNEY_STEP(app, waitNoPopup());
        QTRY_VERIFY_WITH_TIMEOUT(nearNow(clockMinutes(app)), journey::kWaitMs);
        app.shot(u"clock_set"_s);

        // Settings from the drawer, its roles page.
        JOURNEY_STEP(app, tap(u"menuButton"_s));
        JOURNEY_STEP(app, tap(u"Settings"_s));
        JOURNEY_STEP(app, waitFor(u"Language and location"_s));
        JOURNEY_STEP(app, settle());
        app.shot(u"settings"_s);
        JOURNEY_STEP(app, tap(u"User roles"_s));
        JOURNEY_STEP(app, waitFor(u"Service technician"_s));
        QCOMPARE(app.route(), u"/settings/roles"_s);

        // A wrong password is refused and the dialog stays; the right one logs in.
        JOURNEY_STEP(app, tap(u"Owner"_s));
        JOURNEY_STEP(app, tap(u"Enter password for Owner"_s));
        app.type(u"owner"_s);
        JOURNEY_STEP(app, tap(u"OK"_s));
        JOURNEY_STEP(app, waitFor(u"Wrong password for role Owner"_s));
        app.shot(u"wrong_password"_s);
        QVERIFY(app.popupOpen());
        // The field keeps what was typed: all of it typed over.
        JOURNEY_STEP(app, tap(u"rolePassword"_s));
        app.key(Qt::Key_A, Qt::ControlModifier);
        app.type(u"Owner2024"_s);
        JOURNEY_STEP(app, tap(u"OK"_s));
        JOURNEY_STEP(app, waitNoPopup());
        JOURNEY_STEP(app, waitFor(u"Logged in"_s));
        JOURNEY_STEP(app, settle());
        app.shot(u"owner_logged_in"_s);
        // Logged out again.
        JOURNEY_STEP(app, tap(u"Owner"_s));
        JOURNEY_STEP(app, waitFor(u"Log out role Owner?"_s));
        JOURNEY_STEP(app, tap(u"OK"_s));
        JOURNEY_STEP(app, waitNoPopup());
        JOURNEY_STEP(app, waitGone(u"Logged in"_s));
        // A role without password asks only "Log in?".
        JOURNEY_STEP(app, tap(u"Guest"_s));
        JOURNEY_STEP(app, waitFor(u"Log in?"_s));
        QVERIFY(!app.find(u"rolePassword"_s));
        JOURNEY_STEP(app, tap(u"OK"_s));
        JOURNEY_STEP(app, waitFor(u"Logged in without a password"_s));
        JOURNEY_STEP(app, settle());
        app.shot(u"guest_logged_in"_s);
        app.back();
        JOURNEY_STEP(app, waitGone(u"Service technician"_s));
        JOURNEY_STEP(app, waitFor(u"Language and location"_s));

        // About, the libraries, one licence.
        JOURNEY_STEP(app, tap(u"About app"_s));
        JOURNEY_STEP(app, waitFor(u"Your installer"_s));
        JOURNEY_STEP(app, tap(u"Plant data"_s));
        JOURNEY_STEP(app, waitFor(u"Heat pump"_s));
        QCOMPARE(app.route(), u"/settings/about/1"_s);
        JOURNEY_STEP(app, settle());
        app.shot(u"plant_data"_s);
        app.back();
        JOURNEY_STEP(app, waitFor(u"Libraries and data"_s));
        JOURNEY_STEP(app, tap(u"Libraries and data"_s));
        JOURNEY_STEP(app, waitFor(u"Qt SVG"_s)); // the list is read before it is scrolled
        JOURNEY_STEP(app, settle());
        // Below the fold on a phone; a desktop's window shows it at once.
        if (!app.find(u"QCoro"_s)) JOURNEY_STEP(app, scrollTo(u"QCoro"_s));
        JOURNEY_STEP(app, settle());
        app.shot(u"libraries"_s);
        JOURNEY_STEP(app, tap(u"QCoro"_s));
        JOURNEY_STEP(app, waitFor(u"licenceText"_s));
        JOURNEY_STEP(app, settle());
        app.shot(u"licence"_s);
        JOURNEY_STEP(app, tap(u"OK"_s));
        JOURNEY_STEP(app, waitNoPopup());

        // Back through every page to the main screen.
        for (const QString &route : {u"/settings/about"_s, u"/settings"_s, u"/main/"_s}) {
            app.back();
            QTRY_COMPARE_WITH_TIMEOUT(app.route(), route, journey::kWaitMs);
            JOURNEY_STEP(app, settle());
        }
        JOURNEY_STEP(app, waitFor(u"tabBar"_s));
        JOURNEY_NO_WARNINGS(app);
    }

    void applicationLanguage_data() { journey::addSizes(); }
    void applicationLanguage()
    {
        QFETCH(QString, size);
        App app(u"settings_language"_s, size);
        JOURNEY_STEP(app, openDemo(u"Demo Light"_s));
        JOURNEY_STEP(app, tap(u"menuButton"_s));
        JOURNEY_STEP(app, tap(u"Settings"_s));
        JOURNEY_STEP(app, tap(u"Language and location"_s));
        JOURNEY_STEP(app, waitFor(u"[en] English"_s));
        JOURNEY_STEP(app, tap(u"Application language"_s));
        JOURNEY_STEP(app, tap(u"Deutsch"_s));
        app.shot(u"choose_german"_s);
        JOURNEY_STEP(app, tap(u"OK"_s));
        // The app starts again in German, on the configuration it had.
        JOURNEY_STEP(app, waitFor(u"Favoriten auswählen"_s));
        JOURNEY_STEP(app, waitFor(u"tabBar"_s));
        JOURNEY_STEP(app, waitGone(u"loadingBar"_s));
        JOURNEY_STEP(app, settle());
        QCOMPARE(app.route(), u"/main/"_s);
        app.shot(u"main_screen_german"_s);
        // A long German word on a tile with its icon beside the name shrinks rather than breaks.
        QQuickItem *longName = app.find(u"Kaffeemaschine"_s);
        QVERIFY(longName);
        QCOMPARE(longName->property("lineCount").toInt(), 1);
        // The launcher speaks German too: its list and drawer; the house opens again from the list.
        JOURNEY_STEP(app, tap(u"menuButton"_s));
        JOURNEY_STEP(app, tap(u"Konfigurationen verwalten"_s));
        JOURNEY_STEP(app, waitNoPopup());
        JOURNEY_STEP(app, waitFor(u"C-DEMO-VELT-R002"_s));
        JOURNEY_STEP(app, tap(u"menuButton"_s));
        JOURNEY_STEP(app, waitFor(u"Nach Updates suchen"_s));
        JOURNEY_STEP(app, waitFor(u"Über die App"_s));
        JOURNEY_STEP(app, settle());
        app.shot(u"launcher_german"_s);
        app.back();
        JOURNEY_STEP(app, waitNoPopup());
        JOURNEY_STEP(app, tap(u"C-DEMO-VELT-R002"_s));
        JOURNEY_STEP(app, waitFor(u"tabBar"_s));
        JOURNEY_STEP(app, waitGone(u"loadingBar"_s));
        JOURNEY_STEP(app, settle());
        JOURNEY_STEP(app, tap(u"menuButton"_s));
        JOURNEY_STEP(app, tap(u"Einstellungen"_s));
        JOURNEY_STEP(app, tap(u"Sprache und Standort"_s));
        JOURNEY_STEP(app, waitFor(u"[de] Deutsch"_s));
        app.shot(u"language_page_german"_s);
        JOURNEY_STEP(app, tap(u"Anwendungssprache"_s));
        JOURNEY_STEP(app, tap(u"English"_s));
        JOURNEY_STEP(app, tap(u"OK"_s));
        JOURNEY_STEP(app, waitFor(u"Select favorites"_s));
        JOURNEY_STEP(app, waitFor(u"tabBar"_s));
        JOURNEY_STEP(app, waitGone(u"loadingBar"_s));
        JOURNEY_STEP(app, tap(u"menuButton"_s));
        JOURNEY_STEP(app, waitFor(u"Settings"_s));
        app.shot(u"drawer_english"_s);
        JOURNEY_NO_WARNINGS(app);
    }
};

QTEST_MAIN(TestJourneySettings)
#include "test_journey_settings.moc"
