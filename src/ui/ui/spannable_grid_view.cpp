/*
 * Lays out a shrink-wrapped grid of tiles of varying size and creates delegate items only for the
 * indices in or near the visible part of the window. Setters store their input and then do one of
 * three things: rebuild the grid delegate (for spans and spacing), drop the cached layout, or only
 * schedule a polish. updatePolish sets the implicit height, finds the index ranges covered by the
 * visible rect with and without cacheExtent, releases tiles outside the wider range, and creates
 * or places those inside it. Tiles near the view but not in it are rationed per frame;
 * frameSwapped resets that budget and polishes again when some were deferred.
 */
#include "spannable_grid_view.h"

#include "utils/log.h"

#include <QQmlContext>
#include <QQmlProperty>
#include <QQuickWindow>

#include <cmath>

SpannableGridView::SpannableGridView(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents, false);
    // This creates m_gridDelegate, which layout() dereferences without a check, so it must exist
    // before any polish.
    relayoutDelegate();
}

SpannableGridView::~SpannableGridView() { clearTiles(); }

// Inputs

void SpannableGridView::setCrossAxisSpans(int spans)
{
    if (m_crossAxisSpans == spans) return;
    m_crossAxisSpans = spans;
    // The cached layout is dropped only when the new delegate's shouldRelayout against the
    // previous one answers true.
    relayoutDelegate();
    emit crossAxisSpansChanged();
}

void SpannableGridView::setMainAxisSpacing(double spacing)
{
    if (m_mainAxisSpacing == spacing) return;
    m_mainAxisSpacing = spacing;
    relayoutDelegate();
    // Unlike the column count, spacing always drops the layout, whatever shouldRelayout answered.
    invalidateLayout();
    emit layoutInputsChanged();
}

void SpannableGridView::setCrossAxisSpacing(double spacing)
{
    if (m_crossAxisSpacing == spacing) return;
    m_crossAxisSpacing = spacing;
    relayoutDelegate();
    invalidateLayout();
    emit layoutInputsChanged();
}

void SpannableGridView::setPadding(double padding)
{
    if (m_padding == padding) return;
    m_padding = padding;
    invalidateLayout();
    emit layoutInputsChanged();
}

void SpannableGridView::setItemCount(int count)
{
    // Negative counts clamp to 0; for example, -3 gives 0 and releases every tile.
    count = std::max(0, count);
    if (m_itemCount == count) return;
    m_itemCount = count;
    // keys() is a copy, so releaseTile removing entries does not disturb the loop. Because
    // m_itemCount is already updated, tiles past the end are deleted even when they have keepAlive
    // set.
    for (const int index : m_tiles.keys())
        if (index >= count) releaseTile(index);
    invalidateLayout();
    emit itemCountChanged();
}

void SpannableGridView::setModel(const QVariantList &model)
{
    m_model = model;
    // Every tile is deleted, kept-alive ones included, because modelData is given to a tile only
    // when it is created.
    clearTiles();
    setItemCount(int(model.size()));
    invalidateLayout();
    emit modelChanged();
}

void SpannableGridView::setTileSizeBuilder(const QJSValue &builder)
{
    m_jsBuilder = builder;
    // Like a new grid delegate with the same column count: no relayout of its own.
    polish();
    emit tileSizeBuilderChanged();
}

void SpannableGridView::setTileSizeBuilder(TileSizeBuilder builder)
{
    // Whenever this builder converts to true, sizeOf consults it before the JS builder.
    m_builder = std::move(builder);
    polish();
}

void SpannableGridView::setSpans(const QVariantList &spans)
{
    m_spans = spans;
    invalidateLayout();
    emit layoutInputsChanged();
}

void SpannableGridView::setTileExtent(double extent)
{
    if (m_tileExtent == extent) return;
    m_tileExtent = extent;
    invalidateLayout();
    emit layoutInputsChanged();
}

void SpannableGridView::setDelegate(QQmlComponent *delegate)
{
    if (m_delegate == delegate) return;
    // Tiles of the old component are deleted before the switch; the layout is kept because it does
    // not depend on the delegate.
    clearTiles();
    m_delegate = delegate;
    polish();
    emit delegateChanged();
}

void SpannableGridView::setCacheExtent(double extent)
{
    if (m_cacheExtent == extent) return;
    m_cacheExtent = extent;
    polish();
    emit layoutInputsChanged();
}

void SpannableGridView::setTilesAheadPerFrame(int count)
{
    if (m_tilesAheadPerFrame == count) return;
    m_tilesAheadPerFrame = count;
    emit layoutInputsChanged();
    // The layout is untouched; the polish lets a changed budget apply in the next pass.
    polish();
}

// Layout

std::optional<TileSize> SpannableGridView::sizeOf(int index) const
{
    // Indices outside [0, itemCount) have no size, the same answer as a builder returning null.
    if (index < 0 || index >= m_itemCount) return std::nullopt;
    if (m_builder) return m_builder(index);
    if (m_jsBuilder.isCallable()) {
        const QJSValue answer = QJSValue(m_jsBuilder).call({QJSValue(index)});
        if (answer.isNull() || answer.isUndefined()) return std::nullopt;
        const QJSValue spans = answer.property(QStringLiteral("crossAxisSpans"));
        const QJSValue extent = answer.property(QStringLiteral("mainAxisExtent"));
        // Non-finite extents are rejected as well; for example, {crossAxisSpans: 2,
        // mainAxisExtent: NaN} logs a warning and yields no size from that index on.
        if (!spans.isNumber() || !extent.isNumber() || !std::isfinite(extent.toNumber())) {
            Log::warn(QStringLiteral("Tile size of index %1 is no {crossAxisSpans, mainAxisExtent}: the grid ends there")
                          .arg(index));
            return std::nullopt;
        }
        return TileSize{spans.toInt(), extent.toNumber()};
    }
    // Without builders: spans [1, 2, 1] with 5 items gives spans 1, 2, 1, 1, 1, each tile
    // m_tileExtent high.
    const int span = index < m_spans.size() ? m_spans[index].toInt() : 1;
    return TileSize{span, m_tileExtent};
}

void SpannableGridView::relayoutDelegate()
{
    SliverGridDelegateWithFixedCrossAxisSpans next(m_crossAxisSpans, m_mainAxisSpacing, m_crossAxisSpacing,
                                                   [this](int index) { return sizeOf(index); });
    // On the first call there is no previous delegate, so the layout is always invalidated.
    const bool relayout = !m_gridDelegate || next.shouldRelayout(*m_gridDelegate);
    m_gridDelegate.emplace(std::move(next));
    if (relayout) invalidateLayout();
}

void SpannableGridView::invalidateLayout()
{
    m_layout.reset();
    polish();
}

SliverGridVariableSizedTileLayout &SpannableGridView::layout()
{
    // Padding is removed on both sides and the result clamped at 0; width 300 with padding 10
    // gives 280. The layout is rebuilt when it is missing or when this width differs from the one
    // it was built for.
    const double inner = std::max(0.0, width() - 2 * m_padding);
    if (!m_layout || m_layoutWidth != inner) {
        m_layout.emplace(m_gridDelegate->getLayout(inner));
        m_layoutWidth = inner;
    }
    return *m_layout;
}

QRectF SpannableGridView::tileRect(int index)
{
    const auto g = layout().getGeometryForChildIndex(index);
    if (!g) return {};
    // Layout coordinates are shifted by the padding into this item's coordinates; an index past
    // the end yields an empty rect.
    return {m_padding + g->crossAxisOffset, m_padding + g->scrollOffset, g->crossAxisExtent, g->mainAxisExtent};
}

QRectF SpannableGridView::visibleRect() const
{
    // Only the vertical extent counts: a grid beside the view (a page of a
    // horizontal pager kept alive) has its tiles ready before it slides in.
    double top = 0;
    double bottom = height();
    // top and bottom are in this item's coordinates and start as its own full height.
    const auto clipTo = [&](const QRectF &r) {
        top = std::max(top, r.top());
        bottom = std::min(bottom, r.bottom());
    };
    for (QQuickItem *a = parentItem(); a; a = a->parentItem()) {
        // Each Flickable or clipping ancestor narrows the range; for a grid 2000 high whose
        // Flickable viewport maps to 600..1400, top becomes 600 and bottom 1400.
        if (a->inherits("QQuickFlickable") || a->clip()) clipTo(mapRectFromItem(a, QRectF(0, 0, a->width(), a->height())));
    }
    if (window()) clipTo(mapRectFromScene(QRectF(0, 0, window()->width(), window()->height())));
    // Returns an empty rect when the grid lies wholly outside its viewport or the window.
    if (bottom <= top) return {};
    // A width of at least 1 keeps a zero-width grid's rect from counting as empty.
    return {0, top, std::max(1.0, width()), bottom - top};
}

void SpannableGridView::updatePolish()
{
    SliverGridVariableSizedTileLayout &grid = layout();
    // The implicit height is the padding twice plus the layout's extent for m_itemCount tiles.
    setImplicitHeight(2 * m_padding + grid.computeMaxScrollOffset(m_itemCount));

    // The defaults make the range empty (0..-1), so with no delegate, no items or no visible area
    // every tile is released.
    int first = 0;
    int last = -1;
    int viewFirst = 0;
    int viewLast = -1;
    const QRectF visible = visibleRect();
    if (m_delegate && m_itemCount > 0 && !visible.isEmpty()) {
        // Subtracting the padding turns item coordinates into layout scroll offsets. With visible
        // 600..1400, padding 10 and cacheExtent 250, tiles covering 340..1640 are kept and those
        // covering 590..1390 count as in view.
        const double top = visible.top() - m_padding;
        const double bottom = visible.bottom() - m_padding;
        first = std::max(0, grid.getMinChildIndexForScrollOffset(top - m_cacheExtent));
        last = grid.getMaxChildIndexForScrollOffset(bottom + m_cacheExtent);
        viewFirst = std::max(0, grid.getMinChildIndexForScrollOffset(top));
        viewLast = grid.getMaxChildIndexForScrollOffset(bottom);
    }
    for (const int index : m_tiles.keys())
        if (index < first || index > last) releaseTile(index);
    // Tiles in view are made at once; those only near it a few a frame, so the
    // cost of a row scrolling in is spread over the frames before it shows.
    bool missing = false;
    for (int index = first; index <= last; ++index) {
        const auto g = grid.getGeometryForChildIndex(index);
        // No geometry means the grid ended at this index, so no later index can have a tile.
        if (!g) break;
        QQuickItem *tile = m_tiles.value(index);
        if (!tile) {
            const bool inView = index >= viewFirst && index <= viewLast;
            // A negative budget means no limit. A deferred tile leaves a gap and the loop
            // continues, so in-view tiles after tiles ahead of the view are still made.
            if (!inView && m_tilesAheadPerFrame >= 0 && m_aheadThisFrame >= m_tilesAheadPerFrame) {
                missing = true;
                continue;
            }
            tile = createTile(index);
            // A failed creation stops the pass; the error is logged in createTile.
            if (!tile) break;
            if (!inView) ++m_aheadThisFrame;
        }
        // This re-shows a kept-alive tile that releaseTile hid, and every tile is placed again
        // because the layout may have changed.
        tile->setVisible(true);
        tile->setPosition(QPointF(m_padding + g->crossAxisOffset, m_padding + g->scrollOffset));
        tile->setSize(QSizeF(std::max(0.0, g->crossAxisExtent), std::max(0.0, g->mainAxisExtent)));
    }
    // The rest once this frame is shown (a polish asked for now would run in this frame).
    m_morePending = missing;
}

// Tiles

QQuickItem *SpannableGridView::itemAt(int index) const
{
    QQuickItem *tile = m_tiles.value(index);
    // Hidden kept-alive tiles count as absent.
    return tile && tile->isVisible() ? tile : nullptr;
}

QQuickItem *SpannableGridView::createTile(int index)
{
    // The component's own creation context is preferred; this item's context is the fallback.
    QQmlContext *context = m_delegate->creationContext();
    if (!context) context = qmlContext(this);
    if (!context) return nullptr;
    // Creation is split so that index and modelData are set as initial properties before
    // completion, which required properties need.
    QObject *object = m_delegate->beginCreate(context);
    auto *tile = qobject_cast<QQuickItem *>(object);
    if (!tile) {
        if (object) {
            // A non-item object is still completed before it is deleted, closing the creation
            // beginCreate started.
            m_delegate->completeCreate();
            delete object;
        }
        Log::error(QStringLiteral("Grid tile %1: ").arg(index) + m_delegate->errorString());
        return nullptr;
    }
    QVariantMap initial;
    // A property is set only if the delegate declares it.
    if (tile->metaObject()->indexOfProperty("index") >= 0) initial.insert(QStringLiteral("index"), index);
    if (tile->metaObject()->indexOfProperty("modelData") >= 0)
        initial.insert(QStringLiteral("modelData"), index < m_model.size() ? m_model[index] : QVariant());
    m_delegate->setInitialProperties(tile, initial);
    // C++ ownership keeps the QML garbage collector from deleting tiles that m_tiles still points
    // to.
    QQmlEngine::setObjectOwnership(tile, QQmlEngine::CppOwnership);
    tile->setParentItem(this);
    // The QObject parent also deletes the tiles when the view is destroyed.
    tile->setParent(this);
    m_delegate->completeCreate();
    m_tiles.insert(index, tile);
    emit createdCountChanged();
    return tile;
}

void SpannableGridView::releaseTile(int index)
{
    QQuickItem *tile = m_tiles.value(index);
    if (!tile) return;
    // A tile that keeps its state waits hidden, unless its index is gone.
    if (index < m_itemCount && tile->property("keepAlive").toBool()) {
        tile->setVisible(false);
        return;
    }
    m_tiles.remove(index);
    tile->setVisible(false);
    tile->deleteLater();
    emit createdCountChanged();
}

void SpannableGridView::clearTiles()
{
    // No signal is emitted when there is nothing to clear.
    if (m_tiles.isEmpty()) return;
    for (QQuickItem *tile : std::as_const(m_tiles)) {
        tile->setVisible(false);
        tile->deleteLater();
    }
    m_tiles.clear();
    emit createdCountChanged();
}

// Watching

void SpannableGridView::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // A width change alters the column widths, so the layout is dropped. Height or position
    // changes only shift what is visible.
    if (newGeometry.width() != oldGeometry.width()) invalidateLayout();
    else polish();
}

void SpannableGridView::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange) {
        // The old window's connection is dropped first, so frames from only the current window
        // reset the budget.
        disconnect(m_frameSwapped);
        // The budget of tiles made ahead is per frame shown.
        if (value.window)
            m_frameSwapped = connect(value.window, &QQuickWindow::frameSwapped, this, [this] {
                // The budget restarts with each shown frame, and deferred tiles get their polish
                // in the next frame, not in this one.
                m_aheadThisFrame = 0;
                if (m_morePending) {
                    m_morePending = false;
                    polish();
                }
            });
    }
    if (change == ItemParentHasChanged || change == ItemSceneChange) {
        // The ancestor chain may be new, so the watches are rebuilt.
        watchScrolling();
        polish();
    }
}

void SpannableGridView::watchScrolling()
{
    for (const QPointer<QQuickItem> &w : std::as_const(m_watched))
        if (w) disconnect(w, nullptr, this, nullptr);
    m_watched.clear();
    // Scrolling any Flickable above, or moving or resizing anything above, changes what is in view.
    for (QQuickItem *a = parentItem(); a; a = a->parentItem()) {
        m_watched.append(a);
        // Moving or resizing any ancestor can move the grid against its viewport.
        connect(a, &QQuickItem::yChanged, this, &QQuickItem::polish);
        connect(a, &QQuickItem::heightChanged, this, &QQuickItem::polish);
        // contentYChanged belongs to QQuickFlickable, which is not reached through QQuickItem's
        // typed signals, so the string-based connection is used.
        if (a->inherits("QQuickFlickable")) connect(a, SIGNAL(contentYChanged()), this, SLOT(schedulePolish()));
        // Reparenting any ancestor rebuilds the whole watch list.
        connect(a, &QQuickItem::parentChanged, this, &SpannableGridView::watchScrolling);
    }
}
