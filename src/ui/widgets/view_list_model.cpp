#include "view_list_model.h"

int ViewListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : count(); }

QVariant ViewListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count()) return {};
    const QVariant &view = m_views[index.row()];
    switch (role) {
    case TileRole: return view;
    case FractionRole: return view.toMap().value(QStringLiteral("fraction"), 0.0).toDouble();
    default: return {};
    }
}

QHash<int, QByteArray> ViewListModel::roleNames() const
{
    return {{TileRole, "tile"}, {FractionRole, "fraction"}};
}

bool ViewListModel::setViews(const QVariantList &views)
{
    if (views == m_views) return false;
    const int before = count();
    for (int row = count() - 1; row >= 0; --row) {
        if (views.contains(m_views[row])) continue;
        beginRemoveRows({}, row, row);
        m_views.removeAt(row);
        endRemoveRows();
    }
    for (int row = 0; row < views.size(); ++row) {
        // Equal views may repeat: each row takes the first match at or after it.
        const qsizetype at = row < count() ? m_views.indexOf(views[row], row) : -1;
        if (at == row) continue;
        if (at > row) {
            beginMoveRows({}, int(at), int(at), {}, row);
            m_views.move(at, row);
            endMoveRows();
        } else {
            beginInsertRows({}, row, row);
            m_views.insert(row, views[row]);
            endInsertRows();
        }
    }
    // Repeats of a view that now occurs fewer times.
    if (count() > views.size()) {
        beginRemoveRows({}, int(views.size()), count() - 1);
        m_views.resize(views.size());
        endRemoveRows();
    }
    if (count() != before) emit countChanged();
    return true;
}
