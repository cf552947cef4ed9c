/*
 * Holds the state of a scheduler tile. init reads the controller, the modes and the list of
 * schedulers. refresh reads the controller time and the program, and turns each day's events into
 * SchedulerEntry objects that the canvas lays out with geometry taken from the widget's size.
 * Gestures store the press and finger positions. The painter's followDrag and finishDrag, or a
 * move or finger-up, then move an entry through one drag slot shared by the whole app. A changed
 * day is sent whole with "scheduler::setDay"; if the host refuses it, the program is read again. A
 * refresh that arrives while a finger is down is put off until the finger lifts.
 */
#include "scheduler_widget.h"

#include "model/config_theme.h"
#include "model/gc.h"
#include "model/host_answer.h"
#include "model/house.h"
#include "model/info.h"
#include "screens/fixed_screen.h"
#include "screens/floating_screen.h"
#include "ui/messages.h"
#include "ui/navigator.h"
#include "utils/error_report.h"
#include "utils/errors.h"
#include "utils/log.h"
#include "utils/mc.h"
#include "utils/translation.h"
#include "utils/ui_thread.h"
#include "widgets/scheduler/scheduler_mode_dialog.h"

#include <QDate>
#include <QJsonArray>

#include <algorithm>

namespace {
// The one entry dragged in the whole app, and the tile it belongs to: a
// second canvas never starts a drag while one is held, nor ends another's.
struct DragSlot {
    // A weak reference: an entry dropped when the program is read again makes the slot free.
    std::weak_ptr<SchedulerEntry> entry;
    QPointer<SchedulerWidgetState> owner;

    // Held only while the owning tile and the entry both still exist.
    [[nodiscard]] bool held() const { return owner && !entry.expired(); }
};
DragSlot &dragSlot()
{
    static DragSlot slot;
    return slot;
}
} // namespace

SchedulerWidgetState::SchedulerWidgetState(QObject *parent) : AbstractWidgetState(parent) {}

SchedulerWidgetState::~SchedulerWidgetState()
{
    // A tile being destroyed frees the slot only when it holds it, so another tile's drag goes on.
    if (dragSlot().owner == this) dragSlot() = {};
}

void SchedulerWidgetState::setInSchedulersScreen(bool on)
{
    if (on == m_inSchedulersScreen) return;
    m_inSchedulersScreen = on;
    emit inSchedulersScreenChanged();
}

// Fixed sizes

double SchedulerWidgetState::dayLegendHeight()
{
    // These sizes are worked out once per process: desktop or not does not change while it runs.
    static const double height = GC::isDesktop() ? 50 : 40;
    return height;
}

// Room for "24" at the hour font on either side of the label's centre,
// with the longest tick (from 85 % of the width) clear of it.
double SchedulerWidgetState::hourLegendWidth()
{
    static const double width = GC::isDesktop() ? 44 : 36;
    return width;
}

// Three-letter names fit a phone's eight columns of about 48 pixels.
double SchedulerWidgetState::dayLegendFont()
{
    static const double size = GC::isDesktop() ? 20 : 15;
    return size;
}

double SchedulerWidgetState::hourLegendFont()
{
    static const double size = GC::isDesktop() ? 20 : 16;
    return size;
}

// Geometry

void SchedulerWidgetState::setWeekSize(QSizeF size)
{
    if (size == m_weekSize) return;
    m_weekSize = size;
    updateGeometry();
}

void SchedulerWidgetState::setBottomInset(bool inset)
{
    // Rows are 24, or 25 with an inset. Setting the same value again lays nothing out.
    if (inset == bottomInset()) return;
    m_geometry.rows = inset ? 25 : 24;
    updateGeometry();
}

void SchedulerWidgetState::updateGeometry()
{
    m_geometry.dayCount = dayCount();
    // cw shares the width left of the hour legend among the columns; rh shares the height below
    // the day legend among the rows plus two, one row above 0:00 and one below. Width 380, legend
    // 36 and 8 days give cw = 43; height 560, legend 40 and 24 rows give rh = 20. max(0) stops a
    // widget smaller than its legends from giving negative sizes.
    m_geometry.cw = std::max(0.0, (m_weekSize.width() - hourLegendWidth()) / m_geometry.dayCount);
    m_geometry.rh = std::max(0.0, (m_weekSize.height() - dayLegendHeight()) / (m_geometry.rows + 2));
    // Entry rectangles depend on cw and rh, so they are computed again after every change of
    // geometry.
    layoutEntries();
    emit geometryChanged();
    emit repaint();
}

void SchedulerWidgetState::layoutEntries()
{
    // Stable, so entries at the same day and time keep their order. After sorting, each rectangle
    // reaches down to the next later entry of its day.
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](const SchedulerEntryPtr &a, const SchedulerEntryPtr &b) { return SchedulerEntry::before(*a, *b); });
    for (const SchedulerEntryPtr &entry : std::as_const(m_entries)) {
        const SchedulerEntry *next = getNextEntry(*entry);
        entry->computeCanvasRect(m_geometry, next ? std::optional(next->minutesSinceDayStart()) : std::nullopt);
    }
}

// Entries

QList<SchedulerEntry *> SchedulerWidgetState::getEntriesForDay(int day) const
{
    QList<SchedulerEntry *> entries;
    for (const SchedulerEntryPtr &entry : m_entries)
        if (entry->day == day) entries.append(entry.get());
    std::stable_sort(entries.begin(), entries.end(),
                     [](const SchedulerEntry *a, const SchedulerEntry *b) { return SchedulerEntry::before(*a, *b); });
    return entries;
}

SchedulerEntry *SchedulerWidgetState::getNextEntry(const SchedulerEntry &entry) const
{
    SchedulerEntry *next = nullptr;
    for (const SchedulerEntryPtr &other : m_entries) {
        // Only entries strictly later on the same day count. Entries at the same time are skipped,
        // so a rectangle reaches to the next distinct time.
        if (other->day != entry.day || other->minutesSinceDayStart() <= entry.minutesSinceDayStart()) continue;
        if (!next || other->minutesSinceDayStart() < next->minutesSinceDayStart()) next = other.get();
    }
    return next;
}

SchedulerEntryPtr SchedulerWidgetState::getEntry(QPointF offset) const
{
    QList<SchedulerEntryPtr> sorted = m_entries;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const SchedulerEntryPtr &a, const SchedulerEntryPtr &b) { return SchedulerEntry::before(*a, *b); });
    const double radius = handleRadius();
    // Searched from the last entry in day and time order to the first, so of two overlapping
    // handles the one painted on top wins. A hit is any point within the handle radius of the
    // handle's centre.
    for (auto it = sorted.crbegin(); it != sorted.crend(); ++it) {
        const QPointF d = (*it)->handleCentre() - offset;
        if (d.x() * d.x() + d.y() * d.y() <= radius * radius) return *it;
    }
    return nullptr;
}

double SchedulerWidgetState::handleRadius() const
{
    // Capped by both the column width and the row height, so a handle fits a narrow column and a
    // short row alike.
    return std::min(kHandleRadius * m_geometry.cw, kMaxHandleRows * m_geometry.rh);
}

QStringList SchedulerWidgetState::timesOfDay(int day) const
{
    QStringList times;
    for (const SchedulerEntry *entry : getEntriesForDay(day)) times.append(entry->timeText());
    return times;
}

bool SchedulerWidgetState::dayDirty(int day) const
{
    const SchedulerDay *d = m_state ? m_state->day(day) : nullptr;
    return d && d->dirty;
}

SchedulerPoint SchedulerWidgetState::getPoint(QPointF offset) const
{
    // Truncation: x = 100 with cw = 43 gives day 2, and y = 130 with rh = 20 gives row 6. With
    // zero geometry, both come back 0.
    const int day = m_geometry.cw > 0 ? int(offset.x() / m_geometry.cw) : 0;
    const int row = m_geometry.rh > 0 ? int(offset.y() / m_geometry.rh) : 0;
    return {day, row, 0};
}

QColor SchedulerWidgetState::colorOfMode(int mode) const
{
    return mode >= 0 && mode < m_modes.size() ? m_modes[mode].color : QColor::fromRgba(SchedulerMode::kUnreadable);
}

QStringList SchedulerWidgetState::dayLabels()
{
    static const QStringList fallback{QStringLiteral("Mon"), QStringLiteral("Tue"), QStringLiteral("Wed"),
                                      QStringLiteral("Thu"), QStringLiteral("Fri"), QStringLiteral("Sat"),
                                      QStringLiteral("Sun")};
    const QDate today = QDate::currentDate();
    // The Monday of this week: a Thursday (dayOfWeek 4) goes back 3 days.
    const QDate monday = today.addDays(1 - today.dayOfWeek());
    QStringList labels;
    for (int i = 0; i < 7; ++i) {
        const QString label = Translation::formatDate(monday.addDays(i), QStringLiteral("ddd"));
        // A single empty name makes all seven fall back to English, so the row never mixes
        // languages.
        if (label.isEmpty()) {
            Log::warn(QStringLiteral("Day names cannot be formatted in ") + Translation::systemLanguage);
            return fallback;
        }
        labels.append(label);
    }
    return labels;
}

void SchedulerWidgetState::onEntryChanged(SchedulerEntry &entry)
{
    // A time before the day is clamped to 0:00, and one after it to 23:59, before the whole day is
    // sent in time order.
    if (entry.hour < 0) {
        entry.hour = 0;
        entry.minute = 0;
    } else if (entry.hour > 23) {
        entry.hour = 23;
        entry.minute = 59;
    }
    layoutEntries();
    const QList<SchedulerEntry *> day = getEntriesForDay(entry.day);
    runDetached(sendDay(entry.day, schedulerDayJson({day.begin(), day.end()})));
}

QCoro::Task<void> SchedulerWidgetState::sendDay(int day, QString json)
{
    QPointer<SchedulerWidgetState> self(this);
    // Counts host calls still in flight. The count is lowered only while the tile still exists
    // after the await.
    ++m_pendingCalls;
    bool refused = false;
    try {
        co_await MC::call(QStringLiteral("scheduler::setDay"), itemId(), QString::number(day), json);
    } catch (...) {
        // The host keeps its own program: say why and show what it holds.
        Messages::error(std::current_exception());
        refused = true;
    }
    if (!self) co_return;
    --m_pendingCalls;
    // After a refusal, the host's own program is read again so the screen shows what the host
    // holds.
    if (refused) {
        runDetached(guarded(refresh(), QStringLiteral("refresh")));
        co_return;
    }
    // On success, the rebuild is put off to a later turn of the UI thread and skipped if the tile
    // is gone by then.
    UiThread::runLater([self] {
        if (self) self->rebuild();
    });
}

void SchedulerWidgetState::markDayDirtySilent(int day)
{
    SchedulerDay *d = m_state ? m_state->day(day) : nullptr;
    // Only the first change to a clean day marks it and tells the host; later drag frames return
    // at once.
    if (!d || d->dirty) return;
    d->dirty = true;
    runDetached(MC::call(QStringLiteral("scheduler::setDayDirtySilent"), itemId(), QString::number(day)));
    emit rebuilt(); // the day legend shows the change
}

// Dragging

SchedulerEntryPtr SchedulerWidgetState::draggedEntry() const
{
    const DragSlot &slot = dragSlot();
    // Another tile gets null even while the slot is held, and so does a tile whose entry no longer
    // exists.
    return slot.owner == this ? slot.entry.lock() : nullptr;
}

void SchedulerWidgetState::beginDragIfPressed()
{
    // Starts only during a drag gesture that has both a press and a finger position, and only
    // while no tile holds the slot. The entry is picked under the press point, not under the
    // finger.
    if (!m_dragging || !m_dragPosition || !m_pressPosition || dragSlot().held()) return;
    const SchedulerEntryPtr entry = getEntry(*m_pressPosition);
    if (!entry) return;
    dragSlot() = {entry, this};
    // From where the finger went down: how far it goes sideways picks the step.
    entry->startDrag(*m_pressPosition);
}

void SchedulerWidgetState::followDrag()
{
    // If no drag has begun yet, one is tried here. This runs on every move and on every frame that
    // paint draws.
    if (m_dragPosition && !draggedEntry()) beginDragIfPressed();
    const SchedulerEntryPtr dragged = draggedEntry();
    if (!dragged || !m_dragPosition) return;
    markDayDirtySilent(dragged->day);
    dragged->updateDrag(*m_dragPosition, m_geometry);
    layoutEntries();
}

void SchedulerWidgetState::finishDrag()
{
    const SchedulerEntryPtr entry = draggedEntry();
    if (!entry) return;
    // The slot is freed first, so draggedEntry is null while the entry ends its drag and its day
    // is sent.
    dragSlot() = {};
    entry->endDrag();
    onEntryChanged(*entry);
}

// Gestures

void SchedulerWidgetState::tapDown(QPointF position)
{
    if (!touchEnabled()) return;
    // A set drag position is also what makes refresh put itself off.
    m_dragPosition = m_pressPosition = position;
}

void SchedulerWidgetState::tapUp()
{
    const bool wasDragging = m_dragging;
    m_dragPosition.reset();
    m_pressPosition.reset();
    m_dragging = false;
    if (wasDragging) {
        finishDrag();
        emit repaint();
    }
    // A refresh that was put off during the gesture runs now that the finger is up.
    if (m_refreshSkipped) {
        m_refreshSkipped = false;
        runDetached(refreshAfterGesture());
    }
}

QCoro::Task<void> SchedulerWidgetState::refreshAfterGesture()
{
    co_await guarded(refresh(), QStringLiteral("refresh"));
}

void SchedulerWidgetState::longPress(QPointF position, QQuickItem *context)
{
    if (!touchEnabled()) return;
    if (const SchedulerEntryPtr entry = getEntry(position)) {
        Log::debug(QStringLiteral("Long press existing entry"));
        openModeDialog(entry, context);
    } else {
        Log::debug(QStringLiteral("Long press new entry"));
        openModeDialog(getPoint(position), context);
    }
    // Clearing the positions means no drag can begin from this press, and a refresh is no longer
    // put off.
    m_dragPosition.reset();
    m_pressPosition.reset();
}

void SchedulerWidgetState::verticalDragStart()
{
    // Without a press, a drag movement starts nothing.
    if (!touchEnabled() || !m_pressPosition) return;
    m_dragging = true;
    Log::debug(getEntry(*m_pressPosition) ? QStringLiteral("Drag existing entry") : QStringLiteral("Drag no entry"));
    beginDragIfPressed();
    emit repaint();
}

// Every move is followed, not only those a frame shows: the fine step's
// anchor is where the finger crossed two column widths, however fast it went.
void SchedulerWidgetState::verticalDragUpdate(QPointF position)
{
    if (!touchEnabled() || !m_dragPosition) return;
    m_dragPosition = position;
    followDrag();
    emit repaint();
}

// The end of a drag is handled like a finger lifting.
void SchedulerWidgetState::verticalDragEnd() { tapUp(); }

// The mode dialog

void SchedulerWidgetState::openModeDialog(const SchedulerEntryPtr &entry, QQuickItem *context)
{
    SchedulerModeDialogState::open(this, entry, false, context);
}

void SchedulerWidgetState::openModeDialog(SchedulerPoint point, QQuickItem *context)
{
    // The limit is checked before the day's range: a point past the last column still finds no
    // entries there.
    if (getEntriesForDay(point.day).size() >= kMaxEntriesPerDay) {
        Messages::show(TS(QStringLiteral("Max 6 items per day")));
        return;
    }
    if (point.day < 0 || point.day >= dayCount()) return;
    // The hour line at the foot of the pressed row; below the last one, the end of the day.
    const bool endOfDay = point.row > 23;
    // Row r lies between the hour lines of hours r − 1 and r, so y = 130 with rh = 20 gives row 6
    // and a new entry at 6:00. Rows past 23 give 23:59. The entry starts as mode 0 with that
    // mode's colour.
    auto entry = std::make_shared<SchedulerEntry>(point.day, endOfDay ? 23 : std::max(0, point.row),
                                                  endOfDay ? 59 : 0, 0, colorOfMode(0));
    SchedulerModeDialogState::open(this, entry, true, context);
}

void SchedulerWidgetState::applyMode(SchedulerEntryPtr entry, int mode, bool isNew)
{
    // The program was read again while the dialog was open: the same point of the new list.
    if (!isNew && !m_entries.contains(entry)) {
        // The entry that was edited is matched by day and time. If there is no match, the choice
        // is added as a new entry.
        const auto same = std::find_if(m_entries.cbegin(), m_entries.cend(), [&](const SchedulerEntryPtr &e) {
            return e->day == entry->day && e->minutesSinceDayStart() == entry->minutesSinceDayStart();
        });
        if (same != m_entries.cend()) entry = *same;
        else isNew = true;
    }
    // A negative mode deletes the entry. For an entry never added, there is nothing to remove.
    if (mode < 0) {
        if (isNew) return; // never in the list
        m_entries.removeAll(entry);
    } else {
        entry->mode = mode;
        entry->setColor(colorOfMode(mode));
        if (isNew) m_entries.append(entry);
    }
    // Only the local flag is set here; the day is sent to the host right after, by onEntryChanged.
    if (SchedulerDay *day = m_state ? m_state->day(entry->day) : nullptr) day->dirty = true;
    onEntryChanged(*entry);
    rebuild();
}

// Toolbar

QString SchedulerWidgetState::name() const
{
    // Empty when the current item is not in the list of schedulers.
    for (const auto &[id, name] : m_schedulers)
        if (id == itemId()) return name;
    return QString();
}

bool SchedulerWidgetState::dropdown() { return ConfigTheme::schedulersDropdown; }

QStringList SchedulerWidgetState::schedulerNames() const
{
    QStringList names;
    for (const auto &scheduler : m_schedulers) names.append(scheduler.second);
    return names;
}

int SchedulerWidgetState::schedulerIndex() const
{
    for (int i = 0; i < m_schedulers.size(); ++i)
        if (m_schedulers[i].first == itemId()) return i;
    return -1;
}

QString SchedulerWidgetState::saveText() { return TSU(QStringLiteral("Save")); }

void SchedulerWidgetState::refreshProgram() { runDetached(send(QStringLiteral("device::refresh"), QStringLiteral("true"))); }

// A null argument makes send call the method with the item id alone.
void SchedulerWidgetState::save() { runDetached(send(QStringLiteral("scheduler::commit"), QString())); }

QCoro::Task<void> SchedulerWidgetState::send(QString method, QString argument)
{
    QPointer<SchedulerWidgetState> self(this);
    ++m_pendingCalls;
    try {
        // Null, not empty, chooses the call without an argument.
        if (argument.isNull())
            co_await MC::call(method, itemId());
        else
            co_await MC::call(method, itemId(), argument);
    } catch (...) {
        Messages::error(std::current_exception());
    }
    if (self) --m_pendingCalls;
}

void SchedulerWidgetState::chooseScheduler(int index, QQuickItem *context)
{
    // An index out of range, or the scheduler already shown, changes nothing.
    if (index < 0 || index >= m_schedulers.size() || m_schedulers[index].first == itemId()) return;
    const QString id = m_schedulers[index].first;
    Navigator *navigator = context ? Navigator::of(context) : nullptr;
    if (!navigator) return;
    // On the schedulers screen the route is replaced in place. On the root navigator a floating
    // screen replaces it. Anywhere else the floating screen opens on top of the page.
    if (m_inSchedulersScreen) {
        navigator->pushReplacementRoute(FixedScreen::routeForSchedulers(id));
    } else if (navigator == Navigator::root()) {
        navigator->pushReplacementRoute(FloatingScreen::route(id));
    } else {
        // A tile on a group page: the page stays under the chosen scheduler.
        FloatingScreen::open(id, context);
    }
}

// Life cycle

QCoro::Task<void> SchedulerWidgetState::init()
{
    QPointer<SchedulerWidgetState> self(this);
    const QString id = itemId();
    const DeviceInfo info = co_await DeviceInfo::from(id);
    if (!self) co_return;
    // The controller's id, which refresh needs to ask for the controller time.
    m_controller = info.controller();

    const QString method = QStringLiteral("scheduler::modes");
    const QString answer = co_await MC::callCached(method, id);
    const QJsonValue json = HostAnswer::parseJson(answer, method);
    // An answer that is not a list stops init with an error, and no modes are stored.
    if (!json.isArray()) throw VeltranoError(method + QStringLiteral(": the host's answer is no list"));
    QList<SchedulerMode> modes;
    const QJsonArray array = json.toArray();
    for (const QJsonValue &element : array) {
        // The modes are translated one after another, in list order, so an index is still a mode
        // number.
        SchedulerMode mode = co_await SchedulerMode::fromJson(element);
        modes.append(std::move(mode));
    }
    // Lists are stored only once all their awaits are done, and only if the tile still exists, so
    // the tile never sees half a list.
    if (!self) co_return;
    m_modes = modes;

    const QStringList ids = co_await House::schedulers(true);
    QList<QPair<QString, QString>> schedulers;
    for (const QString &scheduler : ids) {
        const QString name = co_await Translation::of(MC::call(QStringLiteral("topologyItem::name"), scheduler));
        schedulers.append({scheduler, name});
    }
    if (!self) co_return;
    m_schedulers = schedulers;
    co_await AbstractWidgetState::init();
}

QCoro::Task<void> SchedulerWidgetState::refresh()
{
    // While a finger is down the refresh is only noted; tapUp runs it once the finger lifts.
    if (m_dragPosition) {
        Log::debug(QStringLiteral("Refresh skipped because of touch gesture"));
        m_refreshSkipped = true;
        co_return;
    }
    QPointer<SchedulerWidgetState> self(this);
    const QString id = itemId();
    const QString time = co_await MC::call(QStringLiteral("controller::time"), m_controller);
    if (!self) co_return;
    const QString answer = co_await MC::call(QStringLiteral("scheduler::state"), id);
    if (!self) co_return;
    // A finger went down while the answers were on their way: its gesture goes first.
    if (m_dragPosition) {
        m_refreshSkipped = true;
        co_return;
    }
    bool ok = false;
    const qint64 millis = time.toLongLong(&ok);
    // If the time cannot be read, there is no controller-time marker.
    m_controllerTime = ok ? std::optional(millis) : std::nullopt;
    // A malformed answer throws here, before m_state is replaced, so the program on screen stays
    // as it was.
    SchedulerState state = SchedulerState::fromJson(answer);

    m_state = std::move(state);
    m_labels = dayLabels();
    // The eighth column's label is added only when the program has an exception day.
    if (m_state->exceptionDay) m_labels.append(TS(QStringLiteral("Ex")));
    QList<SchedulerEntryPtr> entries;
    for (int d = 0; d < m_state->days.size(); ++d)
        for (const SchedulerEvent &event : std::as_const(m_state->days[d].events))
            entries.append(std::make_shared<SchedulerEntry>(d, event.time / 60, event.time % 60, event.mode,
                                                            colorOfMode(event.mode)));
    m_entries = entries;
    // The number of columns may have changed, so the geometry and the rectangles are computed
    // again.
    updateGeometry();
    co_await AbstractWidgetState::refresh();
}
