// The alarms tile, its floating button and the acknowledgement dialog against
// a scripted house: which rows show for each combination of count, reset
// permission, full screen and theme; the rows of alarms and their
// description; what "Yes" and "No" send; and lists the tile cannot read.
#include "test_widgets_fixture.h"

#include "model/config_theme.h"
#include "tile_views.h"
#include "ui/icons.h"
#include "ui/popups.h"
#include "utils/translation.h"
#include "wait_task.h"
#include "widgets/alarms_widget.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Builds one active alarm with all five keys, each of the type the tile reads; the unreadable-list
// rows below show that a text isActive, a numeric title or a missing icon make a list unreadable,
// so every test list is built here. The icon defaults to "warning".
QJsonObject alarm(const QString &title, const QString &subtitle, const QString &description,
                  const QString &icon = u"warning"_s)
{
    return QJsonObject{{u"isActive"_s, true},
                       {u"title"_s, title},
                       {u"subtitle"_s, subtitle},
                       {u"description"_s, description},
                       {u"icon"_s, icon}};
}

// The host answers alarms::current with text, so the array is passed as compact JSON, the same
// form the unreadable rows give as raw strings.
QString list(const QJsonArray &alarms) { return QString::fromUtf8(QJsonDocument(alarms).toJson(QJsonDocument::Compact)); }

// Reads the "text" property of the named item under `row`; an item that is not found gives an
// empty string, so a QCOMPARE fails on the value instead of dereferencing null.
QString textOf(QQuickItem *row, const QString &name)
{
    QQuickItem *item = view::findItem(row, name);
    return item ? item->property("text").toString() : QString();
}

} // namespace

// Each test scripts the host's answers through manager(), shows a window with show(), waits for
// the tile's state to be initialised, then checks visible rows, popups and the calls the host
// counted.
class TestAlarmTiles : public QObject {
    Q_OBJECT

private:
    // Replaced in init() for every test and reset in cleanup(), so the answers, failures, counts
    // and logs of one test never reach the next.
    std::unique_ptr<ItemHost> host;
    // Created once in initTestCase and shared by every window the tests build.
    std::unique_ptr<QQmlEngine> engine;

    // An alarm manager `id` of controller c1 with `count` alarms counted
    // (null: the answer is no number), reset allowed or not, and this list.
    void manager(const QString &id, bool history, const QString &count, bool resetAllowed, const QString &alarms)
    {
        host->widget(id, u"AlarmManagerDevice"_s);
        host->set(u"topologyItem::controller"_s, id, u"c1"_s);
        host->set(u"alarms::isHistory"_s, id, history ? u"true"_s : u"false"_s);
        // The count is asked of the history manager or the live manager depending on `history`;
        // historyItemAsksForItsHistory checks that only the matching one is queried.
        host->set(u"alarms::count"_s, history ? u"c1-AlarmHistoryManager"_s : u"c1-AlarmManager"_s, count);
        // Reset permission is keyed by the controller "c1", not by the item id, and uses a
        // different key for history items.
        host->set(history ? u"alarms::historyResetAllowed"_s : u"alarms::resetAllowed"_s, u"c1"_s,
                  resetAllowed ? u"true"_s : u"false"_s);
        host->set(u"alarms::current"_s, id, alarms);
    }

    // The tile (and, when asked, its floating button) of item "am" in a shown window.
    std::unique_ptr<QQuickWindow> show(bool fullScreen, bool withFab = false)
    {
        // A 400 by 600 window whose Column holds the tile and, if asked, the floating button, both
        // bound to item "am", so manager() must have scripted "am" first. %1 is the full-screen
        // flag, %2 the button's QML or nothing.
        const QString qml = u"import QtQuick\nimport Veltrano\nWindow { visible: true; color: \"white\"; width: 400; "
                            "height: 600\nColumn { width: 400\n"
                            "AlarmsWidget { objectName: \"tile\"; itemId: \"am\"; width: 400; fullScreen: %1 }\n%2}\n}"_s
                                .arg(fullScreen ? u"true"_s : u"false"_s,
                                     withFab ? u"AlarmsWidgetFab { objectName: \"fab\"; itemId: \"am\" }\n"_s : QString());
        return view::makeWindow(*engine, qml.toUtf8().constData());
    }

    // Null when the tile is not found or its alarmsState is not an AlarmsWidgetState, which the
    // tests then catch with QVERIFY.
    static AlarmsWidgetState *tileState(QQuickWindow *window)
    {
        QQuickItem *tile = view::findItem(window->contentItem(), u"tile"_s);
        return tile ? qobject_cast<AlarmsWidgetState *>(tile->property("alarmsState").value<QObject *>()) : nullptr;
    }

    static AlarmsWidgetFabState *fabState(QQuickWindow *window)
    {
        QQuickItem *fab = view::findItem(window->contentItem(), u"fab"_s);
        return fab ? qobject_cast<AlarmsWidgetFabState *>(fab->property("fabState").value<QObject *>()) : nullptr;
    }

private slots:
    void initTestCase() { engine = view::makeEngine(); }

    // ConfigTheme's statics (floatingAlarmsReset, baseTheme) are set by individual tests, so they
    // are reset here; the language is fixed to English because texts like "Please wait" and
    // "Acknowledge alarms" are compared literally.
    void init()
    {
        host = ItemHost::start();
        ConfigTheme::resetForTest();
        Translation::systemLanguage = u"en"_s;
    }

    void cleanup()
    {
        // Every popup is closed and the test waits until none remain, so openPopup in the next
        // test cannot find a dialog left by this one.
        for (QObject *popup : Popups::openPopups()) QMetaObject::invokeMethod(popup, "close");
        QTRY_VERIFY(Popups::openPopups().isEmpty());
        host.reset();
    }

    // Worked cases: a null count or "many" leaves the tile waiting with no alarm rows; a
    // full-screen tile with floating reset hides its acknowledge row and shows the button instead;
    // on a non-full-screen tile floating reset shows both; without reset permission neither the
    // row nor the button appears.
    void rowsFollowCountResetAndScreen_data()
    {
        QTest::addColumn<QString>("count");
        QTest::addColumn<bool>("resetAllowed");
        QTest::addColumn<bool>("fullScreen");
        QTest::addColumn<bool>("floating");
        QTest::addColumn<int>("alarms");
        QTest::addColumn<bool>("waiting");
        QTest::addColumn<bool>("acknowledge");
        QTest::addColumn<bool>("fab");
        // count, reset, full screen, floating reset | alarms | waiting, acknowledge row, button
        QTest::newRow("count not known yet") << QString() << true << false << false << 2 << true << false << false;
        QTest::newRow("count no number") << u"many"_s << true << false << false << 2 << true << false << false;
        QTest::newRow("no alarms, no reset: the spacer alone")
            << u"0"_s << false << false << false << 0 << false << false << false;
        QTest::newRow("no alarms, reset allowed: the acknowledge row alone")
            << u"0"_s << true << false << false << 0 << false << true << false;
        QTest::newRow("alarms and reset") << u"2"_s << true << false << false << 2 << false << true << false;
        QTest::newRow("alarms without reset") << u"2"_s << false << false << false << 2 << false << false << false;
        QTest::newRow("full screen, floating reset: the button instead")
            << u"2"_s << true << true << true << 2 << false << false << true;
        QTest::newRow("full screen without floating reset") << u"2"_s << true << true << false << 2 << false << true
                                                            << false;
        QTest::newRow("floating reset on a screen's tile") << u"2"_s << true << false << true << 2 << false << true
                                                           << true;
        QTest::newRow("floating reset, reset not allowed") << u"1"_s << false << true << true << 2 << false << false
                                                           << false;
    }

    void rowsFollowCountResetAndScreen()
    {
        QFETCH(QString, count);
        QFETCH(bool, resetAllowed);
        QFETCH(bool, fullScreen);
        QFETCH(bool, floating);
        QFETCH(int, alarms);
        QFETCH(bool, waiting);
        QFETCH(bool, acknowledge);
        QFETCH(bool, fab);
        // Set before show(), since both tile and button read it when created; init() resets it for
        // the next row.
        ConfigTheme::floatingAlarmsReset = floating;
        QJsonArray items;
        // Two rows give "Alarm 0" and "Alarm 1"; zero rows leave an empty list.
        for (int i = 0; i < alarms; ++i) items.append(alarm(u"Alarm %1"_s.arg(i), u"Boiler"_s, u"Why %1"_s.arg(i)));
        manager(u"am"_s, false, count, resetAllowed, list(items));
        // The button is always included so every row also checks whether it shows.
        auto window = show(fullScreen, true);
        QVERIFY(window);
        AlarmsWidgetState *state = tileState(window.get());
        AlarmsWidgetFabState *button = fabState(window.get());
        QVERIFY(state && button);
        // Both states load from the host asynchronously, so the test polls until both report
        // initialised.
        QTRY_VERIFY(state->initialised() && button->initialised());
        QQuickItem *tile = view::findItem(window->contentItem(), u"tile"_s);

        // Not loaded is exactly the waiting case: the count answer was missing or not a number.
        QCOMPARE(state->loaded(), !waiting);
        const QList<QQuickItem *> waitingRows = view::visibleNamed(tile, u"alarmsWaiting"_s);
        QCOMPARE(waitingRows.size(), waiting ? 1 : 0);
        if (waiting) {
            QCOMPARE(textOf(waitingRows.first(), u"settingsItemTitle"_s), u"Please wait"_s);
            QCOMPARE(textOf(waitingRows.first(), u"settingsItemIcon"_s), Icons::fromCodePoint(Icons::refresh));
        }
        // The list shows once the count is known.
        QCOMPARE(view::visibleNamed(tile, u"alarmEntry"_s).size(), waiting ? 0 : alarms);
        // The acknowledge row is counted among visible items only, since a hidden row still exists
        // in the tree.
        const QList<QQuickItem *> ackRows = view::visibleNamed(tile, u"alarmsAcknowledge"_s);
        QCOMPARE(ackRows.size(), acknowledge ? 1 : 0);
        if (acknowledge) {
            QCOMPARE(textOf(ackRows.first(), u"settingsItemTitle"_s), u"Acknowledge alarms"_s);
            QCOMPARE(textOf(ackRows.first(), u"settingsItemIcon"_s), Icons::mdi(0xF0134));
        }
        // Nothing but the spacer: no height to speak of (laid out at the next polish).
        if (!waiting && alarms == 0 && !acknowledge) QTRY_VERIFY(tile->implicitHeight() < 1);
        else QTRY_VERIFY(tile->implicitHeight() >= 56);

        // The button: exactly 56 by 56 when shown, nothing otherwise.
        QQuickItem *fabItem = view::findItem(window->contentItem(), u"fab"_s);
        // A hidden button also has zero size, so it takes no room in the Column.
        QCOMPARE(fabItem->isVisible(), fab);
        QCOMPARE(fabItem->width(), fab ? 56.0 : 0.0);
        QCOMPARE(fabItem->height(), fab ? 56.0 : 0.0);
        if (fab) {
            // The round button inside keeps the full 56 by 56 and shows the delete_forever glyph
            // as its text.
            QQuickItem *round = view::findItem(fabItem, u"alarmsResetFab"_s);
            QCOMPARE(round->width(), 56.0);
            QCOMPARE(round->height(), 56.0);
            QCOMPARE(round->property("contentItem").value<QQuickItem *>()->property("text").toString(),
                     Icons::fromCodePoint(Icons::delete_forever));
        }
    }

    // A history item counts its history and asks whether the history may be reset.
    void historyItemAsksForItsHistory()
    {
        // A history item: its count comes from c1-AlarmHistoryManager and its permission from
        // alarms::historyResetAllowed.
        manager(u"am"_s, true, u"1"_s, true, list({alarm(u"Old"_s, QString(), u"Gone"_s)}));
        auto window = show(false);
        AlarmsWidgetState *state = tileState(window.get());
        QTRY_VERIFY(state->initialised());
        QVERIFY(state->loaded());
        QVERIFY(state->showsAcknowledge());
        // host->count tallies requests: each history query is made exactly once and the live ones
        // never.
        QCOMPARE(host->count(u"alarms::count"_s, u"c1-AlarmHistoryManager"_s), 1);
        QCOMPARE(host->count(u"alarms::count"_s, u"c1-AlarmManager"_s), 0);
        QCOMPARE(host->count(u"alarms::historyResetAllowed"_s, u"c1"_s), 1);
        QCOMPARE(host->count(u"alarms::resetAllowed"_s), 0);
        QCOMPARE(host->count(u"alarms::current"_s, u"am"_s), 1);
    }

    void alarmRowsShowTitleSubtitleAndDescription_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("textColour");
        // Each base theme pairs with the colour expected for title and subtitle text.
        QTest::newRow("light") << u"LIGHT"_s << u"#000000"_s;
        QTest::newRow("dark") << u"DARK"_s << u"#ffffff"_s;
    }

    void alarmRowsShowTitleSubtitleAndDescription()
    {
        QFETCH(QString, base);
        QFETCH(QString, textColour);
        ConfigTheme::baseTheme = base;
        // The first alarm has a subtitle; the second has none and the icon "fan", so the two rows
        // differ in height and icon.
        manager(u"am"_s, false, u"2"_s, false,
                list({alarm(u"Low pressure"_s, u"Gas boiler"_s, u"Top up the water."_s),
                      alarm(u"Filter"_s, QString(), u"Replace the filter."_s, u"fan"_s)}));
        auto window = show(false);
        AlarmsWidgetState *state = tileState(window.get());
        QTRY_VERIFY(state->initialised());
        QQuickItem *tile = view::findItem(window->contentItem(), u"tile"_s);
        const QList<QQuickItem *> rows = view::visibleNamed(tile, u"alarmRow"_s);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(textOf(rows[0], u"settingsItemTitle"_s), u"Low pressure"_s);
        QCOMPARE(textOf(rows[0], u"settingsItemSubtitle"_s), u"Gas boiler"_s);
        QVERIFY(view::findItem(rows[0], u"settingsItemSubtitle"_s)->isVisible());
        // Without a subtitle: the title line alone.
        QCOMPARE(textOf(rows[1], u"settingsItemTitle"_s), u"Filter"_s);
        QVERIFY(!view::findItem(rows[1], u"settingsItemSubtitle"_s)->isVisible());
        // The second row is shorter because its hidden subtitle takes no height.
        QVERIFY(rows[1]->height() < rows[0]->height());
        // Bold title of at most three lines; subtitle at most two, at alpha 160.
        QQuickItem *title = view::findItem(rows[0], u"settingsItemTitle"_s);
        QQuickItem *subtitle = view::findItem(rows[0], u"settingsItemSubtitle"_s);
        QVERIFY(title->property("font").value<QFont>().bold());
        QCOMPARE(title->property("maximumLineCount").toInt(), 3);
        QCOMPARE(subtitle->property("maximumLineCount").toInt(), 2);
        QCOMPARE(title->property("color").value<QColor>().name(), textColour);
        // QColor::name() drops the alpha, so the colour name and the alpha of 160 are compared
        // separately.
        const QColor sub = subtitle->property("color").value<QColor>();
        QCOMPARE(sub.name(), textColour);
        QCOMPARE(sub.alpha(), 160);
        // The icon of each row comes from the resources, by the alarm's icon name.
        QQuickItem *picture = view::findItem(rows[1], u"resourcePicture"_s);
        // The resourceId lives on the picture's parent, not on the picture item itself.
        QVERIFY(picture && picture->parentItem());
        QCOMPARE(picture->parentItem()->property("resourceId").toString(), u"fan"_s);

        // A tap shows the alarm's description, titled by the alarm.
        view::tap(window.get(), rows[1]);
        QObject *dialog = nullptr;
        QTRY_VERIFY((dialog = view::openPopup(u"messageDialog"_s)) != nullptr);
        QCOMPARE(dialog->property("title").toString(), u"Filter"_s);
        QCOMPARE(dialog->property("message").toString(), u"Replace the filter."_s);
        // The host's info log also receives the title and description joined by a newline.
        QVERIFY(host->waitForLog(u"info"_s, u"Filter\nReplace the filter."_s));
    }

    // A new list keeps the rows of the alarms that stay.
    void refreshKeepsRowsOfUnchangedAlarms()
    {
        const QJsonObject a = alarm(u"A"_s, u"x"_s, u"a"_s);
        const QJsonObject b = alarm(u"B"_s, u"y"_s, u"b"_s);
        manager(u"am"_s, false, u"1"_s, false, list({a}));
        auto window = show(false);
        AlarmsWidgetState *state = tileState(window.get());
        QTRY_VERIFY(state->initialised());
        QQuickItem *tile = view::findItem(window->contentItem(), u"tile"_s);
        // A QPointer to the first row: if the refresh destroyed it, it would turn null and the
        // final comparison would fail.
        QPointer<QQuickItem> rowA = view::visibleNamed(tile, u"alarmEntry"_s).value(0);
        QVERIFY(rowA);
        // The new list puts B before A, so a row is inserted in front of the existing one.
        host->set(u"alarms::current"_s, u"am"_s, list({b, a}));
        // A change notification for "am" makes the tile read the list again; waitTask waits for
        // that notification's task to finish.
        waitTask(Listeners::notifyStateUpdated(u"am__:__CHANGE"_s));
        QTRY_COMPARE(state->alarms()->count(), 2);
        const QList<QQuickItem *> rows = view::visibleNamed(tile, u"alarmEntry"_s);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(textOf(rows[0], u"settingsItemTitle"_s), u"B"_s);
        // The same object as before: the row of the unchanged alarm was reused, not rebuilt.
        QCOMPARE(rows[1], rowA.data());
    }

    // A list the tile cannot read: logged, the tile keeps what it showed.
    void unreadableListKeepsTheTile_data()
    {
        // Each row is a differently malformed answer: not JSON, not an array, or an array whose
        // element or field has the wrong type or is missing.
        QTest::addColumn<QString>("answer");
        QTest::newRow("no JSON") << u"alarms!"_s;
        QTest::newRow("an object") << u"{\"title\":\"A\"}"_s;
        QTest::newRow("a number") << u"3"_s;
        QTest::newRow("an element that is a text") << u"[\"A\"]"_s;
        QTest::newRow("isActive a text") << u"[{\"isActive\":\"yes\",\"title\":\"A\",\"subtitle\":\"\","
                                             "\"description\":\"\",\"icon\":\"\"}]"_s;
        QTest::newRow("title a number") << u"[{\"isActive\":true,\"title\":5,\"subtitle\":\"\","
                                           "\"description\":\"\",\"icon\":\"\"}]"_s;
        QTest::newRow("icon missing") << u"[{\"isActive\":true,\"title\":\"A\",\"subtitle\":\"\","
                                         "\"description\":\"\"}]"_s;
    }

    void unreadableListKeepsTheTile()
    {
        QFETCH(QString, answer);
        // Unreadable from the start: loaded, no rows, the acknowledge row as allowed.
        manager(u"am"_s, false, u"1"_s, true, answer);
        auto window = show(false);
        AlarmsWidgetState *state = tileState(window.get());
        QTRY_VERIFY(state->initialised());
        // The warning names the alarms::current answer that could not be read.
        QVERIFY(host->waitForLog(u"warn"_s, u"alarms::current"_s));
        QQuickItem *tile = view::findItem(window->contentItem(), u"tile"_s);
        QVERIFY(state->loaded());
        QCOMPARE(view::visibleNamed(tile, u"alarmEntry"_s).size(), 0);
        QCOMPARE(view::visibleNamed(tile, u"alarmsAcknowledge"_s).size(), 1);

        // Readable, then unreadable again: the readable list stays shown.
        host->set(u"alarms::current"_s, u"am"_s, list({alarm(u"A"_s, u"x"_s, u"a"_s)}));
        waitTask(Listeners::notifyStateUpdated(u"am__:__CHANGE"_s));
        QTRY_COMPARE(view::visibleNamed(tile, u"alarmEntry"_s).size(), 1);
        // Cleared before the second unreadable answer, so the warning awaited below comes from it
        // rather than from the first load.
        host->clear();
        host->set(u"alarms::current"_s, u"am"_s, answer);
        waitTask(Listeners::notifyStateUpdated(u"am__:__CHANGE"_s));
        QVERIFY(host->waitForLog(u"warn"_s, u"alarms::current"_s));
        // The earlier readable list, with its row titled "A", stays shown.
        QCOMPARE(view::visibleNamed(tile, u"alarmEntry"_s).size(), 1);
        QCOMPARE(textOf(view::visibleNamed(tile, u"alarmRow"_s).value(0), u"settingsItemTitle"_s), u"A"_s);
    }

    // A failing count leaves the list as it was.
    void failingCountKeepsTheList()
    {
        manager(u"am"_s, false, u"1"_s, false, list({alarm(u"A"_s, u"x"_s, u"a"_s)}));
        auto window = show(false);
        AlarmsWidgetState *state = tileState(window.get());
        QTRY_VERIFY(state->initialised());
        // The count request now fails while the list answer becomes empty; the refresh stops at
        // the count and logs "refresh failed".
        host->fail(u"alarms::count"_s, u"c1-AlarmManager"_s);
        host->set(u"alarms::current"_s, u"am"_s, list({}));
        waitTask(Listeners::notifyStateUpdated(u"am__:__CHANGE"_s));
        QVERIFY(host->waitForLog(u"warn"_s, u"refresh failed"_s));
        QVERIFY(state->loaded());
        // The empty list was never applied: the one earlier alarm remains.
        QCOMPARE(state->alarms()->count(), 1);
    }

    void dialogButtonsSendTheResetOnce_data()
    {
        QTest::addColumn<bool>("history");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("sent");
        // "Yes" sends alarms::reset or alarms::historyReset by item kind; "No" sends nothing,
        // marked by a null QString.
        QTest::newRow("yes") << false << u"alarmResetYes"_s << u"alarms::reset"_s;
        QTest::newRow("yes, history") << true << u"alarmResetYes"_s << u"alarms::historyReset"_s;
        QTest::newRow("no") << false << u"alarmResetNo"_s << QString();
        QTest::newRow("no, history") << true << u"alarmResetNo"_s << QString();
    }

    // Opened from the tile's acknowledge row: the title and buttons, and what each button sends.
    void dialogButtonsSendTheResetOnce()
    {
        QFETCH(bool, history);
        QFETCH(QString, button);
        QFETCH(QString, sent);
        manager(u"am"_s, history, u"1"_s, true, list({alarm(u"A"_s, u"x"_s, u"a"_s)}));
        auto window = show(false);
        AlarmsWidgetState *state = tileState(window.get());
        QTRY_VERIFY(state->initialised());
        QQuickItem *tile = view::findItem(window->contentItem(), u"tile"_s);
        // The acknowledge row opens the dialog; reset is allowed with count 1, so the row is
        // shown.
        view::tap(window.get(), view::findItem(tile, u"alarmsAcknowledgeRow"_s));
        QPointer<QObject> dialog;
        QTRY_VERIFY((dialog = view::openPopup(u"alarmResetDialog"_s)) != nullptr);
        QCOMPARE(dialog->property("title").toString(), u"Acknowledge alarms?"_s);
        QCOMPARE(view::footerItem(dialog, u"alarmResetNo"_s)->property("text").toString(), u"NO"_s);
        QCOMPARE(view::footerItem(dialog, u"alarmResetYes"_s)->property("text").toString(), u"YES"_s);
        // Cleared so the counts and logs checked below reflect only the button's tap.
        host->clear();
        QQuickItem *target = view::footerItem(dialog, button);
        // The tap is made only once the dialog reports opened, so it lands on the dialog itself.
        QTRY_VERIFY(dialog->property("opened").toBool());
        view::tap(window.get(), target);
        // Either button closes the dialog; the QPointer turns null once it is destroyed.
        QTRY_VERIFY(dialog.isNull());
        if (sent.isNull()) {
            QTRY_VERIFY(Popups::openPopups().isEmpty());
            // "No" sends neither reset and logs no "Please wait".
            QCOMPARE(host->count(u"alarms::reset"_s) + host->count(u"alarms::historyReset"_s), 0);
            QVERIFY(host->logs(u"info"_s).filter(u"Please wait"_s).isEmpty());
        } else {
            // Exactly one request of the expected kind on c1, and in total one, so the other kind
            // was not also sent.
            QTRY_COMPARE(host->count(sent, u"c1"_s), 1);
            QCOMPARE(host->count(u"alarms::reset"_s) + host->count(u"alarms::historyReset"_s), 1);
            QVERIFY(host->waitForLog(u"info"_s, u"Please wait"_s));
        }
    }

    // A refused reset shows nothing beyond "Please wait"; the floating button opens the same dialog.
    void refusedResetFromTheButton()
    {
        // Full screen with floating reset: per the table above, the button shows and the tile's
        // acknowledge row does not.
        ConfigTheme::floatingAlarmsReset = true;
        manager(u"am"_s, false, u"1"_s, true, list({alarm(u"A"_s, u"x"_s, u"a"_s)}));
        // The reset request on c1 fails.
        host->fail(u"alarms::reset"_s, u"c1"_s);
        auto window = show(true, true);
        AlarmsWidgetFabState *state = fabState(window.get());
        QTRY_VERIFY(state->initialised());
        QQuickItem *round = view::findItem(window->contentItem(), u"alarmsResetFab"_s);
        QTRY_VERIFY(round->isVisible());
        view::tap(window.get(), round);
        QPointer<QObject> dialog;
        QTRY_VERIFY((dialog = view::openPopup(u"alarmResetDialog"_s)) != nullptr);
        view::tap(window.get(), view::footerItem(dialog, u"alarmResetYes"_s));
        QTRY_VERIFY(dialog.isNull());
        // The request is still made exactly once despite its failure.
        QTRY_COMPARE(host->count(u"alarms::reset"_s, u"c1"_s), 1);
        QVERIFY(host->waitForLog(u"info"_s, u"Please wait"_s));
        // A refused reset logs no error and leaves no popup open beyond the "Please wait" info
        // already logged.
        QVERIFY(host->logs(u"error"_s).isEmpty());
        QVERIFY(Popups::openPopups().isEmpty());
    }
};

QTEST_MAIN(TestAlarmTiles)
#include "test_alarm_tiles.moc"
