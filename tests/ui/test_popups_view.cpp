// No popup outlives its route: popups opened from a page of the root
// navigator and of a nested one close at once and are deleted when their
// route is popped, replaced, cleared or destroyed (also while closing), Escape
// and taps afterwards reach the page under them; popups without a window log
// and give null; the drawer's demo dialog on the launcher with the demo host
// core goes when a demo is chosen, and the licence page takes input at once;
// the main drawer's view stays for its status dialog, and only for it.
#include "qml_view.h"
#include "demo_session.h"
#include "fake_host.h"
#include "model/app_brand.h"
#include "model/config_theme.h"
#include "model/customer.h"
#include "model/gc.h"
#include "model/listeners.h"
#include "model/pollers.h"
#include "screens/launcher_screen.h"
#include "screens/main_screen.h"
#include "ui/app_style.h"
#include "ui/navigator.h"
#include "ui/popups.h"
#include "ui/toast.h"
#include "utils/mc.h"
#include "utils/translation.h"
#include "utils/ui_thread.h"
#include "wait_task.h"

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QQmlExtensionPlugin>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

Q_IMPORT_QML_PLUGIN(VeltranoPlugin)

using namespace Qt::StringLiterals;

namespace {

const char *kWindow = R"(
import QtQuick
import QtQuick.Controls
import Veltrano
ApplicationWindow {
    width: 420; height: 800; visible: true
    PageStack { id: stack; objectName: "rootStack"; anchors.fill: parent }
    Navigator { objectName: "rootNavigator"; view: stack; Component.onCompleted: makeRoot() }
}
)";

// A page with a button that counts taps and a popup it declares itself.
const char *kPlainPage = R"(
import QtQuick
import QtQuick.Controls
import Veltrano
Page {
    objectName: "plainPage"
    Button {
        property int taps: 0
        objectName: "pageButton"
        anchors.centerIn: parent
        width: 200; height: 80
        text: "Tap"
        onClicked: taps++
    }
    Popup {
        id: declared
        objectName: "declaredPopup"
        modal: true
        parent: Overlay.overlay
        width: 100; height: 100
        Component.onCompleted: Popups.bind(declared)
    }
}
)";

// A page that holds a navigator of its own.
const char *kNestedPage = R"(
import QtQuick
import QtQuick.Controls
import Veltrano
Page {
    objectName: "nestedPage"
    PageStack { id: inner; objectName: "innerStack"; anchors.fill: parent }
    Navigator { objectName: "innerNavigator"; view: inner }
}
)";

const QUrl kMessageDialog(u"qrc:/Veltrano/ui/MessageDialog.qml"_s);

bool isVisible(const QObject *popup) { return popup && popup->property("visible").toBool(); }

} // namespace

class TestPopupsView : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    std::unique_ptr<FakeHost> fake;
    std::unique_ptr<DemoSession> demo;
    std::unique_ptr<QQmlEngine> engine;
    std::unique_ptr<QQuickWindow> window;

    QUrl pageUrl(const char *name, const char *qml)
    {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile file(path);
        if (!file.exists() && file.open(QIODevice::WriteOnly)) file.write(qml);
        return QUrl::fromLocalFile(path);
    }
    QUrl plainPage() { return pageUrl("PlainPage.qml", kPlainPage); }
    QUrl nestedPage() { return pageUrl("NestedPage.qml", kNestedPage); }

    void openWindow()
    {
        engine = view::makeEngine();
        window = view::makeWindow(*engine, kWindow);
        QVERIFY(window);
        QVERIFY(Navigator::root());
        UiThread::setWindow(window.get());
    }

    static QQuickItem *top(Navigator *navigator) { return navigator ? navigator->currentPage() : nullptr; }
    // Waits until `navigator` shows `depth` pages, the top one settled.
    static bool settle(Navigator *navigator, int depth)
    {
        return QTest::qWaitFor([&] {
            return navigator->depth() == depth && top(navigator) && !navigator->view()->property("busy").toBool();
        });
    }
    void tap(QQuickItem *item) { view::tap(window.get(), item); }

    // The item named `name` once it has stayed where it is for a moment, as a person's finger
    // waits for a list that is still filling in; null when it keeps moving. The list may
    // rebuild its rows meanwhile, so the item is looked up again whenever the one seen is gone.
    QQuickItem *settledItem(const QString &name)
    {
        QPointer<QQuickItem> item;
        QPointF last;
        QElapsedTimer still;
        const bool settled = waitUntil([&] {
            if (!item) {
                item = view::findItem(window->contentItem(), name);
                if (!item) return false;
                last = item->mapToScene(QPointF());
                still.start();
                return false;
            }
            const QPointF now = item->mapToScene(QPointF());
            if (now != last) {
                last = now;
                still.restart();
            }
            return still.elapsed() >= 200;
        });
        return settled ? item.data() : nullptr;
    }

    // The popup open now with this object name, or null.
    static QObject *openPopup(const QString &name)
    {
        for (QObject *popup : Popups::openPopups())
            if (popup->objectName() == name && popup->property("opened").toBool()) return popup;
        return nullptr;
    }

    // The demo host core, nothing loaded yet, as the app starts it.
    void startDemoHost()
    {
        demo = std::make_unique<DemoSession>(dir.path());
        demo->startApp();
        AppStyle::instance()->refresh();
        ConfigTheme::resetForTest();
        LauncherSession::reset();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        QLoggingCategory::setFilterRules(u"veltrano.demohost.*=false"_s);
    }

    void init()
    {
        fake = std::make_unique<FakeHost>();
        MC::init(fake->uiChannel());
        Translation::systemTranslations.clear();
        ConfigTheme::resetForTest();
        Toast::instance()->dismiss();
    }

    void cleanup()
    {
        mainScreenPrepareDispose();
        UiThread::setWindow(nullptr);
        window.reset();
        engine.reset();
        QTest::qWait(20);
        demo.reset();
        fake.reset();
        GC::setDesktopOverride(std::nullopt);
    }

    void popupGoesWithItsRoute_data()
    {
        QTest::addColumn<bool>("nested");
        // pop, replace, replaceAll: of the navigator that shows the popup's page;
        // outerPop, outerReplaceAll: of the root, taking the page that holds the
        // inner navigator; innerStackGone: the inner navigator's view is destroyed.
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("closing"); // close() called just before: its exit transition runs
        for (const bool closing : {false, true}) {
            const char *suffix = closing ? ", while closing" : "";
            for (const char *change : {"pop", "replace", "replaceAll"}) {
                QTest::addRow("root %s%s", change, suffix) << false << QString::fromLatin1(change) << closing;
                QTest::addRow("nested %s%s", change, suffix) << true << QString::fromLatin1(change) << closing;
            }
            for (const char *change : {"outerPop", "outerReplaceAll", "innerStackGone"})
                QTest::addRow("nested %s%s", change, suffix) << true << QString::fromLatin1(change) << closing;
        }
    }
    void popupGoesWithItsRoute()
    {
        QFETCH(bool, nested);
        QFETCH(QString, change);
        QFETCH(bool, closing);
        openWindow();
        Navigator *root = Navigator::root();
        root->push(plainPage());
        QVERIFY(settle(root, 1));
        Navigator *navigator = root;
        if (nested) {
            root->push(nestedPage());
            QVERIFY(settle(root, 2));
            navigator = Navigator::of(view::findItem(top(root), u"innerStack"_s));
            QVERIFY(navigator && navigator != root);
        }
        navigator->push(plainPage());
        navigator->push(plainPage());
        QVERIFY(settle(navigator, nested ? 2 : 3));
        QQuickItem *page = top(navigator);
        QQuickItem *context = view::findItem(page, u"pageButton"_s);
        QVERIFY(context);
        QCOMPARE(Popups::routeOf(context), page);

        QPointer<QObject> dialog = Popups::open(context, kMessageDialog, {{u"message"_s, u"Hello"_s}});
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->property("opened").toBool());
        QCOMPARE(Popups::openPopups(), QList<QObject *>{dialog.data()});
        // A popup opened from inside this one belongs to the same route.
        QCOMPARE(Popups::routeOf(qvariant_cast<QQuickItem *>(dialog->property("contentItem"))), page);
        // The page's own popup, open as well.
        QPointer<QObject> declared = page->findChild<QObject *>(u"declaredPopup"_s);
        QVERIFY(declared);
        QMetaObject::invokeMethod(declared, "open");
        QTRY_VERIFY(declared->property("opened").toBool());
        if (closing) {
            QMetaObject::invokeMethod(dialog, "close");
            QVERIFY(isVisible(dialog)); // on its way out
        }

        Navigator *innerNavigator = nested ? navigator : nullptr;
        if (change == u"pop") navigator->pop();
        else if (change == u"replace") navigator->pushReplacement(plainPage());
        else if (change == u"replaceAll") navigator->replaceAll(plainPage());
        else if (change == u"outerPop") root->pop();
        else if (change == u"outerReplaceAll") root->replaceAll(plainPage());
        else if (change == u"innerStackGone") delete navigator->view();
        // Closed at once, without waiting for an event or a transition.
        if (!closing) QVERIFY(!isVisible(dialog));
        QVERIFY(!isVisible(declared));
        QVERIFY(Popups::openPopups().isEmpty());
        // Escape right away, before the dialog is deleted, and once it is.
        QTest::keyClick(window.get(), Qt::Key_Escape);
        QTRY_VERIFY(dialog.isNull());
        QTest::keyClick(window.get(), Qt::Key_Escape);

        // The page shown now takes taps: no modal layer is left over it.
        Navigator *shown = change.startsWith(u"outer"_s) || change == u"innerStackGone"_s || !nested ? root : innerNavigator;
        QTRY_VERIFY(!shown->view()->property("busy").toBool());
        QQuickItem *button = view::findItem(top(shown), u"pageButton"_s);
        if (!button) { // the nested page is on top, with an empty inner stack
            root->pop();
            QVERIFY(settle(root, 1));
            button = view::findItem(top(root), u"pageButton"_s);
        }
        QVERIFY(button);
        tap(button);
        QCOMPARE(button->property("taps").toInt(), 1);
        // A new popup on the route now shown opens and closes with Escape as usual.
        QPointer<QObject> next = Popups::open(button, kMessageDialog, {{u"message"_s, u"Again"_s}});
        QVERIFY(next);
        QTRY_VERIFY(next->property("opened").toBool());
        QTest::keyClick(window.get(), Qt::Key_Escape);
        QTRY_VERIFY(next.isNull());
    }

    // The route's page destroyed outright (not through its navigator) takes the popup along.
    void popupGoesWithItsPage()
    {
        openWindow();
        Navigator *root = Navigator::root();
        root->push(nestedPage());
        QVERIFY(settle(root, 1));
        QQuickItem *holder = top(root);
        Navigator *inner = Navigator::of(view::findItem(holder, u"innerStack"_s));
        inner->push(plainPage());
        QVERIFY(settle(inner, 1));
        QPointer<QQuickItem> page = top(inner);
        QPointer<QObject> dialog = Popups::open(view::findItem(page, u"pageButton"_s), kMessageDialog);
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->property("opened").toBool());
        QPointer<QObject> viaDialog = Popups::open(qvariant_cast<QQuickItem *>(dialog->property("contentItem")),
                                                   kMessageDialog);
        QVERIFY(viaDialog);
        delete page.data();
        QVERIFY(!isVisible(dialog) && !isVisible(viaDialog));
        QTRY_VERIFY(dialog.isNull() && viaDialog.isNull());
    }

    // Popups with nowhere to go log why and give null; nothing is left behind.
    void noWindowOrRouteGivesNull()
    {
        QVERIFY(!Navigator::root());
        QVERIFY(!Popups::open(nullptr, kMessageDialog));
        QVERIFY(fake->waitForLog(u"warn"_s, u"No window to show the dialog MessageDialog.qml on"_s));
        QQuickItem loose; // in no window
        QVERIFY(!Popups::open(&loose, kMessageDialog, {}, u"the loose dialog"_s));
        QVERIFY(fake->waitForLog(u"warn"_s, u"No window to show the loose dialog on"_s));

        openWindow();
        Navigator *root = Navigator::root();
        root->push(plainPage());
        root->push(plainPage());
        QVERIFY(settle(root, 2));
        QPointer<QQuickItem> leaving = top(root);
        root->pop();
        QVERIFY(leaving); // still shown while it fades out
        QVERIFY(!Popups::open(view::findItem(leaving, u"pageButton"_s), kMessageDialog));
        QVERIFY(fake->waitForLog(u"debug"_s, u"Not showing the dialog MessageDialog.qml: its route has gone"_s));
        QVERIFY(!Popups::open(top(root), QUrl(u"qrc:/Veltrano/ui/NoSuchDialog.qml"_s)));
        QVERIFY(fake->waitForLog(u"error"_s, u"NoSuchDialog.qml"_s));
        QVERIFY(Popups::openPopups().isEmpty());
        waitTask(Popups::closed(nullptr)); // nothing to wait for

        // Without a context: the root navigator's page on top.
        QPointer<QObject> dialog = Popups::open(nullptr, kMessageDialog);
        QVERIFY(dialog);
        root->replaceAll(plainPage());
        QVERIFY(!isVisible(dialog));
        QTRY_VERIFY(dialog.isNull());
    }

    // The crash of the first try: the launcher's drawer, "Demo", "Demo Dark".
    void drawerDemoDialogGoesWithTheLauncher()
    {
        QTest::failOnWarning(QRegularExpression(u"Binding loop|TypeError|Cannot read property"_s));
        GC::setDesktopOverride(true);
        startDemoHost();
        openWindow();
        LauncherScreen::open(LauncherScreen::kHome);
        const auto launcher = [] {
            QQuickItem *page = top(Navigator::root());
            return page ? page->findChild<LauncherScreenState *>(u"launcherState"_s) : nullptr;
        };
        QTRY_VERIFY_WITH_TIMEOUT(launcher() && !launcher()->loading() && !launcher()->page().isEmpty(), 10000);
        QVERIFY(settle(Navigator::root(), 1));
        const QPointer<QQuickItem> firstPage = top(Navigator::root());

        tap(view::findItem(firstPage, u"menuButton"_s));
        QObject *drawer = firstPage->findChild<QObject *>(u"drawer"_s);
        QVERIFY(drawer);
        QTRY_VERIFY(drawer->property("opened").toBool());
        QQuickItem *demoEntry = view::findItem(window->contentItem(), u"entry_demo"_s);
        QVERIFY(demoEntry);
        tap(demoEntry);
        QPointer<QObject> dialog;
        QTRY_VERIFY((dialog = openPopup(u"demoDialog"_s)));
        QTRY_VERIFY(!isVisible(drawer));
        QCOMPARE(Popups::routeOf(qvariant_cast<QQuickItem *>(dialog->property("contentItem"))), firstPage.data());
        QVERIFY(window->grabWindow().save(view::shotPath(u"popups_demo_dialog.png"_s)));

        QQuickItem *dark = view::findItem(window->contentItem(), u"demo_C-DEMO-VELT-R001"_s);
        QVERIFY(dark);
        tap(dark);
        // Gone with the route it belonged to, at once; Escape finds nothing of it.
        QVERIFY(!isVisible(dialog));
        QVERIFY(Popups::openPopups().isEmpty());
        QTest::keyClick(window.get(), Qt::Key_Escape);
        QTRY_VERIFY(dialog.isNull());
        QVERIFY(top(Navigator::root()) != firstPage.data());

        // The licence page comes and takes input at once.
        QTRY_VERIFY_WITH_TIMEOUT(launcher() && launcher()->page() == u"eula"_s && !launcher()->loading(), 20000);
        QTRY_VERIFY(!Navigator::root()->view()->property("busy").toBool());
        QTest::keyClick(window.get(), Qt::Key_Escape);
        QVERIFY(Popups::openPopups().isEmpty());
        QQuickItem *accept = nullptr;
        QTRY_VERIFY((accept = view::findItem(top(Navigator::root()), u"launcherButton_Accept"_s)) && accept->isVisible());
        QVERIFY(window->grabWindow().save(view::shotPath(u"popups_demo_licence.png"_s)));
        tap(accept);
        QTRY_COMPARE(Toast::instance()->text(), u"Please read the document first"_s);
    }

    // The status dialog needs the main drawer's state (its timer re-reads the
    // status): the drawer's view stays while it is open and goes after.
    void statusDialogKeepsTheDrawerViewUntilClosed()
    {
        QTest::failOnWarning(QRegularExpression(u"Binding loop|TypeError|Cannot read property"_s));
        GC::setDesktopOverride(true);
        startDemoHost();
        QCOMPARE(waitTask(MC::call(u"config::loadFromCloud"_s, u"C-DEMO-VELT-R001"_s)), u"true"_s);
        waitTask(MC::call(u"controllers::init"_s));
        waitTask(MC::call(u"pollers::init"_s));
        waitTask(Customer::init());
        waitTask(ConfigTheme::init());
        openWindow();
        Navigator::root()->replaceAll(QUrl(u"qrc:/Veltrano/screens/MainScreen.qml"_s));
        QTRY_VERIFY_WITH_TIMEOUT(MainScreen::instance() && MainScreen::instance()->ready(), 15000);
        QVERIFY(settle(Navigator::root(), 1));
        QQuickItem *page = top(Navigator::root());
        // The dark demo starts with an alarm: its dialog comes first.
        QPointer<QObject> alarm;
        QTRY_VERIFY_WITH_TIMEOUT((alarm = openPopup(u"alarmDialog"_s)), 15000);
        QMetaObject::invokeMethod(alarm, "close");
        QTRY_VERIFY(alarm.isNull());

        tap(view::findItem(page, u"menuButton"_s));
        QObject *drawer = page->findChild<QObject *>(u"drawer"_s);
        QVERIFY(drawer);
        QTRY_VERIFY(drawer->property("opened").toBool());
        QQuickItem *entry = settledItem(u"entry_status"_s); // the house's screens fill in above it
        QVERIFY(entry);
        tap(entry);
        QPointer<QObject> dialog;
        QTRY_VERIFY((dialog = openPopup(u"statusDialog"_s)));
        QTRY_VERIFY(!isVisible(drawer));
        const QPointer<QQuickItem> drawerView = drawer->findChild<QQuickItem *>(u"veltranoDrawer"_s);
        QVERIFY(drawerView); // kept for the dialog
        QQuickItem *text = view::findItem(qvariant_cast<QQuickItem *>(dialog->property("contentItem")), u"statusText"_s);
        QVERIFY(text);
        QTRY_VERIFY_WITH_TIMEOUT(!text->property("text").toString().isEmpty(), 10000);

        QQuickItem *cancel = view::findItem(qvariant_cast<QQuickItem *>(dialog->property("footer")), u"cancelButton"_s);
        QVERIFY(cancel);
        tap(cancel);
        QTRY_VERIFY(dialog.isNull());
        QTRY_VERIFY(drawerView.isNull()); // no longer needed
        QVERIFY(Popups::openPopups().isEmpty());
    }
};

QTEST_MAIN(TestPopupsView)
#include "test_popups_view.moc"
