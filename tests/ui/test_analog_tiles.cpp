// The set-point tile and the thermostat tile: editing by "-", "+" and the
// slider within the limits, the write 4 s after the last change (on a clock
// the test steps by hand), the read-only look, answers that cannot be used;
// the thermostat's looks and targets; and, on the real demo house, limits
// and texts as the host formats them, a value written and read back, and
// the multi-analog dialog of a thermostat with several set-points.
#include "test_widgets_fixture.h"

#include "buttons/analog_value.h"
#include "demo_session.h"
#include "model/app_brand.h"
#include "model/config_theme.h"
#include "model/customer.h"
#include "model/pollers.h"
#include "tile_views.h"
#include "toast_log.h"
#include "ui/layout.h"
#include "ui/navigator.h"
#include "ui/popups.h"
#include "ui/toast.h"
#include "utils/translation.h"
#include "utils/errors.h"
#include "wait_task.h"
#include "widgets/advanced_thermostat_widget.h"
#include "widgets/analog_device_widget.h"

#include <QLoggingCategory>
#include <QQmlComponent>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Time that moves only when the test says so; delayed tasks run in order of
// their due time as it passes them. Delays of a second or more can come
// `early` ms soon, as a coarse timer's may.
class ManualClock final : public EditClock {
public:
    // These milliseconds are taken off every delay of 1000 ms or more. init sets this back to 0,
    // and anEarlyCheckStillWritesOnTime sets it to 10.
    int early = 0;

    [[nodiscard]] qint64 nowMs() const override { return m_now; }
    void after(int ms, QObject *context, std::function<void()> action) override
    {
        // With early at 10 and now at 1,000,000, after(4000, ...) is due at 1,003,990, while
        // after(500, ...) stays at 1,000,500. The serial number keeps tasks with the same due time
        // in the order they were scheduled.
        m_tasks.push_back({m_now + ms - (ms >= 1000 ? early : 0), m_serial++, context, std::move(action)});
    }
    void advance(qint64 ms) { advanceTo(m_now + ms); }
    void advanceTo(qint64 to)
    {
        for (;;) {
            // The earliest task is searched for afresh on each round. A running task may schedule
            // new ones, and those due by the target time run in the same advance.
            auto next = std::min_element(m_tasks.begin(), m_tasks.end(), [](const Task &a, const Task &b) {
                return a.due != b.due ? a.due < b.due : a.serial < b.serial;
            });
            if (next == m_tasks.end() || next->due > to) break;
            // The task is moved out and erased before it runs. That way an action that calls
            // after() and grows the vector cannot invalidate the element being run.
            Task task = std::move(*next);
            m_tasks.erase(next);
            // The clock stands at the task's own due time while it runs, so an action reading
            // nowMs() sees when it was due, not the target time.
            m_now = task.due;
            // A task whose context object has been destroyed is dropped without running.
            if (task.context) task.action();
        }
        // Time ends at the target even when no task was due.
        m_now = to;
    }

private:
    // due orders the tasks and serial breaks ties. context is a guard that turns null when its
    // object is destroyed.
    struct Task {
        qint64 due;
        quint64 serial;
        QPointer<QObject> context;
        std::function<void()> action;
    };
    qint64 m_now = 1'000'000;
    quint64 m_serial = 0;
    std::vector<Task> m_tasks;
};


// A tile of `type` named `name` for the item `id`, the page's width.
QString tileQml(const QString &type, const QString &name, const QString &id)
{
    // %1, %2 and %3 take the type, object name and item id. For example,
    // tileQml("AnalogDeviceWidget", "tile", "sp") gives AnalogDeviceWidget { objectName: "tile";
    // itemId: "sp"; width: 420 }.
    return u"%1 { objectName: \"%2\"; itemId: \"%3\"; width: 420 }"_s.arg(type, name, id);
}

// Each matching call becomes its arguments joined by single spaces, so a write of 21.5 to "sp"
// reads "sp 21.5".
QStringList calledWith(const ItemHost &host, const QString &method)
{
    QStringList out;
    for (const ItemHost::Call &c : host.calls())
        if (c.method == method) out << c.args.join(u' ');
    return out;
}

} // namespace

class TestAnalogTiles : public QObject {
    Q_OBJECT

    ManualClock clock;
    // host is the scripted item host, which startDemo drops in favour of demo for the demo-house
    // tests. engine and window hold the QML page opened by openPage.
    std::unique_ptr<ItemHost> host;
    QTemporaryDir dir;
    std::unique_ptr<DemoSession> demo;
    std::unique_ptr<QQmlEngine> engine;
    std::unique_ptr<QQuickWindow> window;

    // A set-point "sp" from 16 to 26 in steps of 0.5 at 21, readable and writable.
    void scriptSetPoint()
    {
        // With these limits and this step the slider has (26 - 16) / 0.5 = 20 divisions. The
        // formatters answer "reading" and "set-point" for any id, so a tile's valueText tells
        // which of the two values it is showing.
        host->device(u"sp"_s);
        host->set(u"topologyItem::name"_s, u"sp"_s, u"Living room"_s);
        host->set(u"device::readOnly"_s, u"sp"_s, u"false"_s);
        host->set(u"analogDevice::writePrecision"_s, u"sp"_s, u"0.5"_s);
        host->set(u"analogDevice::min"_s, u"sp"_s, u"16"_s);
        host->set(u"analogDevice::max"_s, u"sp"_s, u"26"_s);
        host->set(u"analogDevice::readValueAfterPrecision"_s, u"sp"_s, u"20.5"_s);
        host->set(u"analogDevice::writeValueAfterPrecision"_s, u"sp"_s, u"21"_s);
        host->setAny(u"analogDevice::formatReadValue"_s, u"reading"_s);
        host->setAny(u"analogDevice::formatWriteValue"_s, u"set-point"_s);
    }

    // A started tile state on the scripted host.
    std::unique_ptr<AnalogDeviceWidgetState> startTile(const QString &id = u"sp"_s)
    {
        // The item id is set before componentComplete, as QML sets properties before completing an
        // item. If the tile is not initialised within 5000 ms, nullptr comes back and the caller's
        // QVERIFY fails.
        auto tile = std::make_unique<AnalogDeviceWidgetState>();
        tile->setItemId(id);
        tile->componentComplete();
        if (!waitUntil([&] { return tile->initialised(); }, 5000)) return nullptr;
        return tile;
    }

    // Everything sent so far has been answered (the channel keeps order).
    void settle() { (void)waitTask(MC::call(u"test::roundTrip"_s)); }

    // The demo host core with a house loaded, as the launcher leaves it.
    void startDemo(const QString &configId)
    {
        // The scripted host goes first, because the demo session serves the calls instead. A
        // failed load is recorded by QVERIFY, which returns only from this helper.
        host.reset();
        demo = std::make_unique<DemoSession>(dir.path());
        demo->startApp();
        QVERIFY(demo->loadHouse(configId));
    }

    // A window whose first page holds `items`.
    QQuickItem *openPage(const QString &items)
    {
        // Any failure along the way gives nullptr for the caller to check. That covers a component
        // error (which is logged), a window never exposed, or no "page" item appearing in time.
        engine = view::makeEngine();
        QQmlComponent component(engine.get());
        component.setData(view::pageWindowQml(items).toUtf8(), QUrl(u"qrc:/test/Window.qml"_s));
        window.reset(qobject_cast<QQuickWindow *>(component.create()));
        if (!window) qWarning() << component.errorString();
        if (!window || !QTest::qWaitForWindowExposed(window.get())) return nullptr;
        QQuickItem *page = nullptr;
        (void)waitUntil([&] { return (page = view::findItem(window->contentItem(), u"page"_s)) != nullptr; });
        return page;
    }


    // Reads the QObject held by the tile's named property and casts it to the wanted state type. A
    // missing tile or a state of another type gives nullptr.
    template <typename State> static State *stateIn(QQuickItem *root, const QString &name, const char *property)
    {
        QQuickItem *tile = view::findItem(root, name);
        return tile ? qobject_cast<State *>(tile->property(property).value<QObject *>()) : nullptr;
    }

private slots:
    // Turns off the demo host's log categories for the whole run.
    void initTestCase() { QLoggingCategory::setFilterRules(u"veltrano.demohost.*=false"_s); }

    void init()
    {
        // The clock is one member shared by every test function, so its time runs on between
        // tests. Tasks left behind by a destroyed tile are skipped, since their context guard is
        // null. Installing the clock as the current EditClock makes tiles schedule their write
        // checks on it.
        clock.early = 0;
        EditClock::setCurrent(&clock);
        host = ItemHost::start();
        ConfigTheme::resetForTest();
        // English is forced so texts such as "Not available" match. A toast left by an earlier
        // test is dismissed.
        Translation::systemLanguage = u"en"_s;
        Toast::instance()->dismiss();
    }

    void cleanup()
    {
        // The window, created from the engine's component, goes before the engine. The clock is
        // uninstalled before the hosts are dropped.
        window.reset();
        engine.reset();
        EditClock::setCurrent(nullptr);
        host.reset();
        demo.reset();
    }

    // "-" and "+": the first press only opens the editor; later ones step,
    // never past a limit.
    void pressesStepWithinTheLimits_data()
    {
        QTest::addColumn<QString>("setPoint");
        QTest::addColumn<QString>("presses"); // "-" and "+" in order
        QTest::addColumn<double>("expected");
        // From 21, "+--" opens the editor and then steps down twice by 0.5 to 20.0. From 25.8,
        // "++" opens the editor and then steps to 26.3, which the maximum caps at 26.0.
        QTest::newRow("the first press changes nothing") << u"21"_s << u"+"_s << 21.0;
        QTest::newRow("the first minus changes nothing") << u"21"_s << u"-"_s << 21.0;
        QTest::newRow("then a step up") << u"21"_s << u"++"_s << 21.5;
        QTest::newRow("then steps down") << u"21"_s << u"+--"_s << 20.0;
        QTest::newRow("plus at the maximum keeps it") << u"26"_s << u"+++"_s << 26.0;
        QTest::newRow("half a step below the maximum stops there") << u"25.8"_s << u"++"_s << 26.0;
        QTest::newRow("minus at the minimum keeps it") << u"16"_s << u"---"_s << 16.0;
        // A set-point of 40 is already brought down to 26 when the editor opens.
        QTest::newRow("a set-point above the range starts at the maximum") << u"40"_s << u"+"_s << 26.0;
    }
    void pressesStepWithinTheLimits()
    {
        QFETCH(QString, setPoint);
        QFETCH(QString, presses);
        QFETCH(double, expected);
        scriptSetPoint();
        host->set(u"analogDevice::writeValueAfterPrecision"_s, u"sp"_s, setPoint);
        auto tile = startTile();
        QVERIFY(tile);
        QVERIFY(!tile->editing());
        QCOMPARE(tile->valueText(), u"reading"_s);
        // Each character of the row is one press, taken in order.
        for (const QChar c : presses) c == u'+' ? tile->plus() : tile->minus();
        QVERIFY(tile->editing());
        QCOMPARE(*tile->edited(), expected);
        QCOMPARE(tile->editedValue(), expected);
        // QTRY_COMPARE waits for the shown text to switch to the formatted set-point.
        QTRY_COMPARE(tile->valueText(), u"set-point"_s);
        // The clock has not been stepped, so the write delay has not passed. settle makes sure any
        // call already sent has reached the host before the writes are counted.
        settle();
        QCOMPARE(host->count(u"device::setValue"_s), 0);
    }

    // Two presses 3 s apart: the check after the first finds 1 s since the
    // last change and waits; the write comes 4 s after the second, once.
    void writesOnceFourSecondsAfterTheLastChange()
    {
        scriptSetPoint();
        auto tile = startTile();
        QVERIFY(tile);
        // Timeline from the first press at t: a change at t + 3000 makes the check from t, run at
        // t + 4000, wait. The write falls at t + 7000, which is 4000 after the last change.
        tile->plus(); // opens the editor
        clock.advance(3000);
        tile->plus(); // 21.5
        clock.advance(1000); // the first press's check: 1 s since the last change
        QVERIFY(tile->editing());
        // This reaches t + 6999, one millisecond short of the write.
        clock.advance(2999);
        QVERIFY(tile->editing());
        settle();
        QCOMPARE(host->count(u"device::setValue"_s), 0);
        clock.advance(1);
        QVERIFY(!tile->editing());
        QCOMPARE(tile->valueText(), u"reading"_s);
        settle();
        QCOMPARE(calledWith(*host, u"device::setValue"_s), QStringList{u"sp 21.5"_s});
        // A further minute brings no second write.
        clock.advance(60000);
        settle();
        QCOMPARE(host->count(u"device::setValue"_s), 1);
    }

    // An update while editing (the reading moved) keeps the user's change;
    // a set-point moved on the host replaces it.
    void anUpdateWhileEditing_data()
    {
        QTest::addColumn<QString>("hostSetPoint");
        QTest::addColumn<double>("edited");
        // Three presses take 21 to 22.0. If the host still reports 21, the edit survives the
        // update. If the host now reports 23.5, that value becomes the edited one and is what gets
        // written.
        QTest::newRow("the set-point stays") << u"21"_s << 22.0;
        QTest::newRow("the set-point moved") << u"23.5"_s << 23.5;
    }
    void anUpdateWhileEditing()
    {
        QFETCH(QString, hostSetPoint);
        QFETCH(double, edited);
        scriptSetPoint();
        auto tile = startTile();
        QVERIFY(tile);
        tile->plus();
        tile->plus();
        tile->plus(); // 22.0
        host->set(u"analogDevice::readValueAfterPrecision"_s, u"sp"_s, u"20.7"_s);
        host->set(u"analogDevice::writeValueAfterPrecision"_s, u"sp"_s, hostSetPoint);
        settle();
        QSignalSpy rebuilt(tile.get(), &AbstractWidgetState::rebuilt);
        // The update listener is called directly, as a host update would call it. The spy on
        // rebuilt tells when the tile has taken the new answers in.
        tile->updateListener()();
        QTRY_VERIFY(!rebuilt.isEmpty());
        QVERIFY(tile->editing());
        // The shown reading follows the host at once, even while editing.
        QCOMPARE(*tile->shown(), 20.7);
        QCOMPARE(*tile->edited(), edited);
        clock.advance(AnalogDeviceWidgetState::kWriteDelayMs);
        settle();
        // decimalText gives the written form: 22.0 becomes "22.0" and 23.5 becomes "23.5".
        QCOMPARE(calledWith(*host, u"device::setValue"_s), QStringList{u"sp "_s + SetPoint::decimalText(edited)});
    }

    // A timer that fires a little early does not lose the write: its check
    // looks again when the time is up.
    void anEarlyCheckStillWritesOnTime()
    {
        scriptSetPoint();
        // Both presses happen at the same clock time, so both delays of 4000 ms fall due at 3990.
        clock.early = 10;
        auto tile = startTile();
        QVERIFY(tile);
        tile->plus();
        tile->plus();
        // At 3990 the checks run without writing. The test then expects no write at 3999 and
        // exactly one at 4000.
        clock.advance(3990); // both checks, 10 ms early
        QVERIFY(tile->editing());
        clock.advance(9);
        QVERIFY(tile->editing());
        clock.advance(1);
        QVERIFY(!tile->editing());
        settle();
        QCOMPARE(calledWith(*host, u"device::setValue"_s), QStringList{u"sp 21.5"_s});
    }

    void writesTheDecimalForm_data()
    {
        QTest::addColumn<QString>("setPoint");
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("presses");
        QTest::addColumn<QString>("written");
        // With step 1, "++" opens the editor and adds 1, taking 21 to 22.0. With step 0.25, "+-"
        // opens and subtracts, taking 21 to 20.75. With no step given, 1 is used, so "--" takes 17
        // to 16.0. Whole-number results keep ".0" in what is written.
        QTest::newRow("a whole number keeps its .0") << u"21"_s << u"1"_s << u"++"_s << u"22.0"_s;
        QTest::newRow("up and down again") << u"21"_s << u"0.5"_s << u"++-"_s << u"21.0"_s;
        QTest::newRow("down to a fraction") << u"21"_s << u"0.25"_s << u"+-"_s << u"20.75"_s;
        QTest::newRow("no step: 1") << u"17"_s << QString() << u"--"_s << u"16.0"_s;
    }
    void writesTheDecimalForm()
    {
        QFETCH(QString, setPoint);
        QFETCH(QString, step);
        QFETCH(QString, presses);
        QFETCH(QString, written);
        scriptSetPoint();
        host->set(u"analogDevice::writeValueAfterPrecision"_s, u"sp"_s, setPoint);
        host->set(u"analogDevice::writePrecision"_s, u"sp"_s, step);
        auto tile = startTile();
        QVERIFY(tile);
        for (const QChar c : presses) c == u'+' ? tile->plus() : tile->minus();
        clock.advance(AnalogDeviceWidgetState::kWriteDelayMs);
        settle();
        QCOMPARE(calledWith(*host, u"device::setValue"_s), QStringList{u"sp "_s + written});
    }

    // The slider edits too; a move to where it is changes nothing.
    void sliderEditsWithinTheLimits()
    {
        scriptSetPoint();
        auto tile = startTile();
        QVERIFY(tile);
        // 20 divisions come from (26 - 16) / 0.5.
        QCOMPARE(tile->divisions(), 20);
        // 21 is the current set-point, so the editor stays closed.
        tile->slideTo(21);
        QVERIFY(!tile->editing());
        tile->slideTo(23.5);
        QVERIFY(tile->editing());
        QCOMPARE(*tile->edited(), 23.5);
        clock.advance(2000);
        // Two seconds later, 40 is capped at the maximum of 26.0. This counts as a new change, so
        // the write waits a full 4000 ms from here.
        tile->slideTo(40);
        QCOMPARE(*tile->edited(), 26.0);
        clock.advance(3999);
        QVERIFY(tile->editing());
        clock.advance(1);
        settle();
        QCOMPARE(calledWith(*host, u"device::setValue"_s), QStringList{u"sp 26.0"_s});
    }

    // What the host answers that cannot be used: the tile shows what it can
    // and answers a press it cannot edit with "Not available".
    void unusableAnswers_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("editable");
        QTest::addColumn<double>("step");
        QTest::addColumn<int>("divisions");
        QTest::addColumn<QString>("shown");
        const QString nothing;
        // "none" scripts a method nobody asks, leaving everything as scripted. A bad or missing
        // limit, or a minimum above the maximum, makes the tile uneditable with one division. A
        // set-point of "warm" also blocks editing, but the 20 divisions stay. A step of "fine", 0
        // or -2 falls back to 1, giving (26 - 16) / 1 = 10 divisions.
        QTest::newRow("all well") << u"none"_s << nothing << true << 0.5 << 20 << u"reading"_s;
        QTest::newRow("minimum \"abc\"") << u"analogDevice::min"_s << u"abc"_s << false << 0.5 << 1 << u"reading"_s;
        QTest::newRow("no maximum") << u"analogDevice::max"_s << nothing << false << 0.5 << 1 << u"reading"_s;
        QTest::newRow("minimum above maximum") << u"analogDevice::min"_s << u"30"_s << false << 0.5 << 1
                                               << u"reading"_s;
        QTest::newRow("set-point \"warm\"") << u"analogDevice::writeValueAfterPrecision"_s << u"warm"_s << false << 0.5
                                            << 20 << u"reading"_s;
        QTest::newRow("step \"fine\": 1") << u"analogDevice::writePrecision"_s << u"fine"_s << true << 1.0 << 10
                                         << u"reading"_s;
        QTest::newRow("step 0: 1") << u"analogDevice::writePrecision"_s << u"0"_s << true << 1.0 << 10 << u"reading"_s;
        QTest::newRow("negative step: 1") << u"analogDevice::writePrecision"_s << u"-2"_s << true << 1.0 << 10
                                         << u"reading"_s;
        // A NaN or missing reading shows as an empty text, not a null one, as checked below.
        QTest::newRow("reading NaN: no text") << u"analogDevice::readValueAfterPrecision"_s << u"NaN"_s << true << 0.5
                                             << 20 << QString();
        QTest::newRow("no reading: no text") << u"analogDevice::readValueAfterPrecision"_s << nothing << true << 0.5
                                             << 20 << QString();
    }
    void unusableAnswers()
    {
        QFETCH(QString, method);
        QFETCH(QString, answer);
        QFETCH(bool, editable);
        QFETCH(double, step);
        QFETCH(int, divisions);
        QFETCH(QString, shown);
        scriptSetPoint();
        host->set(method, u"sp"_s, answer);
        auto tile = startTile();
        QVERIFY(tile);
        QCOMPARE(tile->step(), step);
        QCOMPARE(tile->divisions(), divisions);
        QCOMPARE(tile->valueText(), shown.isNull() ? u""_s : shown);
        QVERIFY(!tile->valueText().isNull());
        // The toast log starts after the tile, so only the toasts caused by the press are seen.
        const ToastLog toasts;
        tile->plus();
        QCOMPARE(tile->editing(), editable);
        if (editable) {
            QVERIFY(toasts.texts().isEmpty());
        } else {
            QCOMPARE(toasts.texts(), QStringList{u"Not available"_s});
            // A refused press is also logged at debug level with the write id.
            QVERIFY(host->waitForLog(u"debug"_s, u"cannot edit: writeId=sp"_s));
        }
    }

    // The limits row's texts: the host's formatting of each known limit.
    void limitTexts_data()
    {
        QTest::addColumn<QString>("min");
        QTest::addColumn<QString>("max");
        QTest::addColumn<bool>("minKnown");
        QTest::addColumn<bool>("maxKnown");
        // "abc" and a null string both count as unknown limits.
        QTest::newRow("both") << u"16"_s << u"26"_s << true << true;
        QTest::newRow("no minimum") << u"abc"_s << u"26"_s << false << true;
        QTest::newRow("no maximum") << u"16"_s << QString() << true << false;
    }
    void limitTexts()
    {
        QFETCH(QString, min);
        QFETCH(QString, max);
        QFETCH(bool, minKnown);
        QFETCH(bool, maxKnown);
        scriptSetPoint();
        host->set(u"analogDevice::min"_s, u"sp"_s, min);
        host->set(u"analogDevice::max"_s, u"sp"_s, max);
        auto tile = startTile();
        QVERIFY(tile);
        // A limit that is not known has a null text rather than an empty one.
        QCOMPARE(!tile->minText().isNull(), minKnown);
        QCOMPARE(!tile->maxText().isNull(), maxKnown);
        // Known limits are formatted through formatWriteValue in decimal form, so 16 is sent as
        // "sp 16.0". The scripted formatter answers "set-point" for both limits, so the arguments
        // sent, not the texts, show which limits were asked for.
        QStringList formatted = calledWith(*host, u"analogDevice::formatWriteValue"_s);
        QCOMPARE(formatted.contains(u"sp 16.0"_s), minKnown);
        QCOMPARE(formatted.contains(u"sp 26.0"_s), maxKnown);
    }

    // Read-only: "-" and "+" are transparent and do nothing, slider included.
    void readOnlyDoesNothing()
    {
        scriptSetPoint();
        host->set(u"device::readOnly"_s, u"sp"_s, u"true"_s);
        // A colour scripted for "-" is still made fully transparent when the item is read-only.
        host->set(u"analogDevice::widgetMinusColor"_s, u"sp"_s, u"#0000FF"_s);
        auto tile = startTile();
        QVERIFY(tile);
        QVERIFY(tile->readOnly());
        QCOMPARE(tile->minusColor().alpha(), 0);
        QCOMPARE(tile->plusColor().alpha(), 0);
        // Unlike the unusable answers above, presses on a read-only tile give no toast.
        const ToastLog toasts;
        tile->plus();
        tile->plus();
        tile->minus();
        tile->slideTo(25);
        QVERIFY(!tile->editing());
        // The edited value stays at the scripted set-point.
        QCOMPARE(*tile->edited(), 21.0);
        clock.advance(10000);
        settle();
        QCOMPARE(host->count(u"device::setValue"_s), 0);
        QVERIFY(toasts.texts().isEmpty());
    }

    // The tile's own looks win; without them the host's widget settings count.
    void looksFromTheTileElseTheHost()
    {
        scriptSetPoint();
        // The first tile has no inputs of its own, so the host's widget settings apply. Its title
        // is the host name in upper case.
        host->set(u"analogDevice::widgetTextSize"_s, u"sp"_s, u"30"_s);
        host->set(u"analogDevice::widgetTextBold"_s, u"sp"_s, u"true"_s);
        host->set(u"analogDevice::widgetShowLimits"_s, u"sp"_s, u"true"_s);
        host->set(u"analogDevice::widgetPlusColor"_s, u"sp"_s, u"#FF0000"_s);
        auto hosts = startTile();
        QVERIFY(hosts);
        QCOMPARE(hosts->textSize(), 30.0);
        QVERIFY(hosts->bold());
        QVERIFY(hosts->showLimits());
        QCOMPARE(hosts->plusColor().name(), u"#ff0000"_s);
        QCOMPARE(hosts->title(), u"LIVING ROOM"_s);

        // The second tile sets every input before componentComplete, and each one wins over the
        // host's value. The fixed name replaces the host name in the title.
        AnalogDeviceWidgetState own;
        own.setItemId(u"sp"_s);
        own.setFixedName(u"Kitchen"_s);
        own.setTextSizeInput(12);
        own.setTextBoldInput(false);
        own.setShowLimitsInput(false);
        own.setPlusColorInput(QColor(u"#00ff00"_s));
        own.componentComplete();
        QTRY_VERIFY(own.initialised());
        QCOMPARE(own.textSize(), 12.0);
        QVERIFY(!own.bold());
        QVERIFY(!own.showLimits());
        QCOMPARE(own.plusColor().name(), u"#00ff00"_s);
        QCOMPARE(own.title(), u"KITCHEN"_s);

        // For the third tile, answers that cannot be used fall back to lFontSize and no bold. The
        // cache is cleared before this tile starts, so the changed answers are read again.
        host->set(u"analogDevice::widgetTextSize"_s, u"sp"_s, u"big"_s);
        host->set(u"analogDevice::widgetTextBold"_s, u"sp"_s, QString());
        MC::clearCache();
        auto plain = startTile();
        QVERIFY(plain);
        QCOMPARE(plain->textSize(), double(LayoutUtils::lFontSize));
        QVERIFY(!plain->bold());
    }

    // A write the host refuses: the editor closes, the reading stays, the
    // host's reason is shown.
    void aRefusedWriteShowsWhy()
    {
        scriptSetPoint();
        // The scripted refusal carries the reason "scripted failure", which the toast must show.
        host->fail(u"device::setValue"_s, u"sp"_s);
        auto tile = startTile();
        QVERIFY(tile);
        const ToastLog toasts;
        tile->plus();
        tile->plus();
        clock.advance(AnalogDeviceWidgetState::kWriteDelayMs);
        // This is checked without waiting, because the editor is already closed once the delay has
        // passed.
        QVERIFY(!tile->editing());
        QVERIFY(toasts.waitFor(u"scripted failure"_s));
        QCOMPARE(tile->valueText(), u"reading"_s);
    }

    // A custom editor takes "-" and "+" over.
    void aCustomEditorTakesThePresses()
    {
        scriptSetPoint();
        // The QML tile sets customEditor once it is complete, and the function counts its calls in
        // edits.
        QQuickItem *page = openPage(u"AnalogDeviceWidget {\n"
                                    u"    id: tile\n"
                                    u"    property int edits: 0\n"
                                    u"    objectName: \"tile\"\n"
                                    u"    itemId: \"sp\"\n"
                                    u"    width: 420\n"
                                    u"    Component.onCompleted: customEditor = function() { edits++ }\n"
                                    u"}\n"_s);
        QVERIFY(page);
        auto *state = stateIn<AnalogDeviceWidgetState>(page, u"tile"_s, "analogState");
        QVERIFY(state);
        QTRY_VERIFY(state->initialised());
        // Waits until the tile knows it is writable, since presses on a read-only tile do nothing.
        QTRY_VERIFY(!state->readOnly());
        view::tap(window.get(), view::findItem(page, u"plusButton"_s));
        view::tap(window.get(), view::findItem(page, u"minusButton"_s));
        // Both taps reach the custom editor, and the tile's own editor never opens.
        QTRY_COMPARE(view::findItem(page, u"tile"_s)->property("edits").toInt(), 2);
        QVERIFY(!state->editing());
    }

    void thermostatLooks_data()
    {
        QTest::addColumn<QString>("guiType");
        QTest::addColumn<QString>("display");
        QTest::addColumn<bool>("drawn");
        // Only the Quenlor look with a display item draws an inner set-point tile. The default
        // look, an unknown look and no look do not.
        QTest::newRow("Quenlor with a display item") << u"THERMOSTAT_QUENLOR"_s << u"sp"_s << true;
        QTest::newRow("Quenlor without one") << u"THERMOSTAT_QUENLOR"_s << QString() << false;
        QTest::newRow("default") << u"THERMOSTAT_DEFAULT"_s << u"sp"_s << false;
        QTest::newRow("a look this app does not know") << u"THERMOSTAT_ROUND"_s << u"sp"_s << false;
        QTest::newRow("no look") << QString() << u"sp"_s << false;
    }
    void thermostatLooks()
    {
        QFETCH(QString, guiType);
        QFETCH(QString, display);
        QFETCH(bool, drawn);
        scriptSetPoint();
        // The same target JSON is given to both target methods, so the counts below show which one
        // the look chooses.
        host->widget(u"t"_s, u"AdvancedThermostat"_s);
        host->set(u"topologyItem::guiType"_s, u"t"_s, guiType);
        host->set(u"advancedThermostat::displayDevice"_s, u"t"_s, display);
        host->set(u"advancedThermostat::title"_s, u"t"_s, u"Living"_s);
        host->set(u"advancedThermostat::quenlorTargets"_s, u"t"_s, u"{\"sp\":\"Set-point\"}"_s);
        host->set(u"advancedThermostat::analogTargets"_s, u"t"_s, u"{\"sp\":\"Set-point\"}"_s);
        QQuickItem *page = openPage(tileQml(u"AdvancedThermostatDeviceWidget"_s, u"thermostat"_s, u"t"_s));
        QVERIFY(page);
        auto *state = stateIn<AdvancedThermostatDeviceWidgetState>(page, u"thermostat"_s, "thermostatState");
        QVERIFY(state);
        QTRY_VERIFY(state->initialised());
        QCOMPARE(state->drawn(), drawn);
        QCOMPARE(state->writtenId(), u"sp"_s);
        // The Quenlor look reads quenlorTargets and all other looks read analogTargets. writtenId
        // is "sp" in every row.
        QCOMPARE(host->count(u"advancedThermostat::quenlorTargets"_s) > 0, guiType == u"THERMOSTAT_QUENLOR"_s);
        QCOMPARE(host->count(u"advancedThermostat::analogTargets"_s) > 0, guiType != u"THERMOSTAT_QUENLOR"_s);
        QQuickItem *tile = view::findItem(page, u"thermostat"_s);
        if (drawn) {
            QTRY_VERIFY(tile->height() > 0);
            // The inner tile reads the display item, takes the thermostat's title in upper case
            // and hides its limits.
            auto *analog = stateIn<AnalogDeviceWidgetState>(page, u"analogDeviceWidget"_s, "analogState");
            QVERIFY(analog);
            QTRY_VERIFY(analog->initialised());
            QCOMPARE(analog->readId(), u"sp"_s);
            QCOMPARE(analog->title(), u"LIVING"_s);
            QVERIFY(!analog->showLimits());
        } else {
            // Without an inner tile, the thermostat takes no height.
            QCOMPARE(tile->height(), 0.0);
            QVERIFY(!view::findItem(page, u"analogDeviceWidget"_s));
        }
    }

    // The targets as the host wrote them, in its order.
    void targetsKeepTheHostsOrder_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QStringList>("expected"); // "id=label", null label as "id="; "error" when refused
        // Targets come back as id and label pairs in the host's order. Escaped quotes, commas and
        // braces inside strings stay part of the names and labels. A null label becomes an empty
        // one, and an empty object or null gives no targets. A number label, an array, or text
        // that is not JSON throws VeltranoError.
        QTest::newRow("host order, not sorted") << u"{\"zeta\":\"Z\",\"alpha\":\"A\",\"mid\":\"M\"}"_s
                                                << QStringList{u"zeta=Z"_s, u"alpha=A"_s, u"mid=M"_s};
        QTest::newRow("escaped names and blanks") << u" { \"a\\\"b\" : \"Q\" , \"c,d\":\"{x}\" } "_s
                                                  << QStringList{u"a\"b=Q"_s, u"c,d={x}"_s};
        QTest::newRow("a null label") << u"{\"sp\":null}"_s << QStringList{u"sp="_s};
        QTest::newRow("empty") << u"{}"_s << QStringList{};
        QTest::newRow("null") << u"null"_s << QStringList{};
        QTest::newRow("a number label") << u"{\"sp\":1}"_s << QStringList{u"error"_s};
        QTest::newRow("a list") << u"[\"sp\"]"_s << QStringList{u"error"_s};
        QTest::newRow("not JSON") << u"abc"_s << QStringList{u"error"_s};
    }
    void targetsKeepTheHostsOrder()
    {
        QFETCH(QString, json);
        QFETCH(QStringList, expected);
        QStringList got;
        try {
            // A structured binding unpacks each pair into its id and label.
            for (const auto &[id, label] : AdvancedThermostatDeviceWidgetState::parseTargets(json, u"targets"_s))
                got << id + u'=' + label;
        } catch (const VeltranoError &) {
            got << u"error"_s;
        }
        QCOMPARE(got, expected);
    }

    // Bad thermostat answers: an empty or failing tile, never a crash.
    void thermostatWithBadTargets()
    {
        // The state is built without QML, and its text size, colour and targets answers are all
        // unusable.
        scriptSetPoint();
        host->widget(u"t"_s, u"AdvancedThermostat"_s);
        host->set(u"topologyItem::guiType"_s, u"t"_s, u"THERMOSTAT_QUENLOR"_s);
        host->set(u"advancedThermostat::displayDevice"_s, u"t"_s, u"sp"_s);
        host->set(u"advancedThermostat::textSize"_s, u"t"_s, u"huge"_s);
        host->set(u"advancedThermostat::plusColor"_s, u"t"_s, u"not a colour"_s);
        host->set(u"advancedThermostat::quenlorTargets"_s, u"t"_s, u"[1,2]"_s);
        AdvancedThermostatDeviceWidgetState state;
        state.setItemId(u"t"_s);
        state.componentComplete();
        // The failing targets answer is logged with its method name. The tile stays up with no
        // targets and with an invalid text size and colour.
        QVERIFY(host->waitForLog(u"warn"_s, u"init failed: advancedThermostat::quenlorTargets"_s));
        QVERIFY(state.targets().empty());
        QVERIFY(!state.textSize().isValid());
        QVERIFY(!state.plusColor().isValid());
    }

    // On the dark house: the limits and texts as the host formats them.
    void demoSetPointTiles_data()
    {
        QTest::addColumn<QString>("config");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("min");
        QTest::addColumn<QString>("max");
        QTest::addColumn<int>("divisions");
        QTest::addColumn<double>("textSize");
        QTest::addColumn<bool>("bold");
        // These values are as the demo houses hold them. The host formats the limit texts with
        // their unit.
        QTest::newRow("living room") << u"C-DEMO-VELT-R001"_s << u"living.setpoint"_s << u"16.0 °C"_s << u"26.0 °C"_s
                                     << 20 << 34.0 << true;
        QTest::newRow("supply air") << u"C-DEMO-VELT-R001"_s << u"vent.supplySetpoint"_s << u"16.0 °C"_s
                                    << u"24.0 °C"_s << 16 << double(LayoutUtils::lFontSize) << false;
        QTest::newRow("bathroom floor") << u"C-DEMO-VELT-R002"_s << u"flat.bathroom"_s << u"20.0 °C"_s << u"30.0 °C"_s
                                        << 20 << 34.0 << false;
    }
    void demoSetPointTiles()
    {
        QFETCH(QString, config);
        QFETCH(QString, id);
        QFETCH(QString, min);
        QFETCH(QString, max);
        QFETCH(int, divisions);
        QFETCH(double, textSize);
        QFETCH(bool, bold);
        startDemo(config);
        QQuickItem *page = openPage(tileQml(u"AnalogDeviceWidget"_s, u"tile"_s, id));
        QVERIFY(page);
        auto *state = stateIn<AnalogDeviceWidgetState>(page, u"tile"_s, "analogState");
        QVERIFY(state);
        QTRY_VERIFY(state->initialised());
        QVERIFY(state->showLimits());
        QCOMPARE(state->minText(), min);
        QCOMPARE(state->maxText(), max);
        QCOMPARE(state->divisions(), divisions);
        QCOMPARE(state->textSize(), textSize);
        QCOMPARE(state->bold(), bold);
        QVERIFY(!state->readOnly());
        // The labels put "Min: " and "Max: " in front of the host's texts.
        QTRY_COMPARE(view::findItem(page, u"minText"_s)->property("text").toString(), u"Min: "_s + min);
        QCOMPARE(view::findItem(page, u"maxText"_s)->property("text").toString(), u"Max: "_s + max);
        QVERIFY(view::findItem(page, u"nameText"_s)->isVisible());
        // The slider stays hidden until the editor opens, while the name shows.
        QVERIFY(!view::findItem(page, u"valueSlider"_s)->isVisible());
    }

    // A value set on the tile reaches the house and comes back as the reading.
    void demoWriteIsReadBack()
    {
        startDemo(u"C-DEMO-VELT-R001"_s);
        QQuickItem *page = openPage(tileQml(u"AnalogDeviceWidget"_s, u"tile"_s, u"living.setpoint"_s));
        QVERIFY(page);
        auto *state = stateIn<AnalogDeviceWidgetState>(page, u"tile"_s, "analogState");
        QVERIFY(state);
        QTRY_VERIFY(state->initialised());
        // The demo host formats the reading, here as "21.0 °C".
        QTRY_COMPARE(state->valueText(), u"21.0 °C"_s);
        // The first tap opens the editor and reveals the slider. The next two each step by 0.5,
        // reaching 22.0.
        view::tap(window.get(), view::findItem(page, u"plusButton"_s));
        QTRY_VERIFY(state->editing());
        QTRY_VERIFY(view::findItem(page, u"valueSlider"_s)->isVisible());
        view::tap(window.get(), view::findItem(page, u"plusButton"_s));
        view::tap(window.get(), view::findItem(page, u"plusButton"_s));
        QTRY_COMPARE(view::findItem(page, u"valueText"_s)->property("text").toString(), u"22.0 °C"_s);
        // Before the delay has passed, the house still holds 21.
        QCOMPARE(waitTask(MC::call(u"analogDevice::writeValueAfterPrecision"_s, u"living.setpoint"_s)), u"21"_s);
        // Advancing by the write delay sends the write. The house is then polled until it reports
        // 22, and the shown text matches it.
        clock.advance(AnalogDeviceWidgetState::kWriteDelayMs);
        QVERIFY(!state->editing());
        QTRY_COMPARE(waitTask(MC::call(u"analogDevice::writeValueAfterPrecision"_s, u"living.setpoint"_s)), u"22"_s);
        QTRY_COMPARE(view::findItem(page, u"valueText"_s)->property("text").toString(), u"22.0 °C"_s);
        QVERIFY(!state->editing());
    }

    // One target is edited in the tile; several open the multi-analog dialog.
    void demoThermostatTargets_data()
    {
        QTest::addColumn<QString>("config");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("dialogTitle"); // null: edits inline
        QTest::addColumn<int>("children");
        // With one target, the press edits in the tile. With two, a dialog titled after the
        // thermostat opens with one childLine per target, and the tile itself does not start
        // editing.
        QTest::newRow("one target") << u"C-DEMO-VELT-R002"_s << u"cl.dhwThermostat"_s << QString() << 0;
        QTest::newRow("two targets") << u"C-DEMO-VELT-R002"_s << u"ov.thermostat"_s << u"Day and night temperature"_s
                                     << 2;
        QTest::newRow("two targets, dark") << u"C-DEMO-VELT-R001"_s << u"heating.setpoints"_s << u"Comfort and eco"_s
                                           << 2;
    }
    void demoThermostatTargets()
    {
        QFETCH(QString, config);
        QFETCH(QString, id);
        QFETCH(QString, dialogTitle);
        QFETCH(int, children);
        startDemo(config);
        QQuickItem *page = openPage(tileQml(u"AdvancedThermostatDeviceWidget"_s, u"thermostat"_s, id));
        QVERIFY(page);
        AnalogDeviceWidgetState *analog = nullptr;
        // The assignment sits inside QTRY_VERIFY, so the found state is kept once it appears.
        QTRY_VERIFY((analog = stateIn<AnalogDeviceWidgetState>(page, u"analogDeviceWidget"_s, "analogState")));
        QTRY_VERIFY(analog->initialised());
        QTRY_VERIFY(!analog->readOnly());
        QVERIFY(!analog->valueText().isEmpty());
        view::tap(window.get(), view::findItem(page, u"plusButton"_s));
        if (dialogTitle.isNull()) {
            QTRY_VERIFY(analog->editing());
            QVERIFY(Popups::openPopups().isEmpty());
            return;
        }
        QObject *dialog = nullptr;
        QTRY_VERIFY((dialog = view::openPopup(u"multiAnalogDialog"_s)));
        QVERIFY(!analog->editing());
        QCOMPARE(dialog->property("title").toString(), dialogTitle);
        auto *content = qobject_cast<QQuickItem *>(dialog->property("contentItem").value<QObject *>());
        QVERIFY(content);
        QList<QQuickItem *> lines;
        // A std::function is used because a lambda cannot name itself for the recursive walk over
        // nested children.
        const std::function<void(QQuickItem *)> collect = [&](QQuickItem *item) {
            for (QQuickItem *child : item->childItems()) {
                if (child->objectName() == u"childLine"_s) lines << child;
                collect(child);
            }
        };
        collect(content);
        QCOMPARE(lines.size(), children);
        // The dialog is closed, and the test waits until it is gone.
        QMetaObject::invokeMethod(dialog, "close");
        QTRY_VERIFY(!view::openPopup(u"multiAnalogDialog"_s));
    }

    // The wide track: from the offset's x to 8 before the right edge,
    // centred in the height below the offset's y.
    void wideTrackGeometry_data()
    {
        QTest::addColumn<QPointF>("offset");
        QTest::addColumn<double>("height");
        // An offset of (6, 2) with height 30 gives x = 6 and y = 2 + (30 - 4) / 2 = 15. The right
        // edge sits at 300 - 8 = 292, so the width is 286.
        QTest::newRow("at the slider's corner") << QPointF(0, 0) << 20.0;
        QTest::newRow("moved in") << QPointF(6, 2) << 30.0;
    }
    void wideTrackGeometry()
    {
        QFETCH(QPointF, offset);
        QFETCH(double, height);
        const QString slider = u"Slider {\n"
                               u"    objectName: \"slider\"\n"
                               u"    width: 300; height: %3; from: 0; to: 10; value: 5\n"
                               u"    background: WideSliderTrackShape { offset: Qt.point(%1, %2); trackHeight: 4 }\n"
                               u"}\n"_s;
        // Each arg() fills the lowest-numbered remaining placeholder, so x, y and height land in
        // %1, %2 and %3.
        QQuickItem *page = openPage(slider.arg(offset.x()).arg(offset.y()).arg(height));
        QVERIFY(page);
        QQuickItem *track = view::findItem(page, u"wideTrack"_s);
        QVERIFY(track);
        // Waits until the track's parent has the slider's width before measuring.
        QTRY_COMPARE(track->parentItem()->width(), 300.0);
        QCOMPARE(track->x(), offset.x());
        QCOMPARE(track->y(), offset.y() + (height - 4) / 2);
        QCOMPARE(track->height(), 4.0);
        QCOMPARE(track->x() + track->width(), 292.0);
        QQuickItem *active = view::findItem(page, u"wideTrackActive"_s);
        // With value 5 between 0 and 10, the active part covers some but not all of the track.
        QVERIFY(active->width() > 0 && active->width() < track->width());
    }
};

QTEST_MAIN(TestAnalogTiles)
#include "test_analog_tiles.moc"
