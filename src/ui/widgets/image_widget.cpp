/*
 * Backs an image tile. Each refresh() asks the host for the padding flag and the item's image
 * resource, and for a resource also its local file and its own path. All results are stored
 * together, only after the state is checked to still exist.
 */
#include "image_widget.h"

#include "model/enum_names.h"
#include "utils/mc.h"

#include <QPointer>

QString ImageWidgetState::size() const
{
    // Without info the tile reports DEFAULT.
    const auto size = info() ? info()->size() : std::nullopt;
    return nameOf(size.value_or(WidgetSize::DEFAULT));
}

bool ImageWidgetState::isVector(const QString &resourcePath)
{
    return resourcePath.toLower().endsWith(QStringLiteral(".svg"));
}

QCoro::Task<void> ImageWidgetState::refresh()
{
    QPointer<ImageWidgetState> self(this);
    const QString id = itemId();
    // Padding goes through the cache; the image resource is asked afresh on every update.
    const QString padding = co_await MC::callCached(QStringLiteral("imageWidget::padding"), id);
    const QString resource = co_await MC::call(QStringLiteral("imageWidget::getImage"), id);
    QString path;
    bool vector = false;
    if (!resource.isNull()) {
        path = co_await MC::callCached(QStringLiteral("resources::getFile"), resource);
        const QString own = co_await MC::callCached(QStringLiteral("resources::path"), resource);
        // The drawing test uses the resource's own path, not the name of the local file.
        vector = isVector(own);
    }
    if (!self) co_return;
    // Any answer other than exactly "true" leaves the tile unpadded.
    m_padded = padding == QLatin1String("true");
    m_path = path;
    m_vector = vector;
    co_await AbstractWidgetState::refresh();
}
