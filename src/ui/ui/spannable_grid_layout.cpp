/*
 * Places the variable-sized tiles of a scrolling grid in masonry fashion and answers which tiles
 * cover a scroll range. The delegate turns the available width into a column width and builds a
 * fresh layout for each pass. The layout asks the TileSizeBuilder for sizes in index order only
 * when a tile is first needed, keeping placed geometry in m_tiles, each column's bottom in
 * m_columnOffsets and the builder's first nullopt in m_end. Every query goes through
 * getTileGeometry, so placement continues from the last placed tile and is never redone.
 */
#include "spannable_grid_layout.h"

#include <algorithm>
#include <cmath>

// A stride is a column plus one gap, so a tile starting n columns in sits at n *
// m_crossAxisStride; at least one column is kept so the offsets are never empty.
SliverGridVariableSizedTileLayout::SliverGridVariableSizedTileLayout(int crossAxisSpans, double columnWidth,
                                                                     double mainAxisSpacing, double crossAxisSpacing,
                                                                     TileSizeBuilder tileSizeBuilder)
    : m_crossAxisSpans(std::max(1, crossAxisSpans)), m_mainAxisSpacing(mainAxisSpacing),
      m_crossAxisSpacing(crossAxisSpacing), m_tileSizeBuilder(std::move(tileSizeBuilder)),
      m_crossAxisStride(columnWidth + crossAxisSpacing), m_mainAxisStride(columnWidth + mainAxisSpacing),
      m_columnOffsets(size_t(m_crossAxisSpans), 0.0)
{
}

SliverGridVariableSizedTileLayout::Block
SliverGridVariableSizedTileLayout::findFirstAvailableBlock(const std::vector<double> &offsets)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    int first = 0;
    double min = inf;
    double next = inf;
    int length = 1;
    bool contiguous = false;
    // Scanning {10, 0, 0, 5}: column 1 sets the minimum 0 with next 10, column 2 extends the run
    // to 2, and column 3 lowers next to 5, giving Block{1, 2, 0, 5}. A column at the minimum after
    // a break does not join, so the run is the leftmost one.
    for (int i = 0; i < int(offsets.size()); ++i) {
        const double v = offsets[size_t(i)];
        if (v < min) {
            first = i;
            next = min;
            min = v;
            length = 1;
            contiguous = true;
        } else if (v == min && contiguous) {
            ++length;
        } else {
            if (min < v && v < next) next = v;
            contiguous = false;
        }
    }
    return Block{first, length, min, next};
}

SliverGridVariableSizedTileLayout::Block
SliverGridVariableSizedTileLayout::findFirstAvailableBlockWithSize(const std::vector<double> &offsets, int span)
{
    std::vector<double> raised;
    return raiseUntilFits(offsets, span, raised);
}

SliverGridVariableSizedTileLayout::Block
SliverGridVariableSizedTileLayout::raiseUntilFits(const std::vector<double> &offsets, int span,
                                                  std::vector<double> &raised)
{
    // Most tiles fit the first run found: copy the offsets only to raise them.
    Block block = findFirstAvailableBlock(offsets);
    if (block.length >= span || std::isinf(block.nextOffset)) return block;
    raised.assign(offsets.begin(), offsets.end());
    for (;;) {
        // With {10, 0, 0, 5} and span 3, columns 1 and 2 rise to 5, giving {10, 5, 5, 5} and the
        // run {1, 3, 5, 10}; the tile starts at 5 and 0 to 5 under those columns stays empty. Each
        // round lifts the minimum to a higher existing end, so the loop ends once the columns are
        // level.
        for (int i = block.firstIndex; i < block.firstIndex + block.length; ++i) raised[size_t(i)] = block.nextOffset;
        block = findFirstAvailableBlock(raised);
        // All columns at one height is the widest run there can be.
        if (block.length >= span || std::isinf(block.nextOffset)) return block;
    }
}

// Capping at the column count keeps every column a tile covers inside m_columnOffsets.
std::optional<TileSize> SliverGridVariableSizedTileLayout::normalizeTileSize(std::optional<TileSize> size) const
{
    if (!size) return std::nullopt;
    // A tile covers at least one column: one of none would have no width.
    return TileSize{std::clamp(size->crossAxisSpans, 1, m_crossAxisSpans), size->mainAxisExtent};
}

const SliverGridVariableSizedTileLayout::TileGeometry *SliverGridVariableSizedTileLayout::getTileGeometry(int index)
{
    if (index < 0) return nullptr;
    if (index < int(m_tiles.size())) return &m_tiles[size_t(index)];
    if (m_end && index >= *m_end) return nullptr;
    // Tiles are placed strictly in index order, since each placement depends on the column ends
    // left by all before it.
    while (int(m_tiles.size()) <= index) {
        const int i = int(m_tiles.size());
        const std::optional<TileSize> size = normalizeTileSize(m_tileSizeBuilder ? m_tileSizeBuilder(i) : std::nullopt);
        if (!size) {
            m_end = i;
            return nullptr;
        }
        // The search runs on m_raised as scratch; afterwards only the tile's own columns move, to
        // its bottom plus mainAxisSpacing, so the other columns' raised values are dropped.
        const Block block = raiseUntilFits(m_columnOffsets, size->crossAxisSpans, m_raised);
        // The cross extent covers the spanned columns and the gaps between them: width 100,
        // spacing 10 and 2 spans give 2 * 110 - 10 = 210.
        const SliverGridGeometry geometry{block.minOffset, block.firstIndex * m_crossAxisStride, size->mainAxisExtent,
                                          m_crossAxisStride * size->crossAxisSpans - m_crossAxisSpacing};
        m_tiles.push_back(TileGeometry{geometry, block.firstIndex, size->crossAxisSpans});
        const double end = block.minOffset + size->mainAxisExtent + m_mainAxisSpacing;
        for (int c = block.firstIndex; c < block.firstIndex + size->crossAxisSpans; ++c) m_columnOffsets[size_t(c)] = end;
    }
    // The pointer stays valid while more tiles are placed, as TileBlocks never moves placed tiles.
    return &m_tiles[size_t(index)];
}

std::optional<SliverGridGeometry> SliverGridVariableSizedTileLayout::getGeometryForChildIndex(int index)
{
    const TileGeometry *tile = getTileGeometry(index);
    if (!tile) return std::nullopt;
    return tile->geometry;
}

int SliverGridVariableSizedTileLayout::getMinChildIndexForScrollOffset(double offset)
{
    for (int i = 0;; ++i) {
        const TileGeometry *tile = getTileGeometry(i);
        if (!tile) return i - 1;
        if (tile->geometry.scrollOffset + tile->geometry.mainAxisExtent >= offset) return i;
    }
}

int SliverGridVariableSizedTileLayout::getMaxChildIndexForScrollOffset(double offset)
{
    // Each column holds the bottom of the latest tile covering it; a column no tile has covered
    // stays at 0, so for a non-negative offset the answer waits until every column has a tile.
    std::vector<double> ends(size_t(m_crossAxisSpans), 0.0);
    for (int i = 0;; ++i) {
        const TileGeometry *tile = getTileGeometry(i);
        if (!tile) return i - 1;
        const double end = tile->geometry.scrollOffset + tile->geometry.mainAxisExtent;
        for (int c = tile->firstColumn; c < tile->firstColumn + tile->crossAxisSpans; ++c) ends[size_t(c)] = end;
        const bool allBeyond = std::all_of(ends.begin(), ends.end(), [offset](double e) { return e > offset; });
        if (allBeyond) return i;
    }
}

double SliverGridVariableSizedTileLayout::computeMaxScrollOffset(int childCount)
{
    (void)getTileGeometry(childCount - 1);
    return *std::max_element(m_columnOffsets.begin(), m_columnOffsets.end());
}

int SliverGridVariableSizedTileLayout::columnOf(int index) const
{
    return index >= 0 && index < int(m_tiles.size()) ? m_tiles[size_t(index)].firstColumn : -1;
}

// Delegate

SliverGridDelegateWithFixedCrossAxisSpans::SliverGridDelegateWithFixedCrossAxisSpans(int crossAxisSpans,
                                                                                     double mainAxisSpacing,
                                                                                     double crossAxisSpacing,
                                                                                     TileSizeBuilder tileSizeBuilder)
    : m_crossAxisSpans(crossAxisSpans), m_mainAxisSpacing(mainAxisSpacing), m_crossAxisSpacing(crossAxisSpacing),
      m_tileSizeBuilder(std::move(tileSizeBuilder))
{
}

SliverGridVariableSizedTileLayout SliverGridDelegateWithFixedCrossAxisSpans::getLayout(double crossAxisExtent) const
{
    const int spans = std::max(1, m_crossAxisSpans);
    // With crossAxisExtent 430, spacing 10 and 4 columns: (430 - 30) / 4 = 100 per column; the new
    // layout has nothing placed yet.
    const double columnWidth = (crossAxisExtent - m_crossAxisSpacing * (spans - 1)) / spans;
    return SliverGridVariableSizedTileLayout(spans, columnWidth, m_mainAxisSpacing, m_crossAxisSpacing,
                                             m_tileSizeBuilder);
}

bool SliverGridDelegateWithFixedCrossAxisSpans::shouldRelayout(const SliverGridDelegateWithFixedCrossAxisSpans &old) const
{
    return old.m_crossAxisSpans != m_crossAxisSpans;
}
