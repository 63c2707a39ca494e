/*
 * Builds, re-places and frees the glyphs that write node numbers on the scheme. SozdatNum makes
 * one slot per node, so slot i belongs to node i + 1, and each glyph finds its place through
 * nodePoint. RazmestNum only moves glyphs that already exist; a node that had no point at the
 * build gets its number at the next SozdatNum.
 */
#include "scheme/numberglyph.h"

#include "model/displaysettings.h"
#include "scheme/glyphhelpers.h"
#include "scheme/layers.h"

#include <QColor>
#include <QPoint>

#include <optional>

namespace strovik {

namespace {
const QColor kNumberBackground(153, 221, 153);
} // namespace

TNum::TNum(const Model &model, const SchemeMapping &mapping, const DisplaySettings &settings, int i,
           bool transp)
    : Glyph(model, mapping, settings, i, transp, true) {
    setSize(glyphTextWidth(text()), kHeight);
    // The drag offset must be set before placeAtNode, which adds it to the node's point: a node at
    // (100, 50) puts the glyph at (108, 58).
    smsX = 8;
    smsY = 8;
    placeAtNode();
}

bool TNum::placeAtNode() {
    const std::optional<QPoint> anchor = nodePoint(model(), mapping(), std::int64_t(Tag) + 1);
    if (!anchor)
        return false;
    // Added in 64 bits, so that a point near the int limit cannot overflow before clampPixel.
    placeAt(clampPixel(std::int64_t(anchor->x()) + smsX),
            clampPixel(std::int64_t(anchor->y()) + smsY));
    return true;
}

std::optional<Glyph::Background> TNum::background() const {
    // Only the text cell, not the rest of the glyph.
    if (Transp)
        return std::nullopt;
    return Background{QRect(0, 0, Width(), GlyphCanvas::textHeight(QString())),
                      kNumberBackground.rgb()};
}

void TNum::paintGlyph(GlyphCanvas &canvas) {
    canvas.setBrushClear();
    canvas.textOut(0, 0, text());
}

void SozdatNum(SchemeContext &c) {
    // Freed before the early return below, so that hiding the numbers also drops their glyphs.
    UbratNum(c);
    const Model &m = c.model;
    const DisplaySettings &s = c.settings;
    c.layers.setKindShown(SchemeLayers::kindOfType(kNumGlyphType), !c.settings.NumHide);
    if (!s.Risovat || s.NumHide)
        return;
    std::vector<TNum *> &glyphs = c.layers.arNum;
    glyphs.assign(m.NUzl, nullptr);
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        // A node without a scheme point gets no number; its slot stays empty.
        if (!nodePoint(m, c.mapping, std::int64_t(i) + 1))
            continue;
        auto *glyph = new TNum(m, c.mapping, s, int(i), s.NumTransp);
        c.layers.addGlyph(glyph);
        glyphs[i] = glyph;
    }
}

void RazmestNum(SchemeContext &c) {
    const DisplaySettings &s = c.settings;
    c.layers.setKindShown(SchemeLayers::kindOfType(kNumGlyphType), !c.settings.NumHide);
    if (!s.Risovat || s.NumHide)
        return;
    placeEachGlyph(c.layers.arNum, [](TNum &glyph) { glyph.placeAtNode(); });
}

void UbratNum(SchemeContext &c) {
    c.layers.freeGlyphs(c.layers.arNum);
}

} // namespace strovik
