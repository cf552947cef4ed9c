#pragma once

#include "utils/row_list_model.h"

#include <QQmlEngine>
#include <QVariant>

// Views as the tile factory describes them (the maps WidgetView takes), for
// a view that repeats them. Rows of views that stay keep their place, so
// the tiles of views that did not change are not made again.
class ViewListModel : public RowListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by a tile state")
public:
    // `tile`: the view's map; `fraction`: its share of a row's width (0: none).
    enum Role { TileRole = Qt::UserRole + 1, FractionRole };
    using RowListModel::RowListModel;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;
    [[nodiscard]] const QVariantList &views() const { return m_views; }

    // Removes the rows of views not in `views`, moves and inserts the rest.
    // False when the views were these already.
    bool setViews(const QVariantList &views) { return followRows(m_views, views); }

private:
    QVariantList m_views;
};
