/*
 * Shows a tile of a kind with no view of its own by its name and type, fetched on each refresh,
 * with the name translated.
 */
#include "placeholder_widget.h"

#include "model/type.h"
#include "utils/mc.h"
#include "utils/translation.h"

#include <QPointer>

QString PlaceholderWidgetState::title() const
{
    // Until a refresh sets m_type, the kind set from QML stands in. Example: name "Hall" and type
    // "Lamp" give "Hall (Lamp)".
    const QString type = m_type.isEmpty() ? m_kind : m_type;
    if (m_name.isEmpty()) return type;
    return m_name + QStringLiteral(" (") + type + u')';
}

QCoro::Task<void> PlaceholderWidgetState::refresh()
{
    QPointer<PlaceholderWidgetState> self(this);
    const QString id = itemId();
    if (!id.isEmpty()) {
        const QString rawName = co_await MC::callCached(QStringLiteral("topologyItem::name"), id);
        const QString name = co_await Translation::of(rawName);
        const QString type = co_await Type::ofItem(id);
        if (!self) co_return;
        m_name = name;
        m_type = type;
    }
    co_await AbstractWidgetState::refresh();
}
