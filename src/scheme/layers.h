#pragma once

// The glyph layers of the scheme: the arrays that own the glyphs, and the create / re-place /
// free operations of each layer. Every operation takes a SchemeContext: the model, the display
// settings, the layers and the platform (for the beep). Each runs to its end without letting
// events run.

#include "model/displaysettings.h"
#include "model/model.h"
#include "scheme/geometry.h"

#include <QRectF>

#include <array>
#include <functional>
#include <vector>

class QGraphicsScene;
class QPainter;

namespace strovik {

class Glyph;
class GlyphLayerItem;
class Platform;
class TElem;
class TNum;
class TOpora;
class TSila;
class TZnacenie;

// Owns the glyph arrays and the scene items that paint the glyphs, one per kind, stacked elements,
// node numbers, forces, supports, value labels from the bottom up (glyphlayeritem.h). A slot may
// hold nullptr (a value label slot that was never filled, say). Freeing goes through freeGlyphs.
class SchemeLayers {
    static constexpr int kKinds = 7;

public:
    explicit SchemeLayers(QGraphicsScene &scene);
    ~SchemeLayers();

    SchemeLayers(const SchemeLayers &) = delete;
    SchemeLayers &operator=(const SchemeLayers &) = delete;

    // Whoever owns the model records a side chosen on the scheme; none records nothing.
    SupportSideChosen supportSideChosen;

    std::vector<TElem *> arElem;
    std::vector<TNum *> arNum;
    std::vector<TSila *> arSila;
    std::vector<TOpora *> arOpora;
    std::vector<TZnacenie *> arZnacenie;
    // The value labels fill slots 0 .. PoslZnac (-1: none) in creation order; RazmZnac is the
    // length of arZnacenie, grown 10 slots at a time, and the slots after PoslZnac are empty.
    std::int32_t PoslZnac = -1;
    std::int32_t RazmZnac = 0;

    QGraphicsScene &scene() { return scene_; }

    // Puts a new glyph on the scheme, above every glyph of its kind added before it.
    void addGlyph(Glyph *glyph);

    // Detaches and destroys every glyph of the array and empties the array.
    template <class G> void freeGlyphs(std::vector<G *> &glyphs) {
        for (G *&glyph : glyphs) {
            if (glyph) {
                destroyGlyph(glyph);
                glyph = nullptr;
            }
        }
        glyphs.clear();
        glyphs.shrink_to_fit();
    }

    // Paints the glyphs that meet the scheme rectangle, kind by kind in stacking order, as the
    // scene would paint that area (without the white background).
    void paintArea(QPainter &painter, const QRectF &area);
    // The glyphs of one kind (0 to kindCount() - 1, bottom first) that are visible of their own,
    // whether the kind is shown or not, as GlyphLayerItem::paintArea paints them.
    void paintKind(QPainter &painter, const QRectF &area, int kind,
                   const QRectF &device = QRectF());
    static constexpr int kindCount() { return kKinds; }
    // The kind a glyph of the type (kElemGlyphType, ...) belongs to.
    static int kindOfType(int glyphType);
    // Whether the layers hold a glyph of the kind (which paintKind would then paint).
    bool holdsKind(int kind) const;
    // Hides or shows a kind as a whole; its glyphs keep their own visibility.
    void setKindShown(int kind, bool shown);
    // Whether the kind is shown: as setKindShown says, and not veiled.
    bool kindShown(int kind) const;
    // Veils a kind in a view that finds it unreadable, whatever setKindShown says; a build keeps
    // the veil.
    void setKindVeiled(int kind, bool veiled);
    bool kindVeiled(int kind) const;
    // Paints a kind faded (GlyphLayerItem::setFaded) or as it is.
    void setKindFaded(int kind, bool faded);
    bool kindFaded(int kind) const;
    // The bounding rectangle of every glyph of positive size on the scheme, visible or not.
    QRect extent() const;
    // The share of the kind's glyphs visible of their own that meet another of them.
    double overlappingShare(int kind) const;
    // Readies the kind for painting by several threads at once (until the next change of a glyph).
    void prepareKind(int kind);
    // Where to cut the scheme rectangle across (at x when across columns, else at y) into parts
    // that hold about as many of the kind's glyphs each: parts - 1 ascending cuts inside it.
    std::vector<int> kindCuts(int kind, const QRect &area, bool columns, int parts);

    // Whether the layer items are all the scene holds, so that the layers alone make its picture.
    bool holdEverySceneItem() const;

    // Told of every change of the picture of a kind: the scheme rectangle where a glyph was
    // added, removed, moved, shown, hidden or restyled (the whole scheme when many were), before
    // the scene is asked to repaint it; and of a kind shown or hidden as a whole.
    struct Listener {
        std::function<void(int kind, const QRectF &area)> changed;
        std::function<void(int kind)> shownChanged;
    };
    void setListener(Listener listener) { listener_ = std::move(listener); }

    // The rectangle of the glyph being dragged, which is hidden until it is dropped: a view draws
    // its outline following the pointer. Empty while no glyph is dragged.
    QRectF dragOutline() const { return dragOutline_; }
    // Told of the outline's rectangle before and after each change of it (a press, a move, a drop,
    // the dragged glyph freed), so that a view repaints both.
    void setDragListener(std::function<void(const QRectF &before, const QRectF &after)> listener) {
        dragListener_ = std::move(listener);
    }

    // Every glyph on the scheme, bottom first.
    std::vector<Glyph *> glyphsInStackingOrder() const;

    // Calls change(glyph, slot) for every glyph the array holds (empty slots skipped), with the
    // glyphs' repaint requests held back: the layer items they asked are repainted once, as a
    // whole, afterwards. A per-glyph request costs the scene a rectangle to merge, which across
    // the hundreds of thousands of glyphs of a large model takes longer than one repaint.
    template <class G, class Change> void changeEachGlyph(std::vector<G *> &glyphs, Change change) {
        const HeldRepaints held(*this);
        for (std::size_t slot = 0; slot < glyphs.size(); ++slot)
            if (glyphs[slot])
                change(*glyphs[slot], slot);
    }

    // Holds the glyphs' repaint requests back while it lives, as changeEachGlyph does: for a
    // build, which adds and frees whole arrays of glyphs.
    class HeldRepaints {
    public:
        explicit HeldRepaints(SchemeLayers &layers) : layers_(layers) { layers_.holdRepaints(); }
        ~HeldRepaints() { layers_.releaseRepaints(); }
        HeldRepaints(const HeldRepaints &) = delete;
        HeldRepaints &operator=(const HeldRepaints &) = delete;

    private:
        SchemeLayers &layers_;
    };

private:
    friend class GlyphLayerItem;
    void destroyGlyph(Glyph *glyph);
    void holdRepaints();
    void releaseRepaints();
    void layerItemGone(GlyphLayerItem *item);
    // Applies change to the kind's layer item; tells the listener and repaints when that shows
    // or hides the kind.
    template <class Change> void changeShown(int kind, Change change);
    void areaChanged(const GlyphLayerItem *item, const QRectF &area);
    // After the glyph took a mouse event (nullptr: the dragged glyph is gone).
    void dragStateOf(const Glyph *glyph);

    QGraphicsScene &scene_;
    // Index 0 holds glyphs of any other kind; 1 to 5 the five kinds in stacking order, 6 the
    // diagrams of a solve.
    std::array<GlyphLayerItem *, kKinds> layerItems_{};
    Listener listener_;
    const Glyph *dragged_ = nullptr;
    QRectF dragOutline_;
    std::function<void(const QRectF &, const QRectF &)> dragListener_;
};

// What the layers work on: the model, the display settings, the layers and the platform (for
// the beep).
struct SchemeContext {
    const Model &model;
    const DisplaySettings &settings;
    SchemeLayers &layers;
    Platform &platform;
    // Where the model stands on the scheme; the build and the re-placings write it.
    SchemeMapping &mapping;
};

// Calls place(glyph) for every glyph present in a layer array.
template <class G, class Place> void placeEachGlyph(std::vector<G *> &glyphs, Place place) {
    for (G *glyph : glyphs)
        if (glyph)
            place(*glyph);
}

// Element layer (elementglyph.cpp).
void SozdatElem(SchemeContext &c, char mode);
void RazmestElem(SchemeContext &c);
void UbratElem(SchemeContext &c);

// Node-number layer.
void SozdatNum(SchemeContext &c);
void RazmestNum(SchemeContext &c);
void UbratNum(SchemeContext &c);

// Force layer.
void SozdatSila(SchemeContext &c);
void RazmestSila(SchemeContext &c);
void UbratSila(SchemeContext &c);

// Support layer.
void SozdatOpor(SchemeContext &c);
void RazmestOpor(SchemeContext &c);
void UbratOpor(SchemeContext &c);

// Load-value layer: created anew by a build and by every scale change.
void SozdatZnac(SchemeContext &c, char mode);
void UbratZnac(SchemeContext &c);
// Places the value labels of the elements anew where their bars now lie (after a node moved);
// the labels stay in their slots and stacking order.
void RazmestZnacOfElements(SchemeContext &c, const std::vector<std::int32_t> &elements);

} // namespace strovik
