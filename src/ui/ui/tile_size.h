#pragma once

// The size of one tile of a spannable grid: how many columns it covers and
// how high it is, in logical pixels.
struct TileSize {
    int crossAxisSpans = 1;
    double mainAxisExtent = 0;
    friend bool operator==(const TileSize &, const TileSize &) = default;
};
