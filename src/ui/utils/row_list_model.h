#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QQmlEngine>

#include <functional>

// A list model whose rows follow a new list by removing, moving and inserting
// rows, never by a reset: the view keeps the delegates of rows that stay. A
// subclass holds its QList and gives data() and roleNames(); `followRows`
// brings the list to the new one and says whether anything changed.
class RowListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    using QAbstractListModel::QAbstractListModel;

    [[nodiscard]] int count() const { return rowCount(); }

Q_SIGNALS:
    void countChanged();

protected:
    // Rows are the same row when their keys are equal (by default, when the values are): a row
    // that stays keeps its place in the view, and when its value changed it is replaced in place
    // (dataChanged). Equal keys may repeat: each new row takes the first match at or after it.
    template <class T, class KeyOf = std::identity>
    bool followRows(QList<T> &rows, const QList<T> &next, KeyOf keyOf = {});
};

template <class T, class KeyOf>
bool RowListModel::followRows(QList<T> &rows, const QList<T> &next, KeyOf keyOf)
{
    if (rows == next) return false;
    const int before = int(rows.size());
    const auto keyAt = [&](const QList<T> &list, qsizetype i) { return std::invoke(keyOf, list[i]); };
    const auto findKey = [&](const QList<T> &list, const auto &key, qsizetype from) -> qsizetype {
        for (qsizetype i = from; i < list.size(); ++i)
            if (keyAt(list, i) == key) return i;
        return -1;
    };
    for (qsizetype row = rows.size() - 1; row >= 0; --row) {
        if (findKey(next, keyAt(rows, row), 0) >= 0) continue;
        beginRemoveRows({}, int(row), int(row));
        rows.removeAt(row);
        endRemoveRows();
    }
    for (qsizetype row = 0; row < next.size(); ++row) {
        const qsizetype at = findKey(rows, keyAt(next, row), row);
        if (at < 0) {
            beginInsertRows({}, int(row), int(row));
            rows.insert(row, next[row]);
            endInsertRows();
            continue;
        }
        if (at > row) {
            beginMoveRows({}, int(at), int(at), {}, int(row));
            rows.move(at, row);
            endMoveRows();
        }
        if (!(rows[row] == next[row])) {
            rows[row] = next[row];
            emit dataChanged(index(int(row)), index(int(row)));
        }
    }
    // Repeats of a key that now occurs fewer times.
    if (rows.size() > next.size()) {
        beginRemoveRows({}, int(next.size()), int(rows.size()) - 1);
        rows.erase(rows.begin() + next.size(), rows.end());
        endRemoveRows();
    }
    if (rows.size() != before) emit countChanged();
    return true;
}
