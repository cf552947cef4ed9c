// The small pieces every screen shares: the toast and the messages on it
// (also from the host), the message dialog, the dialog button in both themes,
// the scrollbar, the size reporter, the upper-case formatter, resource icons,
// the scale-to-fit box, the check-box row and the button styles. Screenshots
// go next to the test program.
#include "qml_view.h"
#include "buttons/buttons.h"
#include "fake_host.h"
#include "model/config_theme.h"
#include "ui/messages.h"
#include "ui/navigator.h"
#include "ui/resource_icon.h"
#include "ui/svg_cache.h"
#include "ui/svg_picture.h"
#include "ui/theme.h"
#include "ui/toast.h"
#include "ui/universal_scrollbar.h"
#include "ui/upper_case_text_formatter.h"
#include "utils/errors.h"
#include "utils/mc.h"
#include "utils/translation.h"

#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

// Imports the statically linked QML plugin so that the `import Veltrano` line that show() writes
// into every window resolves without a plugin search on disk.
Q_IMPORT_QML_PLUGIN(VeltranoPlugin)

using namespace Qt::StringLiterals;

namespace {

// A 24 by 24 SVG whose single rect covers 2 to 22 on both axes. The host replies with it in the
// resource tests, and resourceIconsDrawn samples the centre pixel: 12,12 lies inside the rect, so
// an untinted icon reads back exactly #e65100 there.
const QString kSquare = QString::fromUtf8("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24' width='24' "
                                          "height='24'><rect x='2' y='2' width='20' height='20' fill='#e65100'/></svg>");

// Saves each screenshot beside the test executable under a fixed name, so later runs overwrite
// earlier ones. Data-driven tests build the name from their data tag so that rows do not overwrite
// each other.
QString screenshotPath(const QString &name) { return QCoreApplication::applicationDirPath() + u'/' + name; }

using view::findItem;

using view::centreOf;

// Compares only red, green and blue and ignores alpha, because pixels grabbed from the window are
// already composited and opaque. The default tolerance of 3 per channel absorbs blending and
// rounding. For example, #212121 against a drawn #232323 passes with a difference of 2.
bool near(const QColor &a, const QColor &b, int tolerance = 3)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance &&
           qAbs(a.blue() - b.blue()) <= tolerance;
}

} // namespace

// Every test gets a fresh host, QML engine and window from init() and cleanup(). Helpers such as
// item(), type() and click() all act on the window that the last show() built, so show() must
// succeed before they are used.
class TestSmallPieces : public QObject {
    Q_OBJECT
    std::unique_ptr<FakeHost> host;
    // Recreated in every init(), so a component or import cache from one test never carries over
    // into the next.
    std::unique_ptr<QQmlEngine> engine;
    // Owns the root object from the last show(). Resetting it destroys the previous window, and
    // cleanup() does this before the engine that created it goes away.
    std::unique_ptr<QQuickWindow> window;

    // Shows a window holding `body` (QML) and waits until it is drawn.
    QQuickWindow *show(const QString &body, int width = 360, int height = 480)
    {
        // Tied to the per-test engine, so the import path added in init() applies when the
        // module's own views are resolved.
        QQmlComponent component(engine.get());
        // The body is substituted last, after width and height have filled %1 and %2. Because of
        // that order, any %-digit text inside the QML body is never taken as a placeholder. The
        // Material import lets bodies set Material.theme, as dialogButtonLooks does.
        const QString qml = u"import QtQuick\nimport QtQuick.Controls\nimport QtQuick.Controls.Material\n"
                            u"import Veltrano\nApplicationWindow {\nwidth: %1; height: %2; visible: true\n%3\n}"_s
                                .arg(width)
                                .arg(height)
                                .arg(body);
        // The qrc URL gives the inline QML a base location for resolving relative references and
        // for naming the source in error messages.
        component.setData(qml.toUtf8(), QUrl(u"qrc:/test/Window.qml"_s));
        // If creation fails, or the root is not a QQuickWindow, the cast yields null and window is
        // emptied. Callers therefore wrap show() in QVERIFY.
        window.reset(qobject_cast<QQuickWindow *>(component.create()));
        if (!window) {
            // Prints the component's QML errors so that a failing QVERIFY(show(...)) shows the
            // reason instead of a bare false.
            qWarning() << component.errors();
            return nullptr;
        }
        (void)QTest::qWaitForWindowExposed(window.get());
        return window.get();
    }
    // Returns null when no window exists, so a lookup after a failed show() reports a failed check
    // rather than dereferencing an empty pointer. Names are the objectName strings set in the QML
    // bodies.
    QQuickItem *item(const QString &name) const { return window ? findItem(window->contentItem(), name) : nullptr; }
    void type(const QString &text)
    {
        // Sends each character as a key click to the window, so a focused field must already have
        // active focus. The toLatin1 conversion limits this helper to plain text such as the ASCII
        // that the tests type.
        for (const QChar c : text) QTest::keyClick(window.get(), c.toLatin1());
    }
    void click(QQuickItem *target)
    {
        // Clicks with the left button and no modifiers at the item's centre mapped into window
        // coordinates. A hidden or zero-sized item is still clicked at that point.
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, centreOf(target).toPoint());
    }

private slots:
    // The order matters. The new host must exist before MC::init receives its UI channel. The
    // theme is reset, set to LIGHT and announced so every listener re-reads it. The Toast
    // singleton outlives each test, so it is dismissed. SvgCache is cleared so that its parse and
    // render counts start from zero.
    void init()
    {
        host = std::make_unique<FakeHost>();
        MC::init(host->uiChannel());
        Messages::registerInbound();
        // Clears any translations left by an earlier test, so the texts the tests compare, such as
        // CLOSE, are looked up fresh.
        Translation::systemTranslations.clear();
        ConfigTheme::resetForTest();
        ConfigTheme::baseTheme = u"LIGHT"_s;
        // Emitting changed makes views and states that follow the configuration theme pick up the
        // reset values, rather than keep colours from the previous test.
        emit ConfigTheme::notifier()->changed();
        // Toast is a process-wide singleton, so a toast from the previous test could still be
        // shown and its timer still running.
        Toast::instance()->dismiss();
        // resourceIconsOfOneIdShareOneHostCall expects a render count of exactly 1, which only
        // holds when the cache and its counters start empty.
        SvgCache::clear();
        engine = std::make_unique<QQmlEngine>();
        // The module's own views are found through its qmldir.
        engine->addImportPath(u"qrc:/"_s);
    }
    // Tears down in the reverse order of creation: first the window whose objects the engine
    // created, then the engine, then the host that MC was initialised with.
    void cleanup()
    {
        window.reset();
        engine.reset();
        host.reset();
    }

    // ---- the toast ----

    // A page's view finds the navigator that drives its stack; a stack that
    // nobody drives gets one of its own; outside any stack, the root's.
    void navigatorOfAView()
    {
        // The outer stack's initial item holds an inner stack whose own initial item is "deep".
        // The item "loose" sits outside both stacks, and the Navigator object is a child of the
        // window rather than of any stack.
        QVERIFY(show(u"StackView { objectName: \"outer\"; anchors.fill: parent\n"
                     u"  initialItem: Item { StackView { objectName: \"inner\"; anchors.fill: parent\n"
                     u"    initialItem: Item { objectName: \"deep\" } } } }\n"
                     u"Item { objectName: \"loose\" }\n"
                     u"Navigator { objectName: \"outerNavigator\" }"_s));
        // The navigator is looked up with findChild on the window because the lookup does not need
        // it to be a visual item.
        auto *outerNavigator = window->findChild<Navigator *>(u"outerNavigator"_s);
        QVERIFY(outerNavigator);
        // Retried because the nested initial items of the stacks may appear only after the window
        // has been shown.
        QTRY_VERIFY(item(u"deep"_s));
        QQuickItem *outer = item(u"outer"_s);
        QQuickItem *inner = item(u"inner"_s);
        // Binds the outer navigator to the outer stack by hand. The inner stack's parent item then
        // resolves to that navigator.
        outerNavigator->setView(outer);
        QCOMPARE(Navigator::of(inner->parentItem()), outerNavigator);
        // The inner stack has no navigator yet: it gets one, then the same one again.
        Navigator *innerNavigator = Navigator::of(item(u"deep"_s));
        QVERIFY(innerNavigator && innerNavigator != outerNavigator);
        QCOMPARE(innerNavigator->view(), inner);
        QCOMPARE(Navigator::of(item(u"deep"_s)), innerNavigator);
        // A navigator that goes takes its entry along.
        delete innerNavigator;
        Navigator *again = Navigator::of(item(u"deep"_s));
        QVERIFY(again && again != outerNavigator);
        QCOMPARE(again->view(), inner);
        // An item in no stack falls back to the root navigator.
        QCOMPARE(Navigator::of(item(u"loose"_s)), Navigator::root());
    }

    void aNewToastReplacesTheShownOneAtOnce()
    {
        // The toast box and its text are found by the objectNames "toast" and "toastText" inside
        // ToastView, and the box is hidden until a message arrives.
        QVERIFY(show(u"ToastView { anchors.fill: parent }"_s));
        auto *box = item(u"toast"_s);
        auto *text = item(u"toastText"_s);
        QVERIFY(box && text);
        QVERIFY(!box->isVisible());

        // Checked without QTRY: the box must be visible as soon as Messages::show returns.
        Messages::show(u"Heating switched on"_s);
        QVERIFY(box->isVisible());
        QCOMPARE(text->property("text").toString(), u"Heating switched on"_s);
        // An error arriving while a toast is shown replaces its text at once; nothing waits for
        // the first toast to run out.
        Messages::error(u"Controller not reachable"_s);
        QCOMPARE(text->property("text").toString(), u"Controller not reachable"_s);
        // One toast box in the window, at the bottom, 50 pixels up, with rounded corners of 20.
        QCOMPARE(box->property("radius").toReal(), 20.0);
        // The default gravity is the bottom, with the box's bottom edge 50 pixels above the
        // window's. With the 480-high window this is y 430.
        QCOMPARE(box->y() + box->height(), window->height() - 50);
        // Horizontally centred within a pixel. In the 360-wide window the box centre is at x 180.
        QVERIFY(qAbs(centreOf(box).x() - window->width() / 2.0) <= 1);
        // Waits until grabWindow returns a real image, because it can be null before the first
        // frame has been rendered.
        QVERIFY(QTest::qWaitFor([&] { return !window->grabWindow().isNull(); }));
        QVERIFY(window->grabWindow().save(screenshotPath(u"toast_error.png"_s)));
    }

    void aToastStaysItsWholeTimeEvenWhenItReplacedAnother()
    {
        QVERIFY(show(u"ToastView { anchors.fill: parent }"_s));
        auto *box = item(u"toast"_s);
        QElapsedTimer clock;
        clock.start();
        // Timeline: First is shown at about 0 ms and Second at about 2000 ms. The check at about
        // 4500 ms falls after First's 4 seconds would have ended, so Second must still be up.
        Messages::show(u"First"_s);
        QTest::qWait(2000);
        Messages::show(u"Second"_s);
        const qint64 secondAt = clock.elapsed();
        // The first toast's 4 seconds run out here: the second stays.
        QTest::qWait(2500);
        QVERIFY(Toast::instance()->shown());
        QCOMPARE(Toast::instance()->text(), u"Second"_s);
        QVERIFY(box->isVisible());
        // Second ends about 4000 ms after it appeared, at roughly 6000 ms on this clock. The 3000
        // ms timeout leaves room for slow machines.
        QTRY_VERIFY_WITH_TIMEOUT(!Toast::instance()->shown(), 3000);
        const qint64 shownFor = clock.elapsed() - secondAt;
        // Its own whole time (a busy machine may only make it longer).
        QVERIFY2(shownFor >= 3950, qPrintable(QString::number(shownFor)));
        QVERIFY(!box->isVisible());
    }

    void toastsAtTheTop()
    {
        QVERIFY(show(u"ToastView { anchors.fill: parent }"_s));
        // Shown with an explicit one-second duration, top gravity and red-on-white colours. QTRY
        // then waits up to 3000 ms for it to hide.
        Toast::instance()->show(u"Top"_s, std::chrono::milliseconds(1000), Toast::TOP, Qt::red, Qt::white);
        auto *box = item(u"toast"_s);
        // Top gravity mirrors the bottom case: the box's top edge is 50 pixels below the window's
        // top.
        QCOMPARE(box->y(), 50.0);
        QVERIFY(Toast::instance()->atTop());
        QTRY_VERIFY_WITH_TIMEOUT(!box->isVisible(), 3000);
    }

    void hostMessagesShowToasts_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("level");
        // An empty string stands for a colour that the configuration leaves unset, and becomes
        // std::nullopt in the test.
        QTest::addColumn<QString>("configBackground"); // "" = left out by the configuration
        QTest::addColumn<QString>("configForeground");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QColor>("foreground");
        // The plain show path ignores the configured warning colours. It uses black at 87 %
        // opacity (qRound(221.85) is 222 alpha) with white text, and logs at info level.
        QTest::newRow("show") << u"messages::show"_s << u"info"_s << u"#00ff00"_s << u"#0000ff"_s
                              << QColor(0, 0, 0, qRound(255 * 0.87)) << QColor(Qt::white);
        // Errors log at warn level and use the configuration's warning colours when they are set.
        QTest::newRow("error, configuration's colours") << u"messages::error"_s << u"warn"_s << u"#ffd600"_s
                                                        << u"#212121"_s << QColor(0xff, 0xd6, 0x00) << QColor(0x21, 0x21, 0x21);
        // With no warning colours configured, errors fall back to #A0000C with white text.
        QTest::newRow("error, colours left out") << u"messages::error"_s << u"warn"_s << QString() << QString()
                                                 << QColor(0xA0, 0x00, 0x0C) << QColor(Qt::white);
    }
    void hostMessagesShowToasts()
    {
        QFETCH(QString, method);
        QFETCH(QString, level);
        QFETCH(QString, configBackground);
        QFETCH(QString, configForeground);
        QFETCH(QColor, background);
        QFETCH(QColor, foreground);
        // An unset configuration colour is modelled as std::nullopt rather than an invalid QColor.
        ConfigTheme::warningBackgroundColor =
            configBackground.isEmpty() ? std::nullopt : std::optional<QColor>(QColor(configBackground));
        ConfigTheme::warningForegroundColor =
            configForeground.isEmpty() ? std::nullopt : std::optional<QColor>(QColor(configForeground));
        // The window is white so that the colour drawn through the translucent box can be computed
        // from its alpha.
        QVERIFY(show(u"color: \"white\"\nToastView { anchors.fill: parent }"_s));

        // The fake host calls the UI method by name with the message text, as the host side would.
        // The reply must be a success carrying no value.
        const auto reply = host->callUi(method, u"Boiler maintenance due"_s);
        QCOMPARE(int(reply.kind), int(host::MethodResult::Kind::Success));
        QVERIFY(reply.value.isNull());
        QVERIFY(host->waitForLog(level, u"Boiler maintenance due"_s));
        QVERIFY(Toast::instance()->shown());
        QCOMPARE(Toast::instance()->text(), u"Boiler maintenance due"_s);
        QCOMPARE(Toast::instance()->gravity(), Toast::BOTTOM);
        QCOMPARE(Toast::instance()->background(), background);
        QCOMPARE(Toast::instance()->foreground(), foreground);

        // Drawn in those colours: the box over the white window, and the text colour.
        auto *box = item(u"toast"_s);
        // Retried because the box animates towards its new colour. The text colour is compared
        // once the box has arrived.
        QTRY_COMPARE(box->property("color").value<QColor>(), background); // after the colour animation
        QCOMPARE(item(u"toastText"_s)->property("color").value<QColor>(), foreground);
        const QImage shot = window->grabWindow();
        // Samples 4 pixels below the box's top edge at its horizontal centre, a point inside the
        // box.
        const QPointF inBox = box->mapToScene(QPointF(box->width() / 2, 4));
        const QColor drawn = shot.pixelColor(inBox.toPoint());
        // This is alpha blending over white. For the show row, alpha is 222/255 and red is 0, so
        // 0·a + 255·(1−a) is 33 on each channel, and the expected pixel is #212121. Opaque error
        // colours come out unchanged.
        const double a = background.alphaF();
        const QColor expected(qRound(background.red() * a + 255 * (1 - a)), qRound(background.green() * a + 255 * (1 - a)),
                              qRound(background.blue() * a + 255 * (1 - a)));
        QVERIFY2(near(drawn, expected), qPrintable(drawn.name() + u" != "_s + expected.name()));
        // The data tag becomes a file name by turning each run of non-letters into one underscore.
        // For example, "error, configuration's colours" becomes "error_configuration_s_colours".
        QString tag = QString::fromLatin1(QTest::currentDataTag());
        tag.replace(QRegularExpression(u"[^A-Za-z]+"_s), u"_"_s);
        QVERIFY(shot.save(screenshotPath(u"toast_%1.png"_s.arg(tag))));
    }

    void errorsShowTheirOwnMessage_data()
    {
        QTest::addColumn<bool>("asError");
        QTest::newRow("error") << true;
        QTest::newRow("show") << false;
    }
    void errorsShowTheirOwnMessage()
    {
        QFETCH(bool, asError);
        // Each exception is shown through the chosen path, and the toast text is read straight
        // after the call. This checks that the toast shows the exception's own message for host
        // errors, channel errors and standard exceptions alike.
        const auto shown = [&](const std::exception_ptr &e) {
            if (asError) Messages::error(e);
            else Messages::show(e);
            return Toast::instance()->text();
        };
        QCOMPARE(shown(std::make_exception_ptr(HostError(u"Controller offline"_s))), u"Controller offline"_s);
        QCOMPARE(shown(std::make_exception_ptr(ChannelError(u"Link closed"_s))), u"Link closed"_s);
        QCOMPARE(shown(std::make_exception_ptr(std::runtime_error("Out of range"))), u"Out of range"_s);
        // Only the first message's log line is checked: warn for errors, info for show.
        QVERIFY(host->waitForLog(asError ? u"warn"_s : u"info"_s, u"Controller offline"_s));
    }

    void messageLinesNameTheCaller()
    {
        // The logged prefix carries the file name and the line of this call. The __LINE__ - 1 on
        // the next line assumes the two stay adjacent.
        Messages::show(u"From the caller"_s);
        const int line = __LINE__ - 1;
        QVERIFY(host->waitForLog(u"info"_s, u"[test_small_pieces.cpp:%1] From the caller"_s.arg(line)));
    }

    // ---- the message dialog and its button ----

    void messageDialog_data()
    {
        QTest::addColumn<QString>("baseTheme");
        // A null QString means no title at all. The dialog then shows an empty title, and the log
        // has only the message.
        QTest::addColumn<QString>("title"); // null: no title
        QTest::addColumn<QString>("logged");
        QTest::addColumn<QColor>("buttonText");
        // With a title, the info log holds the title, a newline and then the message.
        QTest::newRow("light, with title") << u"LIGHT"_s << u"Alarm 12"_s << u"Alarm 12\nFlow temperature too high"_s
                                           << QColor(Qt::black);
        QTest::newRow("dark, without title") << u"DARK"_s << QString() << u"Flow temperature too high"_s
                                             << QColor(Qt::white);
    }
    void messageDialog()
    {
        QFETCH(QString, baseTheme);
        QFETCH(QString, title);
        QFETCH(QString, logged);
        QFETCH(QColor, buttonText);
        // The base theme is changed before show() and announced, so the dialog is created already
        // themed.
        ConfigTheme::baseTheme = baseTheme;
        emit ConfigTheme::notifier()->changed();
        QVERIFY(show(u"color: \"#9e9e9e\""_s, 360, 320));

        // The QPointer turns null once the dialog object is deleted, which is how the test sees it
        // close.
        QPointer<QObject> dialog = Messages::showMessageDialog(
            u"Flow temperature too high"_s, window->contentItem(),
            title.isNull() ? std::nullopt : std::optional<QString>(title));
        QVERIFY(dialog);
        QVERIFY(host->waitForLog(u"info"_s, logged));
        // The newest info line must end with "] " followed by the logged text, that is, the caller
        // prefix and nothing after the message.
        QVERIFY(host->logs(u"info"_s).constLast().endsWith(u"] "_s + logged));
        QTRY_VERIFY(dialog->property("opened").toBool());
        QCOMPARE(dialog->property("title").toString(), title.isNull() ? QString(u""_s) : title);
        QCOMPARE(item(u"messageText"_s)->property("text").toString(), u"Flow temperature too high"_s);
        // Themed by the configuration: the button's text is black on light, white on dark.
        auto *close = item(u"closeButton"_s);
        QVERIFY(close);
        // The button's label is compared as CLOSE, in upper case.
        QCOMPARE(close->property("text").toString(), u"CLOSE"_s);
        QCOMPARE(findItem(close, u"dialogButtonText"_s)->property("color").value<QColor>(), buttonText);
        // A dialog button is at least 88 wide.
        QVERIFY(close->width() >= 88);
        QVERIFY(window->grabWindow().save(
            screenshotPath(u"message_dialog_%1.png"_s.arg(baseTheme.toLower()))));

        click(close);
        QTRY_VERIFY(dialog.isNull()); // closed and gone
    }

    void messageDialogWithoutAWindowOnlyLogs()
    {
        // Without a parent item the call returns null. The message is still logged at info,
        // together with a warning that no window was available.
        QVERIFY(!Messages::showMessageDialog(u"Nowhere to go"_s));
        QVERIFY(host->waitForLog(u"info"_s, u"Nowhere to go"_s));
        QVERIFY(host->waitForLog(u"warn"_s, u"No window to show the message dialog on"_s));
    }

    void dialogButtonLooks_data()
    {
        QTest::addColumn<bool>("light");
        QTest::addColumn<bool>("shrink");
        QTest::addColumn<QColor>("text");
        QTest::addColumn<QColor>("highlight");
        QTest::addColumn<QColor>("splash");
        QTest::addColumn<int>("minWidth");
        // The highlight and splash alphas are fractions of 255. Light uses 31 (about 12 %) and 97
        // (about 38 %) of black. Dark uses 77 (about 30 %) and 179 (about 70 %) of white.
        QTest::newRow("light") << true << false << QColor(Qt::black) << QColor(0, 0, 0, 31) << QColor(0, 0, 0, 97) << 88;
        QTest::newRow("dark") << false << false << QColor(Qt::white) << QColor(255, 255, 255, 77)
                              << QColor(255, 255, 255, 179) << 88;
        // Shrinking changes only the minimum width, from 88 down to 20; the colours match the
        // light row.
        QTest::newRow("light, shrunken") << true << true << QColor(Qt::black) << QColor(0, 0, 0, 31)
                                         << QColor(0, 0, 0, 97) << 20;
    }
    void dialogButtonLooks()
    {
        QFETCH(bool, light);
        QFETCH(bool, shrink);
        QFETCH(QColor, text);
        QFETCH(QColor, highlight);
        QFETCH(QColor, splash);
        QFETCH(int, minWidth);
        // The style is first checked as plain data, then against the QML DialogButton, which must
        // agree with it.
        const DialogButtonStyle style = Buttons::dialogButton(light, shrink);
        QCOMPARE(style.textColor, text);
        QCOMPARE(style.highlightColor, highlight);
        QCOMPARE(style.splashColor, splash);
        QCOMPARE(style.minWidth, minWidth);

        // The view follows the theme it stands in and its shrink flag.
        QVERIFY(show(u"Pane { anchors.fill: parent; Material.theme: %1\n"
                     u"DialogButton { objectName: \"button\"; text: \"OK\"; shrink: %2 } }"_s
                         .arg(light ? u"Material.Light"_s : u"Material.Dark"_s, shrink ? u"true"_s : u"false"_s),
                     200, 100));
        auto *button = item(u"button"_s);
        QCOMPARE(findItem(button, u"dialogButtonText"_s)->property("color").value<QColor>(), text);
        // A shrunken button fits its "OK" text: narrower than 88 but at least 20, and 36 high.
        // Otherwise it is exactly 88 by 48.
        if (shrink) {
            QVERIFY(button->width() < 88);
            QVERIFY(button->width() >= 20);
            QCOMPARE(button->height(), 36.0);
        } else {
            QCOMPARE(button->width(), 88.0);
            QCOMPARE(button->height(), 48.0);
        }
        // Pressed: the highlight shows.
        QTest::mousePress(window.get(), Qt::LeftButton, {}, centreOf(button).toPoint());
        QTRY_VERIFY(button->property("down").toBool());
        QTest::qWait(350);
        QVERIFY(window->grabWindow().save(screenshotPath(
            u"dialog_button_%1%2_pressed.png"_s.arg(light ? u"light"_s : u"dark"_s, shrink ? u"_shrunken"_s : u""_s))));
        // Released at the end so the button does not stay down.
        QTest::mouseRelease(window.get(), Qt::LeftButton, {}, centreOf(button).toPoint());
    }

    // ---- the scrollbar ----

    void scrollbarShowsWhileScrollingAndFadesAfter()
    {
        // Two 150 by 200 scrollbars sit side by side. The short list has 3 rows of 40 (120 pixels,
        // which fits), and the long list has 50 rows of 40 (2000 pixels).
        QVERIFY(show(u"Row {\n"
                     u"UniversalScrollbar { objectName: \"short\"; width: 150; height: 200\n"
                     u"  ListView { objectName: \"shortList\"; anchors.fill: parent; model: 3\n"
                     u"    delegate: Rectangle { width: 150; height: 40; color: index % 2 ? \"#eeeeee\" : \"#cccccc\" } } }\n"
                     u"UniversalScrollbar { objectName: \"long\"; width: 150; height: 200\n"
                     u"  ListView { objectName: \"longList\"; anchors.fill: parent; model: 50\n"
                     u"    delegate: Rectangle { width: 150; height: 40; color: index % 2 ? \"#eeeeee\" : \"#cccccc\" } } }\n"
                     u"}"_s,
                     300, 200));
        auto *shortThumb = findItem(item(u"short"_s), u"scrollbarThumb"_s);
        auto *longThumb = findItem(item(u"long"_s), u"scrollbarThumb"_s);
        auto *shortList = item(u"shortList"_s);
        auto *longList = item(u"longList"_s);
        QVERIFY(shortThumb && longThumb && shortList && longList);
        QVERIFY(!shortThumb->isVisible());
        QVERIFY(!longThumb->isVisible());

        // Content that fits never shows the bar, whatever moves it.
        shortList->setProperty("contentY", 30);
        // The drag runs inside the short list, which spans x 0 to 150. It goes from y 150 up to 40
        // in 10-pixel steps.
        QTest::mousePress(window.get(), Qt::LeftButton, {}, QPoint(75, 150));
        for (int y = 140; y > 40; y -= 10) QTest::mouseMove(window.get(), QPoint(75, y), 10);
        QTest::mouseRelease(window.get(), Qt::LeftButton, {}, QPoint(75, 40));
        QTest::qWait(300);
        QCOMPARE(shortThumb->opacity(), 0.0);
        QVERIFY(!shortThumb->isVisible());

        // A list that scrolls shows it at once, 4 wide at the right edge.
        auto *state = item(u"long"_s)->findChild<UniversalScrollbarState *>();
        QVERIFY(state);
        longList->setProperty("contentY", 400);
        // Checked without waiting: a scroll on a list that can scroll shows the bar synchronously.
        QVERIFY(state->shown());
        QCOMPARE(longThumb->width(), 4.0);
        // The thumb is 4 wide and hugs the right edge: 150 − 4 gives x 146.
        QCOMPARE(longThumb->x(), 146.0);
        // 200 of 2000 pixels seen, 400 scrolled of 1800: a 20 long thumb, 400/1800 down the free track.
        QCOMPARE(longThumb->height(), 20.0);
        // The free track is 200 − 20 = 180 pixels. The offset is 400/1800 of it, that is 40.
        QVERIFY(qAbs(longThumb->y() - 400.0 / 1800 * 180) < 0.01);
        QCOMPARE(longThumb->property("color").value<QColor>(), QColor(Qt::black));

        // Moving on keeps it up; it fades 500 ms after the last movement.
        for (int step = 1; step <= 4; ++step) {
            QTest::qWait(200);
            QVERIFY(state->shown());
            longList->setProperty("contentY", 400 + 40 * step);
        }
        QElapsedTimer clock;
        clock.start();
        // The clock starts after the last move. The thumb must reach full opacity within 400 ms of
        // it.
        QTRY_COMPARE_WITH_TIMEOUT(longThumb->opacity(), 1.0, 1000); // faded in within 250 ms
        QVERIFY(clock.elapsed() < 400);
        QVERIFY(window->grabWindow().save(screenshotPath(u"scrollbar_shown.png"_s)));
        // Waits until 400 ms after the last move. That is still under the 500 ms delay, so the
        // thumb must stay fully shown.
        QTest::qWait(400 - int(clock.elapsed()));
        QCOMPARE(longThumb->opacity(), 1.0);
        QVERIFY(state->shown());
        QTRY_VERIFY_WITH_TIMEOUT(!state->shown(), 1000);
        const qint64 fadedAt = clock.elapsed();
        // The hide must come between 480 and 800 ms after the last move. This allows timer slack
        // around the 500 ms delay without accepting an early hide.
        QVERIFY2(fadedAt >= 480 && fadedAt < 800, qPrintable(QString::number(fadedAt)));
        QTRY_COMPARE_WITH_TIMEOUT(longThumb->opacity(), 0.0, 1000);
        QVERIFY(!longThumb->isVisible());
        QVERIFY(window->grabWindow().save(screenshotPath(u"scrollbar_faded.png"_s)));
    }

    void scrollbarThumb_data()
    {
        QTest::addColumn<double>("pixels");
        QTest::addColumn<double>("minExtent");
        QTest::addColumn<double>("maxExtent");
        QTest::addColumn<double>("viewport");
        QTest::addColumn<double>("length");
        QTest::addColumn<double>("offset");
        // Content length is maxExtent − minExtent + viewport = 800 here. The thumb length is
        // 200·200/800 = 50, and the free track is 150. So the middle row (300 of 600) sits at 75,
        // and the bottom row at 150.
        QTest::newRow("top") << 0.0 << 0.0 << 600.0 << 200.0 << 50.0 << 0.0;
        QTest::newRow("middle") << 300.0 << 0.0 << 600.0 << 200.0 << 50.0 << 75.0;
        QTest::newRow("bottom") << 600.0 << 0.0 << 600.0 << 200.0 << 50.0 << 150.0;
        // 200·200/100000 gives 0.4 pixels, and the expectation clamps it up to 18.
        QTest::newRow("long content: no shorter than 18") << 0.0 << 0.0 << 99800.0 << 200.0 << 18.0 << 0.0;
        // Overscrolling by 50 of the 200-pixel viewport shortens the thumb by a quarter, from 50
        // to 37.5. It stays at the end it was pulled past, so past the bottom the offset is 200 −
        // 37.5 = 162.5.
        QTest::newRow("pulled past the top: shorter, at the top") << -50.0 << 0.0 << 600.0 << 200.0 << 37.5 << 0.0;
        QTest::newRow("pulled past the bottom") << 650.0 << 0.0 << 600.0 << 200.0 << 37.5 << 162.5;
        // The offset counts from minExtent, so pixels equal to a minExtent of 100 is the top.
        QTest::newRow("origin not at 0") << 100.0 << 100.0 << 700.0 << 200.0 << 50.0 << 0.0;
        // With maxExtent equal to minExtent there is nothing to scroll, and both length and offset
        // are 0.
        QTest::newRow("nothing to scroll") << 0.0 << 0.0 << 0.0 << 200.0 << 0.0 << 0.0;
    }
    void scrollbarThumb()
    {
        QFETCH(double, pixels);
        QFETCH(double, minExtent);
        QFETCH(double, maxExtent);
        QFETCH(double, viewport);
        QFETCH(double, length);
        QFETCH(double, offset);
        // thumb is a pure function of position, extents and viewport, so it is tested without any
        // view. The exact QCOMPARE works because the expected values are exactly representable as
        // doubles.
        const auto [l, o] = UniversalScrollbarState::thumb({pixels, minExtent, maxExtent, viewport});
        QCOMPARE(l, length);
        QCOMPARE(o, offset);
    }

    // ---- the size reporter ----

    void measureSizeReportsTheFirstSizeThenOnlyChanges()
    {
        QVERIFY(show(u"MeasureSize { objectName: \"measure\"\n"
                     u"  Rectangle { objectName: \"inner\"; width: 10; height: 20; color: \"teal\" } }"_s));
        auto *measure = item(u"measure"_s);
        auto *inner = item(u"inner"_s);
        // The connection is made by the signal's string signature, so the change(QSizeF) signature
        // must match the QML-side signal exactly.
        QSignalSpy changes(measure, SIGNAL(change(QSizeF)));
        // The first size arrives once, after layout, and the measuring item takes on its child's
        // size.
        QTRY_COMPARE(changes.size(), 1);
        QCOMPARE(changes.at(0).at(0).toSizeF(), QSizeF(10, 20));
        QCOMPARE(measure->width(), 10.0); // it takes the child's size
        QCOMPARE(measure->height(), 20.0);

        // Setting the same 10 by 20 again and forcing a frame must not produce a second report.
        inner->setWidth(10);
        inner->setHeight(20);
        window->update();
        QTest::qWait(100);
        QCOMPARE(changes.size(), 1);

        // Reported after the frame, not while laying out; several changes before it count once.
        inner->setWidth(30);
        inner->setWidth(40);
        inner->setHeight(25);
        QCOMPARE(changes.size(), 1);
        QTRY_COMPARE(changes.size(), 2);
        QCOMPARE(changes.at(1).at(0).toSizeF(), QSizeF(40, 25));
        QTest::qWait(100);
        QCOMPARE(changes.size(), 2);
        // oldSize keeps the last size reported, which is what the next change is compared against.
        QCOMPARE(measure->property("oldSize").toSizeF(), QSizeF(40, 25));
    }

    // ---- the upper-case formatter ----

    void upperCaseKeepsTheSelection_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<QString>("upper");
        QTest::addColumn<int>("newStart");
        QTest::addColumn<int>("newEnd");
        // Each row gives the text and the selection before upper-casing, and the expected result
        // and selection after it. For plain ASCII, offsets stay the same.
        QTest::newRow("cursor at the end") << u"c-abcd"_s << 6 << 6 << u"C-ABCD"_s << 6 << 6;
        QTest::newRow("cursor in the middle") << u"C-ABxD"_s << 5 << 5 << u"C-ABXD"_s << 5 << 5;
        QTest::newRow("selection") << u"h-1234-abcd"_s << 2 << 6 << u"H-1234-ABCD"_s << 2 << 6;
        QTest::newRow("already upper") << u"ABC"_s << 1 << 1 << u"ABC"_s << 1 << 1;
        QTest::newRow("empty") << u""_s << 0 << 0 << u""_s << 0 << 0;
        // Upper case of ß is two letters: the cursor stays after the same characters.
        QTest::newRow("longer in upper case") << u"straße"_s << 6 << 6 << u"STRASSE"_s << 7 << 7;
        QTest::newRow("before the longer letter") << u"straße"_s << 2 << 2 << u"STRASSE"_s << 2 << 2;
    }
    void upperCaseKeepsTheSelection()
    {
        QFETCH(QString, text);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(QString, upper);
        QFETCH(int, newStart);
        QFETCH(int, newEnd);
        // Called statically with an empty old value. Only the new value's text and selection
        // decide the result.
        const auto value = UpperCaseTextFormatter::formatEditUpdate({}, {text, start, end});
        QCOMPARE(value.text, upper);
        QCOMPARE(value.selectionStart, newStart);
        QCOMPARE(value.selectionEnd, newEnd);
    }

    void upperCaseWhileTyping()
    {
        // The formatter is installed as the TextField's validator, so it upper-cases real key
        // input as it arrives.
        QVERIFY(show(u"TextField { objectName: \"field\"; width: 300; focus: true; validator: UpperCaseTextFormatter {} }"_s));
        auto *field = item(u"field"_s);
        // The window is activated and focus is forced, otherwise the key clicks from type() reach
        // no field.
        window->requestActivate();
        field->forceActiveFocus();
        QTRY_VERIFY(field->hasActiveFocus());
        type(u"c-abcd"_s);
        QCOMPARE(field->property("text").toString(), u"C-ABCD"_s);
        QCOMPARE(field->property("cursorPosition").toInt(), 6);
        // Typing in the middle leaves the cursor right after the new letter.
        field->setProperty("cursorPosition", 3);
        type(u"x"_s);
        QCOMPARE(field->property("text").toString(), u"C-AXBCD"_s);
        QCOMPARE(field->property("cursorPosition").toInt(), 4);
    }

    // ---- resource icons ----

    void resourceIconSources_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("asset"); // empty: asked from the host
        // Ids beginning with "internal/" load from the qrc assets, and ".svg" is appended only
        // when it is missing. Any other id, including one that merely contains "internal/" further
        // in, is asked from the host.
        QTest::newRow("internal without extension") << u"internal/timelapse"_s << u"qrc:/assets/internal/timelapse.svg"_s;
        QTest::newRow("internal with extension") << u"internal/playlist_edit.svg"_s
                                                 << u"qrc:/assets/internal/playlist_edit.svg"_s;
        QTest::newRow("host resource") << u"icons/pump"_s << QString();
        QTest::newRow("internal, not at the start") << u"my/internal/pump"_s << QString();
    }
    void resourceIconSources()
    {
        QFETCH(QString, id);
        QFETCH(QString, asset);
        // Every resources::get call on the fake host is answered with kSquare.
        host->reply(u"resources::get"_s, kSquare);
        QVERIFY(show(u"ResourceIcon { objectName: \"icon\"; width: 48; height: 48; resourceId: \"%1\" }"_s.arg(id)));
        auto *icon = item(u"icon"_s);
        auto *state = icon->findChild<ResourceIconState *>();
        auto *picture = qobject_cast<SvgPicture *>(item(u"resourcePicture"_s));
        QVERIFY(state && picture);
        if (asset.isEmpty()) {
            QVERIFY(host->waitForCall(u"resources::get"_s));
            // The host is asked with the resource id itself as the argument. The SVG text arrives
            // asynchronously, hence the QTRY.
            QCOMPARE(host->calls().constLast().argText, id);
            QTRY_COMPARE(state->svgText(), kSquare);
        } else {
            QCOMPARE(state->source(), QUrl(asset));
            // Asset ids must resolve to a qrc URL without any host call.
            QCOMPARE(host->count(u"resources::get"_s), 0);
        }
        QVERIFY(picture->ready());
        QTRY_VERIFY(!picture->image().isNull());
        QVERIFY(icon->property("loaded").toBool());
    }

    void resourceIconWithoutAnId()
    {
        QVERIFY(show(u"ResourceIcon { objectName: \"icon\"; width: 24; height: 24 }"_s));
        // A missing id is logged at debug level only, the icon stays unloaded, and the host is
        // never asked.
        QVERIFY(host->waitForLog(u"debug"_s, u"Null resource icon id"_s));
        QVERIFY(!item(u"icon"_s)->property("loaded").toBool());
        QCOMPARE(host->count(u"resources::get"_s), 0);
    }

    void resourceIconsOfOneIdShareOneHostCall()
    {
        host->reply(u"resources::get"_s, kSquare);
        // Twelve icons with the same id appear at once. They must share one host call, one parse
        // and one render through SvgCache.
        QVERIFY(show(u"Row { Repeater { model: 12; ResourceIcon { width: 24; height: 24; resourceId: \"icons/valve\" } } }"_s));
        QTest::qWait(100);
        QCOMPARE(host->count(u"resources::get"_s), 1);
        QTRY_COMPARE(SvgCache::renderCount(), 1);
        QCOMPARE(SvgCache::parseCount(), 1);
    }

    void aNullAnswerDrawsNothing()
    {
        // The host answers with a null string.
        host->reply(u"resources::get"_s, QString());
        QVERIFY(show(u"ResourceIcon { objectName: \"icon\"; width: 24; height: 24; resourceId: \"icons/none\" }"_s));
        QVERIFY(host->waitForCall(u"resources::get"_s));
        QTest::qWait(50);
        auto *picture = qobject_cast<SvgPicture *>(item(u"resourcePicture"_s));
        QVERIFY(!item(u"icon"_s)->property("loaded").toBool());
        QVERIFY(!picture->ready());
        QVERIFY(picture->image().isNull());
        // A null answer leaves the icon unloaded and the picture without an image, and nothing is
        // logged as a warning.
        QVERIFY(host->logs(u"warn"_s).isEmpty());
    }

    void aLateAnswerForAnEarlierIdIsDropped()
    {
        // Holds resources::get answers until release(), so the id can change while the first
        // request is still open.
        host->hold(u"resources::get"_s);
        QVERIFY(show(u"ResourceIcon { objectName: \"icon\"; width: 24; height: 24; resourceId: \"icons/old\" }"_s));
        auto *icon = item(u"icon"_s);
        auto *state = icon->findChild<ResourceIconState *>();
        QVERIFY(host->waitForCall(u"resources::get"_s));
        icon->setProperty("resourceId", u"icons/new"_s);
        QVERIFY(host->waitForCall(u"resources::get"_s, 2));
        // This first answer belongs to the icons/old request. It must be dropped because the id
        // has since changed, which leaves svgText empty.
        QVERIFY(host->release(u"resources::get"_s, u"<svg xmlns='http://www.w3.org/2000/svg'/>"_s));
        QTest::qWait(50);
        QVERIFY(state->svgText().isEmpty());
        QVERIFY(host->release(u"resources::get"_s, kSquare));
        QTRY_COMPARE(state->svgText(), kSquare);
    }

    void resourceIconColour_data()
    {
        QTest::addColumn<bool>("contrastCheck");
        QTest::addColumn<bool>("iconFullColor");
        // Empty strings stand for colours that the configuration or the icon leaves unset.
        QTest::addColumn<QString>("background"); // configuration's; empty: none
        QTest::addColumn<QString>("iconColor");  // configuration's; empty: none
        QTest::addColumn<QString>("color");      // the icon's; empty: none
        QTest::addColumn<QString>("tint");       // empty: own colours
        // Without the contrast check and without an icon colour, the tint is invalid and the SVG
        // keeps its own colours. A given colour is used as it is.
        QTest::newRow("no check, no colour: own colours") << false << false << u"#ffffff"_s << u"#ffff00"_s << u""_s << u""_s;
        QTest::newRow("no check: the colour as given") << false << false << u"#ffffff"_s << u"#ffff00"_s << u"#ffff00"_s
                                                       << u"#ffff00"_s;
        // With full-colour icons configured, the configured icon colour is not applied, but a
        // colour set on the icon itself is still used.
        QTest::newRow("check, full-colour icons: own colours") << true << true << u"#ffffff"_s << u"#ffff00"_s << u""_s
                                                              << u""_s;
        QTest::newRow("check, full-colour icons keep the colour") << true << true << u"#ffffff"_s << u""_s
                                                                 << u"#1565c0"_s << u"#1565c0"_s;
        // Under the check, yellow on a white background is not readable, so the tint becomes
        // black. A readable blue is kept.
        QTest::newRow("check: icon colour unreadable on white") << true << false << u"#ffffff"_s << u"#ffff00"_s << u""_s
                                                               << u"#000000"_s;
        QTest::newRow("check: a readable colour stays") << true << false << u"#ffffff"_s << u"#ffff00"_s << u"#1565c0"_s
                                                        << u"#1565c0"_s;
        // On a black background with no colours given, the tint becomes white.
        QTest::newRow("check: white on black") << true << false << u"#000000"_s << u""_s << u""_s << u"#ffffff"_s;
        // With no background to check against, the configured icon colour is used unchanged. With
        // nothing configured, the icon keeps its own colours.
        QTest::newRow("check, no background: the icon colour") << true << false << u""_s << u"#808080"_s << u""_s
                                                               << u"#808080"_s;
        QTest::newRow("check, nothing at all: own colours") << true << false << u""_s << u""_s << u""_s << u""_s;
    }
    void resourceIconColour()
    {
        QFETCH(bool, contrastCheck);
        QFETCH(bool, iconFullColor);
        QFETCH(QString, background);
        QFETCH(QString, iconColor);
        QFETCH(QString, color);
        QFETCH(QString, tint);
        const auto optional = [](const QString &hex) {
            return hex.isEmpty() ? std::nullopt : std::optional<QColor>(QColor(hex));
        };
        ConfigTheme::iconFullColor = iconFullColor;
        ConfigTheme::backgroundColor = optional(background);
        ConfigTheme::iconColor = optional(iconColor);
        // A standalone state with no QML. The tint is computed synchronously from the
        // configuration and the setters.
        ResourceIconState state;
        QSignalSpy changes(&state, &ResourceIconState::tintChanged);
        state.setContrastCheck(contrastCheck);
        state.setColor(color.isEmpty() ? QVariant() : QVariant(QColor(color)));
        // An invalid QColor means no tint, that is, the icon's own colours.
        QCOMPARE(state.tint(), tint.isEmpty() ? QColor() : QColor(tint));
        // A new configuration theme recolours it.
        const int before = changes.size();
        emit ConfigTheme::notifier()->changed();
        // Every configuration theme change emits tintChanged exactly once, including rows where
        // the tint stays the same.
        QCOMPARE(changes.size(), before + 1);
    }

    void resourceIconsDrawn()
    {
        host->reply(u"resources::get"_s, kSquare);
        // The white background and readable blue icon colour are set before show(), so the icons
        // are created with this theme already in place.
        ConfigTheme::backgroundColor = QColor(Qt::white);
        ConfigTheme::iconColor = QColor(0x1565c0);
        emit ConfigTheme::notifier()->changed();
        QVERIFY(show(u"color: \"white\"\nRow { spacing: 8; padding: 8\n"
                     u"ResourceIcon { objectName: \"own\"; width: 48; height: 48; resourceId: \"icons/square\" }\n"
                     u"ResourceIcon { objectName: \"checked\"; width: 48; height: 48; resourceId: \"icons/square\"; contrastCheck: true }\n"
                     u"ResourceIcon { objectName: \"asset\"; width: 48; height: 48; resourceId: \"internal/timelapse\"; color: \"#2e7d32\" }\n"
                     u"}"_s,
                     200, 64));
        // Reads the centre pixel of the rendered picture image rather than of a window grab, so
        // the window's background cannot blend in.
        const auto centre = [&](const QString &name) {
            auto *picture = qobject_cast<SvgPicture *>(findItem(item(name), u"resourcePicture"_s));
            return picture->image().pixelColor(picture->image().width() / 2, picture->image().height() / 2);
        };
        QTRY_VERIFY(!qobject_cast<SvgPicture *>(findItem(item(u"checked"_s), u"resourcePicture"_s))->image().isNull());
        // The icon without the contrast check keeps the square's own orange. The checked icon is
        // tinted with the configured blue, which reads on white.
        QCOMPARE(centre(u"own"_s), QColor(0xe6, 0x51, 0x00));
        QCOMPARE(centre(u"checked"_s), QColor(0x15, 0x65, 0xc0));
        QVERIFY(window->grabWindow().save(screenshotPath(u"resource_icons.png"_s)));
    }

    // ---- the scale-to-fit box ----

    void expandAndFit_data()
    {
        QTest::addColumn<QString>("maxHeight");
        QTest::addColumn<double>("childWidth");
        QTest::addColumn<double>("childHeight");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("scale");
        // The Column gives the box a width of 200. Unbounded, a 100 by 50 child is scaled by
        // 200/100 = 2, which makes the box 100 high.
        QTest::newRow("unbounded: full width, proportional height") << u"undefined"_s << 100.0 << 50.0 << 100.0 << 2.0;
        // The scale is the smaller of the width ratio and the height ratio. A bound of 60 on a
        // 50-high child gives min(2, 1.2) = 1.2 and a box 60 high. A bound of 500 is never
        // reached.
        QTest::newRow("bounded height scales to fit") << u"60"_s << 100.0 << 50.0 << 60.0 << 1.2;
        QTest::newRow("bound not reached") << u"500"_s << 100.0 << 50.0 << 100.0 << 2.0;
        // A 50 by 100 child under a bound of 80 gives min(4, 0.8) = 0.8. The child shrinks and the
        // box is 80 high.
        QTest::newRow("tall child shrinks") << u"80"_s << 50.0 << 100.0 << 80.0 << 0.8;
    }
    void expandAndFit()
    {
        QFETCH(QString, maxHeight);
        QFETCH(double, childWidth);
        QFETCH(double, childHeight);
        QFETCH(double, height);
        QFETCH(double, scale);
        // maxHeight is inserted as raw QML, which is why the unbounded row passes the literal text
        // "undefined".
        QVERIFY(show(u"Column { width: 200\n"
                     u"ExpandAndFit { objectName: \"fit\"; maxHeight: %1\n"
                     u"  Rectangle { objectName: \"child\"; width: %2; height: %3; color: \"teal\" } } }"_s.arg(maxHeight)
                         .arg(childWidth)
                         .arg(childHeight)));
        auto *fit = item(u"fit"_s);
        auto *child = item(u"child"_s);
        QCOMPARE(fit->width(), 200.0);
        QVERIFY(qAbs(fit->height() - height) < 0.05);
        // Drawn scaled, centred in the box.
        const QRectF drawn = child->mapRectToItem(fit, QRectF(0, 0, childWidth, childHeight));
        QVERIFY2(qAbs(drawn.width() - childWidth * scale) < 0.1, qPrintable(QString::number(drawn.width())));
        QVERIFY(qAbs(drawn.center().x() - 100) < 0.05);
        QVERIFY(qAbs(drawn.center().y() - height / 2) < 0.05);
    }

    // ---- the check-box row ----

    void leftCheckboxListTile_data()
    {
        QTest::addColumn<QString>("affinity");
        QTest::addColumn<bool>("boxFirst");
        // Leading puts the box before the title. Trailing and platform both put it after the
        // title.
        QTest::newRow("leading") << u"leading"_s << true;
        QTest::newRow("trailing") << u"trailing"_s << false;
        QTest::newRow("platform") << u"platform"_s << false;
    }
    void leftCheckboxListTile()
    {
        QFETCH(QString, affinity);
        QFETCH(bool, boxFirst);
        // The handler stores the value it receives in the tile's received property, so the test
        // can read what a tap asked for. The second tile has no handler at all.
        QVERIFY(show(u"Column { width: 300\n"
                     u"LeftCheckboxListTile { id: tile; objectName: \"tile\"; width: 300; title: \"Living room\";"
                     u"  value: true; controlAffinity: \"%1\"; property var received: undefined\n"
                     u"  changedHandler: function(v) { tile.received = v } }\n"
                     u"LeftCheckboxListTile { objectName: \"fixed\"; width: 300; title: \"Kitchen\"; value: false } }"_s.arg(
                         affinity)));
        auto *tile = item(u"tile"_s);
        auto *box = findItem(tile, u"tileCheckBox"_s);
        auto *title = findItem(tile, u"tileTitle"_s);
        QVERIFY(box && title);
        QVERIFY(box->property("checked").toBool());
        const qreal boxX = box->mapToScene({}).x();
        const qreal titleX = title->mapToScene({}).x();
        // Order is decided by scene x, so it holds whatever the internal layout nesting is.
        QCOMPARE(boxX < titleX, boxFirst);
        // No padding on the left; 8 on the right.
        if (boxFirst) QVERIFY(boxX < 16);
        else QVERIFY(box->mapToScene({box->width(), 0}).x() <= 300 - 8 + 0.5);
        QVERIFY(tile->isEnabled());

        // A tap on the row or on the box asks for the opposite value; the box does not change by itself.
        click(title);
        QCOMPARE(tile->property("received"), QVariant(false));
        tile->setProperty("received", QVariant());
        click(box);
        QCOMPARE(tile->property("received"), QVariant(false));
        // The box stays checked because only the handler's owner may change value.
        QVERIFY(box->property("checked").toBool());

        // Without a handler the row is disabled.
        auto *fixed = item(u"fixed"_s);
        // A tile without a handler is disabled, and a click on it changes nothing.
        QVERIFY(!fixed->isEnabled());
        click(fixed);
        QVERIFY(!findItem(fixed, u"tileCheckBox"_s)->property("checked").toBool());
    }

    // ---- the shared buttons ----

    void buttonStyles()
    {
        // The passive fill #202020 is dark, and the configured icon colour #303030 is too close to
        // it to read. The text colour is left unset so that the fallbacks apply.
        ConfigTheme::buttonPassiveInsideColor = QColor(0x20, 0x20, 0x20);
        ConfigTheme::iconColor = QColor(0x30, 0x30, 0x30); // unreadable on the button
        ConfigTheme::textColor = std::nullopt;
        emit ConfigTheme::notifier()->changed();
        QVERIFY(show(u"color: \"white\"\nFlow { anchors.fill: parent; anchors.margins: 8; spacing: 8\n"
                     u"IconOnlyButton { objectName: \"icon\"; iconText: Icons.text(\"add\") }\n"
                     u"CircularProgressButton { objectName: \"progress\" }\n"
                     u"TextOnlyFlatButton { objectName: \"plain\"; text: \"OK\" }\n"
                     u"TextOnlyFlatButton { objectName: \"narrow\"; text: \"+\"; narrow: true }\n"
                     u"TextOnlyFlatButton { objectName: \"custom\"; text: \"Save\"; color: \"#ff8800\"; textColor: \"#003300\";"
                     u"  bold: true; fontSize: 20; style: Qt.font({ family: \"Roboto Mono\", letterSpacing: 1 }) }\n"
                     u"}"_s,
                     360, 120));
        const auto colour = [&](const QString &button, const QString &part, const char *property = "color") {
            return findItem(item(button), part)->property(property).value<QColor>();
        };
        // Filled with the passive button colour, contents in a colour that reads on it.
        QCOMPARE(colour(u"icon"_s, u"buttonFill"_s), QColor(0x20, 0x20, 0x20));
        // The icon on the dark fill falls back to white instead of the unreadable configured icon
        // colour.
        QCOMPARE(colour(u"icon"_s, u"buttonIcon"_s), QColor(Qt::white));
        // The progress indicator uses the configured icon colour as it is, with no readability
        // fallback.
        QCOMPARE(colour(u"progress"_s, u"buttonProgress"_s), QColor(0x30, 0x30, 0x30));
        QCOMPARE(colour(u"plain"_s, u"buttonFill"_s), QColor(0x20, 0x20, 0x20));
        QCOMPARE(colour(u"plain"_s, u"buttonText"_s), QColor(Qt::white));
        // Explicit color and textColor on the button override both the configured fill and the
        // computed text colour.
        QCOMPARE(colour(u"custom"_s, u"buttonFill"_s), QColor(0xff, 0x88, 0x00));
        QCOMPARE(colour(u"custom"_s, u"buttonText"_s), QColor(0x00, 0x33, 0x00));
        // Widths: 88 at least, 44 when narrow.
        QCOMPARE(item(u"plain"_s)->width(), 88.0);
        QCOMPARE(item(u"narrow"_s)->width(), 44.0);
        // Weight 300, 400 when bold; the button font size unless one is given.
        const QFont plainFont = findItem(item(u"plain"_s), u"buttonText"_s)->property("font").value<QFont>();
        const QFont customFont = findItem(item(u"custom"_s), u"buttonText"_s)->property("font").value<QFont>();
        // Plain text is drawn Light, and bold raises it to Normal. Sizes go through
        // Theme::fontSize, which means 13 by default and 20 when fontSize is given.
        QCOMPARE(plainFont.weight(), QFont::Light);
        QCOMPARE(customFont.weight(), QFont::Normal);
        QVERIFY(customFont.pixelSize() > plainFont.pixelSize());
        QCOMPARE(plainFont.pixelSize(), Theme::instance()->fontSize(13));
        QCOMPARE(customFont.pixelSize(), Theme::instance()->fontSize(20));
        QCOMPARE(customFont.family(), u"Roboto Mono"_s);
        QCOMPARE(customFont.letterSpacing(), 1.0);
        // The click signal is spied by its string signature, and one click must emit it exactly
        // once.
        QSignalSpy clicks(item(u"plain"_s), SIGNAL(clicked()));
        click(item(u"plain"_s));
        QCOMPARE(clicks.size(), 1);
        QVERIFY(window->grabWindow().save(screenshotPath(u"buttons.png"_s)));

        // A new configuration theme recolours them: on a white button the icon colour reads.
        ConfigTheme::buttonPassiveInsideColor = QColor(Qt::white);
        emit ConfigTheme::notifier()->changed();
        QCOMPARE(colour(u"icon"_s, u"buttonFill"_s), QColor(Qt::white));
        QCOMPARE(colour(u"icon"_s, u"buttonIcon"_s), QColor(0x30, 0x30, 0x30));
        QCOMPARE(colour(u"plain"_s, u"buttonText"_s), QColor(Qt::black));
        QCOMPARE(colour(u"custom"_s, u"buttonFill"_s), QColor(0xff, 0x88, 0x00));
        // Without a configured fill, the base theme's button grey.
        ConfigTheme::buttonPassiveInsideColor = std::nullopt;
        emit ConfigTheme::notifier()->changed();
        QCOMPARE(colour(u"icon"_s, u"buttonFill"_s), QColor(0xe0, 0xe0, 0xe0));
    }
};

// Builds the application object and runs every private slot as a test, calling init() before and
// cleanup() after each one. The moc include that follows is needed because the Q_OBJECT class is
// declared in this source file.
QTEST_MAIN(TestSmallPieces)
#include "test_small_pieces.moc"
