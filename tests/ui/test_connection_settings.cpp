// The connection settings: the controllers page and a controller's page on the
// demo host (rows by availability, connection choice and customer; a disabled
// controller's dialog instead of its page), the change-connection and re-check
// dialogs by what each button sends and opens, and the PLC password change as
// a table of scripted host answers and what the user types, with its toasts.
// One change runs end to end on the demo host, in German, twice: the second
// time the password set the first time must be given.
#include "demo_session.h"
#include "qml_view.h"
#include "test_widgets_fixture.h"
#include "tile_views.h"
#include "toast_log.h"
#include "wait_task.h"
#include "wait_until.h"

#include "model/customer.h"
#include "settings/connection_settings.h"
#include "settings/settings_screen.h"
#include "ui/icons.h"
#include "ui/input_dialog.h"
#include "ui/navigator.h"
#include "utils/error_report.h"
#include "utils/translation.h"

#include <QQmlExtensionPlugin>
#include <QTemporaryDir>
#include <QtTest>

// The static QML plugin is imported so the page window's QML can use the module's types.
Q_IMPORT_QML_PLUGIN(VeltranoPlugin)

using namespace Qt::StringLiterals;

namespace {
// These config ids are loaded into the demo session. kDark's controllers are "hp" and "home", as
// the rows below expect.
const QString kDark = u"C-DEMO-VELT-R001"_s;
const QString kTwo = u"C-TWO0-PLCS-0001"_s;      // plc1 local and cloud, plc2 local only
const QString kSiemens = u"C-SIEM-ENS0-0001"_s;  // one controller reached only through the Siemens cloud
// The demo configurations show this subtitle on each controller row and as their connection value.
const QString kDemoText = u"Select the connection type to change the settings"_s;

// Reads one field from every row map in the state's items. A missing field yields an empty string.
// The list includes the trailing "Available items" row.
QStringList column(const SettingsScreenState &state, const char *field)
{
    QStringList out;
    for (const QVariant &row : state.items()) out.append(row.toMap().value(QLatin1String(field)).toString());
    return out;
}

// The calls of these methods, in order, as "method(arg, arg)".
QStringList callsOf(const ItemHost &host, const QStringList &methods)
{
    QStringList out;
    for (const ItemHost::Call &c : host.calls())
        if (methods.contains(c.method)) out.append(c.method + u'(' + c.args.join(u", "_s) + u')');
    return out;
}

// The three methods the change-connection and re-check dialogs are judged by. Any other call is
// ignored.
const QStringList kRestartCalls{u"config::setInitialized"_s, u"pollers::clearDisabledDevices"_s, u"config::clearGC"_s};
} // namespace

// Tests use one of two hosts. Either startDemo loads a house into a DemoSession, or
// ItemHost::start gives scripted answers that each test sets per method and controller. The engine
// is shared by all tests; the window is rebuilt in every init().
class TestConnectionSettings : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    // The session runs in dir's temporary path. cleanup() resets it before dir, so its files go
    // only after the session has stopped.
    std::unique_ptr<DemoSession> demo;
    std::unique_ptr<ItemHost> host;
    std::unique_ptr<QQmlEngine> engine;
    std::unique_ptr<QQuickWindow> window;
    QList<QQuickItem *> launchersOpened;

    // The item named "page" in the page window. It is the context handed to the settings actions
    // and the item expected in launchersOpened.
    QQuickItem *pageItem() const { return view::findItem(window->contentItem(), u"page"_s); }

    // Each call makes a new temporary directory and session, starts the app, then loads the house
    // with the given config id.
    void startDemo(const QString &config)
    {
        dir = std::make_unique<QTemporaryDir>();
        demo = std::make_unique<DemoSession>(dir->path());
        demo->startApp();
        QVERIFY(demo->loadHouse(config));
    }

    // The state gets its route and its view, then initTask is awaited, so items() and title() are
    // filled before the caller reads them.
    std::unique_ptr<SettingsScreenState> page(const QString &route)
    {
        auto state = std::make_unique<SettingsScreenState>();
        state->setRoute(route);
        state->setView(pageItem());
        waitTask(state->initTask());
        return state;
    }

    // The route is the root navigator's current arguments as a string. It is empty when no root
    // navigator exists.
    QString currentRoute() const
    {
        Navigator *root = Navigator::root();
        return root ? root->currentArguments().toString() : QString();
    }

    // The open dialog named `name` showing `title`, once it has opened.
    QObject *dialog(const QString &name, const QString &title)
    {
        QObject *popup = nullptr;
        (void)waitUntil([&] {
            popup = view::openPopup(name);
            return popup && popup->property("title").toString() == title;
        });
        return popup && popup->property("title").toString() == title ? popup : nullptr;
    }

    // Returns false when the footer has no such button or the button never becomes enabled.
    // Otherwise it taps the button.
    bool press(QObject *popup, const QString &button)
    {
        QQuickItem *item = view::footerItem(popup, button);
        if (!item || !waitUntil([&] { return item->isEnabled(); })) return false;
        view::tap(window.get(), item);
        return true;
    }

    // An alert showing `title` and `message` with `buttons`, answered with button `index`.
    bool answerAlert(const QString &title, const QString &message, const QStringList &buttons, int index)
    {
        QObject *popup = dialog(u"alertDialog"_s, title);
        if (!popup) return false;
        auto *state = qobject_cast<AlertDialogState *>(popup->property("state").value<QObject *>());
        if (!state || state->message() != message || state->buttons() != buttons) {
            qWarning() << "alert" << (state ? state->message() : QString()) << (state ? state->buttons() : QStringList());
            return false;
        }
        return press(popup, u"alertButton_"_s + QString::number(index));
    }

    // "Title=text": the text typed into the dialog titled Title and "OK" pressed;
    // "Title!": its "Cancel"; "offline": the controller cannot be reached from now on;
    // "alert:Title|Message": the alert shown, left with "Cancel".
    bool runStep(const QString &step)
    {
        if (step == u"offline"_s) {
            // Sets poller::authMode for plc1 to "false", so later host answers treat plc1 as
            // unreachable.
            host->set(u"poller::authMode"_s, u"plc1"_s, u"false"_s);
            return true;
        }
        if (step.startsWith(u"alert:"_s)) {
            // mid(6) skips the "alert:" prefix. The title and the message are separated by '|'.
            const QStringList parts = step.mid(6).split(u'|');
            return answerAlert(parts.at(0), parts.at(1), {u"CANCEL"_s, u"CHANGE"_s}, 0);
        }
        if (step.endsWith(u'!')) {
            QObject *popup = dialog(u"inputDialog"_s, step.chopped(1));
            return popup && press(popup, u"cancelButton"_s);
        }
        // Only the first '=' splits the step, so the typed text may contain '=' but the title may
        // not. "Current password=" types an empty text.
        const qsizetype equals = step.indexOf(u'=');
        QObject *popup = dialog(u"inputDialog"_s, step.left(equals));
        if (!popup) return false;
        QQuickItem *field = view::findItem(popup->property("contentItem").value<QQuickItem *>(), u"inputField_0"_s);
        // The step fails unless the field hides its input and is capped at
        // ConnectionSettings::kPasswordLength.
        if (!field || field->property("echoMode").toInt() != 2 /* TextInput.Password */) return false;
        if (field->property("maximumLength").toInt() != ConnectionSettings::kPasswordLength) return false;
        // The text is set directly instead of typed, so leading and trailing spaces, as in "
        // New12345 ", reach the dialog unchanged.
        field->setProperty("text", step.mid(equals + 1));
        return press(popup, u"okButton"_s);
    }

    // Starts `task`; `finished` turns true when it is over.
    static void start(QCoro::Task<void> task, bool *finished)
    {
        // Wraps the task in a coroutine that sets *finished once it ends. The bool must stay alive
        // until then; each test waits on it before returning.
        runDetached([](QCoro::Task<void> t, bool *done) -> QCoro::Task<void> {
            co_await std::move(t);
            *done = true;
        }(std::move(task), finished));
    }

private Q_SLOTS:
    // One engine for the whole run. Windows are made from it in init().
    void initTestCase() { engine = view::makeEngine(); }
    void init()
    {
        // Translations, connection settings state and the cache are cleared, so no test sees a
        // value cached by an earlier one.
        Translation::systemTranslations.clear();
        ConnectionSettings::reset();
        MC::clearCache();
        launchersOpened.clear();
        // The recorder stands in for the real launcher, so each test sees launcher openings as
        // entries in launchersOpened.
        ConnectionSettings::openLauncher = [this](QQuickItem *context) { launchersOpened.append(context); };
        window = view::makeWindow(*engine, view::pageWindowQml(QString()).toUtf8().constData());
        QVERIFY(window);
    }
    // The window goes first, followed by its deferred deletes. The hook and the customer are then
    // reset, the demo session stops, and only after that its directory and the scripted host are
    // removed.
    void cleanup()
    {
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ConnectionSettings::openLauncher = nullptr;
        Customer::setForTest(QString());
        demo.reset();
        dir.reset();
        host.reset();
    }

    // skipped names a controller disabled through controller::skip before the page is built. Its
    // row then reads "Not available". The last row is always "Available items" and is checked
    // separately.
    void controllersPage_data()
    {
        QTest::addColumn<QString>("config");
        QTest::addColumn<QString>("skipped");
        QTest::addColumn<QStringList>("titles");    // the controllers' rows
        QTest::addColumn<QStringList>("subtitles");
        QTest::addColumn<QStringList>("controllers");
        QTest::newRow("two controllers") << kTwo << QString() << QStringList{u"Heating PLC"_s, u"Ventilation PLC"_s}
                                         << QStringList{u""_s, u""_s} << QStringList{u"plc1"_s, u"plc2"_s};
        QTest::newRow("a disabled controller") << kTwo << u"plc2"_s << QStringList{u"Heating PLC"_s, u"Ventilation PLC"_s}
                                               << QStringList{u""_s, u"Not available"_s} << QStringList{u"plc1"_s, u"plc2"_s};
        QTest::newRow("demo controllers") << kDark << QString() << QStringList{u"Heat pump"_s, u"Home controller"_s}
                                          << QStringList{kDemoText, kDemoText} << QStringList{u"hp"_s, u"home"_s};
        // Reached neither locally nor through the maker's cloud: no row, though it is a controller.
        QTest::newRow("neither local nor cloud") << kSiemens << QString() << QStringList{} << QStringList{}
                                                 << QStringList{u"plc1"_s};
    }
    void controllersPage()
    {
        QFETCH(QString, config);
        QFETCH(QString, skipped);
        QFETCH(QStringList, titles);
        QFETCH(QStringList, subtitles);
        QFETCH(QStringList, controllers);
        startDemo(config);
        // A null skipped leaves every controller enabled.
        if (!skipped.isNull()) waitTask(MC::call(u"controller::skip"_s, skipped));
        auto state = page(ConnectionSettings::kControllersRoute);
        QCOMPARE(state->title(), u"Connection"_s);
        QCOMPARE(column(*state, "title"), titles + QStringList{u"Available items"_s});
        const QStringList shown = column(*state, "subtitle");
        QCOMPARE(shown.mid(0, shown.size() - 1), subtitles);
        // "Available items: available/all", both counted by the house.
        const QString all = waitTask(MC::call(u"house::allItemCount"_s));
        const QString available = waitTask(MC::call(u"house::availableItemCount"_s));
        // For example, if the house answers 12 available and 15 in all, the row reads "Available
        // items: 12/15". Both counts come from the house.
        QCOMPARE(shown.last(), u"Available items: "_s + available + u'/' + all);
        // What the alarm pages read as well: every controller, with or without a row.
        QCOMPARE(ConnectionSettings::controllers(), controllers);
        // The name lookup is checked only when a row exists, using the first controller's title.
        if (!titles.isEmpty()) QCOMPARE(ConnectionSettings::controllerNames().value(controllers.first()), titles.first());
        // The icon tells a controller that can be used from one that cannot.
        const QStringList icons = column(*state, "icon");
        for (qsizetype i = 0; i < titles.size(); ++i)
            QCOMPARE(icons.at(i) == Icons::mdi(0xF0318), subtitles.at(i) != u"Not available"_s);
    }

    // An enabled controller's row opens its page; a disabled one's asks to change the connection.
    void controllerRowTaps()
    {
        startDemo(kTwo);
        waitTask(MC::call(u"controller::skip"_s, u"plc2"_s));
        auto state = page(ConnectionSettings::kControllersRoute);
        bool finished = false;
        start(state->tapTask(1), &finished);
        QVERIFY(answerAlert(u"Not available"_s, u"Change connection settings?"_s, {u"CANCEL"_s, u"CHANGE"_s}, 0));
        QVERIFY(waitUntil([&] { return finished; }));
        // A depth of 1 means no page was pushed after the cancel.
        QCOMPARE(Navigator::root()->depth(), 1);
        QVERIFY(launchersOpened.isEmpty());

        waitTask(state->tapTask(0));
        QTRY_COMPARE(currentRoute(), u"/settings/connection/plc1"_s);
        // The route reached by the tap must be one SettingsScreen knows.
        QVERIFY(SettingsScreen::hasPage(currentRoute()));
    }

    // selection is sent through controller::setConnectionSelection. A null value skips that, and
    // the page shows "Automatic" just as for BOTH. plc2 has no cloud, so its page has no hub row.
    // Some customers and the demo configuration show an empty subtitle in place of "Change".
    void controllerPage_data()
    {
        QTest::addColumn<QString>("config");
        QTest::addColumn<QString>("controller");
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QStringList>("subtitles");
        const QStringList rows{u"Connection"_s, u"PLC password"_s, u"IP or DNS name"_s, u"Port"_s, u"Veltrano Hub"_s};
        const QString hub = u"H-1111-2222-3333"_s;
        QTest::newRow("local IP") << kTwo << u"plc1"_s << u"DIRECT"_s << QString()
                                  << QStringList{u"Local IP"_s, u"Change"_s, u"192.168.1.20"_s, u"80"_s, hub};
        QTest::newRow("cloud") << kTwo << u"plc1"_s << u"CLOUD"_s << QString()
                               << QStringList{u"Cloud"_s, u"Change"_s, u"192.168.1.20"_s, u"80"_s, hub};
        QTest::newRow("both: automatic") << kTwo << u"plc1"_s << u"BOTH"_s << QString()
                                         << QStringList{u"Automatic"_s, u"Change"_s, u"192.168.1.20"_s, u"80"_s, hub};
        QTest::newRow("not chosen yet: automatic") << kTwo << u"plc1"_s << QString() << QString()
                                                   << QStringList{u"Automatic"_s, u"Change"_s, u"192.168.1.20"_s, u"80"_s, hub};
        QTest::newRow("no cloud: no hub row") << kTwo << u"plc2"_s << u"DIRECT"_s << QString()
                                              << QStringList{u"Local IP"_s, u"Change"_s, u"192.168.1.21"_s, u"8080"_s};
        QTest::newRow("Quenlor: no Change") << kTwo << u"plc1"_s << u"DIRECT"_s << u"QUENLOR"_s
                                            << QStringList{u"Local IP"_s, u""_s, u"192.168.1.20"_s, u"80"_s, hub};
        QTest::newRow("Koplu: no Change") << kTwo << u"plc1"_s << u"DIRECT"_s << u"KOPLU"_s
                                          << QStringList{u"Local IP"_s, u""_s, u"192.168.1.20"_s, u"80"_s, hub};
        QTest::newRow("demo: no Change") << kDark << u"hp"_s << u"DIRECT"_s << QString()
                                         << QStringList{kDemoText, u""_s, u"192.168.10.20"_s, u"80"_s, u"H-4DEM-0000-0001"_s};
    }
    void controllerPage()
    {
        QFETCH(QString, config);
        QFETCH(QString, controller);
        QFETCH(QString, selection);
        QFETCH(QString, customer);
        QFETCH(QStringList, subtitles);
        startDemo(config);
        if (!selection.isNull()) waitTask(MC::call(u"controller::setConnectionSelection"_s, controller, selection));
        if (!customer.isNull()) Customer::setForTest(customer);
        auto state = page(ConnectionSettings::kControllerRoute + controller);
        QCOMPARE(state->title(), u"Connection"_s);
        const QStringList rows{u"Connection"_s, u"PLC password"_s, u"IP or DNS name"_s, u"Port"_s, u"Veltrano Hub"_s};
        // The titles are cut to the number of subtitles, so a missing hub row is checked too.
        QCOMPARE(column(*state, "title"), rows.mid(0, subtitles.size()));
        QCOMPARE(column(*state, "subtitle"), subtitles);
        // Every row must be tappable, including one with an empty subtitle.
        for (const QVariant &row : state->items()) QVERIFY(row.toMap().value(u"tappable"_s).toBool());
    }

    // A value row shows its value in the dialog; the hub's offers the hub settings too.
    void valueRowDialogs_data()
    {
        // Each row gives the row tapped, the alert it raises, and its buttons. Only the hub row
        // adds SETTINGS in the middle.
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("buttons");
        const QStringList two{u"CANCEL"_s, u"CHANGE"_s};
        QTest::newRow("connection") << 0 << u"Connection"_s << u"Local IP"_s << two;
        QTest::newRow("host") << 2 << u"IP or DNS name"_s << u"192.168.1.20"_s << two;
        QTest::newRow("port") << 3 << u"Port"_s << u"80"_s << two;
        QTest::newRow("hub") << 4 << u"Veltrano Hub"_s << u"H-1111-2222-3333"_s
                             << QStringList{u"CANCEL"_s, u"SETTINGS"_s, u"CHANGE"_s};
    }
    void valueRowDialogs()
    {
        QFETCH(int, row);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(QStringList, buttons);
        startDemo(kTwo);
        waitTask(MC::call(u"controller::setConnectionSelection"_s, u"plc1"_s, u"DIRECT"_s));
        auto state = page(ConnectionSettings::kControllerRoute + u"plc1"_s);
        bool finished = false;
        start(state->tapTask(row), &finished);
        // Index 0 is CANCEL, so the task ends without a launcher.
        QVERIFY(answerAlert(title, message, buttons, 0));
        QVERIFY(waitUntil([&] { return finished; }));
        QVERIFY(launchersOpened.isEmpty());
    }

    // The hub row's "Settings" leads to the hub list; from deeper pages the way back stops there too.
    void backToTheHubList()
    {
        // Only navigation is tested here, so a scripted host suffices.
        host = ItemHost::start();
        Navigator *root = Navigator::root();
        root->pushNamed(u"/settings"_s);
        root->pushNamed(u"/settings/hub"_s);
        root->pushNamed(u"/settings/about"_s);
        root->pushNamed(u"/settings/about/libraries"_s);
        // Depth 5 is the root plus the four pushed routes. Going back leaves depth 3: the root,
        // /settings and /settings/hub.
        QCOMPARE(root->depth(), 5);
        SettingsScreen::goBackToHubList(pageItem());
        QCOMPARE(currentRoute(), u"/settings/hub"_s);
        QCOMPARE(root->depth(), 3);
    }

    void changeConnectionDialog_data()
    {
        // pressed indexes the button list. With the hub button, SETTINGS takes index 1 and CHANGE
        // moves to 2.
        QTest::addColumn<bool>("hubSettingsButton");
        QTest::addColumn<int>("pressed");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<bool>("launcher");
        QTest::addColumn<QString>("route");
        const QStringList restart{u"config::setInitialized(C-1234-ABCD-5678, false)"_s,
                                  u"pollers::clearDisabledDevices(C-1234-ABCD-5678)"_s, u"config::clearGC()"_s};
        QTest::newRow("Cancel") << false << 0 << QStringList{} << false << u"/"_s;
        QTest::newRow("Change") << false << 1 << restart << true << u"/"_s;
        QTest::newRow("hub: Cancel") << true << 0 << QStringList{} << false << u"/"_s;
        QTest::newRow("hub: Settings") << true << 1 << QStringList{} << false << u"/settings/hub"_s;
        QTest::newRow("hub: Change") << true << 2 << restart << true << u"/"_s;
    }
    void changeConnectionDialog()
    {
        QFETCH(bool, hubSettingsButton);
        QFETCH(int, pressed);
        QFETCH(QStringList, calls);
        QFETCH(bool, launcher);
        QFETCH(QString, route);
        host = ItemHost::start();
        // The id answered for gc::configId is the one the restart calls are expected to carry.
        host->setAny(u"gc::configId"_s, u"C-1234-ABCD-5678"_s);
        bool finished = false;
        start(ConnectionSettings::showChangeConnectionSettingsDialog(u"192.168.1.20"_s, pageItem(), u"IP or DNS name"_s,
                                                                     hubSettingsButton),
              &finished);
        QStringList buttons{u"CANCEL"_s, u"CHANGE"_s};
        if (hubSettingsButton) buttons.insert(1, u"SETTINGS"_s);
        QVERIFY(answerAlert(u"IP or DNS name"_s, u"192.168.1.20"_s, buttons, pressed));
        QVERIFY(waitUntil([&] { return finished; }));
        QCOMPARE(callsOf(*host, kRestartCalls), calls);
        QCOMPARE(launchersOpened.size(), launcher ? 1 : 0);
        if (launcher) QCOMPARE(launchersOpened.first(), pageItem());
        // The route "/" stands for no navigation, checked as a navigator depth of 1. SETTINGS must
        // instead reach the hub list.
        if (route != u"/"_s) QTRY_COMPARE(currentRoute(), route);
        else QCOMPARE(Navigator::root()->depth(), 1);
    }

    void reCheckDialog_data()
    {
        // showSettings is the host's string answer to controllers::showSettings. "true" adds a
        // SETTINGS button at index 1.
        QTest::addColumn<QString>("showSettings");
        QTest::addColumn<int>("pressed");
        QTest::addColumn<QStringList>("calls");
        const QString id = u"C-1234-ABCD-5678"_s;
        const QStringList reCheck{u"pollers::clearDisabledDevices("_s + id + u')', u"config::clearGC()"_s};
        QTest::newRow("Cancel") << u"true"_s << 0 << QStringList{};
        // SETTINGS first sends config::setInitialized with "false", then the same re-check calls
        // as YES.
        QTest::newRow("Settings: the set-up again") << u"true"_s << 1
                                                    << QStringList{u"config::setInitialized("_s + id + u", false)"_s} + reCheck;
        QTest::newRow("Yes: only the re-check") << u"true"_s << 2 << reCheck;
        QTest::newRow("no settings: Yes") << u"false"_s << 1 << reCheck;
    }
    void reCheckDialog()
    {
        QFETCH(QString, showSettings);
        QFETCH(int, pressed);
        QFETCH(QStringList, calls);
        host = ItemHost::start();
        host->setAny(u"gc::configId"_s, u"C-1234-ABCD-5678"_s);
        host->setAny(u"controllers::showSettings"_s, showSettings);
        bool finished = false;
        start(ConnectionSettings::showReCheckAvailableItemsDialog(pageItem()), &finished);
        QStringList buttons{u"CANCEL"_s, u"YES"_s};
        if (showSettings == u"true"_s) buttons.insert(1, u"SETTINGS"_s);
        QVERIFY(answerAlert(u"Re-check item availability?"_s,
                            u"If you choose Yes, app will restart and re-check availability of all items."_s, buttons, pressed));
        QVERIFY(waitUntil([&] { return finished; }));
        QCOMPARE(callsOf(*host, kRestartCalls), calls);
        // A launcher opening is expected exactly when some restart call was made.
        QCOMPARE(launchersOpened.size(), calls.isEmpty() ? 0 : 1);
    }

    void passwordChange_data()
    {
        // The string columns are the per-plc1 host answers: reachable, demo controller, the cloud
        // flag, the stored current password and the factory one, plus the answer to the change
        // call. steps drive the dialogs through runStep, and toasts lists every toast in order.
        QTest::addColumn<QString>("configId");
        QTest::addColumn<QString>("reachable");
        QTest::addColumn<QString>("demoController");
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QString>("siemensCloud");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("factory");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("toasts");
        QTest::addColumn<QString>("changedTo"); // null: "controller::changePassword" is not called
        QTest::addColumn<QString>("changeAnswer");
        const QString id = u"C-1234-ABCD-5678"_s;
        const QString t = u"true"_s, f = u"false"_s;
        const QString cannot = u"Cannot change password"_s;
        const QStringList done{u"Please wait"_s, u"Password change successful"_s};
        const QStringList newOne{u"Enter new password=New12345"_s, u"Enter new password again=New12345"_s};
        // With plc1 unreachable, the connection alert appears and is left with Cancel. No toast
        // and no change follow.
        QTest::newRow("unreachable: the connection dialog")
            << id << f << f << QString() << f << u"Mine1234"_s << u"Factory1"_s
            << QStringList{u"alert:PLC password|Connection problem"_s} << QStringList{} << QString() << t;
        QTest::newRow("demo controller") << id << t << t << QString() << f << u"Mine1234"_s << u"Factory1"_s
                                         << QStringList{} << QStringList{cannot} << QString() << t;
        QTest::newRow("Koplu customer") << id << t << f << u"KOPLU"_s << f << u"Mine1234"_s << u"Factory1"_s
                                        << QStringList{} << QStringList{cannot} << QString() << t;
        QTest::newRow("demo configuration") << u"C-DEMO-1234-5678"_s << t << f << QString() << f << u"Mine1234"_s
                                            << u"Factory1"_s << QStringList{} << QStringList{cannot} << QString() << t;
        QTest::newRow("through the Siemens cloud") << id << t << f << QString() << t << u"Mine1234"_s << u"Factory1"_s
                                                   << QStringList{} << QStringList{cannot} << QString() << t;
        // A current password equal to the factory one is not asked for; the new password is asked
        // twice.
        QTest::newRow("factory password: not asked for") << id << t << f << QString() << f << u"Factory1"_s << u"Factory1"_s
                                                         << newOne << done << u"New12345"_s << t;
        QTest::newRow("none stored: not asked for") << id << t << f << QString() << f << QString() << u"Factory1"_s
                                                    << newOne << done << u"New12345"_s << t;
        // Two bad entries but a single "Wrong password" toast: the empty entry adds none to the
        // list.
        QTest::newRow("current asked: empty, wrong, right")
            << id << t << f << QString() << f << u"Mine1234"_s << u"Factory1"_s
            << QStringList{u"Current password="_s, u"Current password=Mine"_s, u"Current password=Mine1234"_s} + newOne
            << QStringList{u"Wrong password"_s} + done << u"New12345"_s << t;
        QTest::newRow("current asked: cancelled") << id << t << f << QString() << f << u"Mine1234"_s << u"Factory1"_s
                                                  << QStringList{u"Current password!"_s} << QStringList{} << QString() << t;
        // Current and factory passwords are both Mine1234, so the current one is not asked for.
        // Typing Mine1234 as the new one is refused once.
        QTest::newRow("same as current") << id << t << f << QString() << f << u"Mine1234"_s << u"Mine1234"_s
                                         << QStringList{u"Enter new password=Mine1234"_s} + newOne
                                         << QStringList{u"Same as current password"_s} + done << u"New12345"_s << t;
        // Only "weak" gets "false" from isValidPassword. " New12345 " is then trimmed, so the
        // change call gets New12345.
        QTest::newRow("too weak, then trimmed") << id << t << f << QString() << f << QString() << QString()
                                                << QStringList{u"Enter new password=weak"_s, u"Enter new password= New12345 "_s,
                                                               u"Enter new password again=New12345"_s}
                                                << QStringList{u"Password too weak"_s} + done << u"New12345"_s << t;
        QTest::newRow("do not match") << id << t << f << QString() << f << QString() << QString()
                                      << QStringList{u"Enter new password=New12345"_s, u"Enter new password again=New54321"_s,
                                                     u"Enter new password again=New12345"_s}
                                      << QStringList{u"Passwords do not match"_s} + done << u"New12345"_s << t;
        QTest::newRow("first round cancelled") << id << t << f << QString() << f << QString() << QString()
                                               << QStringList{u"Enter new password!"_s} << QStringList{} << QString() << t;
        QTest::newRow("second round cancelled") << id << t << f << QString() << f << QString() << QString()
                                                << QStringList{u"Enter new password=New12345"_s, u"Enter new password again!"_s}
                                                << QStringList{} << QString() << t;
        // plc1 goes offline between the two rounds. The second OK ends in "Connection problem",
        // and no change call is made.
        QTest::newRow("gone before the change") << id << t << f << QString() << f << QString() << QString()
                                                << QStringList{u"Enter new password=New12345"_s, u"offline"_s,
                                                               u"Enter new password again=New12345"_s}
                                                << QStringList{u"Connection problem"_s} << QString() << t;
        // The change call is made, but its "false" answer turns "Please wait" into "Cannot change
        // password".
        QTest::newRow("refused by the controller") << id << t << f << QString() << f << QString() << QString() << newOne
                                                   << QStringList{u"Please wait"_s, cannot} << u"New12345"_s << f;
    }
    void passwordChange()
    {
        QFETCH(QString, configId);
        QFETCH(QString, reachable);
        QFETCH(QString, demoController);
        QFETCH(QString, customer);
        QFETCH(QString, siemensCloud);
        QFETCH(QString, current);
        QFETCH(QString, factory);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, toasts);
        QFETCH(QString, changedTo);
        QFETCH(QString, changeAnswer);
        host = ItemHost::start();
        host->setAny(u"gc::configId"_s, configId);
        // Each of these answers applies to plc1 only.
        host->set(u"poller::authMode"_s, u"plc1"_s, reachable);
        host->set(u"controller::demoAvailable"_s, u"plc1"_s, demoController);
        host->set(u"controller::isCurrentlyIcCloud"_s, u"plc1"_s, siemensCloud);
        host->set(u"controller::password"_s, u"plc1"_s, current);
        host->set(u"info::password"_s, u"plc1"_s, factory);
        // Every password is valid unless it is exactly "weak", which has its own more specific
        // answer.
        host->setAny(u"controller::isValidPassword"_s, u"true"_s);
        host->set(u"controller::isValidPassword"_s, u"weak"_s, u"false"_s);
        host->setAny(u"controller::changePassword"_s, changeAnswer);
        if (!customer.isNull()) Customer::setForTest(customer);
        // Collects every toast shown from here on, in order.
        ToastLog shown;
        bool finished = false;
        start(ConnectionSettings::showChangePasswordDialog(pageItem(), u"plc1"_s), &finished);
        for (const QString &step : steps) QVERIFY2(runStep(step), qPrintable(step));
        QVERIFY(waitUntil([&] { return finished; }));
        // Both kinds of dialog must have closed, even on rows that end by cancelling.
        QTRY_VERIFY(!view::openPopup(u"inputDialog"_s) && !view::openPopup(u"alertDialog"_s));
        QCOMPARE(shown.texts(), toasts);
        QStringList changes;
        for (const ItemHost::Call &c : host->calls())
            if (c.method == u"controller::changePassword"_s) changes.append(c.args.join(u", "_s));
        // The change call is expected at most once, with the controller then the new password.
        QCOMPARE(changes, changedTo.isNull() ? QStringList{} : QStringList{u"plc1, "_s + changedTo});
        // No password in any log line.
        for (const QString &level : {u"debug"_s, u"info"_s, u"warn"_s, u"error"_s})
            for (const QString &line : host->logs(level))
                QVERIFY2(!line.contains(u"New12345"_s) && !line.contains(u"Mine1234"_s), qPrintable(line));
    }

    // On the demo host, in German: the password set the first time is asked for the second time.
    void passwordChangeOnTheDemoHost()
    {
        // kTwo has no password stored for plc1, so the first run asks only for the new one, twice.
        startDemo(kTwo);
        waitTask(MC::call(u"translations::setSystemLanguage"_s, u"de"_s));
        waitTask(Translation::init());
        const QString first = u"Neues Passwort eingeben"_s;
        const QString again = u"Neues Passwort erneut eingeben"_s; // the joined key, translated as one
        const QString success = TS(u"Password change successful"_s);
        QVERIFY(success != u"Password change successful"_s);
        ToastLog shown;
        bool finished = false;
        start(ConnectionSettings::showChangePasswordDialog(pageItem(), u"plc1"_s), &finished);
        QVERIFY(runStep(first + u"=Heating2026"_s));
        QVERIFY(runStep(again + u"=Heating2026"_s));
        QVERIFY(waitUntil([&] { return finished; }));
        QVERIFY(shown.waitFor(success));
        // The password is read back from the demo host to check that the first run took effect.
        QCOMPARE(waitTask(MC::call(u"controller::password"_s, u"plc1"_s)), u"Heating2026"_s);

        finished = false;
        start(ConnectionSettings::showChangePasswordDialog(pageItem(), u"plc1"_s), &finished);
        const QString currentTitle = TS(u"Current password"_s);
        // A wrong current password first, then the one set in the first run.
        QVERIFY(runStep(currentTitle + u"=Heating2025"_s));
        QVERIFY(shown.waitFor(TS(u"Wrong password"_s)));
        QVERIFY(runStep(currentTitle + u"=Heating2026"_s));
        // The new password equal to the current one is refused before Cooling2027 is accepted.
        QVERIFY(runStep(first + u"=Heating2026"_s));
        QVERIFY(shown.waitFor(TS(u"Same as current password"_s)));
        QVERIFY(runStep(first + u"=Cooling2027"_s));
        QVERIFY(runStep(again + u"=Cooling2027"_s));
        QVERIFY(waitUntil([&] { return finished; }));
        QCOMPARE(waitTask(MC::call(u"controller::password"_s, u"plc1"_s)), u"Cooling2027"_s);
        // One success toast per run, two in all.
        QCOMPARE(shown.texts().count(success), 2);
        // The system language is reset to English, so later tests see English again.
        waitTask(MC::call(u"translations::setSystemLanguage"_s, u"en"_s));
    }

    // A demo house's controllers are demo controllers: no change, whatever the customer.
    void demoHouseCannotChangePasswords()
    {
        startDemo(kDark);
        ToastLog shown;
        // Awaited directly, because no dialog is expected: only the single toast.
        waitTask(ConnectionSettings::showChangePasswordDialog(pageItem(), u"home"_s));
        QCOMPARE(shown.texts(), QStringList{u"Cannot change password"_s});
        QVERIFY(!view::openPopup(u"inputDialog"_s));
    }
};

QTEST_MAIN(TestConnectionSettings)
#include "test_connection_settings.moc"
