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

} // namespace

class TestJourneyMainScreen : public QObject {
    Q_OBJECT

    // The control showing `glyph` in the same row as the text `title`.
    static QQuickItem *beside(App &app, const QString &title, const QString &glyph)
    {
        QQuickItem *label = app.find(title);
        if (!label || !label->parentItem()) return nullptr;
        const auto row = label->parentItem()->childItems();
        for (QQuickItem *item : row)
            if (item->property("text").toString() == glyph && item->isVisible()) return item;
        return nullptr;
    }
    static bool besideShows(App &app, const QString &title, const QString &glyph) { return beside(app, title, glyph); }
    static bool tapBeside(App &app, const QString &title, const QString &glyph)
    {
        QQuickItem *item = nullptr;
        if (!waitUntil([&] { return (item = beside(app, title, glyph)) != nullptr; },
                       journey::kWaitMs, journey::kAskEveryMs))
            return app.fail(u"no %1 beside \"%2\""_s.arg(glyph, title));
        if (!app.settle()) return false;
        app.tapItem(item);
        return true;
    }

    // The dark demo's main screen with its greeting alarm dialog closed.
    static bool darkHouse(App &app) { return app.openDemo(u"Demo Dark"_s) && app.closeAlarmDialog(); }

    // Goes to a tab and, when `group` is given, into that group on it.
    static bool goTo(App &app, const QString &tab, const QString &group = {})
    {
        if (!app.tap(tab) || !waitUntil([&] { return selected(app, tab); }, journey::kWaitMs, journey::kAskEveryMs))
            return app.fail(u"tab %1 not selected"_s.arg(tab));
        if (!app.settle()) return false;
        if (group.isEmpty()) return true;
        return app.tap(group) && app.settle();
    }

    // Every tab by a tap (last to first) and by a swipe (first to last): each shows its own page.
    static bool everyTab(App &app)
    {
        const QStringList tabs = app.namesOnScreen(u"tab_"_s);
        if (tabs.size() < 4) return app.fail(u"too few tabs: "_s + tabs.join(u' '));
        QStringList previous = app.visibleTexts();
        auto reached = [&](const QString &tab, const QString &how) {
            if (!waitUntil([&] { return selected(app, tab); }, journey::kWaitMs, journey::kAskEveryMs))
                return app.fail(u"%1 is not selected after a %2"_s.arg(tab, how));
            if (!app.settle()) return false;
            const QStringList now = app.visibleTexts();
            if (now == previous) return app.fail(u"%1 shows the same page as before"_s.arg(tab));
            previous = now;
            app.shot(how + u'_' + tab);
            return true;
        };
        for (qsizetype i = tabs.size() - 1; i >= 0; --i) {
            if (!app.tap(tabs[i]) || !reached(tabs[i], u"tap"_s)) return false;
        }
        const QPointF mid(app.window()->width() / 2.0, app.window()->height() / 2.0);
        const QPointF reach(app.window()->width() * 0.35, 0);
        for (qsizetype i = 1; i < tabs.size(); ++i) {
            app.swipe(mid + reach, mid - reach);
            if (!reached(tabs[i], u"swipe"_s)) return false;
        }
        app.swipe(mid - reach, mid + reach);
        return reached(tabs[tabs.size() - 2], u"swipe_back"_s);
    }

private Q_SLOTS:
    // The light house: its home page with header and clock, then every tab by tap and by swipe.
    void lightHouseTabs_data() { journey::addSizes(); }
    void lightHouseTabs()
    {
        QFETCH(QString, size);
        App app(u"main_light"_s, size);
        JOURNEY_STEP(app, openDemo(u"Demo Light"_s));
        // The home page's header line and the controller's clock, read.
        JOURNEY_STEP(app, waitFor(u"Apartment 4B"_s));
        JOURNEY_STEP(app, waitFor(u"clockTime"_s));
        QTRY_VERIFY_WITH_TIMEOUT(QRegularExpression(u"^\\d\\d:\\d\\d:\\d\\d$"_s)
                                     .match(app.find(u"clockTime"_s)->property("text").toString())
                                     .hasMatch(),
                                 journey::kWaitMs);
        app.shot(u"main_screen"_s);
        QVERIFY2(everyTab(app), app.why());
        JOURNEY_NO_WARNINGS(app);
    }

    // The dark house greets with its new-alarm dialog ("All alarms" opens them, back returns);
    // then every tab, a room entered and left, a floating screen of the drawer, a switch.
    void darkHouse_data() { journey::addSizes(); }
    void darkHouse()
    {
        QFETCH(QString, size);
        App app(u"main_dark"_s, size);
        JOURNEY_STEP(app, openDemo(u"Demo Dark"_s));
        JOURNEY_STEP(app, waitFor(u"There is an alarm in your device"_s));
        app.shot(u"alarm_dialog"_s);
        JOURNEY_STEP(app, tap(u"All alarms"_s));
        JOURNEY_STEP(app, waitGone(u"There is an alarm in your device"_s));
        QTRY_COMPARE_WITH_TIMEOUT(app.route(), u"/alarms/current"_s, journey::kWaitMs);
        app.shot(u"alarms"_s);
        app.back();
        QTRY_COMPARE_WITH_TIMEOUT(app.route(), u"/main/"_s, journey::kWaitMs);

        QVERIFY2(everyTab(app), app.why());

        // A room entered from its tile, left with the back arrow, then with back.
        QVERIFY2(goTo(app, u"tab_rooms"_s, u"Office"_s), app.why());
        JOURNEY_STEP(app, waitFor(u"Door sign"_s));
        app.shot(u"office"_s);
        JOURNEY_STEP(app, tap(u"backButton"_s));
        JOURNEY_STEP(app, waitGone(u"Door sign"_s));
        JOURNEY_STEP(app, tap(u"Office"_s));
        JOURNEY_STEP(app, waitFor(u"Door sign"_s));
        JOURNEY_STEP(app, settle());
        app.back();
        JOURNEY_STEP(app, waitGone(u"Door sign"_s));
        JOURNEY_STEP(app, waitFor(u"Office"_s));

        // A binary device switches at a tap, and back.
        JOURNEY_STEP(app, tap(u"Office"_s));
        JOURNEY_STEP(app, waitFor(u"Desk lamp"_s));
        const QString lamp = app.valueOf(u"Desk lamp"_s);
        QVERIFY2(lamp == u"On"_s || lamp == u"Off"_s, qPrintable(lamp));
        JOURNEY_STEP(app, tap(u"Desk lamp"_s));
        QTRY_COMPARE_WITH_TIMEOUT(app.valueOf(u"Desk lamp"_s), lamp == u"On"_s ? u"Off"_s : u"On"_s, journey::kWaitMs);
        app.shot(u"switched"_s);
        JOURNEY_STEP(app, tap(u"Desk lamp"_s));
        QTRY_COMPARE_WITH_TIMEOUT(app.valueOf(u"Desk lamp"_s), lamp, journey::kWaitMs);
        app.back();
        JOURNEY_STEP(app, waitGone(u"Desk lamp"_s));

        // A floating screen of the drawer, left by back and by its close button.
        for (const QString &leave : {u"back"_s, u"closeButton"_s}) {
            JOURNEY_STEP(app, tap(u"menuButton"_s));
            JOURNEY_STEP(app, tap(u"Garden"_s));
            // The rooms tab under it shows "Terrace light" too: the screen itself is awaited.
            JOURNEY_STEP(app, waitFor(u"floatingScreen"_s));
            JOURNEY_STEP(app, waitFor(u"Terrace light"_s));
            JOURNEY_STEP(app, waitNoPopup());
            app.shot(u"garden_"_s + leave);
            QCOMPARE(app.route(), u"floatingScreen"_s);
            if (leave == u"back"_s) app.back();
            else JOURNEY_STEP(app, tap(leave));
            JOURNEY_STEP(app, waitGone(u"floatingScreen"_s));
            JOURNEY_STEP(app, settle());
            QCOMPARE(app.route(), u"/main/"_s);
        }
        JOURNEY_NO_WARNINGS(app);
    }

    // Every kind of device dialog: changed and confirmed (the tile shows the new value), then
    // dismissed with "Cancel", with a tap outside and with back, each leaving the value alone.
    void deviceDialogs_data() { journey::addSizes(); }
    void deviceDialogs()
    {
        QFETCH(QString, size);
        struct Kind {
            QString name, tab, group, tile, change, value; // value: the tile's afterwards (empty: any other)
        };
        const QList<Kind> kinds{
            {u"analog"_s, u"tab_heating"_s, {}, u"Comfort temperature"_s, u"plusButton"_s, u"21.5 °C"_s},
            {u"multi-analog"_s, u"tab_heating"_s, {}, u"Heating curve"_s, u"plusButton"_s, u"0.8 / 0.5 K"_s},
            {u"enumeration"_s, u"tab_heating"_s, {}, u"Operating mode"_s, u"Comfort"_s, u"Comfort"_s},
            {u"bit-field"_s, u"tab_ventilation"_s, {}, u"Hygiene functions"_s, u"Night cooling"_s, u"Frost protection on"_s},
            {u"text"_s, u"tab_rooms"_s, u"Office"_s, u"Door sign"_s, u"Do not disturb"_s, u"Do not disturb"_s},
            {u"time"_s, u"tab_rooms"_s, u"Bedroom"_s, u"Wake-up light"_s, u"timeDial"_s, {}},
        };
        App app(u"main_dialogs"_s, size);
        QVERIFY2(darkHouse(app), app.why());
        for (const Kind &k : kinds) {
            QVERIFY2(goTo(app, k.tab, k.group), app.why());
            JOURNEY_STEP(app, waitFor(k.tile));
            const QString before = app.valueOf(k.tile);

            // Changed and confirmed.
            JOURNEY_STEP(app, tap(k.tile));
            JOURNEY_STEP(app, waitFor(u"OK"_s));
            app.shot(k.name + u"_opened"_s);
            if (k.change == u"timeDial"_s) {
                // A tap on the dial's right edge picks 3 o'clock (15 on the outer ring of a 24-hour dial).
                QQuickItem *dial = app.find(k.change, true);
                QVERIFY2(dial, app.why());
                app.tapAt(dial->mapToScene(QPointF(dial->width() - 12, dial->height() / 2)));
            } else if (k.change == u"Do not disturb"_s) {
                JOURNEY_STEP(app, tap(u"textField"_s));
                app.key(Qt::Key_A, Qt::ControlModifier);
                app.type(k.change);
                JOURNEY_STEP(app, waitFor(k.change));
            } else {
                JOURNEY_STEP(app, tap(k.change));
            }
            app.shot(k.name + u"_changed"_s);
            JOURNEY_STEP(app, tap(u"OK"_s));
            JOURNEY_STEP(app, waitNoPopup());
            if (!k.value.isEmpty())
                QTRY_COMPARE_WITH_TIMEOUT(app.valueOf(k.tile), k.value, journey::kWaitMs);
            else
                QTRY_VERIFY2_WITH_TIMEOUT(app.valueOf(k.tile) != before, qPrintable(k.tile + u": "_s + before),
                                          journey::kWaitMs);
            const QString after = app.valueOf(k.tile);
            app.shot(k.name + u"_confirmed"_s);

            // Dismissed three ways: the value stays.
            for (const QString &dismiss : {u"Cancel"_s, u"outside"_s, u"back"_s}) {
                JOURNEY_STEP(app, tap(k.tile));
                JOURNEY_STEP(app, waitFor(u"OK"_s));
                JOURNEY_STEP(app, settle());
                if (dismiss == u"outside"_s) app.tapAt(QPointF(8, app.window()->height() - 8));
                else if (dismiss == u"back"_s) app.back();
                else JOURNEY_STEP(app, tap(dismiss));
                JOURNEY_STEP(app, waitNoPopup());
                JOURNEY_STEP(app, settle());
                QCOMPARE(app.valueOf(k.tile), after);
            }
            if (!k.group.isEmpty()) {
                app.back();
                JOURNEY_STEP(app, waitGone(k.tile));
            }
        }
        JOURNEY_NO_WARNINGS(app);
    }

    // The home page's header opens its floating screen; the navigation tile steps through the
    // pages and wraps round from the first to the last.
    void homeHeaderAndNavigation_data() { journey::addSizes(); }
    void homeHeaderAndNavigation()
    {
        QFETCH(QString, size);
        App app(u"main_home"_s, size);
        QVERIFY2(darkHouse(app), app.why());
        JOURNEY_STEP(app, waitFor(u"Welcome home"_s));
        JOURNEY_STEP(app, waitFor(u"headerArrow"_s));
        JOURNEY_STEP(app, tap(u"Welcome home"_s));
        JOURNEY_STEP(app, waitFor(u"floatingScreen"_s));
        JOURNEY_STEP(app, waitFor(u"Holiday mode"_s));
        JOURNEY_STEP(app, waitNoPopup());
        app.shot(u"header_target"_s);
        app.back();
        JOURNEY_STEP(app, waitGone(u"floatingScreen"_s));
        JOURNEY_STEP(app, settle());
        QCOMPARE(app.route(), u"/main/"_s);

        const QStringList tabs = app.namesOnScreen(u"tab_"_s);
        QVERIFY2(tabs.size() >= 3, qPrintable(tabs.join(u' ')));
        QVERIFY(selected(app, tabs.first()));
        // The tile sits at the end of the page: below the fold on a phone.
        JOURNEY_STEP(app, scrollTo(u"navigationLeft"_s));
        JOURNEY_STEP(app, waitFor(u"Rooms and systems"_s));
        app.shot(u"navigation"_s);
        JOURNEY_STEP(app, tap(u"navigationRight"_s));
        QTRY_VERIFY_WITH_TIMEOUT(selected(app, tabs[1]), journey::kWaitMs);
        JOURNEY_STEP(app, settle());
        JOURNEY_STEP(app, tap(tabs.first()));
        QTRY_VERIFY_WITH_TIMEOUT(selected(app, tabs.first()), journey::kWaitMs);
        JOURNEY_STEP(app, settle());
        JOURNEY_STEP(app, scrollTo(u"navigationLeft"_s));
        JOURNEY_STEP(app, tap(u"navigationLeft"_s));
        QTRY_VERIFY_WITH_TIMEOUT(selected(app, tabs.last()), journey::kWaitMs);
        JOURNEY_STEP(app, settle());
        app.shot(u"wrapped_to_last"_s);
        JOURNEY_NO_WARNINGS(app);
    }

    // A favourite taken back in the favourites tree leaves the favourites tile.
    void favouritesChosen_data() { journey::addSizes(); }
    void favouritesChosen()
    {
        QFETCH(QString, size);
        App app(u"main_favourites"_s, size);
        QVERIFY2(darkHouse(app), app.why());
        JOURNEY_STEP(app, waitFor(u"Ceiling light"_s));
        // On a phone the home page's weather and clock push the button below the fold.
        JOURNEY_STEP(app, scrollTo(u"Select favorites"_s));
        JOURNEY_STEP(app, tap(u"Select favorites"_s));
        JOURNEY_STEP(app, waitFor(u"favoritesTree"_s));
        // Down the tree: a closed row's arrow opens it; the filled star beside a device takes it back.
        for (const QString &group : {u"Rooms"_s, u"All rooms"_s, u"Living room"_s}) {
            JOURNEY_STEP(app, waitFor(group));
            if (!besideShows(app, group, u"\u25BE"_s)) QVERIFY2(tapBeside(app, group, u"\u25B8"_s), app.why());
            QVERIFY2(waitUntil([&] { return besideShows(app, group, u"\u25BE"_s); },
                               journey::kWaitMs, journey::kAskEveryMs),
                     qPrintable(group + u" did not open"_s));
        }
        app.shot(u"tree"_s);
        const QString row = u"Ceiling light (On)"_s;
        QVERIFY2(tapBeside(app, row, u"\u2605"_s), app.why());
        QVERIFY2(waitUntil([&] { return besideShows(app, row, u"\u2606"_s); }, journey::kWaitMs, journey::kAskEveryMs),
                 "the star did not empty");
        JOURNEY_STEP(app, tap(u"Close"_s));
        JOURNEY_STEP(app, waitNoPopup());
        JOURNEY_STEP(app, waitGone(u"Ceiling light"_s));
        JOURNEY_STEP(app, waitFor(u"Living room set-point"_s));
        app.shot(u"taken_back"_s);
        JOURNEY_NO_WARNINGS(app);
    }
};

QTEST_MAIN(TestJourneyMainScreen)
#include "test_journey_main_screen.moc"
