// What a tap on an item does: each kind reaches its action, read-only devices
// only say so, groups open where they belong, the set-point arithmetic and
// the texts values travel as, enumerations and bit fields (bits above 63),
// text and time devices, the multi-analog dialog and the pre-caching of a
// group. Dialogs open offscreen; screenshots go next to the test program.
#include "qml_view.h"
#include "buttons/analog_value.h"
#include "buttons/buttons.h"
#include "buttons/device_dialog_states.h"
#include "buttons/device_dialogs.h"
#include "fake_host.h"
#include "model/config_theme.h"
#include "model/gc.h"
#include "utils/error_report.h"
#include "ui/navigator.h"
#include "ui/time_picker.h"
#include "ui/toast.h"
#include "utils/mc.h"
#include "utils/translation.h"
#include "wait_task.h"

#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>

// Registers the statically linked QML plugin, so the `import` of its module in the window built by
// `init` resolves.
Q_IMPORT_QML_PLUGIN(VeltranoPlugin)

using namespace Qt::StringLiterals;

namespace {

// `applicationDirPath` ends without a slash, so one is added, and each PNG lands beside the test
// executable.
QString screenshotPath(const QString &name) { return QCoreApplication::applicationDirPath() + u'/' + name; }

using view::findItem;

} // namespace

// Each test slot starts with a new fake host, QML engine and window from `init`. `cleanup`
// destroys them again, so no host answers, recorded calls or pages carry over from one slot to the
// next.
class TestDeviceActions : public QObject {
    Q_OBJECT
    std::unique_ptr<FakeHost> host;
    // The window is created from a component of this engine. `cleanup` therefore resets the window
    // before the engine.
    std::unique_ptr<QQmlEngine> engine;
    // Owned here once `init` casts the created root object to a window. It stays null if that cast
    // fails.
    std::unique_ptr<QQuickWindow> window;
    // Cleared in `init`. Each recording target appends exactly one text per call, so tests compare
    // the whole list.
    QStringList reached; // what the screen targets were asked to do

    // The "tile" item is the stack's initial page in the inline QML. It is handed to `getOnClick`
    // as the view a tap belongs to.
    QQuickItem *context() const { return window ? findItem(window->contentItem(), u"tile"_s) : nullptr; }

    // The dialog that is open, by object name, or null.
    QObject *dialog(const QString &name) const
    {
        // `findChild` searches recursively under the content item, so a dialog parented anywhere
        // in the scene is found by its object name.
        return window ? window->contentItem()->findChild<QObject *>(name) : nullptr;
    }
    // Returns the dialog only after it exists and its `opened` property is true, polling for up to
    // five seconds.
    QObject *waitForDialog(const QString &name)
    {
        // The wait's own result is ignored. The pointer from the last poll is returned, and
        // callers check it with QVERIFY.
        QObject *found = nullptr;
        (void)QTest::qWaitFor([&] { return (found = dialog(name)) && found->property("opened").toBool(); }, 5000);
        return found;
    }
    // Saves a picture of the whole window under the given file name, next to the test program.
    void screenshot(const QString &file)
    {
        // A short wait lets the scene render the freshly opened dialog before the grab.
        QTest::qWait(50);
        window->grabWindow().save(screenshotPath(file));
    }
    // Host answers for a device of a kind that may be set.
    void device(const QString &type, bool readOnly = false)
    {
        // Answering `instanceof` with "true" makes the item count as a device. Group tests
        // override this with "false".
        host->reply(u"topologyItem::instanceof"_s, u"true"_s);
        host->reply(u"device::readOnly"_s, readOnly ? u"true"_s : u"false"_s);
        // The type text decides which action a tap takes.
        host->reply(u"topologyItem::type"_s, type);
        host->reply(u"topologyItem::name"_s, u"Living room"_s);
        // The name and its translation are both answered with the same text, so the title is the
        // same whichever one the dialog uses.
        host->reply(u"translations::config"_s, u"Living room"_s);
    }
    // Answers the analog questions with raw strings, so malformed numbers can be tested.
    void analogLimits(const QString &min, const QString &max, const QString &step, const QString &stored)
    {
        host->reply(u"analogDevice::min"_s, min);
        host->reply(u"analogDevice::max"_s, max);
        host->reply(u"analogDevice::writePrecision"_s, step);
        host->reply(u"analogDevice::writeValueAfterPrecision"_s, stored);
        // `formatWriteValue` always answers "21.0 °C" here, whatever value is asked about. A test
        // that changes the value must answer again to see a new text.
        host->reply(u"analogDevice::formatWriteValue"_s, u"21.0 °C"_s);
    }
    // Returns the arguments of the first recorded call of `method`, or an empty list when it was
    // never called. Comparing against an empty list therefore asserts "no call".
    QStringList argsOf(const QString &method) const
    {
        for (const auto &c : host->calls())
            if (c.method == method) return c.args;
        return {};
    }
    // Runs a tap to its end (the dialogs it opens are closed by `whileOpen`).
    void tap(const QString &id, bool normalGroupAsFloatingScreen = false)
    {
        // `getOnClick` returns a callable. Calling it yields the task, and `waitTask` drives that
        // task to completion before returning.
        waitTask(Buttons::getOnClick(context(), id, normalGroupAsFloatingScreen)());
    }

private slots:
    // The host must exist before `MC::init` takes its UI channel. The targets are reset and
    // replaced by recorders before the window is built, so no real navigation runs.
    void init()
    {
        host = std::make_unique<FakeHost>();
        MC::init(host->uiChannel());
        Translation::systemTranslations.clear();
        ConfigTheme::resetForTest();
        ConfigTheme::baseTheme = u"LIGHT"_s;
        Toast::instance()->dismiss();
        reached.clear();
        Buttons::resetTargets();
        DeviceActionTargets &t = Buttons::targets();
        // Records the id of the floating screen, adding " sliding" when asked to slide, e.g.
        // "floating g7 sliding".
        t.openFloatingScreen = [this](QQuickItem *, const QString &id, bool slide) {
            reached << u"floating %1%2"_s.arg(id, slide ? u" sliding"_s : u""_s);
        };
        // Adds " nowhere" when no navigator is passed, so a group pushed without one is visible in
        // the record.
        t.pushGroup = [this](Navigator *n, const QString &id) { reached << u"group %1%2"_s.arg(id, n ? u""_s : u" nowhere"_s); };
        // The current fixed screen is always "home", so tapping "home" counts as the same screen.
        t.currentFixedScreen = [] { return u"home"_s; };
        // Records the switch and returns no navigator, so any pages dropped afterwards were
        // dropped by the tap itself.
        t.switchFixedScreen = [this](const QString &id) -> Navigator * {
            reached << u"switch "_s + id;
            return nullptr;
        };
        t.openSettings = [this](QQuickItem *, const QString &route) { reached << u"settings "_s + route; };
        // Finishes at once after recording, so a re-check tap completes without touching the
        // launcher.
        t.reCheckAvailableItems = [this](QQuickItem *) -> QCoro::Task<void> {
            reached << u"recheck"_s;
            co_return;
        };
        // The inline window holds a page stack named "stack". Its first page is the "tile" item
        // that `context` finds. The Navigator calls `makeRoot` once complete, which is what
        // `Navigator::root()` later returns.
        engine = view::makeEngine();
        QQmlComponent component(engine.get());
        component.setData("import QtQuick\nimport QtQuick.Controls\nimport Veltrano\n"
                          "ApplicationWindow { width: 400; height: 640; visible: true\n"
                          "  PageStack { id: stack; objectName: \"stack\"; anchors.fill: parent\n"
                          "    initialItem: Item { objectName: \"tile\" } }\n"
                          "  Navigator { view: stack; Component.onCompleted: makeRoot() } }",
                          QUrl(u"qrc:/test/Window.qml"_s));
        // `create` yields a QObject. The cast gives null when the root is not a window, and the
        // next check then prints the component's errors.
        window.reset(qobject_cast<QQuickWindow *>(component.create()));
        QVERIFY2(window, qPrintable(component.errorString()));
        // Taps and screenshots need a window that is actually shown, not just created.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    // The targets are reset first so no recorder outlives `reached`. The window then goes before
    // its engine, and the host last.
    void cleanup()
    {
        Buttons::resetTargets();
        window.reset();
        engine.reset();
        host.reset();
    }

    // The tap table: each kind reaches its own action.
    void eachKindReachesItsAction_data()
    {
        QTest::addColumn<QString>("type");
        // The prefix picks the check: "dialog" waits for that dialog, "call" waits for that host
        // method, "warn" waits for that log, and anything else is compared with the recorders.
        QTest::addColumn<QString>("expected"); // "dialog NAME", "call METHOD", or what a target recorded
        // A binary device toggles at once, with no dialog.
        QTest::newRow("binary") << u"BinaryDevice"_s << u"call binaryDevice::switch"_s;
        QTest::newRow("analog") << u"AnalogDevice"_s << u"dialog analogDialog"_s;
        QTest::newRow("multi-analog") << u"MultiAnalogDevice"_s << u"dialog multiAnalogDialog"_s;
        QTest::newRow("thermostat") << u"Thermostat"_s << u"dialog enumDialog"_s;
        QTest::newRow("enumeration") << u"EnumDevice"_s << u"dialog enumDialog"_s;
        QTest::newRow("bit field") << u"BitFieldDevice"_s << u"dialog bitFieldDialog"_s;
        QTest::newRow("text") << u"StringDevice"_s << u"dialog textDialog"_s;
        QTest::newRow("time") << u"TimeDevice"_s << u"dialog timePickerDialog"_s;
        // The scheduler opens a floating screen named by the tapped id, without sliding.
        QTest::newRow("scheduler") << u"ClimatixScheduler"_s << u"floating d1"_s;
        QTest::newRow("alarms") << u"AlarmsSystemDevice"_s << u"settings /alarms/current"_s;
        QTest::newRow("alarm history") << u"AlarmHistorySystemDevice"_s << u"settings /alarms/history"_s;
        QTest::newRow("roles") << u"UsersAndRolesSystemDevice"_s << u"settings /settings/roles"_s;
        QTest::newRow("re-check") << u"RecheckItemsSystemDevice"_s << u"recheck"_s;
        QTest::newRow("plain group") << u"DeviceGroup"_s << u"group d1"_s;
        // An unknown type ends in a warning that names both the type and the id.
        QTest::newRow("unknown") << u"Gadget"_s << u"warn Click not implemented for Gadget d1"_s;
    }
    // One set of host answers serves every row.
    void eachKindReachesItsAction()
    {
        QFETCH(QString, type);
        QFETCH(QString, expected);
        device(type);
        analogLimits(u"5"_s, u"30"_s, u"0.5"_s, u"21"_s);
        // A raw value of 1 marks the second enumeration entry as the current one.
        host->reply(u"device::setpointRawValue"_s, u"1"_s);
        host->reply(u"enumDevice::getEnabledStates"_s, uR"([[0,"Off"],[1,"Eco"],[2,"Comfort"]])"_s);
        host->reply(u"bitfieldDevice::getEnabledStates"_s, uR"([[0,"Monday"],[1,"Tuesday"]])"_s);
        host->reply(u"multiAnalogDevice::children"_s, uR"(["c1","c2"])"_s);
        // As a time, 27000000 ms is 07:30, following the `timeOfRawValues` table.
        host->reply(u"device::rawValue"_s, u"27000000"_s);
        host->reply(u"house::fixedScreens"_s, uR"(["home"])"_s);
        host->reply(u"house::floatingScreens"_s, u"[]"_s);

        bool finished = false;
        // The coroutine sets `finished` only once the tap's task is over. While a dialog is open,
        // the test can therefore see that the tap is still pending.
        [](Buttons::OnClick onClick, bool &finished) -> QCoro::Task<void> {
            co_await onClick();
            finished = true;
        }(Buttons::getOnClick(context(), u"d1"_s), finished);

        if (expected.startsWith(u"dialog "_s)) {
            // Strips the seven characters of "dialog " to get the object name.
            const QString name = expected.mid(7);
            QObject *open = waitForDialog(name);
            QVERIFY2(open, qPrintable(name + u" did not open"_s));
            screenshot(u"device_action_"_s + name + u".png"_s);
            QVERIFY(!finished); // the tap ends when its dialog does
            QMetaObject::invokeMethod(open, "close");
            QVERIFY(QTest::qWaitFor([&] { return finished; }, 5000));
            // Closing a dialog without confirming it must write nothing.
            QVERIFY(!host->methods().contains(u"device::setValue"_s));
        } else {
            // Actions without a dialog must let the tap finish by themselves.
            QVERIFY(QTest::qWaitFor([&] { return finished; }, 5000));
            if (expected.startsWith(u"call "_s)) {
                QVERIFY(host->waitForCall(expected.mid(5)));
                // The switch takes the tapped id as its only argument.
                QCOMPARE(argsOf(expected.mid(5)), QStringList{u"d1"_s});
            } else if (expected.startsWith(u"warn "_s)) {
                QVERIFY(host->waitForLog(u"warn"_s, expected.mid(5)));
            } else {
                QCOMPARE(reached, QStringList{expected});
            }
        }
        // Only the binary row may toggle anything.
        if (!expected.startsWith(u"call "_s)) QVERIFY(!host->methods().contains(u"binaryDevice::switch"_s));
    }

    // Without recorders: the re-check drops the loaded configuration and its
    // stored item availability, then the launcher starts over.
    void reCheckStartsTheLauncherOver()
    {
        // With the real targets back in place, the re-check runs for real instead of being
        // recorded.
        Buttons::resetTargets();
        GC::setStartupFinished(); // the launcher gives no start-up signal later, in another test
        device(u"RecheckItemsSystemDevice"_s);
        // The configuration id is passed on unchanged to the poller clean-up.
        host->reply(u"gc::configId"_s, u"C-1234-ABCD-5678"_s);
        tap(u"d1"_s);
        // The configuration is dropped, so the application has to be loaded afresh.
        QVERIFY(host->waitForCall(u"config::clearGC"_s));
        QCOMPARE(argsOf(u"pollers::clearDisabledDevices"_s), QStringList{u"C-1234-ABCD-5678"_s});
        const QStringList calls = host->methods();
        // `indexOf` finds the first occurrence, so the stored availability must be cleared before
        // the configuration is dropped.
        QVERIFY(calls.indexOf(u"pollers::clearDisabledDevices"_s) < calls.indexOf(u"config::clearGC"_s));
        // The launcher ends up as the only page on the root navigator, reached without a second
        // page being pushed.
        QTRY_VERIFY(Navigator::root()->currentPage() &&
                    Navigator::root()->currentPage()->property("route").toString() == u"/launcher/"_s);
        QCOMPARE(Navigator::root()->depth(), 1);
    }

    // One row for each kind that would otherwise write or open a dialog.
    void readOnlyDevicesOnlySaySo_data()
    {
        QTest::addColumn<QString>("type");
        for (const char *type : {"BinaryDevice", "AnalogDevice", "MultiAnalogDevice", "EnumDevice", "Thermostat",
                                 "BitFieldDevice", "StringDevice", "TimeDevice"})
            QTest::newRow(type) << QString::fromLatin1(type);
    }
    void readOnlyDevicesOnlySaySo()
    {
        QFETCH(QString, type);
        // `readOnly` is answered "true".
        device(type, true);
        tap(u"d1"_s);
        // The tap only shows a "Read only" message.
        QVERIFY(host->waitForLog(u"info"_s, u"Read only"_s));
        // Nothing beyond the questions of the tap itself.
        for (const QString &m : host->methods())
            QVERIFY2(m == u"topologyItem::instanceof"_s || m.startsWith(u"topologyItem::"_s) || m == u"device::readOnly"_s,
                     qPrintable(m));
        // The type is never asked, so the read-only check comes before the choice of action.
        QVERIFY(!host->methods().contains(u"topologyItem::type"_s));
    }

    // Groups: fixed screens, floating screens, header tiles and plain groups.
    void groupsOpenWhereTheyBelong_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("asFloating");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("logged");
        // The same fixed screen hits no recorder. The root navigator just goes back to its first
        // page.
        QTest::newRow("current fixed screen") << u"home"_s << false << QStringList{}
                                              << u"Same fixed screen home as current, navigating back to root"_s;
        QTest::newRow("other fixed screen") << u"cellar"_s << false << QStringList{u"switch cellar"_s}
                                            << u"Different fixed screen cellar as current"_s;
        QTest::newRow("floating screen") << u"pool"_s << false << QStringList{u"floating pool"_s}
                                         << u"Opening floating screen pool"_s;
        // When asked as floating, a plain group opens as a sliding floating screen instead of
        // being pushed.
        QTest::newRow("plain group from a header") << u"g7"_s << true << QStringList{u"floating g7 sliding"_s}
                                                   << u"Opening normal group g7 as a floating screen"_s;
        QTest::newRow("plain group") << u"g7"_s << false << QStringList{u"group g7"_s} << u"Entering group g7"_s;
    }
    void groupsOpenWhereTheyBelong()
    {
        QFETCH(QString, id);
        QFETCH(bool, asFloating);
        QFETCH(QStringList, expected);
        QFETCH(QString, logged);
        device(u"DeviceGroup"_s);
        // Answering `instanceof` with "false" makes the tapped item a group rather than a device.
        host->reply(u"topologyItem::instanceof"_s, u"false"_s);
        host->reply(u"house::fixedScreens"_s, uR"(["home","cellar"])"_s);
        host->reply(u"house::floatingScreens"_s, uR"(["pool"])"_s);
        // Two pages on the root navigator: opening a fixed screen drops them.
        Navigator::root()->pushNamed(u"/settings"_s);
        Navigator::root()->pushNamed(u"/settings/about"_s);
        // A depth of 3 means the root page plus the two pushed pages.
        QTRY_COMPARE(Navigator::root()->depth(), 3);
        tap(id, asFloating);
        QCOMPARE(reached, expected);
        QVERIFY(host->waitForLog(u"debug"_s, logged));
        // For both fixed screens the root navigator ends with nothing to pop, even though the
        // switch recorder touches no navigator.
        if (id == u"home"_s || id == u"cellar"_s) QVERIFY(!Navigator::root()->canPop());
    }

    // The back button pops one page of the root navigator, and does nothing at the root.
    void backGoesBackOnePage()
    {
        device(u"BackSystemDevice"_s);
        host->reply(u"topologyItem::instanceof"_s, u"false"_s);
        Navigator::root()->pushNamed(u"/settings"_s);
        QTRY_COMPARE(Navigator::root()->depth(), 2);
        tap(u"back"_s);
        QTRY_COMPARE(Navigator::root()->depth(), 1);
        // On the first page there is nothing to go back to.
        tap(u"back"_s);
        // At depth 1 a second tap leaves the depth alone and raises no error.
        QCOMPARE(Navigator::root()->depth(), 1);
    }

    // Set-point arithmetic.
    void setPointArithmetic_data()
    {
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<double>("step");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("divisions");
        QTest::addColumn<double>("afterMinus");
        QTest::addColumn<double>("afterPlus");
        // (30 − 5) / 0.5 gives 50 divisions, and 21 moves by 0.5 either way.
        QTest::newRow("ordinary") << 5.0 << 30.0 << 0.5 << 21.0 << 50 << 20.5 << 21.5;
        // An empty range still counts as one division, and both buttons stay at 20.
        QTest::newRow("min equal to max") << 20.0 << 20.0 << 0.5 << 20.0 << 1 << 20.0 << 20.0;
        // A range of 3 over a step of 10 is 0.3 divisions, raised to 1. Minus clamps 1 − 10 to 0,
        // and plus clamps 1 + 10 to 3.
        QTest::newRow("step larger than the range") << 0.0 << 3.0 << 10.0 << 1.0 << 1 << 0.0 << 3.0;
        QTest::newRow("at the lower limit") << 5.0 << 30.0 << 1.0 << 5.0 << 25 << 5.0 << 6.0;
        // 29.5 + 1 = 30.5, which is clamped to the maximum of 30.
        QTest::newRow("near the upper limit") << 5.0 << 30.0 << 1.0 << 29.5 << 25 << 28.5 << 30.0;
        // 10 / 3 ≈ 3.33 truncates to 3 divisions. 9 + 3 = 12 clamps to 10.
        QTest::newRow("truncated divisions") << 0.0 << 10.0 << 3.0 << 9.0 << 3 << 6.0 << 10.0;
        // Binary fractions: 20.1 + 0.1 would travel as 20.200000000000003.
        QTest::newRow("tenths") << 5.0 << 30.0 << 0.1 << 20.1 << 250 << 20.0 << 20.2;
        // 1 / 0.01 gives 100 divisions, and 0.29 + 0.01 must read as "0.3".
        QTest::newRow("hundredths") << 0.0 << 1.0 << 0.01 << 0.29 << 100 << 0.28 << 0.3;
        // Steps go from the value itself, not from a grid starting at min: 20.25 ± 0.5 gives 19.75
        // and 20.75.
        QTest::newRow("value finer than the step") << 5.0 << 30.0 << 0.5 << 20.25 << 50 << 19.75 << 20.75;
    }
    void setPointArithmetic()
    {
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(double, step);
        QFETCH(double, value);
        QFETCH(int, divisions);
        QFETCH(double, afterMinus);
        QFETCH(double, afterPlus);
        // The divisions presumably feed a slider. Here only their count for each row is checked.
        QCOMPARE(SetPoint::divisions(min, max, step), divisions);
        // As the host reads them: a fuzzy comparison of doubles would let rounding noise through.
        QCOMPARE(SetPoint::decimalText(SetPoint::minus(value, step, min)), SetPoint::decimalText(afterMinus));
        QCOMPARE(SetPoint::decimalText(SetPoint::plus(value, step, max)), SetPoint::decimalText(afterPlus));
    }

    void valuesTravelAsShortestDecimals_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // Whole numbers keep a ".0", so the text always reads as a decimal.
        QTest::newRow("whole") << 21.0 << u"21.0"_s;
        QTest::newRow("half") << 21.5 << u"21.5"_s;
        QTest::newRow("zero") << 0.0 << u"0.0"_s;
        QTest::newRow("negative") << -3.25 << u"-3.25"_s;
        // The shortest text that reads back as the same double, so the rounding error shows
        // instead of being hidden.
        QTest::newRow("shortest round trip") << 0.1 + 0.2 << u"0.30000000000000004"_s;
        QTest::newRow("tenth") << 0.1 << u"0.1"_s;
        // Up to 1e20 the number is written out in full.
        QTest::newRow("large whole") << 1e20 << u"100000000000000000000.0"_s;
        // From 1e21 on, an exponent with an explicit sign is used.
        QTest::newRow("exponent from 1e21") << 1e21 << u"1e+21"_s;
        // Small values use an exponent with no plus sign and no padding.
        QTest::newRow("tiny") << 1e-7 << u"1e-7"_s;
    }
    void valuesTravelAsShortestDecimals()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(SetPoint::decimalText(value), text);
        // Each text must parse back to exactly the same double.
        QCOMPARE(text.toDouble(), value);
    }

    void analogDialogLoadsItsLimits_data()
    {
        QTest::addColumn<QString>("min");
        QTest::addColumn<QString>("max");
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<double>("value"); // NaN: "Not available", no dialog
        QTest::addColumn<double>("usedStep");
        QTest::newRow("stored value inside") << u"5"_s << u"30"_s << u"0.5"_s << u"21"_s << 21.0 << 0.5;
        // A stored 2 below the minimum of 5 opens the dialog at 5.
        QTest::newRow("stored below min opens at min") << u"5"_s << u"30"_s << u"0.5"_s << u"2"_s << 5.0 << 0.5;
        QTest::newRow("stored above max opens at max") << u"5"_s << u"30"_s << u"0.5"_s << u"99"_s << 30.0 << 0.5;
        // A stored value that does not parse opens the dialog at the minimum.
        QTest::newRow("unknown stored value opens at min") << u"5"_s << u"30"_s << u"1"_s << u"--"_s << 5.0 << 1.0;
        // A step that does not parse becomes 1.
        QTest::newRow("unknown step is 1") << u"5"_s << u"30"_s << u"x"_s << u"7"_s << 7.0 << 1.0;
        // A step of 0 becomes 1 as well.
        QTest::newRow("a step of 0 is 1") << u"5"_s << u"30"_s << u"0"_s << u"7"_s << 7.0 << 1.0;
        // These three rows yield no state, so no dialog. `usedStep` is not read for them.
        QTest::newRow("min above max") << u"30"_s << u"5"_s << u"1"_s << u"7"_s << qQNaN() << 0.0;
        QTest::newRow("unknown min") << QString() << u"5"_s << u"1"_s << u"7"_s << qQNaN() << 0.0;
        QTest::newRow("unknown max") << u"1"_s << u"n/a"_s << u"1"_s << u"7"_s << qQNaN() << 0.0;
    }
    void analogDialogLoadsItsLimits()
    {
        QFETCH(QString, min);
        QFETCH(QString, max);
        QFETCH(QString, step);
        QFETCH(QString, stored);
        QFETCH(double, value);
        QFETCH(double, usedStep);
        device(u"AnalogDevice"_s);
        analogLimits(min, max, step, stored);
        // `load` yields no state when the limits are unusable.
        auto state = waitTask(AnalogDialogState::load(u"a1"_s));
        if (std::isnan(value)) {
            QVERIFY(!state);
            // On failure no value text is requested, so the limits are checked before anything is
            // formatted.
            QVERIFY(!host->methods().contains(u"analogDevice::formatWriteValue"_s));
            return;
        }
        QVERIFY(state);
        QCOMPARE(state->analog()->value(), value);
        QCOMPARE(state->analog()->step(), usedStep);
        // The value text is the host's text of the clamped value.
        QCOMPARE(host->calls().constLast().method, u"analogDevice::formatWriteValue"_s);
        // The second argument is the clamped value's decimal text. For example, a stored "99" is
        // asked as "30.0".
        QCOMPARE(host->calls().constLast().args.value(1), SetPoint::decimalText(value));
    }

    // A full analog tap: the dialog's state is reached through its `state` property, "+" is
    // pressed, the dialog is confirmed, and the host receives the decimal text.
    void analogDialogWritesTheDecimalValue()
    {
        device(u"AnalogDevice"_s);
        analogLimits(u"5"_s, u"30"_s, u"0.5"_s, u"21"_s);
        // Exactly "true" shows the auto button (see `autoOnlyForExactlyTrue`).
        host->reply(u"device::automatable"_s, u"true"_s);
        bool finished = false;
        [](Buttons::OnClick onClick, bool &finished) -> QCoro::Task<void> {
            co_await onClick();
            finished = true;
        }(Buttons::getOnClick(context(), u"a1"_s), finished);
        QObject *open = waitForDialog(u"analogDialog"_s);
        QVERIFY(open);
        auto *state = qobject_cast<AnalogDialogState *>(open->property("state").value<QObject *>());
        QVERIFY(state);
        QVERIFY(findItem(window->contentItem(), u"autoButton"_s)->isVisible());
        // The minimum label is built from `formatWriteValue`'s answer, which `analogLimits` fixed
        // at "21.0 °C".
        QCOMPARE(findItem(window->contentItem(), u"minText"_s)->property("text").toString(), u"Min: 21.0 °C"_s);
        // "+" once: 21.5 shown as the host formats it.
        host->reply(u"analogDevice::formatWriteValue"_s, u"21.5 °C"_s);
        QMetaObject::invokeMethod(findItem(window->contentItem(), u"plusButton"_s), "clicked");
        QTRY_COMPARE(findItem(window->contentItem(), u"valueText"_s)->property("text").toString(), u"21.5 °C"_s);
        screenshot(u"device_action_analog_light.png"_s);
        // Confirming writes the value and ends the tap.
        state->confirm();
        QVERIFY(QTest::qWaitFor([&] { return finished; }, 5000));
        // The id and "21.5" are sent as text, in the `decimalText` form.
        QCOMPARE(argsOf(u"device::setValue"_s), (QStringList{u"a1"_s, u"21.5"_s}));
    }

    void analogWriteFailureKeepsTheDialogOpen()
    {
        device(u"AnalogDevice"_s);
        analogLimits(u"5"_s, u"30"_s, u"0.5"_s, u"21"_s);
        // `device::setValue` now fails with that message.
        host->replyError(u"device::setValue"_s, u"PLC offline"_s);
        // `runDetached` starts the tap without waiting for it, so the test can work on the dialog
        // while the tap is pending.
        runDetached(Buttons::getOnClick(context(), u"a1"_s)());
        QObject *open = waitForDialog(u"analogDialog"_s);
        QVERIFY(open);
        auto *state = qobject_cast<AnalogDialogState *>(open->property("state").value<QObject *>());
        // Auto writes the id with a null value, as the arguments checked below show.
        state->setAuto();
        // The failure text reaches the log as a warning.
        QVERIFY(host->waitForLog(u"warn"_s, u"PLC offline"_s));
        QCOMPARE(host->calls().constLast().args, (QStringList{u"a1"_s, QString()}));
        // After the failure the dialog stays open and is no longer busy, so the user can try
        // again.
        QTest::qWait(50);
        QVERIFY(open->property("opened").toBool());
        QVERIFY(!state->busy());
    }

    void autoOnlyForExactlyTrue_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("shown");
        // Only the lowercase text "true" counts. "True" and a null answer hide auto.
        QTest::newRow("true") << u"true"_s << true;
        QTest::newRow("True") << u"True"_s << false;
        QTest::newRow("null") << QString() << false;
    }
    void autoOnlyForExactlyTrue()
    {
        QFETCH(QString, answer);
        QFETCH(bool, shown);
        device(u"AnalogDevice"_s);
        analogLimits(u"5"_s, u"30"_s, u"0.5"_s, u"21"_s);
        host->reply(u"device::automatable"_s, answer);
        auto state = waitTask(AnalogDialogState::load(u"a1"_s));
        QVERIFY(state);
        QCOMPARE(state->automatable(), shown);
    }

    // Enumerations and bit fields.
    void readsEnabledStateLists_data()
    {
        QTest::addColumn<QString>("json");
        // A count of -1 means `parseEnabledStates` returned nothing, i.e. the text was rejected as
        // a whole.
        QTest::addColumn<int>("count"); // -1: not a state list
        // Each entry is [integer value, label].
        QTest::newRow("enumeration") << uR"([[0,"Off"],[3,"On"]])"_s << 2;
        // A bit entry may carry a third element, the label shown when the bit is clear. That
        // element may also be null.
        QTest::newRow("bit with a clear label") << uR"([[5,"Set","Clear"]])"_s << 1;
        QTest::newRow("clear label null") << uR"([[5,"Set",null]])"_s << 1;
        // An empty array is a valid list of zero states. It is not a failure.
        QTest::newRow("empty") << u"[]"_s << 0;
        QTest::newRow("not an array") << uR"({"0":"Off"})"_s << -1;
        QTest::newRow("element not an array") << uR"([0,"Off"])"_s << -1;
        // Values must be integers: 0.5 rejects the whole list.
        QTest::newRow("fraction") << uR"([[0.5,"Off"]])"_s << -1;
        // Labels must be strings, and entries need at least a value and a label.
        QTest::newRow("label a number") << uR"([[0,1]])"_s << -1;
        QTest::newRow("too short") << uR"([[0]])"_s << -1;
        QTest::newRow("not JSON") << u"[[0,"_s << -1;
        // Invalid JSON and a null answer are both rejected.
        QTest::newRow("null") << QString() << -1;
    }
    void readsEnabledStateLists()
    {
        QFETCH(QString, json);
        QFETCH(int, count);
        const auto states = parseEnabledStates(json);
        // A rejected list maps to -1, so one column covers both success and failure.
        QCOMPARE(states ? int(states->size()) : -1, count);
    }

    // Bits 0 to 63 of a signed 64-bit mask, including the sign bit. Entries outside that range
    // never change the value.
    void bitFieldsAboveBit63()
    {
        // Entries give a bit, its label and its clear label. The starting value 1 has only bit 0
        // set.
        ChoiceDialogState state(u"b1"_s, u"Days"_s, true,
                                {{0, u"Monday"_s, {}}, {64, u"Far"_s, u"Far off"_s}, {63, u"Top"_s, u"Top clear"_s},
                                 {-1, u"Negative"_s, {}}},
                                1);
        auto checked = [&](int i) { return state.entries()[i].toMap()[u"checked"_s].toBool(); };
        auto label = [&](int i) { return state.entries()[i].toMap()[u"label"_s].toString(); };
        QVERIFY(checked(0));
        QVERIFY(!checked(1));
        // Bit 64 is never set, so its entry shows the clear label.
        QCOMPARE(label(1), u"Far off"_s);
        state.choose(1);
        state.choose(3);
        // Choosing bit 64 or bit -1 leaves the mask at 1.
        QCOMPARE(state.value(), 1);
        state.choose(2);
        QVERIFY(checked(2));
        // Bit 63 can be set. Once checked, its entry shows the set label instead of "Top clear".
        QCOMPARE(label(2), u"Top"_s);
        state.choose(0);
        // Clearing bit 0 from (1 | 1<<63) leaves only the sign bit, which is the minimum of
        // qint64.
        QCOMPARE(state.value(), std::numeric_limits<qint64>::min());
        // An empty answer lets the write succeed, so `done` fires.
        host->reply(u"bitfieldDevice::setValue"_s, QString());
        QSignalSpy done(&state, &DeviceDialogState::done);
        state.confirm();
        QVERIFY(done.wait());
        // The mask is sent as signed decimal text.
        QCOMPARE(argsOf(u"bitfieldDevice::setValue"_s), (QStringList{u"b1"_s, u"-9223372036854775808"_s}));
        // A mask written unsigned reads back as the same bits.
        QCOMPARE(parseRawValue(u"9223372036854775808"_s), std::numeric_limits<qint64>::min());
        // A fractional raw value is rejected.
        QVERIFY(!parseRawValue(u"12.5"_s));
    }

    void enumerationSendsTheChosenValue()
    {
        device(u"EnumDevice"_s);
        // A raw value of 1 selects the entry whose value is 1. That entry is the second one, at
        // index 1.
        host->reply(u"device::setpointRawValue"_s, u"1"_s);
        host->reply(u"enumDevice::getEnabledStates"_s, uR"([[0,"Off"],[1,"Eco"],[7,"Comfort"]])"_s);
        runDetached(Buttons::getOnClick(context(), u"e1"_s)());
        QObject *open = waitForDialog(u"enumDialog"_s);
        QVERIFY(open);
        auto *state = qobject_cast<ChoiceDialogState *>(open->property("state").value<QObject *>());
        QCOMPARE(state->entries()[1].toMap()[u"checked"_s].toBool(), true);
        // Choosing works by index: index 2 holds the value 7.
        state->choose(2);
        QCOMPARE(state->entries()[2].toMap()[u"checked"_s].toBool(), true);
        // An enumeration keeps one entry checked, so the previous choice is cleared.
        QCOMPARE(state->entries()[1].toMap()[u"checked"_s].toBool(), false);
        state->confirm();
        QTRY_VERIFY(!dialog(u"enumDialog"_s));
        // The entry's value 7 is sent, not its index 2.
        QCOMPARE(argsOf(u"enumDevice::setValue"_s), (QStringList{u"e1"_s, u"7"_s}));
    }

    void choicesNotAvailable_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("states");
        // "?" is not a number, so no entry can be selected.
        QTest::newRow("enumeration, unknown selection") << u"EnumDevice"_s << u"?"_s << uR"([[0,"Off"]])"_s;
        // No states means nothing to choose from.
        QTest::newRow("enumeration, no states") << u"EnumDevice"_s << u"0"_s << u"[]"_s;
        QTest::newRow("bit field, unknown mask") << u"BitFieldDevice"_s << QString() << uR"([[0,"Mo"]])"_s;
        // An entry holding only a label makes the list invalid.
        QTest::newRow("bit field, broken list") << u"BitFieldDevice"_s << u"3"_s << uR"([["Mo"]])"_s;
    }
    void choicesNotAvailable()
    {
        QFETCH(QString, type);
        QFETCH(QString, raw);
        QFETCH(QString, states);
        device(type);
        host->reply(u"device::setpointRawValue"_s, raw);
        // Both kinds get the same answers, so one setup covers every row.
        host->reply(u"enumDevice::getEnabledStates"_s, states);
        host->reply(u"bitfieldDevice::getEnabledStates"_s, states);
        tap(u"x1"_s);
        QVERIFY(host->waitForLog(u"info"_s, u"Not available"_s));
        // The tap ends with "Not available" and no dialog of either kind.
        QVERIFY(!dialog(u"enumDialog"_s) && !dialog(u"bitFieldDialog"_s));
    }

    void textDeviceSendsTheField()
    {
        device(u"StringDevice"_s);
        host->reply(u"device::value"_s, u"Hello"_s);
        runDetached(Buttons::getOnClick(context(), u"s1"_s)());
        QObject *open = waitForDialog(u"textDialog"_s);
        QVERIFY(open);
        auto *field = findItem(window->contentItem(), u"textField"_s);
        // The field starts with the device's current text.
        QCOMPARE(field->property("text").toString(), u"Hello"_s);
        field->setProperty("text", u"Good night"_s);
        QMetaObject::invokeMethod(findItem(window->contentItem(), u"okButton"_s), "clicked");
        QTRY_VERIFY(!dialog(u"textDialog"_s));
        // OK sends the id and the field's new text.
        QCOMPARE(argsOf(u"device::setValue"_s), (QStringList{u"s1"_s, u"Good night"_s}));
    }

    // Time devices: the picker opens at the device's time and sends milliseconds.
    void timeOfRawValues_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QTime>("time");
        // Raw values are milliseconds since midnight, cut down to hour and minute.
        QTest::newRow("0 ms") << u"0"_s << QTime(0, 0);
        // 27000000 ms = 7.5 h = 07:30.
        QTest::newRow("07:30") << u"27000000"_s << QTime(7, 30);
        // 27059999 ms is 07:30:59.999. The seconds are dropped, not rounded.
        QTest::newRow("seconds dropped") << u"27059999"_s << QTime(7, 30);
        // 86399999 ms is the last millisecond of the day, which gives 23:59.
        QTest::newRow("last minute") << u"86399999"_s << QTime(23, 59);
        // Text that does not parse, and a null answer, both open at midnight.
        QTest::newRow("unparsable") << u"noon"_s << QTime(0, 0);
        QTest::newRow("null") << QString() << QTime(0, 0);
        // 90000000 ms = 25 h, which wraps to 01:00.
        QTest::newRow("a day later") << u"90000000"_s << QTime(1, 0);
        // Minus one minute wraps back to 23:59.
        QTest::newRow("negative") << u"-60000"_s << QTime(23, 59);
    }
    void timeOfRawValues()
    {
        QFETCH(QString, raw);
        QFETCH(QTime, time);
        QCOMPARE(DeviceDialogs::timeOfRawValue(raw), time);
    }

    void timeDeviceAnswers_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("button"); // what the user does on the picker
        QTest::addColumn<QStringList>("sent"); // arguments of "device::setValue", or none
        // 07:30 is written as 27000000 ms.
        QTest::newRow("00:00, set to 07:30") << u"0"_s << u"07:30"_s << QStringList{u"t1"_s, u"27000000"_s};
        QTest::newRow("07:30, cancelled") << u"27000000"_s << u"cancel"_s << QStringList{};
        // Accepting an unchanged time writes nothing.
        QTest::newRow("07:30, OK unchanged") << u"27000000"_s << u"ok"_s << QStringList{};
        // Clearing writes the id with a null value.
        QTest::newRow("cleared") << u"27000000"_s << u"clear"_s << QStringList{u"t1"_s, QString()};
        // Dismissed: nothing written (the time is not cleared).
        QTest::newRow("closed outside") << u"0"_s << u"outside"_s << QStringList{};
    }
    void timeDeviceAnswers()
    {
        QFETCH(QString, raw);
        QFETCH(QString, button);
        QFETCH(QStringList, sent);
        device(u"TimeDevice"_s);
        host->reply(u"device::rawValue"_s, raw);
        bool finished = false;
        [](Buttons::OnClick onClick, bool &finished) -> QCoro::Task<void> {
            co_await onClick();
            finished = true;
        }(Buttons::getOnClick(context(), u"t1"_s), finished);
        QObject *open = waitForDialog(u"timePickerDialog"_s);
        QVERIFY(open);
        auto *state = qobject_cast<TimePickerState *>(open->property("state").value<QObject *>());
        QVERIFY(state);
        // The picker opens at the device's time, as read by `timeOfRawValue`.
        QCOMPARE(QTime(state->hour(), state->minute()), DeviceDialogs::timeOfRawValue(raw));
        if (button == u"07:30"_s) {
            state->chooseHour(7, true);
            state->chooseMinute(30);
            state->accept();
        } else if (button == u"cancel"_s) {
            // A change followed by cancel writes nothing.
            state->chooseHour(9, true);
            state->cancel();
        } else if (button == u"ok"_s) {
            state->accept();
        } else if (button == u"clear"_s) {
            state->clear();
        } else {
            // Closing the dialog directly stands for dismissing it from outside.
            QMetaObject::invokeMethod(open, "close");
        }
        QVERIFY(QTest::qWaitFor([&] { return finished; }, 5000));
        QCOMPARE(argsOf(u"device::setValue"_s), sent);
    }

    // Several analog values.
    void multiAnalogWritesEachChildInOrder()
    {
        // `device` is not called here, since the multi-analog dialog is opened directly rather
        // than through a tap.
        host->reply(u"topologyItem::name"_s, u"Zone"_s);
        host->reply(u"translations::config"_s, u"Zone"_s);
        host->reply(u"multiAnalogDevice::children"_s, uR"(["c1","c2"])"_s);
        // A stored value of 25 is above the maximum of 20, so both children start at 20.
        analogLimits(u"10"_s, u"20"_s, u"1"_s, u"25"_s);
        // An empty answer makes each write succeed.
        host->reply(u"device::setValue"_s, QString());
        bool finished = false;
        [](QCoro::Task<void> t, bool &finished) -> QCoro::Task<void> {
            co_await std::move(t);
            finished = true;
        }(Buttons::openMultiAnalogDialog(context(), u"m1"_s), finished);
        QObject *open = waitForDialog(u"multiAnalogDialog"_s);
        QVERIFY(open);
        screenshot(u"device_action_multi_analog.png"_s);
        auto *state = qobject_cast<MultiAnalogDialogState *>(open->property("state").value<QObject *>());
        QCOMPARE(state->analogs().size(), 2);
        // A stored value above max starts at max.
        QCOMPARE(state->analogs()[0]->value(), 20.0);
        // Lowers the second child by one step, from 20 to 19.
        state->analogs()[1]->decrement();
        state->confirm();
        QVERIFY(QTest::qWaitFor([&] { return finished; }, 5000));
        QStringList writes;
        for (const auto &c : host->calls())
            if (c.method == u"device::setValue"_s) writes << c.args.join(u'=');
        // One write per child, in child order, each with its value as decimal text.
        QCOMPARE(writes, (QStringList{u"c1=20.0"_s, u"c2=19.0"_s}));
    }

    void multiAnalogGivenChildrenAndTitle()
    {
        host->reply(u"translations::config"_s, u"Asked"_s);
        analogLimits(u"10"_s, u"20"_s, u"1"_s, u"15"_s);
        // Children come with labels. An empty label is filled from the translation answer,
        // "Asked".
        auto state = waitTask(MultiAnalogDialogState::load(u"m1"_s, std::vector<std::pair<QString, QString>>{
                                                                      {u"a"_s, u"Given"_s}, {u"b"_s, QString()}},
                                                           u"Title"_s));
        QCOMPARE(state->title(), u"Title"_s);
        QCOMPARE(state->analogs()[0]->label(), u"Given"_s);
        QCOMPARE(state->analogs()[1]->label(), u"Asked"_s);
        // With the children given, the device's own list of children is never asked for.
        QVERIFY(!host->methods().contains(u"multiAnalogDevice::children"_s));
    }

    void multiAnalogNotAvailable_data()
    {
        QTest::addColumn<QString>("min");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("logged");
        // A minimum of 50 above the maximum of 20 is logged with the child's id.
        QTest::newRow("min above max") << u"50"_s << u"15"_s << u"Invalid min/max for c1"_s;
        // Unlike the single analog dialog, which opens at its minimum, a stored value that does
        // not parse makes the whole dialog unavailable.
        QTest::newRow("value no number") << u"10"_s << u"--"_s << u"no number"_s;
    }
    void multiAnalogNotAvailable()
    {
        QFETCH(QString, min);
        QFETCH(QString, stored);
        QFETCH(QString, logged);
        host->reply(u"multiAnalogDevice::children"_s, uR"(["c1"])"_s);
        analogLimits(min, u"20"_s, u"1"_s, stored);
        waitTask(Buttons::openMultiAnalogDialog(context(), u"m1"_s));
        // A debug line gives the reason, and the user sees "Not available".
        QVERIFY(host->waitForLog(u"debug"_s, logged));
        QVERIFY(host->waitForLog(u"info"_s, u"Not available"_s));
        QVERIFY(!dialog(u"multiAnalogDialog"_s));
    }

    // Pre-caching: the cached calls of every visible item, once.
    void precachesTheButtonsOfAGroup()
    {
        host->reply(u"topologyItem::instanceof"_s, u"true"_s);
        host->reply(u"info::name"_s, u"Ground floor"_s);
        // Two items. Since the group is not a list, colours and icons are fetched too.
        host->reply(u"house::visibleItemsInGroup"_s, uR"(["lamp","blind"])"_s);
        host->reply(u"group::isList"_s, u"false"_s);
        host->reply(u"topologyItem::icon"_s, u"bulb"_s);
        waitTask(Buttons::precacheButtonsInGroup(u"floor0"_s));
        QVERIFY(host->waitForLog(u"debug"_s, u"Pre-caching contents of Ground floor started"_s));
        QVERIFY(host->waitForLog(u"debug"_s, u"Pre-caching contents of Ground floor finished ("_s));
        // Each cached question is asked once for each of the two items.
        for (const QString &m : {u"topologyItem::name"_s, u"device::value"_s, u"groupOrWidget::showHeader"_s,
                                 u"topologyItem::color"_s, u"topologyItem::icon"_s, u"group::isFlat"_s})
            QCOMPARE(host->count(m), 2);
        QCOMPARE(host->count(u"resources::get"_s), 1); // both show the same icon: the cache answers the second
        const int before = host->calls().size();
        // A second pass finds everything cached but the list of items and the flatness.
        waitTask(Buttons::precacheButtonsInGroup(u"floor0"_s));
        QStringList again;
        // Collects only the calls made by the second pass. `removeDuplicates` keeps first
        // occurrences, so the item list must come before the flatness check.
        for (int i = before; i < host->calls().size(); ++i) again << host->calls()[i].method;
        again.removeDuplicates();
        QCOMPARE(again, (QStringList{u"house::visibleItemsInGroup"_s, u"group::isFlat"_s}));
    }

    void precachingAListGroupSkipsColoursAndIcons()
    {
        host->reply(u"topologyItem::instanceof"_s, u"true"_s);
        host->reply(u"house::visibleItemsInGroup"_s, uR"(["lamp"])"_s);
        // A list group shows no colours or icons, so neither is fetched.
        host->reply(u"group::isList"_s, u"true"_s);
        waitTask(Buttons::precacheButtonsInGroup(u"floor0"_s));
        QCOMPARE(host->count(u"topologyItem::color"_s), 0);
        QCOMPARE(host->count(u"topologyItem::icon"_s), 0);
        // Values are still fetched, once for the single item.
        QCOMPARE(host->count(u"device::value"_s), 1);
    }

    void precachingWhatIsNoGroup()
    {
        host->reply(u"topologyItem::instanceof"_s, u"false"_s);
        waitTask(Buttons::precacheButtonsInGroup(u"lamp"_s));
        // An item that is not a group is only warned about.
        QVERIFY(host->waitForLog(u"warn"_s, u"Attempting to pre-cache lamp that is not a group"_s));
        QVERIFY(!host->methods().contains(u"house::visibleItemsInGroup"_s));
    }

    void precachingFailsOnABrokenItemList()
    {
        host->reply(u"topologyItem::instanceof"_s, u"true"_s);
        host->reply(u"house::visibleItemsInGroup"_s, u"{}"_s);
        // An object where an array of items is expected makes the task throw, and `waitTask`
        // passes the exception on.
        QVERIFY_THROWS_EXCEPTION(VeltranoError, waitTask(Buttons::precacheButtonsInGroup(u"floor0"_s)));
    }

    // A tap whose view has gone does nothing.
    void tapAfterTheViewIsGone()
    {
        device(u"BinaryDevice"_s);
        auto *item = new QQuickItem(window->contentItem());
        const Buttons::OnClick onClick = Buttons::getOnClick(item, u"d1"_s);
        delete item;
        waitTask(onClick());
        // No host call at all, not even when the click was created.
        QCOMPARE(host->calls().size(), 0);
    }
};

// `QTEST_MAIN` creates the application and runs every private slot. The moc include is needed
// because the Q_OBJECT class lives in this .cpp file.
QTEST_MAIN(TestDeviceActions)
#include "test_device_actions.moc"
