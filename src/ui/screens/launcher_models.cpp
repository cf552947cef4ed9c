/*
 * Serves two flat lists to QML as list models: the launcher's configurations by ID and label, and
 * a controller page's connection choices. Each model reads rows from its own list, answers only
 * for top-level rows, and replaces its list through RowListModel's followRows.
 */
#include "launcher_models.h"

// ---- LauncherConfigModel

int LauncherConfigModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_entries.size()); }

QVariant LauncherConfigModel::data(const QModelIndex &index, int role) const
{
    // An invalid index, a row past count() or a role the model does not name gives an empty
    // QVariant.
    if (!index.isValid() || index.row() >= count()) return {};
    const Entry &entry = m_entries[index.row()];
    if (role == ConfigIdRole) return entry.first;
    if (role == LabelRole) return entry.second;
    return {};
}

QHash<int, QByteArray> LauncherConfigModel::roleNames() const { return {{ConfigIdRole, "configId"}, {LabelRole, "label"}}; }

void LauncherConfigModel::setEntries(const std::vector<Entry> &entries)
{
    // The vector is copied into a QList, and the ID member is handed to followRows as the key that
    // rows are matched by.
    followRows(m_entries, QList<Entry>(entries.begin(), entries.end()), &Entry::first);
}

// ---- ConnectionChoiceModel

int ConnectionChoiceModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_choices.size()); }

QVariant ConnectionChoiceModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count()) return {};
    const Choice &choice = m_choices[index.row()];
    switch (role) {
    case ConnectionRole: return choice.connection;
    case CaptionRole: return choice.caption;
    case CloudRole: return choice.cloud;
    default: return {};
    }
}

QHash<int, QByteArray> ConnectionChoiceModel::roleNames() const
{
    return {{ConnectionRole, "connection"}, {CaptionRole, "caption"}, {CloudRole, "cloud"}};
}
