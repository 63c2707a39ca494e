#pragma once

// The scene item that holds one kind of glyph. Only these few items are on the scene: hundreds of
// thousands of glyphs each added to a QGraphicsScene would make every removal scan the scene's
// item lists, so freeing a layer or recreating the value labels would take minutes on the largest
// model. The layer item paints its glyphs in creation order, finds the topmost glyph under the
// pointer and hands it the mouse events; a glyph tells its layer item when it needs repainting.
// A kind hidden as a whole (setShown) keeps its glyphs' own visibility: showing it again changes
// no glyph, so a picture kept of the kind stays good.
// A glyph whose rectangle the opaque backgrounds (Glyph::background) of glyphs above it cover
// whole is not painted, and one they cover in part is painted only within the bounding rectangle
// of what they leave open: all it would paint elsewhere is painted over. At a fractional ratio
// what counts as covered lies a pixel inside them, as Qt rounds rectangles to device pixels there.

#include <QGraphicsItem>
#include <QRect>
#include <QRectF>

#include <cstdint>
#include <utility>
#include <vector>

namespace strovik {

class Glyph;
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
    // Called by a glyph shown or hidden.
    void styleChanged(const Glyph *glyph);

    // Whether the kind is shown: as the settings say (setShown) and not veiled by a view that
    // finds it unreadable (setVeiled). A kind not shown is neither painted on the scene nor hit.
    bool shown() const { return shown_ && !veiled_; }
    void setShown(bool shown) { shown_ = shown; }
    void setVeiled(bool veiled) { veiled_ = veiled; }
    bool veiled() const { return veiled_; }
    // A faded kind is painted at kFadedOpacity, each glyph on its own: it stands for what is
    // about to be replaced (a diagram while the model is solved again). It is still hit.
    void setFaded(bool faded) { faded_ = faded; }
    bool faded() const { return faded_; }
    static constexpr qreal kFadedOpacity = 0.3;

    // Paints the glyphs that are visible of their own (whether the kind is shown or not) and meet
    // the scheme rectangle, in creation order, each clipped to its own rectangle and to the
    // painter's clip. device: the scheme rectangle the painter's image covers, whose edge may
    // cut glyphs: Qt moves the pixels of a slanted line that a device's edge cuts (a clip does
    // not), so a glyph whose calls show that the edge would move some of its pixels
    // (GlyphRecording::cutBy) is painted whole into a scratch image and copied; empty: none.
    void paintArea(QPainter &painter, const QRectF &area, const QRectF &device = QRectF());
    // Brings the grid index up to date, so that painting only reads it and several threads may
    // paint the layer at once.
    void prepareIndex();

    // The centres of the glyphs paintArea would paint in the area, along one axis (x when
    // columns), each within the area.
    void centres(const QRectF &area, bool columns, std::vector<int> &out);

    // Whether the layer holds no glyph at all.
    bool empty() const { return glyphs_.size() == holes_; }

    // Glyphs in creation order (no empty slots).
    void collect(std::vector<Glyph *> &out) const;
    // The bounding rectangle of the glyphs of positive size, visible or not; empty for none.
    QRect extent() const;
    // The share of the glyphs visible of their own whose rectangles meet another such glyph's
    // (0 when there are none).
    double overlappingShare() const;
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
    // A bit for each slot holding a glyph visible of its own: the look-up need not visit it.
    std::vector<std::uint64_t> visibleBits_;
    std::size_t holes_ = 0;
    bool shown_ = true;
    bool veiled_ = false;
    bool faded_ = false;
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
