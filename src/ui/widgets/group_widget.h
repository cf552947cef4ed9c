#pragma once

#include "widgets/abstract_widget.h"
#include "widgets/view_list_model.h"

#include <QColor>
#include <QList>
#include <QStringList>
#include <QVariant>

// The tile of a group: the group's children sorted into entries (widget
// tiles, runs of device buttons, nested flat groups), stacked, or side by
// side by weight for a horizontal group. Entries are computed once, at
// initialisation; updates of the group only settle its visibility.
class GroupWidgetState : public AbstractWidgetState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool listMode READ listMode NOTIFY rebuilt)
    Q_PROPERTY(bool horizontal READ horizontal NOTIFY rebuilt)
    Q_PROPERTY(bool headerAboveRow READ headerAboveRow NOTIFY rebuilt)
    // Side by side: a horizontal group with more than one entry.
    Q_PROPERTY(bool inRow READ inRow NOTIFY rebuilt)
    Q_PROPERTY(double padding READ padding NOTIFY rebuilt)
    // The share of the available width the group takes, centred.
    Q_PROPERTY(double widthFactor READ widthFactor NOTIFY rebuilt)
    Q_PROPERTY(QVariant backgroundColor READ backgroundColor NOTIFY rebuilt)
    // One row per view: {view, itemId, ...}; nested groups carry their share
    // of a row's width as `fraction`, button runs their `devices`. Views
    // that stay when the entries change keep their rows (and tiles).
    Q_PROPERTY(ViewListModel *views READ viewModel CONSTANT)
    // The header over a row of entries.
    Q_PROPERTY(ViewListModel *headerViews READ headerViewModel CONSTANT)
public:
    explicit GroupWidgetState(QObject *parent = nullptr);

    [[nodiscard]] bool listMode() const { return m_listMode; }
    [[nodiscard]] bool horizontal() const { return m_horizontal; }
    [[nodiscard]] bool headerAboveRow() const { return m_headerAboveRow; }
    [[nodiscard]] bool inRow() const { return m_horizontal && m_entries.size() > 1; }
    [[nodiscard]] double padding() const { return m_padding; }
    [[nodiscard]] double widthFactor() const { return widthFactorFor(m_padding); }
    [[nodiscard]] QVariant backgroundColor() const;
    [[nodiscard]] const QList<TopologyInfoPtr> &entries() const { return m_entries; }
    [[nodiscard]] ViewListModel *viewModel() { return &m_views; }
    [[nodiscard]] ViewListModel *headerViewModel() { return &m_headerViews; }
    [[nodiscard]] QVariantList views() const { return m_views.views(); }
    [[nodiscard]] QVariantList headerViews() const { return m_headerViews.views(); }

    // 1 − 2 × padding ÷ 100 for a padding strictly between 0 and 50, else 1.
    [[nodiscard]] static double widthFactorFor(double padding);

    // The children resolved through shortcut chains, in order, without the
    // ones whose shortcut target is statically hidden.
    [[nodiscard]] static QCoro::Task<QStringList> resolveChildren(QStringList children);
    // The entries of a group's resolved children.
    [[nodiscard]] static QCoro::Task<QList<TopologyInfoPtr>> sortIntoEntries(QString groupId, QStringList queue);

Q_SIGNALS:
    // The rows of either model changed.
    void viewsChanged();

protected:
    [[nodiscard]] QCoro::Task<void> init() override;
    [[nodiscard]] bool requiresId() const override { return true; }

private:
    void takeEntries(QList<TopologyInfoPtr> entries, WidgetInfoPtr header);

    bool m_headerAboveRow = false;
    bool m_listMode = false;
    bool m_horizontal = false;
    double m_padding = 0;
    std::optional<QColor> m_backgroundColor;
    QList<TopologyInfoPtr> m_entries;
    WidgetInfoPtr m_header; // the header description of a horizontal group
    ViewListModel m_views;
    ViewListModel m_headerViews;
};
