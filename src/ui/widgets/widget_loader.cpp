#include "widget_loader.h"

#include "utils/error_report.h"
#include "utils/errors.h"
#include "utils/log.h"
#include "widgets/widgets.h"

#include <QPointer>

void WidgetSource::setItemId(const QString &id)
{
    if (id == m_id) return;
    m_id = id;
    emit itemIdChanged();
    if (m_complete && !m_id.isEmpty()) runDetached(load(m_id));
}

void WidgetSource::componentComplete()
{
    m_complete = true;
    if (!m_id.isEmpty()) runDetached(load(m_id));
}

QCoro::Task<void> WidgetSource::load(QString id)
{
    QPointer<WidgetSource> self(this);
    WidgetInfoPtr info;
    try {
        info = co_await WidgetInfo::from(id);
    } catch (...) {
        Log::warn(QStringLiteral("Widget ") + id + QStringLiteral(" cannot be loaded: ") +
                  errorText(std::current_exception()));
        co_return;
    }
    // A later id wins over an answer for an earlier one.
    if (!self || self->m_id != id) co_return;
    m_views = Widgets::toVariantList(Widgets::buildWidget(*info, m_fullScreen));
    // Only a screen that shows the tile full screen has a button and title for it.
    if (m_fullScreen) {
        m_fab = Widgets::toVariant(Widgets::buildWidgetFab(*info));
        m_title = Widgets::toVariant(Widgets::buildWidgetScreenTitle(*info));
    }
    m_ready = true;
    emit loaded();
}
