#pragma once

// The scene item that holds one kind of glyph. Only these few items are on the scene: hundreds of
// thousands of glyphs each added to a QGraphicsScene would make every removal scan the scene's
// item lists, so freeing a layer or recreating the value labels would take minutes on the largest
// model. The layer item paints its glyphs in creation order, finds the topmost glyph under the
// pointer and hands it the mouse events; a glyph tells its layer item when it needs repainting.

#include <QGraphicsItem>
#include <QRectF>

#include <cstdint>
#include <utility>
#include <vector>

namespace strovik {

class Glyph;
class PixelMask;
class SchemeLayers;

class GlyphLayerItem : public QGraphicsItem {
public:
    GlyphLayerItem(SchemeLayers *owner, int stackingIndex);
    ~GlyphLayerItem() override;

    void add(Glyph *glyph);
    // Called by a glyph's destructor.
    void remove(Glyph *glyph);
    // Asks the scene to repaint a rectangle of scheme pixels. While requests are held, they are
    // only noted, and the whole layer is repainted once when they are released.
    void repaint(const QRectF &rect);
    void holdRepaints() { holdingRepaints_ = true; }
    void releaseRepaints();
    // Called by a glyph whose rectangle changed, visible or not, so that the glyph index finds it
    // at its new place.
    void glyphMoved(const Glyph *glyph);
    // Called by a glyph shown or hidden, or whose Transp may have changed.
    void styleChanged(const Glyph *glyph);

    // Paints the visible glyphs that meet the scheme rectangle, in creation order, each clipped to
    // its own rectangle and to the painter's clip. With exactEdges, on an image painted with a
    // whole-pixel translation and no clip, the glyphs cut by the image's edge are painted whole
    // on their own, so that every pixel inside the area is the one painting them uncut gives.
    // With marks (standing for the image), the pixels written opaque straight are marked
    // (RasterTarget); with skip, on such an image, a glyph whose pixels there are all marked in
    // skip is left out.
    // With part and parts, only that share of the glyphs meeting the area (the first of parts
    // equal shares in creation order being part 0): painting every share in turn over the same
    // image gives the picture painting them all at once gives.
    void paintArea(QPainter &painter, const QRectF &area, bool exactEdges = false,
                   PixelMask *marks = nullptr, const PixelMask *skip = nullptr, int part = 0,
                   int parts = 1);
    // Brings the grid index up to date, so that painting only reads it.
    void prepareIndex();
    // The slots a pass of prepareIndex goes over; none when the index is up to date.
    std::size_t indexWork() const { return indexStale_ ? glyphs_.size() : 0; }
    // Adds each visible glyph meeting the area to the bucket of the histogram its centre falls
    // in, the buckets cutting the area into equal bands across the given axis (y or x).
    void countCentres(const QRectF &area, bool alongY, std::vector<std::uint32_t> &histogram);

    // Whether the layer holds no glyph at all.
    bool empty() const { return glyphs_.size() == holes_; }

    // The visibility and transparency of the glyphs, slot by slot, as a hash kept up to date
    // (SchemeLayers::kindStyle).
    std::uint64_t styleKey() const { return styleKey_; }

    // Glyphs in creation order (no empty slots).
    void collect(std::vector<Glyph *> &out) const;
    // The topmost visible glyph whose rectangle holds the scheme point.
    Glyph *glyphAt(const QPointF &point) const;

    void forgetOwner() { owner_ = nullptr; }

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    bool contains(const QPointF &point) const override;
    bool collidesWithPath(const QPainterPath &path,
                          Qt::ItemSelectionMode mode = Qt::IntersectsItemShape) const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;

private:
    void compact();
    // The slots of the visible glyphs whose rectangles meet the area, ascending.
    void glyphsMeeting(const QRectF &area, std::vector<std::uint32_t> &found);
    void rebuildIndex();

    SchemeLayers *owner_;
    std::vector<Glyph *> glyphs_; // creation order; freed glyphs leave nullptr until compacted
    // A bit for each slot holding a glyph, a visible one and a transparent one: the look-up need
    // not visit the glyph, and the style key changes by the slot's share alone.
    std::vector<std::uint64_t> presentBits_;
    std::vector<std::uint64_t> visibleBits_;
    std::vector<std::uint64_t> transpBits_;
    std::uint64_t styleKey_ = 0;
    void setSlotStyle(std::uint32_t slot, bool present, bool visible, bool transparent);
    std::size_t holes_ = 0;
    Glyph *pointerGlyph_ = nullptr; // the glyph that took the last press, until the release
    bool holdingRepaints_ = false;
    bool repaintHeld_ = false;

    // A uniform grid of square cells over the glyphs, each cell listing the slots of the glyphs
    // whose rectangles meet it (compressed rows: cellStart_ holds each cell's first entry). A
    // dense scheme has more than one glyph per pixel, so a repaint of a small area must not look
    // at every glyph. Glyphs spanning many cells are listed in loose_ instead. Glyphs added or
    // moved since the grid was built are listed in moved_; their old entries stay and are
    // weeded out by the rectangle test. Past a bound of moved glyphs (a build, a scale change)
    // the grid is built anew at the next look-up.
    bool indexStale_ = true;
    std::int64_t cellSide_ = 32;
    std::int64_t gridLeft_ = 0;
    std::int64_t gridTop_ = 0;
    std::int64_t gridColumns_ = 0;
    std::int64_t gridRows_ = 0;
    std::vector<std::uint32_t> cellStart_;
    std::vector<std::uint32_t> cellEntries_;
    std::vector<std::uint32_t> loose_;
    std::vector<std::uint32_t> moved_;
};

} // namespace strovik
