#pragma once

#include "ui/spannable_grid_layout.h"

#include <QJSValue>
#include <QMap>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QVariantList>

#include <optional>

// A grid of tiles of several widths and heights in a fixed number of columns,
// placed without gaps in index order (SliverGridVariableSizedTileLayout). It
// is as high as its tiles (shrink-wrapped) and scrolls with the Flickable it
// sits in; only the tiles in view, or within cacheExtent of it, exist. Tiles
// in view are made in the frame that shows them; those within cacheExtent a
// few per frame, ahead of the scrolling.
//
//     SpannableGridView {
//         width: parent.width
//         padding: 5
//         crossAxisSpans: 4
//         itemCount: model.length
//         // Either a size per index (null ends the grid) ...
//         tileSizeBuilder: index => ({ crossAxisSpans: spans[index], mainAxisExtent: 120 })
//         // ... or, without a builder, these: spans[index] (default 1), all tileExtent high.
//         spans: [1, 2, 1]
//         tileExtent: 120
//         delegate: Item { required property int index; ... }
//     }
//
// A delegate may declare `index` and `modelData` (from `model`); it is sized
// and placed by the grid. A delegate with `keepAlive: true` is kept (hidden)
// when it leaves the view, so its state survives scrolling. From C++,
// setTileSizeBuilder takes a function.
class SpannableGridView : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int crossAxisSpans READ crossAxisSpans WRITE setCrossAxisSpans NOTIFY crossAxisSpansChanged)
    Q_PROPERTY(double mainAxisSpacing READ mainAxisSpacing WRITE setMainAxisSpacing NOTIFY layoutInputsChanged)
    Q_PROPERTY(double crossAxisSpacing READ crossAxisSpacing WRITE setCrossAxisSpacing NOTIFY layoutInputsChanged)
    Q_PROPERTY(double padding READ padding WRITE setPadding NOTIFY layoutInputsChanged)
    Q_PROPERTY(int itemCount READ itemCount WRITE setItemCount NOTIFY itemCountChanged)
    Q_PROPERTY(QVariantList model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(QJSValue tileSizeBuilder READ tileSizeBuilder WRITE setTileSizeBuilder NOTIFY tileSizeBuilderChanged)
    Q_PROPERTY(QVariantList spans READ spans WRITE setSpans NOTIFY layoutInputsChanged)
    Q_PROPERTY(double tileExtent READ tileExtent WRITE setTileExtent NOTIFY layoutInputsChanged)
    Q_PROPERTY(QQmlComponent *delegate READ delegate WRITE setDelegate NOTIFY delegateChanged)
    Q_PROPERTY(double cacheExtent READ cacheExtent WRITE setCacheExtent NOTIFY layoutInputsChanged)
    // Tiles made per frame within cacheExtent but not in view; -1: all at once.
    Q_PROPERTY(int tilesAheadPerFrame READ tilesAheadPerFrame WRITE setTilesAheadPerFrame NOTIFY layoutInputsChanged)
    // Tiles that exist now (for tests and diagnostics).
    Q_PROPERTY(int createdCount READ createdCount NOTIFY createdCountChanged)
public:
    explicit SpannableGridView(QQuickItem *parent = nullptr);
    ~SpannableGridView() override;

    [[nodiscard]] int crossAxisSpans() const { return m_crossAxisSpans; }
    void setCrossAxisSpans(int spans);
    [[nodiscard]] double mainAxisSpacing() const { return m_mainAxisSpacing; }
    void setMainAxisSpacing(double spacing);
    [[nodiscard]] double crossAxisSpacing() const { return m_crossAxisSpacing; }
    void setCrossAxisSpacing(double spacing);
    [[nodiscard]] double padding() const { return m_padding; }
    void setPadding(double padding);
    [[nodiscard]] int itemCount() const { return m_itemCount; }
    void setItemCount(int count);
    [[nodiscard]] QVariantList model() const { return m_model; }
    void setModel(const QVariantList &model);
    [[nodiscard]] QJSValue tileSizeBuilder() const { return m_jsBuilder; }
    void setTileSizeBuilder(const QJSValue &builder);
    void setTileSizeBuilder(TileSizeBuilder builder);
    [[nodiscard]] QVariantList spans() const { return m_spans; }
    void setSpans(const QVariantList &spans);
    [[nodiscard]] double tileExtent() const { return m_tileExtent; }
    void setTileExtent(double extent);
    [[nodiscard]] QQmlComponent *delegate() const { return m_delegate; }
    void setDelegate(QQmlComponent *delegate);
    [[nodiscard]] double cacheExtent() const { return m_cacheExtent; }
    void setCacheExtent(double extent);
    [[nodiscard]] int tilesAheadPerFrame() const { return m_tilesAheadPerFrame; }
    void setTilesAheadPerFrame(int count);
    [[nodiscard]] int createdCount() const { return int(m_tiles.size()); }

    // The tile of an index while it exists, else null.
    Q_INVOKABLE [[nodiscard]] QQuickItem *itemAt(int index) const;
    // Where a tile is (placing the tiles before it): x, y, width, height in
    // this item; an empty rectangle past the end of the grid.
    Q_INVOKABLE [[nodiscard]] QRectF tileRect(int index);

Q_SIGNALS:
    void crossAxisSpansChanged();
    void layoutInputsChanged();
    void itemCountChanged();
    void modelChanged();
    void tileSizeBuilderChanged();
    void delegateChanged();
    void createdCountChanged();

protected:
    void updatePolish() override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private Q_SLOTS:
    void schedulePolish() { polish(); }

private:
    [[nodiscard]] std::optional<TileSize> sizeOf(int index) const;
    [[nodiscard]] SliverGridVariableSizedTileLayout &layout();
    void invalidateLayout();
    void relayoutDelegate();
    void watchScrolling();
    [[nodiscard]] QRectF visibleRect() const;
    QQuickItem *createTile(int index);
    void releaseTile(int index);
    void clearTiles();

    int m_crossAxisSpans = 1;
    double m_mainAxisSpacing = 8;
    double m_crossAxisSpacing = 8;
    double m_padding = 0;
    int m_itemCount = 0;
    QVariantList m_model;
    QJSValue m_jsBuilder;
    TileSizeBuilder m_builder;
    QVariantList m_spans;
    double m_tileExtent = 100;
    QPointer<QQmlComponent> m_delegate;
    double m_cacheExtent = 250;
    int m_tilesAheadPerFrame = 2;
    int m_aheadThisFrame = 0;   // tiles made near (not in) the view since the last frame
    bool m_morePending = false; // tiles near the view wait for the next frame
    QMetaObject::Connection m_frameSwapped;

    std::optional<SliverGridDelegateWithFixedCrossAxisSpans> m_gridDelegate;
    std::optional<SliverGridVariableSizedTileLayout> m_layout;
    double m_layoutWidth = -1;
    QMap<int, QQuickItem *> m_tiles;
    QList<QPointer<QQuickItem>> m_watched; // the Flickables above, whose scrolling moves the view
};
