/*
 * Turns a Layer of strokes, bars and dots into scene-graph nodes for one window. On the software
 * renderer, makeLayerNode returns a PainterLayerNode that keeps its own copy of the layer and
 * paints it with QPainter on each render, caching one circle image per colour, radius and pixel
 * ratio. On other graphics APIs it builds a parent node, a rectangular clip node when the layer
 * has a clip, with one geometry node per non-empty stroke, bar list and dot list. Wide lines and
 * bars become two triangles per segment, and dots become fans of kCircleSegments triangles. Bars
 * and dots carry premultiplied colours per vertex. Nodes own their geometry and materials through
 * the Owns flags.
 */
#include "widgets/trends/trend_chart_nodes.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QSGClipNode>
#include <QSGFlatColorMaterial>
#include <QSGGeometryNode>
#include <QSGRenderNode>
#include <QSGRendererInterface>
#include <QSGVertexColorMaterial>

#include <array>
#include <cmath>
#include <numbers>

namespace trendchart {

namespace {

// Each circle is 12 triangles, 36 vertices per dot.
constexpr int kCircleSegments = 12;

// Paints a layer on the software scene graph's painter.
class PainterLayerNode : public QSGRenderNode {
public:
    // Rewrites every strip as explicit segment pairs, so points a, b, c become a, b, b, c and a
    // one-point strip becomes empty. Then it grows m_rect to bound every shape.
    PainterLayerNode(Layer layer, QQuickWindow *window) : m_layer(std::move(layer)), m_window(window)
    {
        // QPainter strokes a long polyline as one path, joins and all, many
        // times slower than the same segments drawn one by one.
        for (Stroke &s : m_layer.strokes) {
            if (!s.strip) continue;
            QList<QPointF> pairs;
            pairs.reserve(2 * s.points.size());
            for (qsizetype i = 1; i < s.points.size(); ++i) pairs << s.points[i - 1] << s.points[i];
            s.points = std::move(pairs);
            s.strip = false;
        }
        // Bounds are padded by the full line width or dot diameter, more than half of either, so
        // antialiased edges stay inside rect().
        for (const Stroke &s : std::as_const(m_layer.strokes))
            for (const QPointF &p : s.points) grow(QRectF(p, QSizeF(0, 0)), s.width);
        for (const Bars &b : std::as_const(m_layer.bars))
            for (const QLineF &l : b.lines) grow(QRectF(l.p1(), l.p2()).normalized(), b.width);
        for (const Dots &d : std::as_const(m_layer.dots))
            for (const QPointF &c : d.centres) grow(QRectF(c, QSizeF(0, 0)), d.radius * 2);
        // Nothing shows outside the layer clip, so the bound is cut to it.
        if (m_layer.clip) m_rect &= *m_layer.clip;
    }

    void render(const RenderState *state) override
    {
        // Without a painter from the renderer, nothing is drawn.
        auto *painter = static_cast<QPainter *>(
            m_window->rendererInterface()->getResource(m_window, QSGRendererInterface::PainterResource));
        if (!painter) return;
        painter->save();
        // The clips of the views around the chart (a scrolled page) are ours
        // to apply, in window coordinates, before the item's own transform.
        const QRegion *clip = state ? state->clipRegion() : nullptr;
        // The region is in window coordinates, so it is set before the item transform.
        if (clip && !clip->isEmpty()) painter->setClipRegion(*clip, Qt::ReplaceClip);
        // matrix() maps item coordinates to the window, the space the shapes are stored in.
        painter->setTransform(matrix()->toTransform());
        painter->setOpacity(inheritedOpacity());
        // The layer clip is in item coordinates and is intersected after the transform.
        if (m_layer.clip) painter->setClipRect(*m_layer.clip, Qt::IntersectClip);
        painter->setRenderHint(QPainter::Antialiasing);
        for (const Stroke &s : std::as_const(m_layer.strokes)) {
            // Flat caps match the butt ends of the triangle segments drawn on graphics APIs.
            painter->setPen(QPen(s.color, s.width, Qt::SolidLine, Qt::FlatCap));
            // drawLines takes pairs; an odd last point is not drawn.
            painter->drawLines(s.points.constData(), int(s.points.size() / 2));
        }
        for (const Bars &b : std::as_const(m_layer.bars))
            for (qsizetype i = 0; i < b.lines.size(); ++i) {
                // A bar without a matching colour gets a default QColor from value().
                painter->setPen(QPen(b.colors.value(i), b.width, Qt::SolidLine, Qt::FlatCap));
                painter->drawLine(b.lines[i]);
            }
        // A dot is a picture drawn once per colour: blitting it costs far less
        // than filling a smoothed circle each time.
        const qreal dpr = painter->device()->devicePixelRatioF();
        for (const Dots &d : std::as_const(m_layer.dots))
            for (qsizetype i = 0; i < d.centres.size(); ++i) {
                const QImage &sprite = dot(d.colors.value(i), d.radius, dpr);
                // The sprite is 2 * (radius + 1) logical px square with the circle centred at
                // radius + 1, so this offset puts the centre on the point.
                const QPointF topLeft = d.centres[i] - QPointF(d.radius + 1, d.radius + 1);
                painter->drawImage(topLeft, sprite);
            }
        painter->restore();
    }

    // No scene-graph state is reported changed: render saves and restores the painter itself. The
    // flag declares that drawing stays within rect().
    [[nodiscard]] StateFlags changedStates() const override { return {}; }
    [[nodiscard]] RenderingFlags flags() const override { return BoundedRectRendering; }
    [[nodiscard]] QRectF rect() const override { return m_rect; }

private:
    const QImage &dot(const QColor &color, float radius, qreal dpr)
    {
        // Key of ARGB colour, radius and pixel ratio; the cache grows with each distinct key and
        // lives as long as the node.
        const QString key = color.name(QColor::HexArgb) + u'/' + QString::number(radius) + u'/' + QString::number(dpr);
        auto it = m_dots.find(key);
        if (it != m_dots.end()) return *it;
        const double side = 2 * (radius + 1);
        // Sized in device pixels; the device pixel ratio makes drawImage place it at its logical
        // size.
        QImage image(QSizeF(side * dpr, side * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(dpr);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(QPointF(radius + 1, radius + 1), radius, radius);
        p.end();
        // The returned reference points into m_dots and stays valid only until the next insertion;
        // render draws it before calling dot() again.
        return *m_dots.insert(key, image);
    }

    void grow(const QRectF &r, double pad) { m_rect |= r.adjusted(-pad, -pad, pad, pad); }

    Layer m_layer;
    QQuickWindow *m_window;
    QRectF m_rect;
    QHash<QString, QImage> m_dots;
};

QSGGeometryNode *flatNode(QSGGeometry *geometry, const QColor &color)
{
    auto *node = new QSGGeometryNode;
    node->setGeometry(geometry);
    // The node deletes its geometry and material with itself.
    node->setFlag(QSGNode::OwnsGeometry);
    auto *material = new QSGFlatColorMaterial;
    material->setColor(color);
    node->setMaterial(material);
    node->setFlag(QSGNode::OwnsMaterial);
    return node;
}

QSGGeometryNode *colouredNode(QSGGeometry *geometry)
{
    auto *node = new QSGGeometryNode;
    node->setGeometry(geometry);
    node->setFlag(QSGNode::OwnsGeometry);
    node->setMaterial(new QSGVertexColorMaterial);
    node->setFlag(QSGNode::OwnsMaterial);
    return node;
}

// Two triangles covering segment a-b drawn `width` wide.
template <typename Vertex, typename Set>
void quad(Vertex *&v, QPointF a, QPointF b, double width, Set set)
{
    const QPointF d = b - a;
    const double length = std::hypot(d.x(), d.y());
    // A normal of half the width, perpendicular to a-b: a (0,0), b (10,0) and width 2 give n
    // (0,1). A zero-length segment takes a vertical normal, so all six corners fall on one line
    // and cover no area.
    const QPointF n = length > 0 ? QPointF(-d.y(), d.x()) * (width / 2 / length) : QPointF(0, width / 2);
    // Triangles (a+n, a-n, b+n) and (b+n, a-n, b-n); v advances six vertices.
    const QPointF corners[6] = {a + n, a - n, b + n, b + n, a - n, b - n};
    for (const QPointF &c : corners) set(*v++, c);
}

QSGNode *strokeNode(const Stroke &s)
{
    // Segment count: n - 1 for a strip of n points, n / 2 for pairs.
    const qsizetype segments = s.strip ? std::max<qsizetype>(0, s.points.size() - 1) : s.points.size() / 2;
    // Lines of at most about 1 px use the API's line primitives at width 1, copying the points as
    // vertices unchanged.
    if (s.width <= 1.01f) {
        auto *g = new QSGGeometry(QSGGeometry::defaultAttributes_Point2D(), int(s.points.size()));
        g->setDrawingMode(s.strip ? QSGGeometry::DrawLineStrip : QSGGeometry::DrawLines);
        g->setLineWidth(1);
        QSGGeometry::Point2D *v = g->vertexDataAsPoint2D();
        for (const QPointF &p : s.points) (v++)->set(float(p.x()), float(p.y()));
        return flatNode(g, s.color);
    }
    // Wider lines get six vertices per segment, with no joins between consecutive segments.
    auto *g = new QSGGeometry(QSGGeometry::defaultAttributes_Point2D(), int(segments * 6));
    g->setDrawingMode(QSGGeometry::DrawTriangles);
    QSGGeometry::Point2D *v = g->vertexDataAsPoint2D();
    const auto set = [](QSGGeometry::Point2D &p, QPointF c) { p.set(float(c.x()), float(c.y())); };
    for (qsizetype i = 0; i < segments; ++i) {
        const qsizetype a = s.strip ? i : 2 * i;
        quad(v, s.points[a], s.points[a + 1], s.width, set);
    }
    return flatNode(g, s.color);
}

void setColoured(QSGGeometry::ColoredPoint2D &p, QPointF c, const QColor &color)
{
    // QSGVertexColorMaterial expects premultiplied vertex colours.
    const QColor pm = QColor::fromRgba(qPremultiply(color.rgba()));
    p.set(float(c.x()), float(c.y()), uchar(pm.red()), uchar(pm.green()), uchar(pm.blue()), uchar(pm.alpha()));
}

QSGNode *barsNode(const Bars &b)
{
    auto *g = new QSGGeometry(QSGGeometry::defaultAttributes_ColoredPoint2D(), int(b.lines.size() * 6));
    g->setDrawingMode(QSGGeometry::DrawTriangles);
    QSGGeometry::ColoredPoint2D *v = g->vertexDataAsColoredPoint2D();
    for (qsizetype i = 0; i < b.lines.size(); ++i) {
        const QColor color = b.colors.value(i);
        quad(v, b.lines[i].p1(), b.lines[i].p2(), b.width,
             [&color](QSGGeometry::ColoredPoint2D &p, QPointF c) { setColoured(p, c, color); });
    }
    return colouredNode(g);
}

QSGNode *dotsNode(const Dots &d)
{
    auto *g = new QSGGeometry(QSGGeometry::defaultAttributes_ColoredPoint2D(),
                              int(d.centres.size() * kCircleSegments * 3));
    g->setDrawingMode(QSGGeometry::DrawTriangles);
    QSGGeometry::ColoredPoint2D *v = g->vertexDataAsColoredPoint2D();
    // A unit circle computed once, with the closing point k = 12 equal to k = 0, so ring[k + 1] is
    // always in range.
    static const auto ring = [] {
        std::array<QPointF, kCircleSegments + 1> points;
        for (int k = 0; k <= kCircleSegments; ++k) {
            const double angle = 2 * std::numbers::pi * k / kCircleSegments;
            points[k] = QPointF(std::cos(angle), std::sin(angle));
        }
        return points;
    }();
    for (qsizetype i = 0; i < d.centres.size(); ++i) {
        const QColor color = d.colors.value(i);
        const QPointF c = d.centres[i];
        // Each triangle joins the centre to two neighbouring ring points scaled by the radius.
        for (int k = 0; k < kCircleSegments; ++k) {
            setColoured(*v++, c, color);
            setColoured(*v++, c + ring[k] * d.radius, color);
            setColoured(*v++, c + ring[k + 1] * d.radius, color);
        }
    }
    return colouredNode(g);
}

} // namespace

QSGNode *makeLayerNode(const Layer &layer, QQuickWindow *window)
{
    // The software scene graph does not draw geometry nodes, so the layer is painted by a render
    // node, which applies the clip itself.
    const bool software = window->rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
    if (software) return new PainterLayerNode(layer, window);
    QSGNode *parent = nullptr;
    if (layer.clip) {
        auto *clip = new QSGClipNode;
        auto *g = new QSGGeometry(QSGGeometry::defaultAttributes_Point2D(), 4);
        // The geometry and rect describe the same rectangle, marked rectangular so the renderer
        // may clip with a plain rectangle.
        QSGGeometry::updateRectGeometry(g, *layer.clip);
        clip->setGeometry(g);
        clip->setFlag(QSGNode::OwnsGeometry);
        clip->setIsRectangular(true);
        clip->setClipRect(*layer.clip);
        parent = clip;
    } else {
        parent = new QSGNode;
    }
    for (const Stroke &s : layer.strokes)
        if (s.points.size() >= 2) parent->appendChildNode(strokeNode(s));
    for (const Bars &b : layer.bars)
        if (!b.lines.isEmpty()) parent->appendChildNode(barsNode(b));
    for (const Dots &d : layer.dots)
        if (!d.centres.isEmpty()) parent->appendChildNode(dotsNode(d));
    return parent;
}

} // namespace trendchart
