/*
 * Draws the nodal loads on the scheme, one glyph for a non-zero component whose node has a scheme
 * point. SozdatSila rebuilds the set in arSila, indexed like Nagr, with null slots where nothing
 * is drawn. The constructor turns the component into a shape, a size and an offset from the node;
 * placeAtNode adds that offset to the node's current point, and RazmestSila repeats this step for
 * the existing glyphs. The text is the load's magnitude, so its sign shows only in the drawn
 * shape.
 */
#include "scheme/forceglyph.h"

#include "model/displaysettings.h"
#include "model/numbertext.h"
#include "scheme/glyphhelpers.h"
#include "scheme/layers.h"

#include <QColor>
#include <QPoint>

#include <algorithm>
#include <cmath>
#include <optional>

namespace strovik {

namespace {
const QColor kForceBackground(240, 240, 102);
constexpr int kForceSize = 20;
} // namespace

TSila::TSila(const Model &model, const SchemeMapping &mapping, const DisplaySettings &settings,
             float value, int e, bool transp, char decimalSeparator)
    : Glyph(model, mapping, settings, e, transp, true), val2_(value),
      decimalSeparator_(decimalSeparator) {
    const std::string written = text();
    label_.assign(written);
    const int tw = glyphTextWidth(written);
    setSize(std::max(kForceSize, tw + 10), kForceSize);
    // The remainder picks the shape: e = 7 is node 7 / 3 + 1 = 3 and component 1, an upright
    // arrow.
    switch (e % 3) {
    case 0:
        // The arrow's middle stands about 20 pixels left of the node, the shaft on its line.
        sila_ = stRight;
        // With a text 30 pixels wide the glyph is 40 wide and smsX is -20 - 20 = -40, so it spans
        // -40 to 0 and its middle is at -20. The -17 matches the shaft's height in paintGlyph, 14
        // + (20 - 14) / 2.
        smsX = clampPixel(-20 - std::int64_t((tw + 10) / 2));
        smsY = -17;
        break;
    case 1:
        sila_ = stUp;
        // The shaft is painted at x = 3, so -3 sets it on the node's vertical; the glyph's lower
        // edge ends RazmerUzla pixels above the node.
        smsX = -3;
        smsY = clampPixel(-20 - std::int64_t(glyphSize(settings.RazmerUzla)));
        break;
    default:
        sila_ = stCW;
        smsX = 8;
        smsY = 20;
        break;
    }
    // Comes last because it reads the offsets set in the switch.
    placeAtNode();
}

std::string TSila::text() const {
    return fixedNumberText(std::fabs(Real(val2_)), decimalSeparator_);
}

QString TSila::glyphText() const {
    const std::string latin1 = text();
    return QString::fromLatin1(latin1.data(), qsizetype(latin1.size()));
}

bool TSila::placeAtNode() {
    const std::optional<QPoint> anchor = nodePoint(model(), mapping(), node());
    if (!anchor)
        return false;
    // Summed in 64 bits and then clamped, as a point near the 32-bit limit plus the offset could
    // overflow.
    placeAt(clampPixel(std::int64_t(anchor->x()) + smsX),
            clampPixel(std::int64_t(anchor->y()) + smsY));
    return true;
}

std::optional<Glyph::Background> TSila::background() const {
    if (val2_ == 0 || Transp)
        return std::nullopt;
    return Background{QRect(0, 0, Width(), Height()), kForceBackground.rgb()};
}

void TSila::paintGlyph(GlyphCanvas &canvas) {
    if (val2_ == 0)
        return;
    const int W = Width();
    const int H = Height();
    if (!Transp) {
        canvas.setBrush(kForceBackground);
    } else {
        canvas.setBrushClear();
    }
    canvas.setPen(Qt::black, 1);
    // Declared outside the expression so that the view made from it stays valid until textOut,
    // when the label was not kept.
    std::string spare;
    const std::string_view text =
        label_.kept() ? label_.view() : std::string_view(spare = this->text());
    switch (sila_) {
    case stRight: {
        const int ym = 14 + (H - 14) / 2;
        canvas.line(0, ym, W - 4, ym);
        // The head continues from the shaft's end at W - 4; a negative load first moves back to
        // the tail and draws its head there. A value that is not a number gets the shaft alone.
        if (val2_ > 0) {
            canvas.lineTo(W - 10, 14);
            canvas.lineTo(W - 10, H);
            canvas.lineTo(W - 4, ym);
        } else if (val2_ < 0) {
            canvas.moveTo(0, ym);
            canvas.lineTo(6, 14);
            canvas.lineTo(6, H);
            canvas.lineTo(0, ym);
        }
        canvas.textOut(0, 0, text, true);
        break;
    }
    case stUp:
        canvas.line(3, H, 3, 0);
        if (val2_ > 0) {
            canvas.lineTo(0, 6);
            canvas.lineTo(6, 6);
            canvas.lineTo(3, 0);
        } else if (val2_ < 0) {
            canvas.moveTo(3, H);
            canvas.lineTo(0, H - 6);
            canvas.lineTo(6, H - 6);
            canvas.lineTo(3, H);
        }
        canvas.textOut(8, 0, text, true);
        break;
    case stCW:
        // The two signs are mirror images, so the sign can be read without a minus.
        if (val2_ > 0) {
            canvas.moveTo(0, 0);
            canvas.lineTo(6, 0);
            canvas.lineTo(6, H - 2);
            canvas.lineTo(12, H - 2);
        } else if (val2_ < 0) {
            canvas.moveTo(12, 0);
            canvas.lineTo(6, 0);
            canvas.lineTo(6, H - 2);
            canvas.lineTo(0, H - 2);
        }
        canvas.textOut(8, 2, text, true);
        break;
    }
}

void SozdatSila(SchemeContext &c) {
    UbratSila(c);
    const Model &m = c.model;
    const DisplaySettings &s = c.settings;
    c.layers.setKindShown(SchemeLayers::kindOfType(kSilaGlyphType), !c.settings.SilaHide);
    if (!s.Risovat || s.SilaHide)
        return;
    std::vector<TSila *> &glyphs = c.layers.arSila;
    glyphs.assign(3 * std::size_t(m.NUzl), nullptr);
    const char separator = userDecimalSeparator();
    for (std::size_t e = 0; e < glyphs.size(); ++e) {
        if (e >= m.Nagr.size() || m.Nagr[e] == 0)
            continue;
        // A load of a node without a scheme point has nowhere to stand; its slot stays empty.
        if (!nodePoint(m, c.mapping, std::int64_t(e / 3) + 1))
            continue;
        auto *glyph =
            new TSila(m, c.mapping, s, toSingle(m.Nagr[e]), int(e), s.SilaTransp, separator);
        c.layers.addGlyph(glyph);
        glyphs[e] = glyph;
    }
}

void RazmestSila(SchemeContext &c) {
    const Model &m = c.model;
    const DisplaySettings &s = c.settings;
    std::vector<TSila *> &glyphs = c.layers.arSila;
    c.layers.setKindShown(SchemeLayers::kindOfType(kSilaGlyphType), !c.settings.SilaHide);
    if (!s.Risovat || s.SilaHide || glyphs.empty())
        return;
    // Glyphs are only moved here, never created or given a new value; changed loads need
    // SozdatSila.
    for (std::size_t e = 0; e < glyphs.size(); ++e) {
        if (!glyphs[e] || e >= m.Nagr.size() || m.Nagr[e] == 0)
            continue;
        glyphs[e]->placeAtNode();
    }
}

void UbratSila(SchemeContext &c) {
    c.layers.freeGlyphs(c.layers.arSila);
}

} // namespace strovik
