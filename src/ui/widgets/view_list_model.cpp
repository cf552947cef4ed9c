/*
 * Serves a list of view maps to QML as rows. Each row gives the whole map under one role and the
 * map's fraction entry under another.
 */
#include "view_list_model.h"

int ViewListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_views.size()); }

QVariant ViewListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count()) return {};
    const QVariant &view = m_views[index.row()];
    switch (role) {
    case TileRole: return view;
    // A view without a fraction entry, or one that is not a map, reads as 0.0.
    case FractionRole: return view.toMap().value(QStringLiteral("fraction"), 0.0).toDouble();
    default: return {};
    }
}

QHash<int, QByteArray> ViewListModel::roleNames() const
{
    return {{TileRole, "tile"}, {FractionRole, "fraction"}};
}
