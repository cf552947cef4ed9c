#pragma once

#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSizeF>

#include <optional>

// Reports the size of its child: after the child's first layout, and after
// every layout that changes it, `change` is emitted with the new size once the
// frame has been drawn. An unchanged size reports nothing. The item takes the
// child's size.
class MeasureSize : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    // The last size reported; invalid before the first.
    Q_PROPERTY(QSizeF oldSize READ oldSize NOTIFY oldSizeChanged)
public:
    explicit MeasureSize(QQuickItem *parent = nullptr);

    [[nodiscard]] QSizeF oldSize() const { return m_oldSize.value_or(QSizeF()); }

Q_SIGNALS:
    void change(QSizeF size);
    void oldSizeChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void updatePolish() override;

private:
    void watch(QQuickItem *child);
    void reportAfterFrame(QSizeF size);

    QPointer<QQuickItem> m_child;
    std::optional<QSizeF> m_oldSize;
};
