#pragma once

// The hide and transparency settings of a kind of glyph, applied to the glyphs of that kind on the
// scheme at once (the glyphs a build creates take them when they are made).

#include "model/displaysettings.h"

namespace strovik {

struct DiagramGlyphs;
struct SchemeContext;

// Every glyph of the kind shown or hidden and made transparent or not as the settings say, with
// one repaint of the kind. A force stands only in the slot of a non-zero load component: a slot
// whose load has since become zero is left alone. The value labels of a diagram follow the value
// labels' settings. Nothing happens while drawing is off.
void applyKindStyle(SchemeContext &c, DiagramGlyphs &diagram, GlyphKind kind);

} // namespace strovik
