#pragma once

#include "model/info.h"
#include "widgets/abstract_widget.h"

#include <QList>
#include <QString>
#include <QVariant>

// A grid of web links, one device button each; a tap opens the link.
class LinksWidgetState : public AbstractWidgetState {
    Q_OBJECT
    QML_ELEMENT
    // Maps {name, icon, color, url} in order; announced only when the list changes.
    Q_PROPERTY(QVariantList links READ links NOTIFY linksChanged)
public:
    static constexpr int kSpacing = 8;
    static constexpr int kPadding = 5;

    explicit LinksWidgetState(QObject *parent = nullptr) : AbstractWidgetState(parent) {}

    [[nodiscard]] QVariantList links() const;
    [[nodiscard]] const QList<LinkInfo> &linkInfos() const { return m_links; }

    // As many columns of `buttonSize` as fit in `width`, at least one.
    Q_INVOKABLE [[nodiscard]] static int columnsFor(double width, int buttonSize);
    // The side of a square cell: the columns, their gaps and the padding in
    // `width`, never wider than width ÷ columns.
    Q_INVOKABLE [[nodiscard]] static double cellSize(double width, int columns);

    // Opens the link at `index` in the system's browser or mail program.
    Q_INVOKABLE void open(int index) const;

Q_SIGNALS:
    void linksChanged();

protected:
    [[nodiscard]] QCoro::Task<void> init() override;
    [[nodiscard]] bool requiresId() const override { return true; }

private:
    QList<LinkInfo> m_links;
};
