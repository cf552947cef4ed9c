#pragma once

#include "utils/row_list_model.h"

#include <QList>
#include <QQmlEngine>
#include <QString>

// One place of a trend tile's button column and what it shows now: `slot`
// stays while `name` (the action a tap runs), the icon and the progress ring
// follow the tile (refresh becomes busy while the tile loads).
struct TrendButton {
    QString slot;
    QString name;
    QString icon;
    QString family;
    bool progress = false;

    bool operator==(const TrendButton &) const = default;
};

// The button column's rows, one per slot. A slot keeps its row when what it
// shows changes, so the view keeps its button: a press that began before the
// tile started loading still ends in a tap on the same button.
class TrendButtonModel : public RowListModel {
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role { NameRole = Qt::UserRole + 1, IconRole, FamilyRole, ProgressRole };

    using RowListModel::RowListModel;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] const QList<TrendButton> &rows() const { return m_rows; }
    [[nodiscard]] QStringList names() const;
    // Whether anything changed.
    bool follow(const QList<TrendButton> &next);

private:
    QList<TrendButton> m_rows;
};
