/*
 * Brings glyphs already on the scheme into line with the hide and transparency settings of one
 * kind. Hiding is a single switch on the kind's layer, while transparency is stored in each glyph,
 * which hears of it through StyleChanged. Numbers, elements, supports and values share one path;
 * forces also consult the loads, and values go on to the diagram's labels.
 */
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

// Transparency changes how each glyph paints; hiding is the kind's as a whole.
template <class G>
void makeTransparent(SchemeLayers &layers, std::vector<G *> &glyphs, bool transparent) {
    // A glyph that already has the wanted value is skipped, so applying the same setting twice
    // calls StyleChanged on none.
    layers.changeEachGlyph(glyphs, [transparent](G &g, std::size_t) {
        if (g.Transp != transparent) {
            g.Transp = transparent;
            g.StyleChanged();
        }
    });
}

template <class G>
void style(SchemeLayers &layers, std::vector<G *> &glyphs, bool hidden, bool transparent) {
    // The layer is found from the glyph type, not from a glyph, so the switch is set even when the
    // vector is empty.
    layers.setKindShown(SchemeLayers::kindOfType(G::Type), !hidden);
    makeTransparent(layers, glyphs, transparent);
}

} // namespace

void applyKindStyle(SchemeContext &c, DiagramGlyphs &diagram, GlyphKind kind) {
    const DisplaySettings &s = c.settings;
    if (!s.Risovat)
        return;
    SchemeLayers &layers = c.layers;
    switch (kind) {
    case GlyphKind::Numbers:
        style(layers, layers.arNum, s.NumHide, s.NumTransp);
        break;
    case GlyphKind::Forces: {
        // The glyph of a load that is now zero keeps its look.
        layers.setKindShown(SchemeLayers::kindOfType(kSilaGlyphType), !s.SilaHide);
        const std::vector<Real> &loads = c.model.Nagr;
        // A glyph's slot is also the index of its load, so arSila and Nagr must keep the same
        // order. With loads 5 and 0, slot 0 takes the setting, while slot 1 and a slot 2 past the
        // end do not.
        layers.changeEachGlyph(layers.arSila, [&s, &loads](TSila &g, std::size_t slot) {
            if (slot < loads.size() && loads[slot] != 0 && g.Transp != s.SilaTransp) {
                g.Transp = s.SilaTransp;
                g.StyleChanged();
            }
        });
        break;
    }
    case GlyphKind::Elements:
        style(layers, layers.arElem, s.ElemsHide, s.ElemsTransp);
        break;
    case GlyphKind::Supports:
        style(layers, layers.arOpora, s.OporaHide, s.OporaTransp);
        break;
    case GlyphKind::Values:
        style(layers, layers.arZnacenie, s.ZnacHide, s.ZnacenTransp);
        // A diagram's value labels share their layer with the diagram: hidden one by one.
        layers.changeEachGlyph(diagram.arEpurZnac, [&s](TEpurZnac &g, std::size_t) {
            // Set outside the transparency test, so a label whose transparency already matches is
            // still shown or hidden.
            g.setVisible(!s.ZnacHide);
            if (g.Transp != s.ZnacenTransp) {
                g.Transp = s.ZnacenTransp;
                g.StyleChanged();
            }
        });
        break;
    }
}

} // namespace strovik
