#include "scheme/kindstyle.h"

#include "scheme/diagramglyph.h"
#include "scheme/elementglyph.h"
#include "scheme/forceglyph.h"
#include "scheme/layers.h"
#include "scheme/numberglyph.h"
#include "scheme/supportglyph.h"
#include "scheme/valueglyph.h"

namespace strovik {

namespace {

void style(Glyph &glyph, bool hidden, bool transparent) {
    glyph.setVisible(!hidden);
    if (glyph.Transp != transparent) {
        glyph.Transp = transparent;
        glyph.StyleChanged();
    }
}

template <class G>
void styleEach(SchemeLayers &layers, std::vector<G *> &glyphs, bool hidden, bool transparent) {
    if (glyphs.empty())
        return;
    layers.changeEachGlyph(
        glyphs, [hidden, transparent](G &g, std::size_t) { style(g, hidden, transparent); });
}

} // namespace

void applyKindStyle(SchemeContext &c, DiagramGlyphs &diagram, GlyphKind kind) {
    const DisplaySettings &s = c.settings;
    if (!s.Risovat)
        return;
    SchemeLayers &layers = c.layers;
    switch (kind) {
    case GlyphKind::Numbers:
        styleEach(layers, layers.arNum, s.NumHide, s.NumTransp);
        break;
    case GlyphKind::Forces: {
        if (layers.arSila.empty())
            break;
        const std::vector<Real> &nagr = c.model.Nagr;
        layers.changeEachGlyph(layers.arSila, [&s, &nagr](TSila &g, std::size_t slot) {
            if (slot < nagr.size() && nagr[slot] != 0)
                style(g, s.SilaHide, s.SilaTransp);
        });
        break;
    }
    case GlyphKind::Elements:
        styleEach(layers, layers.arElem, s.ElemsHide, s.ElemsTransp);
        break;
    case GlyphKind::Supports:
        styleEach(layers, layers.arOpora, s.OporaHide, s.OporaTransp);
        break;
    case GlyphKind::Values:
        styleEach(layers, layers.arZnacenie, s.ZnacHide, s.ZnacenTransp);
        styleEach(layers, diagram.arEpurZnac, s.ZnacHide, s.ZnacenTransp);
        break;
    }
}

} // namespace strovik
