// The favourites tile and its tree: the list read at every update, the
// select button, the tree read from the host with checked types (nested
// nodes, values after names, groups), starring and unstarring, collapsing,
// and "Load default".
#include "test_widgets_fixture.h"

#include "model/gc.h"
#include "model/listeners.h"
#include "utils/errors.h"
#include "utils/mc.h"
#include "wait_task.h"
#include "widgets/favorites_widget.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {
// A group holding two devices, then one top-level device. The group's value is null, and the
// temperature node has an empty children list.
const QString kTree = uR"({"children": [
  {"id": "living", "name": "Living room", "type": "DeviceGroup", "value": null, "children": [
    {"id": "lamp", "name": "Lamp", "type": "BinaryDevice", "value": "On"},
    {"id": "temp", "name": "Temperature", "type": "AnalogDevice", "value": "21.5 °C", "children": []}
  ]},
  {"id": "pump", "name": "Heat pump", "type": "EnumDevice", "value": "Eco"}
]})"_s;

// Renders each node as two spaces per depth level, its title, then " [group]" or, for favourites,
// " *". A node marked as a group never gets the star.
QStringList titles(const QVariantList &nodes)
{
    QStringList out;
    for (const QVariant &n : nodes) {
        const QVariantMap m = n.toMap();
        out << QString(m.value(u"depth"_s).toInt() * 2, u' ') + m.value(u"title"_s).toString() +
                   (m.value(u"group"_s).toBool() ? u" [group]"_s : (m.value(u"favorite"_s).toBool() ? u" *"_s : u""_s));
    }
    return out;
}
} // namespace

class TestFavorites : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ItemHost> host;

private slots:
    void init()
    {
        host = ItemHost::start();
    }

    void cleanup() { host.reset(); }

    void readsTheTree()
    {
        // parseTree flattens depth-first: the group, its children at depth 1, then the next
        // top-level node at depth 0. A title appends its value in parentheses when one is present.
        const QList<FavoriteNode> nodes = FavoritesTree::parseTree(kTree);
        QCOMPARE(nodes.size(), 4);
        QCOMPARE(FavoritesTree::title(nodes[0]), u"Living room"_s);
        QVERIFY(nodes[0].group && nodes[0].hasChildren);
        QCOMPARE(FavoritesTree::title(nodes[1]), u"Lamp (On)"_s);
        QCOMPARE(nodes[1].depth, 1);
        // An empty children list still leaves hasChildren false.
        QVERIFY(!nodes[2].hasChildren);
        QCOMPARE(nodes[3].depth, 0);
    }

    // Every row must make parseTree throw VeltranoError. This covers a null string, broken JSON,
    // an array, missing or non-list children, a non-object node, a missing name, a numeric id or
    // value, and non-list nested children.
    void refusesOtherShapes_data()
    {
        QTest::addColumn<QString>("json");
        QTest::newRow("null") << QString();
        QTest::newRow("not JSON") << u"{"_s;
        QTest::newRow("an array") << u"[]"_s;
        QTest::newRow("no children") << u"{}"_s;
        QTest::newRow("children not a list") << uR"({"children": {}})"_s;
        QTest::newRow("node not an object") << uR"({"children": [1]})"_s;
        QTest::newRow("name missing") << uR"({"children": [{"id": "a"}]})"_s;
        QTest::newRow("id a number") << uR"({"children": [{"id": 1, "name": "a"}]})"_s;
        QTest::newRow("value a number") << uR"({"children": [{"id": "a", "name": "a", "value": 3}]})"_s;
        QTest::newRow("nested children not a list")
            << uR"({"children": [{"id": "a", "name": "a", "children": "b"}]})"_s;
    }

    void refusesOtherShapes()
    {
        QFETCH(QString, json);
        QVERIFY_THROWS_EXCEPTION(VeltranoError, (void)FavoritesTree::parseTree(json));
    }

    void starsAndUnstars()
    {
        // The favourites of item "fav" are read when componentComplete runs; QTRY waits because
        // that read is asynchronous.
        host->set(u"favoritesWidget::favorites"_s, u"fav"_s, uR"(["lamp"])"_s);
        host->setAny(u"favorites::tree"_s, kTree);
        FavoritesWidgetState state;
        state.setItemId(u"fav"_s);
        state.componentComplete();
        QTRY_VERIFY(state.initialised());
        QCOMPARE(state.favorites(), QStringList{u"lamp"_s});
        QCOMPARE(state.selectButtons().first().toMap().value(u"icon"_s).toString(), u"internal/playlist_edit.svg"_s);

        FavoritesTree tree;
        // The tree takes the widget state through this property and marks its favourites from it.
        tree.setProperty("favoritesState", QVariant::fromValue(&state));
        QVERIFY(waitTask(tree.fetch()));
        QCOMPARE(titles(tree.nodes()), (QStringList{u"Living room [group]"_s, u"  Lamp (On) *"_s,
                                                    u"  Temperature (21.5 °C)"_s, u"Heat pump (Eco)"_s}));
        // toggle updates the state's list and the visible nodes at once. It then sends setFavorite
        // with id and "true" or "false", one call per toggle and in toggle order.
        tree.toggle(u"temp"_s);
        tree.toggle(u"lamp"_s);
        QCOMPARE(state.favorites(), QStringList{u"temp"_s});
        QCOMPARE(titles(tree.nodes())[1], u"  Lamp (On)"_s);
        QTRY_COMPARE(host->count(u"favorites::setFavorite"_s), 2);
        QCOMPARE(host->calls()[host->calls().size() - 2].args, (QStringList{u"temp"_s, u"true"_s}));
        QCOMPARE(host->calls().last().args, (QStringList{u"lamp"_s, u"false"_s}));

        // Collapsing a node hides what is below it.
        tree.toggleExpanded(0);
        QCOMPARE(titles(tree.nodes()), (QStringList{u"Living room [group]"_s, u"Heat pump (Eco)"_s}));
        tree.toggleExpanded(0);
        QCOMPARE(tree.nodes().size(), 4);

        tree.loadDefault();
        QTRY_COMPARE(host->count(u"favorites::loadDefault"_s), 1);
    }

    void reloadsAtEveryUpdate()
    {
        host->set(u"favoritesWidget::favorites"_s, u"fav"_s, uR"(["a"])"_s);
        FavoritesWidgetState state;
        state.setItemId(u"fav"_s);
        state.componentComplete();
        QTRY_VERIFY(state.initialised());
        host->set(u"favoritesWidget::favorites"_s, u"fav"_s, uR"(["a", "b"])"_s);
        // A state update for this item triggers a new read of its favourites, which arrives
        // asynchronously.
        waitTask(Listeners::notifyStateUpdated(u"fav__:__CHANGE"_s));
        QTRY_COMPARE(state.favorites(), (QStringList{u"a"_s, u"b"_s}));
        // A wrong answer keeps what was shown.
        host->set(u"favoritesWidget::favorites"_s, u"fav"_s, u"{}"_s);
        waitTask(Listeners::notifyStateUpdated(u"fav__:__CHANGE"_s));
        // An object instead of a list is rejected with a warning, and the previous list stays
        // shown.
        QVERIFY(host->waitForLog(u"warn"_s, u"refresh failed"_s));
        QCOMPARE(state.favorites(), (QStringList{u"a"_s, u"b"_s}));
    }
};

QTEST_MAIN(TestFavorites)
#include "test_favorites.moc"
