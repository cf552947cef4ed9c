#pragma once

#include <QColor>
#include <QLineF>
#include <QList>
#include <QPointF>
#include <QRectF>

#include <optional>

class QSGNode;
class QQuickWindow;

// What the trend chart draws besides texts, as lists of plain shapes in item
// coordinates. On a graphics API each list becomes one geometry node; the
// software scene graph draws geometry nodes not at all, so there a layer is
// one node that paints the same lists with QPainter.
namespace trendchart {

// A line of `width` px: a polyline through `points` (strip) or one segment per pair.
struct Stroke {
    QColor color;
    float width = 1;
    bool strip = false;
    QList<QPointF> points;
};

// Filled circles, each of its own colour.
struct Dots {
    float radius = 3;
    QList<QPointF> centres;
    QList<QColor> colors;
};

// Thick segments (butt ends), each of its own colour.
struct Bars {
    float width = 4;
    QList<QLineF> lines;
    QList<QColor> colors;
};

struct Layer {
    std::optional<QRectF> clip;
    QList<Stroke> strokes;
    QList<Bars> bars;
    QList<Dots> dots;
};

// A node (with children) drawing `layer` for `window`'s scene graph.
[[nodiscard]] QSGNode *makeLayerNode(const Layer &layer, QQuickWindow *window);

} // namespace trendchart
