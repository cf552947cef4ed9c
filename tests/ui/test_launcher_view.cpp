// The launcher pages on screen: every page in the default, the Quenlor and
// the Dravo edition (screenshots kept under the build tree in
// launcher_screenshots/), typing into the masked inputs, pressing buttons,
// and a whole load on the real demo host that ends with the update toast.
#include "qml_view.h"
#include "demo_session.h"
#include "menu/drawer.h"
#include "model/listeners.h"
#include "model/pollers.h"
#include "menu_dialog_driver.h"
#include "ui/popups.h"
#include "test_launcher_fixture.h"
#include "screens/launcher_look.h"
#include "screens/main_screen.h"
#include "utils/mask_text_input_formatter.h"
#include "utils/updater.h"
#include "wait_task.h"

#include <QDir>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QVersionNumber>
#include <QQmlExtensionPlugin>
#include <QQuickItemGrabResult>

// Imports the statically linked QML plugin so the launcher pages' QML types are registered at
// start-up.
Q_IMPORT_QML_PLUGIN(VeltranoPlugin)

using namespace Qt::StringLiterals;

namespace {
// Creates the screenshot directory next to the test executable on every call; the path is returned
// whether or not mkpath succeeded.
QString shotDir()
{
    const QString dir = QCoreApplication::applicationDirPath() + u"/launcher_screenshots"_s;
    QDir().mkpath(dir);
    return dir;
}

// Share of pixels that differ from the top-left corner's colour.
double markedShare(const QImage &image)
{
    // The reference colour is the pixel two in from the bottom-right corner. Every third pixel in
    // each direction is sampled, so a 300 by 300 window gives 100 by 100 = 10000 samples, and the
    // 0.003 threshold below then needs more than 30 differing ones.
    const QRgb corner = image.pixel(image.width() - 2, image.height() - 2);
    int marked = 0, total = 0;
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3, ++total) marked += image.pixel(x, y) != corner;
    return double(marked) / total;
}
} // namespace

// Each slot calls f.setUp itself with the brand it needs, and cleanup tears the fixture down after
// every row.
class TestLauncherView : public QObject {
    Q_OBJECT
    LauncherFixture f;

    // Scripts the host so that `page` stays on screen, and opens its route.
    void showPage(const QString &page)
    {
        // The second configuration has an empty name, so the list page gets one named and one
        // unnamed entry.
        f.host->reply(u"config::list"_s, uR"({"C-1111-2222-3333":"Family house","C-4444-5555-6666":""})"_s);
        f.host->reply(u"prv::isLoggedIn"_s, u"true"_s);
        // never leaves the call unanswered, so a page waiting on it stays where it is instead of
        // moving on.
        f.host->never(u"prv::login"_s);
        f.host->reply(u"controller::name"_s, u"Heat pump"_s);
        f.host->reply(u"controller::host"_s, u"192.168.1.20"_s);
        f.host->reply(u"controller::port"_s, u"80"_s);
        f.host->reply(u"controller::password"_s, u"secret"_s);
        f.host->reply(u"controller::hubId"_s, u"H-ABCD-EFGH-1234"_s);
        f.host->reply(u"controller::demoAvailable"_s, u"false"_s);
        f.host->reply(u"controller::localAvailable"_s, u"true"_s);
        f.host->reply(u"controller::veltranoCloudAvailable"_s, u"true"_s);
        f.host->reply(u"controller::siemensCloudAvailable"_s, u"true"_s);
        f.host->reply(u"config::hasEula"_s, u"true"_s);
        f.host->reply(u"config::needsEulaAccepted"_s, u"true"_s);
        f.host->reply(u"translations::config"_s, u"Please read and accept the licence agreement of this house."_s);
        f.host->reply(u"alarms::cloudNotifications"_s, u"true"_s);
        f.host->reply(u"gc::notificationPermission"_s, u"NotDetermined"_s);
        // Left unanswered, this keeps the home page loading, which everyPageInEveryEdition relies
        // on when it expects the loading bar there.
        f.host->never(u"config::lastConfigId"_s);
        GC::setDesktopOverride(page != u"notificationSettings"_s);
        // Built once per process; an unknown page name gives an empty route from value(). The
        // controller settings route has "c1" appended.
        static const QHash<QString, QString> routes{
            {u"home"_s, LauncherScreen::kHome},
            {u"configList"_s, LauncherScreen::kConfigList},
            {u"getConfigId"_s, LauncherScreen::kGetConfigId},
            {u"controllerSettings"_s, LauncherScreen::kControllerSettings + u"c1"_s},
            {u"eula"_s, LauncherScreen::kEula},
            {u"notificationSettings"_s, LauncherScreen::kNotificationSettings},
            {u"loginOrRegister"_s, LauncherScreen::kLoginOrRegister},
            {u"login"_s, LauncherScreen::kLogin},
            {u"register"_s, LauncherScreen::kRegister},
        };
        LauncherScreen::open(routes.value(page));
        QTRY_VERIFY(f.state());
        // Home is left out because it never finishes loading with the answers scripted above.
        if (page != u"home"_s) QTRY_VERIFY(!f.state()->loading());
    }

    QImage grab(const QString &name)
    {
        QQuickWindow *window = f.quickWindow();
        // Fixed pause for the transition; the return value of save is not checked, only the
        // returned image is used by callers.
        QTest::qWait(400); // page transition
        QImage image = window->grabWindow();
        image.save(shotDir() + u'/' + name + u".png"_s);
        return image;
    }

    // Searches below the given root. item() starts from the current page, so popups and drawers
    // outside it need findItem with another root.
    static QQuickItem *findItem(QQuickItem *root, const QString &name) { return view::findItem(root, name); }
    QQuickItem *item(const QString &name) const { return findItem(f.page(), name); }

    void click(QQuickItem *target)
    {
        // QVERIFY inside a helper returns from the helper only; the calling test carries on but is
        // already marked as failed.
        QVERIFY(target);
        QVERIFY2(target->isVisible(), qPrintable(target->objectName()));
        // The click lands on the item's centre mapped into scene coordinates, so overlapping items
        // there would take it instead.
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(f.quickWindow(), Qt::LeftButton, {}, centre.toPoint());
    }

private slots:
    void cleanup() { f.tearDown(); }

    void everyPageInEveryEdition_data()
    {
        QTest::addColumn<QString>("brand");
        QTest::addColumn<QString>("page");
        // Three brands times nine pages give 27 rows, each named "brand page" and saving its
        // screenshot as "brand_page" in lower case.
        for (const QString &brand : {u"VELTRANO"_s, u"QUENLOR"_s, u"DRAVO"_s})
            for (const QString &page : {u"home"_s, u"configList"_s, u"getConfigId"_s, u"controllerSettings"_s, u"eula"_s,
                                       u"notificationSettings"_s, u"loginOrRegister"_s, u"login"_s, u"register"_s})
                QTest::newRow(qPrintable(brand + u' ' + page)) << brand << page;
    }
    void everyPageInEveryEdition()
    {
        QFETCH(QString, brand);
        QFETCH(QString, page);
        // The second setUp argument is true only for the brand that the navigate tests use for the
        // portal login link.
        f.setUp(brand, brand == u"QUENLOR"_s);
        showPage(page);
        QCOMPARE(f.state()->page(), page);
        const QImage image = grab(brand.toLower() + u'_' + page);
        QVERIFY(!image.isNull());
        // Through markedShare, a window with at most 0.3 % of samples differing from the corner
        // colour counts as an empty page.
        QVERIFY2(markedShare(image) > 0.003, "the page shows nothing");

        QQuickItem *logo = item(u"launcherLogo"_s);
        QVERIFY(logo && logo->isVisible());
        // The logo keeps a width of 120 in every edition and on every page.
        QCOMPARE(logo->width(), 120.0);
        QQuickItem *bar = item(u"launcherLoadingBar"_s);
        QVERIFY(bar);
        // Only the home page is still loading (its host never answers).
        QCOMPARE(bar->height() > 1, page == u"home"_s);
        // Only the home page writes this info line, so the other rows skip the log check.
        const QString shown = page == u"home"_s ? u"Showing launcher home"_s : QString();
        if (!shown.isEmpty()) QVERIFY(f.host->waitForLog(u"info"_s, shown));
    }

    void contentPadding_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("padding");
        // The rows fix the padding as a growing share of the width: 5 % at 200, 7.5 % at 360, 10 %
        // at 500, 15 % at 600 and 25 % at 1000.
        QTest::newRow("narrow") << 200.0 << 10.0;
        QTest::newRow("phone") << 360.0 << 27.0;
        QTest::newRow("large phone") << 500.0 << 50.0;
        QTest::newRow("small tablet") << 600.0 << 90.0;
        QTest::newRow("wide") << 1000.0 << 250.0;
    }
    void contentPadding()
    {
        QFETCH(double, width);
        QFETCH(double, padding);
        QCOMPARE(LauncherLook::contentPadding(width), padding);
    }

    void loadingBarShowsStatusAndProgress()
    {
        f.setUp();
        showPage(u"home"_s);
        // The home page stays loading, so the bar is visible while status and progress are set
        // straight on the session.
        LauncherSession *s = f.session();
        s->setStatusText(u"Checking available items"_s);
        s->setProgress(0.25);
        QQuickItem *status = item(u"launcherStatusText"_s);
        QQuickItem *progress = item(u"launcherProgress"_s);
        QQuickItem *marker = item(u"launcherMarker"_s);
        QVERIFY(status && progress && marker);
        QCOMPARE(status->property("text").toString(), u"Checking available items"_s);
        // A numeric progress makes the bar determinate with that value; std::nullopt further down
        // turns it indeterminate again.
        QCOMPARE(progress->property("indeterminate").toBool(), false);
        QCOMPARE(progress->property("value").toDouble(), 0.25);
        QCOMPARE(marker->property("text").toString(), u"\u25B6\uFE0E \U0001F408"_s);
        // The marker keeps its fixed text but is expected drawn in a transparent colour.
        QCOMPARE(marker->property("color").value<QColor>(), QColor(Qt::transparent));
        grab(u"loading_bar"_s);
        s->setProgress(std::nullopt);
        QCOMPARE(progress->property("indeterminate").toBool(), true);
        // Ending the load collapses the bar to under one pixel of height.
        s->setLoading(false);
        QTRY_VERIFY(item(u"launcherLoadingBar"_s)->height() < 1);
        QCOMPARE(s->statusText(), u"Please wait"_s); // reset when loading ends
    }

    void maskedInputsTakeTypedText_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        // For config IDs letters are upper-cased, "C-" and a dash after each four characters are
        // added, and blanks and anything past twelve characters are dropped, so "1234abcd5678999"
        // stops at "C-1234-ABCD-5678".
        QTest::newRow("config ID") << MaskTextInputFormatter::kConfigIdMask << u"1234abcd5678"_s << u"C-1234-ABCD-5678"_s;
        QTest::newRow("config ID with its dashes") << MaskTextInputFormatter::kConfigIdMask << u"c-1234-abcd-5678"_s << u"C-1234-ABCD-5678"_s;
        QTest::newRow("pasted with blanks") << MaskTextInputFormatter::kConfigIdMask << u" c-9999-8888-7777 "_s << u"C-9999-8888-7777"_s;
        QTest::newRow("too long") << MaskTextInputFormatter::kConfigIdMask << u"1234abcd5678999"_s << u"C-1234-ABCD-5678"_s;
        // Space, underscore and the non-ASCII letter are dropped; the five remaining digits become
        // "C-1234-5", the dash appearing once the fifth character arrives.
        QTest::newRow("other signs dropped") << MaskTextInputFormatter::kConfigIdMask << u"12 34_ä5"_s << u"C-1234-5"_s;
        // Hub IDs take their prefix letter from the input, H or R; any other first character
        // leaves the field empty, and "h-" alone already shows "H-".
        QTest::newRow("hub ID") << MaskTextInputFormatter::kHubIdMask << u"habcd1234efgh"_s << u"H-ABCD-1234-EFGH"_s;
        QTest::newRow("hub ID of a router") << MaskTextInputFormatter::kHubIdMask << u"r-0001"_s << u"R-0001"_s;
        QTest::newRow("hub ID must start with H or R") << MaskTextInputFormatter::kHubIdMask << u"x"_s << u""_s;
        QTest::newRow("just the prefix") << MaskTextInputFormatter::kHubIdMask << u"h-"_s << u"H-"_s;
    }
    void maskedInputsTakeTypedText()
    {
        QFETCH(QString, mask);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        f.setUp();
        const bool hub = mask == MaskTextInputFormatter::kHubIdMask;
        showPage(hub ? u"controllerSettings"_s : u"getConfigId"_s);
        if (hub) {
            // The hub field belongs to the cloud connection, and the scripted hub ID is cleared so
            // the typed text starts from an empty field.
            f.state()->selectConnection(int(Connection::VELTRANO_CLOUD));
            f.state()->setHubIdText(QString());
        }
        QQuickItem *input = item(hub ? u"hubIdInput"_s : u"configIdInput"_s);
        QVERIFY(input);
        QTRY_VERIFY(input->isVisible());
        input->forceActiveFocus();
        // ASCII characters go through keyClick; any other character is sent as a key event with
        // Qt::Key_unknown and the character as its text.
        for (const QChar c : typed) {
            if (c.unicode() < 128) QTest::keyClick(f.quickWindow(), c.toLatin1());
            else QTest::sendKeyEvent(QTest::Click, f.quickWindow(), Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
        QCOMPARE(input->property("text").toString(), shown);
        // Both the visible field and the page state must hold the masked text.
        QCOMPARE(hub ? f.state()->hubIdText() : f.state()->configIdText(), shown);
    }

    void pasteAndContinueStartLoadingTheTypedId()
    {
        f.setUp();
        showPage(u"getConfigId"_s);
        // The clipboard answer has blanks and lower case, so pasting goes through the same mask as
        // typing.
        f.host->reply(u"gc::clipboard"_s, u" c-9999-8888-7777 "_s);
        // Holding loadCached keeps the page in its loading state for the checks and the screenshot
        // that follow.
        f.host->hold(u"config::loadCached"_s);
        click(item(u"configIdPasteOrScan"_s));
        QTRY_COMPARE(item(u"configIdInput"_s)->property("text").toString(), u"C-9999-8888-7777"_s);
        click(item(u"launcherContinue"_s));
        QVERIFY(f.host->waitForCall(u"config::loadCached"_s));
        // The ID is passed in its masked form, exactly as the field shows it.
        QCOMPARE(f.argsOf(u"config::loadCached"_s), (QList<QStringList>{{u"C-9999-8888-7777"_s}}));
        QTRY_VERIFY(f.state()->loading());
        QTRY_VERIFY(item(u"launcherLoadingBar"_s)->height() > 1);
        grab(u"loading_configuration"_s);
        QVERIFY(!item(u"configIdInput"_s)); // only the logo while loading
    }

    void appBarMenuOpensTheLauncherDrawer()
    {
        f.setUp();
        showPage(u"configList"_s);
        click(item(u"menuButton"_s));
        // The drawer object is a child of the page, while its view is searched from the window's
        // content item.
        QObject *drawer = f.page()->findChild<QObject *>(u"drawer"_s);
        QVERIFY(drawer);
        QTRY_VERIFY(drawer->property("opened").toBool());
        QQuickItem *view = findItem(f.quickWindow()->contentItem(), u"veltranoDrawer"_s);
        QVERIFY(view && view->isVisible());
        // On the launcher the drawer is expected in its launcher variant.
        QCOMPARE(view->property("drawerType").toInt(), int(VeltranoDrawerState::LAUNCHER));
        grab(u"veltrano_launcher_drawer"_s);
    }

    // The real demo host publishes a newer version: a configuration opened
    // again goes through the launcher to the main screen, and the toast names it.
    void updateToastWithTheDemoHost()
    {
        f.setUp();
        // The directory is declared before the demo session and outlives it; the scope guard,
        // declared last, is destroyed first, disposing the main screen and the fixture while the
        // demo host still exists, even when a check returns early.
        QTemporaryDir dir;
        DemoSession demo(dir.path());
        const auto stop = qScopeGuard([&] {
            mainScreenPrepareDispose();
            f.tearDown();
            QTest::qWait(20);
        });

        const QVersionNumber running = QVersionNumber::fromString(waitTask(MC::call(u"gc::version"_s)));
        // Only major and minor are kept and minor goes up by one: a running 3.4.2 gives "3.5",
        // which the toast text and stableName are compared against.
        const QString newer = QVersionNumber(running.majorVersion(), running.minorVersion() + 1).toString();
        QFile versions(dir.filePath(u"versions.json"_s));
        QVERIFY(versions.open(QIODevice::WriteOnly));
        // %1 receives the newer version; the file is written into the demo session's directory.
        versions.write(uR"({"success":true,"message":"Published","stable":{"id":7,"name":"%1","info":"Faster","link":"https://example.com/dl","date":1}})"_s
                           .arg(newer).toUtf8());
        versions.close();
        // The light demo, set up before: the launcher opens it again without asking anything.
        const QString id = u"C-DEMO-VELT-R002"_s;
        // Prepares the demo configuration so the launcher can reopen it without questions: loaded
        // from the cloud, EULA accepted, marked initialized, set as the last ID, and clearGC
        // called before the launcher opens.
        QCOMPARE(waitTask(MC::call(u"config::loadFromCloud"_s, id)), u"true"_s);
        waitTask(MC::call(u"config::setEulaAccepted"_s));
        waitTask(MC::call(u"config::setInitialized"_s, id, "true"));
        waitTask(MC::call(u"config::setLastConfigId"_s, id));
        waitTask(MC::call(u"config::clearGC"_s));

        QStringList toasts;
        // Each distinct text of a shown toast is collected once; using the window as context
        // object ends the connection together with it.
        QObject::connect(Toast::instance(), &Toast::changed, f.window.get(), [&toasts] {
            if (Toast::instance()->shown() && !toasts.contains(Toast::instance()->text())) toasts << Toast::instance()->text();
        });
        LauncherScreen::open();
        const QString expected = u"Update available: "_s + AppBrand::appName() + u' ' + newer;
        // Allows up to 30 s for the whole load; on timeout the message lists every toast seen.
        QTRY_VERIFY2_WITH_TIMEOUT(toasts.contains(expected), qPrintable(toasts.join(u" | "_s)), 30000);
        QVERIFY(MainScreen::isVisible());
        QCOMPARE(Updater::stableName(), newer);
    }

    // "Log out" asks first, in the app's dialog with its dialog buttons.
    void logOutAsksFirst()
    {
        f.setUp(u"QUENLOR"_s, true);
        showPage(u"configList"_s);
        // An empty answer lets a confirmed logout complete.
        f.host->reply(u"prv::logout"_s, QString());
        QQuickItem *logOut = nullptr;
        QTRY_VERIFY((logOut = item(u"launcherButton_Log out"_s)) && logOut->isVisible());
        click(logOut);
        MenuDialog *d = view::waitForDialog();
        QVERIFY(d);
        // The dialog is expected on the route of the page that holds the button.
        QCOMPARE(Popups::routeOf(logOut), f.page());
        QCOMPARE(d->title(), u"Log out?"_s);
        QCOMPARE(d->buttonTexts(), QStringList({u"NO"_s, u"YES"_s}));
        // The QPointer turns null when the first dialog's view is destroyed, which the test waits
        // for before tapping again.
        const QPointer<QObject> first = d->view();
        QVERIFY(view::pressDialogButton(f.quickWindow(), d, u"no"_s));
        QTRY_VERIFY(MenuDialog::openDialogs().isEmpty());
        QTRY_VERIFY(first.isNull()); // its fade ended: the button takes taps again
        // Declining leaves the host untouched.
        QCOMPARE(f.host->count(u"prv::logout"_s), 0);
        click(logOut);
        d = view::waitForDialog();
        QVERIFY(d);
        QVERIFY(view::pressDialogButton(f.quickWindow(), d, u"yes"_s));
        QVERIFY(f.host->waitForCall(u"prv::logout"_s));
        QTRY_VERIFY(MenuDialog::openDialogs().isEmpty());
    }

    void connectionSwitchSelectsAndShowsTheFields()
    {
        f.setUp(u"DRAVO"_s, false);
        // Set before the page opens, so the skip button used at the end is offered.
        f.session()->setMultiController(true); // one of several controllers: it may be skipped
        showPage(u"controllerSettings"_s);
        QQuickItem *local = item(u"localSettings"_s);
        QQuickItem *cloud = item(u"cloudSettings"_s);
        QVERIFY(local && cloud);
        // No connection is selected at first, so both field groups are hidden and only the notice
        // shows.
        QVERIFY(!local->isVisible() && !cloud->isVisible());
        QVERIFY(item(u"noConnectionText"_s)->isVisible());
        const QVariantList choices = f.rows(f.state()->connectionChoices());
        // Three choices are offered; only the captions of the second and third are checked.
        QCOMPARE(choices.size(), 3);
        QCOMPARE(choices[1].toMap()[u"caption"_s].toString(), u"Veltrano Cloud"_s);
        QCOMPARE(choices[2].toMap()[u"caption"_s].toString(), u"Siemens Cloud"_s);
        click(item(u"connection_0"_s));
        QTRY_VERIFY(local->isVisible());
        QCOMPARE(item(u"hostInput"_s)->property("text").toString(), u"192.168.1.20"_s);
        // An echo mode of 2 hides the typed password.
        QCOMPARE(item(u"localPasswordInput"_s)->property("echoMode").toInt(), 2); // TextInput.Password
        grab(u"dravo_controller_local"_s);
        click(item(u"connection_1"_s));
        QTRY_VERIFY(cloud->isVisible() && !local->isVisible());
        QCOMPARE(item(u"hubIdInput"_s)->property("text").toString(), u"H-ABCD-EFGH-1234"_s);
        grab(u"dravo_controller_cloud"_s);
        // hubs::list is not scripted yet, so this first search ends in the "Not available" toast,
        // after clearing the hub list cache once.
        click(item(u"hubSearch"_s));
        QTRY_COMPARE(Toast::instance()->text(), u"Not available"_s);
        QCOMPARE(f.host->count(u"hubs::clearListCache"_s), 1);
        // Found hubs are offered; a tap on one puts its ID into the field.
        f.host->reply(u"hubs::list"_s, uR"([{"id":"H-0000-0000-0007","name":"Veltrano H-0000-0000-0007","address":"10.0.0.7","port":80}])"_s);
        QTRY_VERIFY(Popups::openPopups().isEmpty()); // the progress dialog has gone
        click(item(u"hubSearch"_s));
        QObject *picker = nullptr;
        // The lambda returns the first opened popup named hubPickerDialog, or null, and QTRY
        // repeats it until one appears.
        QTRY_VERIFY((picker = [] {
            for (QObject *p : Popups::openPopups())
                if (p->objectName() == u"hubPickerDialog"_s && p->property("opened").toBool()) return p;
            return static_cast<QObject *>(nullptr);
        }()));
        // The choice lives in the popup's content item, outside the page, so the search starts
        // there.
        QQuickItem *choice = findItem(qvariant_cast<QQuickItem *>(picker->property("contentItem")), u"hubChoice_0"_s);
        QVERIFY(choice);
        grab(u"dravo_hub_picker"_s);
        click(choice);
        QTRY_COMPARE(item(u"hubIdInput"_s)->property("text").toString(), u"H-0000-0000-0007"_s);
        QTRY_VERIFY(Popups::openPopups().isEmpty());
        grab(u"dravo_before_skip"_s);
        click(item(u"launcherSkip"_s));
        // Skipping sends controller::skip to the host.
        QVERIFY(f.host->waitForCall(u"controller::skip"_s));
    }
};

QTEST_MAIN(TestLauncherView)
#include "test_launcher_view.moc"
