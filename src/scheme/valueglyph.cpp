#include "scheme/valueglyph.h"

#include "model/displaysettings.h"
#include "model/numbertext.h"
#include "scheme/elementglyph.h"
#include "scheme/geometry.h"
#include "scheme/glyphhelpers.h"
#include "scheme/layers.h"

#include <QColor>
#include <QPoint>

#include <algorithm>
#include <cmath>
#include <optional>

namespace strovik {

namespace {
const QColor kValueBackground(170, 255, 255);

// The scheme points of element k's nodes NI and NJ, when the element and both nodes exist.
struct ElementEnds {
    QPoint pixI, pixJ;
    std::size_t i, j; // 0-based node indices
};

std::optional<ElementEnds> elementEnds(const Model &m, const SchemeMapping &g, std::int64_t k) {
    if (!m.inElemRange(k) || std::size_t(k) > m.NJ.size())
        return std::nullopt;
    const std::int32_t ni = m.NI[std::size_t(k - 1)];
    const std::int32_t nj = m.NJ[std::size_t(k - 1)];
    const std::optional<QPoint> pixI = nodePoint(m, g, ni);
    const std::optional<QPoint> pixJ = nodePoint(m, g, nj);
    if (!pixI || !pixJ || std::size_t(ni) > m.Y.size() || std::size_t(nj) > m.Y.size())
        return std::nullopt;
    return ElementEnds{*pixI, *pixJ, std::size_t(ni - 1), std::size_t(nj - 1)};
}

Real loadOf(const std::vector<Real> &loads, std::int64_t k) {
    return std::size_t(k) <= loads.size() ? loads[std::size_t(k - 1)] : 0;
}
} // namespace

TZnacenie::TZnacenie(const Model &model, const SchemeMapping &mapping,
                     const DisplaySettings &settings, int k, std::int32_t shiftX,
                     std::int32_t shiftY, float dola, char axis, float value, bool transp,
                     char decimalSeparator)
    : Glyph(model, mapping, settings, k, transp, true), ShiftX(shiftX), ShiftY(shiftY), dola_(dola),
      value_(value), axis_(axis), decimalSeparator_(decimalSeparator) {
    const std::string written = text();
    label_.assign(written);
    setSize(glyphTextWidth(written), std::max(kMinHeight, GlyphCanvas::textHeight(QString())));
    smsX = 0;
    smsY = 0;
    placeOnElement(model);
}

void TZnacenie::placeOnElement(const Model &model) {
    if (const std::optional<ElementEnds> ends = elementEnds(model, mapping(), Tag)) {
        // dola enters as the 32-bit real it is stored in: 0.3 is 0.300000011920929, so half a
        // pixel at 0.3 of 15 pixels rounds up.
        const Real dx = Real(ends->pixJ.x()) - ends->pixI.x();
        const Real dy = Real(ends->pixJ.y()) - ends->pixI.y();
        placeAt(
            clampPixel(std::int64_t(ends->pixI.x()) + roundPixel(dx * Real(dola_)) + smsX + ShiftX),
            clampPixel(std::int64_t(ends->pixI.y()) + roundPixel(dy * Real(dola_)) + smsY +
                       ShiftY));
    }
}

std::string TZnacenie::text() const {
    return (axis_ == 'X' ? "qX= " : "qY= ") + generalNumberText(Real(value_), 3, decimalSeparator_);
}

QString TZnacenie::glyphText() const {
    const std::string latin1 = text();
    return QString::fromLatin1(latin1.data(), qsizetype(latin1.size()));
}

std::optional<Glyph::Background> TZnacenie::background() const {
    // The text cell, which is lower than the glyph.
    if (Transp)
        return std::nullopt;
    return Background{QRect(0, 0, Width(), GlyphCanvas::textHeight(QString())),
                      kValueBackground.rgb()};
}

void TZnacenie::paintGlyph(GlyphCanvas &canvas) {
    canvas.setBrushClear();
    if (label_.kept())
        canvas.textOut(0, 0, label_.view(), true);
    else
        canvas.textOut(0, 0, text(), true);
}

namespace {

// Where the label of element k's load stands from the point at dola of the bar: a transverse
// load's label halfway up its diagram, a longitudinal one's at the top of the element's diagram.
std::pair<std::int32_t, std::int32_t> labelShift(SchemeContext &c, std::int64_t k,
                                                 const ElementEnds &ends, char axis, float value) {
    const Model &m = c.model;
    if (axis == 'Y') {
        // A bar without length has no direction; it is taken as pointing to the right, as
        // its element glyph takes it, so the label still stands in that glyph's diagram.
        float sn = 0;
        float cs = 1;
        const Real dlina = loadOf(m.Dlina, k);
        if (dlina > 0 && std::isfinite(dlina)) {
            sn = toSingle((m.Y[ends.j] - m.Y[ends.i]) / dlina);
            cs = toSingle((m.X[ends.j] - m.X[ends.i]) / dlina);
        }
        const float a = toSingle(c.mapping.KoefEpur * value);
        return {roundPixel(0.5L * a * sn), roundPixel(0.5L * a * cs)};
    }
    // Without its element glyph the label lies on the bar, as it does when Qy is 0.
    if (std::size_t(k) <= c.layers.arElem.size()) {
        if (TElem *elem = c.layers.arElem[std::size_t(k - 1)]) {
            elem->PostrMaxEpur();
            return {elem->MaxEpurX, elem->MaxEpurY};
        }
    }
    return {0, 0};
}

} // namespace

void RazmestZnacOfElements(SchemeContext &c, const std::vector<std::int32_t> &elements) {
    SchemeLayers &layers = c.layers;
    if (elements.empty() || layers.PoslZnac < 0)
        return;
    const std::int32_t last = *std::max_element(elements.begin(), elements.end());
    std::vector<bool> chosen(std::size_t(std::max(last, 0)) + 1, false);
    for (std::int32_t e : elements)
        if (e > 0)
            chosen[std::size_t(e)] = true;
    for (std::int32_t slot = 0; slot <= layers.PoslZnac; ++slot) {
        TZnacenie *label = layers.arZnacenie[std::size_t(slot)];
        if (!label || label->Tag <= 0 || label->Tag > last || !chosen[std::size_t(label->Tag)])
            continue;
        const std::optional<ElementEnds> ends = elementEnds(c.model, c.mapping, label->Tag);
        if (!ends)
            continue;
        const auto [shiftX, shiftY] =
            labelShift(c, label->Tag, *ends, label->axis(), label->value());
        label->ShiftX = shiftX;
        label->ShiftY = shiftY;
        label->placeOnElement(c.model);
    }
}

void SozdatZnac(SchemeContext &c, char mode) {
    UbratZnac(c);
    const Model &m = c.model;
    const DisplaySettings &s = c.settings;
    c.layers.setKindShown(SchemeLayers::kindOfType(kZnacenieGlyphType), !c.settings.ZnacHide);
    if (!s.Risovat || s.ZnacHide)
        return;
    SchemeLayers &layers = c.layers;
    const char separator = userDecimalSeparator();
    auto addLabel = [&](int k, std::int32_t shiftX, std::int32_t shiftY, float dola, char axis,
                        float value) {
        auto *label = new TZnacenie(m, c.mapping, s, k, shiftX, shiftY, dola, axis, value,
                                    s.ZnacenTransp, separator);
        layers.addGlyph(label);
        ++layers.PoslZnac;
        layers.arZnacenie[std::size_t(layers.PoslZnac)] = label;
    };
    for (std::int64_t k = 1; k <= m.NElem; ++k) {
        const float qy = toSingle(loadOf(m.Qy, k));
        const float qx = toSingle(loadOf(m.Qx, k));
        if (layers.PoslZnac > layers.RazmZnac - 3) {
            layers.RazmZnac += 10;
            layers.arZnacenie.resize(std::size_t(layers.RazmZnac), nullptr);
        }
        if (mode != 'q')
            continue;
        // A label of an element whose nodes are missing has nowhere to stand and is left out;
        // the labels still fill their slots without gaps.
        const std::optional<ElementEnds> ends = elementEnds(m, c.mapping, k);
        if (!ends)
            continue;
        if (qy != 0) {
            const auto [shiftX, shiftY] = labelShift(c, k, *ends, 'Y', qy);
            addLabel(int(k), shiftX, shiftY, 0.3f, 'Y', qy);
        }
        if (qx != 0) {
            const auto [shiftX, shiftY] = labelShift(c, k, *ends, 'X', qx);
            addLabel(int(k), shiftX, shiftY, 0.6f, 'X', qx);
        }
    }
}

void UbratZnac(SchemeContext &c) {
    c.layers.freeGlyphs(c.layers.arZnacenie);
    c.layers.PoslZnac = -1;
    c.layers.RazmZnac = 0;
}

} // namespace strovik
