/*
 * Builds the chart's scene-graph content from a TrendChartState. layout() works out the legend,
 * strip rows, time axis, measure axis and plot from the item's size and the state's series.
 * updatePaintNode turns that layout into nodes under a RootNode, whose fixed child slots are each
 * cleared and refilled on their own. Two dirty flags split the work: invalidate() sets both and
 * triggers a full rebuild of grid, series, strip, texts and reset control, while a selection
 * change sets only the second and rebuilds just the highlight and value box. Text and icon
 * textures are cached in the root by content and colour, and those not used in a full rebuild are
 * freed at its end. positionOf and timeAt map between data and item coordinates with the same
 * layout the painting uses.
 */
#include "widgets/trends/trend_chart.h"

#include "ui/font.h"
#include "ui/layout.h"
#include "widgets/trends/trend_chart_layers.h"
#include "widgets/trends/trend_chart_nodes.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTransformNode>
#include <QSGTexture>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>

using namespace trendchart;

namespace {

// Height in pixels of each annotation strip row; the plot gets this much shorter for every shown
// annotation series.
constexpr double kStripRowHeight = 14;
// The highlighter draws the symbol this much larger than the datum's own.
constexpr double kHighlightPadding = 2.0;
// Length of each tick below the time axis; the time labels start this far plus 2 px below axisY.
constexpr double kTickLength = 4;

// For series without a colour of their own.
const QColor kPalette[] = {QColor(0x42, 0x85, 0xF4), QColor(0xDB, 0x44, 0x37), QColor(0xF4, 0xB4, 0x00),
                           QColor(0x0F, 0x9D, 0x58), QColor(0xAB, 0x47, 0xBC), QColor(0x00, 0xAC, 0xC1),
                           QColor(0xFF, 0x70, 0x43), QColor(0x9E, 0x9D, 0x24)};

// Used both to measure the texts in layout() and to render them in updatePaintNode, so the
// reserved space matches what is drawn.
QFont smallFont()
{
    QFont font;
    font.setPixelSize(LayoutUtils::sFontSize);
    return font;
}

// Used only for the value box, both to measure its text and to paint it.
QFont boxFont()
{
    QFont font(Font::ROBOTO);
    font.setPixelSize(12);
    return font;
}

// Scales the existing alpha rather than replacing it, so an already translucent colour gets
// fainter still: alpha 0.5 with 0.25 gives 0.125.
QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(color.alphaF() * alpha));
    return color;
}

// CPU time used by the calling thread in nanoseconds, not wall time, so time spent waiting does
// not count toward lastUpdateNs.
qint64 threadCpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// The item's nodes, and the textures of its texts kept from frame to frame.
class RootNode : public QSGNode {
public:
    // Slot indices double as child positions: the constructor appends the slots in this order, and
    // later children draw over earlier ones, so the highlight and box cover the series and texts.
    enum Child { Grid, Series, Strip, Texts, Highlight, Box, Reset, ChildCount };

    RootNode()
    {
        // Slots are (identity) transform nodes, not plain ones: the software
        // scene graph keeps where a node stands only for nodes of such kinds,
        // and placed nodes added later under a plain node at the window's
        // origin instead of the item's place (a scrolled chart drew its new
        // lines over the tiles above it).
        for (int i = 0; i < ChildCount; ++i) appendChildNode(new QSGTransformNode);
    }
    // The root owns every cached texture; image nodes are told not to own theirs, so each texture
    // is deleted once, here or in dropUnused.
    ~RootNode() override
    {
        qDeleteAll(textures);
        delete boxTexture;
    }

    QSGNode *child(Child which) const { return childAtIndex(which); }

    // Empties one of the child slots.
    void clear(Child which)
    {
        // The slot itself stays in place, so its index still works with child(); only its children
        // are removed and deleted.
        QSGNode *slot = child(which);
        while (QSGNode *node = slot->firstChild()) {
            slot->removeChildNode(node);
            delete node;
        }
    }

    // The texture of a text, made once and kept while frames use it.
    QSGTexture *text(QQuickWindow *window, const QString &text, const QFont &font, const QColor &color, QSizeF *size)
    {
        // Text, colour and pixel size go into the key with a separator between them. The key is
        // marked used before the lookup, so dropUnused keeps a cache hit as well as a new texture.
        const QString key = text + u'\x1f' + color.name(QColor::HexArgb) + u'\x1f' + QString::number(font.pixelSize());
        used.insert(key);
        const QFontMetricsF fm(font);
        *size = QSizeF(std::ceil(fm.horizontalAdvance(text)) + 1, std::ceil(fm.height()));
        // The size is filled in before the lookup because the caller places the image by it even
        // on a cache hit.
        if (QSGTexture *texture = textures.value(key)) return texture;
        const qreal dpr = window->effectiveDevicePixelRatio();
        // The image has device pixels while size stays logical: a 40 by 16 text at ratio 2 gives
        // an 80 by 32 image, and setDevicePixelRatio lets the painter keep working in logical
        // units.
        QImage image((size->toSize() * dpr), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(dpr);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setFont(font);
        painter.setPen(color);
        // Drawing at the ascent puts the top of the line box on the image's top edge.
        painter.drawText(QPointF(0, fm.ascent()), text);
        painter.end();
        QSGTexture *texture = window->createTextureFromImage(image);
        textures.insert(key, texture);
        return texture;
    }

    // Drops the textures no text of the last rebuild used.
    void dropUnused()
    {
        // Call this only after every text() of a rebuild. Anything not marked since the last call
        // is deleted, and the marks are then cleared for the next rebuild. The Texts and Reset
        // slots, the only ones showing these textures, are cleared earlier in the same rebuild.
        for (auto it = textures.begin(); it != textures.end();) {
            if (used.contains(it.key())) {
                ++it;
            } else {
                delete it.value();
                it = textures.erase(it);
            }
        }
        used.clear();
    }

    // Text textures and the reset icon, keyed by content; owned by the root.
    QHash<QString, QSGTexture *> textures;
    QSet<QString> used;
    // Content of the current value box texture; the box is painted again only when this changes.
    QString boxKey;
    QSGTexture *boxTexture = nullptr;
    QPointF boxTextOffset;
    QSizeF boxSize;
};

// The node does not own the texture, so clearing a slot deletes the node but keeps the cached
// texture for later frames.
void addImage(QSGNode *parent, QQuickWindow *window, QSGTexture *texture, const QRectF &rect)
{
    QSGImageNode *node = window->createImageNode();
    node->setTexture(texture);
    node->setOwnsTexture(false);
    node->setRect(rect);
    node->setFiltering(QSGTexture::Linear);
    parent->appendChildNode(node);
}

// A magnifier with a minus: the reset-zoom control.
QImage resetIcon(const QColor &fg, const QColor &bg, qreal dpr)
{
    // Drawn on a 24 by 24 logical grid, the same size as the reset rect that layout() reserves.
    QImage image(QSize(24, 24) * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(withAlpha(fg, 0.4), 1));
    p.setBrush(bg);
    p.drawRoundedRect(QRectF(0.5, 0.5, 23, 23), 4, 4);
    p.setPen(QPen(fg, 2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(10, 10), 5.5, 5.5);
    p.drawLine(QPointF(14, 14), QPointF(19.5, 19.5));
    p.drawLine(QPointF(7.5, 10), QPointF(12.5, 10));
    return image;
}

} // namespace

QRectF TrendChart::Layout::strip() const
{
    // The band from the plot's bottom down to the time axis, where the annotation rows sit.
    return QRectF(plot.left(), plot.bottom(), plot.width(), axisY - plot.bottom());
}

TrendChart::TrendChart(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
    // The middle button is accepted because it pans; the right button is not taken.
    setAcceptedMouseButtons(Qt::LeftButton | Qt::MiddleButton);
    setAcceptTouchEvents(true);
}

void TrendChart::setState(TrendChartState *state)
{
    if (state == m_state) return;
    // Removes every connection from the old state to this item, including the selection lambda
    // below.
    if (m_state) disconnect(m_state, nullptr, this, nullptr);
    m_state = state;
    if (state) {
        for (auto signal : {&TrendChartState::seriesChanged, &TrendChartState::colorsChanged,
                            &TrendChartState::viewportChanged, &TrendChartState::legendChanged})
            connect(state, signal, this, &TrendChart::invalidate);
        // A selection change repaints only the highlight and value box, not the whole chart.
        connect(state, &TrendChartState::selectionChanged, this, [this] {
            m_selectionDirty = true;
            update();
        });
        // The new state learns the size at once, since geometryChange reports only later resizes.
        if (width() > 0 && height() > 0) state->reportSize(size());
    }
    invalidate();
    Q_EMIT stateChanged();
}

void TrendChart::invalidate()
{
    m_chartDirty = true;
    m_selectionDirty = true;
    update();
}

void TrendChart::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // A move without a resize keeps the layout, which depends on the size, not the position.
    if (newGeometry.size() == oldGeometry.size()) return;
    if (m_state && newGeometry.width() > 0 && newGeometry.height() > 0) m_state->reportSize(newGeometry.size());
    invalidate();
}

void TrendChart::itemChange(ItemChange change, const ItemChangeData &value)
{
    // A new window (or scene graph) has none of our textures.
    if (change == ItemSceneChange) invalidate();
    QQuickItem::itemChange(change, value);
}

QColor TrendChart::seriesColor(int series) const
{
    // A missing state or an out-of-range index gives black instead of failing.
    if (!m_state || series < 0 || series >= m_state->series().size()) return Qt::black;
    if (const std::optional<QColor> &c = m_state->series()[series].color) return *c;
    // Series without a colour of their own cycle through the palette by index: with eight entries,
    // series 9 takes the second colour.
    return kPalette[series % std::size(kPalette)];
}

TrendChart::Layout TrendChart::layout() const
{
    Layout l;
    if (!m_state) return l;
    const QList<TrendSeries> &series = m_state->series();
    const QFontMetricsF fm(smallFont());
    const double lineH = std::ceil(fm.height());
    const double W = width(), H = height();

    // Legend at the bottom, row by row, at most max(2, screen width / 160) columns.
    const int maxColumns = std::max(2, int(LayoutUtils::screenWidth() / 160));
    QList<double> entryWidths;
    // An entry is a symbol one line high, a 4 px gap, the name and 16 px of trailing room.
    for (const TrendSeries &s : series) entryWidths.append(lineH + 4 + fm.horizontalAdvance(s.displayName) + 16);
    // Starts from the widest allowed count and drops columns until the widest entries of the
    // columns fit the item's width. One column is accepted even if it overflows. Entries fill row
    // by row, so entry i goes into column i % columns.
    int columns = std::max(1, std::min<int>(maxColumns, int(series.size())));
    QList<double> columnWidths;
    for (; columns >= 1; --columns) {
        columnWidths = QList<double>(columns, 0);
        for (qsizetype i = 0; i < entryWidths.size(); ++i)
            columnWidths[i % columns] = std::max(columnWidths[i % columns], entryWidths[i]);
        double total = 0;
        for (double w : columnWidths) total += w;
        if (total <= W || columns == 1) break;
    }
    // Rounds up: 5 series in 2 columns make 3 rows.
    const int rows = series.isEmpty() ? 0 : int((series.size() + columns - 1) / columns);
    const double rowH = 4 + lineH;
    const double legendTop = H - rows * rowH;
    for (qsizetype i = 0; i < series.size(); ++i) {
        const int row = int(i / columns), column = int(i % columns);
        double left = 0;
        for (int c = 0; c < column; ++c) left += columnWidths[c];
        LegendCell cell;
        cell.series = int(i);
        cell.rect = QRectF(left, legendTop + row * rowH, columnWidths[column], rowH);
        cell.symbol = QPointF(left + lineH / 2, cell.rect.top() + 4 + lineH / 2);
        cell.text = QPointF(left + lineH + 4, cell.rect.top() + 4);
        l.legend.append(cell);
    }

    // Strip rows and the time axis above the legend.
    int stripCount = 0;
    for (const TrendSeries &s : series)
        if (s.renderer == TrendRenderer::Annotation && !m_state->isHidden(s.id)) ++stripCount;
    const double axisLabelH = kTickLength + 2 + lineH;
    // The axis sits above the legend with a 4 px gap and room for ticks and labels.
    l.axisY = legendTop - 4 - axisLabelH;
    const double plotTop = 10;
    // The plot keeps at least 10 px of height even when strips and legend leave less; the axis
    // then moves down with it and can overlap the legend.
    const double plotBottom = std::max(plotTop + 10, l.axisY - stripCount * kStripRowHeight);
    l.axisY = std::max(l.axisY, plotBottom);

    // The measure axis over the shown line series.
    l.measureLabels = !m_state->relativeAxes();
    // The left margin when no measure labels are drawn.
    double left = 6;
    if (m_state->relativeAxes()) {
        // With relative axes the measure range is fixed at -0.05 to 1.05 and unlabelled.
        l.measure.min = -0.05;
        l.measure.max = 1.05;
    } else {
        // NaN means no range yet, so the first shown line series with a range sets both ends.
        double lo = std::numeric_limits<double>::quiet_NaN(), hi = lo;
        for (int i = 0; i < series.size(); ++i) {
            if (series[i].renderer != TrendRenderer::Line || m_state->isHidden(series[i].id)) continue;
            const auto [a, b] = m_state->measureRange(i);
            if (std::isnan(a)) continue;
            lo = std::isnan(lo) ? a : std::min(lo, a);
            hi = std::isnan(hi) ? b : std::max(hi, b);
        }
        // No shown line series had a range, so the measure axis stays default and unlabelled.
        if (std::isnan(lo)) {
            l.measureLabels = false;
        } else {
            // The tick target is one per 40 px of plot height plus one, kept between 2 and 8: a
            // 200 px plot asks for 6.
            l.measure = measureAxis(lo, hi, std::clamp(int((plotBottom - plotTop) / 40) + 1, 2, 8));
            double labelWidth = 0;
            for (double t : std::as_const(l.measure.ticks))
                labelWidth = std::max(labelWidth, fm.horizontalAdvance(measureLabel(t, l.measure.step)));
            // The left margin fits the widest label plus 10 px, so labels end 6 px left of the
            // plot.
            left = std::ceil(labelWidth) + 10;
        }
    }
    // 12 px stays free on the right; the plot width never drops below 10.
    l.plot = QRectF(left, plotTop, std::max(10.0, W - left - 12), plotBottom - plotTop);
    double rowTop = l.plot.bottom();
    // Strip rows stack below the plot in series order and hold only shown annotation series.
    for (int i = 0; i < series.size(); ++i) {
        if (series[i].renderer != TrendRenderer::Annotation || m_state->isHidden(series[i].id)) continue;
        l.stripRows.append({i, QRectF(l.plot.left(), rowTop, l.plot.width(), kStripRowHeight)});
        rowTop += kStripRowHeight;
    }
    const TrendTimeWindow v = m_state->viewport();
    l.ticks = timeTicks(v.start, v.end, l.plot.width());
    // A 24 px square set 2 px inside the plot's top right corner.
    l.reset = QRectF(l.plot.right() - 26, l.plot.top() + 2, 24, 24);
    return l;
}

// Computes a fresh layout on each call; painting uses the other overload with the layout of its
// frame.
std::optional<QPointF> TrendChart::positionOf(TrendDatumRef datum) const { return positionOf(layout(), datum); }

std::optional<QPointF> TrendChart::positionOf(const Layout &l, TrendDatumRef datum) const
{
    if (!m_state || datum.series < 0 || datum.series >= m_state->series().size()) return std::nullopt;
    const TrendSeries &s = m_state->series()[datum.series];
    if (datum.index < 0 || datum.index >= s.data.size() || m_state->isHidden(s.id)) return std::nullopt;
    const TrendTimeWindow v = m_state->viewport();
    const qint64 t = s.data[datum.index].time;
    // Data outside the viewport, or any datum when the span is empty, is not drawn; the span check
    // also keeps the division below from dividing by zero.
    if (!v.contains(t) || v.span() <= 0) return std::nullopt;
    // Viewport 1000 to 2000, plot left 50, width 500: time 1500 maps to x 300.
    const double x = l.plot.left() + double(t - v.start) * l.plot.width() / double(v.span());
    if (s.renderer == TrendRenderer::Annotation) {
        // An annotation datum sits at the centre of its series' strip row; with no row it is not
        // drawn.
        for (const auto &[index, row] : l.stripRows)
            if (index == datum.series) return QPointF(x, row.center().y());
        return std::nullopt;
    }
    // A missing measure reads as NaN and so counts as not drawn.
    const double m = s.measures.value(datum.index, std::numeric_limits<double>::quiet_NaN());
    if (!std::isfinite(m) || l.measure.max <= l.measure.min) return std::nullopt;
    // Y grows downward: with range 0 to 100, plot bottom 300 and height 200, the measure 25 maps
    // to y 250.
    return QPointF(x, l.plot.bottom() - (m - l.measure.min) * l.plot.height() / (l.measure.max - l.measure.min));
}

double TrendChart::timeAt(const Layout &l, double x) const
{
    const TrendTimeWindow v = m_state->viewport();
    // The inverse of the x mapping in positionOf; the result can fall outside the viewport when x
    // is outside the plot.
    return double(v.start) + (x - l.plot.left()) / l.plot.width() * double(v.span());
}

QSGNode *TrendChart::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    const qint64 cpuStart = threadCpuNs();
    // Deleting the old node drops the whole tree with its cached textures. Both flags are set so
    // the next drawable frame rebuilds everything.
    if (!m_state || width() <= 0 || height() <= 0 || m_state->empty()) {
        delete old;
        m_chartDirty = m_selectionDirty = true;
        return nullptr;
    }
    auto *root = static_cast<RootNode *>(old);
    if (!root) {
        root = new RootNode;
        m_chartDirty = m_selectionDirty = true;
    }
    QQuickWindow *win = window();
    // One layout per frame serves both parts, so the highlight lines up with the grid drawn from
    // it.
    const Layout l = layout();
    const QList<TrendSeries> &series = m_state->series();
    const TrendTimeWindow v = m_state->viewport();
    const QColor text = m_state->textColor();
    const QColor faint = withAlpha(text, 0.25);
    const QFont font = smallFont();

    if (m_chartDirty) {
        m_chartDirty = false;
        // Grid, axis, strip separators and legend symbols.
        Layer grid;
        Stroke lines{faint, 1, false, {}};
        if (l.measureLabels)
            for (double t : std::as_const(l.measure.ticks)) {
                const double y = l.plot.bottom() - (t - l.measure.min) * l.plot.height() / (l.measure.max - l.measure.min);
                lines.points << QPointF(l.plot.left(), y) << QPointF(l.plot.right(), y);
            }
        for (const auto &[index, row] : l.stripRows) lines.points << row.topLeft() << row.topRight();
        grid.strokes.append(lines);
        Stroke axis{text, 1, false, {}};
        axis.points << QPointF(l.plot.left(), l.axisY) << QPointF(l.plot.right(), l.axisY);
        // With an empty span every tick falls on the plot's left edge.
        const double xScale = v.span() > 0 ? l.plot.width() / double(v.span()) : 0;
        for (const TimeTick &tick : std::as_const(l.ticks.ticks)) {
            const double x = l.plot.left() + double(tick.time - v.start) * xScale;
            axis.points << QPointF(x, l.axisY) << QPointF(x, l.axisY + kTickLength);
        }
        grid.strokes.append(axis);
        Dots symbols{5, {}, {}};
        for (const LegendCell &cell : l.legend) {
            symbols.centres.append(cell.symbol);
            const bool hidden = m_state->isHidden(series[cell.series].id);
            // The symbols of hidden series stay in the legend at 30% alpha, so they can be tapped
            // back on.
            symbols.colors.append(hidden ? withAlpha(seriesColor(cell.series), 0.3) : seriesColor(cell.series));
        }
        grid.dots.append(symbols);
        root->clear(RootNode::Grid);
        root->child(RootNode::Grid)->appendChildNode(makeLayerNode(grid, win));

        // The series.
        Layer lineLayer;
        // Points on the top and bottom lines show whole; in time the plot's edges cut.
        const double pointRoom = kPointRadius + kHighlightPadding;
        // The clip gives room above and below so points on the extreme lines show whole, but none
        // in time, so the plot's left and right edges cut.
        lineLayer.clip = l.plot.adjusted(0, -pointRoom, 0, pointRoom);
        Layer stripLayer;
        stripLayer.clip = l.strip();
        for (int i = 0; i < series.size(); ++i) {
            if (m_state->isHidden(series[i].id)) continue;
            if (series[i].renderer == TrendRenderer::Line)
                addLine(series[i], v, l.plot, l.measure.min, l.measure.max, seriesColor(i), lineLayer);
        }
        // Strip rows hold only shown annotation series, so no hidden check is needed here.
        for (const auto &[index, row] : l.stripRows)
            addStripRow(series[index], v, l.plot, row.center().y(), seriesColor(index), stripLayer);
        root->clear(RootNode::Series);
        root->child(RootNode::Series)->appendChildNode(makeLayerNode(lineLayer, win));
        root->clear(RootNode::Strip);
        root->child(RootNode::Strip)->appendChildNode(makeLayerNode(stripLayer, win));

        // Texts: measure labels, time labels, legend.
        root->clear(RootNode::Texts);
        QSGNode *texts = root->child(RootNode::Texts);
        QSizeF size;
        if (l.measureLabels)
            for (double t : std::as_const(l.measure.ticks)) {
                QSGTexture *texture = root->text(win, measureLabel(t, l.measure.step), font, text, &size);
                const double y = l.plot.bottom() - (t - l.measure.min) * l.plot.height() / (l.measure.max - l.measure.min);
                // Each label ends 6 px left of the plot and is centred on its gridline, rounded to
                // whole pixels.
                addImage(texts, win, texture, QRectF(QPointF(l.plot.left() - 6 - size.width(), std::round(y - size.height() / 2)), size));
            }
        for (const TimeTick &tick : std::as_const(l.ticks.ticks)) {
            QSGTexture *texture = root->text(win, tick.label, font, text, &size);
            const double x = l.plot.left() + double(tick.time - v.start) * xScale;
            // Keeps time labels inside the item: in a 300 px item, a 40 px label centred at x 290
            // would start at 270 and is moved to 260.
            const double left = std::clamp(std::round(x - size.width() / 2), 0.0, std::max(0.0, width() - size.width()));
            addImage(texts, win, texture, QRectF(QPointF(left, l.axisY + kTickLength + 2), size));
        }
        for (const LegendCell &cell : l.legend) {
            const TrendSeries &s = series[cell.series];
            const QColor color = m_state->isHidden(s.id) ? withAlpha(text, 0.4) : text;
            QSGTexture *texture = root->text(win, s.displayName, font, color, &size);
            addImage(texts, win, texture, QRectF(cell.text, size));
        }
        root->clear(RootNode::Reset);
        if (m_state->zoomed()) {
            const QString key = QStringLiteral("\x1freset") + text.name(QColor::HexArgb);
            // The icon shares the text cache, so it is marked used here by hand and dropUnused
            // frees it after a rebuild that no longer shows the control.
            QSGTexture *texture = root->textures.value(key);
            if (!texture) {
                texture = win->createTextureFromImage(
                    resetIcon(text, m_state->backgroundColor(), win->effectiveDevicePixelRatio()));
                root->textures.insert(key, texture);
            }
            root->used.insert(key);
            addImage(root->child(RootNode::Reset), win, texture, l.reset);
        }
        // Runs after every text() call of this block; the selection block below adds none to the
        // cache.
        root->dropUnused();
    }

    if (m_selectionDirty) {
        m_selectionDirty = false;
        // Both slots are cleared even when nothing stays selected, so a cleared selection removes
        // its highlight and box.
        root->clear(RootNode::Highlight);
        root->clear(RootNode::Box);
        const std::optional<TrendDatumRef> selected = m_state->selected();
        // A datum that is hidden, out of view or without a measure gets no highlight.
        const std::optional<QPointF> at = selected ? positionOf(l, *selected) : std::nullopt;
        const std::optional<TrendSelection> &selection = TrendSelectionHub::instance().current();
        if (at && selection) {
            const TrendSeries &s = series[selected->series];
            const bool strip = s.renderer == TrendRenderer::Annotation;
            Layer highlight;
            Stroke follow{withAlpha(text, 0.5), 1, false, {}};
            follow.points << QPointF(at->x(), l.plot.top()) << QPointF(at->x(), l.axisY);
            // The vertical line is always drawn; the horizontal one only for line series, since
            // strip data have no measure.
            if (!strip) follow.points << QPointF(l.plot.left(), at->y()) << QPointF(l.plot.right(), at->y());
            highlight.strokes.append(follow);
            const double radius = (strip ? kStripRadius : kPointRadius) + kHighlightPadding;
            // The ring takes the datum's own colour when it has one, otherwise the series colour.
            highlight.dots.append(Dots{float(radius), {*at}, {s.pointColors.value(selected->index, seriesColor(selected->series))}});
            root->child(RootNode::Highlight)->appendChildNode(makeLayerNode(highlight, win));

            // The value box, drawn once per selection and colours.
            const ValueBoxText boxText = valueBoxText(*selection, text, m_state->alarmColor());
            const QColor background = [&] {
                // Made opaque so lines under the box do not show through.
                QColor c = m_state->backgroundColor();
                c.setAlpha(255);
                return c;
            }();
            const QRectF symbol(at->x() - radius, at->y() - radius, 2 * radius, 2 * radius);
            const QFont bf = boxFont();
            const QFontMetricsF bfm(bf);
            // Title and body are measured as separate lines in a huge rect, so nothing wraps.
            const QSizeF textSize = bfm.boundingRect(QRectF(0, 0, 1e6, 1e6), Qt::AlignLeft | Qt::AlignTop,
                                                     boxText.title + u'\n' + boxText.body).size();
            const std::optional<double> chartWidth =
                m_state->size().width() > 0 ? std::optional(m_state->size().width()) : std::nullopt;
            const ValueBoxGeometry g = placeValueBox(symbol, textSize, chartWidth);
            // The key covers everything painted into the image but not its place, so a selection
            // that moves with the same text reuses the texture.
            const QString key = boxText.title + u'\x1f' + boxText.body + u'\x1f' + boxText.titleColor.name(QColor::HexArgb)
                                + text.name(QColor::HexArgb) + background.name() + QString::number(radius);
            if (key != root->boxKey || !root->boxTexture) {
                delete root->boxTexture;
                const qreal dpr = win->effectiveDevicePixelRatio();
                const QSizeF frameSize = g.frame.size();
                // One extra pixel each way covers the rounding of the device size.
                QImage image((frameSize * dpr).toSize() + QSize(1, 1), QImage::Format_ARGB32_Premultiplied);
                image.setDevicePixelRatio(dpr);
                image.fill(Qt::transparent);
                QPainter p(&image);
                p.setRenderHint(QPainter::Antialiasing);
                p.setRenderHint(QPainter::TextAntialiasing);
                p.setPen(Qt::NoPen);
                p.setBrush(boxText.titleColor);
                // The outer rect in the title colour shows as a frame around the inner background
                // rect, which starts 1.5 px in.
                p.drawRoundedRect(QRectF(QPointF(0, 0), frameSize), g.radius, g.radius);
                p.setBrush(background);
                p.drawRoundedRect(QRectF(QPointF(1.5, 1.5), g.box.size()), g.radius, g.radius);
                p.setFont(bf);
                // The text origin becomes relative to the image's top left.
                const QPointF origin = g.textOrigin - g.frame.topLeft();
                const QRectF area(origin, QSizeF(1e6, 1e6));
                p.setPen(boxText.titleColor);
                p.drawText(area, Qt::AlignLeft | Qt::AlignTop, boxText.title + QStringLiteral("\n\n"));
                p.setPen(text);
                // The body is drawn after a leading newline, so it starts one line below the title
                // in its own pen.
                p.drawText(area, Qt::AlignLeft | Qt::AlignTop, u'\n' + boxText.body);
                p.end();
                root->boxTexture = win->createTextureFromImage(image);
                root->boxKey = key;
                root->boxSize = frameSize;
            }
            // The box is placed at the frame's corner with the size stored when its texture was
            // made.
            addImage(root->child(RootNode::Box), win, root->boxTexture, QRectF(g.frame.topLeft(), root->boxSize));
        }
    }
    // Includes layout and any texture creation in this frame.
    m_lastUpdateNs = threadCpuNs() - cpuStart;
    return root;
}

