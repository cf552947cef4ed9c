// The main screen, a floating screen and the drawer on the real demo host
// core in this process, rendered offscreen. Screenshots are saved next to
// this program (main_screen_dark.png, ...) for a look.
#include "qml_view.h"
#include "demo_session.h"
#include "menu/drawer.h"
#include "model/app_brand.h"
#include "model/config_theme.h"
#include "model/customer.h"
#include "model/gc.h"
#include "model/listeners.h"
#include "model/pollers.h"
#include "screens/floating_screen.h"
#include "screens/main_screen.h"
#include "ui/navigator.h"
#include "ui/popups.h"
#include "utils/mc.h"
#include "utils/translation.h"
#include "wait_task.h"

#include <QCoreApplication>
#include <QFont>
#include <QLoggingCategory>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

#include <memory>

Q_IMPORT_QML_PLUGIN(VeltranoPlugin)

using namespace Qt::StringLiterals;

namespace {
const char *kWindow = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Veltrano

ApplicationWindow {
    width: 800
    height: 600
    visible: true
    Material.theme: Theme.materialTheme
    font.family: Theme.base.fontFamily
    PageStack {
        id: stack
        objectName: "rootStack"
        anchors.fill: parent
    }
    Navigator {
        objectName: "rootNavigator"
        view: stack
        Component.onCompleted: makeRoot()
    }
}
)";

QString shotPath(const QString &name) { return QCoreApplication::applicationDirPath() + u'/' + name + u".png"_s; }

// Visible items under `root` (in the item tree) whose name starts with `prefix`.
void collect(QQuickItem *item, const QString &prefix, QList<QQuickItem *> &found)
{
    for (QQuickItem *child : item->childItems()) {
        if (child->objectName().startsWith(prefix) && child->isVisible()) found << child;
        collect(child, prefix, found);
    }
}

QList<QQuickItem *> itemsNamed(QQuickItem *root, const QString &prefix)
{
    QList<QQuickItem *> found;
    collect(root, prefix, found);
    return found;
}

QList<QQuickItem *> itemsCalled(QQuickItem *root, const QString &name)
{
    QList<QQuickItem *> found = itemsNamed(root, name);
    found.removeIf([&](QQuickItem *i) { return i->objectName() != name; });
    return found;
}

using view::findItem;
} // namespace

class TestMainScreenView : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    std::unique_ptr<DemoSession> demo;
    std::unique_ptr<QQmlEngine> engine;
    std::unique_ptr<QQuickWindow> window;

    // The demo host core with a configuration loaded and polled, as the launcher leaves it.
    void startHost(const QString &configId, const QString &connectionProblem = {})
    {
        demo = std::make_unique<DemoSession>(dir.path(), connectionProblem);
        demo->startApp();
        QVERIFY(demo->loadHouse(configId));
        demo->startPolling();
    }

    void openWindow()
    {
        engine = view::makeEngine();
        QQmlComponent component(engine.get());
        component.setData(kWindow, QUrl(u"qrc:/test/Window.qml"_s));
        window.reset(qobject_cast<QQuickWindow *>(component.create()));
        QVERIFY2(window, qPrintable(component.errorString()));
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QVERIFY(Navigator::root());
    }

    QQuickItem *openMainScreen()
    {
        Navigator::root()->replaceAll(QUrl(u"qrc:/Veltrano/screens/MainScreen.qml"_s));
        if (!QTest::qWaitFor([] { return MainScreen::instance() && MainScreen::instance()->ready(); }, 15000)) return nullptr;
        QTest::qWait(400); // the page's fade
        return Navigator::root()->currentPage();
    }

    // The new-alarm dialog once it has opened; null when none opens within 5 s.
    static QObject *waitForAlarmDialog()
    {
        QObject *found = nullptr;
        (void)QTest::qWaitFor([&found] {
            for (QObject *popup : Popups::openPopups())
                if (popup->objectName() == u"alarmDialog"_s && popup->property("opened").toBool()) found = popup;
            return found != nullptr;
        }, 5000);
        return found;
    }

    // The dark demo's main screen in an 800-wide desktop window, its first
    // alarm dialog closed; null when the screen does not come.
    QQuickItem *openDarkDemoOnDesktop()
    {
        GC::setDesktopOverride(true);
        startHost(u"C-DEMO-VELT-R001"_s);
        openWindow();
        QQuickItem *page = openMainScreen();
        if (!page) return nullptr;
        // The demo houses start with an alarm: its dialog comes first.
        const QPointer<QObject> alarmDialog = waitForAlarmDialog();
        if (alarmDialog) {
            QMetaObject::invokeMethod(alarmDialog, "close");
            if (!QTest::qWaitFor([&alarmDialog] { return alarmDialog.isNull(); }, 5000)) return nullptr;
        }
        return page;
    }

    void save(const QString &name)
    {
        QTest::qWait(100);
        const QImage image = window->grabWindow();
        QVERIFY(!image.isNull());
        QVERIFY(image.save(shotPath(name)));
    }

private Q_SLOTS:
    void initTestCase() { QLoggingCategory::setFilterRules(u"veltrano.demohost.*=false"_s); }

    void cleanup()
    {
        mainScreenPrepareDispose();
        window.reset();
        engine.reset();
        QTest::qWait(20);
        demo.reset();
    }

    void mainScreenOfDemo_data()
    {
        QTest::addColumn<QString>("configId");
        QTest::addColumn<QString>("shot");
        QTest::addColumn<bool>("dots");
        QTest::addColumn<bool>("alarm"); // the house starts with an alarm
        QTest::newRow("dark") << u"C-DEMO-VELT-R001"_s << u"main_screen_dark"_s << true << true;
        QTest::newRow("light") << u"C-DEMO-VELT-R002"_s << u"main_screen_light"_s << false << false;
    }
    void mainScreenOfDemo()
    {
        QFETCH(QString, configId);
        QFETCH(QString, shot);
        QFETCH(bool, dots);
        QFETCH(bool, alarm);
        GC::setDesktopOverride(true); // 800 wide: icon and name
        startHost(configId);
        openWindow();
        QQuickItem *page = openMainScreen();
        QVERIFY(page);
        MainScreenState *state = MainScreen::instance();
        const QStringList visible = HostAnswerIds(waitTask(MC::call(u"house::visibleFixedScreens"_s)));
        const int pages = state->screens()->count();
        QCOMPARE(pages, visible.size() + (ConfigTheme::schedulersScreen ? 1 : 0));
        QVERIFY(pages >= 3);
        // Every tab shows its name; those with an icon draw it.
        QTRY_COMPARE(itemsNamed(page, u"tab_"_s).size(), pages);
        QTRY_COMPARE(itemsNamed(page, u"tabName"_s).size(), pages);
        QVERIFY(!itemsNamed(page, u"tabIcon"_s).isEmpty());
        QCOMPARE(itemsCalled(page, u"dot"_s).size(), dots ? pages : 0);
        QCOMPARE(itemsNamed(page, u"connectionStrip"_s).size(), 0);
        auto *bar = findItem(page, u"bottomBar"_s);
        QVERIFY(bar);
        QCOMPARE(bar->isVisible(), dots);
        if (dots) QCOMPARE(bar->height(), 20.0);
        // The demo houses start with an alarm: its dialog comes first, once.
        if (alarm) {
            const QPointer<QObject> alarmDialog = waitForAlarmDialog();
            QVERIFY(alarmDialog);
            QCOMPARE(Popups::routeOf(qvariant_cast<QQuickItem *>(alarmDialog->property("contentItem"))), page);
            QTest::qWait(300);
            save(shot + u"_alarm"_s);
            QMetaObject::invokeMethod(alarmDialog, "close");
            QTRY_VERIFY(alarmDialog.isNull()); // closed and gone
            QVERIFY(!MainScreen::instance()->alarmDialogShown());
        }
        save(shot);
        // The configuration's colours reach the page and the app bar.
        QQuickItem *groupPage = itemsNamed(page, u"groupPage_"_s).value(0);
        QVERIFY(groupPage);
        QCOMPARE(groupPage->property("color").value<QColor>(), ConfigTheme::backgroundColor.value());
        QCOMPARE(window->grabWindow().pixelColor(400, 2), ConfigTheme::actionBarPassiveColor.value());
        // Switching pages moves the view and the selection.
        switchFixedScreen(state->screens()->at(1)->id(), false);
        QTRY_COMPARE(state->selectedIndex(), 1);
        // The page that slid in had its tiles made while it was beside the view.
        const auto tilesInView = [&] {
            int n = 0;
            for (QQuickItem *tile : itemsCalled(page, u"deviceTile"_s)) {
                const QPointF at = tile->mapToScene(QPointF(0, 0));
                n += at.x() >= 0 && at.x() < window->width() && at.y() < window->height();
            }
            return n;
        };
        if (shot == u"main_screen_dark"_s) QTRY_VERIFY(tilesInView() > 0);
        save(shot + u"_page2"_s);
        // Narrow desktop: icons only.
        window->setWidth(600);
        QTRY_COMPARE(itemsNamed(page, u"tabName"_s).size(), 0);
        save(shot + u"_narrow"_s);
        GC::setDesktopOverride(std::nullopt);
    }

    // End to end: a tap on a light's tile switches the light in the demo host,
    // and the tile shows its new state.
    void tappingALightSwitchesIt()
    {
        QQuickItem *page = openDarkDemoOnDesktop();
        QVERIFY(page);
        const auto textOf = [](QQuickItem *tile, const QString &name) {
            QQuickItem *t = findItem(tile, name);
            return t ? t->property("text").toString() : QString();
        };
        QQuickItem *light = nullptr;
        QTRY_VERIFY((light = [&]() -> QQuickItem * {
            for (QQuickItem *tile : itemsCalled(page, u"deviceTile"_s)) {
                const QPointF at = tile->mapToScene(QPointF(0, 0));
                if (at.x() >= 0 && at.x() < window->width() && at.y() < window->height() - 40 &&
                    textOf(tile, u"deviceName"_s) == u"Ceiling light"_s)
                    return tile;
            }
            return nullptr;
        }()));
        const QString before = textOf(light, u"deviceValue"_s);
        QVERIFY2(before == u"On"_s || before == u"Off"_s, qPrintable(before));
        const QString after = before == u"On"_s ? u"Off"_s : u"On"_s;
        QTest::qWait(300); // the dialog's closing
        QTest::mouseClick(window.get(), Qt::LeftButton, {},
                          light->mapToScene(QPointF(light->width() / 2, light->height() / 2)).toPoint());
        QTRY_COMPARE_WITH_TIMEOUT(textOf(light, u"deviceValue"_s), after, 5000);
        save(u"main_screen_light_switched"_s);
        GC::setDesktopOverride(std::nullopt);
    }

    // The energy page of the dark demo: "Right now" puts three groups side by
    // side by weight (1, 1, 2), "Meters" lists its devices divided by lines.
    void groupsInARowAndAsAList()
    {
        QQuickItem *page = openDarkDemoOnDesktop();
        QVERIFY(page);
        switchFixedScreen(u"energy"_s, false);
        QTRY_COMPARE(MainScreen::instance()->screens()->at(MainScreen::instance()->selectedIndex())->id(), u"energy"_s);
        const auto inView = [&](QQuickItem *item) {
            const QPointF at = item->mapToScene(QPointF(0, 0));
            return at.x() >= 0 && at.x() < window->width();
        };

        // The row: its three entries on one line, left to right, widths 1 : 1 : 2.
        QQuickItem *row = nullptr;
        QTRY_VERIFY((row = [&]() -> QQuickItem * {
            for (QQuickItem *r : itemsCalled(page, u"groupRow"_s))
                if (inView(r)) return r;
            return nullptr;
        }()));
        QList<QQuickItem *> cells;
        for (QQuickItem *child : row->childItems())
            if (child->objectName() == u"widgetView"_s) cells << child;
        QCOMPARE(cells.size(), 3);
        const double total = cells[0]->width() + cells[1]->width() + cells[2]->width();
        QVERIFY(total > 300);
        QCOMPARE(cells[0]->width(), total / 4);
        QCOMPARE(cells[1]->width(), total / 4);
        QCOMPARE(cells[2]->width(), total / 2);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(cells[i]->y(), 0.0);
            QCOMPARE(cells[i]->x(), i == 0 ? 0.0 : cells[i - 1]->x() + cells[i - 1]->width());
            QTRY_VERIFY(!itemsCalled(cells[i], u"deviceTile"_s).isEmpty());
        }
        // The row's tiles are low (a third of their width): name and value still show whole
        // inside each tile, the icon giving way to them.
        for (QQuickItem *tile : itemsCalled(row, u"deviceTile"_s)) {
            for (const QString &text : {u"deviceName"_s, u"deviceValue"_s}) {
                QQuickItem *line = itemsCalled(tile, text).value(0);
                QVERIFY(line);
                QTRY_VERIFY(!line->property("text").toString().isEmpty());
                const QRectF box = line->mapRectToItem(tile, QRectF(0, 0, line->width(), line->height()));
                QVERIFY2(line->isVisible() && box.top() >= 0 && box.bottom() <= tile->height() + 0.5,
                         qPrintable(u"%1 \"%2\" at %3..%4 in a tile %5 high"_s.arg(text, line->property("text").toString())
                                        .arg(box.top()).arg(box.bottom()).arg(tile->height())));
            }
        }
        save(u"main_screen_group_row"_s);

        // The list: scrolled into view, one line per meter under one another.
        QQuickItem *list = nullptr;
        QTRY_VERIFY((list = [&]() -> QQuickItem * {
            for (QQuickItem *l : itemsCalled(page, u"deviceList"_s))
                if (inView(l)) return l;
            return nullptr;
        }()));
        QQuickItem *flick = list->parentItem();
        while (flick && !flick->inherits("QQuickFlickable")) flick = flick->parentItem();
        QVERIFY(flick);
        const double listTop = list->mapToItem(flick->property("contentItem").value<QQuickItem *>(), QPointF(0, 0)).y();
        flick->setProperty("contentY", std::max(0.0, listTop - 120));
        QStringList names;
        QTRY_COMPARE((names = [&] {
            QStringList out;
            for (QQuickItem *name : itemsCalled(list, u"deviceName"_s)) out << name->property("text").toString();
            return out;
        }()), (QStringList{u"Grid meter"_s, u"Feed-in meter"_s, u"Heat meter"_s}));
        const QList<QQuickItem *> lines = itemsCalled(list, u"deviceButton"_s);
        QCOMPARE(lines.size(), 3);
        for (int i = 0; i < lines.size(); ++i) {
            QVERIFY(lines[i]->property("isList").toBool());
            QVERIFY(lines[i]->height() >= 40);
            QCOMPARE(lines[i]->width(), list->width());
            if (i > 0) QVERIFY(lines[i]->mapToItem(list, QPointF()).y() >= lines[i - 1]->mapToItem(list, QPointF()).y() + lines[i - 1]->height());
        }
        QTest::qWait(300);
        save(u"main_screen_group_list"_s);
        GC::setDesktopOverride(std::nullopt);
    }

    void connectionStrip()
    {
        startHost(u"C-DEMO-VELT-R001"_s, u"on"_s);
        QVERIFY(Pollers::connectionProblem);
        openWindow();
        QQuickItem *page = openMainScreen();
        QVERIFY(page);
        auto *bar = findItem(page, u"bottomBar"_s);
        QVERIFY(bar);
        QTRY_VERIFY(bar->isVisible());
        // Dots and the strip: 40 + 25.
        QCOMPARE(bar->height(), 65.0);
        QCOMPARE(itemsNamed(page, u"connectionStrip"_s).size(), 1);
        save(u"main_screen_connection_problem"_s);
    }

    void floatingScreenLooks()
    {
        startHost(u"C-DEMO-VELT-R001"_s);
        openWindow();
        // Over the launcher: the brand's colour.
        FloatingScreen::open(u"garden"_s);
        QTRY_VERIFY(Navigator::root()->currentPage() &&
                    Navigator::root()->currentPage()->objectName() == u"floatingScreen"_s);
        QQuickItem *floating = Navigator::root()->currentPage();
        auto *state = floating->findChild<FloatingScreenState *>();
        QVERIFY(state);
        QTRY_VERIFY(state->ready());
        QVERIFY(state->launcherLook());
        QTest::qWait(400);
        save(u"floating_screen_launcher"_s);
        // Over the main screen: the configuration's theme.
        QVERIFY(openMainScreen());
        FloatingScreen::open(u"holiday"_s);
        QTRY_VERIFY(Navigator::root()->depth() == 2);
        floating = Navigator::root()->currentPage();
        state = floating->findChild<FloatingScreenState *>();
        QVERIFY(state);
        QTRY_VERIFY(state->ready());
        QVERIFY(!state->launcherLook());
        QVERIFY(state->isGroup());
        // The holiday group hides its back button.
        QTRY_VERIFY(!state->showBackButton());
        state->refresh();
        QTRY_VERIFY(!findItem(floating, u"backButton"_s)->isVisible());
        QTest::qWait(400);
        save(u"floating_screen_main"_s);
        // Close leaves the main screen.
        QVERIFY(QMetaObject::invokeMethod(state, "closeRequested"));
        QTRY_COMPARE(Navigator::root()->depth(), 1);
    }

    // A widget item over the main screen at full size, as the tile factory
    // makes it: its views in a column, the screen's title and action button.
    void floatingScreenOfAWidget_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("width");
        QTest::addColumn<QStringList>("tiles"); // kinds of the tiles shown, in order
        QTest::addColumn<QString>("title");     // empty: none
        QTest::addColumn<bool>("fab");
        QTest::addColumn<bool>("scrolls");
        const QStringList alarms{u"AlarmsWidget"_s};
        QTest::newRow("alarms, phone") << u"hp-AlarmManager"_s << 420 << alarms << u"Alarms"_s << true << true;
        QTest::newRow("alarms, desktop") << u"hp-AlarmManager"_s << 1280 << alarms << u"Alarms"_s << true << true;
        QTest::newRow("alarm history") << u"hp-AlarmHistoryManager"_s << 420 << alarms << u"Alarm history"_s << true << true;
        QTest::newRow("image with its header") << u"docs.plan"_s << 1280 << QStringList{u"HeaderWidget"_s, u"ImageWidget"_s}
                                               << QString() << false << true;
        // A scheduler fills the screen alone, without the header it has in a column.
        QTest::newRow("scheduler") << u"heating.program"_s << 420 << QStringList{u"SchedulerWidget"_s} << QString() << false
                                   << false;
    }
    void floatingScreenOfAWidget()
    {
        QFETCH(QString, item);
        QFETCH(int, width);
        QFETCH(QStringList, tiles);
        QFETCH(QString, title);
        QFETCH(bool, fab);
        QFETCH(bool, scrolls);
        QQuickItem *page = openDarkDemoOnDesktop();
        QVERIFY(page);
        window->resize(width, 800);
        FloatingScreen::open(item);
        QTRY_COMPARE(Navigator::root()->depth(), 2);
        QQuickItem *floating = Navigator::root()->currentPage();
        QCOMPARE(floating->objectName(), u"floatingScreen"_s);
        auto *state = floating->findChild<FloatingScreenState *>();
        QVERIFY(state);
        QTRY_VERIFY(state->ready());
        QVERIFY(!state->isGroup());
        QCOMPARE(state->scrolls(), scrolls);
        QQuickItem *contents = findItem(floating, u"contents"_s);
        QVERIFY(contents);
        QStringList shown;
        QTRY_COMPARE((shown = [&] {
            // The header, the alarms, pictures and schedulers are drawn by their own tiles; the other kinds are still placeholders.
            QStringList kinds;
            std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
                if (item->objectName() == u"headerWidget"_s) kinds << u"HeaderWidget"_s;
                else if (item->objectName() == u"alarmsWidget"_s) kinds << u"AlarmsWidget"_s;
                else if (item->objectName() == u"imageWidget"_s) kinds << u"ImageWidget"_s;
                else if (item->objectName() == u"schedulerWidget"_s) kinds << u"SchedulerWidget"_s;
                else if (item->objectName() == u"placeholderTile"_s) kinds << item->property("kind").toString();
                for (QQuickItem *child : item->childItems()) walk(child);
            };
            walk(contents);
            return kinds;
        }()), tiles);
        QCOMPARE(findItem(contents, u"widgetColumn"_s) != nullptr, scrolls);
        QCOMPARE(findItem(contents, u"fullScreenWidget"_s) != nullptr, !scrolls);
        // Tiles go from edge to edge.
        for (QQuickItem *tile : itemsCalled(contents, u"placeholderTile"_s)) QCOMPARE(tile->width(), double(width));
        for (QQuickItem *tile : itemsCalled(contents, u"headerWidget"_s)) QCOMPARE(tile->width(), double(width));
        for (QQuickItem *tile : itemsCalled(contents, u"alarmsWidget"_s)) QCOMPARE(tile->width(), double(width));
        for (QQuickItem *tile : itemsCalled(contents, u"imageWidget"_s)) QCOMPARE(tile->width(), double(width));
        if (tiles.first() == u"AlarmsWidget"_s)
            QVERIFY(itemsCalled(contents, u"alarmsWidget"_s).first()->property("fullScreen").toBool());

        QQuickItem *titleText = findItem(findItem(floating, u"appBar"_s), u"widgetScreenTitle"_s);
        QCOMPARE(titleText != nullptr, !title.isEmpty());
        if (titleText) {
            QVERIFY(titleText->isVisible());
            QCOMPARE(titleText->property("text").toString(), title);
            QVERIFY(titleText->property("font").value<QFont>().bold());
            QCOMPARE(titleText->property("color").value<QColor>(), ConfigTheme::actionBarPassiveItemColor.value());
        }
        QQuickItem *button = findItem(floating, u"alarmsWidgetFab"_s);
        QCOMPARE(button != nullptr, fab);
        if (button) {
            // Bottom right, over the contents (shown once it knows the reset is allowed).
            QTRY_VERIFY(button->isVisible());
            const QPointF corner = button->mapToScene(QPointF(button->width(), button->height()));
            QVERIFY2(qAbs(corner.x() - (width - 16)) <= 1 && qAbs(corner.y() - (800 - 16)) <= 1,
                     qPrintable(u"%1,%2"_s.arg(corner.x()).arg(corner.y())));
        }
        // The frame stays usable: back and close are there, the drawer opens.
        QVERIFY(findItem(floating, u"backButton"_s)->isVisible());
        QVERIFY(findItem(floating, u"closeButton"_s)->isVisible());
        QTest::qWait(400);
        save(u"floating_screen_"_s + QString(QTest::currentDataTag()).replace(u", "_s, u"_"_s).replace(u' ', u'_'));
        state->onBackPressed();
        QTRY_COMPARE(Navigator::root()->depth(), 1);
        GC::setDesktopOverride(std::nullopt);
    }

    void drawerOfBothTypes_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("shot");
        QTest::addColumn<QString>("entry");
        QTest::newRow("launcher") << int(VeltranoDrawerState::LAUNCHER) << u"drawer_launcher"_s << u"entry_demo"_s;
        QTest::newRow("main") << int(VeltranoDrawerState::MAIN) << u"drawer_main"_s << u"entry_status"_s;
    }
    void drawerOfBothTypes()
    {
        QFETCH(int, type);
        QFETCH(QString, shot);
        QFETCH(QString, entry);
        startHost(u"C-DEMO-VELT-R001"_s);
        openWindow();
        QQmlComponent component(engine.get());
        component.setData(QByteArrayLiteral("import QtQuick\nimport Veltrano\nVeltranoDrawer { width: 320; height: 600 }"),
                          QUrl(u"qrc:/test/Drawer.qml"_s));
        std::unique_ptr<QObject> object(component.createWithInitialProperties({{u"drawerType"_s, type}}));
        QVERIFY2(object, qPrintable(component.errorString()));
        auto *drawer = qobject_cast<QQuickItem *>(object.get());
        drawer->setParentItem(window->contentItem());
        QTRY_VERIFY(findItem(drawer, entry) != nullptr);
        QTRY_VERIFY(!itemsNamed(drawer, u"entry_"_s).isEmpty());
        QTest::qWait(1200); // the main drawer's first timer tick
        save(shot);
        if (type == VeltranoDrawerState::MAIN) {
            // The dark demo has floating screens in its menu, with a divider below them.
            QVERIFY(!itemsNamed(drawer, u"floating_"_s).isEmpty());
            QVERIFY(findItem(drawer, u"floatingDivider"_s)->isVisible());
        } else {
            QVERIFY(itemsNamed(drawer, u"floating_"_s).isEmpty());
        }
    }

private:
    static QStringList HostAnswerIds(const QString &json)
    {
        QStringList ids;
        for (const QJsonValue &v : QJsonDocument::fromJson(json.toUtf8()).array()) ids << v.toString();
        return ids;
    }
};

QTEST_MAIN(TestMainScreenView)
#include "test_main_screen_view.moc"
