/*
 * Builds the contents of a group tile from the host's description of the group. init reads the
 * group's settings and direct children through cached host calls and resolves shortcut chains to
 * the items they point to. sortIntoEntries then turns the resolved ids, in order, into entries: a
 * single tile, a run of adjacent devices and non-flat groups drawn as one button layout, or a flat
 * group drawn as a nested group. takeEntries turns the entries into view maps, giving nested
 * groups width fractions by their weights, and publishes them, while a change of settings alone
 * only rebuilds. A header goes either first among the entries or above a horizontal row.
 */
#include "group_widget.h"

#include "model/config_theme.h"
#include "model/host_answer.h"
#include "model/house.h"
#include "utils/log.h"
#include "utils/mc.h"
#include "widgets/widgets.h"

#include <QPointer>

namespace {
QCoro::Task<QString> cached(const char *method, QString id)
{
    co_return co_await MC::callCached(QString::fromLatin1(method), id);
}
} // namespace

GroupWidgetState::GroupWidgetState(QObject *parent) : AbstractWidgetState(parent), m_views(this), m_headerViews(this)
{
    // Only a change of entries or of visibility redraws a group: its
    // children keep themselves up to date.
    setRebuildOnRefresh(false);
    setRebuildOnVisibilityChange(true);
}

QVariant GroupWidgetState::backgroundColor() const
{
    return m_backgroundColor ? QVariant(*m_backgroundColor) : QVariant();
}

double GroupWidgetState::widthFactorFor(double padding)
{
    // padding is a percentage taken off each side; for example 10 gives 1 - 0.2 = 0.8, while 0,
    // negative values and 50 or more give the full width.
    if (padding > 0 && padding < 50) return 1 - 2 * padding / 100;
    return 1;
}

namespace {
// Longer chains are taken for a loop of shortcuts.
constexpr int kMaxShortcutHops = 32;

// The item a child stands for: itself, or the end of its shortcut chain; empty
// when a link of the chain is missing or not visible. One await per statement
// and no awaits in an endless loop: GCC 12 miscompiles both.
QCoro::Task<QString> resolveShortcut(QString child)
{
    // Each hop also checks that the target exists and can be seen, so a broken or hidden link
    // drops the whole child.
    for (int hop = 0; hop < kMaxShortcutHops; ++hop) {
        const bool shortcut = co_await Type::isShortcut(child);
        if (!shortcut) co_return child;
        const QString target = co_await MC::callCached(QStringLiteral("shortcut::target"), child);
        if (target.isEmpty()) co_return QString();
        const bool visible = co_await House::isStaticallyVisible(target);
        if (!visible) co_return QString();
        child = target;
    }
    // child here is the last target reached after kMaxShortcutHops hops.
    Log::warn(QStringLiteral("Shortcut chain of ") + child + QStringLiteral(" does not end"));
    co_return QString();
}
} // namespace

QCoro::Task<QStringList> GroupWidgetState::resolveChildren(QStringList children)
{
    QStringList queue;
    for (const QString &child : std::as_const(children)) {
        const QString item = co_await resolveShortcut(child);
        // Dropped children leave no gap, so the queue holds only resolved ids in their original
        // order; duplicates stay.
        if (!item.isEmpty()) queue.append(item);
    }
    co_return queue;
}

namespace {
// Conditions written out one await at a time: GCC 12 miscompiles co_await
// inside conditional expressions.
QCoro::Task<bool> isTile(QString id)
{
    const bool widget = co_await Type::isWidget(id);
    if (widget) co_return true;
    const bool styled = co_await Type::isDeviceWithWidgetStyle(id);
    co_return styled;
}

QCoro::Task<bool> isNonFlatGroup(QString id)
{
    const bool group = co_await Type::isGroup(id);
    if (!group) co_return false;
    const bool flat = co_await Type::isFlatGroup(id);
    co_return !flat;
}

// Asked of groups only: a host may refuse the flatness question for other items.
QCoro::Task<bool> isFlatGroupItem(QString id)
{
    const bool group = co_await Type::isGroup(id);
    if (!group) co_return false;
    const bool flat = co_await Type::isFlatGroup(id);
    co_return flat;
}

// Starts a run of buttons: a device, or a group that is not flat.
QCoro::Task<bool> startsRun(QString id)
{
    const bool device = co_await Type::isDevice(id);
    if (device) co_return true;
    const bool group = co_await isNonFlatGroup(id);
    co_return group;
}

// Stays in a run: a device drawn as a button, or a group that is not flat.
QCoro::Task<bool> joinsRun(QString id)
{
    const bool device = co_await Type::isDevice(id);
    if (device) {
        const bool styled = co_await Type::isDeviceWithWidgetStyle(id);
        co_return !styled;
    }
    const bool group = co_await isNonFlatGroup(id);
    co_return group;
}
} // namespace

QCoro::Task<QList<TopologyInfoPtr>> GroupWidgetState::sortIntoEntries(QString groupId, QStringList queue)
{
    QList<TopologyInfoPtr> entries;
    qsizetype next = 0;
    while (next < queue.size()) {
        const QString id = queue[next];
        // The checks run in priority order and each later one is asked only when the earlier ones
        // failed, which saves host calls.
        const bool tile = co_await isTile(id);
        bool run = false;
        if (!tile) run = co_await startsRun(id);
        bool flat = false;
        if (!tile && !run) flat = co_await isFlatGroupItem(id);
        if (tile) {
            ++next;
            entries.append(co_await WidgetInfo::from(id));
        } else if (run) {
            QStringList ids;
            // The inner loop begins with the id that startsRun accepted and stops at the first id
            // that does not join, which the outer loop then classifies; for example d1, d2, tile
            // W, d3 gives a run of d1 and d2, W, then a run of d3.
            while (next < queue.size()) {
                const bool joins = co_await joinsRun(queue[next]);
                if (!joins) break;
                ids.append(queue[next++]);
            }
            if (!ids.isEmpty()) {
                entries.append(std::make_shared<const DeviceGroupInfo>(co_await DeviceGroupInfo::from(groupId, ids)));
            } else {
                // Only when the host contradicts itself; never stay on one id.
                Log::warn(QStringLiteral("Unknown item ") + id);
                ++next;
            }
        } else if (flat) {
            ++next;
            // A flat group becomes its own entry with no device set, which takeEntries draws as a
            // nested GroupWidget.
            entries.append(std::make_shared<const DeviceGroupInfo>(co_await DeviceGroupInfo::from(id, std::nullopt)));
        } else {
            Log::warn(QStringLiteral("Unknown item ") + id);
            ++next;
        }
    }
    co_return entries;
}

QCoro::Task<void> GroupWidgetState::init()
{
    QPointer<GroupWidgetState> self(this);
    const QString id = itemId();
    const bool listMode = HostAnswer::isTrue(co_await cached("group::isList", id));
    const bool horizontal = HostAnswer::isTrue(co_await cached("group::isHorizontal", id));
    const double padding = HostAnswer::realNumber(co_await cached("group::padding", id)).value_or(0);
    const auto background = ConfigTheme::hexToColor(co_await cached("group::backgroundColor", id));
    const QStringList children =
        HostAnswer::idList(co_await cached("house::directChildren", id), QStringLiteral("house::directChildren"));
    const QStringList queue = co_await resolveChildren(children);

    QList<TopologyInfoPtr> entries;
    WidgetInfoPtr header;
    bool headerAboveRow = false;
    const bool showHeader = co_await House::showHeader(id);
    if (showHeader) {
        header = std::make_shared<const WidgetInfo>(id, QString(), WidgetType::HeaderWidget, true, WidgetSize::DEFAULT);
        // In a horizontal group the header stays out of the entries and is published separately
        // through m_headerViews.
        if (horizontal) headerAboveRow = true;
        else entries.append(header);
    }
    entries.append(co_await sortIntoEntries(id, queue));
    // Everything has been awaited; if the tile was deleted meanwhile, no member may be touched.
    if (!self) co_return;

    // This compares with the old values before they are overwritten below.
    const bool settingsChanged = listMode != m_listMode || horizontal != m_horizontal || padding != m_padding ||
                                 background != m_backgroundColor || headerAboveRow != m_headerAboveRow;
    m_listMode = listMode;
    m_horizontal = horizontal;
    m_padding = padding;
    m_backgroundColor = background;
    m_headerAboveRow = headerAboveRow;
    // New entries replace the views only when they differ from the current ones; equal entries
    // with changed settings only trigger a redraw.
    if (!sameInfos(entries, m_entries)) {
        Log::debug(QStringLiteral("Group widget ") + id + QStringLiteral(" contents changed, (") +
                   QString::number(m_entries.size()) + QStringLiteral(") -> (") + QString::number(entries.size()) +
                   QStringLiteral(") entries"));
        takeEntries(std::move(entries), header);
        rebuild();
    } else if (settingsChanged) {
        rebuild();
    }
    co_await AbstractWidgetState::init();
}

void GroupWidgetState::takeEntries(QList<TopologyInfoPtr> entries, WidgetInfoPtr header)
{
    m_entries = std::move(entries);
    m_header = std::move(header);

    // Weights of zero (or below) leave the nested groups equal shares rather
    // than a division by zero.
    double total = 0;
    int groups = 0;
    for (const TopologyInfoPtr &e : m_entries)
        if (const auto *g = dynamic_cast<const DeviceGroupInfo *>(e.get()); g && !g->deviceSet()) {
            total += g->horizontalWeight();
            ++groups;
        }

    QVariantList views;
    for (const TopologyInfoPtr &e : m_entries) {
        if (const auto *g = dynamic_cast<const DeviceGroupInfo *>(e.get())) {
            if (!g->deviceSet()) {
                const double weight = g->horizontalWeight();
                views.append(QVariantMap{{QStringLiteral("view"), QStringLiteral("GroupWidget")},
                                         {QStringLiteral("itemId"), g->id()},
                                         {QStringLiteral("fraction"), total > 0 ? weight / total : 1.0 / groups}});
            } else {
                // A run of devices becomes one button layout; a fraction of 0 marks it as not
                // sharing the width by weight.
                views.append(QVariantMap{
                    {QStringLiteral("view"), QStringLiteral("../buttons/DeviceButtonLayout")},
                    {QStringLiteral("itemId"), g->id()},
                    {QStringLiteral("devices"), *g->deviceSet()},
                    {QStringLiteral("isList"), m_listMode},
                    {QStringLiteral("buttonHeight"), nameOf(g->buttonHeight().value_or(ButtonHeight::NORMAL))},
                    {QStringLiteral("fraction"), 0.0}});
            }
        } else if (const auto *w = dynamic_cast<const WidgetInfo *>(e.get())) {
            // One widget may build into several view maps, and each of them gets a fraction of 0.
            for (QVariant v : Widgets::toVariantList(Widgets::buildWidget(*w))) {
                QVariantMap map = v.toMap();
                map.insert(QStringLiteral("fraction"), 0.0);
                views.append(map);
            }
        }
    }
    // setViews reports whether the list changed, so viewsChanged is emitted once and only when
    // either list changed.
    const bool viewsMoved = m_views.setViews(views);
    const bool headerMoved =
        m_headerViews.setViews(m_header ? Widgets::toVariantList(Widgets::buildWidget(*m_header)) : QVariantList());
    if (viewsMoved || headerMoved) emit viewsChanged();
}
