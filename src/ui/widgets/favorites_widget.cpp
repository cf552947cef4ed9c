/*
 * Keeps a tile's list of favourite ids matching the host and runs the dialog where favourites are
 * starred. refresh replaces the list with the host's answer, while setFavorite changes it locally
 * first and informs the host in the background. openDialog starts showDialog, which creates a
 * FavoritesTree, lets it fetch and parse the host's tree, and hands it to the popup as its "tree".
 * The tree flattens the host's nested JSON into depth-tagged rows, hides the rows under collapsed
 * nodes in nodes(), and sends star toggles back through the tile's state.
 */
#include "favorites_widget.h"

#include "model/host_answer.h"
#include "utils/error_report.h"
#include "ui/messages.h"
#include "ui/popups.h"
#include "utils/errors.h"
#include "utils/log.h"
#include "utils/mc.h"
#include "utils/translation.h"

#include <QJsonArray>
#include <QJsonObject>

QVariantList FavoritesWidgetState::selectButtons() const
{
    return {QVariantMap{{QStringLiteral("itemId"), itemId()},
                        {QStringLiteral("name"), TS(QStringLiteral("Select favorites"))},
                        {QStringLiteral("icon"), QStringLiteral("internal/playlist_edit.svg")}}};
}

QCoro::Task<void> FavoritesWidgetState::refresh()
{
    QPointer<FavoritesWidgetState> self(this);
    const QString id = itemId();
    const QStringList favorites = HostAnswer::idList(co_await MC::call(QStringLiteral("favoritesWidget::favorites"), id),
                                                     QStringLiteral("favoritesWidget::favorites"));
    if (!self) co_return;
    // The signal is emitted only when the list really differs, so bound views do not redraw on
    // every refresh.
    if (favorites != m_favorites) {
        m_favorites = favorites;
        emit favoritesChanged();
    }
    co_await AbstractWidgetState::refresh();
}

void FavoritesWidgetState::setFavorite(const QString &id, bool favorite)
{
    // Asking for the state the id already has does nothing, which also keeps duplicate ids out of
    // the list.
    if (favorite == m_favorites.contains(id)) return;
    if (favorite) m_favorites.append(id);
    else m_favorites.removeAll(id);
    emit favoritesChanged();
    // The host is told in the background; on failure the error is logged and shown, but the local
    // change stays until a refresh brings the host's list.
    runDetached([](QString id, bool favorite) -> QCoro::Task<void> {
        try {
            co_await MC::call(QStringLiteral("favorites::setFavorite"), id, MC::valueOf(favorite));
        } catch (...) {
            Log::warn(QStringLiteral("Favourite ") + id + QStringLiteral(" not changed: ") +
                      errorText(std::current_exception()));
            Messages::error(std::current_exception());
        }
    }(id, favorite));
}

void FavoritesWidgetState::openDialog(QQuickItem *context) { runDetached(showDialog(context)); }

QCoro::Task<void> FavoritesWidgetState::showDialog(QPointer<QQuickItem> context)
{
    QPointer<FavoritesWidgetState> self(this);
    const PopupContext from(context);
    // The tree is parented to the tile, so it goes with the tile if the tile is deleted during the
    // fetch; the QPointer notices that.
    QPointer<FavoritesTree> tree = new FavoritesTree(this);
    // This gives the tree its m_state, through which its toggles reach this tile.
    tree->setProperty("favoritesState", QVariant::fromValue(this));
    const bool loaded = co_await tree->fetch();
    // Either the tile or the tree may have been deleted while the host answered.
    if (!self || !tree) co_return;
    // Deleted with the dialog, or here when there is none.
    std::unique_ptr<QObject> owned(tree.data());
    // Returning here destroys the tree through owned.
    if (!loaded) co_return;
    // The tile may have gone while the tree loaded: then so has its route, and nothing opens.
    QObject *dialog = Popups::open(from, QUrl(QStringLiteral("qrc:/Veltrano/widgets/FavoritesDialog.qml")),
                                   std::move(owned), "tree", {}, QStringLiteral("the favourites dialog"));
    // owned has already been moved into Popups::open, so nothing is left to delete here when no
    // dialog opens.
    if (!dialog) co_return;
    // m_dialog is a QPointer, so it becomes null again once the dialog is deleted.
    m_dialog = dialog;
    emit dialogOpened();
}

// FavoritesTree

namespace {
// Walks the nodes in pre-order, adding each node before its children at one level deeper; for
// example A with child B, then C, gives A at 0, B at 1, C at 0.
void readNodes(const QJsonArray &array, int depth, QList<FavoriteNode> &out)
{
    const QString what = QStringLiteral("Favorites tree node");
    for (const QJsonValue &value : array) {
        const QJsonObject object = HostAnswer::object(value, what);
        FavoriteNode node;
        node.id = HostAnswer::text(object, QStringLiteral("id"), what);
        node.name = HostAnswer::text(object, QStringLiteral("name"), what);
        // A node is a group only when its type is exactly "DeviceGroup"; a missing type gives
        // false.
        node.group = HostAnswer::optionalText(object, QStringLiteral("type"), what) == QLatin1String("DeviceGroup");
        node.value = HostAnswer::optionalText(object, QStringLiteral("value"), what);
        node.depth = depth;
        const QJsonValue children = object.value(QStringLiteral("children"));
        if (!children.isUndefined() && !children.isNull() && !children.isArray())
            throw VeltranoError(what + QStringLiteral(" has children that are not a list"));
        // A missing, null or empty children list means no children, so the row gets nothing to
        // expand.
        node.hasChildren = children.isArray() && !children.toArray().isEmpty();
        out.append(node);
        if (children.isArray()) readNodes(children.toArray(), depth + 1, out);
    }
}
} // namespace

QList<FavoriteNode> FavoritesTree::parseTree(const QString &json)
{
    const QString what = QStringLiteral("favorites::tree");
    // The answer must be an object with a children array; anything else throws VeltranoError.
    const QJsonObject root = HostAnswer::object(HostAnswer::parseJson(json, what), what);
    const QJsonValue children = root.value(QStringLiteral("children"));
    if (!children.isArray()) throw VeltranoError(what + QStringLiteral(" has no list of children"));
    QList<FavoriteNode> nodes;
    readNodes(children.toArray(), 0, nodes);
    return nodes;
}

QString FavoritesTree::title(const FavoriteNode &node)
{
    // Only a null value leaves out the brackets; an empty value gives "NAME ()". For example
    // "Lamp" with "On" gives "Lamp (On)".
    if (node.value.isNull()) return node.name;
    return node.name + QStringLiteral(" (") + node.value + u')';
}

QVariantList FavoritesTree::nodes() const
{
    QVariantList out;
    // A collapsed node hides everything deeper until the next node at its depth or above.
    int hiddenBelow = -1;
    for (qsizetype i = 0; i < m_nodes.size(); ++i) {
        const FavoriteNode &n = m_nodes[i];
        // For example, rows A (depth 0, collapsed), B (1), C (2), D (0): B and C are skipped
        // because they are deeper than 0, and D is shown again.
        if (hiddenBelow >= 0 && n.depth > hiddenBelow) continue;
        hiddenBelow = -1;
        // row is the index in m_nodes, not the position among the shown rows, so toggleExpanded
        // gets the right entry even when rows above are hidden.
        out.append(QVariantMap{{QStringLiteral("row"), int(i)},
                               {QStringLiteral("id"), n.id},
                               {QStringLiteral("title"), title(n)},
                               {QStringLiteral("group"), n.group},
                               {QStringLiteral("depth"), n.depth},
                               {QStringLiteral("hasChildren"), n.hasChildren},
                               {QStringLiteral("expanded"), m_expanded.value(i, true)},
                               {QStringLiteral("favorite"), m_state && m_state->isFavorite(n.id)}});
        // A shown row that is itself collapsed starts a new hidden range at its own depth.
        if (!m_expanded.value(i, true)) hiddenBelow = n.depth;
    }
    return out;
}

QCoro::Task<bool> FavoritesTree::fetch()
{
    QPointer<FavoritesTree> self(this);
    try {
        const QString json = co_await MC::call(QStringLiteral("favorites::tree"));
        // A parse error jumps to the catch below, so m_nodes and m_loaded keep their old values.
        QList<FavoriteNode> nodes = parseTree(json);
        if (!self) co_return false;
        m_nodes = std::move(nodes);
        // Each fetch expands every node again and drops earlier collapse states.
        m_expanded = QList<bool>(m_nodes.size(), true);
        m_loaded = true;
        emit nodesChanged();
        co_return true;
    } catch (...) {
        Log::warn(QStringLiteral("Favourites tree not loaded: ") + errorText(std::current_exception()));
        Messages::error(std::current_exception());
    }
    co_return false;
}

void FavoritesTree::toggle(const QString &id)
{
    if (!m_state) return;
    // The change goes through the tile's state so that both its list and the host are updated;
    // nodesChanged then makes the view read the new star flags.
    m_state->setFavorite(id, !m_state->isFavorite(id));
    emit nodesChanged();
}

void FavoritesTree::toggleExpanded(int row)
{
    // Rows outside m_expanded, which has one entry per node, are ignored.
    if (row < 0 || row >= m_expanded.size()) return;
    m_expanded[row] = !m_expanded[row];
    emit nodesChanged();
}

void FavoritesTree::loadDefault()
{
    // Nothing here is updated by the call; a failure is only logged and shown.
    runDetached([]() -> QCoro::Task<void> {
        try {
            co_await MC::call(QStringLiteral("favorites::loadDefault"));
        } catch (...) {
            Log::warn(QStringLiteral("Default favourites not loaded: ") + errorText(std::current_exception()));
            Messages::error(std::current_exception());
        }
    }());
}
