#include "launcher_models.h"

#include <algorithm>

// ---- LauncherConfigModel

int LauncherConfigModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : count(); }

QVariant LauncherConfigModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count()) return {};
    const Entry &entry = m_entries[index.row()];
    if (role == ConfigIdRole) return entry.first;
    if (role == LabelRole) return entry.second;
    return {};
}

QHash<int, QByteArray> LauncherConfigModel::roleNames() const { return {{ConfigIdRole, "configId"}, {LabelRole, "label"}}; }

void LauncherConfigModel::setEntries(const std::vector<Entry> &entries)
{
    const int before = count();
    const auto holds = [&entries](const QString &id) {
        return std::any_of(entries.begin(), entries.end(), [&id](const Entry &e) { return e.first == id; });
    };
    for (int row = count() - 1; row >= 0; --row) {
        if (holds(m_entries[row].first)) continue;
        beginRemoveRows({}, row, row);
        m_entries.removeAt(row);
        endRemoveRows();
    }
    for (int row = 0; row < int(entries.size()); ++row) {
        const Entry &entry = entries[size_t(row)];
        const auto it = std::find_if(m_entries.begin(), m_entries.end(), [&entry](const Entry &e) { return e.first == entry.first; });
        const int at = it == m_entries.end() ? -1 : int(it - m_entries.begin());
        if (at < 0) {
            beginInsertRows({}, row, row);
            m_entries.insert(row, entry);
            endInsertRows();
            continue;
        }
        if (at != row) {
            beginMoveRows({}, at, at, {}, row);
            m_entries.move(at, row);
            endMoveRows();
        }
        if (m_entries[row].second != entry.second) {
            m_entries[row].second = entry.second;
            emit dataChanged(index(row), index(row), {LabelRole});
        }
    }
    if (count() != before) emit countChanged();
}

// ---- ConnectionChoiceModel

int ConnectionChoiceModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : count(); }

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

void ConnectionChoiceModel::setChoices(const QList<Choice> &choices)
{
    if (m_choices == choices) return;
    const int before = count();
    beginResetModel();
    m_choices = choices;
    endResetModel();
    if (count() != before) emit countChanged();
}
