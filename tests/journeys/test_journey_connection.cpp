// The connection settings as a person uses them: from the drawer to the
// controllers, the re-check of the items' availability cancelled, a
// controller's page with each row's dialog left by its button or by back, the
// password of a demo controller refused, the hub row's way to the hub list,
// and finally "Change", which really starts the launcher's set-up again.
#include "journey.h"

#include <QQmlExtensionPlugin>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(VeltranoPlugin)

using namespace Qt::StringLiterals;
using journey::App;

namespace {
const QString kDemoText = u"Select the connection type to change the settings"_s;
} // namespace

class TestJourneyConnection : public QObject {
    Q_OBJECT

    // Taps `row`, waits for its dialog and closes it with `button`, or with back when that is empty.
    static bool openAndClose(App &app, const QString &row, const QString &title, const QString &button,
                             const QString &shot = {})
    {
        if (!app.tap(row)) return false;
        const bool open = waitUntil([&] { return app.popupOpen() && app.shows(title); }, journey::kWaitMs, journey::kAskEveryMs);
        if (!open) return app.fail(u"the dialog "_s + title + u" did not open"_s);
        if (!app.settle()) return false;
        if (!shot.isEmpty()) app.shot(shot);
        if (button.isEmpty()) app.back();
        else if (!app.tap(button)) return false;
        return app.waitNoPopup() && app.settle();
    }

private Q_SLOTS:
    void controllersDialogsAndChange_data() { journey::addSizes(); }
    void controllersDialogsAndChange()
    {
        QFETCH(QString, size);
        App app(u"connection"_s, size);
        JOURNEY_STEP(app, openDemo(u"Demo Light"_s));
        JOURNEY_STEP(app, tap(u"menuButton"_s));
        JOURNEY_STEP(app, tap(u"Settings"_s));
        JOURNEY_STEP(app, tap(u"Connection"_s));
        JOURNEY_STEP(app, waitFor(u"Available items"_s));
        JOURNEY_STEP(app, waitFor(u"Gas boiler"_s));
        QCOMPARE(app.route(), u"/settings/connection"_s);
        JOURNEY_STEP(app, settle());
        app.shot(u"controllers"_s);

        // The re-check of the demo's items: a demo has no controller to set up, so "Yes" or "Cancel" only.
        JOURNEY_STEP(app, tap(u"Available items"_s));
        JOURNEY_STEP(app, waitFor(u"Re-check item availability?"_s));
        JOURNEY_STEP(app, settle());
        app.shot(u"recheck"_s);
        QVERIFY(app.shows(u"YES"_s) && !app.shows(u"SETTINGS"_s));
        JOURNEY_STEP(app, tap(u"CANCEL"_s));
        JOURNEY_STEP(app, waitNoPopup());
        QCOMPARE(app.route(), u"/settings/connection"_s);

        // The apartment controller's page: every row's dialog, by its button or by back.
        JOURNEY_STEP(app, tap(u"Apartment controller"_s));
        JOURNEY_STEP(app, waitFor(u"PLC password"_s));
        QCOMPARE(app.route(), u"/settings/connection/flat"_s);
        JOURNEY_STEP(app, waitFor(u"10.0.4.2"_s));
        JOURNEY_STEP(app, settle());
        app.shot(u"controller"_s);
        QVERIFY2(openAndClose(app, kDemoText, u"CHANGE"_s, u"CANCEL"_s, u"connection_dialog"_s), app.why());
        QVERIFY2(openAndClose(app, u"IP or DNS name"_s, u"CHANGE"_s, QString(), u"host_dialog"_s), app.why());
        QVERIFY2(openAndClose(app, u"Port"_s, u"CHANGE"_s, u"CANCEL"_s), app.why());
        QVERIFY2(openAndClose(app, u"Veltrano Hub"_s, u"SETTINGS"_s, QString(), u"hub_dialog"_s), app.why());
        QCOMPARE(app.route(), u"/settings/connection/flat"_s);

        // A demo controller keeps its password.
        JOURNEY_STEP(app, tap(u"PLC password"_s));
        JOURNEY_STEP(app, waitFor(u"Cannot change password"_s));
        QVERIFY(!app.popupOpen());
        app.shot(u"password_refused"_s);

        // The hub row's "Settings" opens the hub list; back returns here.
        JOURNEY_STEP(app, tap(u"Veltrano Hub"_s));
        JOURNEY_STEP(app, tap(u"SETTINGS"_s));
        QTRY_COMPARE_WITH_TIMEOUT(app.route(), u"/settings/hub"_s, journey::kWaitMs);
        JOURNEY_STEP(app, waitNoPopup());
        JOURNEY_STEP(app, settle());
        app.shot(u"hub_list"_s);
        app.back();
        QTRY_COMPARE_WITH_TIMEOUT(app.route(), u"/settings/connection/flat"_s, journey::kWaitMs);
        app.back();
        QTRY_COMPARE_WITH_TIMEOUT(app.route(), u"/settings/connection"_s, journey::kWaitMs);

        // The boiler has no hub; "Change" under its connection starts the set-up again.
        JOURNEY_STEP(app, tap(u"Gas boiler"_s));
        JOURNEY_STEP(app, waitFor(u"10.0.4.3"_s));
        QCOMPARE(app.route(), u"/settings/connection/boiler"_s);
        QVERIFY(!app.shows(u"Veltrano Hub"_s));
        JOURNEY_STEP(app, tap(kDemoText));
        JOURNEY_STEP(app, waitFor(u"CHANGE"_s));
        JOURNEY_STEP(app, settle());
        JOURNEY_STEP(app, tap(u"CHANGE"_s));
        QTRY_VERIFY_WITH_TIMEOUT(app.route().startsWith(u"/launcher/"_s), journey::kWaitMs);
        JOURNEY_STEP(app, waitNoPopup());
        JOURNEY_STEP(app, settle());
        // A demo's set-up has nothing to ask: its controllers connect in demo mode and the house comes back.
        JOURNEY_STEP(app, waitFor(u"tabBar"_s));
        JOURNEY_STEP(app, waitGone(u"loadingBar"_s));
        JOURNEY_STEP(app, settle());
        QCOMPARE(app.route(), u"/main/"_s);
        app.shot(u"set_up_again"_s);
        JOURNEY_NO_WARNINGS(app);
    }

    // A house of real controllers: its PLC password changed, then "Change" opens the
    // launcher's page of that controller, where its connection is chosen anew.
    void passwordAndSetUpOfARealController_data() { journey::addSizes(); }
    void passwordAndSetUpOfARealController()
    {
        QFETCH(QString, size);
        App app(u"connection_real"_s, size);
        JOURNEY_STEP(app, startAt(u"Configuration ID"_s));
        JOURNEY_STEP(app, tap(u"configIdInput"_s));
        app.type(u"C-TWO0-PLCS-0001"_s);
        JOURNEY_STEP(app, tap(u"Continue"_s));
        JOURNEY_STEP(app, waitFor(u"View"_s));
        JOURNEY_STEP(app, viewLicence());
        JOURNEY_STEP(app, tap(u"Accept"_s));
        // The heating PLC through its hub as the house gives it; the ventilation PLC locally, with its password.
        for (const QString &controller : {u"Heating PLC"_s, u"Ventilation PLC"_s}) {
            JOURNEY_STEP(app, waitFor(controller));
            JOURNEY_STEP(app, settle());
            if (controller == u"Ventilation PLC"_s) {
                JOURNEY_STEP(app, tap(u"localPasswordInput"_s));
                app.type(u"Vent2026x"_s);
            }
            app.shot(u"set_up_"_s + controller.section(u' ', 0, 0).toLower());
            JOURNEY_STEP(app, tap(u"launcherContinue"_s));
            JOURNEY_STEP(app, waitGone(controller));
        }
        const bool main = waitUntil([&] { return app.shows(u"Allow notifications"_s) || app.shows(u"tabBar"_s); },
                                    journey::kWaitMs, journey::kAskEveryMs);
        QVERIFY2(main, qPrintable(app.visibleTexts().join(u", "_s)));
        if (app.shows(u"Allow notifications"_s)) JOURNEY_STEP(app, tap(u"Allow notifications"_s));
        JOURNEY_STEP(app, waitFor(u"tabBar"_s));
        JOURNEY_STEP(app, waitGone(u"loadingBar"_s));

        JOURNEY_STEP(app, tap(u"menuButton"_s));
        JOURNEY_STEP(app, tap(u"Settings"_s));
        JOURNEY_STEP(app, tap(u"Connection"_s));
        JOURNEY_STEP(app, tap(u"Heating PLC"_s));
        JOURNEY_STEP(app, waitFor(u"192.168.1.20"_s));
        JOURNEY_STEP(app, settle());
        app.shot(u"controller"_s);

        // The password: typed twice, the second time wrong first.
        JOURNEY_STEP(app, tap(u"PLC password"_s));
        JOURNEY_STEP(app, waitFor(u"Enter new password"_s));
        JOURNEY_STEP(app, tap(u"inputField_0"_s));
        app.type(u"Heating2026"_s);
        JOURNEY_STEP(app, settle());
        app.shot(u"new_password"_s);
        JOURNEY_STEP(app, tap(u"OK"_s));
        JOURNEY_STEP(app, waitFor(u"Enter new password again"_s));
        JOURNEY_STEP(app, tap(u"inputField_0"_s));
        app.type(u"Heating2025"_s);
        JOURNEY_STEP(app, tap(u"OK"_s));
        JOURNEY_STEP(app, waitFor(u"Passwords do not match"_s));
        QVERIFY(app.shows(u"Enter new password again"_s));
        app.shot(u"passwords_differ"_s);
        JOURNEY_STEP(app, tap(u"inputField_0"_s));
        app.key(Qt::Key_A, Qt::ControlModifier);
        app.type(u"Heating2026"_s);
        JOURNEY_STEP(app, tap(u"OK"_s));
        JOURNEY_STEP(app, waitFor(u"Password change successful"_s));
        JOURNEY_STEP(app, waitNoPopup());
        app.shot(u"password_changed"_s);

        // "Change": the launcher asks how to reach this house's controllers again.
        QString label = u"Automatic"_s;
        for (const QString &chosen : {u"Local IP"_s, u"Cloud"_s})
            if (app.shows(chosen)) label = chosen;
        JOURNEY_STEP(app, tap(label));
        JOURNEY_STEP(app, waitFor(u"CHANGE"_s));
        JOURNEY_STEP(app, settle());
        app.shot(u"connection_dialog"_s);
        JOURNEY_STEP(app, tap(u"CHANGE"_s));
        JOURNEY_STEP(app, waitFor(u"controllerName"_s));
        JOURNEY_STEP(app, waitFor(u"Heating PLC"_s));
        QVERIFY2(app.route().startsWith(u"/launcher/getControllerSettings/"_s), qPrintable(app.route()));
        JOURNEY_STEP(app, settle());
        app.shot(u"set_up_again"_s);
        JOURNEY_NO_WARNINGS(app);
    }
};

QTEST_MAIN(TestJourneyConnection)
#include "test_journey_connection.moc"
