// The small home-page tiles against a scripted house: the header (name,
// arrow and press only with a target, colours that read on the band), the
// page switcher (empty without a title), the clock's states and lines, the
// links grid, and the weather (waiting, current only, forecast times).
#include "test_widgets_fixture.h"
#include "tile_views.h"

#include "model/config_theme.h"
#include "model/customer.h"
#include "qml_view.h"
#include "ui/layout.h"
#include "utils/translation.h"
#include "wait_task.h"
#include "widgets/clock_widget.h"
#include "widgets/header_widget.h"
#include "widgets/links_widget.h"
#include "widgets/navigation_widget.h"
#include "widgets/weather_widget.h"

#include <QJsonArray>
#include <QTimeZone>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {
std::optional<QColor> colour(const QString &name)
{
    // An empty name stands for a colour that is not set. It becomes nullopt rather than an invalid
    // QColor.
    if (name.isEmpty()) return std::nullopt;
    return QColor(name);
}
} // namespace

class TestHomeTiles : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ItemHost> host;
    std::unique_ptr<QQmlEngine> engine;

    // A window of `width` holding `items`, shown.
    std::unique_ptr<QQuickWindow> makeWindow(const QString &items, int width = 400, int height = 200)
    {
        // The items are wrapped in a white, visible window of the given size. This gives the tile
        // a real width to lay out against.
        const QByteArray qml = ("import QtQuick\nimport Veltrano\nWindow { visible: true; color: \"white\"; width: " +
                                QString::number(width) + "; height: " + QString::number(height) + "\n" + items + "\n}")
                                   .toUtf8();
        return view::makeWindow(*engine, qml.constData());
    }

    template <typename State> State *stateOf(QQuickWindow *window, const QString &name, const char *property)
    {
        // The tile is found by objectName. The named property holds the tile's state object, and
        // the cast gives null when the tile is missing or the state has another type.
        QQuickItem *tile = view::findItem(window->contentItem(), name);
        return tile ? qobject_cast<State *>(tile->property(property).value<QObject *>()) : nullptr;
    }

private slots:
    void initTestCase() { engine = view::makeEngine(); }

    void init()
    {
        host = ItemHost::start();
        // The theme, the customer and the language are set back before each test, so colours,
        // customer rules or a language set by one test do not reach the next.
        ConfigTheme::resetForTest();
        Customer::reset();
        Translation::systemLanguage = u"en"_s;
    }

    void cleanup() { host.reset(); }

    void headerPressesOnlyWithATarget_data()
    {
        QTest::addColumn<QString>("target");
        // A null target means none is configured. The button and the arrow depend on it being
        // null, not just empty.
        QTest::newRow("no target") << QString();
        QTest::newRow("a target") << u"holiday"_s;
    }

    void headerPressesOnlyWithATarget()
    {
        QFETCH(QString, target);
        host->widget(u"h"_s, u"HeaderWidget"_s, true);
        host->set(u"topologyItem::name"_s, u"h"_s, u"Welcome home"_s);
        host->set(u"headerWidget::target"_s, u"h"_s, target);
        auto window = makeWindow(u"HeaderWidget { objectName: \"tile\"; itemId: \"h\"; width: 400 }"_s);
        QVERIFY(window);
        auto *state = stateOf<HeaderWidgetState>(window.get(), u"tile"_s, "headerState");
        QVERIFY(state);
        QTRY_VERIFY(state->initialised());
        QTRY_COMPARE(view::findItem(window->contentItem(), u"headerName"_s)->property("text").toString(),
                     u"Welcome home"_s);
        QQuickItem *button = view::findItem(window->contentItem(), u"headerButton"_s);
        QQuickItem *arrow = view::findItem(window->contentItem(), u"headerArrow"_s);
        // Waiting for a width makes sure the layout has run before the position and the tap are
        // checked.
        QTRY_VERIFY(button->width() > 0);
        QCOMPARE(button->isEnabled(), !target.isNull());
        QCOMPARE(arrow->isVisible(), !target.isNull());
        // Centred on the full width.
        QCOMPARE(qRound(button->x() + button->width() / 2), 200);
        // Logs from the initialisation are cleared so the tap's log can be checked by itself.
        host->clear();
        QSignalSpy clicks(button, SIGNAL(clicked()));
        view::tap(window.get(), button);
        QCOMPARE(clicks.count(), target.isNull() ? 0 : 1);
        if (target.isNull()) {
            // Without a target no log is awaited, so a short wait gives a wrongly logged click
            // time to arrive.
            QTest::qWait(50);
            QVERIFY(host->logs(u"debug"_s).filter(u"Header widget"_s).isEmpty());
        } else {
            QVERIFY(host->waitForLog(u"debug"_s, u"Header widget Welcome home click"_s));
        }
    }

    void headerLabelReadsOnItsBand_data()
    {
        QTest::addColumn<QString>("background");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("themeText");
        QTest::addColumn<QString>("expected");
        // A text colour equal to the band cannot be read. Black replaces white on white, and white
        // replaces black on black.
        QTest::newRow("white on white turns black") << u"#FFFFFF"_s << u"#FFFFFF"_s << QString() << u"#000000"_s;
        QTest::newRow("black on black turns white") << u"#000000"_s << u"#000000"_s << QString() << u"#ffffff"_s;
        QTest::newRow("a readable colour stays") << u"#0B3954"_s << u"#FFD700"_s << QString() << u"#ffd700"_s;
        // Without a text colour the label takes black, as the band is light.
        QTest::newRow("no text colour: black on a light band") << u"#EEEEEE"_s << QString() << QString() << u"#000000"_s;
        QTest::newRow("no band: the text colour as given") << QString() << u"#123456"_s << QString() << u"#123456"_s;
        // With neither a band nor a text colour, the theme's text colour is used unchanged.
        QTest::newRow("neither: the theme's text colour") << QString() << QString() << u"#AA0000"_s << u"#aa0000"_s;
    }

    void headerLabelReadsOnItsBand()
    {
        QFETCH(QString, background);
        QFETCH(QString, text);
        QFETCH(QString, themeText);
        QFETCH(QString, expected);
        // The theme colour only matters in the last row. A null string clears it for the others.
        ConfigTheme::textColor = colour(themeText);
        QCOMPARE(HeaderWidgetState::labelColorFor(colour(background), colour(text)).name(), expected);
    }

    void headerTakesTheItemsColoursElseTheThemes()
    {
        // The theme puts white text on a white band. Item a uses these colours, while item b
        // brings its own.
        ConfigTheme::headerBackgroundColor = QColor(u"#FFFFFF"_s);
        ConfigTheme::headerForegroundColor = QColor(u"#FFFFFF"_s);
        host->widget(u"a"_s, u"HeaderWidget"_s, true);
        host->widget(u"b"_s, u"HeaderWidget"_s, true);
        host->set(u"headerWidget::backgroundColor"_s, u"b"_s, u"#0B3954"_s);
        host->set(u"headerWidget::textColor"_s, u"b"_s, u"#FFFF00"_s);
        HeaderWidgetState a;
        a.setItemId(u"a"_s);
        a.componentComplete();
        HeaderWidgetState b;
        b.setItemId(u"b"_s);
        b.componentComplete();
        QTRY_VERIFY(a.initialised() && b.initialised());
        QCOMPARE(a.backgroundColor().name(), u"#ffffff"_s);
        // The theme's white is replaced by black because it would not read on the white band.
        QCOMPARE(a.labelColor().name(), u"#000000"_s); // the theme's white would not read on white
        QCOMPARE(b.backgroundColor().name(), u"#0b3954"_s);
        QCOMPARE(b.labelColor().name(), u"#ffff00"_s);
        // Colours are asked once; the name at every refresh.
        QCOMPARE(host->count(u"headerWidget::backgroundColor"_s, u"b"_s), 1);
        QCOMPARE(host->count(u"topologyItem::name"_s, u"b"_s), 1);
    }

    void navigationWithoutTitleIsAnEmptyBox()
    {
        host->widget(u"n"_s, u"NavigationWidget"_s);
        host->widget(u"m"_s, u"NavigationWidget"_s);
        host->set(u"navigationWidget::title"_s, u"m"_s, u"Rooms"_s);
        auto window = makeWindow(u"Column { width: 400\n"
                                 "NavigationWidget { objectName: \"untitled\"; itemId: \"n\"; width: 400 }\n"
                                 "NavigationWidget { objectName: \"titled\"; itemId: \"m\"; width: 400 } }"_s);
        QVERIFY(window);
        auto *untitled = stateOf<NavigationWidgetState>(window.get(), u"untitled"_s, "navigationState");
        auto *titled = stateOf<NavigationWidgetState>(window.get(), u"titled"_s, "navigationState");
        QTRY_VERIFY(untitled->initialised() && titled->initialised());
        // Only the tile without a title warns. The titled one must stay out of the warning log.
        QVERIFY(host->waitForLog(u"warn"_s, u"Navigation widget n without title"_s));
        QVERIFY(host->logs(u"warn"_s).filter(u"Navigation widget m"_s).isEmpty());
        QQuickItem *empty = view::findItem(window->contentItem(), u"untitled"_s);
        // A tile without a title collapses to no height and is hidden, so it leaves no gap in the
        // column.
        QCOMPARE(empty->implicitHeight(), 0.0);
        QVERIFY(!empty->isVisible());
        QQuickItem *shown = view::findItem(window->contentItem(), u"titled"_s);
        QVERIFY(shown->implicitHeight() > 0);
        QCOMPARE(view::findItem(shown, u"navigationTitle"_s)->property("text").toString(), u"Rooms"_s);
        // The arrows are the angle bracket characters U+2329 and U+232A.
        QCOMPARE(view::findItem(shown, u"navigationLeft"_s)->property("text").toString(), u"\u2329"_s);
        QCOMPARE(view::findItem(shown, u"navigationRight"_s)->property("text").toString(), u"\u232A"_s);
        // The title takes the width the arrows leave.
        QQuickItem *title = view::findItem(shown, u"navigationTitle"_s);
        // The bound is the width of 400 minus two arrows of 60 and two gaps of 16. The title must
        // get more than what is left.
        QVERIFY(title->width() > 400 - 2 * 60 - 2 * 16);
    }

    void navigationOpensItsTargetOnlyOnALongPress()
    {
        host->widget(u"m"_s, u"NavigationWidget"_s);
        host->set(u"navigationWidget::title"_s, u"m"_s, u"Rooms"_s);
        host->set(u"navigationWidget::target"_s, u"m"_s, u"system"_s);
        auto window = makeWindow(u"NavigationWidget { objectName: \"tile\"; itemId: \"m\"; width: 400 }"_s);
        auto *state = stateOf<NavigationWidgetState>(window.get(), u"tile"_s, "navigationState");
        QTRY_VERIFY(state->initialised());
        QCOMPARE(state->target(), u"system"_s);
        QQuickItem *title = view::findItem(window->contentItem(), u"navigationTitle"_s);
        QSignalSpy held(title, SIGNAL(pressAndHold()));
        QSignalSpy clicked(title, SIGNAL(clicked()));
        // A quick tap only clicks. pressAndHold must not fire.
        view::tap(window.get(), title);
        QCOMPARE(held.count(), 0);
        QCOMPARE(clicked.count(), 1);
        const QPoint at = view::centreOf(title).toPoint();
        // The button is held down until pressAndHold fires and only then released, so the long
        // press is what opens the target.
        QTest::mousePress(window.get(), Qt::LeftButton, {}, at);
        QTRY_COMPARE(held.count(), 1);
        QTest::mouseRelease(window.get(), Qt::LeftButton, {}, at);
    }

    void clockLines_data()
    {
        QTest::addColumn<qint64>("time");
        QTest::addColumn<bool>("seconds");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("clock");
        // -1 stands for a time not read yet, and -2 for an invalid one. Each has its own date and
        // clock lines.
        QTest::newRow("not read yet") << qint64(-1) << true << u"en"_s << QString() << u"Please wait"_s << u"--:--:--"_s;
        QTest::newRow("invalid") << qint64(-2) << true << u"en"_s << QString() << u"Hold to set"_s << u"Time invalid!"_s;
        // For this customer the hint line under an invalid time is left empty; it is null, not
        // "Hold to set".
        QTest::newRow("invalid, no hint for the customer who cannot set it")
            << qint64(-2) << true << u"en"_s << u"DRAVO"_s << QString() << u"Time invalid!"_s;
        QTest::newRow("the epoch with seconds") << qint64(0) << true << u"en"_s << QString() << u"January 1, 1970"_s
                                                << u"00:00:00"_s;
        QTest::newRow("the epoch without seconds") << qint64(0) << false << u"en"_s << QString()
                                                   << u"January 1, 1970"_s << u"00:00"_s;
        // The date is written in the given language. The clock keeps 24-hour digits.
        QTest::newRow("in German") << qint64(0) << false << u"de"_s << QString() << u"1. Januar 1970"_s << u"00:00"_s;
        // Shown as UTC, whatever this machine's zone: 2026-12-16 13:05:09.
        QTest::newRow("an afternoon") << qint64(1797426309000) << true << u"en"_s << QString()
                                      << u"December 16, 2026"_s << u"13:05:09"_s;
    }

    void clockLines()
    {
        QFETCH(qint64, time);
        QFETCH(bool, seconds);
        QFETCH(QString, language);
        QFETCH(QString, customer);
        QFETCH(QString, date);
        QFETCH(QString, clock);
        Customer::setForTest(customer);
        // linesFor takes the time, the seconds flag and the language directly, so these rows need
        // no host and no window.
        const ClockWidgetState::Lines lines = ClockWidgetState::linesFor(time, seconds, language);
        QCOMPARE(lines.date, date);
        QCOMPARE(lines.time, clock);
    }

    void clockReadsTheControllerTime_data()
    {
        QTest::addColumn<QString>("millis");
        QTest::addColumn<QString>("customer");
        QTest::addColumn<qint64>("time");
        QTest::addColumn<QString>("clock");
        QTest::newRow("the epoch") << u"0"_s << QString() << qint64(0) << u"00:00:00"_s;
        // This customer's clock shows no seconds, even for a valid time.
        QTest::newRow("no seconds for the customer who hides them") << u"0"_s << u"KOPLU"_s << qint64(0) << u"00:00"_s;
        // A missing or non-numeric answer is stored as -2, the invalid time, and shows "Time
        // invalid!".
        QTest::newRow("missing") << QString() << QString() << qint64(-2) << u"Time invalid!"_s;
        QTest::newRow("not a number") << u"soon"_s << QString() << qint64(-2) << u"Time invalid!"_s;
    }

    void clockReadsTheControllerTime()
    {
        QFETCH(QString, millis);
        QFETCH(QString, customer);
        QFETCH(qint64, time);
        QFETCH(QString, clock);
        Customer::setForTest(customer);
        host->widget(u"c"_s, u"ClockWidget"_s);
        host->set(u"clockWidget::getMillis"_s, u"c"_s, millis);
        auto window = makeWindow(u"ClockWidget { objectName: \"tile\"; itemId: \"c\"; width: 400 }"_s);
        auto *state = stateOf<ClockWidgetState>(window.get(), u"tile"_s, "clockState");
        QVERIFY(state);
        // The read time is stamped when the answer arrives. It must fall between this moment and
        // the check below.
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        QTRY_VERIFY(state->initialised());
        QCOMPARE(state->controllerTime(), time);
        QVERIFY(state->readTime() >= before && state->readTime() <= QDateTime::currentMSecsSinceEpoch());
        QCOMPARE(view::findItem(window->contentItem(), u"clockTime"_s)->property("text").toString(), clock);
        // The next state update reads it again.
        host->set(u"clockWidget::getMillis"_s, u"c"_s, u"60000"_s);
        // A state update for the tile makes it read the controller time again, which now answers
        // 60000.
        waitTask(Listeners::notifyStateUpdated(u"c__:__CHANGE"_s));
        QTRY_COMPARE(state->controllerTime(), qint64(60000));
    }

    void clockHold_data()
    {
        QTest::addColumn<QString>("readOnly");
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QString>("message");
        QTest::newRow("read-only") << u"true"_s << QString() << u"Read only"_s;
        // Being read-only gives the same message for every customer.
        QTest::newRow("read-only for every customer") << u"true"_s << u"DRAVO"_s << u"Read only"_s;
        // A writable clock opens the controller-time dialog instead of a message.
        QTest::newRow("writable") << u"false"_s << QString() << u"plcTimeDialog"_s;
        // This customer may not set the time, so a double click on a writable clock does nothing:
        // no message and no dialog.
        QTest::newRow("writable, but not for this customer") << u"false"_s << u"DRAVO"_s << QString();
    }

    void clockHold()
    {
        QFETCH(QString, readOnly);
        QFETCH(QString, customer);
        QFETCH(QString, message);
        Customer::setForTest(customer);
        host->widget(u"c"_s, u"ClockWidget"_s);
        host->set(u"clockWidget::getMillis"_s, u"c"_s, u"0"_s);
        host->set(u"device::readOnly"_s, u"c"_s, readOnly);
        auto window = makeWindow(u"ClockWidget { objectName: \"tile\"; itemId: \"c\"; width: 400 }"_s);
        auto *state = stateOf<ClockWidgetState>(window.get(), u"tile"_s, "clockState");
        QTRY_VERIFY(state->initialised());
        host->clear();
        QQuickItem *tile = view::findItem(window->contentItem(), u"tile"_s);
        // A double click on the tile's centre is what triggers the hold action in these rows.
        QTest::mouseDClick(window.get(), Qt::LeftButton, {}, view::centreOf(tile).toPoint());
        if (message == u"plcTimeDialog"_s) {
            QTRY_VERIFY(view::openPopup(message));
            QVERIFY(host->logs(u"info"_s).isEmpty());
        } else if (message.isNull()) {
            QTest::qWait(100);
            QVERIFY(host->logs(u"info"_s).isEmpty());
        } else {
            QVERIFY(host->waitForLog(u"info"_s, message));
            QCOMPARE(host->logs(u"info"_s).size(), 1);
        }
    }
    void linksColumns_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("buttonSize");
        QTest::addColumn<int>("columns");
        QTest::addColumn<double>("cell");
        // The rows fit columns = width / buttonSize rounded down, with at least 1. They also fit
        // cell = (width - 2 * 5 - (columns - 1) * 8) / columns. For 500: (500 - 10 - 16) / 3 =
        // 158.
        QTest::newRow("500 wide, buttons of 160") << 500.0 << 160 << 3 << 158.0;
        // (320 - 10 - 8) / 2 = 151: the padding and the gap make each cell smaller than half the
        // width.
        QTest::newRow("exactly two") << 320.0 << 160 << 2 << 151.0;
        // Even when it is narrower than one button there is one column, and 100 - 10 = 90.
        QTest::newRow("narrower than one button") << 100.0 << 160 << 1 << 90.0;
        // With no width yet the cell is 0, not negative, since there is no room to take the
        // padding from.
        QTest::newRow("no width yet") << 0.0 << 160 << 1 << 0.0;
    }

    void linksColumns()
    {
        QFETCH(double, width);
        QFETCH(int, buttonSize);
        QFETCH(int, columns);
        QFETCH(double, cell);
        QCOMPARE(LinksWidgetState::columnsFor(width, buttonSize), columns);
        QCOMPARE(LinksWidgetState::cellSize(width, columns), cell);
        // A cell never needs more than its share of the width, whatever the padding and the gaps.
        QVERIFY(LinksWidgetState::cellSize(width, columns) <= width / columns);
    }

    void linksShowAGridAndOpenOnATap()
    {
        // The grid numbers below assume buttons of 160, so the test first checks it runs with that
        // size.
        QCOMPARE(LayoutUtils::deviceButtonSize(), 160); // a desktop
        host->widget(u"l"_s, u"LinksWidget"_s);
        const QJsonArray links{
            QJsonObject{{u"uid"_s, u"a"_s}, {u"url"_s, u"https://example.org/a"_s}, {u"name"_s, u"Portal"_s},
                        {u"icon"_s, u"chart"_s}, {u"color"_s, u"#0B6E99"_s}},
            QJsonObject{{u"uid"_s, u"b"_s}, {u"url"_s, u"https://example.org/b"_s}, {u"name"_s, u"Tariff"_s},
                        {u"icon"_s, u"energy"_s}, {u"color"_s, u"#2E9D5B"_s}},
            QJsonObject{{u"uid"_s, u"c"_s}, {u"url"_s, u"mailto:x@example.org"_s}, {u"name"_s, u"Installer"_s},
                        {u"icon"_s, u"info"_s}, {u"color"_s, u"#8E44AD"_s}},
            QJsonObject{{u"uid"_s, u"d"_s}, {u"url"_s, u"https://example.org/d"_s}, {u"name"_s, u"Manual"_s},
                        {u"icon"_s, u"info"_s}, {u"color"_s, u"#000000"_s}}};
        // The links reach the tile as one JSON text, just as the host would answer.
        host->set(u"linksWidget::links"_s, u"l"_s, QString::fromUtf8(QJsonDocument(links).toJson()));
        // Every URL the tile asks the host to open is accepted. The count and the arguments of
        // that call are checked after the tap.
        host->setAny(u"gc::openUrl"_s, u"true"_s);
        auto window = makeWindow(u"LinksWidget { objectName: \"tile\"; itemId: \"l\"; width: 500 }"_s, 500, 400);
        auto *state = stateOf<LinksWidgetState>(window.get(), u"tile"_s, "linksState");
        QTRY_VERIFY(state->initialised());
        QCOMPARE(state->linkInfos().size(), 4);
        QQuickItem *grid = view::findItem(window->contentItem(), u"linksGrid"_s);
        QCOMPARE(grid->property("columns").toInt(), 3);
        QList<QQuickItem *> buttons;
        for (QQuickItem *child : grid->childItems())
            if (child->objectName() == u"linkButton"_s) buttons << child;
        QCOMPARE(buttons.size(), 4);
        QCOMPARE(buttons[0]->width(), 158.0);
        QCOMPARE(buttons[0]->height(), 158.0);
        // The next button starts one cell and one gap of 8 further on.
        QCOMPARE(buttons[1]->x() - buttons[0]->x(), 158.0 + 8);
        QCOMPARE(buttons[3]->y(), 158.0 + 8); // the fourth starts the second row
        // Two rows and the padding: no more height than the rows need.
        QQuickItem *tile = view::findItem(window->contentItem(), u"tile"_s);
        // Four links in three columns make two rows: 2 * 158 plus one gap of 8 plus a padding of 5
        // above and below gives 334.
        QCOMPARE(tile->implicitHeight(), 2 * 158.0 + 8 + 2 * 5);
        QCOMPARE(buttons[2]->property("fixedName").toString(), u"Installer"_s);
        view::tap(window.get(), buttons[2]);
        QTRY_COMPARE(host->count(u"gc::openUrl"_s), 1);
        // The third button is the mailto link, and its URL is passed as it is to the open call.
        QCOMPARE(host->calls().last().args.value(0), u"mailto:x@example.org"_s);
    }

    void linksOfANullAnswerAreNone()
    {
        host->widget(u"l"_s, u"LinksWidget"_s);
        LinksWidgetState state;
        QSignalSpy changes(&state, &LinksWidgetState::linksChanged);
        state.setItemId(u"l"_s);
        state.componentComplete();
        QTRY_VERIFY(state.initialised());
        // With no links answer the list stays empty, and the tile never emits linksChanged.
        QVERIFY(state.links().isEmpty());
        QCOMPARE(changes.count(), 0);
    }
    void weatherCurrentTemperature_data()
    {
        QTest::addColumn<QString>("sensor");
        QTest::addColumn<double>("temp");
        QTest::addColumn<bool>("hasTemp");
        QTest::addColumn<QString>("expected");
        // A sensor text wins and is shown as given, with its own spacing.
        QTest::newRow("the sensor wins") << u"6.8 °C"_s << 7.26 << true << u"6.8 °C"_s;
        // Without a sensor text the temperature is rounded to one decimal and followed by the unit
        // with no space: 7.26 gives "7.3°C".
        QTest::newRow("else one decimal and the unit") << QString() << 7.26 << true << u"7.3°C"_s;
        QTest::newRow("below zero") << QString() << -0.5 << true << u"-0.5°C"_s;
        // With neither a sensor text nor a temperature the text is null. This is checked
        // separately from the comparison, which would treat an empty string as equal.
        QTest::newRow("neither") << QString() << 0.0 << false << QString();
    }

    void weatherCurrentTemperature()
    {
        QFETCH(QString, sensor);
        QFETCH(double, temp);
        QFETCH(bool, hasTemp);
        QFETCH(QString, expected);
        const std::optional<double> t = hasTemp ? std::optional<double>(temp) : std::nullopt;
        const QString text = WeatherWidgetState::currentTemperatureText(sensor, t, u"°C"_s);
        QCOMPARE(text, expected);
        QCOMPARE(text.isNull(), expected.isNull());
    }

    void weatherForecastTime_data()
    {
        QTest::addColumn<QDateTime>("at");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("expected");
        // Ten o'clock is taken as "now". A forecast for later the same day shows only the time.
        QTest::newRow("later today") << QDateTime(QDate(2026, 12, 16), QTime(14, 0), QTimeZone::utc()) << u"en"_s
                                     << u"14:00"_s;
        // A forecast for the next day adds the short weekday in the given language.
        QTest::newRow("tomorrow") << QDateTime(QDate(2026, 12, 17), QTime(2, 0), QTimeZone::utc()) << u"en"_s
                                  << u"Thu 02:00"_s;
        QTest::newRow("tomorrow in German") << QDateTime(QDate(2026, 12, 17), QTime(2, 0), QTimeZone::utc()) << u"de"_s
                                            << u"Do. 02:00"_s;
    }

    void weatherForecastTime()
    {
        QFETCH(QDateTime, at);
        QFETCH(QString, language);
        QFETCH(QString, expected);
        const QDateTime now(QDate(2026, 12, 16), QTime(10, 0), QTimeZone::utc());
        QCOMPARE(WeatherWidgetState::forecastTime(at.toSecsSinceEpoch(), now, language), expected);
    }

    void weatherTile_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("waiting");
        QTest::addColumn<int>("entries");
        QTest::addColumn<QString>("picture");
        // A null answer, or one without currentText, leaves the tile waiting and without a
        // forecast.
        QTest::newRow("null keeps waiting") << QString() << true << 0 << QString();
        QTest::newRow("no current text yet") << uR"({"currentIcon": "rain_day", "currentTemp": 3})"_s << true << 0
                                             << QString();
        QTest::newRow("without forecast: the current weather only")
            << uR"({"currentText": "Rain", "currentIcon": "rain_day", "currentTemp": 3.04})"_s << false << 0
            << u"qrc:/assets/weather/rain_day.svg"_s;
        // The second forecast entry has no icon and gets the weather_na picture. The current
        // weather has no icon either, so it gets the same picture.
        QTest::newRow("a forecast, an icon missing")
            << uR"({"currentText": "Fog", "currentTemp": 1,
                    "forecast": [{"icon": "clear_day", "date": 1797426000, "temp": 4.4},
                                 {"date": 1797436800, "temp": -1.6}]})"_s
            << false << 2 << u"qrc:/assets/weather/weather_na.svg"_s;
    }

    void weatherTile()
    {
        QFETCH(QString, answer);
        QFETCH(bool, waiting);
        QFETCH(int, entries);
        QFETCH(QString, picture);
        host->widget(u"w"_s, u"WeatherWidget"_s);
        host->set(u"weatherWidget::degrees"_s, u"w"_s, u"°C"_s);
        host->set(u"weatherWidget::weather"_s, u"w"_s, answer);
        auto window = makeWindow(u"WeatherWidget { objectName: \"tile\"; itemId: \"w\"; width: 400 }"_s, 400, 300);
        auto *state = stateOf<WeatherWidgetState>(window.get(), u"tile"_s, "weatherState");
        QTRY_VERIFY(state->initialised());
        QCOMPARE(state->waiting(), waiting);
        QCOMPARE(view::findItem(window->contentItem(), u"weatherWaiting"_s)->isVisible(), waiting);
        QCOMPARE(state->forecast().size(), entries);
        // A waiting tile has no current weather to check.
        if (waiting) return;
        QCOMPARE(state->currentPicture().toString(), picture);
        QCOMPARE(view::findItem(window->contentItem(), u"weatherCurrentTemperature"_s)->property("text").toString(),
                 entries ? u"1.0°C"_s : u"3.0°C"_s);
        QVERIFY(view::findItem(window->contentItem(), u"weatherCurrentText"_s)->isVisible());
        if (entries) {
            const QVariantMap first = state->forecast().first().toMap();
            // Forecast temperatures are rounded to whole degrees: 4.4 gives "4°C" and -1.6 gives
            // "-2°C".
            QCOMPARE(first.value(u"temperature"_s).toString(), u"4°C"_s);
            QCOMPARE(state->forecast().last().toMap().value(u"temperature"_s).toString(), u"-2°C"_s);
            QCOMPARE(state->forecast().last().toMap().value(u"picture"_s).toUrl().toString(),
                     u"qrc:/assets/weather/weather_na.svg"_s);
        }
    }
};

QTEST_MAIN(TestHomeTiles)
#include "test_home_tiles.moc"
