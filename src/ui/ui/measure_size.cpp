/*
 * Tracks one child at a time and turns its geometry changes into one report per settled layout.
 * Width and height changes request a polish. updatePolish copies the child's size into this item's
 * implicit size and, when the size differs from the last one, emits change once the next frame is
 * swapped. The first child added is watched; when it is removed, the watch moves to the first
 * remaining child.
 */
#include "measure_size.h"

#include <QQuickWindow>

#include <memory>

MeasureSize::MeasureSize(QQuickItem *parent) : QQuickItem(parent) {}

void MeasureSize::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemChildAddedChange && !m_child) watch(value.item);
    if (change == ItemChildRemovedChange && value.item == m_child) {
        const auto children = childItems();
        watch(children.isEmpty() ? nullptr : children.constFirst());
    }
}

void MeasureSize::watch(QQuickItem *child)
{
    if (m_child) disconnect(m_child, nullptr, this, nullptr);
    m_child = child;
    if (!child) return;
    // Sizes are compared once layout has settled, not at every intermediate step.
    connect(child, &QQuickItem::widthChanged, this, &QQuickItem::polish);
    connect(child, &QQuickItem::heightChanged, this, &QQuickItem::polish);
    polish();
}

void MeasureSize::updatePolish()
{
    if (!m_child) return;
    const QSizeF size = m_child->size();
    setImplicitSize(size.width(), size.height());
    // The implicit size is set before this check, so it follows the child even when nothing is
    // reported.
    if (m_oldSize && *m_oldSize == size) return;
    m_oldSize = size;
    emit oldSizeChanged();
    reportAfterFrame(size);
}

void MeasureSize::reportAfterFrame(QSizeF size)
{
    QQuickWindow *w = window();
    if (!w) {
        // Without a window no frame will be swapped, so the report is only deferred to the event
        // loop.
        QMetaObject::invokeMethod(this, [this, size] { emit change(size); }, Qt::QueuedConnection);
        return;
    }
    // frameSwapped may come from the render thread: the report is posted back here.
    struct Once {
        QMetaObject::Connection connection;
        bool done = false;
    };
    // Shared by the connection and its lambda so the lambda can disconnect itself. The done flag
    // stops a second frameSwapped, queued before the disconnect, from reporting twice.
    auto once = std::make_shared<Once>();
    once->connection = connect(
        w, &QQuickWindow::frameSwapped, this,
        [this, size, once] {
            QObject::disconnect(once->connection);
            if (once->done) return;
            once->done = true;
            emit change(size);
        },
        Qt::QueuedConnection);
    // Requests a frame so that frameSwapped arrives even when nothing else would redraw.
    w->update();
}
