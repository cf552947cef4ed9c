#pragma once

#include "utils/row_list_model.h"

#include <QList>
#include <QQmlEngine>
#include <QString>

#include <utility>
#include <vector>

// The configuration list of the launcher, in the host's order: one row per
// configuration with its ID and label. A new list keeps the rows of the
// configurations it still holds, so a refresh while shown rebuilds no card
// that stayed.
class LauncherConfigModel : public RowListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the launcher session")
public:
    enum Role { ConfigIdRole = Qt::UserRole + 1, LabelRole };
    using Entry = std::pair<QString, QString>; // ID, label
    using RowListModel::RowListModel;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;
    [[nodiscard]] const QList<Entry> &entries() const { return m_entries; }

    void setEntries(const std::vector<Entry> &entries);

private:
    QList<Entry> m_entries;
};

// The connection switch of a controller page: one row per connection type
// the user may choose, with its caption and whether it is a cloud.
class ConnectionChoiceModel : public RowListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by a launcher page")
public:
    enum Role { ConnectionRole = Qt::UserRole + 1, CaptionRole, CloudRole };
    struct Choice {
        int connection = 0;
        QString caption;
        bool cloud = false;
        bool operator==(const Choice &) const = default;
    };
    using RowListModel::RowListModel;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;
    [[nodiscard]] const QList<Choice> &choices() const { return m_choices; }

    // Nothing changes for the same choices: the switch keeps its buttons.
    void setChoices(const QList<Choice> &choices) { followRows(m_choices, choices); }

private:
    QList<Choice> m_choices;
};
