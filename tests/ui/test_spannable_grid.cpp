// The masonry placement of the tile grid, without a window: the column
// search, placement in index order, the end of the grid, the scroll-offset
// queries and the delegate's relayout rule; and a property test over random tiles.
#include "ui/spannable_grid_layout.h"

#include <QRandomGenerator>
#include <QRectF>
#include <QtTest>

#include <limits>
#include <vector>

namespace {

using Layout = SliverGridVariableSizedTileLayout;
using Block = Layout::Block;
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kSpacing = 8;

TileSizeBuilder fromList(std::vector<TileSize> tiles)
{
    return [tiles = std::move(tiles)](int index) -> std::optional<TileSize> {
        if (index < 0 || index >= int(tiles.size())) return std::nullopt;
        return tiles[size_t(index)];
    };
}

// Columns 100 wide with 8 between them.
Layout layoutOf(int columns, std::vector<TileSize> tiles)
{
    SliverGridDelegateWithFixedCrossAxisSpans delegate(columns, kSpacing, kSpacing, fromList(std::move(tiles)));
    return delegate.getLayout(columns * 100 + (columns - 1) * kSpacing);
}

} // namespace

Q_DECLARE_METATYPE(std::vector<double>)

class TestSpannableGrid : public QObject {
    Q_OBJECT

private slots:
    void findsTheLowestRun_data()
    {
        QTest::addColumn<std::vector<double>>("offsets");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("length");
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("next");
        QTest::newRow("all level") << std::vector<double>{0, 0, 0} << 0 << 3 << 0.0 << kInf;
        QTest::newRow("lowest in the middle") << std::vector<double>{20, 5, 5, 30} << 1 << 2 << 5.0 << 20.0;
        QTest::newRow("equal after a break does not count") << std::vector<double>{0, 10, 10, 0} << 0 << 1 << 0.0 << 10.0;
        QTest::newRow("second lowest found right of the run") << std::vector<double>{3, 9, 7} << 0 << 1 << 3.0 << 7.0;
        QTest::newRow("rightmost column lowest") << std::vector<double>{50, 40, 10} << 2 << 1 << 10.0 << 40.0;
        QTest::newRow("one column") << std::vector<double>{42} << 0 << 1 << 42.0 << kInf;
    }
    void findsTheLowestRun()
    {
        QFETCH(std::vector<double>, offsets);
        QFETCH(int, first);
        QFETCH(int, length);
        QFETCH(double, min);
        QFETCH(double, next);
        QCOMPARE(Layout::findFirstAvailableBlock(offsets), (Block{first, length, min, next}));
    }

    void raisesShortRunsUntilTheTileFits()
    {
        // Offsets 0, 10, 10, 0 and span 2: column 0 is raised to 10, then
        // column 3, then all four are one run at 10.
        const Block block = Layout::findFirstAvailableBlockWithSize({0, 10, 10, 0}, 2);
        QCOMPARE(block.firstIndex, 0);
        QCOMPARE(block.length, 4);
        QCOMPARE(block.minOffset, 10.0);
        // A run wide enough at once is taken as it is.
        QCOMPARE(Layout::findFirstAvailableBlockWithSize({5, 0, 0, 7}, 2), (Block{1, 2, 0, 5}));
    }

    void placesTheFiveTileExample()
    {
        Layout layout = layoutOf(3, {{1, 100}, {2, 100}, {1, 50}, {1, 50}, {3, 10}});
        const double stride = 108;
        struct Expected {
            int column;
            double offset;
            double width;
        };
        const Expected expected[] = {{0, 0, 100}, {1, 0, 208}, {0, 108, 100}, {1, 108, 100}, {0, 166, 316}};
        for (int i = 0; i < 5; ++i) {
            const auto g = layout.getGeometryForChildIndex(i);
            QVERIFY2(g, qPrintable(QString::number(i)));
            QCOMPARE(layout.columnOf(i), expected[i].column);
            QCOMPARE(g->scrollOffset, expected[i].offset);
            QCOMPARE(g->crossAxisOffset, expected[i].column * stride);
            QCOMPARE(g->crossAxisExtent, expected[i].width);
        }
        QCOMPARE(layout.getGeometryForChildIndex(4)->mainAxisExtent, 10.0);
        // The last tile covers every column: 166 + 10 + spacing.
        QCOMPARE(layout.computeMaxScrollOffset(5), 184.0);
    }

    void placesLaterTilesWithoutBeingAskedForEarlierOnes()
    {
        Layout direct = layoutOf(3, {{1, 100}, {2, 100}, {1, 50}, {1, 50}, {3, 10}});
        // Asking for the last tile first places all before it, in order.
        QCOMPARE(direct.getGeometryForChildIndex(4)->scrollOffset, 166.0);
        QCOMPARE(direct.placedCount(), 5);
        QCOMPARE(direct.getGeometryForChildIndex(1)->crossAxisOffset, 108.0);
    }

    void clampsSpansToTheColumns_data()
    {
        QTest::addColumn<int>("span");
        QTest::addColumn<double>("width");
        QTest::newRow("wider than the grid") << 7 << 316.0;
        QTest::newRow("exactly the grid") << 3 << 316.0;
        // A tile of no columns still needs a width: it takes one.
        QTest::newRow("zero") << 0 << 100.0;
        QTest::newRow("negative") << -2 << 100.0;
    }
    void clampsSpansToTheColumns()
    {
        QFETCH(int, span);
        QFETCH(double, width);
        Layout layout = layoutOf(3, {{1, 40}, {span, 20}});
        const auto g = layout.getGeometryForChildIndex(1);
        QVERIFY(g);
        QCOMPARE(g->crossAxisExtent, width);
        QVERIFY(g->crossAxisOffset + g->crossAxisExtent <= 316.0);
    }

    void aNullSizeEndsTheGrid()
    {
        int asked = 0;
        SliverGridDelegateWithFixedCrossAxisSpans delegate(2, kSpacing, kSpacing, [&asked](int i) -> std::optional<TileSize> {
            ++asked;
            if (i == 3 || i > 4) return std::nullopt;
            return TileSize{1, 100};
        });
        Layout layout = delegate.getLayout(208);
        QVERIFY(layout.getGeometryForChildIndex(2));
        QVERIFY(!layout.getGeometryForChildIndex(3));
        // Index 4 would have a size, but the grid ended before it.
        QVERIFY(!layout.getGeometryForChildIndex(4));
        QCOMPARE(layout.getMinChildIndexForScrollOffset(10'000), 2);
        QCOMPARE(layout.getMaxChildIndexForScrollOffset(10'000), 2);
        QCOMPARE(layout.computeMaxScrollOffset(50), 216.0);
        // The end is remembered for the pass: the builder is not asked again and again.
        QCOMPARE(asked, 4);
    }

    void answersTheChildrenForAScrollOffset()
    {
        // Two columns, tiles 100 high: rows at 0, 108, 216, 324.
        Layout layout = layoutOf(2, std::vector<TileSize>(8, TileSize{1, 100}));
        QCOMPARE(layout.getMinChildIndexForScrollOffset(0), 0);
        QCOMPARE(layout.getMinChildIndexForScrollOffset(100), 0);
        QCOMPARE(layout.getMinChildIndexForScrollOffset(101), 2);
        QCOMPARE(layout.getMinChildIndexForScrollOffset(250), 4);
        // Every column passes 150 with the second row.
        QCOMPARE(layout.getMaxChildIndexForScrollOffset(150), 3);
        QCOMPARE(layout.getMaxChildIndexForScrollOffset(0), 1);
        QCOMPARE(layout.getMaxChildIndexForScrollOffset(99.5), 1);
        QCOMPARE(layout.getMaxChildIndexForScrollOffset(100), 3);
        QCOMPARE(layout.computeMaxScrollOffset(8), 432.0);
        // No tile placed yet: no height.
        QCOMPARE(layoutOf(2, std::vector<TileSize>(8, TileSize{1, 100})).computeMaxScrollOffset(0), 0.0);
    }

    void relayoutOnlyForAnotherColumnCount()
    {
        const SliverGridDelegateWithFixedCrossAxisSpans a(3, 8, 8, fromList({{1, 10}}));
        const SliverGridDelegateWithFixedCrossAxisSpans b(3, 8, 8, fromList({{2, 99}, {1, 5}}));
        const SliverGridDelegateWithFixedCrossAxisSpans c(4, 8, 8, fromList({{1, 10}}));
        QVERIFY(!b.shouldRelayout(a));
        QVERIFY(c.shouldRelayout(a));
        QVERIFY(a.shouldRelayout(c));
    }

    void columnWidthLeavesTheGapsOut()
    {
        Layout layout = SliverGridDelegateWithFixedCrossAxisSpans(4, 8, 8, fromList({{1, 1}})).getLayout(424);
        QCOMPARE(layout.crossAxisStride(), 108.0);
    }

    // Random tile sets: no two tiles overlap, and each starts at the lowest
    // run of columns that fits it (leftmost among equals), measured against a
    // brute-force search over every window of columns.
    void randomTilesPackWithoutOverlap()
    {
        QRandomGenerator random(20261215);
        for (int round = 0; round < 300; ++round) {
            const int columns = 1 + int(random.bounded(7));
            const int count = int(random.bounded(60));
            std::vector<TileSize> tiles;
            for (int i = 0; i < count; ++i)
                tiles.push_back({1 + int(random.bounded(columns + 1)), double(10 + random.bounded(150))});
            Layout layout = layoutOf(columns, tiles);

            std::vector<double> offsets(size_t(columns), 0.0);
            QList<QRectF> placed;
            for (int i = 0; i < count; ++i) {
                const int span = std::min(tiles[size_t(i)].crossAxisSpans, columns);
                double best = kInf;
                int bestColumn = -1;
                for (int c = 0; c + span <= columns; ++c) {
                    const double top = *std::max_element(offsets.begin() + c, offsets.begin() + c + span);
                    if (top < best) {
                        best = top;
                        bestColumn = c;
                    }
                }
                const auto g = layout.getGeometryForChildIndex(i);
                QVERIFY(g);
                const QString where = QStringLiteral("round %1 tile %2").arg(round).arg(i);
                QVERIFY2(g->scrollOffset == best, qPrintable(where));
                QVERIFY2(layout.columnOf(i) == bestColumn, qPrintable(where));
                for (int c = bestColumn; c < bestColumn + span; ++c)
                    offsets[size_t(c)] = best + tiles[size_t(i)].mainAxisExtent + kSpacing;

                const QRectF rect(g->crossAxisOffset, g->scrollOffset, g->crossAxisExtent, g->mainAxisExtent);
                QVERIFY2(rect.right() <= columns * 108 - kSpacing + 1e-9, qPrintable(where));
                for (const QRectF &other : placed) QVERIFY2(!rect.intersects(other), qPrintable(where));
                placed.append(rect);
            }
            QVERIFY(!layout.getGeometryForChildIndex(count));
        }
    }
};

QTEST_GUILESS_MAIN(TestSpannableGrid)
#include "test_spannable_grid.moc"
