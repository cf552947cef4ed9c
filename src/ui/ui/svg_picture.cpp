/*
 * A QML item that turns svgText or source into an SvgSource, gets the parsed drawing and rendered
 * image from SvgCache, and hands the image to the scene graph. Source changes go through reload,
 * which sets the implicit size and ready; tint, size and window changes only polish. updatePolish
 * renders at the device-pixel size and bumps a version when the image changes, and updatePaintNode
 * passes the image and versions to updateImageNode.
 */
#include "svg_picture.h"
#include "image_node.h"

#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>
#include <QSvgRenderer>

#include <cmath>

SvgPicture::SvgPicture(QQuickItem *parent) : QQuickItem(parent) { setFlag(ItemHasContents); }

void SvgPicture::setSource(const QUrl &source)
{
    if (m_source == source) return;
    m_source = source;
    emit sourceChanged();
    reload();
}

void SvgPicture::setSvgText(const QString &text)
{
    if (m_svgText == text) return;
    m_svgText = text;
    emit svgTextChanged();
    reload();
}

void SvgPicture::setTint(const QColor &tint)
{
    if (m_tint == tint) return;
    m_tint = tint;
    emit tintChanged();
    polish();
}

void SvgPicture::componentComplete()
{
    QQuickItem::componentComplete();
    reload();
}

void SvgPicture::reload()
{
    // Wait for every property of a declaration before reading anything.
    if (!isComponentComplete()) return;
    // A non-empty svgText takes precedence over source.
    m_picture = m_svgText.isEmpty() ? SvgSource::fromUrl(m_source) : SvgSource::fromText(m_svgText);
    const auto drawing = SvgCache::drawing(m_picture);
    const bool ready = drawing != nullptr;
    if (drawing) {
        const QSize natural = drawing->defaultSize();
        setImplicitSize(natural.width(), natural.height());
    } else {
        // Without a drawing the implicit size is 0 by 0.
        setImplicitSize(0, 0);
    }
    if (m_ready != ready) {
        m_ready = ready;
        emit readyChanged();
    }
    polish();
}

QSize SvgPicture::pixelSize() const
{
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    // Sizes round up; a width of 10.3 at ratio 1.5 gives 16 pixels.
    return QSize(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio)));
}

void SvgPicture::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) polish();
}

void SvgPicture::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    // A new window or pixel ratio changes pixelSize.
    if (change == ItemSceneChange || change == ItemDevicePixelRatioHasChanged) polish();
}

void SvgPicture::updatePolish()
{
    // Rendered here, on the UI thread, where the cache lives; the scene graph
    // only uploads the finished image.
    QImage next = m_ready ? SvgCache::image(m_picture, m_tint, pixelSize()) : QImage();
    // The cache returns the same image for the same key, so an equal cacheKey means nothing
    // changed and no repaint is asked for.
    if (next.cacheKey() == m_image.cacheKey() && next.isNull() == m_image.isNull()) return;
    m_image = std::move(next);
    ++m_imageVersion;
    update();
}

QSGNode *SvgPicture::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    // An item of no width or height has an empty bounding rect: no node.
    return updateImageNode(this, old, m_image, m_imageVersion, m_textureVersion, boundingRect());
}
