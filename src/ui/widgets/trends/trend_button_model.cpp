/*
 * Exposes the button column to QML as a flat list model. follow updates it through followRows
 * keyed by slot, so a row whose slot stays keeps its place while its name, icon or progress
 * changes.
 */
#include "trend_button_model.h"

// A flat list: any valid parent has no child rows.
int TrendButtonModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

QVariant TrendButtonModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size()) return {};
    const TrendButton &button = m_rows.at(index.row());
    switch (role) {
    case NameRole: return button.name;
    case IconRole: return button.icon;
    case FamilyRole: return button.family;
    case ProgressRole: return button.progress;
    default: return {};
    }
}

QHash<int, QByteArray> TrendButtonModel::roleNames() const
{
    return {{NameRole, "name"}, {IconRole, "icon"}, {FamilyRole, "family"}, {ProgressRole, "progress"}};
}

QStringList TrendButtonModel::names() const
{
    QStringList out;
    for (const TrendButton &button : m_rows) out.append(button.name);
    return out;
}

bool TrendButtonModel::follow(const QList<TrendButton> &next)
{
    return followRows(m_rows, next, &TrendButton::slot);
}
