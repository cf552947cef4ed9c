/*
 * Keeps the state of a date range picker and feeds a list model that the grid reads: each of the
 * 42 cells asks the state for its date and its flags. The constructor orders the bounds and the
 * initial range, clamps them, then shows the month of the focus day. Every change to the month,
 * the selection, the focus or today ends in a refresh of the model, so the view rereads all cells.
 * Month changes also emit monthChanged, and selection changes emit selectionChanged. accept() or
 * cancel() fill result() and emit finished, and the view then closes.
 */
#include "date_range_picker_state.h"

#include <algorithm>

namespace DateRangeGrid {

// Cells stay invalid QDates unless they are filled, so an invalid year or month gives 42 blank
// cells.
QList<QDate> month(int year, int month, Qt::DayOfWeek firstDay)
{
    QList<QDate> cells(kCells);
    const QDate day1(year, month, 1);
    if (!day1.isValid()) return cells;
    // Blank cells before the 1st: how far its weekday lies after the week's first day.
    const int lead = (day1.dayOfWeek() - int(firstDay) + 7) % 7;
    // lead is at most 6 and a month has at most 31 days, so the last index used is at most 36,
    // within the 42 cells. Example: the 1st on a Wednesday (3) with Sunday (7) as first day gives
    // lead (3 - 7 + 7) % 7 = 3.
    for (int d = 0; d < day1.daysInMonth(); ++d) cells[lead + d] = day1.addDays(d);
    return cells;
}

} // namespace DateRangeGrid

// DateRangeDaysModel

DateRangeDaysModel::DateRangeDaysModel(const DateRangePickerState &state, QObject *parent)
    : QAbstractListModel(parent), m_state(state)
{
}

int DateRangeDaysModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: only the root has rows, and it always has all 42, so the grid keeps its shape.
    return parent.isValid() ? 0 : DateRangeGrid::kCells;
}

QVariant DateRangeDaysModel::data(const QModelIndex &index, int role) const
{
    // Out-of-range rows and blank cells both give an invalid date, and every role below treats
    // that as empty.
    const QDate date = m_state.cellDate(index.row());
    switch (role) {
    case DayRole: return date.isValid() ? date.day() : 0;
    case SelectableRole: return m_state.selectable(date);
    case StartRole: return date.isValid() && date == m_state.start();
    case EndRole: {
        // A single day is its own end, so it is drawn as a whole circle.
        const QDate end = m_state.end().isValid() ? m_state.end() : m_state.start();
        return date.isValid() && date == end;
    }
    case InRangeRole:
        // Only drawn once the end is chosen; the start and end days show through their own roles
        // instead.
        return date.isValid() && m_state.end().isValid() && date > m_state.start() && date < m_state.end();
    case FocusRole: return date.isValid() && date == m_state.focus();
    case TodayRole: return date.isValid() && date == m_state.today();
    default: return {};
    }
}

QHash<int, QByteArray> DateRangeDaysModel::roleNames() const
{
    // The names under which QML delegates read each role.
    return {{DayRole, "day"},         {SelectableRole, "selectable"}, {StartRole, "isStart"},
            {EndRole, "isEnd"},       {InRangeRole, "inRange"},       {FocusRole, "focused"},
            {TodayRole, "isToday"}};
}

// One signal for all 42 rows with no role list, so every role of every cell is reread.
void DateRangeDaysModel::refresh() { emit dataChanged(index(0), index(DateRangeGrid::kCells - 1)); }

// DateRangePickerState

DateRangePickerState::DateRangePickerState(QDate first, QDate last, QDate initialStart, QDate initialEnd,
                                           const QLocale &locale, QObject *parent)
    : QObject(parent), m_locale(locale), m_first(first), m_last(last), m_today(QDate::currentDate()),
      m_days(*this, this)
{
    // The model is a member, not a separate heap object, so C++ ownership stops the QML engine
    // from deleting it when the days property hands it out.
    QQmlEngine::setObjectOwnership(&m_days, QQmlEngine::CppOwnership);
    // Bounds given the wrong way round are swapped, so clamp can rely on first <= last.
    if (m_first.isValid() && m_last.isValid() && m_first > m_last) std::swap(m_first, m_last);
    if (initialStart.isValid() && initialEnd.isValid() && initialStart > initialEnd)
        std::swap(initialStart, initialEnd);
    // With one end missing the range becomes that single day; with both missing, both stay
    // invalid.
    if (!initialStart.isValid()) initialStart = initialEnd;
    if (!initialEnd.isValid()) initialEnd = initialStart;
    // A range reaching over a bound keeps the part within it.
    const QDate start = clamp(initialStart);
    const QDate end = clamp(initialEnd);
    // The range is kept only if it overlaps the bounds. Example: bounds 10..20 and initial 5..15
    // clamp to 10..15, which is kept. An initial 1..5 clamps to 10..10, and 10 <= 5 fails, so it
    // is dropped.
    if (initialStart.isValid() && start <= initialEnd && end >= initialStart) {
        m_start = start;
        m_end = end;
    }
    // The month of the range's end, else of today within the bounds.
    m_focus = end.isValid() && m_start.isValid() ? end : clamp(m_today);
    // m_year and m_month start at 0, so this first call always builds the cells.
    showMonthOf(m_focus);
}

// Invalid dates pass through unchanged, and a missing bound leaves its side open.
QDate DateRangePickerState::clamp(QDate date) const
{
    if (!date.isValid()) return date;
    if (m_first.isValid() && date < m_first) return m_first;
    if (m_last.isValid() && date > m_last) return m_last;
    return date;
}

// A date is selectable exactly when clamping leaves it as it is, that is, when it lies within the
// bounds.
bool DateRangePickerState::selectable(QDate date) const { return date.isValid() && clamp(date) == date; }

QDate DateRangePickerState::cellDate(int index) const
{
    // Before any month is shown m_cells is empty, so every index gives an invalid date.
    return index >= 0 && index < m_cells.size() ? m_cells[index] : QDate();
}

void DateRangePickerState::setToday(QDate today)
{
    m_today = today;
    m_days.refresh();
}

QStringList DateRangePickerState::dayNames() const
{
    QStringList names;
    const int firstDay = int(m_locale.firstDayOfWeek());
    // QLocale weekdays run from 1 (Monday) to 7 (Sunday); the expression rotates from the first
    // day and wraps 7 back to 1. Example: with Sunday (7) first, i = 1 gives (7 - 1 + 1) % 7 + 1 =
    // 1, Monday.
    for (int i = 0; i < 7; ++i) names.append(m_locale.standaloneDayName((firstDay - 1 + i) % 7 + 1, QLocale::ShortFormat));
    return names;
}

QString DateRangePickerState::monthTitle() const
{
    return m_locale.standaloneMonthName(m_month, QLocale::LongFormat) + u' ' + QString::number(m_year);
}

bool DateRangePickerState::canGoBack() const
{
    // Compares the first days of the months, so the bound's day within its month does not matter.
    return !m_first.isValid() || QDate(m_year, m_month, 1) > QDate(m_first.year(), m_first.month(), 1);
}

bool DateRangePickerState::canGoForward() const
{
    return !m_last.isValid() || QDate(m_year, m_month, 1) < QDate(m_last.year(), m_last.month(), 1);
}

QString DateRangePickerState::rangeText() const
{
    // An en dash alone stands for no selection.
    if (!m_start.isValid()) return QStringLiteral("–");
    const QString start = m_locale.toString(m_start, QLocale::ShortFormat);
    // A one-day range, or one still waiting for its end, shows the start only.
    if (!m_end.isValid() || m_end == m_start) return start;
    return start + QStringLiteral(" – ") + m_locale.toString(m_end, QLocale::ShortFormat);
}

void DateRangePickerState::showMonthOf(QDate date)
{
    // An invalid date falls back to the current month from the system clock, not to the today set
    // by setToday.
    if (!date.isValid()) date = QDate::currentDate();
    // In the same month the cells and title stay as they are and no signal is sent.
    if (date.year() == m_year && date.month() == m_month) return;
    m_year = date.year();
    m_month = date.month();
    m_cells = DateRangeGrid::month(m_year, m_month, m_locale.firstDayOfWeek());
    emit monthChanged();
    m_days.refresh();
}

void DateRangePickerState::moveFocus(QDate date)
{
    // Clamping keeps the arrow keys inside the bounds: on the last bound, Right lands on the same
    // day and changes nothing.
    date = clamp(date);
    if (!date.isValid() || date == m_focus) return;
    m_focus = date;
    // Crossing a month edge turns the shown month. Within the same month showMonthOf returns
    // early, so the refresh below is still needed there.
    showMonthOf(date);
    m_days.refresh();
}

void DateRangePickerState::choose(QDate date)
{
    // Blank cells and days outside the bounds are ignored.
    if (!selectable(date)) return;
    // Starts a new range when none is begun, when the last one is complete, or when the day lies
    // before the start; the end is cleared until the next choice.
    if (!m_start.isValid() || m_end.isValid() || date < m_start) {
        m_start = date;
        m_end = QDate();
    } else if (date == m_start) {
        // The start tapped again: the range is that one day, complete.
        m_end = date;
    } else {
        // A later day completes the range.
        m_end = date;
    }
    // The focus follows the chosen day, but the shown month is not changed here.
    m_focus = date;
    emit selectionChanged();
    m_days.refresh();
}

// An index outside the grid or a blank cell yields an invalid date, which choose ignores.
void DateRangePickerState::chooseCell(int index) { choose(cellDate(index)); }

void DateRangePickerState::changeMonth(int months)
{
    // Starting from the 1st, addMonths cannot shift the day, so the target compares with the
    // bounds month by month.
    const QDate target = QDate(m_year, m_month, 1).addMonths(months);
    if (m_first.isValid() && target < QDate(m_first.year(), m_first.month(), 1)) return;
    if (m_last.isValid() && target > QDate(m_last.year(), m_last.month(), 1)) return;
    // The focus day keeps its day of the month where the month has it.
    const QDate base = m_focus.isValid() ? m_focus : target;
    // Example: focus on 31 January, one month on: February has 28 or 29 days, so the focus becomes
    // the 28th or 29th.
    const QDate focus(target.year(), target.month(), std::min(base.day(), target.daysInMonth()));
    // Clamping may still move the focus, for instance when the first bound lies later in that
    // month than the kept day.
    m_focus = clamp(focus);
    showMonthOf(target);
    m_days.refresh();
}

bool DateRangePickerState::pressKey(int key)
{
    switch (key) {
    // Each key handled here returns true even when a bound blocks the move, so the view treats it
    // as used.
    case Qt::Key_Left: moveFocus(m_focus.addDays(-1)); return true;
    case Qt::Key_Right: moveFocus(m_focus.addDays(1)); return true;
    case Qt::Key_Up: moveFocus(m_focus.addDays(-7)); return true;
    case Qt::Key_Down: moveFocus(m_focus.addDays(7)); return true;
    case Qt::Key_PageUp: changeMonth(-1); return true;
    case Qt::Key_PageDown: changeMonth(1); return true;
    case Qt::Key_Enter:
    case Qt::Key_Return:
    // Choosing goes through choose, so a focus day outside the bounds is ignored.
    case Qt::Key_Space: choose(m_focus); return true;
    default: return false;
    }
}

void DateRangePickerState::accept()
{
    // Without a start there is nothing to give, and finished is not emitted.
    if (!m_start.isValid()) return;
    m_result = {m_start};
    // A one-day range yields a single date, so the result holds either one date or two.
    if (m_end.isValid() && m_end != m_start) m_result.append(m_end);
    emit finished();
}

void DateRangePickerState::cancel()
{
    // An empty result tells the caller that the dialog was cancelled.
    m_result.clear();
    emit finished();
}
