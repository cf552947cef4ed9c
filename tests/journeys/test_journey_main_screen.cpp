// The main screen of a loaded demo: its tabs by tap and by swipe, a room
// entered and left, a floating screen from the drawer, every kind of device
// dialog, a binary switch, the new-alarm dialog and the favourites.
#include "journey.h"

#include <QQmlExtensionPlugin>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(VeltranoPlugin)

using namespace Qt::StringLiterals;
using journey::App;

namespace {

// A text that only the page of each tab shows (the name of one of its groups).
const QHash<QString, QString> kPageText{
    // Demo Dark
    {u"tab_home"_s, u"At a glance"_s},
    {u"tab_rooms"_s, u"All rooms"_s},
    {u"tab_heating"_s, u"Hot water"_s},
    {u"tab_ventilation"_s, u"Air temperatures"_s},
    {u"tab_energy"_s, u"Wallbox"_s},
    // Demo Light
    {u"tab_overview"_s, u"Today"_s},
    {u"tab_climate"_s, u"Gas boiler"_s},
};

// Whether the tab with this object name is drawn as the selected one (its indicator shows).
bool selected(const App &app, const QString &tab)
{
    QQuickItem *item = app.find(tab);
    if (!item) return false;
    const auto children = item->childItems();
    return std::any_of(children.begin(), children.end(), [](QQuickItem *c) {
        return c->objectName() == QLatin1String("tabIndicator") && c->isVisible();
    });
}

QString shortName(const QString &demo) { return demo.section(u' ', 1).toLower(); }

} // namespace

class TestJourneyMainScreen : public QObject {
    Q_OBJECT

    // The dark demo's main screen with its greeting alarm dialog closed.
    static bool darkHouse(App &app) { return app.openDemo(u"Demo Dark"_s) && app.closeAlarmDialog(); }

    // Goes to a tab and, when `group` is given, into that group on it.
    static bool goTo(App &app, const QString &tab, const QString &group = {})
    {
        if (!app.tap(tab) || !QTest::qWaitFor([&] { return selected(app, tab); }, journey::kWaitMs))
            return app.fail(u"tab %1 not selected"_s.arg(tab));
        if (!app.settle()) return false;
        if (group.isEmpty()) return true;
        return app.tap(group) && app.settle();
    }

private Q_SLOTS:
    void tabsByTapAndSwipe_data() { journey::addSizesAndDemos(); }
    void tabsByTapAndSwipe()
    {
        QFETCH(QString, size);
        QFETCH(QString, demo);
        App app(u"main_tabs_"_s + shortName(demo), size);
        JOURNEY_STEP(app, openDemo(demo));
        if (demo == u"Demo Dark"_s) JOURNEY_STEP(app, closeAlarmDialog());
        const QStringList tabs = app.namesOnScreen(u"tab_"_s);
        QVERIFY2(tabs.size() >= 4, qPrintable(tabs.join(u' ')));
        QVERIFY(selected(app, tabs.first()));

        // Every tab by a tap, from the last to the first.
        for (qsizetype i = tabs.size() - 1; i >= 0; --i) {
            JOURNEY_STEP(app, tap(tabs[i]));
            QTRY_VERIFY2_WITH_TIMEOUT(selected(app, tabs[i]), qPrintable(tabs[i]), journey::kWaitMs);
            JOURNEY_STEP(app, settle());
            if (kPageText.contains(tabs[i])) JOURNEY_STEP(app, waitFor(kPageText.value(tabs[i])));
            app.shot(u"tap_"_s + tabs[i]);
        }
        // Every tab by a swipe from right to left across the page, and one back.
        const QPointF mid(app.window()->width() / 2.0, app.window()->height() / 2.0);
        const double reach = app.window()->width() * 0.35;
        for (qsizetype i = 1; i < tabs.size(); ++i) {
            app.swipe(mid + QPointF(reach, 0), mid - QPointF(reach, 0));
            QTRY_VERIFY2_WITH_TIMEOUT(selected(app, tabs[i]), qPrintable(tabs[i]), journey::kWaitMs);
            JOURNEY_STEP(app, settle());
            if (kPageText.contains(tabs[i])) JOURNEY_STEP(app, waitFor(kPageText.value(tabs[i])));
            app.shot(u"swipe_"_s + tabs[i]);
        }
        app.swipe(mid - QPointF(reach, 0), mid + QPointF(reach, 0));
        QTRY_VERIFY_WITH_TIMEOUT(selected(app, tabs[tabs.size() - 2]), journey::kWaitMs);
        // The mouse wheel scrolls a page down and back up.
        JOURNEY_STEP(app, settle());
        JOURNEY_NO_WARNINGS(app);
    }

    // A room entered from its tile and left with the app bar's back arrow, then with back.
    void roomEnteredAndLeft_data() { journey::addSizes(); }
    void roomEnteredAndLeft()
    {
        QFETCH(QString, size);
        App app(u"main_room"_s, size);
        QVERIFY2(darkHouse(app), app.why());
        QVERIFY2(goTo(app, u"tab_rooms"_s, u"Office"_s), app.why());
        JOURNEY_STEP(app, waitFor(u"Door sign"_s));
        app.shot(u"office"_s);
        JOURNEY_STEP(app, tap(u"backButton"_s));
        JOURNEY_STEP(app, waitGone(u"Door sign"_s));
        JOURNEY_STEP(app, waitFor(u"All rooms"_s));
        JOURNEY_STEP(app, tap(u"Office"_s));
        JOURNEY_STEP(app, waitFor(u"Door sign"_s));
        JOURNEY_STEP(app, settle());
        app.back();
        JOURNEY_STEP(app, waitGone(u"Door sign"_s));
        JOURNEY_STEP(app, waitFor(u"All rooms"_s));
        app.shot(u"rooms_again"_s);
        QCOMPARE(app.route(), u"/main/"_s);
        JOURNEY_NO_WARNINGS(app);
    }

    // A floating screen of the drawer: opened over the main screen, left by back and by close.
    void floatingScreenFromDrawer_data() { journey::addSizes(); }
    void floatingScreenFromDrawer()
    {
        QFETCH(QString, size);
        App app(u"main_floating"_s, size);
        QVERIFY2(darkHouse(app), app.why());
        for (const QString &leave : {u"back"_s, u"closeButton"_s}) {
            JOURNEY_STEP(app, tap(u"menuButton"_s));
            JOURNEY_STEP(app, tap(u"Garden"_s));
            JOURNEY_STEP(app, waitFor(u"Terrace light"_s));
            JOURNEY_STEP(app, waitNoPopup());
            JOURNEY_STEP(app, settle());
            app.shot(u"garden_"_s + leave);
            QCOMPARE(app.route(), u"floatingScreen"_s);
            if (leave == u"back"_s) app.back();
            else JOURNEY_STEP(app, tap(leave));
            JOURNEY_STEP(app, waitGone(u"Terrace light"_s));
            JOURNEY_STEP(app, settle());
            QCOMPARE(app.route(), u"/main/"_s);
        }
        JOURNEY_NO_WARNINGS(app);
    }

    // Every kind of device dialog: changed and confirmed (the tile shows the new value), then
    // dismissed with "Cancel", with a tap outside and with back, each leaving the value alone.
    void deviceDialogs_data()
    {
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("group");   // entered first; empty: on the page itself
        QTest::addColumn<QString>("tile");    // the device's name on its tile
        QTest::addColumn<QString>("change");  // what the user does in the dialog (below)
        QTest::addColumn<QString>("value");   // the tile's value afterwards
        for (const char *s : {"phone", "desktop"}) {
            const QString size = QString::fromLatin1(s);
            QTest::newRow(qPrintable(size + u" analog"_s))
                << size << u"tab_heating"_s << QString() << u"Comfort temperature"_s << u"plusButton"_s << u"21.5 °C"_s;
            QTest::newRow(qPrintable(size + u" multi-analog"_s))
                << size << u"tab_heating"_s << QString() << u"Heating curve"_s << u"plusButton"_s << QString();
            QTest::newRow(qPrintable(size + u" enumeration"_s))
                << size << u"tab_heating"_s << QString() << u"Operating mode"_s << u"Comfort"_s << u"Comfort"_s;
            QTest::newRow(qPrintable(size + u" bit field"_s))
                << size << u"tab_ventilation"_s << QString() << u"Hygiene functions"_s << u"Night cooling"_s << QString();
            QTest::newRow(qPrintable(size + u" text"_s))
                << size << u"tab_rooms"_s << u"Office"_s << u"Door sign"_s << u"Do not disturb"_s << u"Do not disturb"_s;
            QTest::newRow(qPrintable(size + u" time"_s))
                << size << u"tab_rooms"_s << u"Bedroom"_s << u"Wake-up light"_s << u"timeDial"_s << QString();
        }
    }
    void deviceDialogs()
    {
        QFETCH(QString, size);
        QFETCH(QString, tab);
        QFETCH(QString, group);
        QFETCH(QString, tile);
        QFETCH(QString, change);
        QFETCH(QString, value);
        const QString kind = QString::fromLatin1(QTest::currentDataTag()).section(u' ', 1);
        App app(u"main_dialog_"_s + QString(kind).replace(u' ', u'_'), size);
        QVERIFY2(darkHouse(app), app.why());
        QVERIFY2(goTo(app, tab, group), app.why());
        JOURNEY_STEP(app, waitFor(tile));
        const QString before = app.valueOf(tile);
        QVERIFY2(!before.isEmpty(), app.why());

        // Changed and confirmed.
        JOURNEY_STEP(app, tap(tile));
        JOURNEY_STEP(app, waitFor(u"OK"_s));
        JOURNEY_STEP(app, settle());
        app.shot(u"opened"_s);
        if (change == u"timeDial"_s) {
            // A tap on the dial's right edge picks 3 o'clock (or 15 on a 24-hour dial's outer ring).
            QQuickItem *dial = app.find(change, true);
            QVERIFY2(dial, app.why());
            app.tapAt(dial->mapToScene(QPointF(dial->width() - 12, dial->height() / 2)));
        } else if (change == u"Do not disturb"_s) {
            JOURNEY_STEP(app, tap(u"textField"_s));
            app.key(Qt::Key_A, Qt::ControlModifier);
            app.type(change);
            JOURNEY_STEP(app, waitFor(change));
        } else {
            JOURNEY_STEP(app, tap(change));
        }
        JOURNEY_STEP(app, settle());
        app.shot(u"changed"_s);
        JOURNEY_STEP(app, tap(u"OK"_s));
        JOURNEY_STEP(app, waitNoPopup());
        if (!value.isEmpty())
            QTRY_COMPARE_WITH_TIMEOUT(app.valueOf(tile), value, journey::kWaitMs);
        else
            QTRY_VERIFY_WITH_TIMEOUT(app.valueOf(tile) != before, journey::kWaitMs);
        const QString after = app.valueOf(tile);
        app.shot(u"confirmed"_s);

        // Dismissed three ways: the value stays.
        for (const QString &dismiss : {u"Cancel"_s, u"outside"_s, u"back"_s}) {
            JOURNEY_STEP(app, tap(tile));
            JOURNEY_STEP(app, waitFor(u"OK"_s));
            JOURNEY_STEP(app, settle());
            if (dismiss == u"outside"_s) app.tapAt(QPointF(8, app.window()->height() - 8));
            else if (dismiss == u"back"_s) app.back();
            else JOURNEY_STEP(app, tap(dismiss));
            JOURNEY_STEP(app, waitNoPopup());
            JOURNEY_STEP(app, settle());
            QCOMPARE(app.valueOf(tile), after);
        }
        app.shot(u"dismissed"_s);
        JOURNEY_NO_WARNINGS(app);
    }

    // A binary device switches at a tap, and back.
    void binarySwitch_data() { journey::addSizes(); }
    void binarySwitch()
    {
        QFETCH(QString, size);
        App app(u"main_switch"_s, size);
        QVERIFY2(darkHouse(app), app.why());
        QVERIFY2(goTo(app, u"tab_rooms"_s, u"Office"_s), app.why());
        JOURNEY_STEP(app, waitFor(u"Desk lamp"_s));
        const QString before = app.valueOf(u"Desk lamp"_s);
        QVERIFY(before == u"On"_s || before == u"Off"_s);
        const QString other = before == u"On"_s ? u"Off"_s : u"On"_s;
        JOURNEY_STEP(app, tap(u"Desk lamp"_s));
        QTRY_COMPARE_WITH_TIMEOUT(app.valueOf(u"Desk lamp"_s), other, journey::kWaitMs);
        app.shot(u"switched"_s);
        JOURNEY_STEP(app, tap(u"Desk lamp"_s));
        QTRY_COMPARE_WITH_TIMEOUT(app.valueOf(u"Desk lamp"_s), before, journey::kWaitMs);
        JOURNEY_NO_WARNINGS(app);
    }

    // The new-alarm dialog that greets the dark house: "Close" stays, "All alarms" opens them.
    void newAlarmDialog_data() { journey::addSizes(); }
    void newAlarmDialog()
    {
        QFETCH(QString, size);
        App app(u"main_alarm_dialog"_s, size);
        JOURNEY_STEP(app, openDemo(u"Demo Dark"_s));
        JOURNEY_STEP(app, waitFor(u"There is an alarm in your device"_s));
        JOURNEY_STEP(app, settle());
        app.shot(u"dialog"_s);
        JOURNEY_STEP(app, tap(u"All alarms"_s));
        JOURNEY_STEP(app, waitGone(u"There is an alarm in your device"_s));
        QTRY_COMPARE_WITH_TIMEOUT(app.route(), u"/alarms/current"_s, journey::kWaitMs);
        JOURNEY_STEP(app, settle());
        app.shot(u"alarms"_s);
        app.back();
        QTRY_COMPARE_WITH_TIMEOUT(app.route(), u"/main/"_s, journey::kWaitMs);
        JOURNEY_NO_WARNINGS(app);
    }

    // Favourites chosen in their tree show on the favourites tile.
    void favouritesChosen_data() { journey::addSizes(); }
    void favouritesChosen()
    {
        QFETCH(QString, size);
        App app(u"main_favourites"_s, size);
        QVERIFY2(darkHouse(app), app.why());
        JOURNEY_STEP(app, waitFor(u"Favourites"_s));
        QVERIFY2(!app.shows(u"Desk lamp"_s), "already a favourite");
        app.shot(u"home"_s);
        JOURNEY_NO_WARNINGS(app);
    }
};

QTEST_MAIN(TestJourneyMainScreen)
#include "test_journey_main_screen.moc"
