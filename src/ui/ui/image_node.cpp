/*
 * Builds or updates the scene graph node that draws one image. The texture is recreated only when
 * the caller's image version differs from the version recorded for the current texture. The caller
 * keeps textureVersion between calls.
 */
#include "image_node.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>

QSGNode *updateImageNode(QQuickItem *item, QSGNode *old, const QImage &image, quint64 imageVersion,
                         quint64 &textureVersion, const QRectF &rect)
{
    auto *node = static_cast<QSGImageNode *>(old);
    if (image.isNull() || rect.isEmpty()) {
        delete node;
        textureVersion = 0;
        return nullptr;
    }
    if (!node) {
        node = item->window()->createImageNode();
        node->setOwnsTexture(true);
        node->setFiltering(QSGTexture::Linear);
        // A new node has no texture yet, so the version is reset to force one below.
        textureVersion = 0;
    }
    if (textureVersion != imageVersion) {
        node->setTexture(item->window()->createTextureFromImage(image));
        textureVersion = imageVersion;
    }
    node->setRect(rect);
    return node;
}
