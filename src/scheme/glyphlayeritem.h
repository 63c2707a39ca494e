#pragma once

// The scene item that holds one kind of glyph. Only these few items are on the scene: hundreds of
// thousands of glyphs each added to a QGraphicsScene would make every removal scan the scene's
// item lists, so freeing a layer or recreating the value labels would take minutes on the largest
// model. The layer item paints its glyphs in creation order, finds the topmost glyph under the
// pointer and hands it the mouse events; a glyph tells its layer item when it needs repainting.

#include <QGraphicsItem>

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
    void repaint(const QRectF &rect) {
        if (holdingRepaints_)
            repaintHeld_ = true;
        else
            update(rect);
    }
    void holdRepaints() { holdingRepaints_ = true; }
    void releaseRepaints() {
        holdingRepaints_ = false;
        if (std::exchange(repaintHeld_, false))
            update();
    }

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

    SchemeLayers *owner_;
    std::vector<Glyph *> glyphs_; // creation order; freed glyphs leave nullptr until compacted
    std::size_t holes_ = 0;
    Glyph *pointerGlyph_ = nullptr; // the glyph that took the last press, until the release
    bool holdingRepaints_ = false;
    bool repaintHeld_ = false;
};

} // namespace strovik
