// The configuration menu: its entries in each edition, every action's host
// calls against the fake host (and what Cancel, back and a failing call do),
// and the menu and its dialogs on screen (screenshots saved next to this program).
#include "fake_host.h"
#include "menu_dialog_driver.h"
#include "menu/config_menu.h"
#include "menu/menu_dialog.h"
#include "model/app_brand.h"
#include "model/config_theme.h"
#include "model/gc.h"
#include "ui/fonts.h"
#include "utils/error_report.h"
#include "ui/navigator.h"
#include "utils/mc.h"
#include "utils/translation.h"
#include "wait_task.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <memory>

Q_IMPORT_QML_PLUGIN(VeltranoPlugin)

using namespace Qt::StringLiterals;

namespace {
// The launcher's configuration card, reduced to its menu button, on a root navigator.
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
    color: AppStyle.launcherBackgroundColor
    Material.theme: Theme.materialTheme
    Component.onCompleted: Theme.trackWindow(window)

    PageStack {
        id: stack
        anchors.fill: parent
        initialItem: Item {
            objectName: "page"
            Rectangle {
                x: 16; y: 80; width: parent.width - 32; height: 64
                color: "transparent"
                border.color: "#DDDDDD"
                Label { x: 16; anchors.verticalCenter: parent.verticalCenter; text: "Living room\nC-1234-5678-ABCD" }
                ConfigMenuButton {
                    objectName: "card"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    configId: "C-1234-5678-ABCD"
                    label: "Living room"
                }
            }
        }
    }

    Navigator {
        view: stack
        Component.onCompleted: makeRoot()
    }
}
)";


// Reduces the entries to their ids, in order, so the edition rows compare only which entries
// appear and where; captions and icons are compared separately in captionsIconsAndColour. An empty
// list gives an empty QStringList.
QStringList idsOf(const QList<ConfigMenu::Entry> &entries)
{
    QStringList ids;
    for (const ConfigMenu::Entry &e : entries) ids.append(e.id);
    return ids;
}
} // namespace

// Each test gets a fresh FakeHost and QQmlEngine in init(), builds its window only when it calls
// openWindow(), and tears everything down in cleanup(). ConfigMenu::openFreshLauncher is swapped
// for a recorder, so a finished action shows up as an entry in launchersOpened.
class TestConfigMenu : public QObject {
    Q_OBJECT
    std::unique_ptr<FakeHost> host;
    // Recreated in init() and reset in cleanup() only after the window and any pending deferred
    // deletes are gone, because the window and the dialog views are created from it.
    std::unique_ptr<QQmlEngine> engine;
    std::unique_ptr<QQuickWindow> window;
    // Holds each context item handed to ConfigMenu::openFreshLauncher, in call order. Tests check
    // both the count and that the item is page(), the context the action was started with.
    QList<QQuickItem *> launchersOpened;

    // Replaces any earlier window. It returns null when view::makeWindow fails, so
    // QVERIFY(openWindow()) stops the test before page() is used.
    QQuickWindow *openWindow()
    {
        window = view::makeWindow(*engine, kWindow);
        return window.get();
    }
    // Finds the PageStack's initial item by its objectName "page". The window must already be
    // open, because window is dereferenced here.
    QQuickItem *page() { return window->findChild<QQuickItem *>(u"page"_s); }


private slots:
    // Fonts are loaded once for the whole run, before any window or screenshot.
    void initTestCase() { Fonts::load(); }

    // The order matters. The brand is reset before ConfigTheme::initLauncher so the theme follows
    // the default brand. The host is created before MC::init because MC::init receives that host's
    // UI channel. The launcher hook is replaced last with a lambda that only records its argument.
    void init()
    {
        GC::resetForTest();
        GC::setDesktopOverride(true);
        ConfigTheme::resetForTest();
        AppBrand::setForTest(u"VELTRANO"_s, false);
        ConfigTheme::initLauncher();
        host = std::make_unique<FakeHost>();
        MC::init(host->uiChannel());
        engine = view::makeEngine();
        launchersOpened.clear();
        ConfigMenu::openFreshLauncher = [this](QQuickItem *context) { launchersOpened.append(context); };
    }
    // QTRY_VERIFY keeps retrying until every MenuDialog has closed, so a test that leaves a dialog
    // open fails here instead of leaking it into the next test.
    void cleanup()
    {
        QTRY_VERIFY(MenuDialog::openDialogs().isEmpty());
        window.reset();
        // Dialog views closed a moment ago are deleted later: they must go
        // before the engine that made them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The host is released after the engine and window. The desktop override and the brand are
        // then put back to their defaults, so a row that changed them cannot affect the next test.
        engine.reset();
        host.reset();
        GC::setDesktopOverride(std::nullopt);
        AppBrand::setForTest(u"VELTRANO"_s, false);
    }

    // Each row gives a brand, a registration flag and a config id, plus the expected entry ids in
    // order. For example, QUENLOR drops connectionSettings. With registration it also drops
    // delete, except for C-DEMO-QUEN-LOR1, which keeps delete.
    void entriesPerEdition_data()
    {
        QTest::addColumn<QString>("brand");
        QTest::addColumn<bool>("registration");
        QTest::addColumn<QString>("configId");
        QTest::addColumn<QStringList>("entries");
        const QStringList all = {u"rename"_s, u"copyId"_s, u"connectionSettings"_s, u"delete"_s};
        QTest::newRow("default") << u"VELTRANO"_s << false << u"C-1234-5678-ABCD"_s << all;
        QTest::newRow("dravo") << u"DRAVO"_s << false << u"C-1234-5678-ABCD"_s << all;
        QTest::newRow("quenlor") << u"QUENLOR"_s << false << u"C-1234-5678-ABCD"_s
                                 << QStringList{u"rename"_s, u"copyId"_s, u"delete"_s};
        QTest::newRow("quenlor with registration") << u"QUENLOR"_s << true << u"C-1234-5678-ABCD"_s
                                                   << QStringList{u"rename"_s, u"copyId"_s};
        QTest::newRow("quenlor with registration, its demo")
            << u"QUENLOR"_s << true << u"C-DEMO-QUEN-LOR1"_s << QStringList{u"rename"_s, u"copyId"_s, u"delete"_s};
        // Registration only counts in the Quenlor edition.
        QTest::newRow("default with registration") << u"VELTRANO"_s << true << u"C-1234-5678-ABCD"_s << all;
    }
    void entriesPerEdition()
    {
        QFETCH(QString, brand);
        QFETCH(bool, registration);
        QFETCH(QString, configId);
        QFETCH(QStringList, entries);
        // The brand is set before ConfigMenu::entries is called, because the rows show that the
        // result depends on the brand in effect at that moment.
        AppBrand::setForTest(brand, registration);
        QCOMPARE(idsOf(ConfigMenu::entries(configId)), entries);
    }

    void captionsIconsAndColour_data()
    {
        QTest::addColumn<QString>("brand");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("default") << u"VELTRANO"_s << QColor(0x55, 0x55, 0x55);
        QTest::newRow("dravo") << u"DRAVO"_s << QColor(255, 255, 255, 179);
    }
    // The host is scripted to report German and a German table, and Translation::init is awaited
    // before the entries are read. Each Entry is then compared whole as {id, caption, icon}, so a
    // wrong icon name fails as surely as a wrong caption.
    void captionsIconsAndColour()
    {
        QFETCH(QString, brand);
        QFETCH(QColor, colour);
        AppBrand::setForTest(brand, false);
        // The replies are registered before Translation::init runs, so that its host calls find
        // these answers.
        host->reply(u"translations::systemLanguage"_s, u"de"_s);
        host->reply(u"translations::systemTranslations"_s,
                    uR"({"Rename":"Umbenennen","Copy ID":"ID kopieren","Connection settings":"Verbindungseinstellungen","Delete":"Löschen"})"_s);
        waitTask(Translation::init());
        const QList<ConfigMenu::Entry> entries = ConfigMenu::entries(u"C-1"_s);
        QCOMPARE(entries.at(0), (ConfigMenu::Entry{u"rename"_s, u"Umbenennen"_s, u"edit"_s}));
        QCOMPARE(entries.at(1), (ConfigMenu::Entry{u"copyId"_s, u"ID kopieren"_s, u"content_copy"_s}));
        QCOMPARE(entries.at(2), (ConfigMenu::Entry{u"connectionSettings"_s, u"Verbindungseinstellungen"_s, u"settings"_s}));
        QCOMPARE(entries.at(3), (ConfigMenu::Entry{u"delete"_s, u"Löschen"_s, u"delete"_s}));
        // The colour depends on the brand: opaque 0x555555 grey by default, and white at alpha 179
        // for DRAVO, about 179/255 ≈ 70% opacity.
        QCOMPARE(ConfigMenu::iconColor(), colour);
        // These globals are reset by hand so the German table does not leak into later tests,
        // whose English captions depend on it.
        Translation::systemTranslations.clear();
        Translation::systemLanguage = u"en"_s;
    }

    // A null typed value means the field is left untouched. An empty typed value means the field
    // is cleared and an empty label is sent. A null label must show as an empty field.
    void rename_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("typed"); // null: leave the field as it is
        QTest::addColumn<QString>("sent");
        QTest::newRow("new name") << u"Living room"_s << u"Holiday home"_s << u"Holiday home"_s;
        QTest::newRow("unchanged") << u"Living room"_s << QString() << u"Living room"_s;
        QTest::newRow("no label yet") << QString() << u"Flat"_s << u"Flat"_s;
        QTest::newRow("emptied") << u"Living room"_s << u""_s << u""_s;
    }
    void rename()
    {
        QFETCH(QString, label);
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        QVERIFY(openWindow());
        // Holding config::setLabel keeps its reply back until release(), so the test can observe
        // the dialog and launcher while the call is still pending.
        host->hold(u"config::setLabel"_s);
        auto task = ConfigMenu::rename(page(), u"C-1234-5678-ABCD"_s, label);
        MenuDialog *d = view::waitForDialog();
        QVERIFY(d);
        QCOMPARE(d->title(), u"C-1234-5678-ABCD"_s);
        // A null label is shown as empty text, not as a null QString.
        QCOMPARE(d->fieldText(), label.isNull() ? u""_s : label);
        QCOMPARE(d->fieldHint(), u"Your name for this configuration"_s);
        QCOMPARE(d->buttonTexts(), QStringList({u"CANCEL"_s, u"OK"_s}));
        auto *field = d->view()->findChild<QQuickItem *>(u"dialogField"_s);
        QVERIFY(field && field->isVisible());
        if (!typed.isNull()) {
            field->forceActiveFocus();
            // Ctrl+A followed by Backspace removes the prefilled label before typing. Each
            // character is sent through toLatin1(), so typed values must stay within Latin-1.
            QTest::keyClick(window.get(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(window.get(), Qt::Key_Backspace);
            for (const QChar c : typed) QTest::keyClick(window.get(), c.toLatin1());
            QCOMPARE(d->fieldText(), typed);
        }
        QVERIFY(view::pressDialogButton(window.get(), d, u"ok"_s));
        QVERIFY(host->waitForCall(u"config::setLabel"_s));
        // The label call carries the config id first, then exactly the text in the field when OK
        // was pressed.
        QCOMPARE(host->calls().constLast().args, QStringList({u"C-1234-5678-ABCD"_s, sent}));
        // The reply is awaited before the dialog closes and the launcher is replaced.
        QTest::qWait(50);
        QVERIFY(d->isOpen());
        QVERIFY(launchersOpened.isEmpty());
        // An empty reply counts as success. Only after this are the dialog close and the single
        // launcher replacement on page() expected.
        QVERIFY(host->release(u"config::setLabel"_s, QString()));
        waitTask(std::move(task));
        QVERIFY(MenuDialog::openDialogs().isEmpty());
        QCOMPARE(launchersOpened.size(), 1);
        QCOMPARE(launchersOpened.constFirst(), page());
        // methods() lists every host call made, so this also proves that nothing besides
        // config::setLabel was sent.
        QCOMPARE(host->methods(), QStringList({u"config::setLabel"_s}));
    }

    // Cancel, or back, in every dialog: no host call, no fresh launcher.
    void cancelDoesNothing_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("back");
        for (const char *action : {"rename", "connectionSettings", "delete"}) {
            QTest::addRow("%s, cancel", action) << QString::fromLatin1(action) << false;
            QTest::addRow("%s, back", action) << QString::fromLatin1(action) << true;
        }
    }
    void cancelDoesNothing()
    {
        QFETCH(QString, action);
        QFETCH(bool, back);
        QVERIFY(openWindow());
        // Each action is started with the short id "C-1" and, where needed, the label "x". The
        // values do not matter, because no host call may follow.
        QCoro::Task<void> task = action == u"rename"_s ? ConfigMenu::rename(page(), u"C-1"_s, u"x"_s)
                                 : action == u"delete"_s ? ConfigMenu::remove(page(), u"C-1"_s, u"x"_s)
                                                         : ConfigMenu::connectionSettings(page(), u"C-1"_s);
        MenuDialog *d = view::waitForDialog();
        QVERIFY(d);
        // Cancel is expected to be the first button in each of these dialogs.
        QCOMPARE(d->buttonIds().constFirst(), u"cancel"_s);
        // Escape stands for the back gesture and goes to the window, not to the dialog.
        if (back)
            QTest::keyClick(window.get(), Qt::Key_Escape);
        else
            QVERIFY(view::pressDialogButton(window.get(), d, u"cancel"_s));
        waitTask(std::move(task));
        QVERIFY(MenuDialog::openDialogs().isEmpty());
        // An empty calls() means no host method at all was invoked, including read-only ones.
        QVERIFY(host->calls().isEmpty());
        QVERIFY(launchersOpened.isEmpty());
    }

    // Both calls are held, so the test can release them one at a time and check that each step
    // starts only after the previous reply arrives.
    void connectionSettingsInOrder()
    {
        QVERIFY(openWindow());
        host->hold(u"config::setInitialized"_s);
        host->hold(u"pollers::clearDisabledDevices"_s);
        auto task = ConfigMenu::connectionSettings(page(), u"C-1234-5678-ABCD"_s);
        MenuDialog *d = view::waitForDialog();
        QVERIFY(d);
        QCOMPARE(d->message(), u"Change connection settings?"_s);
        QCOMPARE(d->buttonTexts(), QStringList({u"CANCEL"_s, u"CHANGE"_s}));
        QVERIFY(view::pressDialogButton(window.get(), d, u"change"_s));
        // Each reply is awaited before the next call.
        QVERIFY(host->waitForCall(u"config::setInitialized"_s));
        // After 50 ms only config::setInitialized has been called. Without awaiting its reply,
        // pollers::clearDisabledDevices would already appear here.
        QTest::qWait(50);
        QCOMPARE(host->methods(), QStringList({u"config::setInitialized"_s}));
        host->release(u"config::setInitialized"_s, QString());
        QVERIFY(host->waitForCall(u"pollers::clearDisabledDevices"_s));
        QTest::qWait(50);
        // config::setLastConfigId must still be missing while clearDisabledDevices is held.
        QCOMPARE(host->count(u"config::setLastConfigId"_s), 0);
        host->release(u"pollers::clearDisabledDevices"_s, QString());
        waitTask(std::move(task));
        QCOMPARE(host->methods(), QStringList({u"config::setInitialized"_s, u"pollers::clearDisabledDevices"_s,
                                               u"config::setLastConfigId"_s}));
        // Expected arguments: setInitialized gets the id and the string "false". The other two
        // calls get only the id.
        QCOMPARE(host->calls().at(0).args, QStringList({u"C-1234-5678-ABCD"_s, u"false"_s}));
        QCOMPARE(host->calls().at(1).args, QStringList({u"C-1234-5678-ABCD"_s}));
        QCOMPARE(host->calls().at(2).args, QStringList({u"C-1234-5678-ABCD"_s}));
        QCOMPARE(launchersOpened.size(), 1);
        QVERIFY(MenuDialog::openDialogs().isEmpty());
    }

    // A failing call stops the action: what was done stays done, the dialog
    // stays open (a second try goes through), no fresh launcher, the error is reported.
    void aFailingCallStopsTheAction()
    {
        // replyError makes every pollers::clearDisabledDevices call fail until the reply is
        // replaced, which happens later in this test.
        QVERIFY(openWindow());
        host->replyError(u"pollers::clearDisabledDevices"_s, u"controller unreachable"_s);
        auto task = ConfigMenu::connectionSettings(page(), u"C-1"_s);
        MenuDialog *d = view::waitForDialog();
        QVERIFY(d);
        QVERIFY(view::pressDialogButton(window.get(), d, u"change"_s));
        // The failure text reaches the host's "error" log, and this is awaited before the state is
        // checked.
        QVERIFY(host->waitForLog(u"error"_s, u"controller unreachable"_s));
        // config::setInitialized was done and stays recorded. config::setLastConfigId is never
        // reached after the failure.
        QCOMPARE(host->methods(), QStringList({u"config::setInitialized"_s, u"pollers::clearDisabledDevices"_s}));
        QVERIFY(d->isOpen());
        QVERIFY(launchersOpened.isEmpty());

        // With a successful reply in place, pressing CHANGE again in the same dialog lets the same
        // task run on. It ends with exactly one setLastConfigId and one launcher replacement.
        host->reply(u"pollers::clearDisabledDevices"_s, QString());
        QVERIFY(view::pressDialogButton(window.get(), d, u"change"_s));
        waitTask(std::move(task));
        QCOMPARE(host->count(u"config::setLastConfigId"_s), 1);
        QCOMPARE(launchersOpened.size(), 1);
    }

    // Both a null label and an empty label fall back to the config id in the question.
    void deleteAsksAboutTheNameOrTheId_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("question");
        QTest::newRow("with label") << u"Living room"_s << u"Remove the configuration Living room?"_s;
        QTest::newRow("no label") << QString() << u"Remove the configuration C-1234-5678-ABCD?"_s;
        QTest::newRow("empty label") << u""_s << u"Remove the configuration C-1234-5678-ABCD?"_s;
    }
    void deleteAsksAboutTheNameOrTheId()
    {
        QFETCH(QString, label);
        QFETCH(QString, question);
        QVERIFY(openWindow());
        auto task = ConfigMenu::remove(page(), u"C-1234-5678-ABCD"_s, label);
        MenuDialog *d = view::waitForDialog();
        QVERIFY(d);
        QCOMPARE(d->title(), u"C-1234-5678-ABCD"_s);
        QCOMPARE(d->message(), question);
        QCOMPARE(d->buttonTexts(), QStringList({u"CANCEL"_s, u"OK"_s}));
        QVERIFY(view::pressDialogButton(window.get(), d, u"ok"_s));
        waitTask(std::move(task));
        QCOMPARE(host->methods(), QStringList({u"config::remove"_s}));
        // config::remove gets only the id. One launcher replacement follows the removal.
        QCOMPARE(host->calls().constFirst().args, QStringList({u"C-1234-5678-ABCD"_s}));
        QCOMPARE(launchersOpened.size(), 1);
    }

    // On a desktop the clipboard is the host's; the toast is shown either way.
    void copyId_data()
    {
        // Each row sets the desktop override: true routes the copy through gc::setClipboard on the
        // host, false makes no host call.
        QTest::addColumn<bool>("desktop");
        QTest::newRow("desktop") << true;
        QTest::newRow("phone") << false;
    }
    void copyId()
    {
        QFETCH(bool, desktop);
        GC::setDesktopOverride(desktop);
        // copyId takes no context item and opens no dialog, so no window is opened here.
        waitTask(ConfigMenu::copyId(u"C-1234-5678-ABCD"_s));
        if (desktop) {
            QCOMPARE(host->methods(), QStringList({u"gc::setClipboard"_s}));
            QCOMPARE(host->calls().constFirst().args, QStringList({u"C-1234-5678-ABCD"_s}));
        } else {
            QVERIFY(host->calls().isEmpty());
        }
        // The toast is checked through the host's "info" log, which must show it in both rows.
        QVERIFY(host->waitForLog(u"info"_s, u"Config ID copied to clipboard"_s));
        QVERIFY(launchersOpened.isEmpty());
    }

    // The button on screen: its menu in the edition's colours, an entry that
    // opens its dialog, and the dialog's look (screenshots).
    // The message takes its own height, up to what the window leaves; then it scrolls.
    void messageShowsInTheDialog_data()
    {
        // The long row repeats the sentence 60 times, far taller than the 640-pixel window, so it
        // must scroll. The short row must fit.
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("whole");
        QTest::newRow("short") << u"Remove the configuration Living room?"_s << true;
        QTest::newRow("long") << u"Every controller of this house will be set up again. "_s.repeated(60) << false;
    }
    void messageShowsInTheDialog()
    {
        QFETCH(QString, message);
        QFETCH(bool, whole);
        QVERIFY(openWindow());
        // The dialog is built directly instead of through a ConfigMenu action, so any message
        // length can be tested.
        MenuDialog dialog;
        dialog.setTitle(u"C-1234-5678-ABCD"_s);
        dialog.setMessage(message);
        dialog.setButtons({{u"ok"_s, u"OK"_s}});
        QVERIFY(dialog.open(page()));
        QObject *view = dialog.view();
        QVERIFY(view);
        // The dialog is measured only after its view reports "opened".
        QTRY_VERIFY(view->property("opened").toBool());
        auto *box = view->findChild<QQuickItem *>(u"dialogMessage"_s);
        auto *text = view->findChild<QQuickItem *>(u"dialogMessageText"_s);
        QVERIFY(box && text);
        QVERIFY(text->implicitHeight() > 0);
        if (whole) {
            // When the whole message fits, the box is exactly as tall as the text.
            QCOMPARE(box->height(), text->implicitHeight());
        } else {
            // A scrolling box is at least 48 pixels tall but shorter than its text, and the dialog
            // never exceeds the window height.
            QVERIFY(box->height() >= 48);
            QVERIFY(box->height() < text->implicitHeight());
            QVERIFY(view->property("height").toReal() <= window->height());
        }
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        // Screenshots are named after the data tag and saved at view::shotPath.
        QVERIFY(window->grabWindow().save(view::shotPath(u"menu_dialog_message_"_s + tag + u".png"_s)));
        // The dialog is closed so that cleanup's check for open dialogs passes.
        dialog.close();
    }

    // Buttons sit side by side while they fit, else one under another; never
    // past the dialog's edges.
    void buttonsStayInsideTheDialog_data()
    {
        // The short row's buttons fit side by side. The long caption in the other row forces the
        // buttons to stack.
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<bool>("stacked");
        QTest::newRow("short") << u"OK"_s << false;
        QTest::newRow("long") << u"DOWNLOAD VELTRANO APP 2.4.0"_s << true;
    }
    void buttonsStayInsideTheDialog()
    {
        QFETCH(QString, confirm);
        QFETCH(bool, stacked);
        QVERIFY(openWindow());
        MenuDialog dialog;
        dialog.setTitle(u"Update available"_s);
        dialog.setMessage(u"Veltrano App: Update available"_s);
        dialog.setButtons({{u"later"_s, u"LATER"_s}, {u"ok"_s, confirm}});
        QVERIFY(dialog.open(page()));
        QTRY_VERIFY(dialog.view()->property("opened").toBool());
        // A 300 ms settle time before the screenshot and the measurements.
        QTest::qWait(300);
        QVERIFY(window->grabWindow().save(view::shotPath(u"menu_dialog_buttons_"_s + QString::fromLatin1(QTest::currentDataTag()) + u".png"_s)));
        auto *background = qvariant_cast<QQuickItem *>(dialog.view()->property("background"));
        QVERIFY(background);
        // The background and the buttons are mapped into scene coordinates, so the containment
        // check compares rectangles in a single coordinate system.
        const QRectF box = background->mapRectToScene(QRectF(0, 0, background->width(), background->height()));
        auto *footer = qvariant_cast<QQuickItem *>(dialog.view()->property("footer"));
        QQuickItem *later = view::findItem(footer, u"dialogButton_later"_s);
        QQuickItem *ok = view::findItem(footer, u"dialogButton_ok"_s);
        QVERIFY(later && ok);
        for (QQuickItem *button : {later, ok}) {
            const QRectF r = button->mapRectToScene(QRectF(0, 0, button->width(), button->height()));
            // On failure, the message gives the button's name, its left and right edges, and the
            // box's left and right edges.
            QVERIFY2(box.contains(r), qPrintable(button->objectName() + u' ' + QString::number(r.left()) + u' ' + QString::number(r.right()) + u" in "_s + QString::number(box.left()) + u' ' + QString::number(box.right())));
        }
        const double laterY = later->mapToScene(QPointF()).y();
        const double okY = ok->mapToScene(QPointF()).y();
        // Stacked buttons put OK below LATER. Buttons side by side share the same top y.
        if (stacked) QVERIFY(okY > laterY);
        else QCOMPARE(okY, laterY);
        dialog.close();
    }

    void onScreen_data()
    {
        // Each row gives the number of menu rows expected for its brand: 3 for QUENLOR, which
        // lacks connectionSettings, and 4 otherwise.
        QTest::addColumn<QString>("brand");
        QTest::addColumn<int>("entries");
        QTest::newRow("default") << u"VELTRANO"_s << 4;
        QTest::newRow("quenlor") << u"QUENLOR"_s << 3;
        QTest::newRow("dravo") << u"DRAVO"_s << 4;
    }
    void onScreen()
    {
        QFETCH(QString, brand);
        QFETCH(int, entries);
        AppBrand::setForTest(brand, false);
        // ConfigTheme::initLauncher is run again after the brand changes, because init() set up
        // the theme for the default brand.
        ConfigTheme::initLauncher();
        QVERIFY(openWindow());
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        auto *button = window->findChild<QQuickItem *>(u"card"_s);
        QVERIFY(button);
        auto *icon = button->findChild<QQuickItem *>(u"configMenuIcon"_s);
        // The three-dot icon must have the current brand's launcher icon colour.
        QCOMPARE(icon->property("color").value<QColor>(), AppBrand::launcherIconColor());
        // The click lands at (24, 24) inside the menu button.
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, button->mapToScene(QPointF(24, 24)).toPoint());
        auto *menu = button->findChild<QObject *>(u"configMenu"_s);
        QVERIFY(menu);
        QTRY_VERIFY(menu->property("opened").toBool());
        // The whole menu is inside the window, its right edge under the dots.
        const QPointF menuEnd = button->mapToScene(
            QPointF(menu->property("x").toReal() + menu->property("width").toReal(), 0));
        QVERIFY2(menuEnd.x() <= window->width(), qPrintable(QString::number(menuEnd.x())));
        // A negative x means the menu extends to the left of the button, so its right edge stays
        // under the dots.
        QVERIFY(menu->property("x").toReal() < 0);
        QTest::qWait(300);
        QVERIFY(window->grabWindow().save(view::shotPath(u"config_menu_"_s + tag + u".png"_s)));
        QList<QQuickItem *> rows;
        // Rows are looked up by the objectName "configMenu_<id>". Missing ones are skipped, so the
        // count shows which entries the edition offers.
        for (const QString &id : {u"rename"_s, u"copyId"_s, u"connectionSettings"_s, u"delete"_s})
            if (auto *row = view::findItem(qvariant_cast<QQuickItem *>(menu->property("contentItem")), u"configMenu_"_s + id))
                rows.append(row);
        QCOMPARE(rows.size(), entries);
        // Every row is exactly 48 pixels tall.
        for (QQuickItem *row : rows) QCOMPARE(row->height(), 48.0);

        // Choosing an entry closes the menu and starts the action.
        QTest::mouseClick(window.get(), Qt::LeftButton, {},
                          rows.at(brand == u"QUENLOR"_s ? 2 : 3)->mapToScene(QPointF(40, 24)).toPoint());
        MenuDialog *d = view::waitForDialog();
        QVERIFY(d);
        QTRY_VERIFY(!menu->property("visible").toBool());
        // The question uses the card's label, "Living room", instead of the id.
        QCOMPARE(d->message(), u"Remove the configuration Living room?"_s);
        QTest::qWait(300);
        QVERIFY(window->grabWindow().save(view::shotPath(u"config_menu_delete_"_s + tag + u".png"_s)));
        QVERIFY(view::pressDialogButton(window.get(), d, u"cancel"_s));
        QTRY_VERIFY(MenuDialog::openDialogs().isEmpty());

        // The rename dialog with its field.
        runDetached(ConfigMenu::rename(page(), u"C-1234-5678-ABCD"_s, u"Living room"_s));
        d = view::waitForDialog();
        QVERIFY(d);
        auto *field = d->view()->findChild<QQuickItem *>(u"dialogField"_s);
        field->forceActiveFocus();
        QTRY_VERIFY(field->hasActiveFocus());
        auto *underline = d->view()->findChild<QQuickItem *>(u"dialogFieldUnderline"_s);
        QCOMPARE(underline->height(), 1.0);
        // The field underline is 1 pixel high, black on a light theme and white otherwise.
        QCOMPARE(underline->property("color").value<QColor>(), ConfigTheme::isLight() ? QColor(Qt::black) : QColor(Qt::white));
        QTest::qWait(300);
        QVERIFY(window->grabWindow().save(view::shotPath(u"config_menu_rename_"_s + tag + u".png"_s)));
        QVERIFY(view::pressDialogButton(window.get(), d, u"cancel"_s));
        QTRY_VERIFY(MenuDialog::openDialogs().isEmpty());
        // Both dialogs were cancelled, so the whole test must end with no host call.
        QVERIFY(host->calls().isEmpty());
    }
};

QTEST_MAIN(TestConfigMenu)
#include "test_config_menu.moc"
