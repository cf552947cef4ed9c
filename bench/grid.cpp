// Placing tiles of mixed spans in the spannable grid: 1k, 10k and 100k tiles
// in 6 columns, every tile placed once (what a layout pass of a long screen
// costs), and the scroll-offset queries of one pass. The time per tile should
// stay flat as the count grows.
#include "ui/spannable_grid_layout.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

std::vector<TileSize> mixedTiles(int count)
{
    std::mt19937 random(7);
    std::discrete_distribution<int> span({50, 25, 10, 10, 3, 2}); // mostly narrow, some wide
    std::uniform_int_distribution<int> rows(1, 3);
    std::vector<TileSize> tiles;
    tiles.reserve(size_t(count));
    for (int i = 0; i < count; ++i) tiles.push_back({1 + span(random), 60.0 * rows(random)});
    return tiles;
}

SliverGridDelegateWithFixedCrossAxisSpans delegateFor(const std::vector<TileSize> &tiles)
{
    return SliverGridDelegateWithFixedCrossAxisSpans(6, 8, 8, [&tiles](int i) -> std::optional<TileSize> {
        if (i < 0 || i >= int(tiles.size())) return std::nullopt;
        return tiles[size_t(i)];
    });
}

void placeAll(benchmark::State &state)
{
    const int count = int(state.range(0));
    const std::vector<TileSize> tiles = mixedTiles(count);
    const auto delegate = delegateFor(tiles);
    for (auto _ : state) {
        SliverGridVariableSizedTileLayout layout = delegate.getLayout(1000);
        benchmark::DoNotOptimize(layout.computeMaxScrollOffset(count));
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["per_tile"] =
        benchmark::Counter(double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(placeAll)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// One layout pass of a view scrolled to the middle: the first and last tile
// in view, their geometries and the grid's height.
void layoutPassAtMiddle(benchmark::State &state)
{
    const int count = int(state.range(0));
    const std::vector<TileSize> tiles = mixedTiles(count);
    const auto delegate = delegateFor(tiles);
    const double middle = delegate.getLayout(1000).computeMaxScrollOffset(count) / 2;
    for (auto _ : state) {
        SliverGridVariableSizedTileLayout layout = delegate.getLayout(1000);
        const int first = layout.getMinChildIndexForScrollOffset(middle);
        const int last = layout.getMaxChildIndexForScrollOffset(middle + 800);
        for (int i = first; i <= last; ++i) benchmark::DoNotOptimize(layout.getGeometryForChildIndex(i));
        benchmark::DoNotOptimize(layout.computeMaxScrollOffset(count));
    }
}
BENCHMARK(layoutPassAtMiddle)->Arg(10'000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
