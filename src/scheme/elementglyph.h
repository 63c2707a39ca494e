#pragma once

#include "model/model.h"
#include "scheme/glyph.h"

#include <cstdint>

namespace strovik {

// The glyph of one element (bar): the bar in the colour of its element type, hinge circles at its
// free hinged ends and the hatched diagram of its transverse distributed load. Tag is the 1-based
// element number. The glyph's rectangle is the bar's bounding box with a margin on every side,
// wide enough for the diagram; it follows the node positions whenever the layer re-places it.
class TElem : public Glyph {
public:
    enum { Type = kElemGlyphType };

    // Pixel spacing of the diagram's hatch lines.
    static constexpr int ShagShtrih = 10;

    TElem(const Model &model, const SchemeMapping &mapping, const DisplaySettings &settings,
          int elemType, char mode, int k, bool transp);

    int type() const override { return Type; }
    const char *kindName() const override { return "TElem"; }

    // Puts the glyph on its nodes' current scheme points, keeping the drag offset, and sizes it to
    // the bar's bounding box plus the margins.
    void placeOnNodes();
    // Takes the bar's direction anew from its nodes (one of them moved), then places the glyph.
    void followNodes();

    // The offset of the longitudinal-load label from the bar, perpendicular to it and towards
    // the upper side (the right side of steep bars); the load-value layer reads MaxEpurX/MaxEpurY
    // right after.
    void PostrMaxEpur();

    // Where the diagram's far edge lies from end I, as the diagram is painted now.
    QPoint diagramOffset() const;

    // True when both end nodes exist in the model; otherwise the glyph is empty and paints
    // nothing.
    bool hasNodes() const { return I_ != 0; }
    std::uint8_t Elem = 0;
    char TypEpur = 'q';
    // The bar's direction from its nodes' coordinates, and the hinge offsets that follow from it.
    void measureDirection();
    double CosA = 1;
    double SinA = 0;
    double HingeDX = 0;
    double HingeDY = 0;
    std::int32_t XI = 0, YI = 0, XJ = 0, YJ = 0;
    std::int32_t LeftNumb = 0, TopNumb = 0;
    std::int32_t MarginX = 0, MarginY = 0;
    std::int32_t MaxEpurX = 0, MaxEpurY = 0;
    double MaxV = 0;

protected:
    std::optional<Background> background() const override;
    void paintGlyph(GlyphCanvas &canvas) override;

private:
    void applyEndPointRule();
    Real transverseLoad() const;
    // The diagram's hatch length with its sign (pixels, positive to the right of I -> J).
    Real diagramDepth() const;

    // End node numbers (1-based); 0 when the element or one of its nodes lies outside the model.
    std::int32_t I_ = 0;
    std::int32_t J_ = 0;
};

} // namespace strovik
