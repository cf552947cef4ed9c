// The date range picker: the month grid by the locale's first weekday, the
// selection rule, the bounds, the keys across month ends, and the dialog in a
// window with the real controls: taps and OK, the ways it closes without
// dates, and its going with its route (screenshots next to the test program).
#include "qml_view.h"
#include "fake_host.h"
#include "model/config_theme.h"
#include "ui/date_range_picker.h"
#include "ui/date_range_picker_state.h"
#include "ui/navigator.h"
#include "ui/popups.h"
#include "utils/mc.h"
#include "utils/translation.h"
#include "wait_until.h"

#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

Q_IMPORT_QML_PLUGIN(VeltranoPlugin)

using namespace Qt::StringLiterals;

namespace {

using view::findItem;

// Gives an invalid QDate when the three numbers do not make a day, as QDate's constructor does.
QDate d(int year, int month, int day) { return {year, month, day}; }

// The root window: a PageStack and a Navigator that drives it, which is what Navigator::root()
// returns once the window has loaded.
const char *kWindow = R"(
import QtQuick
import QtQuick.Controls
import Veltrano
ApplicationWindow {
    visible: true
    PageStack { id: stack; objectName: "rootStack"; anchors.fill: parent }
    Navigator { objectName: "rootNavigator"; view: stack; Component.onCompleted: makeRoot() }
}
)";

// The page the tests push; page() knows it by this objectName, so the picker only ever opens over
// this page.
const char *kPage = R"(
import QtQuick
import QtQuick.Controls
Page { objectName: "trendPage" }
)";

// The cells' dates as the model's rows show them: day numbers, 0 for blanks.
QList<int> shownDays(DateRangePickerState &state)
{
    QList<int> days;
    QAbstractItemModel *model = state.days();
    // Goes by the model's own row count, not kCells, so a model with more or fewer rows than the
    // grid shows up in the counts the callers compare.
    for (int row = 0; row < model->rowCount(); ++row)
        days.append(model->data(model->index(row, 0), DateRangeDaysModel::DayRole).toInt());
    return days;
}

// The row of the model showing `date` in the month on display, or -1.
int rowOf(const DateRangePickerState &state, QDate date)
{
    // Reads the state's cell dates, not the model, so a date outside the month on display gives
    // -1.
    for (int row = 0; row < DateRangeGrid::kCells; ++row)
        if (state.cellDate(row) == date) return row;
    return -1;
}

} // namespace

// Fixture for the picker's state, tested without a window, and for the dialog, tested in a window.
// openWindow must run before openPicker, clickOn or page() in a test; init and cleanup rebuild the
// host and tear down the window around every test.
class TestDateRangePicker : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    std::unique_ptr<FakeHost> host;
    std::unique_ptr<QQmlEngine> engine;
    // Made from engine, so cleanup resets it before engine.
    std::unique_ptr<QQuickWindow> window;

    // What a picker answered. Shared with the coroutine that waits for it: a
    // picker a test leaves open answers when its window goes, after the test.
    struct Answer {
        // Not empty by default, so the checks for an empty answer pass only once the picker has
        // really written one.
        QList<QDate> dates{QDate(1999, 9, 9)};
        // Set after dates, so a test that sees it true also sees the dates.
        bool finished = false;
    };

    // A window of `size` with a page pushed on its root navigator.
    void openWindow(QSize size)
    {
        // A fresh engine and window for each call; the ones from an earlier call are released when
        // these are assigned.
        engine = view::makeEngine();
        window = view::makeWindow(*engine, kWindow);
        QVERIFY(window);
        window->resize(size);
        // Written on each call into the same path in the fixture's temporary directory.
        const QString path = dir.filePath(u"TrendPage.qml"_s);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(kPage);
        file.close();
        // The navigator the window's Navigator made, found after the window has loaded; a failed
        // QVERIFY returns from this helper only, so callers go on to check dialog or item.
        Navigator *root = Navigator::root();
        QVERIFY(root);
        // Over a page of its own, so that it can be popped.
        root->push(QUrl::fromLocalFile(path));
        // This second page is the one the picker opens over, and the one the route case of
        // closingWithoutOk pops.
        root->push(QUrl::fromLocalFile(path));
        // Waits for both pushes, the page on top and the stack no longer busy, so that later taps
        // do not land during a page transition.
        QVERIFY(waitUntil([&] { return root->depth() == 2 && page() && !root->view()->property("busy").toBool(); }));
    }
    QQuickItem *page() const
    {
        // nullptr when there is no root navigator or its top page is not the trend page.
        QQuickItem *top = Navigator::root() ? Navigator::root()->currentPage() : nullptr;
        return top && top->objectName() == u"trendPage"_s ? top : nullptr;
    }
    // Starts the picker, returns at once with the dialog, and lets the answer arrive later through
    // the shared Answer.
    QObject *openPicker(QDate first, QDate last, QDate start, QDate end, const std::shared_ptr<Answer> &answer)
    {
        // The lambda captures nothing and takes every argument by value, so the coroutine frame
        // keeps its own copies after this temporary lambda is gone; the shared_ptr keeps the
        // Answer alive even after the test ends.
        [](QQuickItem *context, QDate first, QDate last, QDate start, QDate end,
           std::shared_ptr<Answer> answer) -> QCoro::Task<void> {
            // The dialog tests expect one date for a single day, two for a range, and an empty
            // list when it closes without OK.
            const QList<QDate> dates = co_await DateRangePicker::show(context, first, last, start, end);
            answer->dates = dates;
            answer->finished = true;
        }(page(), first, last, start, end, answer);
        // A timeout is ignored here: the dialog found so far, or nullptr, is returned, and callers
        // only check that it was found.
        QObject *dialog = nullptr;
        (void)waitUntil([&] {
            // Searches the whole content item by objectName, so exactly one picker should be open
            // at a time.
            dialog = window->contentItem()->findChild<QObject *>(u"dateRangePickerDialog"_s);
            return dialog && dialog->property("opened").toBool();
        });
        return dialog;
    }
    void clickOn(const QString &name)
    {
        // Looks only under the window's content item; a missing item fails the test with its name.
        QQuickItem *item = findItem(window->contentItem(), name);
        QVERIFY2(item, qPrintable(name));
        view::tap(window.get(), item);
    }

private slots:
    void init()
    {
        // Each test gets a new host whose UI channel MC is set up with, no system translations and
        // the light base theme, whatever the test before left.
        host = std::make_unique<FakeHost>();
        MC::init(host->uiChannel());
        Translation::systemTranslations.clear();
        ConfigTheme::resetForTest();
        ConfigTheme::baseTheme = u"LIGHT"_s;
    }
    void cleanup()
    {
        // The window goes before the engine that made it; the host goes last, since MC was given
        // its channel.
        window.reset();
        engine.reset();
        host.reset();
    }

    void monthGrid_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("firstDay");
        QTest::addColumn<int>("blanksBefore");
        QTest::addColumn<int>("days");
        // With columns from Monday, a Sunday 1st falls in the seventh column: 6 blanks. The blanks
        // are (weekday of the 1st − first day + 7) % 7.
        QTest::newRow("February 2026 from Monday: the 1st a Sunday") << 2026 << 2 << int(Qt::Monday) << 6 << 28;
        QTest::newRow("February 2026 from Sunday: four whole weeks") << 2026 << 2 << int(Qt::Sunday) << 0 << 28;
        // 1 February 2024 is a Thursday (4): from Monday (4−1+7)%7 = 3, from Sunday (4−7+7)%7 = 4,
        // from Saturday (4−6+7)%7 = 5.
        QTest::newRow("leap February 2024 from Monday") << 2024 << 2 << int(Qt::Monday) << 3 << 29;
        QTest::newRow("leap February 2024 from Sunday") << 2024 << 2 << int(Qt::Sunday) << 4 << 29;
        QTest::newRow("leap February 2024 from Saturday") << 2024 << 2 << int(Qt::Saturday) << 5 << 29;
        // 2100 is divisible by 100 and not by 400, so it has no 29th.
        QTest::newRow("February 2100 is no leap month") << 2100 << 2 << int(Qt::Monday) << 0 << 28;
        QTest::newRow("April 2026, 30 days") << 2026 << 4 << int(Qt::Monday) << 2 << 30;
        // 6 blanks plus 31 days fill 37 cells, more than five weeks, so the grid needs a sixth
        // row.
        QTest::newRow("March 2026, 31 days into a sixth week") << 2026 << 3 << int(Qt::Monday) << 6 << 31;
    }
    void monthGrid()
    {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, firstDay);
        QFETCH(int, blanksBefore);
        QFETCH(int, days);
        // Always kCells cells, whatever the month, with invalid dates for the blanks before and
        // after.
        const QList<QDate> cells = DateRangeGrid::month(year, month, Qt::DayOfWeek(firstDay));
        QCOMPARE(cells.size(), DateRangeGrid::kCells);
        for (int i = 0; i < cells.size(); ++i) {
            // Cell i holds day i − blanksBefore + 1, e.g. with 6 blanks cell 6 is the 1st and cell
            // 36 is the 31st.
            const bool inMonth = i >= blanksBefore && i < blanksBefore + days;
            QCOMPARE(cells[i], inMonth ? QDate(year, month, i - blanksBefore + 1) : QDate());
        }
        // Every column keeps its weekday.
        QCOMPARE(cells[blanksBefore].dayOfWeek(), (firstDay - 1 + blanksBefore) % 7 + 1);
    }

    void localeSetsTheWeek_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<int>("firstDay");
        // The first weekday comes from the locale itself, QLocale::firstDayOfWeek.
        QTest::newRow("German weeks start on Monday") << QLocale(QLocale::German, QLocale::Germany) << int(Qt::Monday);
        QTest::newRow("US weeks start on Sunday")
            << QLocale(QLocale::English, QLocale::UnitedStates) << int(Qt::Sunday);
    }
    void localeSetsTheWeek()
    {
        QFETCH(QLocale, locale);
        QFETCH(int, firstDay);
        // No bounds; the range in March decides the month on display.
        DateRangePickerState state({}, {}, d(2026, 3, 5), d(2026, 3, 9), locale);
        QCOMPARE(int(state.firstDayOfWeek()), firstDay);
        const QStringList names = state.dayNames();
        QCOMPARE(names.size(), 7);
        // The names wrap around the week: from Sunday (7), i = 1 gives (6+1)%7+1 = 1, Monday.
        for (int i = 0; i < 7; ++i) QCOMPARE(names[i], locale.standaloneDayName((firstDay - 1 + i) % 7 + 1, QLocale::ShortFormat));
        // The model shows the grid of that week: March 2026 starts on a Sunday.
        const QList<int> days = shownDays(state);
        // 1 March 2026 is a Sunday: the seventh column from Monday, the first from Sunday.
        const int lead = firstDay == Qt::Monday ? 6 : 0;
        QCOMPARE(days.indexOf(1), lead);
        QCOMPARE(days.indexOf(31), lead + 30);
        // Every cell that is not a day of March is a blank with day 0.
        QCOMPARE(days.count(0), DateRangeGrid::kCells - 31);
        QCOMPARE(state.monthTitle(), locale.standaloneMonthName(3) + u" 2026"_s);
        // Both ends in the locale's short date format, joined by a spaced dash.
        QCOMPARE(state.rangeText(), locale.toString(d(2026, 3, 5), QLocale::ShortFormat) + u" – "_s
                                        + locale.toString(d(2026, 3, 9), QLocale::ShortFormat));
    }

    void openingState_data()
    {
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<QDate>("initialStart");
        QTest::addColumn<QDate>("initialEnd");
        QTest::addColumn<int>("month"); // shown, of 2026
        QTest::addColumn<QList<QDate>>("result");
        // An invalid date as a bound means no bound on that side.
        const QDate none;
        QTest::newRow("a range opens on its end's month")
            << d(2000, 1, 1) << d(2026, 12, 31) << d(2026, 1, 28) << d(2026, 2, 3) << 2
            << QList<QDate>{d(2026, 1, 28), d(2026, 2, 3)};
        QTest::newRow("one day, whole at once") << d(2000, 1, 1) << d(2026, 12, 31) << d(2026, 5, 4) << d(2026, 5, 4) << 5
                                 << QList<QDate>{d(2026, 5, 4)};
        QTest::newRow("start and end swapped") << none << none << d(2026, 7, 9) << d(2026, 7, 2) << 7
                                               << QList<QDate>{d(2026, 7, 2), d(2026, 7, 9)};
        QTest::newRow("a range over the bounds keeps the part within")
            << d(2026, 3, 10) << d(2026, 3, 20) << d(2026, 3, 1) << d(2026, 4, 30) << 3
            << QList<QDate>{d(2026, 3, 10), d(2026, 3, 20)};
        QTest::newRow("bounds given the wrong way round")
            << d(2026, 3, 20) << d(2026, 3, 10) << d(2026, 3, 12) << d(2026, 3, 14) << 3
            << QList<QDate>{d(2026, 3, 12), d(2026, 3, 14)};
    }
    void openingState()
    {
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(QDate, initialStart);
        QFETCH(QDate, initialEnd);
        QFETCH(int, month);
        QFETCH(QList<QDate>, result);
        // The four-argument constructor, without a locale.
        DateRangePickerState state(first, last, initialStart, initialEnd);
        QCOMPARE(state.year(), 2026);
        QCOMPARE(state.month(), month);
        QSignalSpy finished(&state, &DateRangePickerState::finished);
        // accept finishes the state once when there is a selection.
        state.accept();
        QCOMPARE(finished.size(), 1);
        QCOMPARE(state.result(), result);
    }

    void nothingChosenGivesNoOk()
    {
        // The whole initial range lies after the bounds, so none of it is kept.
        DateRangePickerState state(d(2026, 3, 10), d(2026, 3, 20), d(2026, 4, 1), d(2026, 4, 30));
        QVERIFY(!state.hasSelection());
        // With nothing chosen the range text is the dash alone.
        QCOMPARE(state.rangeText(), u"–"_s);
        // Nothing in the bounds is chosen; the grid shows the days the bounds allow.
        QCOMPARE(state.year(), state.focus().year());
        QVERIFY(state.focus() >= d(2026, 3, 10) && state.focus() <= d(2026, 3, 20));
        QSignalSpy finished(&state, &DateRangePickerState::finished);
        // accept does nothing while nothing is chosen.
        state.accept();
        QCOMPARE(finished.size(), 0);
        QVERIFY(state.result().isEmpty());
        // cancel still finishes, with an empty result.
        state.cancel();
        QCOMPARE(finished.size(), 1);
        QVERIFY(state.result().isEmpty());
    }

    void selectionRule_data()
    {
        QTest::addColumn<QList<int>>("taps"); // days of March 2026, bounds the 3rd to the 25th
        QTest::addColumn<QList<QDate>>("result");
        QTest::addColumn<bool>("complete"); // the end chosen too
        // A start alone is taken as that one day by accept, though end() is still invalid.
        QTest::newRow("one tap: the start alone") << QList<int>{10} << QList<QDate>{d(2026, 3, 10)} << false;
        QTest::newRow("two taps: start and end")
            << QList<int>{10, 14} << QList<QDate>{d(2026, 3, 10), d(2026, 3, 14)} << true;
        QTest::newRow("an earlier second tap starts again there")
            << QList<int>{10, 5} << QList<QDate>{d(2026, 3, 5)} << false;
        QTest::newRow("then the end") << QList<int>{10, 5, 8} << QList<QDate>{d(2026, 3, 5), d(2026, 3, 8)} << true;
        // Tapping the start again sets the end to that day.
        QTest::newRow("the start again: that one day") << QList<int>{10, 10} << QList<QDate>{d(2026, 3, 10)} << true;
        QTest::newRow("after one whole day a tap starts anew")
            << QList<int>{10, 10, 12} << QList<QDate>{d(2026, 3, 12)} << false;
        QTest::newRow("after a whole range a tap starts anew")
            << QList<int>{10, 14, 20} << QList<QDate>{d(2026, 3, 20)} << false;
        QTest::newRow("days outside the bounds do nothing")
            << QList<int>{2, 10, 26} << QList<QDate>{d(2026, 3, 10)} << false;
        QTest::newRow("the bounds themselves can be chosen")
            << QList<int>{3, 25} << QList<QDate>{d(2026, 3, 3), d(2026, 3, 25)} << true;
    }
    void selectionRule()
    {
        QFETCH(QList<int>, taps);
        QFETCH(QList<QDate>, result);
        QFETCH(bool, complete);
        // Opened with a whole range: the first tap starts a new one.
        DateRangePickerState state(d(2026, 3, 3), d(2026, 3, 25), d(2026, 3, 16), d(2026, 3, 18));
        // Every tap is in March, the month on display, so rowOf finds a row for it.
        for (int day : taps) state.chooseCell(rowOf(state, d(2026, 3, day)));
        QCOMPARE(state.end().isValid(), complete);
        state.accept();
        QCOMPARE(state.result(), result);
    }

    // What the grid's rows show of a range: its ends, the days between and the bounds.
    void cellsShowTheRange()
    {
        DateRangePickerState state(d(2026, 3, 3), d(2026, 3, 25), d(2026, 3, 10), d(2026, 3, 13));
        QAbstractItemModel *model = state.days();
        const auto role = [&](int day, int role) {
            // Each check looks up the row of a March day and reads one boolean role.
            return model->data(model->index(rowOf(state, d(2026, 3, day)), 0), role).toBool();
        };
        QVERIFY(role(10, DateRangeDaysModel::StartRole) && !role(10, DateRangeDaysModel::EndRole));
        QVERIFY(role(13, DateRangeDaysModel::EndRole) && !role(13, DateRangeDaysModel::StartRole));
        // The range's ends carry Start or End but not InRange; only the days strictly between do.
        QVERIFY(!role(10, DateRangeDaysModel::InRangeRole) && !role(13, DateRangeDaysModel::InRangeRole));
        QVERIFY(role(11, DateRangeDaysModel::InRangeRole) && role(12, DateRangeDaysModel::InRangeRole));
        QVERIFY(!role(14, DateRangeDaysModel::InRangeRole));
        // The focus starts on the initial end.
        QVERIFY(role(13, DateRangeDaysModel::FocusRole));
        QVERIFY(!role(2, DateRangeDaysModel::SelectableRole) && role(3, DateRangeDaysModel::SelectableRole));
        // Both bounds can be chosen; the days just outside them cannot.
        QVERIFY(role(25, DateRangeDaysModel::SelectableRole) && !role(26, DateRangeDaysModel::SelectableRole));
        // A new start alone is drawn as one whole day; every cell is told.
        QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
        // The range was whole, so this starts a new one, on the 20th alone.
        state.choose(d(2026, 3, 20));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed[0][0].value<QModelIndex>().row(), 0);
        // One dataChanged covering the whole grid, first row to last, not one signal per cell.
        QCOMPARE(changed[0][1].value<QModelIndex>().row(), DateRangeGrid::kCells - 1);
        QVERIFY(role(20, DateRangeDaysModel::StartRole) && role(20, DateRangeDaysModel::EndRole));
        QVERIFY(!role(11, DateRangeDaysModel::InRangeRole));
        state.setToday(d(2026, 3, 4));
        QVERIFY(role(4, DateRangeDaysModel::TodayRole) && !role(5, DateRangeDaysModel::TodayRole));
    }

    void monthsStayWithinTheBounds()
    {
        // A range on the last allowed day opens on March, the bounds' last month.
        DateRangePickerState state(d(2026, 1, 15), d(2026, 3, 10), d(2026, 3, 10), d(2026, 3, 10));
        QCOMPARE(state.month(), 3);
        QVERIFY(!state.canGoForward());
        QVERIFY(state.canGoBack());
        state.changeMonth(1);
        // Going forward past the last bound's month is refused.
        QCOMPARE(state.month(), 3);
        QSignalSpy monthChanged(&state, &DateRangePickerState::monthChanged);
        state.changeMonth(-1);
        QCOMPARE(monthChanged.size(), 1);
        QCOMPARE(state.month(), 2);
        QVERIFY(state.canGoForward() && state.canGoBack());
        // The focus keeps its day of the month: 10 March becomes 10 February.
        QCOMPARE(state.focus(), d(2026, 2, 10));
        state.changeMonth(-1);
        QCOMPARE(state.month(), 1);
        QVERIFY(!state.canGoBack());
        // The focus day follows but not before the first day.
        QCOMPARE(state.focus(), d(2026, 1, 15));
        state.changeMonth(-1);
        QCOMPARE(state.month(), 1);
        // At the first bound's month going back changes nothing, year included.
        QCOMPARE(state.year(), 2026);
        // No bounds: months go on.
        DateRangePickerState open({}, {}, d(2026, 12, 31), d(2026, 12, 31));
        QVERIFY(open.canGoBack() && open.canGoForward());
        open.changeMonth(1);
        // Without bounds December goes on to January of the next year.
        QCOMPARE(open.year(), 2027);
        QCOMPARE(open.month(), 1);
    }

    void keys_data()
    {
        QTest::addColumn<QDate>("initial"); // chosen and focused at the start
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QDate>("focus");
        QTest::addColumn<QList<QDate>>("result");
        const QList<QDate> initial{d(2026, 1, 31)};
        // Focus moves do not choose: the result stays the initial day.
        QTest::newRow("right past the month's end") << d(2026, 1, 31) << QList<int>{Qt::Key_Right} << d(2026, 2, 1)
                                                    << initial;
        QTest::newRow("left before the 1st") << d(2026, 3, 1) << QList<int>{Qt::Key_Left} << d(2026, 2, 28)
                                             << QList<QDate>{d(2026, 3, 1)};
        QTest::newRow("up a week into the month before")
            << d(2026, 3, 3) << QList<int>{Qt::Key_Up} << d(2026, 2, 24) << QList<QDate>{d(2026, 3, 3)};
        QTest::newRow("down a week into the next year")
            << d(2025, 12, 29) << QList<int>{Qt::Key_Down} << d(2026, 1, 5) << QList<QDate>{d(2025, 12, 29)};
        // 31 January has no match in February, so page down lands on its last day, the 28th.
        QTest::newRow("page down to a shorter month") << d(2026, 1, 31) << QList<int>{Qt::Key_PageDown}
                                                      << d(2026, 2, 28) << initial;
        // Page up from 31 March 2024 lands on 29 February, the leap day.
        QTest::newRow("page up to a leap February")
            << d(2024, 3, 31) << QList<int>{Qt::Key_PageUp} << d(2024, 2, 29) << QList<QDate>{d(2024, 3, 31)};
        QTest::newRow("the last day stops the focus")
            << d(2026, 12, 30) << QList<int>{Qt::Key_Right, Qt::Key_Right, Qt::Key_Down} << d(2026, 12, 31)
            << QList<QDate>{d(2026, 12, 30)};
        QTest::newRow("the first day stops the focus") << d(2000, 1, 2) << QList<int>{Qt::Key_Up, Qt::Key_PageUp}
                                                       << d(2000, 1, 1) << QList<QDate>{d(2000, 1, 2)};
        QTest::newRow("Enter and Space choose across a month's end")
            << d(2026, 1, 30) << QList<int>{Qt::Key_Right, Qt::Key_Return, Qt::Key_Right, Qt::Key_Right, Qt::Key_Space}
            << d(2026, 2, 2) << QList<QDate>{d(2026, 1, 31), d(2026, 2, 2)};
        QTest::newRow("keypad Enter chooses the start again: one day")
            << d(2026, 1, 30) << QList<int>{Qt::Key_Left, Qt::Key_Enter, Qt::Key_Enter} << d(2026, 1, 29)
            << QList<QDate>{d(2026, 1, 29)};
    }
    void keys()
    {
        QFETCH(QDate, initial);
        QFETCH(QList<int>, keys);
        QFETCH(QDate, focus);
        QFETCH(QList<QDate>, result);
        // Bounds from 2000 to the end of 2026; the initial day is both start and end, so the range
        // is whole.
        DateRangePickerState state(d(2000, 1, 1), d(2026, 12, 31), initial, initial);
        QCOMPARE(state.focus(), initial);
        // Every key of the list must be taken, even one that meets a bound and does not move the
        // focus.
        for (int key : keys) QVERIFY(state.pressKey(key));
        QCOMPARE(state.focus(), focus);
        // The month shown follows the focus day, which the grid marks.
        QCOMPARE(state.year(), focus.year());
        QCOMPARE(state.month(), focus.month());
        QAbstractItemModel *model = state.days();
        // The focus day's row in the shown month carries FocusRole.
        QVERIFY(model->data(model->index(rowOf(state, focus), 0), DateRangeDaysModel::FocusRole).toBool());
        state.accept();
        QCOMPARE(state.result(), result);
        // Keys it does not use go on to the dialog (Escape closes it).
        QVERIFY(!state.pressKey(Qt::Key_Escape));
        QVERIFY(!state.pressKey(Qt::Key_A));
    }

    // The dialog with the app's controls: taps on days, then OK.
    void tapsAndOk_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QStringList>("taps");
        QTest::addColumn<QList<QDate>>("result");
        // Each case runs in a narrow, phone-sized window and in a wide one; the row name says
        // which.
        for (const QSize size : {QSize(420, 800), QSize(1280, 800)}) {
            const QByteArray name = size.width() < 800 ? "phone" : "desktop";
            // The cells are named day plus their day number in the month on display, March here.
            QTest::newRow(name + ", two days") << size << QStringList{u"day10"_s, u"day14"_s}
                                               << QList<QDate>{d(2026, 3, 10), d(2026, 3, 14)};
            QTest::newRow(name + ", one day") << size << QStringList{u"day10"_s} << QList<QDate>{d(2026, 3, 10)};
            QTest::newRow(name + ", the start again") << size << QStringList{u"day10"_s, u"day10"_s}
                                                      << QList<QDate>{d(2026, 3, 10)};
            QTest::newRow(name + ", nothing tapped: the initial range")
                << size << QStringList{} << QList<QDate>{d(2026, 3, 2), d(2026, 3, 4)};
            QTest::newRow(name + ", a day after the last is not taken")
                << size << QStringList{u"day12"_s, u"day30"_s} << QList<QDate>{d(2026, 3, 12)};
        }
    }
    void tapsAndOk()
    {
        // This local window, the size, hides the fixture's member, hence this->window below.
        QFETCH(QSize, window);
        QFETCH(QStringList, taps);
        QFETCH(QList<QDate>, result);
        openWindow(window);
        const auto answer = std::make_shared<Answer>();
        // The last bound, 20 March, is in the initial range's month, so March is shown.
        QObject *dialog = openPicker(d(2000, 1, 1), d(2026, 3, 20), d(2026, 3, 2), d(2026, 3, 4), answer);
        QVERIFY(dialog);
        QCOMPARE(findItem(this->window->contentItem(), u"monthTitle"_s)->property("text").toString(),
                 QLocale().standaloneMonthName(3) + u" 2026"_s);
        for (const QString &day : taps) clickOn(day);
        clickOn(u"okButton"_s);
        QVERIFY(waitUntil([&] { return answer->finished; }));
        QCOMPARE(answer->dates, result);
        // Waits until every popup has closed, so the next test starts without one.
        QVERIFY(waitUntil([&] { return Popups::openPopups().isEmpty(); }));
    }

    void closingWithoutOk_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel") << u"cancel"_s;
        QTest::newRow("Escape") << u"escape"_s;
        QTest::newRow("a tap outside") << u"outside"_s;
        // Popping the page the picker opened on.
        QTest::newRow("the route goes") << u"route"_s;
    }
    void closingWithoutOk()
    {
        QFETCH(QString, how);
        openWindow(QSize(420, 800));
        const auto answer = std::make_shared<Answer>();
        // Bounds wide enough that the 10th and 14th of March can be chosen.
        QObject *dialog = openPicker(d(2000, 1, 1), d(2026, 12, 31), d(2026, 3, 2), d(2026, 3, 4), answer);
        QVERIFY(dialog);
        // A range chosen, then left without OK.
        clickOn(u"day10"_s);
        clickOn(u"day14"_s);
        // A complete range alone does not answer; only OK, Cancel or closing does.
        QVERIFY(!answer->finished);
        if (how == u"cancel") clickOn(u"cancelButton"_s);
        else if (how == u"escape") QTest::keyClick(window.get(), Qt::Key_Escape);
        else if (how == u"outside") QTest::mouseClick(window.get(), Qt::LeftButton, {}, QPoint(5, 5));
        else Navigator::root()->pop();
        // Each of the four ways must answer with an empty list, though a range was chosen.
        QVERIFY(waitUntil([&] { return answer->finished; }));
        QVERIFY(answer->dates.isEmpty());
        QVERIFY(waitUntil([&] { return Popups::openPopups().isEmpty(); }));
    }

    // Keys reach the grid as soon as the dialog opens, and OK stays off while nothing is chosen.
    void keysAndOkInTheDialog()
    {
        openWindow(QSize(1280, 800));
        const auto answer = std::make_shared<Answer>();
        // Nothing chosen: the focus starts at the day allowed nearest to today.
        QObject *dialog = openPicker(d(2000, 2, 1), d(2000, 2, 20), d(2000, 5, 1), d(2000, 5, 2), answer);
        QVERIFY(dialog);
        // The dialog exposes its DateRangePickerState as the state property, which is cast back to
        // read the focus.
        auto *state = qobject_cast<DateRangePickerState *>(dialog->property("state").value<QObject *>());
        QVERIFY(state);
        QVERIFY(!state->hasSelection());
        QVERIFY(!findItem(window->contentItem(), u"okButton"_s)->isEnabled());
        // A tap on the disabled OK must neither close the dialog nor answer.
        clickOn(u"okButton"_s);
        QVERIFY(dialog->property("opened").toBool());
        QVERIFY(!answer->finished);
        // The bounds lie within one month, so both month arrows are off.
        QVERIFY(!findItem(window->contentItem(), u"nextMonth"_s)->isEnabled());
        QVERIFY(!findItem(window->contentItem(), u"previousMonth"_s)->isEnabled());
        const QDate focus = state->focus();
        for (const int key : {Qt::Key_Left, Qt::Key_Return, Qt::Key_Up, Qt::Key_Space})
            QTest::keyClick(window.get(), Qt::Key(key));
        QCOMPARE(state->focus(), focus.addDays(-8));
        QVERIFY(findItem(window->contentItem(), u"okButton"_s)->isEnabled());
        clickOn(u"okButton"_s);
        QVERIFY(waitUntil([&] { return answer->finished; }));
        // The answer is the one day 8 days before the starting focus.
        QCOMPARE(answer->dates, (QList<QDate>{focus.addDays(-8)}));
    }

    // The dialog fits a phone and a desktop window, arrows and buttons inside it.
    void fitsTheWindow_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QString>("file");
        QTest::newRow("phone") << QSize(420, 800) << u"date_range_picker_phone.png"_s;
        QTest::newRow("desktop") << QSize(1280, 800) << u"date_range_picker_desktop.png"_s;
    }
    void fitsTheWindow()
    {
        QFETCH(QSize, window);
        QFETCH(QString, file);
        openWindow(window);
        const auto answer = std::make_shared<Answer>();
        // The range ends in March, so the grid shows March and both day1 and day31 exist.
        QObject *dialog = openPicker(d(2000, 1, 1), d(2026, 12, 31), d(2026, 2, 24), d(2026, 3, 5), answer);
        QVERIFY(dialog);
        const QRectF windowRect(QPointF(0, 0), QSizeF(window));
        for (const QString &name : {u"dateRangeHeader"_s, u"previousMonth"_s, u"nextMonth"_s, u"day1"_s, u"day31"_s,
                                    u"cancelButton"_s, u"okButton"_s}) {
            QQuickItem *item = findItem(this->window->contentItem(), name);
            QVERIFY2(item && item->isVisible(), qPrintable(name));
            // The item's own rectangle in scene coordinates, which must lie wholly inside the
            // window.
            const QRectF rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            QVERIFY2(windowRect.contains(rect), qPrintable(name));
        }
        // Taps a person's finger makes: cells at least 40 across.
        QVERIFY(findItem(this->window->contentItem(), u"day1"_s)->width() >= 40);
        // Waits for full opacity so the screenshot is not taken while the dialog is still fading
        // in.
        QVERIFY(waitUntil([&] { return dialog->property("opacity").toDouble() == 1.0; }));
        this->window->grabWindow().save(view::shotPath(file));
    }
};

// Creates the application and runs every private slot as a test; the moc include that follows
// supplies the Q_OBJECT code of this class.
QTEST_MAIN(TestDateRangePicker)
#include "test_date_range_picker.moc"
