// Device buttons and their layout against a scripted host: line limits by
// button height (FILL shows no text), list text shares, internal icons, the
// calls of initialisation and refresh (cache cleared first), which signals an
// update emits, the list switch, columns and tile heights, and a layout whose
// items are all invisible.
#include "test_widgets_fixture.h"

#include "buttons/device_button.h"
#include "buttons/device_button_layout.h"
#include "model/gc.h"
#include "model/listeners.h"
#include "utils/mc.h"
#include "wait_task.h"

#include <QtTest>

#include <map>
#include <memory>

using namespace Qt::StringLiterals;

class TestDeviceButton : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ItemHost> host;

    // Scripts the host answers for a writable binary lamp: name, value, raw switch state, a colour
    // and an icon name, plus the SVG text that resources::get returns for that icon name. The
    // tests below set up their items this way before the button state asks for them.
    void lamp(const QString &id)
    {
        host->device(id, u"BinaryDevice"_s);
        host->set(u"topologyItem::name"_s, id, u"Lamp"_s);
        host->set(u"device::value"_s, id, u"Off"_s);
        host->set(u"device::readOnly"_s, id, u"false"_s);
        host->set(u"device::rawValue"_s, id, u"false"_s);
        host->set(u"topologyItem::icon"_s, id, u"bulb"_s);
        host->set(u"topologyItem::color"_s, id, u"#FFEE00"_s);
        host->set(u"resources::get"_s, u"bulb"_s, u"<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 1 1'/>"_s);
    }

    // Icon loads so far: the last step of initialisation and of each refresh.
    int iconLoads() const
    {
        // Each refresh writes one debug line containing " icon refreshed (", so this count grows
        // by one per finished refresh. It lets a test wait for a refresh to end instead of
        // sleeping.
        int n = 0;
        for (const QString &line : host->logs(u"debug"_s)) n += line.contains(u" icon refreshed ("_s);
        return n;
    }

private slots:
    void init()
    {
        // Each test function gets a fresh host, so call counts and scripted answers never leak
        // from one test into the next.
        host = ItemHost::start();
    }

    void cleanup() { host.reset(); }

    // Rows give the expected name and value line limits per button height and icon position. With
    // both texts the lines are split between them; with one text it takes them all. NORMAL has 4
    // lines (2+2), MEDIUM 3 (2+1), HALF 2 (1+1) and SMALL 2 (1+1). FILL yields 0 and 0 whatever
    // the height or flags.
    void lineLimits_data()
    {
        QTest::addColumn<QString>("height");
        QTest::addColumn<QString>("position");
        QTest::addColumn<bool>("showName");
        QTest::addColumn<bool>("hasValue");
        QTest::addColumn<int>("nameLines");
        QTest::addColumn<int>("valueLines");
        QTest::newRow("NORMAL both") << u"NORMAL"_s << u"TOP"_s << true << true << 2 << 2;
        QTest::newRow("NORMAL name only") << u"NORMAL"_s << u"TOP"_s << true << false << 4 << 0;
        QTest::newRow("NORMAL value only") << u"NORMAL"_s << u"LEFT"_s << false << true << 0 << 4;
        QTest::newRow("MEDIUM both") << u"MEDIUM"_s << u"TOP"_s << true << true << 2 << 1;
        QTest::newRow("MEDIUM name only") << u"MEDIUM"_s << u"RIGHT"_s << true << false << 3 << 0;
        QTest::newRow("HALF both") << u"HALF"_s << u"TOP"_s << true << true << 1 << 1;
        QTest::newRow("HALF value only") << u"HALF"_s << u"BOTTOM"_s << false << true << 0 << 2;
        QTest::newRow("SMALL both") << u"SMALL"_s << u"TOP"_s << true << true << 1 << 1;
        QTest::newRow("SMALL name only") << u"SMALL"_s << u"TOP"_s << true << false << 2 << 0;
        QTest::newRow("FILL shows no text") << u"NORMAL"_s << u"FILL"_s << true << true << 0 << 0;
        QTest::newRow("FILL small") << u"SMALL"_s << u"FILL"_s << true << false << 0 << 0;
    }

    void longestWord_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("word");
        QTest::newRow("one word") << u"Kaffeemaschine"_s << u"Kaffeemaschine"_s;
        // The double space gives an empty word between "im" and "Wohnzimmer". That empty word must
        // not win or break the split.
        QTest::newRow("the longest of several") << u"Licht im  Wohnzimmer"_s << u"Wohnzimmer"_s;
        // Both words have four letters, so the first one found is kept.
        QTest::newRow("the first of equals") << u"Ofen Herd"_s << u"Ofen"_s;
        QTest::newRow("line breaks count as space") << u"Pumpe\nKellergeschoss"_s << u"Kellergeschoss"_s;
        // Text that is only whitespace has no word, so the result is an empty string.
        QTest::newRow("none") << u" "_s << u""_s;
    }
    void longestWord()
    {
        QFETCH(QString, name);
        QFETCH(QString, word);
        QCOMPARE(DeviceButtonState::longestWord(name), word);
    }

    void lineLimits()
    {
        QFETCH(QString, height);
        QFETCH(QString, position);
        QFETCH(bool, showName);
        QFETCH(bool, hasValue);
        QFETCH(int, nameLines);
        QFETCH(int, valueLines);
        // fromName returns something dereferenceable, so an unknown name in a row would make this
        // dereference fail. All rows use known names.
        const ButtonLines lines = DeviceButtonState::lineLimits(*fromName<ButtonHeight>(height),
                                                                *fromName<IconPosition>(position), showName, hasValue);
        QCOMPARE(lines.name, nameLines);
        QCOMPARE(lines.value, valueLines);
    }

    void listTextShares_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("nameFlex");
        QTest::addColumn<int>("valueFlex");
        // Each expected share is a base plus a text length. For example "Living room" has 11
        // characters and "21.5 °C" has 7, with base 3 when both texts are present. An absent text
        // counts as length 2. The base is 1 when only the first argument has text, and 0 when
        // neither does.
        QTest::newRow("both") << u"Living room"_s << u"21.5 °C"_s << 3 + 11 << 3 + 7;
        QTest::newRow("no value counts two") << u"Kitchen"_s << QString() << 1 + 7 << 1 + 2;
        QTest::newRow("neither") << QString() << QString() << 0 + 2 << 0 + 2;
    }

    void listTextShares()
    {
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(int, nameFlex);
        QFETCH(int, valueFlex);
        QCOMPARE(DeviceButtonState::listFlex(name, value), nameFlex);
        // The same function gives the value share when the arguments are swapped. In the second
        // row, listFlex(QString(), "Kitchen") gives 1 + 2.
        QCOMPARE(DeviceButtonState::listFlex(value, name), valueFlex);
    }

    void internalIcons()
    {
        // A name under internal/ maps to a qrc URL whether or not it ends in .svg, while any other
        // icon name gives an empty URL. The last check makes sure the file really is built into
        // the resources.
        QCOMPARE(DeviceButtonState::internalAsset(u"internal/playlist_edit.svg"_s),
                 QUrl(u"qrc:/assets/internal/playlist_edit.svg"_s));
        QCOMPARE(DeviceButtonState::internalAsset(u"internal/playlist_edit"_s),
                 QUrl(u"qrc:/assets/internal/playlist_edit.svg"_s));
        QVERIFY(DeviceButtonState::internalAsset(u"bulb"_s).isEmpty());
        QVERIFY(QFile::exists(u":/assets/internal/playlist_edit.svg"_s));
    }

    void columnsAndTileHeights_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("buttonSize");
        QTest::addColumn<QString>("height");
        QTest::addColumn<int>("columns");
        QTest::addColumn<double>("tileHeight");
        // The expected column count is width divided by button size, rounded down. For example,
        // 480 / 160 = 3 columns.
        QTest::newRow("three across") << 480.0 << 160 << u"NORMAL"_s << 3 << 160.0;
        // 500 / 160 = 3.125 is truncated to 3 columns. Each tile is then 500 / 3 wide, and HALF
        // halves that for the height.
        QTest::newRow("truncated") << 500.0 << 160 << u"HALF"_s << 3 << 500.0 / 3 / 2;
        // 360 / 120 gives 3 columns of 120. MEDIUM makes the tile two thirds of that (80) and
        // SMALL one third (40).
        QTest::newRow("medium") << 360.0 << 120 << u"MEDIUM"_s << 3 << 80.0;
        QTest::newRow("small") << 360.0 << 120 << u"SMALL"_s << 3 << 40.0;
        // A width below one button still gives one column, and the tile then takes the whole
        // width. A zero width likewise gives one column and a zero height.
        QTest::newRow("narrower than one button") << 100.0 << 160 << u"NORMAL"_s << 1 << 100.0;
        QTest::newRow("no width yet") << 0.0 << 160 << u"NORMAL"_s << 1 << 0.0;
    }

    void columnsAndTileHeights()
    {
        QFETCH(double, width);
        QFETCH(int, buttonSize);
        QFETCH(QString, height);
        QFETCH(int, columns);
        QFETCH(double, tileHeight);
        QCOMPARE(DeviceButtonLayoutState::columns(width, buttonSize), columns);
        QCOMPARE(DeviceButtonLayoutState::tileHeightFor(width, columns, height), tileHeight);
    }

    void initialisesThenRegisters()
    {
        lamp(u"lamp"_s);
        DeviceButtonState state;
        state.setItemId(u"lamp"_s);
        // Initialisation starts only with componentComplete, and it runs asynchronously, hence the
        // QTRY waits below.
        state.componentComplete();
        QTRY_VERIFY(state.initialised());
        QCOMPARE(state.name(), u"Lamp"_s);
        QCOMPARE(state.iconName(), u"bulb"_s);
        QVERIFY(state.iconSvg().startsWith(u"<svg"_s));
        QCOMPARE(state.background(), QColor(0xFF, 0xEE, 0x00));
        // Black text is expected on the light background.
        QCOMPARE(state.contentColor(), QColor(Qt::black)); // dark text on yellow
        QVERIFY(state.binary());
        QVERIFY(!state.isGroup());
        // The listener is registered after the icon, and called once right away.
        QTRY_COMPARE(host->count(u"device::rawValue"_s, u"lamp"_s), 1);
        QTRY_COMPARE(state.switchValue(), QVariant(false));
        int registered = -1, icon = -1;
        // Records the index of the first listener registration and of the first icon fetch in the
        // host's call log. The registration must come after the icon fetch.
        for (int i = 0; i < host->calls().size(); ++i) {
            const auto &c = host->calls()[i];
            if (c.method == u"listeners::addStateUpdateListener"_s && registered < 0) registered = i;
            if (c.method == u"resources::get"_s && icon < 0) icon = i;
        }
        QVERIFY(icon >= 0 && registered > icon);
        QVERIFY(host->waitForLog(u"debug"_s, u"Button Lamp icon refreshed (MC in "_s));
    }

    // A refresh clears the cached value, name, colour and icon first, so
    // the host is asked again and the button follows.
    void refreshAsksAgain()
    {
        lamp(u"lamp"_s);
        DeviceButtonState state;
        state.setItemId(u"lamp"_s);
        state.componentComplete();
        // The button must be initialised and its immediate first listener call finished before the
        // host answers change. Otherwise the new answers could be read by the initial load rather
        // than by the refresh under test.
        QTRY_VERIFY(state.initialised());
        QTRY_COMPARE(host->count(u"device::rawValue"_s, u"lamp"_s), 1);
        host->set(u"device::value"_s, u"lamp"_s, u"On"_s);
        host->set(u"device::rawValue"_s, u"lamp"_s, u"true"_s);
        host->set(u"topologyItem::color"_s, u"lamp"_s, u"#202020"_s);
        host->set(u"topologyItem::icon"_s, u"lamp"_s, u"internal/playlist_edit"_s);
        // device::value is expected to be read exactly once more by the refresh. A cached value
        // would leave this count unchanged.
        const int before = host->count(u"device::value"_s, u"lamp"_s);
        // A "<id>__:__CHANGE" key notifies the listener registered for that item.
        waitTask(Listeners::notifyStateUpdated(u"lamp__:__CHANGE"_s));
        QTRY_COMPARE(state.value(), u"On"_s);
        QTRY_COMPARE(state.iconSource(), QUrl(u"qrc:/assets/internal/playlist_edit.svg"_s));
        QCOMPARE(host->count(u"device::value"_s, u"lamp"_s), before + 1);
        QCOMPARE(state.switchValue(), QVariant(true));
        // The new dark colour switches the content to white text.
        QCOMPARE(state.contentColor(), QColor(Qt::white));
        QVERIFY(host->waitForLog(u"debug"_s, u"icon refreshed (internal in "_s));
    }

    // What a button shows is announced by group, and only when a value of the
    // group changed: an update that changes only the value re-reads neither
    // the icon nor the colours.
    void updatesAnnounceOnlyWhatChanged_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("announced");
        // With no scripted change the refresh still runs, and no group signal may fire.
        QTest::newRow("nothing changed") << QString() << QString() << QString();
        QTest::newRow("value") << u"device::value"_s << u"On"_s << u"texts"_s;
        QTest::newRow("name") << u"topologyItem::name"_s << u"Desk lamp"_s << u"texts"_s;
        QTest::newRow("colour") << u"topologyItem::color"_s << u"#202020"_s << u"colours"_s;
        QTest::newRow("icon") << u"topologyItem::icon"_s << u"internal/playlist_edit"_s << u"icon"_s;
        QTest::newRow("switch") << u"device::rawValue"_s << u"true"_s << u"control"_s;
        QTest::newRow("read-only") << u"device::readOnly"_s << u"true"_s << u"control"_s;
    }

    void updatesAnnounceOnlyWhatChanged()
    {
        QFETCH(QString, method);
        QFETCH(QString, answer);
        QFETCH(QString, announced);
        lamp(u"lamp"_s);
        DeviceButtonState state;
        state.setItemId(u"lamp"_s);
        state.componentComplete();
        QTRY_VERIFY(state.initialised());
        // Waiting for the second icon load ensures the signals from initialisation have all fired.
        // The spies created below therefore see only the update under test.
        QTRY_COMPARE(iconLoads(), 2); // the refresh right after registration is done

        // QSignalSpy cannot be copied, so each spy is held through a unique_ptr in the map, keyed
        // by the group name used in the rows.
        const std::map<QString, std::unique_ptr<QSignalSpy>> spies = [&] {
            std::map<QString, std::unique_ptr<QSignalSpy>> out;
            out[u"texts"_s] = std::make_unique<QSignalSpy>(&state, &DeviceButtonState::textsChanged);
            out[u"icon"_s] = std::make_unique<QSignalSpy>(&state, &DeviceButtonState::iconChanged);
            out[u"colours"_s] = std::make_unique<QSignalSpy>(&state, &DeviceButtonState::coloursChanged);
            out[u"control"_s] = std::make_unique<QSignalSpy>(&state, &DeviceButtonState::controlChanged);
            return out;
        }();
        if (!method.isEmpty()) host->set(method, u"lamp"_s, answer);
        waitTask(Listeners::notifyStateUpdated(u"lamp__:__CHANGE"_s));
        // The third icon load marks the end of the refresh caused by this notification, so all
        // signals have been emitted by now.
        QTRY_COMPARE(iconLoads(), 3);
        for (const auto &[group, spy] : spies)
            QVERIFY2(spy->count() == (group == announced ? 1 : 0), qPrintable(group + u": "_s + QString::number(spy->count())));
    }

    // Height, icon position and the name flag change the line limits: the
    // texts are announced only when the limits really change.
    void layoutInputsAnnounceTheTextsTheyChange()
    {
        // A fresh state uses NORMAL height, TOP position and a shown name, and has no value yet.
        // By the first table that gives 4 name lines.
        DeviceButtonState state;
        QSignalSpy inputs(&state, &DeviceButtonState::inputsChanged);
        QSignalSpy texts(&state, &DeviceButtonState::textsChanged);
        QCOMPARE(state.nameLines(), 4);
        // Each setter call except a repeated value emits inputsChanged once. At the end that makes
        // 6: LEFT, FILL, showName false, TOP, showName true and SMALL.
        state.setIconPositionName(u"LEFT"_s); // the same limits as TOP
        QCOMPARE(inputs.count(), 1);
        QCOMPARE(texts.count(), 0);
        state.setIconPositionName(u"FILL"_s);
        QCOMPARE(texts.count(), 1);
        QCOMPARE(state.nameLines(), 0);
        state.setIconPositionName(u"FILL"_s); // unchanged: nothing at all
        QCOMPARE(inputs.count(), 2);
        state.setShowName(false); // FILL shows no text either way
        QCOMPARE(texts.count(), 1);
        // Back at TOP with the name hidden and no value, both limits are 0. These are the same as
        // under FILL, so texts stay quiet.
        state.setIconPositionName(u"TOP"_s); // neither name nor value
        QCOMPARE(texts.count(), 1);
        state.setShowName(true);
        QCOMPARE(texts.count(), 2);
        QCOMPARE(state.nameLines(), 4);
        // SMALL with a name and no value allows 2 lines, down from 4.
        state.setButtonHeightName(u"SMALL"_s);
        QCOMPARE(texts.count(), 3);
        QCOMPARE(state.nameLines(), 2);
        QCOMPARE(inputs.count(), 6);
    }

    void listSwitchAndArrow_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("readOnly");
        QTest::addColumn<QString>("raw");
        QTest::addColumn<bool>("group");
        QTest::addColumn<bool>("showSwitch");
        QTest::addColumn<bool>("arrowTransparent");
        QTest::newRow("binary") << u"BinaryDevice"_s << u"false"_s << u"true"_s << false << true << false;
        QTest::newRow("read-only binary") << u"BinaryDevice"_s << u"true"_s << u"true"_s << false << false << true;
        // A raw state that is neither "true" nor "false" hides the switch.
        QTest::newRow("binary, state unknown") << u"BinaryDevice"_s << u"false"_s << u"?"_s << false << false << false;
        QTest::newRow("analog") << u"AnalogDevice"_s << u"false"_s << u"21"_s << false << false << false;
        // A group gets no raw value. Being read-only still leaves the arrow opaque.
        QTest::newRow("group, read-only") << u"DeviceGroup"_s << u"true"_s << QString() << true << false << false;
    }

    void listSwitchAndArrow()
    {
        QFETCH(QString, type);
        QFETCH(QString, readOnly);
        QFETCH(QString, raw);
        QFETCH(bool, group);
        QFETCH(bool, showSwitch);
        QFETCH(bool, arrowTransparent);
        if (group) host->group(u"x"_s, false);
        else host->device(u"x"_s, type);
        host->set(u"device::readOnly"_s, u"x"_s, readOnly);
        host->set(u"device::rawValue"_s, u"x"_s, raw);
        DeviceButtonState state;
        // isList is set as a dynamic property before the item id and componentComplete. This way
        // the list mode is already known when the host is first asked, and no icon or colour is
        // requested.
        state.setProperty("isList", true);
        state.setItemId(u"x"_s);
        state.componentComplete();
        QTRY_VERIFY(state.initialised());
        // Two readOnly reads mean both the initial load and the first refresh were answered. The
        // short wait lets any answers still queued from that refresh arrive before the checks.
        QTRY_VERIFY(host->count(u"device::readOnly"_s, u"x"_s) >= 2); // the first refresh is done
        QTest::qWait(20);
        QCOMPARE(state.showSwitch(), showSwitch);
        QCOMPARE(state.arrowTransparent(), arrowTransparent);
        // A list line has no icon and no colour.
        QCOMPARE(host->count(u"topologyItem::icon"_s), 0);
        QCOMPARE(host->count(u"topologyItem::color"_s), 0);
    }

    void switchingSendsOnOrOff()
    {
        lamp(u"lamp"_s);
        DeviceButtonState state;
        state.setItemId(u"lamp"_s);
        // setSwitch is called without componentComplete or initialisation. Each call still sends
        // its own command to the host: true sends setOn and false sends setOff.
        state.setSwitch(true);
        state.setSwitch(false);
        QTRY_COMPARE(host->count(u"binaryDevice::setOn"_s, u"lamp"_s), 1);
        QTRY_COMPARE(host->count(u"binaryDevice::setOff"_s, u"lamp"_s), 1);
    }

    void layoutShowsOnlyVisibleItems()
    {
        // host->device is called without a type here, so the items' type does not matter to the
        // layout.
        for (const QString &id : {u"a"_s, u"b"_s, u"c"_s}) host->device(id);
        // setAny scripts visibility for every item. The lines after it override item b alone.
        host->setAny(u"topologyItem::visible"_s, u"true"_s);
        host->set(u"topologyItem::visible"_s, u"b"_s, u"false"_s);
        host->set(u"topologyItem::hasDynamicVisibility"_s, u"b"_s, u"true"_s);
        host->set(u"topologyItem::buttonWidth"_s, u"c"_s, u"2"_s);
        DeviceButtonLayoutState layout;
        layout.setDevices({u"a"_s, u"b"_s, u"c"_s});
        // Completing the layout makes it ask each device for visibility, dynamic visibility and
        // button width.
        layout.componentComplete();
        QTRY_VERIFY(layout.initialised());
        QStringList shown;
        for (const QVariant &b : layout.buttons()) shown << b.toMap().value(u"itemId"_s).toString();
        QCOMPARE(shown, (QStringList{u"a"_s, u"c"_s}));
        // The second visible button is c, since b is left out. Its span comes from c's buttonWidth
        // of 2.
        QCOMPARE(layout.buttons()[1].toMap().value(u"span"_s).toInt(), 2);
        // Only the item with dynamic visibility is followed.
        QCOMPARE(host->count(u"listeners::addStateUpdateListener"_s), 1);
        QCOMPARE(host->count(u"listeners::addStateUpdateListener"_s, u"b"_s), 1);

        QSignalSpy changed(&layout, &DeviceButtonLayoutState::buttonsChanged);
        // b is now visible, but the layout sees this only after the notification for b.
        host->set(u"topologyItem::visible"_s, u"b"_s, u"true"_s);
        waitTask(Listeners::notifyStateUpdated(u"b__:__CHANGE"_s));
        QTRY_COMPARE(layout.buttons().size(), 3);
        QCOMPARE(changed.count(), 1);
        // An update that changes nothing keeps the buttons (and their state).
        waitTask(Listeners::notifyStateUpdated(u"b__:__CHANGE"_s));
        // Visibility of a was read once at load and once per notification for b. A third read
        // shows the second update has been handled, even though only b changed.
        QTRY_COMPARE(host->count(u"topologyItem::visible"_s, u"a"_s), 3);
        QTest::qWait(20);
        QCOMPARE(changed.count(), 1);
    }

    void layoutWithAllItemsInvisibleIsEmpty()
    {
        for (const QString &id : {u"a"_s, u"b"_s}) host->device(id);
        host->setAny(u"topologyItem::visible"_s, u"false"_s);
        DeviceButtonLayoutState layout;
        layout.setDevices({u"a"_s, u"b"_s});
        layout.componentComplete();
        QTRY_VERIFY(layout.initialised());
        QVERIFY(layout.empty());
        QVERIFY(layout.buttons().isEmpty());
    }

    void layoutRemovesItsListenersWhenItGoes()
    {
        host->device(u"a"_s);
        host->set(u"topologyItem::hasDynamicVisibility"_s, u"a"_s, u"true"_s);
        // The layout is allocated on the heap so that it can be deleted while the host is still
        // running. This allows the removal call to be checked afterwards.
        auto *layout = new DeviceButtonLayoutState;
        layout->setDevices({u"a"_s});
        layout->componentComplete();
        QTRY_VERIFY(layout->initialised());
        delete layout;
        // Deleting the layout asks the host to remove b's listener once, and also clears the local
        // registration for that item.
        QTRY_COMPARE(host->count(u"listeners::removeStateUpdateListener"_s, u"a"_s), 1);
        QVERIFY(Listeners::registrations(u"a"_s).empty());
    }
};

QTEST_MAIN(TestDeviceButton)
#include "test_device_button.moc"
