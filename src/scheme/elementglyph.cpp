#include "scheme/elementglyph.h"

#include "model/displaysettings.h"
#include "model/model.h"
#include "scheme/geometry.h"
#include "scheme/glyphhelpers.h"
#include "scheme/layers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace strovik {

namespace {
const QColor kElemBackground(255, 221, 221);

QColor barColour(int elemType) {
    switch (elemType) {
    case 1:
        return QColor(0, 0, 240);
    case 2:
        return QColor(0, 240, 0);
    case 3:
        return QColor(240, 0, 0);
    default:
        return QColor(0, 0, 0);
    }
}

std::int32_t clamp32(std::int64_t v) {
    return std::int32_t(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                 std::numeric_limits<std::int32_t>::max()));
}

bool nodeHasPixels(const Model &m, const SchemeMapping &g, std::int32_t node) {
    return m.inNodeRange(node) && std::size_t(node) <= g.XPix.size() &&
           std::size_t(node) <= g.YPix.size();
}

// The range of hatch indices m whose line, from base + m * step with the far end offset by
// reach, can touch [lo, hi] along one axis; the whole range when step is 0 and it touches.
void limitHatchRange(Real base, Real step, Real reach, Real lo, Real hi, Real &first, Real &last) {
    const Real nearSide = std::min<Real>(0, reach);
    const Real farSide = std::max<Real>(0, reach);
    if (step == 0) {
        if (base + farSide < lo || base + nearSide > hi) {
            first = 1;
            last = 0;
        }
        return;
    }
    Real a = (lo - farSide - base) / step;
    Real b = (hi - nearSide - base) / step;
    if (a > b)
        std::swap(a, b);
    first = std::max(first, std::floor(a));
    last = std::min(last, std::ceil(b));
}
} // namespace

TElem::TElem(const Model &model, const SchemeMapping &mapping, const DisplaySettings &settings,
             int elemType, char mode, int k, bool transp)
    : Glyph(model, mapping, settings, k, transp, true), Elem(std::uint8_t(elemType)),
      TypEpur(mode) {
    if (model.inElemRange(k)) {
        const std::int32_t i = model.NI[std::size_t(k - 1)];
        const std::int32_t j = model.NJ[std::size_t(k - 1)];
        if (nodeHasPixels(model, mapping, i) && nodeHasPixels(model, mapping, j)) {
            I_ = i;
            J_ = j;
        }
    }

    const std::int32_t razmer = glyphSize(settings.RazmerUzla);
    MarginX = std::max(glyphSize(settings.VysotaEpur), razmer);
    MarginY = MarginX;
    smsX = -MarginX;
    smsY = -MarginY;
    measureDirection();
    placeOnNodes();
}

void TElem::measureDirection() {
    // A bar without length, or whose end nodes are missing, is taken as pointing to the right so
    // that its hinge and diagram arithmetic stays finite.
    const Model &m = model();
    CosA = 1;
    SinA = 0;
    if (hasNodes() && std::size_t(Tag) <= m.Dlina.size() && Tag >= 1) {
        const Real dlina = m.Dlina[std::size_t(Tag - 1)];
        if (dlina > 0 && std::isfinite(dlina)) {
            CosA = double((m.X[std::size_t(J_ - 1)] - m.X[std::size_t(I_ - 1)]) / dlina);
            SinA = double((m.Y[std::size_t(I_ - 1)] - m.Y[std::size_t(J_ - 1)]) / dlina);
        }
    }
    const std::int32_t razmer = glyphSize(settings().RazmerUzla);
    HingeDX = razmer * CosA;
    HingeDY = razmer * SinA;
}

void TElem::followNodes() {
    measureDirection();
    placeOnNodes();
}

void TElem::placeOnNodes() {
    if (!hasNodes()) {
        setSize(0, 0);
        placeAt(0, 0);
        XI = YI = XJ = YJ = 0;
        return;
    }
    const SchemeMapping &g = mapping();
    const std::int64_t xi = g.XPix[std::size_t(I_ - 1)], xj = g.XPix[std::size_t(J_ - 1)];
    const std::int64_t yi = g.YPix[std::size_t(I_ - 1)], yj = g.YPix[std::size_t(J_ - 1)];
    // The ends are ordered again at every placing, not only at creation: a negative scale swaps
    // them, and a glyph anchored at the old left end would stand beside its bar.
    LeftNumb = xi <= xj ? I_ : J_;
    TopNumb = yi <= yj ? I_ : J_;
    placeAt(clamp32(std::min(xi, xj) + smsX), clamp32(std::min(yi, yj) + smsY));
    setSize(clamp32(std::abs(xi - xj) + 2 * std::int64_t(MarginX)),
            clamp32(std::abs(yi - yj) + 2 * std::int64_t(MarginY)));
    applyEndPointRule();
}

void TElem::applyEndPointRule() {
    const std::int32_t right = clamp32(std::int64_t(Width()) - MarginX);
    const std::int32_t bottom = clamp32(std::int64_t(Height()) - MarginY);
    if (LeftNumb == I_) {
        XI = MarginX;
        XJ = right;
    } else {
        XI = right;
        XJ = MarginX;
    }
    if (TopNumb == I_) {
        YI = MarginY;
        YJ = bottom;
    } else {
        YI = bottom;
        YJ = MarginY;
    }
}

Real TElem::transverseLoad() const {
    const Model &m = model();
    if (Tag >= 1 && std::size_t(Tag) <= m.Qy.size())
        return m.Qy[std::size_t(Tag - 1)];
    return 0;
}

Real TElem::diagramDepth() const {
    // Within the glyph size bound, as the margins are: an extreme diagram height setting would
    // otherwise carry the hatches' pixel sums past 32 bits.
    const Real depth = 0.95L * mapping().KoefEpur * transverseLoad();
    return std::isnan(depth) ? depth
                             : std::clamp<Real>(depth, -kLargestGlyphSize, kLargestGlyphSize);
}

QPoint TElem::diagramOffset() const {
    const Real a = diagramDepth();
    return QPoint(-roundPixel(a * SinA), roundPixel(a * CosA));
}

void TElem::PostrMaxEpur() {
    const Real qy = transverseLoad();
    const Real koef = mapping().KoefEpur;
    Real v = qy > 0 ? -koef * qy : koef * qy;
    if (std::fabs(SinA) > 0.9) {
        if (SinA < 0)
            v = -v;
    } else if (CosA < 0) {
        v = -v;
    }
    v = std::clamp<Real>(0.7L * v, -kLargestGlyphSize, kLargestGlyphSize);
    MaxEpurX = -roundPixel(v * SinA);
    MaxEpurY = roundPixel(v * CosA);
}

std::optional<Glyph::Background> TElem::background() const {
    if (!hasNodes() || Transp)
        return std::nullopt;
    return Background{QRect(0, 0, Width(), Height()), kElemBackground.rgb()};
}

void TElem::paintGlyph(GlyphCanvas &canvas) {
    if (!hasNodes())
        return;
    const Model &m = model();

    // Under a diagram of the solve ('M', 'Q', 'N', 'D') the load diagram is left out: the two
    // hatchings would mix.
    if (TypEpur == 'q' && std::fabs(transverseLoad()) > 0.01L) {
        canvas.setPen(Qt::black, 1);
        const Real a = diagramDepth();
        const Real reachX = -a * SinA;
        const Real reachY = a * CosA;
        const Real dlina =
            std::size_t(Tag) <= m.Dlina.size() ? m.Dlina[std::size_t(Tag - 1)] : Real(0);
        // A bar shorter than half a hatch step still gets its two end hatches and the closing
        // line, as if it had one interval. A negative count (a negative scale) runs the hatch
        // loop zero times, which leaves the closing line alone.
        // rint rounds as nearbyint does (half to even, the mode never changes) in one
        // instruction; nearbyint saves and restores the floating-point environment around it.
        Real n = std::rint(mapping().MastabTek * dlina / ShagShtrih);
        if (n == 0 || std::isnan(n))
            n = 1;
        // No more hatches than the bar is pixels long: closer ones fall on each other anyway,
        // and an infinite length (nodes further apart than the largest real) or an enormous
        // one would otherwise make the loop below endless, its counter no longer growing by 1.
        const Real pixelLength =
            std::max<Real>({std::fabs(Real(XJ) - XI), std::fabs(Real(YJ) - YI), 1});
        if (std::fabs(n) > pixelLength)
            n = std::copysign(pixelLength, n);
        const Real dx = Real(XJ - XI) / n;
        const Real dy = Real(YJ - YI) / n;

        // Only the hatches that can reach the painted area are drawn, so that a huge scale does
        // not turn one repaint into millions of clipped lines.
        Real first = 0, last = n;
        const QRectF area = canvas.visibleArea();
        limitHatchRange(XI, dx, reachX, area.left() - 1, area.right() + 1, first, last);
        limitHatchRange(YI, dy, reachY, area.top() - 1, area.bottom() + 1, first, last);
        for (Real k = first; k <= last; k += 1) {
            canvas.line(XI + roundPixel(k * dx), YI + roundPixel(k * dy),
                        XI + roundPixel(k * dx + reachX), YI + roundPixel(k * dy + reachY));
        }
        canvas.line(XI + roundPixel(reachX), YI + roundPixel(reachY),
                    XI + roundPixel((XJ - XI) + reachX), YI + roundPixel((YJ - YI) + reachY));
    }

    canvas.setPen(barColour(Elem), 4);
    canvas.line(XJ, YJ, XI, YI);

    const bool hingeAtI = Elem == 3;
    const bool hingeAtJ = Elem == 2 || Elem == 3;
    if (hingeAtI || hingeAtJ) {
        canvas.setPen(Qt::black, 2);
        canvas.setBrush(kElemBackground);
        const std::int32_t r = glyphSize(settings().RazmerUzla);
        auto circle = [&](std::int32_t cx, std::int32_t cy) {
            canvas.ellipse(cx - r, cy - r, cx + r, cy + r);
        };
        auto freeNode = [&](std::int32_t node) {
            return std::size_t(node) <= m.SvobUzel.size() && m.SvobUzel[std::size_t(node - 1)];
        };
        if (hingeAtI && freeNode(I_))
            circle(XI + roundPixel(HingeDX), YI + roundPixel(HingeDY));
        if (hingeAtJ && freeNode(J_))
            circle(XJ - roundPixel(HingeDX), YJ - roundPixel(HingeDY));
    }
}

void SozdatElem(SchemeContext &c, char mode) {
    UbratElem(c);
    const Model &m = c.model;
    const DisplaySettings &s = c.settings;
    c.layers.setKindShown(SchemeLayers::kindOfType(kElemGlyphType), !c.settings.ElemsHide);
    c.layers.arElem.assign(m.NElem, nullptr);
    for (std::size_t k = 1; k <= m.NElem; ++k) {
        const int type = k <= m.TipElem.size() ? m.TipElem[k - 1] : 0;
        auto *glyph = new TElem(m, c.mapping, s, type, mode, int(k), s.ElemsTransp);
        glyph->setVisible(s.Risovat);
        c.layers.addGlyph(glyph);
        c.layers.arElem[k - 1] = glyph;
    }
}

void RazmestElem(SchemeContext &c) {
    if (!c.settings.Risovat)
        return;
    c.layers.setKindShown(SchemeLayers::kindOfType(kElemGlyphType), !c.settings.ElemsHide);
    placeEachGlyph(c.layers.arElem, [](TElem &glyph) {
        glyph.placeOnNodes();
        glyph.setVisible(true);
    });
}

void UbratElem(SchemeContext &c) {
    c.layers.freeGlyphs(c.layers.arElem);
}

} // namespace strovik
