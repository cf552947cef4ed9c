#include "abstract_widget.h"

#include <QPointer>

AbstractWidgetState::AbstractWidgetState(QObject *parent) : ItemViewState(parent) {}

QCoro::Task<void> AbstractWidgetState::init()
{
    QPointer<AbstractWidgetState> self(this);
    const QString id = itemId();
    if (!id.isEmpty()) {
        // Not called right away: the refresh below reads the first state.
        co_await watch(id, false);
        WidgetInfoPtr info = co_await WidgetInfo::from(id);
        if (!self) co_return;
        m_info = std::move(info);
    }
    co_await refresh();
}

QCoro::Task<void> AbstractWidgetState::refresh()
{
    QPointer<AbstractWidgetState> self(this);
    const bool changed = co_await followDynamicVisibility();
    if (!self) co_return;
    // One rebuild covers both reasons.
    if ((changed && m_rebuildOnVisibilityChange) || m_rebuildOnRefresh) rebuild();
}

void AbstractWidgetState::rebuild()
{
    ++m_revision;
    emit rebuilt();
}
