// The updater: the host's version answer read with checked types, what a
// refresh keeps, the download address, and the check and offer dialogs
// against the fake host (which checks run, titles, texts, buttons, what each
// button does, a failing check). Screenshots are saved next to this program.
#include "fake_host.h"
#include "menu_dialog_driver.h"
#include "menu/menu_dialog.h"
#include "model/app_brand.h"
#include "model/config_theme.h"
#include "model/gc.h"
#include "utils/error_report.h"
#include "ui/fonts.h"
#include "utils/errors.h"
#include "utils/mc.h"
#include "utils/updater.h"
#include "wait_task.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <memory>

// Registers the statically linked QML plugin so that the window text below can import its module
// by name.
Q_IMPORT_QML_PLUGIN(VeltranoPlugin)

using namespace Qt::StringLiterals;

namespace {
// Window for the dialog tests: a page stack whose first page is a plain item named "page", which
// the check dialog is shown against, and a Navigator made root over that stack.
const char *kWindow = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Veltrano

ApplicationWindow {
    id: window
    width: 360
    height: 640
    visible: true
    Material.theme: Theme.materialTheme
    Component.onCompleted: Theme.trackWindow(window)
    PageStack {
        id: stack
        anchors.fill: parent
        initialItem: Item {
            objectName: "page"
        }
    }
    Navigator {
        view: stack
        Component.onCompleted: makeRoot()
    }
}
)";

// Plain literals where a text holds "//": moc takes it for a comment inside raw literals.
const QString kStable = u"{\"id\": 240, \"name\": \"2.4.0\", \"info\": \"Faster start\", \"link\": \"https://example.com/dl\", "
                        u"\"storeLink\": \"https://store.example.com/app\", \"date\": 1765000000}"_s;

// Wraps one stable-version object in a successful answer. For example, status("{}") gives
// {"success": true, "message": "ok", "stable": {}}. Version-field rows use it so that the parser
// reaches the stable object before it meets the wrong type.
QString status(const QString &stable) { return uR"({"success": true, "message": "ok", "stable": )"_s + stable + u"}"_s; }

} // namespace

// Each test function gets a fresh fake host, QML engine and update state from init(). Only the
// tests that show dialogs build a window.
class TestUpdater : public QObject {
    Q_OBJECT
    std::unique_ptr<FakeHost> host;
    // Built in init() after the host's channel is set up; cleanup() drops it after the window and
    // before the host.
    std::unique_ptr<QQmlEngine> engine;
    // Owned here so that cleanup() can close the window, and any dialog on it, before anything
    // else is torn down.
    std::unique_ptr<QQuickWindow> window;
    // Counts calls to the Updater::openLauncher hook that init() installs, so tests can check
    // whether "update now" was acted on.
    int launcherOpened = 0;

    // Replaces any earlier window. The raw pointer is returned only so that callers can QVERIFY
    // it, while ownership stays with the member.
    QQuickWindow *openWindow()
    {
        window = view::makeWindow(*engine, kWindow);
        return window.get();
    }
    // Finds the window's initial item by object name. It needs openWindow() to have run first,
    // because it dereferences the window.
    QQuickItem *page() { return window->findChild<QQuickItem *>(u"page"_s); }

private slots:
    // Fonts are loaded once for the whole run, before any window renders, so every screenshot uses
    // them.
    void initTestCase() { Fonts::load(); }

    // Resets every global the updater reads before a new host is made, so a known update or brand
    // from one test never leaks into the next.
    void init()
    {
        GC::resetForTest();
        // Forced to desktop for every test; cleanup() sets it back to std::nullopt.
        GC::setDesktopOverride(true);
        ConfigTheme::resetForTest();
        AppBrand::setForTest(u"VELTRANO"_s, false);
        ConfigTheme::initLauncher();
        // Clears the update known from an earlier test, so that hasAppUpdate() starts out false.
        Updater::resetForTest();
        host = std::make_unique<FakeHost>();
        MC::init(host->uiChannel());
        engine = view::makeEngine();
        launcherOpened = 0;
        // Swaps the real launcher opener for a counter, so that "update now" can be checked
        // without starting anything.
        Updater::openLauncher = [this] { ++launcherOpened; };
    }
    // The window and engine go first so their dialogs close. The wait then lets every dialog leave
    // the open list before the host is dropped.
    void cleanup()
    {
        window.reset();
        engine.reset();
        QTRY_VERIFY(MenuDialog::openDialogs().isEmpty());
        host.reset();
        GC::setDesktopOverride(std::nullopt);
    }

    // An answer with "success": false still yields its message and stable version. A well-typed
    // beta and an empty "latest" object are accepted without complaint.
    void readsVersionStatus()
    {
        const VersionStatus s = VersionStatus::fromJson(
            uR"({"success": false, "message": "Published", "beta": {"id": 3, "name": "3.0b"},
                 "stable": )"_s + kStable + uR"(, "latest": {}})"_s);
        QCOMPARE(s.message, u"Published"_s);
        QVERIFY(s.stable);
        QCOMPARE(s.stable->name, u"2.4.0"_s);
        QCOMPARE(s.stable->link, u"https://example.com/dl"_s);
        QCOMPARE(s.stable->storeLink, u"https://store.example.com/app"_s);
        // Members and versions that are left out (or null) read as empty.
        const VersionStatus bare = VersionStatus::fromJson(u"{}"_s);
        QVERIFY(bare.message.isNull());
        QVERIFY(!bare.stable);
        // Explicit nulls read as empty just like missing members, unlike the wrongly typed values
        // refused in refusesWrongShapes.
        const VersionStatus nulls = VersionStatus::fromJson(uR"({"message": null, "stable": {"name": null, "id": null}})"_s);
        QVERIFY(nulls.stable);
        QVERIFY(nulls.stable->name.isEmpty());
    }

    // Each row pairs a malformed answer with a fragment that the error text must contain. The
    // "null" row passes a null QString, and its error must mention null.
    void refusesWrongShapes_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("why");
        QTest::newRow("not JSON") << u"update!"_s << u"not JSON"_s;
        QTest::newRow("null") << QString() << u"null"_s;
        QTest::newRow("an array") << u"[]"_s << u"JSON object"_s;
        QTest::newRow("true") << u"true"_s << u"JSON object"_s;
        QTest::newRow("success a text") << uR"({"success": "yes"})"_s << u"\"success\""_s;
        QTest::newRow("message a number") << uR"({"message": 1})"_s << u"\"message\""_s;
        QTest::newRow("stable an array") << uR"({"stable": []})"_s << u"\"stable\""_s;
        QTest::newRow("stable a text") << uR"({"stable": "2.4.0"})"_s << u"\"stable\""_s;
        QTest::newRow("id a text") << status(uR"({"id": "240"})"_s) << u"\"id\""_s;
        QTest::newRow("name a number") << status(uR"({"name": 2.4})"_s) << u"\"name\""_s;
        QTest::newRow("info a number") << status(uR"({"info": 0})"_s) << u"\"info\""_s;
        QTest::newRow("link an object") << status(uR"({"link": {}})"_s) << u"\"link\""_s;
        QTest::newRow("storeLink a truth value") << status(uR"({"storeLink": false})"_s) << u"\"storeLink\""_s;
        QTest::newRow("date a text") << status(uR"({"date": "today"})"_s) << u"\"date\""_s;
        QTest::newRow("beta checked too") << uR"({"beta": {"id": "x"}})"_s << u"beta"_s;
        QTest::newRow("latest checked too") << uR"({"latest": {"date": []}})"_s << u"latest"_s;
    }
    // Checks the parser directly first, then checks that a refresh fed the same text fails without
    // losing the update known from a good answer.
    void refusesWrongShapes()
    {
        QFETCH(QString, json);
        QFETCH(QString, why);
        try {
            (void)VersionStatus::fromJson(json);
            QFAIL("accepted");
        } catch (const VeltranoError &e) {
            QVERIFY2(e.text().contains(why), qPrintable(e.text()));
        }
        // Through the refresh: it fails and the update known before stays.
        host->replyOnce(u"gc::stableUpdate"_s, status(kStable));
        waitTask(Updater::refreshAppUpdate());
        QVERIFY(Updater::hasAppUpdate());
        host->replyOnce(u"gc::stableUpdate"_s, json);
        // The refresh passes the parse error on as a VeltranoError instead of storing a partial
        // answer.
        QVERIFY_THROWS_EXCEPTION(VeltranoError, waitTask(Updater::refreshAppUpdate()));
        QCOMPARE(Updater::stableName(), u"2.4.0"_s);
    }

    // Traces the changed signal across replies: a good answer brings the count to 1, an answer
    // without a stable version to 2, and the bare "false" to 3.
    void refreshKeepsTheAnswer()
    {
        QSignalSpy changed(Updater::instance(), &Updater::changed);
        host->replyOnce(u"gc::stableUpdate"_s, status(kStable));
        waitTask(Updater::refreshAppUpdate());
        QVERIFY(Updater::appUpdate());
        QCOMPARE(Updater::appUpdate()->message, u"ok"_s);
        QCOMPARE(Updater::stableName(), u"2.4.0"_s);
        QCOMPARE(changed.size(), 1);
        // No stable version: an answer, but no application update.
        host->replyOnce(u"gc::stableUpdate"_s, uR"({"success": true, "message": "none"})"_s);
        waitTask(Updater::refreshAppUpdate());
        QVERIFY(Updater::appUpdate());
        QVERIFY(!Updater::hasAppUpdate());
        QCOMPARE(Updater::stableName(), QString());
        // The text "false" leaves no answer at all, so appUpdate() becomes null. This differs from
        // the previous reply, which was an answer without an update.
        host->replyOnce(u"gc::stableUpdate"_s, u"false"_s);
        waitTask(Updater::refreshAppUpdate());
        QVERIFY(!Updater::appUpdate());
        QCOMPARE(changed.size(), 3);
        // A host error fails the refresh and keeps what was known.
        host->replyOnce(u"gc::stableUpdate"_s, status(kStable));
        waitTask(Updater::refreshAppUpdate());
        // Loads a good answer again, then makes the host fail, to show that a HostError leaves
        // hasAppUpdate() true.
        host->replyError(u"gc::stableUpdate"_s, u"offline"_s);
        QVERIFY_THROWS_EXCEPTION(HostError, waitTask(Updater::refreshAppUpdate()));
        QVERIFY(Updater::hasAppUpdate());
        // The host is fresh for this test, so the first recorded call is the first stableUpdate,
        // and it was sent with empty argument text.
        QCOMPARE(host->calls().constFirst().argText, QString()); // no arguments
    }

    // The store page wins whenever it is non-empty. An empty or null store page falls back to the
    // plain link, and with neither the address is a null string.
    void downloadAddress_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("storeLink");
        QTest::addColumn<QString>("address");
        QTest::newRow("store page first") << u"https://a"_s << u"https://store"_s << u"https://store"_s;
        QTest::newRow("empty store page") << u"https://a"_s << u""_s << u"https://a"_s;
        QTest::newRow("no store page") << u"https://a"_s << QString() << u"https://a"_s;
        QTest::newRow("neither") << QString() << u""_s << QString();
    }
    void downloadAddress()
    {
        QFETCH(QString, link);
        QFETCH(QString, storeLink);
        QFETCH(QString, address);
        // VersionInfo is built from its name, link and store link in that order; only the last two
        // decide the address.
        QCOMPARE((VersionInfo{u"2.4.0"_s, link, storeLink}).downloadAddress(), address);
    }

    // The check dialog: which checks run, what it says, which buttons it offers.
    void checkDialog_data()
    {
        QTest::addColumn<bool>("launcherOnly");
        QTest::addColumn<QString>("stableUpdate");
        QTest::addColumn<QString>("downloadUpdate");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("buttons");
        // Prefix of every message; the configuration line is appended after "\n\n" in main rows.
        const QString app = u"Veltrano App: "_s;
        QTest::newRow("launcher, up to date") << true << u"false"_s << QString() << u"Up to date"_s
                                              << app + u"Up to date"_s << QStringList{u"CLOSE"_s};
        QTest::newRow("launcher, application update")
            << true << status(kStable) << QString() << u"Update available"_s << app + u"Update available"_s
            << QStringList{u"CLOSE"_s, u"DOWNLOAD VELTRANO APP 2.4.0"_s};
        QTest::newRow("main, configuration update")
            << false << u"false"_s << u"true"_s << u"Update available"_s
            << app + u"Up to date\n\nConfiguration: Update available"_s << QStringList{u"UPDATE NOW"_s, u"LATER"_s};
        QTest::newRow("main, both") << false << status(kStable) << u"true"_s << u"Update available"_s
                                    << app + u"Update available\n\nConfiguration: Update available"_s
                                    << QStringList{u"UPDATE NOW"_s, u"LATER"_s, u"DOWNLOAD VELTRANO APP 2.4.0"_s};
        // Only the exact text "true" counts as a configuration update, so "TRUE" reads as up to
        // date.
        QTest::newRow("main, only exactly true counts")
            << false << u"false"_s << u"TRUE"_s << u"Up to date"_s << app + u"Up to date\n\nConfiguration: Up to date"_s
            << QStringList{u"CLOSE"_s};
        // A stable version with an empty link and no store page is still reported as an update,
        // but it gets no download button, so only "CLOSE" is offered.
        QTest::newRow("main, no download address")
            << false << status(uR"({"name": "2.4.0", "link": ""})"_s) << u"false"_s << u"Update available"_s
            << app + u"Update available\n\nConfiguration: Up to date"_s << QStringList{u"CLOSE"_s};
        QTest::newRow("main, no stable version")
            << false << uR"({"success": true})"_s << u"false"_s << u"Up to date"_s
            << app + u"Up to date\n\nConfiguration: Up to date"_s << QStringList{u"CLOSE"_s};
    }
    // The stable answer is held back so the dialog can be observed while it is still checking. The
    // configuration answer is set in advance and is only used by main rows.
    void checkDialog()
    {
        QFETCH(bool, launcherOnly);
        QFETCH(QString, stableUpdate);
        QFETCH(QString, downloadUpdate);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(QStringList, buttons);
        QVERIFY(openWindow());
        // The fake host keeps this call pending until release(), so the dialog stays busy.
        host->hold(u"gc::stableUpdate"_s);
        host->reply(u"config::downloadUpdate"_s, downloadUpdate);
        auto task = Updater::showCheckForUpdatesDialog(page(), launcherOnly);
        MenuDialog *d = view::waitForDialog();
        QVERIFY(d);
        // While it checks: the title and a progress bar.
        QCOMPARE(d->title(), u"Checking for updates"_s);
        QVERIFY(d->busy());
        QVERIFY(d->view()->findChild<QQuickItem *>(u"dialogProgress"_s)->isVisible());
        QVERIFY(host->waitForCall(u"gc::stableUpdate"_s));
        // After a short wait the configuration check must still be unasked, showing that it starts
        // only after the application check ends.
        QTest::qWait(20);
        QCOMPARE(host->count(u"config::downloadUpdate"_s), 0); // one after the other
        host->release(u"gc::stableUpdate"_s, stableUpdate);
        QTRY_VERIFY(!d->busy());
        // Launcher-only mode never asks about the configuration.
        QCOMPARE(host->methods(), launcherOnly ? QStringList{u"gc::stableUpdate"_s}
                                               : QStringList({u"gc::stableUpdate"_s, u"config::downloadUpdate"_s}));
        QCOMPARE(d->title(), title);
        QCOMPARE(d->message(), message);
        QCOMPARE(d->buttonTexts(), buttons);
        // Gives the dialog time to settle before the screenshot. The data tag "main, both" becomes
        // the file name update_check_main_both.png, because spaces turn into underscores and
        // commas are dropped.
        QTest::qWait(300);
        window->grabWindow().save(view::shotPath(u"update_check_"_s + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_').remove(u',') + u".png"_s));
        // Presses the first button. That is "UPDATE NOW" exactly when the configuration answer was
        // "true", and "CLOSE" otherwise, which is why the launcher count is checked against that
        // answer.
        QVERIFY(view::pressDialogButton(window.get(), d, d->buttonIds().constFirst()));
        waitTask(std::move(task));
        QVERIFY(MenuDialog::openDialogs().isEmpty());
        // "Update now" opens the launcher, which applies the stored update.
        QCOMPARE(launcherOpened, downloadUpdate == u"true"_s ? 1 : 0);
    }

    // Both rows with a download button, plus one with an empty store page, to check which address
    // the download button opens.
    void laterAndDownload_data()
    {
        QTest::addColumn<QString>("stable");
        QTest::addColumn<QString>("press");
        QTest::addColumn<QString>("opened"); // the address opened, null: none
        QTest::newRow("later") << kStable << u"later"_s << QString();
        QTest::newRow("download, store page") << kStable << u"download"_s << u"https://store.example.com/app"_s;
        QTest::newRow("download, empty store page")
            << u"{\"name\": \"2.4.0\", \"link\": \"https://example.com/dl\", \"storeLink\": \"\"}"_s << u"download"_s
            << u"https://example.com/dl"_s;
    }
    // A configuration update is always present here, so "LATER" exists. Neither button may open
    // the launcher, and only the download button may call gc::openUrl.
    void laterAndDownload()
    {
        QFETCH(QString, stable);
        QFETCH(QString, press);
        QFETCH(QString, opened);
        QVERIFY(openWindow());
        host->reply(u"gc::stableUpdate"_s, status(stable));
        host->reply(u"config::downloadUpdate"_s, u"true"_s);
        host->reply(u"gc::openUrl"_s, u"true"_s);
        // false selects the main check, which offers both the configuration and the download
        // buttons.
        auto task = Updater::showCheckForUpdatesDialog(page(), false);
        MenuDialog *d = view::waitForDialog();
        QVERIFY(d);
        QTRY_VERIFY(!d->busy());
        QVERIFY(view::pressDialogButton(window.get(), d, press));
        waitTask(std::move(task));
        QVERIFY(MenuDialog::openDialogs().isEmpty());
        QCOMPARE(launcherOpened, 0);
        if (opened.isNull()) {
            QCOMPARE(host->count(u"gc::openUrl"_s), 0);
        } else {
            QVERIFY(host->waitForCall(u"gc::openUrl"_s));
            // The opened address is the only argument, e.g. the plain link when the store page is
            // empty.
            QCOMPARE(host->calls().constLast().args, QStringList{opened});
        }
    }

    // A failing check leaves the dialog checking, until back closes it.
    void aFailingCheckStaysChecking_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::newRow("application") << u"gc::stableUpdate"_s;
        QTest::newRow("configuration") << u"config::downloadUpdate"_s;
    }
    // The application check answers "false" so that, in the configuration row, only the
    // configuration check fails. The dialog must keep its checking title, stay busy and offer no
    // buttons until Escape closes it.
    void aFailingCheckStaysChecking()
    {
        QFETCH(QString, failing);
        QVERIFY(openWindow());
        host->reply(u"gc::stableUpdate"_s, u"false"_s);
        host->replyError(failing, u"no network"_s);
        auto task = Updater::showCheckForUpdatesDialog(page(), false);
        MenuDialog *d = view::waitForDialog();
        QVERIFY(d);
        QVERIFY(host->waitForLog(u"error"_s, u"no network"_s));
        QCOMPARE(d->title(), u"Checking for updates"_s);
        QVERIFY(d->busy());
        QVERIFY(d->buttonIds().isEmpty());
        // Escape acts as back. It is the only way out here, since no buttons exist, and it lets
        // the task finish.
        QTest::keyClick(window.get(), Qt::Key_Escape);
        waitTask(std::move(task));
        QVERIFY(MenuDialog::openDialogs().isEmpty());
        QCOMPARE(launcherOpened, 0);
    }

    // Button id to press, and how many times the launcher must have been opened as a result.
    void offerDialog_data()
    {
        QTest::addColumn<QString>("press");
        QTest::addColumn<int>("launcher");
        QTest::newRow("update now") << u"updateNow"_s << 1;
        QTest::newRow("later") << u"later"_s << 0;
    }
    // The offer dialog is built without asking the host anything, as the empty call list at the
    // end proves. "UPDATE NOW" opens the launcher once and "LATER" not at all.
    void offerDialog()
    {
        QFETCH(QString, press);
        QFETCH(int, launcher);
        QVERIFY(openWindow());
        // It takes no page; it finds the window opened just above on its own. noWindowNoDialog
        // shows what happens when there is none.
        auto task = Updater::showUpdateAvailableDialog();
        MenuDialog *d = view::waitForDialog();
        QVERIFY(d);
        QCOMPARE(d->title(), u"Update available"_s);
        QCOMPARE(d->message(), u"An update of your configuration is ready"_s);
        QCOMPARE(d->buttonTexts(), QStringList({u"LATER"_s, u"UPDATE NOW"_s}));
        QTest::qWait(300);
        window->grabWindow().save(view::shotPath(u"update_offer.png"_s));
        QVERIFY(view::pressDialogButton(window.get(), d, press));
        waitTask(std::move(task));
        QCOMPARE(launcherOpened, launcher);
        QVERIFY(host->calls().isEmpty());
    }

    // Without openWindow() the task still completes: it only logs a warning and never opens the
    // launcher.
    void noWindowNoDialog()
    {
        waitTask(Updater::showUpdateAvailableDialog());
        QVERIFY(host->waitForLog(u"warn"_s, u"No window to show the dialog"_s));
        QCOMPARE(launcherOpened, 0);
    }
};

// Creates the GUI application that the QML windows need, then runs the test functions.
QTEST_MAIN(TestUpdater)
#include "test_updater.moc"
