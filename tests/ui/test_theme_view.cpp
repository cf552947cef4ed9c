// Views under the configuration theme, rendered offscreen: a sample page with
// texts, a button, a switch, a text field and a dialog in the light and the
// dark base theme (screenshots saved next to this program for a look), the
// page recolouring when a configuration's theme loads, the progress dialog,
// themes given to dialogs, and taking the keyboard focus away.
#include "fake_host.h"
#include "model/app_brand.h"
#include "model/config_theme.h"
#include "model/gc.h"
#include "ui/fonts.h"
#include "ui/navigator.h"
#include "ui/theme.h"
#include "utils/mc.h"
#include "utils/translation.h"
#include "utils/ui_utils.h"
#include "wait_task.h"

#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <memory>

Q_IMPORT_QML_PLUGIN(VeltranoPlugin)

using namespace Qt::StringLiterals;

namespace {
// A root window like the app's: a root navigator over a stack, and a sample
// page that binds everything it shows to the theme.
const char *kSamplePage = R"(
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
    Material.primary: AppStyle.primaryColor
    Material.accent: Theme.base.accentColor
    font.family: Theme.base.fontFamily
    Component.onCompleted: Theme.trackWindow(window)

    PageStack {
        id: stack
        objectName: "stack"
        anchors.fill: parent
        initialItem: Rectangle {
            objectName: "page"
            color: Theme.backgroundColor

            Rectangle {
                objectName: "bar"
                width: parent.width
                height: 56
                color: Theme.actionBarPassiveColor
                Label {
                    anchors.verticalCenter: parent.verticalCenter
                    x: 16
                    text: AppStyle.ts("Settings")
                    color: Theme.actionBarPassiveItemColor
                    font: Theme.base.headline6.font
                }
            }

            Column {
                y: 72
                x: 16
                width: parent.width - 32
                spacing: 12

                Label {
                    objectName: "title"
                    text: AppStyle.ts("Living room")
                    color: Theme.textColor
                    font: Theme.base.headline5.font
                }
                Label {
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: AppStyle.ts("Temperature [[value]]", "21.5 °C") + " " + Theme.arrow
                    color: Theme.textColor
                    font: Theme.base.bodyText1.font
                }
                Label {
                    text: AppStyle.ts("Last update") + ": 14:05"
                    color: Theme.base.caption.color
                    font: Theme.base.caption.font
                }
                Rectangle { width: parent.width; height: 1; color: Theme.dividerColor }
                Row {
                    spacing: 16
                    Switch {
                        checked: true
                        Component.onCompleted: indicator.Material.elevation = Theme.elevation(1)
                    }
                    Button {
                        text: AppStyle.tsu("Save")
                        highlighted: true
                        Material.elevation: Theme.elevation(2)
                    }
                    Button { text: AppStyle.tsu("Cancel"); flat: true }
                }
                TextField { objectName: "nameField"; width: parent.width; placeholderText: AppStyle.ts("Name") }
                Rectangle {
                    objectName: "header"
                    width: parent.width
                    height: 40
                    color: Theme.headerBackgroundColor
                    Label {
                        anchors.centerIn: parent
                        text: AppStyle.ts("Heating") + " " + Theme.arrow
                        color: Theme.contrastColor(Theme.headerBackgroundColor, Theme.headerForegroundColor)
                        font.pixelSize: Theme.fontSize(Theme.headerFontSize)
                        font.weight: 400
                    }
                }
            }
        }
    }

    Navigator {
        objectName: "navigator"
        view: stack
        Component.onCompleted: makeRoot()
    }

    Dialog {
        objectName: "dialog"
        anchors.centerIn: parent
        title: AppStyle.ts("Remove the configuration [[id]]?", "C-DEMO-VELT-R001")
        modal: true
        Material.elevation: Theme.elevation(24)
        Label { text: AppStyle.ts("This cannot be undone.") }
        footer: DialogButtonBox {
            Button { text: AppStyle.cancelLabel; flat: true }
            Button { text: AppStyle.okLabel; flat: true }
        }
    }
}
)";

// Grabs the whole window on every call, so inside QTRY it reads a fresh frame each poll. The
// logical point is scaled by the image's device pixel ratio and rounded: at ratio 2, point (4,
// 600) reads image pixel (8, 1200); at 1.5 it reads (6, 900).
QColor pixel(QQuickWindow *window, QPointF at)
{
    const QImage image = window->grabWindow();
    const qreal dpr = image.devicePixelRatio();
    return image.pixelColor(qRound(at.x() * dpr), qRound(at.y() * dpr));
}

// Screenshots go next to the test program, not into the working directory, so they can be found
// after a run from any directory.
QString shotPath(const QString &name) { return QCoreApplication::applicationDirPath() + u'/' + name; }
} // namespace

// Every test starts in init with a fresh fake host, engine and no window; the window a test opens
// lives in `window` until cleanup.
class TestThemeView : public QObject {
    Q_OBJECT
    std::unique_ptr<FakeHost> host;
    std::unique_ptr<QQmlEngine> engine;
    std::unique_ptr<QQuickWindow> window;

    // Compiles the inline page under a qrc URL and keeps the root only if it is a QQuickWindow. If
    // creation fails, the error is logged, null comes back, and each caller checks it with
    // QVERIFY.
    QQuickWindow *openSample()
    {
        QQmlComponent component(engine.get());
        component.setData(kSamplePage, QUrl(u"qrc:/test/Sample.qml"_s));
        window.reset(qobject_cast<QQuickWindow *>(component.create()));
        if (!window) qWarning() << component.errorString();
        return window.get();
    }

    // What a configuration's theme answers; the rest answers null.
    void scriptTheme(const QString &base, const QString &background, const QString &text, const QString &header)
    {
        // Scripts the fake host's answers for the theme calls ConfigTheme::init makes. The header
        // foreground reuses the text colour, and the action bar colours are the same for every
        // caller.
        host->reply(u"theme::baseStyle"_s, base);
        host->reply(u"theme::backgroundColor"_s, background);
        host->reply(u"theme::textColor"_s, text);
        host->reply(u"theme::headerBackgroundColor"_s, header);
        host->reply(u"theme::headerForegroundColor"_s, text);
        host->reply(u"theme::actionBarPassiveColor"_s, u"#FF37474F"_s); // the older RRGGBBFF form
        host->reply(u"theme::actionBarPassiveItemColor"_s, u"#FFFFFF"_s);
    }

private slots:
    // Fonts are loaded once for the whole run, before any window is created.
    void initTestCase() { Fonts::load(); }

    // GC, ConfigTheme and AppBrand keep process-wide state that outlives a test, so it is reset
    // here before anything reads it. MC::init routes host calls to the new fake host, and each
    // test gets its own engine with qrc:/ as an import path so "import Veltrano" resolves.
    void init()
    {
        GC::resetForTest();
        GC::setDesktopOverride(false);
        ConfigTheme::resetForTest();
        AppBrand::setForTest(u"VELTRANO"_s, false);
        host = std::make_unique<FakeHost>();
        MC::init(host->uiChannel());
        engine = std::make_unique<QQmlEngine>();
        engine->addImportPath(u"qrc:/"_s);
    }
    // Torn down in the reverse order of creation: the window made from the engine's component goes
    // first, then the engine, then the host. The desktop override forced in init is cleared.
    void cleanup()
    {
        window.reset();
        engine.reset();
        host.reset();
        GC::setDesktopOverride(std::nullopt);
    }

    // One row per base theme: the host's answers for base style, background, text and header
    // colours, and the screenshot's file name.
    void samplePageInBothThemes_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("background");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("shot");
        QTest::newRow("light") << u"LIGHT"_s << u"#F5F5F5"_s << u"#212121"_s << u"#FFE0B2"_s << u"theme_light"_s;
        QTest::newRow("dark") << u"DARK"_s << u"#263238"_s << u"#ECEFF1"_s << u"#0D47A1"_s << u"theme_dark"_s;
    }
    // Translations and the theme are loaded before the window exists, so every binding on the page
    // reads the loaded values when it is created.
    void samplePageInBothThemes()
    {
        QFETCH(QString, base);
        QFETCH(QString, background);
        QFETCH(QString, text);
        QFETCH(QString, header);
        QFETCH(QString, shot);
        // German table whose keys are the texts the sample page passes to AppStyle.ts and tsu, so
        // the screenshots show the translated page.
        host->reply(u"translations::systemLanguage"_s, u"de"_s);
        host->reply(u"translations::systemTranslations"_s,
                    uR"({"Settings":"Einstellungen","Living room":"Wohnzimmer","Temperature [[value]]":"Temperatur [[value]]",
                         "Last update":"Letzte Aktualisierung","Save":"Speichern","Cancel":"Abbrechen","Name":"Name",
                         "Heating":"Heizung","Remove the configuration [[id]]?":"Konfiguration [[id]] entfernen?",
                         "This cannot be undone.":"Das kann nicht rückgängig gemacht werden."})"_s);
        waitTask(Translation::init());
        scriptTheme(base, background, text, header);
        waitTask(ConfigTheme::init());

        QQuickWindow *w = openSample();
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QTest::qWait(100);
        // Fails the test if the screenshot cannot be written.
        QVERIFY(w->grabWindow().save(shotPath(shot + u".png"_s)));
        qInfo("screenshot: %s", qPrintable(shotPath(shot + u".png"_s)));

        // The page ground is the configuration's, the bar its older-form colour.
        auto *page = w->findChild<QQuickItem *>(u"page"_s);
        // Point (4, 600) lies below the 56-pixel bar and inside the 16-pixel left margin of the
        // column, so only the page ground is drawn there. hexToColor gives an optional, which is
        // dereferenced here, and the result is converted to RGB to match the grabbed pixel.
        QCOMPARE(pixel(w, page->mapToScene({4, 600})), UiUtils::hexToColor(background)->toRgb());
        auto *bar = w->findChild<QQuickItem *>(u"bar"_s);
        // Only the RGB part is compared, alpha ignored. The bar must read 37, 47, 4F, so the
        // leading FF of "#FF37474F" is not taken as red.
        QCOMPARE(pixel(w, bar->mapToScene({2, 2})).rgb(), QColor(0x37, 0x47, 0x4F).rgb());
        // Text in the configuration's text colour.
        auto *title = w->findChild<QQuickItem *>(u"title"_s);
        // Reads the label's bound colour property instead of a pixel, so antialiased glyph edges
        // play no part.
        QCOMPARE(title->property("color").value<QColor>(), *UiUtils::hexToColor(text));

        auto *dialog = w->findChild<QObject *>(u"dialog"_s);
        QVERIFY(dialog);
        // Material.theme is read through the dialog's QML context; 0 and 1 are Material's Light
        // and Dark values.
        QVERIFY(ConfigTheme::applyDialogTheme(dialog));
        QCOMPARE(QQmlProperty::read(dialog, u"Material.theme"_s, qmlContext(dialog)).toInt(), base == u"LIGHT"_s ? 0 : 1);
        // Toggles in dialogs take the base theme's accent, whatever the window's.
        QCOMPARE(QQmlProperty::read(dialog, u"Material.accent"_s, qmlContext(dialog)).value<QColor>(),
                 base == u"LIGHT"_s ? QColor(0, 0, 0, 138) : QColor(255, 255, 255, 138));
        // Popup.open is called through the meta-object, and the test waits for `opened`, which
        // turns true only once the popup has finished opening.
        QMetaObject::invokeMethod(dialog, "open");
        QTRY_VERIFY(dialog->property("opened").toBool());
        QVERIFY(w->grabWindow().save(shotPath(shot + u"_dialog.png"_s)));

        // The dialog takes the base theme: a light or a dark sheet.
        auto *sheetItem = qvariant_cast<QQuickItem *>(dialog->property("background"));
        QVERIFY(sheetItem);
        const QColor sheet = pixel(w, sheetItem->mapToScene({sheetItem->width() - 8, sheetItem->height() / 2}));
        // The luminance bounds only separate a light sheet from a dark one, not an exact colour,
        // so elevation shading does not break the check.
        if (base == u"LIGHT"_s)
            QVERIFY2(UiUtils::luminance(sheet) > 0.25, qPrintable(sheet.name()));
        else
            QVERIFY2(UiUtils::luminance(sheet) < 0.1, qPrintable(sheet.name()));
    }

    // Starts from the launcher theme, then loads a configuration theme while the window is open.
    // The QTRY checks wait for the bindings to update and the window to redraw.
    void aLoadedThemeRecoloursTheView()
    {
        ConfigTheme::initLauncher();
        QQuickWindow *w = openSample();
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        auto *page = w->findChild<QQuickItem *>(u"page"_s);
        const QPointF at = page->mapToScene({4, 600});
        // Same margin point as in the sample test, where only the page ground shows.
        QCOMPARE(pixel(w, at), QColor(Qt::white)); // the launcher's ground
        QCOMPARE(QQmlProperty::read(w, u"Material.theme"_s, qmlContext(w)).toInt(), 0);

        scriptTheme(u"DARK"_s, u"#102030"_s, u"#FFFFFF"_s, u"#000000"_s);
        waitTask(ConfigTheme::init());
        QTRY_COMPARE(pixel(w, at), QColor(0x10, 0x20, 0x30));
        QCOMPARE(QQmlProperty::read(w, u"Material.theme"_s, qmlContext(w)).toInt(), 1);

        // A configuration without a background gives the page the white ground views draw then.
        host->reply(u"theme::backgroundColor"_s, QString());
        waitTask(ConfigTheme::init());
        QTRY_COMPARE(pixel(w, at), QColor(Qt::white));
    }

    // The window reports its size to Theme through trackWindow. The spies are created after the
    // first layout, so they count only the resizes made below.
    void screenWidthFollowsTheWindow()
    {
        QQuickWindow *w = openSample();
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        // At a width of 360 the device button is a third of it: 360 / 3 = 120.
        QCOMPARE(Theme::instance()->screenWidth(), 360.0);
        QCOMPARE(Theme::instance()->deviceButtonSize(), 120);
        QSignalSpy width(Theme::instance(), &Theme::screenWidthChanged);
        QSignalSpy changed(Theme::instance(), &Theme::sizesChanged);
        QSignalSpy config(Theme::instance(), &Theme::configChanged);
        QSignalSpy base(Theme::instance(), &Theme::baseChanged);
        // Wider within the same class: the width moves, no size does.
        w->setWidth(400);
        QTRY_VERIFY(width.size() >= 1);
        QCOMPARE(Theme::instance()->screenWidth(), 400.0);
        // Widening to 400 moves the width but keeps the button at 120, so sizesChanged must not
        // fire.
        QCOMPARE(changed.size(), 0);
        w->setWidth(320);
        QTRY_VERIFY(changed.size() >= 1);
        // 320 / 3 = 106.67, and dropping the fraction gives 106.
        QCOMPARE(Theme::instance()->deviceButtonSize(), 106);
        // Below 360 the size is a third of the width, fraction dropped: 321
        // gives 107, and 322 keeps it.
        const qsizetype before = changed.size();
        w->setWidth(321);
        QTRY_COMPARE(changed.size(), before + 1);
        QCOMPARE(Theme::instance()->deviceButtonSize(), 107);
        const qsizetype widths = width.size();
        w->setWidth(322);
        QTRY_COMPARE(width.size(), widths + 1);
        // 322 / 3 = 107.33, still 107, so only the width signal fires and the size count stays
        // where 321 left it.
        QCOMPARE(changed.size(), before + 1);
        // Resizing is no theme change.
        QCOMPARE(config.size(), 0);
        QCOMPARE(base.size(), 0);
    }

    // The ring is black on the light base and white on the dark one; the last row passes a null
    // message.
    void progressDialog_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QColor>("ring");
        QTest::newRow("light") << u"LIGHT"_s << u"Please wait"_s << QColor(Qt::black);
        QTest::newRow("dark") << u"DARK"_s << u"Please wait"_s << QColor(Qt::white);
        QTest::newRow("no message") << u"LIGHT"_s << QString() << QColor(Qt::black);
    }
    // Sets the base theme directly instead of scripting the host. With a null context,
    // showProgressDialog finds the window opened here; the next test shows it fails when there is
    // none.
    void progressDialog()
    {
        QFETCH(QString, base);
        QFETCH(QString, message);
        QFETCH(QColor, ring);
        ConfigTheme::baseTheme = base;
        QQuickWindow *w = openSample();
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w));

        // A QPointer nulls itself when the dialog is destroyed, which is how the final QTRY sees
        // the dialog go away.
        QPointer<QObject> dialog = UiUtils::showProgressDialog(nullptr, message);
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->property("opened").toBool());
        QVERIFY(dialog->property("modal").toBool());
        QCOMPARE(QQmlProperty::read(dialog, u"Material.theme"_s, qmlContext(dialog)).toInt(), base == u"LIGHT"_s ? 0 : 1);
        // The ring is a 48 × 48 item with a stroke of 4, in the colour of the row's base theme.
        auto *indicator = dialog->findChild<QQuickItem *>(u"progressRing"_s);
        QVERIFY(indicator);
        QCOMPARE(indicator->size(), QSizeF(48, 48));
        QCOMPARE(indicator->property("strokeWidth").toDouble(), 4.0);
        QCOMPARE(indicator->property("color").value<QColor>(), ring);
        auto *label = dialog->findChild<QQuickItem *>(u"progressMessage"_s);
        // A null message shows as an empty label.
        QCOMPARE(label->property("text").toString(), message.isNull() ? u""_s : message);
        // Only a non-empty message checks the 20-pixel gap between the ring's right edge and the
        // label.
        if (!message.isEmpty()) QCOMPARE(label->x() - (indicator->x() + indicator->width()), 20.0);
        // Any non-null message, empty included, must reach the host log at info level.
        if (!message.isNull()) QVERIFY(host->waitForLog(u"info"_s, message));
        QTest::qWait(300);
        // The data tag goes into the file name, so "progress_no message.png" contains a space.
        w->grabWindow().save(shotPath(u"progress_"_s + QTest::currentDataTag() + u".png"_s));

        // A tap outside does not close it; its opener does, and it goes away.
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::qWait(50);
        // Checking `dialog` first keeps the property read away from a destroyed object if the
        // click had closed it.
        QVERIFY(dialog && dialog->property("opened").toBool());
        UiUtils::closeProgressDialog(dialog);
        QTRY_VERIFY(!dialog);
    }

    // No window is opened in this test, and cleanup has destroyed the previous one, so no window
    // exists.
    void noWindowNoProgressDialog()
    {
        QVERIFY(!UiUtils::showProgressDialog(nullptr, u"Please wait"_s));
        // The failure is reported as a warning in the host log, not only by the null return.
        QVERIFY(host->waitForLog(u"warn"_s, u"No window to show the progress dialog on"_s));
    }

    // The navigator made itself root in Component.onCompleted, so no exposure wait is needed. An
    // explicit navigator given as the second argument wins over the root. Without an item, the
    // root context is the window's content item.
    void rootNavigatorAndContext()
    {
        QQuickWindow *w = openSample();
        QVERIFY(w);
        auto *root = w->findChild<Navigator *>(u"navigator"_s);
        QCOMPARE(UiUtils::rootNavigator(), root);
        auto *page = w->findChild<QQuickItem *>(u"page"_s);
        QCOMPARE(UiUtils::rootNavigator(page), root);
        Navigator nested;
        QCOMPARE(UiUtils::rootNavigator(page, &nested), &nested);
        QCOMPARE(UiUtils::rootContext(page), page);
        QCOMPARE(UiUtils::rootContext(), w->contentItem());
    }

    void applyNeedsAThemeableObject()
    {
        QVERIFY(!ConfigTheme::apply(nullptr));
        QObject plain; // made outside QML: no engine, no Material style
        QVERIFY(!ConfigTheme::apply(&plain));
    }

    // The window is activated first so the field can take active focus at all. The focus loss is
    // checked at once, without QTRY, so dismissKeyboard has to take the focus before it returns.
    void dismissKeyboardTakesTheFocus()
    {
        QQuickWindow *w = openSample();
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        w->requestActivate();
        auto *field = w->findChild<QQuickItem *>(u"nameField"_s);
        QVERIFY(field);
        field->forceActiveFocus();
        QTRY_VERIFY(field->hasActiveFocus());
        auto *page = w->findChild<QQuickItem *>(u"page"_s);
        UiUtils::dismissKeyboard(page);
        QVERIFY(!field->hasActiveFocus());
    }
};

// Creates the application object and runs the private slots in order, each between init and
// cleanup; the moc include is needed for a Q_OBJECT class declared in a .cpp file.
QTEST_MAIN(TestThemeView)
#include "test_theme_view.moc"
