// The group tile against a scripted house: children sorted into entries
// (runs of buttons, nested flat groups, tiles), shortcut chains, headers,
// horizontal weights, padding, a re-initialisation that changes nothing or
// adds one view (the other views keep their rows), and the rows of the view
// list as views come, go and move.
#include "test_widgets_fixture.h"

#include "model/gc.h"
#include "model/listeners.h"
#include "utils/mc.h"
#include "wait_task.h"
#include "widgets/group_widget.h"
#include "widgets/view_list_model.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {
// Blocks until the coroutine finishes, so each test can read the task's result inline.
template <typename T> T wait(QCoro::Task<T> task) { return waitTask(std::move(task)); }

// "run:A,B", "group:G", "widget:W:Type" for one entry.
QString describe(const TopologyInfoPtr &entry)
{
    // An entry with a device set is a run of buttons. An entry without one is a group shown on its
    // own. That is why a run and a flat group both come back as DeviceGroupInfo and are told apart
    // only here.
    if (const auto *g = dynamic_cast<const DeviceGroupInfo *>(entry.get()))
        return g->deviceSet() ? u"run:"_s + g->deviceSet()->join(u',') : u"group:"_s + g->id();
    // A widget entry whose type is not set is shown as "?", so a missing type still compares
    // unequal to any expected name.
    if (const auto *w = dynamic_cast<const WidgetInfo *>(entry.get()))
        return u"widget:"_s + w->id() + u':' + (w->type() ? nameOf(*w->type()) : u"?"_s);
    return u"?"_s;
}

QStringList describe(const QList<TopologyInfoPtr> &entries)
{
    QStringList out;
    for (const auto &e : entries) out << describe(e);
    return out;
}

// Kinds by the first letter of an id: D device, T device drawn as a tile,
// F flat group, N group that is not flat, W clock tile, X an unknown kind.
void addItem(ItemHost &host, const QString &id)
{
    // Only the first letter chooses the kind, so "DA" and "DB" are both plain devices. An id
    // starting with any other letter registers nothing, and the host does not know it at all.
    switch (id.at(0).toLatin1()) {
    case 'D': host.device(id); break;
    // The third argument marks the device to be drawn as a tile. The sort then turns it into a
    // widget entry of type AnalogDevice rather than a button in a run.
    case 'T': host.device(id, u"AnalogDevice"_s, true); break;
    case 'F': host.group(id, true); break;
    case 'N': host.group(id, false); break;
    case 'W': host.widget(id, u"ClockWidget"_s); break;
    default: break; // unknown to every question
    }
}

// The view map of a letter, as the tile factory describes a tile.
QVariantList viewsOf(const QString &letters)
{
    QVariantList out;
    // Each letter becomes one map. Two equal letters give two equal maps, which is how the row
    // tests build views that repeat.
    for (const QChar c : letters) out << QVariantMap{{u"view"_s, u"ClockWidget"_s}, {u"itemId"_s, QString(c)}};
    return out;
}

// Exposes the initialisation, as a view re-initialising would run it.
class TestGroup : public GroupWidgetState {
public:
    // init() is protected in GroupWidgetState; this public wrapper lets the tests run it again on
    // an already initialised state.
    QCoro::Task<void> runInit() { return init(); }
};
} // namespace

class TestGroupWidget : public QObject {
    Q_OBJECT

private:
    // A fresh host is started before each test and dropped after it, so no scripted answer, log or
    // call count carries over.
    std::unique_ptr<ItemHost> host;

private slots:
    void init()
    {
        host = ItemHost::start();
    }

    void cleanup() { host.reset(); }

    void sortsChildrenIntoEntries_data()
    {
        QTest::addColumn<QStringList>("children");
        QTest::addColumn<QStringList>("entries");
        // The flat group ends the run before it, and the devices after it start a new run.
        QTest::newRow("devices around a flat group")
            << QStringList{u"DA"_s, u"DB"_s, u"FG"_s, u"DC"_s}
            << QStringList{u"run:DA,DB"_s, u"group:FG"_s, u"run:DC"_s};
        QTest::newRow("a tile splits a run")
            << QStringList{u"DA"_s, u"TT"_s, u"DB"_s} << QStringList{u"run:DA"_s, u"widget:TT:AnalogDevice"_s, u"run:DB"_s};
        // A group that is not flat is treated like a device and stays inside the surrounding run.
        QTest::newRow("a group that is not flat joins the run")
            << QStringList{u"DA"_s, u"NG"_s, u"DB"_s} << QStringList{u"run:DA,NG,DB"_s};
        QTest::newRow("a run may start with a group")
            << QStringList{u"NG"_s, u"DA"_s, u"WC"_s} << QStringList{u"run:NG,DA"_s, u"widget:WC:ClockWidget"_s};
        QTest::newRow("widgets and flat groups stand alone")
            << QStringList{u"WC"_s, u"FG"_s, u"FH"_s} << QStringList{u"widget:WC:ClockWidget"_s, u"group:FG"_s, u"group:FH"_s};
        // The unknown item is dropped, but it still ends the run: DA and DB are not joined across
        // it.
        QTest::newRow("an unknown kind is skipped")
            << QStringList{u"DA"_s, u"XU"_s, u"DB"_s} << QStringList{u"run:DA"_s, u"run:DB"_s};
        QTest::newRow("a tile device first") << QStringList{u"TT"_s} << QStringList{u"widget:TT:AnalogDevice"_s};
        QTest::newRow("no children") << QStringList{} << QStringList{};
    }

    void sortsChildrenIntoEntries()
    {
        QFETCH(QStringList, children);
        QFETCH(QStringList, entries);
        for (const QString &id : children) addItem(*host, id);
        // The ids go through addItem first, so the host answers every question about them except
        // for X ids.
        QCOMPARE(describe(wait(GroupWidgetState::sortIntoEntries(u"screen"_s, children))), entries);
        const bool unknown = std::any_of(children.begin(), children.end(), [](const QString &c) { return c.startsWith(u'X'); });
        // Only the row with XU expects the warning. The log text names that id, so the check
        // applies to no other unknown id.
        if (unknown) QVERIFY(host->waitForLog(u"warn"_s, u"Unknown item XU"_s));
        // Runs belong to the group they were sorted from.
        for (const auto &e : wait(GroupWidgetState::sortIntoEntries(u"screen"_s, children)))
            if (const auto *g = dynamic_cast<const DeviceGroupInfo *>(e.get()); g && g->deviceSet())
                QCOMPARE(g->id(), u"screen"_s);
    }

    // Flatness is only asked of groups: a host may refuse it for other items.
    void asksFlatnessOfGroupsOnly()
    {
        addItem(*host, u"DA"_s);
        addItem(*host, u"WC"_s);
        // Each of these kinds of item would fail if asked about flatness. The sort still returns
        // the right entries, and the call count below shows it never asked.
        host->fail(u"group::isFlat"_s, u"DA"_s);
        host->fail(u"group::isFlat"_s, u"WC"_s);
        host->fail(u"group::isFlat"_s, u"XU"_s);
        QCOMPARE(describe(wait(GroupWidgetState::sortIntoEntries(u"g"_s, {u"DA"_s, u"WC"_s, u"XU"_s}))),
                 (QStringList{u"run:DA"_s, u"widget:WC:ClockWidget"_s}));
        QCOMPARE(host->count(u"group::isFlat"_s), 0);
    }

    void resolvesShortcutChains_data()
    {
        QTest::addColumn<QStringList>("children");
        QTest::addColumn<QStringList>("resolved");
        // S1 leads to S2, and S2 to DA, so DA is taken in S1's place.
        QTest::newRow("shortcut to a shortcut to a visible device") << QStringList{u"S1"_s} << QStringList{u"DA"_s};
        QTest::newRow("shortcut to a hidden device") << QStringList{u"S3"_s} << QStringList{};
        // S4 leads to S5, which is hidden, so the chain ends there even though S5 points on to a
        // visible DA.
        QTest::newRow("chain through a hidden shortcut") << QStringList{u"S4"_s} << QStringList{};
        // DH is hidden, but it is a plain child and not a shortcut, so it stays. S3 drops out
        // because it points to DH. The order of the input is kept.
        QTest::newRow("order kept, hidden plain child kept")
            << QStringList{u"DH"_s, u"S1"_s, u"S3"_s, u"DB"_s} << QStringList{u"DH"_s, u"DA"_s, u"DB"_s};
        // L1 and L2 point at each other. The resolution must end and drop L1 rather than loop
        // forever.
        QTest::newRow("a loop of shortcuts is dropped") << QStringList{u"L1"_s, u"DB"_s} << QStringList{u"DB"_s};
    }

    void resolvesShortcutChains()
    {
        QFETCH(QStringList, children);
        QFETCH(QStringList, resolved);
        for (const QString &d : {u"DA"_s, u"DB"_s, u"DH"_s}) host->device(d);
        host->shortcut(u"S1"_s, u"S2"_s);
        host->shortcut(u"S2"_s, u"DA"_s);
        host->shortcut(u"S3"_s, u"DH"_s);
        host->shortcut(u"S4"_s, u"S5"_s);
        host->shortcut(u"S5"_s, u"DA"_s);
        host->shortcut(u"L1"_s, u"L2"_s);
        host->shortcut(u"L2"_s, u"L1"_s);
        // Every item is visible by default. The two set calls below hide only DH and S5.
        host->setAny(u"topologyItem::staticallyVisible"_s, u"true"_s);
        host->set(u"topologyItem::staticallyVisible"_s, u"DH"_s, u"false"_s);
        host->set(u"topologyItem::staticallyVisible"_s, u"S5"_s, u"false"_s);
        QCOMPARE(wait(GroupWidgetState::resolveChildren(children)), resolved);
        // A child that is no shortcut is taken without asking its visibility.
        QCOMPARE(host->count(u"topologyItem::staticallyVisible"_s, u"DB"_s), 0);
    }

    void verticalGroupStartsWithItsHeader()
    {
        // The header flag belongs to the group itself, so the header entry that comes first
        // carries the id "screen".
        host->children(u"screen"_s, {u"DA"_s, u"FG"_s});
        host->set(u"groupOrWidget::showHeader"_s, u"screen"_s, u"true"_s);
        addItem(*host, u"DA"_s);
        addItem(*host, u"FG"_s);
        GroupWidgetState state;
        state.setItemId(u"screen"_s);
        state.componentComplete();
        QTRY_VERIFY(state.initialised());
        QCOMPARE(describe(state.entries()), (QStringList{u"widget:screen:HeaderWidget"_s, u"run:DA"_s, u"group:FG"_s}));
        QCOMPARE(state.views().first().toMap().value(u"view"_s).toString(), u"HeaderWidget"_s);
        // In a vertical group the header is an entry like any other: it is not placed above a row.
        QVERIFY(!state.headerAboveRow());
        QVERIFY(!state.inRow());
    }

    void horizontalGroupSharesWidthByWeight()
    {
        host->children(u"row"_s, {u"FA"_s, u"FB"_s, u"DC"_s});
        host->set(u"group::isHorizontal"_s, u"row"_s, u"true"_s);
        host->set(u"groupOrWidget::showHeader"_s, u"row"_s, u"true"_s);
        // The third argument is the weight. Weights 1 and 3 sum to 4, so FA gets 1/4 = 0.25 and FB
        // gets 3/4 = 0.75. The run of DC has no weight and gets 0.
        host->group(u"FA"_s, true, 1);
        host->group(u"FB"_s, true, 3);
        host->device(u"DC"_s);
        GroupWidgetState state;
        state.setItemId(u"row"_s);
        state.componentComplete();
        QTRY_VERIFY(state.initialised());
        QVERIFY(state.inRow());
        QVERIFY(state.headerAboveRow());
        // In a row the header moves out of views into headerViews, which is why only the three
        // entries remain in views.
        QCOMPARE(state.headerViews().size(), 1);
        const QVariantList views = state.views();
        QCOMPARE(views.size(), 3);
        QCOMPARE(views[0].toMap().value(u"fraction"_s).toDouble(), 0.25);
        QCOMPARE(views[1].toMap().value(u"fraction"_s).toDouble(), 0.75);
        QCOMPARE(views[2].toMap().value(u"view"_s).toString(), u"../buttons/DeviceButtonLayout"_s);
        QCOMPARE(views[2].toMap().value(u"fraction"_s).toDouble(), 0.0);
    }

    // A horizontal group with one entry is stacked and shows no header.
    void horizontalGroupWithOneEntryIsStacked()
    {
        host->children(u"row"_s, {u"FA"_s});
        host->set(u"group::isHorizontal"_s, u"row"_s, u"true"_s);
        host->set(u"groupOrWidget::showHeader"_s, u"row"_s, u"true"_s);
        host->group(u"FA"_s, true, 1);
        GroupWidgetState state;
        state.setItemId(u"row"_s);
        state.componentComplete();
        QTRY_VERIFY(state.initialised());
        QVERIFY(!state.inRow());
        // A single entry cannot share a row. The header entry is also absent, even though
        // showHeader is true.
        QCOMPARE(describe(state.entries()), QStringList{u"group:FA"_s});
    }

    void zeroWeightsShareEqually()
    {
        host->children(u"row"_s, {u"FA"_s, u"FB"_s});
        host->set(u"group::isHorizontal"_s, u"row"_s, u"true"_s);
        // With both weights 0 the total is 0. Instead of dividing by it, the two groups split the
        // width evenly: 0.5 each.
        host->group(u"FA"_s, true, 0);
        host->group(u"FB"_s, true, 0);
        GroupWidgetState state;
        state.setItemId(u"row"_s);
        state.componentComplete();
        QTRY_VERIFY(state.initialised());
        QCOMPARE(state.views()[0].toMap().value(u"fraction"_s).toDouble(), 0.5);
    }

    void paddingNarrowsTheGroup_data()
    {
        QTest::addColumn<QString>("padding");
        QTest::addColumn<double>("factor");
        // The rows that narrow the group fit 1 - padding/50: 10 gives 0.8 and 2.5 gives 0.95. A
        // padding of 0, 50 or more, below 0, not a number, or absent leaves the width factor at 1.
        QTest::newRow("10") << u"10"_s << 0.8;
        QTest::newRow("2.5") << u"2.5"_s << 0.95;
        QTest::newRow("0") << u"0"_s << 1.0;
        QTest::newRow("50") << u"50"_s << 1.0;
        QTest::newRow("negative") << u"-5"_s << 1.0;
        QTest::newRow("unreadable") << u"wide"_s << 1.0;
        // A null string stands for a padding the host was never given a value for.
        QTest::newRow("missing") << QString() << 1.0;
    }

    void paddingNarrowsTheGroup()
    {
        QFETCH(QString, padding);
        QFETCH(double, factor);
        host->children(u"g"_s, {});
        host->set(u"group::padding"_s, u"g"_s, padding);
        GroupWidgetState state;
        state.setItemId(u"g"_s);
        state.componentComplete();
        QTRY_VERIFY(state.initialised());
        QCOMPARE(state.widthFactor(), factor);
    }

    void reinitialisingUnchangedChildrenDoesNotRebuild()
    {
        host->children(u"g"_s, {u"DA"_s, u"FG"_s});
        addItem(*host, u"DA"_s);
        addItem(*host, u"FG"_s);
        TestGroup state;
        state.setItemId(u"g"_s);
        state.componentComplete();
        QTRY_VERIFY(state.initialised());
        // The first initialisation goes from 0 to 2 entries and logs that change. The log check at
        // the end relies on clear dropping this line.
        QVERIFY(host->waitForLog(u"debug"_s, u"Group widget g contents changed, (0) -> (2) entries"_s));
        QSignalSpy rebuilt(&state, &AbstractWidgetState::rebuilt);
        QSignalSpy views(&state, &GroupWidgetState::viewsChanged);
        host->clear();
        // The child list is the same as before, so re-initialising must emit neither rebuilt nor
        // viewsChanged.
        wait(state.runInit());
        QCOMPARE(rebuilt.count(), 0);
        QCOMPARE(views.count(), 0);
        // Gives any queued logging time to arrive before the debug lines are checked.
        QTest::qWait(50);
        for (const QString &line : host->logs(u"debug"_s)) QVERIFY2(!line.contains(u"contents changed"_s), qPrintable(line));
    }

    // A re-initialisation that finds one more child adds its view's row; the
    // rows (and so the tiles) of the others stay.
    void aNewChildAddsOneRow()
    {
        host->children(u"g"_s, {u"DA"_s, u"FG"_s});
        addItem(*host, u"DA"_s);
        addItem(*host, u"FG"_s);
        addItem(*host, u"WC"_s);
        TestGroup state;
        state.setItemId(u"g"_s);
        state.componentComplete();
        QTRY_VERIFY(state.initialised());
        QCOMPARE(state.viewModel()->count(), 2);
        // Persistent indexes follow their rows through inserts and removals. That is how the test
        // sees that the existing rows were kept and not rebuilt.
        const QPersistentModelIndex run = state.viewModel()->index(0);
        const QPersistentModelIndex group = state.viewModel()->index(1);
        QSignalSpy inserted(state.viewModel(), &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(state.viewModel(), &QAbstractItemModel::rowsRemoved);
        QSignalSpy views(&state, &GroupWidgetState::viewsChanged);
        host->children(u"g"_s, {u"DA"_s, u"WC"_s, u"FG"_s});
        // Clears the cached directChildren answer for g, so the re-initialisation reads the new
        // list with WC.
        MC::clearCache(u"house::directChildren"_s, u"g"_s);
        wait(state.runInit());
        QCOMPARE(state.viewModel()->count(), 3);
        QCOMPARE(inserted.count(), 1);
        // The second argument of rowsInserted is the first new row. WC lands at row 1, between the
        // run and the group.
        QCOMPARE(inserted[0][1].toInt(), 1);
        QCOMPARE(removed.count(), 0);
        QCOMPARE(views.count(), 1);
        QCOMPARE(run.row(), 0);
        // The group's row moved from 1 to 2 by the insert, yet the index is still valid, so the
        // row was not removed and made anew.
        QCOMPARE(group.row(), 2);
        QCOMPARE(state.views()[1].toMap().value(u"view"_s).toString(), u"ClockWidget"_s);
    }

    // The rows follow the new list with the fewest rows made: views that
    // stay keep their rows, however they move, also when a view repeats.
    void viewRowsFollowTheList_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("insertedRows");
        QTest::addColumn<int>("removedRows");
        QTest::newRow("unchanged") << u"ab"_s << u"ab"_s << 0 << 0;
        QTest::newRow("one added in the middle") << u"ac"_s << u"abc"_s << 1 << 0;
        QTest::newRow("one gone") << u"abc"_s << u"ac"_s << 0 << 1;
        // A pure reordering moves rows and neither inserts nor removes any.
        QTest::newRow("reordered") << u"abc"_s << u"cab"_s << 0 << 0;
        QTest::newRow("a repeat gone") << u"aab"_s << u"ab"_s << 0 << 1;
        QTest::newRow("a repeat added") << u"ab"_s << u"aba"_s << 1 << 0;
        // Nothing is shared, so the single row is replaced: one removed and one inserted.
        QTest::newRow("replaced") << u"a"_s << u"b"_s << 1 << 1;
        // A null string gives an empty list, so both rows go.
        QTest::newRow("emptied") << u"ab"_s << QString() << 0 << 2;
    }

    void viewRowsFollowTheList()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(int, insertedRows);
        QFETCH(int, removedRows);
        ViewListModel model;
        model.setViews(viewsOf(before));
        QList<QPersistentModelIndex> rows;
        // The rows are taken before the change, so each can be checked afterwards against the view
        // it held.
        for (int row = 0; row < model.count(); ++row) rows << QPersistentModelIndex(model.index(row));
        int inserted = 0, removed = 0;
        // A single signal may cover several rows. The lambdas add last - first + 1 so the totals
        // count rows, not signals.
        connect(&model, &QAbstractItemModel::rowsInserted, this, [&](const QModelIndex &, int first, int last) { inserted += last - first + 1; });
        connect(&model, &QAbstractItemModel::rowsRemoved, this, [&](const QModelIndex &, int first, int last) { removed += last - first + 1; });
        QSignalSpy count(&model, &ViewListModel::countChanged);

        // setViews reports whether the list changed, which here is the same as whether the letters
        // differ.
        QCOMPARE(model.setViews(viewsOf(after)), before != after);
        QCOMPARE(model.views(), viewsOf(after));
        QCOMPARE(inserted, insertedRows);
        QCOMPARE(removed, removedRows);
        // countChanged fires only when the length changes. A reorder or a replacement of equal
        // length leaves it silent.
        QCOMPARE(count.count(), before.size() == after.size() ? 0 : 1);
        // Each row that stayed still holds the view it held.
        int kept = 0;
        for (int i = 0; i < rows.size(); ++i) {
            if (!rows[i].isValid()) continue;
            ++kept;
            QCOMPARE(rows[i].data(ViewListModel::TileRole), viewsOf(before)[i]);
        }
        // Every row removed makes exactly one of the persistent indexes invalid. All the others
        // stay valid.
        QCOMPARE(kept, int(before.size()) - removedRows);
        for (int row = 0; row < model.count(); ++row)
            QCOMPARE(model.data(model.index(row), ViewListModel::TileRole), viewsOf(after)[row]);
    }

    // Updates of the group only settle its visibility: no rebuild while it stays shown.
    void updatesRebuildOnlyOnVisibilityChange()
    {
        host->children(u"g"_s, {u"DA"_s});
        addItem(*host, u"DA"_s);
        // The group has dynamic visibility and starts out shown. A state update re-asks
        // dynamicallyVisible, which makes the count below 2: one for init and one for the update.
        host->set(u"topologyItem::hasDynamicVisibility"_s, u"g"_s, u"true"_s);
        host->set(u"topologyItem::dynamicallyVisible"_s, u"g"_s, u"true"_s);
        GroupWidgetState state;
        state.setItemId(u"g"_s);
        state.componentComplete();
        QTRY_VERIFY(state.initialised());
        QSignalSpy rebuilt(&state, &AbstractWidgetState::rebuilt);
        wait(Listeners::notifyStateUpdated(u"g__:__CHANGE"_s));
        QTRY_COMPARE(host->count(u"topologyItem::dynamicallyVisible"_s, u"g"_s), 2);
        // A short wait lets a rebuild that was wrongly scheduled show up before the spy is read.
        QTest::qWait(20);
        QCOMPARE(rebuilt.count(), 0);
        // Only this change of the answer, to hidden, should lead to a rebuild.
        host->set(u"topologyItem::dynamicallyVisible"_s, u"g"_s, u"false"_s);
        wait(Listeners::notifyStateUpdated(u"g__:__CHANGE"_s));
        QTRY_VERIFY(!state.isVisible());
        QCOMPARE(rebuilt.count(), 1);
    }

    void failingChildrenLeaveTheGroupEmpty()
    {
        // When the child query fails, init logs a warning and leaves the group with no entries and
        // no views.
        host->fail(u"house::directChildren"_s, u"g"_s);
        GroupWidgetState state;
        state.setItemId(u"g"_s);
        state.componentComplete();
        QVERIFY(host->waitForLog(u"warn"_s, u"GroupWidgetState g init failed"_s));
        QVERIFY(state.entries().isEmpty());
        QVERIFY(state.views().isEmpty());
    }
};

QTEST_MAIN(TestGroupWidget)
#include "test_group_widget.moc"
