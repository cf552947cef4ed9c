/*
 * Drives one trend tile. init reads the tile's configuration from the host; refresh asks the host
 * to sync the shown trends. reloadItems reads the stored samples and alarms into TrendSeries, and
 * callSetState passes them to the shared TrendChartState and rebuilds the tile. m_loading is set
 * when a sync is asked for and cleared only by a reload that is not from cache; m_syncPending
 * folds refreshes asked for meanwhile into one. Reloads run one at a time under an AsyncMutex, and
 * every coroutine checks a QPointer after each await because the tile can be destroyed while it
 * waits.
 */
#include "trends_widget.h"

#include "model/config_theme.h"
#include "model/enum_names.h"
#include "model/gc.h"
#include "model/host_answer.h"
#include "model/info.h"
#include "ui/date_range_picker.h"
#include "ui/icons.h"
#include "ui/messages.h"
#include "ui/navigator.h"
#include "ui/theme.h"
#include "utils/error_report.h"
#include "utils/errors.h"
#include "utils/log.h"
#include "utils/mc.h"
#include "utils/translation.h"
#include "utils/ui_thread.h"
#include "utils/ui_utils.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>

#include <algorithm>
#include <utility>

namespace {

// The folder of QML pages and dialogs this tile opens; file names are appended to it.
const QString kDialogs = QStringLiteral("qrc:/Veltrano/widgets/trends/");
const QString kLogDate = QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz");

// Addresses are sent to the host as one JSON array value.
QString addressesJson(const QStringList &addresses) { return MC::valueOf(QJsonValue(QJsonArray::fromStringList(addresses))); }

// A decimal integer answer; anything else is unknown.
std::optional<qint64> integerAnswer(const QString &text)
{
    bool ok = false;
    // Trimming accepts surrounding whitespace. A null or empty answer, or any non-decimal text,
    // gives none.
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

// A JSON array answer read element by element; null is none.
template <typename T> QList<T> readList(const QString &answer, const QString &method)
{
    QList<T> out;
    // A null answer and a JSON null both give an empty list, and a non-array throws. An element
    // that fails fromJson throws too, which ends the read of the whole list.
    if (answer.isNull()) return out;
    const QJsonValue json = HostAnswer::parseJson(answer, method);
    if (json.isNull()) return out;
    if (!json.isArray()) throw VeltranoError(method + QStringLiteral(": the host's answer is no list"));
    const QJsonArray array = json.toArray();
    for (const QJsonValue &element : array) out.append(T::fromJson(element));
    return out;
}

// A sample value as "trends::stateInfoOfValue" takes it; none for null.
std::optional<QString> valueText(const QJsonValue &value)
{
    if (value.isNull() || value.isUndefined()) return std::nullopt;
    if (value.isString()) return value.toString();
    if (value.isBool()) return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (value.isDouble()) {
        const double d = value.toDouble();
        // Whole numbers are sent without a fraction (3.0 becomes "3"); others use 17 significant
        // digits so the double round-trips exactly.
        if (d == double(qint64(d))) return QString::number(qint64(d));
        return QString::number(d, 'g', 17);
    }
    // Only arrays and objects are left at this point, and they are sent as compact JSON text.
    const QJsonDocument doc = value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
    return QString::fromUtf8(doc.toJson(QJsonDocument::Compact));
}

// The state an enumeration value names; an empty one when the lookup fails.
QCoro::Task<StateInfo> stateOf(QString targetUid, QJsonValue value)
{
    const std::optional<QString> text = valueText(value);
    // A null sample value names no state, so no host call is made.
    if (!text) co_return StateInfo(QString(), QString());
    const QString method = QStringLiteral("trends::stateInfoOfValue");
    QString answer;
    try {
        answer = co_await MC::callCached(method, targetUid, *text);
    } catch (...) {
        Log::debug(QStringLiteral("No state for ") + *text + QStringLiteral(": ") + errorText(std::current_exception()));
        co_return StateInfo(QString(), QString());
    }
    try {
        // A null answer is read as an empty object; an answer that does not parse also gives an
        // empty state.
        co_return StateInfo::fromJson(HostAnswer::parseJson(answer.isNull() ? QStringLiteral("{}") : answer, method));
    } catch (...) {
        co_return StateInfo(QString(), QString());
    }
}

// A null text becomes none, so the EnumItem has no label or colour; an empty but non-null text is
// kept.
std::optional<QString> textOrNone(const QString &text) { return text.isNull() ? std::nullopt : std::optional(text); }

QColor chartColor(const std::optional<QColor> &configured, const QColor &resolved)
{
    // The configured theme colour wins when chartsColor yields one; otherwise the theme's resolved
    // colour is used.
    return UiUtils::chartsColor(configured).value_or(resolved);
}

} // namespace

TrendsWidgetState::TrendsWidgetState(QObject *parent) : AbstractWidgetState(parent)
{
    // The tile rebuilds itself when its data arrives, not after every refresh.
    setRebuildOnRefresh(false);
    m_chart.setParent(this);
    m_buttons.setParent(this);
    // The buttons show from the start, before any data has been read.
    m_buttons.follow(buttonList());
    // A new size from a view triggers a reload from cache, so the series are rebuilt for the
    // measured size. A cache reload never ends a running sync.
    connect(&m_chart, &TrendChartState::sizeMeasured, this,
            [this] { runDetached(guarded(reloadItems(true), QStringLiteral("reload"))); });
}

QString TrendsWidgetState::widgetSize() const
{
    // Before init has read the widget info, the size is DEFAULT.
    const auto size = m_widgetInfo ? m_widgetInfo->size() : std::nullopt;
    return nameOf(size.value_or(WidgetSize::DEFAULT));
}

double TrendsWidgetState::tileHeight() const
{
    // FIT_TO_SCREEN gives 0 instead of a fixed height; other sizes get 450 on desktop and 350
    // elsewhere.
    if (widgetSize() == QLatin1String("FIT_TO_SCREEN")) return 0;
    return GC::isDesktop() ? 450 : 350;
}

QStringList TrendsWidgetState::shownAddresses() const
{
    // The list is empty until init sets the shown trends.
    QStringList out;
    if (m_shownTrends)
        for (const TrendInfo &trend : *m_shownTrends) out.append(trend.address);
    return out;
}

QList<TrendInfo> TrendsWidgetState::trendsWithAddresses(const QStringList &addresses) const
{
    QList<TrendInfo> out;
    // The result follows the configured order, not the order of `addresses`, and addresses with no
    // configured trend are dropped.
    for (const TrendInfo &trend : m_trends)
        if (addresses.contains(trend.address)) out.append(trend);
    return out;
}

// Life cycle

QCoro::Task<void> TrendsWidgetState::init()
{
    // Every await below can outlive the tile, so self is checked after each one before a member is
    // touched.
    QPointer<TrendsWidgetState> self(this);
    const QString id = itemId();
    const QString showAlarms = co_await MC::callCached(QStringLiteral("trendsWidget::showAlarms"), id);
    if (!self) co_return;
    m_showAlarms = HostAnswer::isTrue(showAlarms);

    const QString manager = co_await MC::callCached(QStringLiteral("trendsWidget::manager"), id);
    if (!self) co_return;
    m_manager = manager;
    // With a null manager no update is watched, so nothing pushes a META reload to this tile.
    if (!manager.isNull()) {
        // The manager's updates drive the tile: CHANGE and SAME_STATE refresh, META reloads.
        co_await watch(manager, false, StateUpdateMode::CHANGE);
        if (!self) co_return;
        co_await watch(manager, false, StateUpdateMode::SAME_STATE);
        if (!self) co_return;
        // META updates reload with the listener's own arguments; the guard reports a failure
        // instead of passing it on.
        Listener reload(this, [this] { return guarded(reloadItems(), QStringLiteral("reload")); });
        co_await watch(manager, false, StateUpdateMode::META, reload);
        if (!self) co_return;
    }

    const QString controller = co_await MC::callCached(QStringLiteral("topologyItem::controller"), id);
    if (!self) co_return;
    m_controller = controller;

    const QString configured = co_await MC::callCached(QStringLiteral("trendsWidget::configuredTrends"), id);
    if (!self) co_return;
    QList<TrendInfo> trends;
    // A repeated label replaces the earlier trend in its place: labels A, B, A give two trends,
    // with the second A's settings first. Labels must stay unique because they are the series ids.
    for (TrendInfo &trend : readList<TrendInfo>(configured, QStringLiteral("trendsWidget::configuredTrends"))) {
        auto same = std::find_if(trends.begin(), trends.end(), [&](const TrendInfo &t) { return t.label == trend.label; });
        if (same != trends.end()) *same = std::move(trend);
        else trends.append(std::move(trend));
    }
    m_trends = trends;

    // This call is not cached, since setSelectedTrends changes the stored selection.
    const QString selected = co_await MC::call(QStringLiteral("trends::selectedTrends"), id);
    if (!self) co_return;
    const QStringList stored =
        selected.isNull() ? QStringList() : HostAnswer::idList(selected, QStringLiteral("trends::selectedTrends"));
    // With no stored selection, the trends configured as shown are used. Stored addresses that
    // match no configured trend are dropped, which can leave the list empty.
    if (stored.isEmpty()) {
        QList<TrendInfo> shown;
        for (const TrendInfo &trend : std::as_const(m_trends))
            if (trend.shown) shown.append(trend);
        m_shownTrends = shown;
    } else {
        m_shownTrends = trendsWithAddresses(stored);
    }

    const QString interval = co_await MC::call(QStringLiteral("trends::selectedInterval"), id);
    if (!self) co_return;
    // A null answer means no stored interval, so the default interval is used.
    m_interval = interval.isNull() ? kDefaultInterval : interval;

    WidgetInfoPtr info = co_await WidgetInfo::from(id);
    if (!self) co_return;
    m_widgetInfo = std::move(info);

    m_textColor = chartColor(ConfigTheme::textColor, Theme::instance()->textColor());
    m_alarmColor = chartColor(ConfigTheme::warningBackgroundColor, Theme::instance()->warningBackgroundColor());
    QColor background = Theme::instance()->backgroundColor();
    // The value box fill is made fully opaque even when the theme colour has transparency.
    background.setAlpha(255);
    m_chart.setColors(m_textColor, m_alarmColor, background);
    // The tile is set up whether or not its first synchronisation is asked for.
    co_await guarded(refresh(), QStringLiteral("refresh"));
}

QCoro::Task<void> TrendsWidgetState::refresh()
{
    QPointer<TrendsWidgetState> self(this);
    // The base refresh runs first, and the tile may be gone when it ends.
    co_await AbstractWidgetState::refresh();
    if (!self) co_return;
    // Cached data is reloaded on every refresh, even with no trends to sync, so stored samples
    // show while a sync runs.
    runDetached(guarded(reloadItems(true), QStringLiteral("reload")));
    if (!m_shownTrends || m_shownTrends->isEmpty()) co_return;
    // Only one sync runs at a time. Refreshes during a load collapse into one pending flag, which
    // the ending reload or failure turns into one more refresh.
    if (m_loading) {
        m_syncPending = true;
        Log::debug(QStringLiteral("Requested trend sync during load"));
        co_return;
    }
    Log::debug(QStringLiteral("Requesting trend sync"));
    m_loading = true;
    // This shows the busy button in the sync slot.
    callSetState();
    // Ends when the host has asked; the META update that follows brings the data.
    std::exception_ptr failure;
    try {
        co_await MC::call(QStringLiteral("trends::sync"), m_controller, addressesJson(shownAddresses()), m_interval);
    } catch (...) {
        failure = std::current_exception();
    }
    // On success m_loading stays true until a host-data reload clears it.
    if (!failure) co_return;
    // No data is on its way: the hourglass would stay, and every later refresh only wait for it.
    if (self) {
        m_loading = false;
        // The flag is read and cleared in one step, so the pending refresh starts only once.
        const bool pending = std::exchange(m_syncPending, false);
        callSetState();
        if (pending) runDetached(guarded(refresh(), QStringLiteral("refresh")));
    }
    std::rethrow_exception(failure);
}

// Reload

QCoro::Task<QList<TrendPoint>> TrendsWidgetState::pointsOf(TrendInfo trend, QList<TrendItem> items,
                                                            bool firstIsPrevious, std::optional<qint64> firstDate)
{
    QList<TrendPoint> points;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const TrendItem &item = items.at(i);
        TrendPoint point;
        // The state in force before the interval starts with it.
        point.time = i == 0 && firstIsPrevious && firstDate ? *firstDate : item.date;
        if (trend.type == TrendInfoType::ENUM) {
            // Each item's state is looked up in order, one awaited call per item.
            const StateInfo state = co_await stateOf(trend.targetUid, item.value);
            point.value = EnumItem{item.date, textOrNone(state.label()), textOrNone(state.color())};
        } else {
            point.value = valueToDouble(item.value);
        }
        points.append(point);
    }
    co_return points;
}

QCoro::Task<void> TrendsWidgetState::reloadItems(bool fromCache, bool visibleSeriesDataChanged)
{
    QPointer<TrendsWidgetState> self(this);
    // The mutex is held by a shared_ptr copy, so it outlives the tile while this coroutine waits.
    const std::shared_ptr<AsyncMutex> lock = m_lock;
    bool changed = visibleSeriesDataChanged;
    {
        // A later reload waits here until this one has released the lock at the end of the block.
        AsyncMutex::Guard guard = co_await lock->lock();
        // No shown trends yet (before init) means there is nothing to read.
        if (!self || !m_shownTrends) co_return;
        // The settings are copied before the first await, so a change made during the calls cannot
        // mix into this reload; the snapshot is used throughout.
        const QList<TrendInfo> shown = *m_shownTrends;
        const QString id = itemId();
        const QString controller = m_controller;
        const QString interval = m_interval;
        const bool relative = m_relativeAxes;
        const bool showAlarms = m_showAlarms;
        const QColor textColor = m_textColor;
        const QColor alarmColor = m_alarmColor;
        QStringList addresses;
        for (const TrendInfo &trend : shown) addresses.append(trend.address);
        const QString addressText = addressesJson(addresses);

        // The first and last dates cover all shown trends in the interval; a missing or
        // non-decimal answer gives none.
        const QString firstText = co_await MC::call(QStringLiteral("trends::firstDate"), controller, addressText, interval);
        const QString lastText = co_await MC::call(QStringLiteral("trends::lastDate"), controller, addressText, interval);
        const std::optional<qint64> firstDate = integerAnswer(firstText);
        std::optional<qint64> lastDate = integerAnswer(lastText);
        // A chart needs a span: one instant becomes one millisecond.
        if (firstDate && lastDate && *firstDate == *lastDate) lastDate = *firstDate + 1;

        QList<TrendSeries> series;
        for (const TrendInfo &trend : shown) {
            const QString itemsText =
                co_await MC::call(QStringLiteral("trends::items"), controller, id, trend.address, interval);
            QList<TrendItem> items = readList<TrendItem>(itemsText, QStringLiteral("trends::items"));
            std::optional<std::pair<double, double>> minMax;
            // In relative mode each NUMBER trend is scaled between its own lowest and highest raw
            // values. Values that are not numbers count as 0 here, as they do when plotted.
            if (relative && trend.type == TrendInfoType::NUMBER) {
                for (const TrendItem &item : std::as_const(items)) {
                    const double v = valueToDouble(item.value);
                    // The first item starts the range as (v, v); later ones widen it.
                    minMax = minMax ? std::pair(std::min(minMax->first, v), std::max(minMax->second, v)) : std::pair(v, v);
                }
            }
            bool firstIsPrevious = false;
            if (trend.type == TrendInfoType::ENUM) {
                // Without items an empty date text is sent to the host.
                const QString firstItemDate = items.isEmpty() ? QString() : QString::number(items.first().date);
                const QString previous = co_await MC::call(QStringLiteral("trends::previousItem"), controller,
                                                           trend.address, firstItemDate, interval);
                // A previous item is put before the others, so the state in force when the
                // interval starts is shown.
                if (!previous.isNull()) {
                    const QJsonValue json = HostAnswer::parseJson(previous, QStringLiteral("trends::previousItem"));
                    if (!json.isNull()) {
                        items.prepend(TrendItem::fromJson(json));
                        firstIsPrevious = true;
                    }
                }
            }
            // A trend without samples gets no series, so there can be fewer series than shown
            // trends; seriesDataDiffers catches a changed count.
            if (items.isEmpty()) continue;
            QList<TrendPoint> points = co_await pointsOf(trend, items, firstIsPrevious, firstDate);
            series.append(makeTrendSeries(trend, std::move(points), lastDate, minMax, textColor));
        }
        // The alarm series is added even when the interval has no alarms.
        if (showAlarms) {
            const QString alarmsText = co_await MC::call(QStringLiteral("trends::alarms"), controller, id, interval);
            const QList<AlarmItem> alarms = readList<AlarmItem>(alarmsText, QStringLiteral("trends::alarms"));
            series.append(makeAlarmSeries(alarms, lastDate, alarmColor));
        }
        // The tile may be gone after the host calls; the new series are stored only if it is still
        // here.
        if (!self) co_return;

        // A caller that already knows the data changed skips the comparison.
        if (!changed) changed = seriesDataDiffers(m_series, series, shown);
        m_series = std::move(series);
        // Only a reload of fresh host data ends a load; a cache reload leaves the busy button up.
        if (!fromCache) {
            m_loading = false;
            if (m_syncPending) {
                m_syncPending = false;
                // A refresh asked for during the load starts now that the load has ended.
                runDetached(guarded(refresh(), QStringLiteral("refresh")));
            }
        }
    }
    // This runs after the block, once the lock is released.
    if (changed) {
        m_chartDirty = true;
        Log::debug(QStringLiteral("Trend chart changed"));
    }
    // The state is set even without a data change, so the buttons follow an ended load.
    callSetState();
}

bool TrendsWidgetState::seriesDataDiffers(const std::optional<QList<TrendSeries>> &old, const QList<TrendSeries> &fresh,
                                          const QList<TrendInfo> &shown)
{
    // No earlier series, or a different count, counts as a change.
    if (!old || old->size() != fresh.size()) return true;
    // The same ids in another order also count as a change.
    for (qsizetype i = 0; i < fresh.size(); ++i)
        if (old->at(i).id != fresh.at(i).id) return true;
    const auto dataOf = [](const QList<TrendSeries> &list, const QString &id) -> std::optional<QList<TrendPoint>> {
        for (const TrendSeries &s : list)
            if (s.id == id) return s.data;
        return std::nullopt;
    };
    // Only the shown trends and the alarm series are compared, point by point with TrendPoint
    // equality; an id missing from both lists compares equal.
    QStringList keys;
    for (const TrendInfo &trend : shown) keys.append(trend.label);
    keys.append(TrendSeries::kAlarmsId);
    for (const QString &key : std::as_const(keys))
        if (dataOf(*old, key) != dataOf(fresh, key)) return true;
    return false;
}

void TrendsWidgetState::callSetState()
{
    // The chart gets series only when they changed, so an unchanged reload keeps its selection and
    // zoom. The dirty flag stays set until series exist.
    if (m_chartDirty && m_series) {
        m_chartDirty = false;
        m_chart.setSeries(*m_series, m_relativeAxes);
    }
    // The buttons are rebuilt on every call, because loading, exporting, full screen and axis mode
    // all change them.
    m_buttons.follow(buttonList());
    rebuild();
}

// Axes

void TrendsWidgetState::relativeAxes()
{
    Log::info(QStringLiteral("Relative axes"));
    setRelativeAxes(true);
}

void TrendsWidgetState::normalAxis()
{
    Log::info(QStringLiteral("Normal axis"));
    setRelativeAxes(false);
}

void TrendsWidgetState::setRelativeAxes(bool on)
{
    m_relativeAxes = on;
    // The reload is forced to count as a change because relative scaling changes every NUMBER
    // measure even when the samples are the same.
    runDetached(guarded(reloadItems(true, true), QStringLiteral("reload")));
}

// Buttons

QList<TrendButton> TrendsWidgetState::buttonList() const
{
    QList<TrendButton> out;
    const auto add = [&out](const QString &slot, const QString &name, char32_t icon, bool progress = false) {
        // An icon of 0 gives empty icon text; the busy export button uses this with a progress
        // indicator instead.
        out.append({slot, name, icon ? Icons::mdi(icon) : QString(), Icons::MATERIAL_DESIGN_ICONS, progress});
    };
    // The sync slot shows busy while loading, and press answers "busy" with a wait message instead
    // of a second sync.
    if (m_loading) add(QStringLiteral("sync"), QStringLiteral("busy"), kBusyIcon);
    else add(QStringLiteral("sync"), QStringLiteral("refresh"), kRefreshIcon);
    if (m_fullScreen) add(QStringLiteral("screen"), QStringLiteral("leaveFullScreen"), kLeaveFullScreenIcon);
    else add(QStringLiteral("screen"), QStringLiteral("fullScreen"), kFullScreenIcon);
    add(QStringLiteral("trends"), QStringLiteral("trends"), kTrendsIcon);
    add(QStringLiteral("interval"), QStringLiteral("interval"), kIntervalIcon);
    if (m_relativeAxes) add(QStringLiteral("axes"), QStringLiteral("normalAxis"), kNormalAxisIcon);
    else add(QStringLiteral("axes"), QStringLiteral("relativeAxes"), kRelativeAxesIcon);
    // The alarms button takes its icon from a different icon font than the others.
    if (m_showAlarms)
        out.append({QStringLiteral("alarms"), QStringLiteral("alarms"), Icons::fromCodePoint(Icons::notifications),
                    Icons::MATERIAL_ICONS, false});
    // Export is offered only on desktop.
    if (GC::isDesktop()) {
        if (m_exporting) add(QStringLiteral("export"), QStringLiteral("exportBusy"), 0, true);
        else add(QStringLiteral("export"), QStringLiteral("export"), kExportIcon);
    }
    return out;
}

void TrendsWidgetState::press(const QString &name, QQuickItem *context)
{
    Log::debug(QStringLiteral("Trend button ") + name);
    // Names come from buttonList; an unknown name does nothing.
    if (name == QLatin1String("refresh")) runDetached(guarded(refresh(), QStringLiteral("refresh")));
    else if (name == QLatin1String("busy") || name == QLatin1String("exportBusy")) Messages::show(TS(QStringLiteral("Please wait")));
    else if (name == QLatin1String("fullScreen")) enterFullScreen(context);
    else if (name == QLatin1String("leaveFullScreen")) exitFullScreen(context);
    else if (name == QLatin1String("trends")) runDetached(showSelectTrendsDialog(context));
    else if (name == QLatin1String("interval")) runDetached(showIntervalDialog(context));
    else if (name == QLatin1String("relativeAxes")) relativeAxes();
    else if (name == QLatin1String("normalAxis")) normalAxis();
    else if (name == QLatin1String("alarms")) runDetached(showAlarmsDialog(context));
    else if (name == QLatin1String("export")) runDetached(showExportDialog(context));
}

// Full screen

void TrendsWidgetState::enterFullScreen(QQuickItem *context)
{
    // Without a root navigator nothing opens.
    Navigator *root = UiUtils::rootNavigator(context);
    if (!root) return;
    AnimatedPageRoute route;
    route.page = QUrl(kDialogs + QStringLiteral("TrendsFullScreenPage.qml"));
    // The page gets this tile, so it draws the same m_chart and keeps the selection and zoom.
    // maintainState keeps the page alive while it is covered.
    route.properties = {{QStringLiteral("tileState"), QVariant::fromValue<QObject *>(this)}};
    route.arguments = itemId();
    route.slide = true;
    route.maintainState = true;
    route.fullscreenDialog = true;
    root->pushRoute(route);
}

void TrendsWidgetState::exitFullScreen(QQuickItem *context)
{
    // When the navigator cannot pop, the press does nothing.
    if (Navigator *navigator = Navigator::of(context); navigator && navigator->canPop()) navigator->pop();
}

void TrendsWidgetState::attachFullScreenPage(QQuickItem *page)
{
    // The page is stored at once, but the flag changes later on the UI thread. The recheck there
    // makes an attach followed by a detach before the run change nothing.
    m_fullScreenPage = page;
    QPointer<TrendsWidgetState> self(this);
    UiThread::runLater([self] {
        if (!self || self->m_fullScreen || !self->m_fullScreenPage) return;
        self->m_fullScreen = true;
        self->callSetState();
    });
}

void TrendsWidgetState::detachFullScreenPage(QQuickItem *page)
{
    // A detach from a page other than the current one is ignored, so an old page leaving after a
    // new one attached keeps full screen on.
    if (m_fullScreenPage != page) return;
    m_fullScreenPage = nullptr;
    QPointer<TrendsWidgetState> self(this);
    UiThread::runLater([self] {
        if (!self || !self->m_fullScreen || self->m_fullScreenPage) return;
        self->m_fullScreen = false;
        self->callSetState();
    });
}

// Dialogs

QCoro::Task<std::optional<QStringList>> TrendsWidgetState::chooseTrends(PopupContext context, QString title,
                                                                        QString what)
{
    // The dialog opens with the shown trends checked, and toggles edit this shared list.
    auto result = std::make_shared<TrendDialogResult>();
    result->checked = shownAddresses();
    auto state = std::make_unique<TrendDialogState>(std::move(title), QString(),
                                                    TrendDialogState::checkRows(m_trends, result->checked), result);
    // The result is shared with the dialog: nothing of the tile is read after the wait.
    co_await Popups::exec(context, QUrl(kDialogs + QStringLiteral("TrendSelectDialog.qml")), std::move(state), {},
                          std::move(what));
    // Any choice other than "ok", such as cancel or dismissing the dialog, gives none.
    if (result->choice != QLatin1String("ok")) co_return std::nullopt;
    co_return result->checked;
}

QCoro::Task<void> TrendsWidgetState::showSelectTrendsDialog(PopupContext context)
{
    QPointer<TrendsWidgetState> self(this);
    const std::optional<QStringList> checked =
        co_await chooseTrends(context, TS(QStringLiteral("Select trends")), QStringLiteral("the trend selection dialog"));
    if (!self || !checked) co_return;
    // Nothing checked: the selection stays as it was.
    if (checked->isEmpty()) co_return;
    // The tile shows the new selection at once; the host stores it next, and a refresh syncs it.
    m_shownTrends = trendsWithAddresses(*checked);
    co_await MC::call(QStringLiteral("trends::setSelectedTrends"), itemId(), addressesJson(*checked));
    if (!self) co_return;
    co_await guarded(refresh(), QStringLiteral("refresh"));
}

QCoro::Task<void> TrendsWidgetState::showIntervalDialog(PopupContext context)
{
    QPointer<TrendsWidgetState> self(this);
    auto result = std::make_shared<TrendDialogResult>();
    // The first row opens the date range picker; the named intervals follow.
    QVariantList rows{QVariantMap{{QStringLiteral("key"), QStringLiteral("dateRange")}, {QStringLiteral("text"), TS(QStringLiteral("Date range"))}}};
    for (const QString &name : kIntervals)
        rows.append(QVariantMap{{QStringLiteral("key"), name}, {QStringLiteral("text"), TS(name)}});
    auto state = std::make_unique<TrendDialogState>(TS(QStringLiteral("Choose time interval")), QString(), rows, result);
    co_await Popups::exec(context, QUrl(kDialogs + QStringLiteral("TrendIntervalDialog.qml")), std::move(state), {},
                          QStringLiteral("the trend interval dialog"));
    if (!self) co_return;
    if (result->choice == QLatin1String("dateRange")) {
        co_await showIntervalDateRangeDialog(context);
        co_return;
    }
    // A dismissed dialog or an unknown choice changes nothing.
    if (!kIntervals.contains(result->choice)) co_return;
    Log::info(QStringLiteral("Shown Trend interval changed to ") + result->choice);
    co_await setInterval(result->choice);
}

QCoro::Task<void> TrendsWidgetState::setInterval(QString interval)
{
    QPointer<TrendsWidgetState> self(this);
    // The interval is used locally before the host stores it.
    m_interval = interval;
    co_await MC::call(QStringLiteral("trends::setSelectedInterval"), itemId(), interval);
    if (!self) co_return;
    co_await guarded(refresh(), QStringLiteral("refresh"));
}

QCoro::Task<void> TrendsWidgetState::showIntervalDateRangeDialog(PopupContext context)
{
    QPointer<TrendsWidgetState> self(this);
    const QDateTime now = QDateTime::currentDateTime();
    QDateTime first = now;
    QDateTime last = now;
    // A date-range interval is the text "[start, end]" in milliseconds, and the picker opens on
    // those days; otherwise it opens on today.
    if (m_interval.startsWith(u'[')) {
        const QJsonArray range = QJsonDocument::fromJson(m_interval.toUtf8()).array();
        if (!range.isEmpty()) {
            // The stored milliseconds are read as local time here, so the picker shows local days.
            first = QDateTime::fromMSecsSinceEpoch(qint64(range.first().toDouble()));
            last = QDateTime::fromMSecsSinceEpoch(qint64(range.last().toDouble()));
        }
    }
    if (context.gone()) co_return;
    // Days can be picked from 2000-01-01 up to today.
    const QList<QDate> dates = co_await DateRangePicker::show(context.item(), QDate(2000, 1, 1), endOfDay(now).date(),
                                                              startOfDay(first).date(), endOfDay(last).date());
    if (!self) co_return;
    if (dates.isEmpty()) {
        Messages::show(QStringLiteral("No dates selected"));
        co_return;
    }
    const QDateTime start = startOfDay(dates.first().startOfDay());
    // A single picked day gives its own span, from 00:00:00.000 to 23:59:59.999 local time.
    const QDateTime end = endOfDay(dates.size() > 1 ? dates.at(1).startOfDay() : start);
    const QString interval = QStringLiteral("[%1, %2]").arg(start.toMSecsSinceEpoch()).arg(end.toMSecsSinceEpoch());
    Log::info(QStringLiteral("Shown Trend interval changed to ") + start.toString(kLogDate) + QStringLiteral(" - ") + end.toString(kLogDate));
    co_await setInterval(interval);
}

QCoro::Task<void> TrendsWidgetState::showAlarmsDialog(PopupContext context)
{
    QPointer<TrendsWidgetState> self(this);
    // Alarms are fetched afresh for the dialog, not taken from the chart series.
    const QString answer = co_await MC::call(QStringLiteral("trends::alarms"), m_controller, itemId(), m_interval);
    if (!self) co_return;
    const QList<AlarmItem> alarms = readList<AlarmItem>(answer, QStringLiteral("trends::alarms"));
    QVariantList rows;
    for (const AlarmItem &alarm : alarms)
        rows.append(QVariantMap{{QStringLiteral("title"), alarm.message},
                                {QStringLiteral("subtitle"), alarm.dateRange()},
                                {QStringLiteral("active"), !alarm.end.has_value()}});
    auto state = std::make_unique<TrendDialogState>(TS(QStringLiteral("Alarms")), QString(), rows,
                                                    std::make_shared<TrendDialogResult>());
    co_await Popups::exec(context, QUrl(kDialogs + QStringLiteral("TrendAlarmsDialog.qml")), std::move(state), {},
                          QStringLiteral("the trend alarms dialog"));
}

QCoro::Task<void> TrendsWidgetState::showExportDialog(PopupContext context)
{
    QPointer<TrendsWidgetState> self(this);
    const std::optional<QStringList> chosen = co_await chooseTrends(
        context, TS(QStringLiteral("Select trends to export")), QStringLiteral("the trend export dialog"));
    if (!self || !chosen) co_return;
    const QStringList addresses = *chosen;
    const QString addressText = addressesJson(addresses);
    // No interval is sent, so the dates cover all stored data of the chosen trends.
    const QString firstText = co_await MC::call(QStringLiteral("trends::firstDate"), m_controller, addressText, nullptr);
    if (!self) co_return;
    const QString lastText = co_await MC::call(QStringLiteral("trends::lastDate"), m_controller, addressText, nullptr);
    if (!self) co_return;
    const std::optional<qint64> firstDate = integerAnswer(firstText);
    const std::optional<qint64> lastDate = integerAnswer(lastText);
    // If either date is unknown, there is nothing to export.
    if (!firstDate || !lastDate) {
        Messages::error(QStringLiteral("No data for these trends"));
        co_return;
    }
    // The data's UTC dates are turned into whole local days that bound the picker.
    const QDateTime a = startOfDay(QDateTime::fromMSecsSinceEpoch(*firstDate, Qt::UTC));
    const QDateTime b = endOfDay(QDateTime::fromMSecsSinceEpoch(*lastDate, Qt::UTC));
    if (context.gone()) co_return;
    const QList<QDate> dates = co_await DateRangePicker::show(context.item(), a.date(), b.date(), a.date(), b.date());
    if (!self) co_return;
    if (dates.isEmpty()) {
        Messages::show(QStringLiteral("No dates selected"));
        co_return;
    }
    const QDateTime start = startOfDay(dates.first().startOfDay());
    const QDateTime end = endOfDay(dates.size() > 1 ? dates.at(1).startOfDay() : start);

    auto format = std::make_shared<TrendDialogResult>();
    auto formatState = std::make_unique<TrendDialogState>(
        TS(QStringLiteral("Export format")),
        // One literal: the text checks find a key only whole.
        // clang-format off
        TS(QStringLiteral("SIMPLE (ODS, OpenDocument Spreadsheet) format.\nContains sheets with hourly values and with per-minute values.\n\nFULL (CSV, Tab-separated) format.\nContains all values and includes PLC system events.")),
        // clang-format on
        QVariantList(), format);
    if (context.gone()) co_return;
    co_await Popups::exec(context, QUrl(kDialogs + QStringLiteral("TrendExportFormatDialog.qml")), std::move(formatState),
                          {}, QStringLiteral("the export format dialog"));
    if (!self) co_return;
    // Only "ods" and "csv" go on; any other choice, such as cancel, ends the export quietly.
    if (format->choice != QLatin1String("ods") && format->choice != QLatin1String("csv")) co_return;
    co_await finishExport(addresses, start, end, format->choice == QLatin1String("ods"));
}

QCoro::Task<void> TrendsWidgetState::finishExport(QStringList addresses, QDateTime start, QDateTime end, bool ods)
{
    QPointer<TrendsWidgetState> self(this);
    Messages::show(TS(QStringLiteral("Please wait")));
    // The export button shows progress until the host call ends.
    m_exporting = true;
    callSetState();
    const QString method = QStringLiteral("trends::") + (ods ? QStringLiteral("ods") : QStringLiteral("csv")) +
                           QStringLiteral("Export");
    // The local calendar bounds, written as the UTC instant of the same clock reading.
    const QString from = MC::valueOf(shiftToUtc(start));
    const QString to = MC::valueOf(shiftToUtc(end));
    std::exception_ptr failure;
    try {
        co_await MC::call(method, m_controller, addressesJson(addresses), from, to);
    } catch (...) {
        failure = std::current_exception();
    }
    // If the tile is gone, the flag is left and any failure is dropped.
    if (!self) co_return;
    m_exporting = false;
    callSetState();
    // The error is shown only after the export button is back.
    if (failure) Messages::error(failure);
}

// Dates

QDateTime TrendsWidgetState::startOfDay(const QDateTime &t) { return QDateTime(t.date(), QTime(0, 0), Qt::LocalTime); }

// The day's last millisecond in local time, whatever its length.
QDateTime TrendsWidgetState::endOfDay(const QDateTime &t)
{
    // The clock reading, not 24 hours on: a day of a clock change is 23 or 25 hours long.
    return QDateTime(t.date(), QTime(23, 59, 59, 999), Qt::LocalTime);
}

// Keeps the date and clock time and only swaps the zone for UTC, which moves the instant by the
// local offset.
QDateTime TrendsWidgetState::shiftToUtc(const QDateTime &t) { return QDateTime(t.date(), t.time(), Qt::UTC); }

// TrendDialogState

TrendDialogState::TrendDialogState(QString title, QString text, QVariantList rows,
                                   std::shared_ptr<TrendDialogResult> result, QObject *parent)
    : QObject(parent), m_title(std::move(title)), m_text(std::move(text)), m_rows(std::move(rows)),
      m_result(std::move(result))
{
}

// There is one row per configured trend; a trend without a colour uses the theme's text colour.
QVariantList TrendDialogState::checkRows(const QList<TrendInfo> &trends, const QStringList &checked)
{
    QVariantList rows;
    const QColor fallback = Theme::instance()->textColor();
    for (const TrendInfo &trend : trends)
        rows.append(QVariantMap{{QStringLiteral("label"), trend.label},
                                {QStringLiteral("address"), trend.address},
                                {QStringLiteral("color"), trend.color.value_or(fallback)},
                                {QStringLiteral("checked"), checked.contains(trend.address)}});
    return rows;
}

QString TrendDialogState::cancelText() { return TSU(QStringLiteral("Cancel")); }
QString TrendDialogState::okText() { return TSU(QStringLiteral("OK")); }
QString TrendDialogState::closeText() { return TSU(QStringLiteral("Close")); }

void TrendDialogState::toggle(int row)
{
    // A row outside the list is ignored.
    if (row < 0 || row >= m_rows.size()) return;
    QVariantMap entry = m_rows.at(row).toMap();
    const QString address = entry.value(QStringLiteral("address")).toString();
    const bool checked = !entry.value(QStringLiteral("checked")).toBool();
    entry.insert(QStringLiteral("checked"), checked);
    m_rows[row] = entry;
    // An address is never added twice, and the result keeps the order in which rows were checked.
    if (checked && !m_result->checked.contains(address)) m_result->checked.append(address);
    if (!checked) m_result->checked.removeAll(address);
    emit rowsChanged();
}

void TrendDialogState::choose(const QString &choice)
{
    // The choice is stored before done is sent, so the code waiting on the dialog reads it.
    m_result->choice = choice;
    emit done();
}
