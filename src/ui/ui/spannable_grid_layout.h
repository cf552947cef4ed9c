#pragma once

#include "ui/tile_size.h"

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

// Where a tile of the grid is: along the scroll direction (scrollOffset,
// mainAxisExtent) and across it (crossAxisOffset, crossAxisExtent).
struct SliverGridGeometry {
    double scrollOffset = 0;
    double crossAxisOffset = 0;
    double mainAxisExtent = 0;
    double crossAxisExtent = 0;
    friend bool operator==(const SliverGridGeometry &, const SliverGridGeometry &) = default;
};

// A tile's size by index; nullopt when there is no tile with that index (the
// grid ends at the first such index).
using TileSizeBuilder = std::function<std::optional<TileSize>(int index)>;

// The masonry placement of one layout pass: tiles go in index order, each to
// the leftmost run of columns that starts lowest and is wide enough; columns
// of a too-short run are raised to the next higher column end until the run
// fits, so a tile starts where its run starts and the space under a shorter
// neighbour stays empty. Tiles are placed lazily and remembered for the pass.
class SliverGridVariableSizedTileLayout {
public:
    // The lowest run of adjacent columns that end at the same height.
    struct Block {
        int firstIndex = 0;
        int length = 0;
        double minOffset = 0;
        // The next higher column end; infinity when every column ends at minOffset.
        double nextOffset = std::numeric_limits<double>::infinity();
        friend bool operator==(const Block &, const Block &) = default;
    };

    SliverGridVariableSizedTileLayout(int crossAxisSpans, double columnWidth, double mainAxisSpacing,
                                      double crossAxisSpacing, TileSizeBuilder tileSizeBuilder);

    [[nodiscard]] std::optional<SliverGridGeometry> getGeometryForChildIndex(int index);
    // The first tile that reaches down to `offset`; the last tile when none does.
    [[nodiscard]] int getMinChildIndexForScrollOffset(double offset);
    // The tile at which every column has passed `offset`; the last tile when
    // the grid ends first.
    [[nodiscard]] int getMaxChildIndexForScrollOffset(double offset);
    // The grid's height with childCount tiles (the spacing after each column's last tile included).
    [[nodiscard]] double computeMaxScrollOffset(int childCount);

    // The first column of a tile, once placed (-1 otherwise).
    [[nodiscard]] int columnOf(int index) const;
    [[nodiscard]] int crossAxisSpans() const { return m_crossAxisSpans; }
    [[nodiscard]] double crossAxisStride() const { return m_crossAxisStride; }
    [[nodiscard]] double mainAxisStride() const { return m_mainAxisStride; }
    [[nodiscard]] int placedCount() const { return int(m_tiles.size()); }

    [[nodiscard]] static Block findFirstAvailableBlock(const std::vector<double> &offsets);
    // Raises the lowest run of a copy of `offsets` until one is `span` wide;
    // `offsets` stay as they are.
    [[nodiscard]] static Block findFirstAvailableBlockWithSize(const std::vector<double> &offsets, int span);

private:
    struct TileGeometry {
        SliverGridGeometry geometry; // its main-axis extent is the tile size's
        int firstColumn;
        int crossAxisSpans; // normalised
    };
    // Placed tiles in fixed blocks: a long grid grows without moving what is
    // placed, with one allocation per block rather than one per few tiles.
    class TileBlocks {
    public:
        [[nodiscard]] size_t size() const { return m_size; }
        TileGeometry &operator[](size_t i) { return m_blocks[i / kBlock][i % kBlock]; }
        const TileGeometry &operator[](size_t i) const { return m_blocks[i / kBlock][i % kBlock]; }
        void push_back(const TileGeometry &tile)
        {
            if (m_size % kBlock == 0) m_blocks.push_back(std::make_unique_for_overwrite<TileGeometry[]>(kBlock));
            m_blocks.back()[m_size++ % kBlock] = tile;
        }

    private:
        static constexpr size_t kBlock = 1024;
        std::vector<std::unique_ptr<TileGeometry[]>> m_blocks;
        size_t m_size = 0;
    };

    [[nodiscard]] const TileGeometry *getTileGeometry(int index);
    [[nodiscard]] std::optional<TileSize> normalizeTileSize(std::optional<TileSize> size) const;
    // The raising search on `raised` as scratch, so a pass allocates it once.
    [[nodiscard]] static Block raiseUntilFits(const std::vector<double> &offsets, int span,
                                              std::vector<double> &raised);

    int m_crossAxisSpans;
    double m_mainAxisSpacing;
    double m_crossAxisSpacing;
    TileSizeBuilder m_tileSizeBuilder;
    double m_crossAxisStride;
    double m_mainAxisStride;
    // Tiles 0 .. n - 1 in index order.
    TileBlocks m_tiles;
    std::vector<double> m_columnOffsets;
    std::vector<double> m_raised;
    // The first index the builder answered null for: the grid ends there.
    std::optional<int> m_end;
};

// Fixes the number of columns; gives each layout pass its own placement.
class SliverGridDelegateWithFixedCrossAxisSpans {
public:
    SliverGridDelegateWithFixedCrossAxisSpans(int crossAxisSpans, double mainAxisSpacing, double crossAxisSpacing,
                                              TileSizeBuilder tileSizeBuilder);

    // Column width = (crossAxisExtent - spacing between the columns) / columns.
    [[nodiscard]] SliverGridVariableSizedTileLayout getLayout(double crossAxisExtent) const;
    // Only a change of the column count asks for a new layout; a new tile size
    // builder alone does not.
    [[nodiscard]] bool shouldRelayout(const SliverGridDelegateWithFixedCrossAxisSpans &old) const;

    [[nodiscard]] int crossAxisSpans() const { return m_crossAxisSpans; }
    [[nodiscard]] double mainAxisSpacing() const { return m_mainAxisSpacing; }
    [[nodiscard]] double crossAxisSpacing() const { return m_crossAxisSpacing; }

private:
    int m_crossAxisSpans;
    double m_mainAxisSpacing;
    double m_crossAxisSpacing;
    TileSizeBuilder m_tileSizeBuilder;
};
