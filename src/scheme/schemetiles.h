#pragma once

// A raster picture of the scheme kept in square tiles of scheme pixels, so that a repaint of the
// drawing surface is a copy. A dense scheme has more than a glyph per pixel in view and painting
// them all takes about a second, while a scroll step, an uncovering or a drag shows almost the
// same picture again. Tiles are painted when first shown; a changed scheme rectangle (the layers
// report every one) marks the part of each tile it meets as stale, and only that part is painted
// again, from the glyphs that meet it, in stacking order. The tiles hold exactly the pixels a
// fresh paint of the scene gives: white, then the layers, with whole-pixel translations only.
// A tile is painted only where it is shown, so a first paint costs no more than the scene's own.

#include <QHash>
#include <QImage>
#include <QPoint>
#include <QRect>

#include <cstdint>

class QPainter;
class QRectF;

namespace strovik {

class SchemeLayers;

class SchemeTiles {
public:
    // Reports to itself every change the layers announce, until destroyed.
    explicit SchemeTiles(SchemeLayers &layers);
    ~SchemeTiles();

    SchemeTiles(const SchemeTiles &) = delete;
    SchemeTiles &operator=(const SchemeTiles &) = delete;

    static constexpr int kTileSide = 256;

    // Paints the scheme rectangle area at device point target (its top-left corner) with painter,
    // whose transformation must be at most a whole-pixel translation; stale parts are painted
    // first.
    void paint(QPainter &painter, const QRect &area, const QPoint &target);

    // Whether the tiles can stand for the scene: it holds nothing but the glyph layers.
    bool standsForScene() const;

    // Marks what the rectangle of scheme pixels meets as stale.
    void invalidate(const QRectF &area);
    void invalidateAll();

    // For the tests: the number of tiles kept and the stale rectangle of the tile at a scheme point
    // (the whole tile when it is not kept).
    int tileCount() const { return int(tiles_.size()); }
    QRect staleAt(const QPoint &schemePoint) const;

private:
    struct Tile {
        QImage image;
        QRect stale; // in scheme pixels
    };
    static std::int64_t keyOf(int column, int row) {
        return (std::int64_t(column) << 32) ^ std::uint32_t(row);
    }
    static QRect tileRect(int column, int row) {
        return QRect(column * kTileSide, row * kTileSide, kTileSide, kTileSide);
    }
    void refresh(Tile &tile, const QRect &needed);

    SchemeLayers &layers_;
    QHash<std::int64_t, Tile> tiles_;
};

} // namespace strovik
