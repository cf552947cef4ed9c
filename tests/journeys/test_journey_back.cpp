// Back (the back key on a phone, Escape on a desktop) on every kind of page and
// popup, two quick backs on the root of the main screen, and a window resized
// from a phone's width to a desktop's and back while a dialog is open.
#include "journey.h"

#include <QQmlExtensionPlugin>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(VeltranoPlugin)

using namespace Qt::StringLiterals;
using journey::App;

class TestJourneyBack : public QObject {
    Q_OBJECT

    // Back closes the popup or page showing `shown` and returns to where `home` shows.
    static bool backFrom(App &app, const QString &shown, const QString &home)
    {
        if (!app.waitFor(shown) || !app.settle()) return false;
        app.shot(u"before_back_"_s + shown.left(24));
        app.back();
        return app.waitGone(shown) && app.waitFor(home) && app.waitNoPopup() && app.settle();
    }

private Q_SLOTS:
    // Back on the launcher's pages, its drawer and dialogs, the main screen's drawer, dialogs,
    // settings pages, entered groups and floating screens.
    void backEverywhere_data() { journey::addSizes(); }
    void backEverywhere()
    {
        QFETCH(QString, size);
        App app(u"back_everywhere"_s, size);
        JOURNEY_STEP(app, startAt(u"Configuration ID"_s));
        // The launcher's first page has nothing to go back to: it stays.
        app.back();
        JOURNEY_STEP(app, settle());
        JOURNEY_STEP(app, waitFor(u"Configuration ID"_s));
        // Its drawer, the demo dialog and a settings page of the drawer.
        JOURNEY_STEP(app, tap(u"menuButton"_s));
        QVERIFY2(backFrom(app, u"About app"_s, u"Configuration ID"_s), app.why());
        JOURNEY_STEP(app, tap(u"menuButton"_s));
        JOURNEY_STEP(app, tap(u"Demo"_s));
        QVERIFY2(backFrom(app, u"Demo configurations"_s, u"Configuration ID"_s), app.why());
        JOURNEY_STEP(app, tap(u"menuButton"_s));
        JOURNEY_STEP(app, tap(u"About app"_s));
        QTRY_COMPARE_WITH_TIMEOUT(app.route(), u"/settings/about"_s, journey::kWaitMs);
        QVERIFY2(backFrom(app, u"settingsScreen"_s, u"Configuration ID"_s), app.why());
        QVERIFY(!app.quitCode());

        // The main screen: its drawer, a drawer dialog, a settings page, a group, a floating screen.
        JOURNEY_STEP(app, tap(u"menuButton"_s));
        JOURNEY_STEP(app, tap(u"Demo"_s));
        JOURNEY_STEP(app, tap(u"Demo Light"_s));
        JOURNEY_STEP(app, waitFor(u"View"_s));
        JOURNEY_STEP(app, viewLicence());
        JOURNEY_STEP(app, tap(u"Accept"_s));
        JOURNEY_STEP(app, waitFor(u"tabBar"_s));
        JOURNEY_STEP(app, waitGone(u"loadingBar"_s));
        JOURNEY_STEP(app, tap(u"menuButton"_s));
        QVERIFY2(backFrom(app, u"PLC and communication status"_s, u"tabBar"_s), app.why());
        JOURNEY_STEP(app, tap(u"menuButton"_s));
        JOURNEY_STEP(app, tap(u"PLC and communication status"_s));
        QVERIFY2(backFrom(app, u"Details"_s, u"tabBar"_s), app.why());
        JOURNEY_STEP(app, tap(u"menuButton"_s));
        JOURNEY_STEP(app, tap(u"Settings"_s));
        QTRY_COMPARE_WITH_TIMEOUT(app.route(), u"/settings"_s, journey::kWaitMs);
        QVERIFY2(backFrom(app, u"settingsScreen"_s, u"tabBar"_s), app.why());
        QCOMPARE(app.route(), u"/main/"_s);
        JOURNEY_STEP(app, tap(u"menuButton"_s));
        JOURNEY_STEP(app, tap(u"Balcony"_s));
        QVERIFY2(backFrom(app, u"floatingScreen"_s, u"tabBar"_s), app.why());
        QCOMPARE(app.route(), u"/main/"_s);
        QVERIFY(!app.quitCode());
        JOURNEY_NO_WARNINGS(app);
    }

    // Two backs within two seconds on the root of the main screen leave the app on a phone
    // (the event loop is asked to quit with 0); on a desktop back never leaves.
    void twoQuickBacks_data() { journey::addSizes(); }
    void twoQuickBacks()
    {
        QFETCH(QString, size);
        App app(u"back_twice"_s, size);
        JOURNEY_STEP(app, openDemo(u"Demo Light"_s));
        // Two backs further apart than two seconds do not leave.
        app.back();
        QVERIFY(!waitUntil([&] { return app.quitCode().has_value(); }, 2300));
        app.back();
        QVERIFY(!waitUntil([&] { return app.quitCode().has_value(); }, 2300));
        JOURNEY_STEP(app, waitFor(u"tabBar"_s));
        // Two quick ones do, on a phone.
        app.back();
        app.back();
        if (app.phone()) {
            QTRY_VERIFY_WITH_TIMEOUT(app.quitCode().has_value(), journey::kWaitMs);
            QCOMPARE(*app.quitCode(), 0);
        } else {
            QVERIFY(!waitUntil([&] { return app.quitCode().has_value(); }, 1000));
            JOURNEY_STEP(app, waitFor(u"tabBar"_s));
        }
        app.shot(u"after"_s);
        JOURNEY_NO_WARNINGS(app);
    }

    // The window changes from a phone's width to a desktop's and back while a device dialog is
    // open: the dialog stays inside the window and usable, and its choice reaches the tile.
    void resizeWithDialogOpen_data() { journey::addSizes(); }
    void resizeWithDialogOpen()
    {
        QFETCH(QString, size);
        App app(u"resize"_s, size);
        JOURNEY_STEP(app, openDemo(u"Demo Dark"_s));
        JOURNEY_STEP(app, closeAlarmDialog());
        JOURNEY_STEP(app, tap(u"tab_heating"_s));
        JOURNEY_STEP(app, tap(u"Operating mode"_s));
        JOURNEY_STEP(app, waitFor(u"Frost protection"_s));
        const QSize first = app.window()->size();
        const QSize other = app.phone() ? journey::kDesktop : journey::kPhone;
        for (const QSize &to : {other, first}) {
            app.resize(to);
            JOURNEY_STEP(app, settle());
            app.shot(u"%1x%2"_s.arg(to.width()).arg(to.height()));
            QQuickItem *ok = app.find(u"OK"_s, true);
            QVERIFY2(ok, app.why());
            const QPointF centre = App::centre(ok);
            QVERIFY(centre.x() > 0 && centre.x() < to.width() && centre.y() > 0 && centre.y() < to.height());
            // The tab bar follows: names beside icons on a wide desktop window only.
            JOURNEY_STEP(app, waitFor(u"Frost protection"_s));
        }
        JOURNEY_STEP(app, tap(u"Eco"_s));
        JOURNEY_STEP(app, tap(u"OK"_s));
        JOURNEY_STEP(app, waitNoPopup());
        QTRY_COMPARE_WITH_TIMEOUT(app.valueOf(u"Operating mode"_s), u"Eco"_s, journey::kWaitMs);
        app.shot(u"chosen"_s);
        JOURNEY_NO_WARNINGS(app);
    }
};

QTEST_MAIN(TestJourneyBack)
#include "test_journey_back.moc"
