#pragma once

#include "widgets/abstract_widget.h"

// A tile whose kind is drawn by a later release shows the item's name and
// type, and otherwise lives like any tile.
class PlaceholderWidgetState : public AbstractWidgetState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString kind MEMBER m_kind NOTIFY kindChanged)
    Q_PROPERTY(QString title READ title NOTIFY rebuilt)
public:
    explicit PlaceholderWidgetState(QObject *parent = nullptr) : AbstractWidgetState(parent) {}

    // "NAME (TYPE)", or the kind alone before the host has answered.
    [[nodiscard]] QString title() const;

Q_SIGNALS:
    void kindChanged();

protected:
    [[nodiscard]] QCoro::Task<void> refresh() override;

private:
    QString m_kind;
    QString m_name;
    QString m_type;
};
