#include "scheme/layers.h"

#include "platform/platform.h"
#include "scheme/glyph.h"
#include "scheme/glyphlayeritem.h"

#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include <algorithm>

namespace strovik {

namespace {
// Glyphs are painted and hit within this square of scheme pixels; it keeps every rectangle the
// view derives from it inside the 32-bit range.
constexpr qreal kReach = 1 << 30;

// A build creates the kinds in this order, each over the ones before it: elements, node numbers,
// forces, supports, value labels. So a support is painted over, and takes the press before, a
// node number standing on it.
int stackingIndexOf(const Glyph *glyph) {
    switch (glyph->type()) {
    case kElemGlyphType:
        return 1;
    case kNumGlyphType:
        return 2;
    case kSilaGlyphType:
        return 3;
    case kOporaGlyphType:
        return 4;
    case kZnacenieGlyphType:
        return 5;
    // A diagram of the solve and its values stand over the whole scheme.
    case kEpurGlyphType:
    case kEpurZnacGlyphType:
        return 6;
    default:
        return 0;
    }
}
} // namespace

GlyphLayerItem::GlyphLayerItem(SchemeLayers *owner, int stackingIndex) : owner_(owner) {
    setZValue(stackingIndex);
    setFlag(ItemUsesExtendedStyleOption);
    setAcceptedMouseButtons(Qt::AllButtons);
}

GlyphLayerItem::~GlyphLayerItem() {
    if (owner_)
        owner_->layerItemGone(this);
    for (Glyph *glyph : glyphs_) {
        if (glyph) {
            glyph->layer_ = nullptr;
            delete glyph;
        }
    }
}

void GlyphLayerItem::add(Glyph *glyph) {
    glyph->layer_ = this;
    glyph->slot_ = std::uint32_t(glyphs_.size());
    glyphs_.push_back(glyph);
    if (glyph->isVisible())
        repaint(glyph->schemeRect());
}

void GlyphLayerItem::remove(Glyph *glyph) {
    if (glyph->slot_ < glyphs_.size() && glyphs_[glyph->slot_] == glyph) {
        glyphs_[glyph->slot_] = nullptr;
        ++holes_;
    }
    if (pointerGlyph_ == glyph)
        pointerGlyph_ = nullptr;
    if (glyph->isVisible())
        repaint(glyph->schemeRect());
    glyph->layer_ = nullptr;
    // Keeps removal O(1): the list is squeezed only when half of it is empty slots.
    if (holes_ == glyphs_.size()) {
        glyphs_.clear();
        holes_ = 0;
    } else if (holes_ > 64 && holes_ * 2 > glyphs_.size()) {
        compact();
    }
}

void GlyphLayerItem::compact() {
    std::size_t kept = 0;
    for (Glyph *glyph : glyphs_) {
        if (!glyph)
            continue;
        glyph->slot_ = std::uint32_t(kept);
        glyphs_[kept++] = glyph;
    }
    glyphs_.resize(kept);
    holes_ = 0;
}

void GlyphLayerItem::collect(std::vector<Glyph *> &out) const {
    for (Glyph *glyph : glyphs_)
        if (glyph)
            out.push_back(glyph);
}

Glyph *GlyphLayerItem::glyphAt(const QPointF &point) const {
    for (auto it = glyphs_.rbegin(); it != glyphs_.rend(); ++it) {
        Glyph *glyph = *it;
        if (!glyph || !glyph->isVisible())
            continue;
        const QRectF r = glyph->schemeRect();
        if (point.x() >= r.left() && point.x() < r.right() && point.y() >= r.top() &&
            point.y() < r.bottom())
            return glyph;
    }
    return nullptr;
}

QRectF GlyphLayerItem::boundingRect() const {
    return QRectF(-kReach, -kReach, 2 * kReach, 2 * kReach);
}

QPainterPath GlyphLayerItem::shape() const {
    // Hits are decided glyph by glyph (contains, collidesWithPath), never by one outline.
    return QPainterPath();
}

bool GlyphLayerItem::contains(const QPointF &point) const {
    return glyphAt(point) != nullptr;
}

bool GlyphLayerItem::collidesWithPath(const QPainterPath &path, Qt::ItemSelectionMode) const {
    // The scene asks with the pixel under the pointer as a 1 x 1 rectangle; the whole rectangle
    // of a glyph counts, also where it is transparent.
    const QRectF area = path.boundingRect();
    if (area.width() <= 0 || area.height() <= 0)
        return contains(area.topLeft());
    for (auto it = glyphs_.rbegin(); it != glyphs_.rend(); ++it) {
        const Glyph *glyph = *it;
        if (glyph && glyph->isVisible() && glyph->schemeRect().intersects(area))
            return true;
    }
    return false;
}

void GlyphLayerItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *) {
    const QRectF exposed = option ? option->exposedRect : boundingRect();
    // One saved state for the whole layer rather than one per glyph: each glyph sets its own pen,
    // brush and clip, and only the translation changes between them.
    painter->save();
    const QTransform base = painter->worldTransform();
    const bool clipped = painter->hasClipping();
    const QRectF outerClip = clipped ? painter->clipBoundingRect() : QRectF();
    painter->setFont(glyphFont());
    for (Glyph *glyph : glyphs_) {
        if (!glyph || !glyph->isVisible())
            continue;
        const QRectF r = glyph->schemeRect();
        if (!r.intersects(exposed))
            continue;
        painter->setWorldTransform(QTransform::fromTranslate(r.x(), r.y()) * base);
        glyph->paintInLayer(*painter, outerClip, clipped);
    }
    painter->restore();
}

void GlyphLayerItem::mousePressEvent(QGraphicsSceneMouseEvent *event) {
    Glyph *glyph = glyphAt(event->scenePos());
    if (!glyph) {
        event->ignore();
        return;
    }
    pointerGlyph_ = glyph;
    glyph->deliverMouseEvent(event);
    event->accept();
}

void GlyphLayerItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event) {
    if (pointerGlyph_)
        pointerGlyph_->deliverMouseEvent(event);
}

void GlyphLayerItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event) {
    if (Glyph *glyph = pointerGlyph_) {
        if (event->buttons() == Qt::NoButton)
            pointerGlyph_ = nullptr;
        glyph->deliverMouseEvent(event);
    }
}

// A double click goes to the glyph under the pointer the way a press does.
void GlyphLayerItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) {
    mousePressEvent(event);
}

SchemeLayers::SchemeLayers(QGraphicsScene &scene) : scene_(scene) {
    for (std::size_t i = 0; i < layerItems_.size(); ++i) {
        layerItems_[i] = new GlyphLayerItem(this, int(i));
        scene_.addItem(layerItems_[i]);
    }
}

SchemeLayers::~SchemeLayers() {
    // The layer items own the glyphs; the arrays only point at them.
    for (GlyphLayerItem *&item : layerItems_) {
        if (item) {
            item->forgetOwner();
            delete item;
            item = nullptr;
        }
    }
}

void SchemeLayers::layerItemGone(GlyphLayerItem *item) {
    // The scene went first and took its items with it; the arrays must not be used again.
    for (GlyphLayerItem *&slot : layerItems_)
        if (slot == item)
            slot = nullptr;
    arElem.clear();
    arNum.clear();
    arSila.clear();
    arOpora.clear();
    arZnacenie.clear();
}

void SchemeLayers::addGlyph(Glyph *glyph) {
    GlyphLayerItem *item = layerItems_[std::size_t(stackingIndexOf(glyph))];
    if (item)
        item->add(glyph);
}

void SchemeLayers::destroyGlyph(Glyph *glyph) {
    delete glyph;
}

void SchemeLayers::holdRepaints() {
    for (GlyphLayerItem *item : layerItems_)
        if (item)
            item->holdRepaints();
}

void SchemeLayers::releaseRepaints() {
    for (GlyphLayerItem *item : layerItems_)
        if (item)
            item->releaseRepaints();
}

std::vector<Glyph *> SchemeLayers::glyphsInStackingOrder() const {
    std::vector<Glyph *> glyphs;
    for (const GlyphLayerItem *item : layerItems_)
        if (item)
            item->collect(glyphs);
    return glyphs;
}

void SchemeContext::pumpOnce() const {
    platform.processEvents();
}

PumpEvents SchemeContext::pumpEvents() const {
    Platform *p = &platform;
    return [p] { p->processEvents(); };
}

} // namespace strovik
