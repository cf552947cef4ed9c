#pragma once

#include <QImage>
#include <QRectF>

class QQuickItem;
class QSGNode;

// The scene graph node of an item that shows one QImage: made on first use, given a new
// texture only when the image's version moved on, placed at `rect`; none for no image or
// an empty rect. Call from updatePaintNode (render thread, GUI blocked).
QSGNode *updateImageNode(QQuickItem *item, QSGNode *old, const QImage &image, quint64 imageVersion,
                         quint64 &textureVersion, const QRectF &rect);
