#pragma once

#include <QAbstractListModel>
#include <QDate>
#include <QList>
#include <QLocale>
#include <QObject>
#include <QQmlEngine>
#include <QStringList>

class DateRangePickerState;

// The cells of one month: always six weeks of seven days, so a new month
// changes what the cells show and never how many there are.
namespace DateRangeGrid {
inline constexpr int kCells = 42;
// The dates of the six weeks that show `year`-`month`, the first week starting
// on `firstDay`; days of other months are invalid dates (blank cells).
[[nodiscard]] QList<QDate> month(int year, int month, Qt::DayOfWeek firstDay);
} // namespace DateRangeGrid

// The days of the month shown, one row per cell, for the dialog's grid.
class DateRangeDaysModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by DateRangePickerState")
public:
    enum Role {
        DayRole = Qt::UserRole + 1, // day of the month, 0 for a blank cell
        SelectableRole,
        StartRole,
        EndRole,
        InRangeRole, // between start and end, both excluded
        FocusRole,
        TodayRole,
    };
    explicit DateRangeDaysModel(const DateRangePickerState &state, QObject *parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;
    // Every cell may show something else now.
    void refresh();

private:
    const DateRangePickerState &m_state;
};

// What the date range picker shows and how it chooses: the month shown, the
// chosen start and end, the day the keys move (the focus day), and how the
// dialog closes. Days outside [first, last] cannot be chosen or focused.
class DateRangePickerState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by DateRangePicker::show")
    Q_PROPERTY(DateRangeDaysModel *days READ days CONSTANT)
    Q_PROPERTY(QStringList dayNames READ dayNames CONSTANT)
    Q_PROPERTY(QString monthTitle READ monthTitle NOTIFY monthChanged)
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY monthChanged)
    Q_PROPERTY(bool canGoForward READ canGoForward NOTIFY monthChanged)
    Q_PROPERTY(QString rangeText READ rangeText NOTIFY selectionChanged)
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY selectionChanged)
public:
    // Invalid `first` or `last`: no bound on that side. The initial range is
    // kept only where it lies within the bounds.
    DateRangePickerState(QDate first, QDate last, QDate initialStart, QDate initialEnd,
                         const QLocale &locale = QLocale(), QObject *parent = nullptr);

    [[nodiscard]] DateRangeDaysModel *days() { return &m_days; }
    [[nodiscard]] QStringList dayNames() const;
    [[nodiscard]] QString monthTitle() const;
    [[nodiscard]] bool canGoBack() const;
    [[nodiscard]] bool canGoForward() const;
    [[nodiscard]] QString rangeText() const;
    [[nodiscard]] bool hasSelection() const { return m_start.isValid(); }

    [[nodiscard]] int year() const { return m_year; }
    [[nodiscard]] int month() const { return m_month; }
    [[nodiscard]] QDate start() const { return m_start; }
    // Invalid while the end is still to be chosen.
    [[nodiscard]] QDate end() const { return m_end; }
    [[nodiscard]] QDate focus() const { return m_focus; }
    [[nodiscard]] QDate today() const { return m_today; }
    [[nodiscard]] Qt::DayOfWeek firstDayOfWeek() const { return m_locale.firstDayOfWeek(); }
    // The date of a cell of the month shown; invalid for a blank cell.
    [[nodiscard]] QDate cellDate(int index) const;
    [[nodiscard]] bool selectable(QDate date) const;
    // For the tests: today's date as the grid marks it.
    void setToday(QDate today);

    // The first choice sets the start, the next the end; a day before the
    // start starts again there, the start itself makes the range that one
    // day. Once the range is complete, the next choice starts a new one.
    void choose(QDate date);
    Q_INVOKABLE void chooseCell(int index);
    // Shows an earlier or later month (negative: earlier), within the bounds;
    // the focus day moves along.
    Q_INVOKABLE void changeMonth(int months);
    // Arrows move the focus day, Enter and Space choose it, PageUp and
    // PageDown change the month. False for a key it does not use.
    Q_INVOKABLE bool pressKey(int key);

    Q_INVOKABLE void accept();
    Q_INVOKABLE void cancel();
    // None, one date (a single day) or two (start <= end); set by accept().
    [[nodiscard]] QList<QDate> result() const { return m_result; }

Q_SIGNALS:
    void monthChanged();
    void selectionChanged();
    // The view closes the dialog.
    void finished();

private:
    [[nodiscard]] QDate clamp(QDate date) const;
    void moveFocus(QDate date);
    void showMonthOf(QDate date);

    QLocale m_locale;
    QDate m_first;
    QDate m_last;
    QDate m_start;
    QDate m_end;
    QDate m_focus;
    QDate m_today;
    int m_year = 0;
    int m_month = 0;
    QList<QDate> m_cells;
    QList<QDate> m_result;
    DateRangeDaysModel m_days;
};
