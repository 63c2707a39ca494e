/*
 * Draws force diagrams and deflected shapes over the bars of the scheme, with a title and value
 * labels. SozdatEpur turns a calculation result into glyphs: it scales the largest value to the
 * height set in pixels, then creates the ordinates or deflected lines first and the texts after
 * them. Each glyph keeps its bar and its pixel scale, and finds its place through barOnScheme from
 * the current nodes and mapping. RazmestEpur therefore only moves existing glyphs, while a new
 * result or diagram height needs SozdatEpur again. The lists in DiagramGlyphs are shared by these
 * functions, and UbratEpur releases their glyphs.
 */
#include "scheme/diagramglyph.h"

#include "model/displaysettings.h"
#include "model/numbertext.h"
#include "scheme/geometry.h"
#include "scheme/glyphhelpers.h"
#include "scheme/layers.h"

#include <QColor>
#include <QPoint>
#include <QPointF>

#include <algorithm>
#include <cmath>
#include <optional>

namespace strovik {

namespace {
// Fills the rectangle behind a value or the title when Transp is off.
const QColor kValueBackground(170, 255, 255);
// Light, and unlike the colours of the three element types.
const QColor kDeformColour(255, 180, 90);
// Also added to a deflected line's margin, so that the thick pen is not cut at the glyph's edge.
constexpr int kDeformWidth = 3;
// Where the title's top-left corner stands, in the free border above the drawing field.
constexpr int kTitleX = 8;
constexpr int kTitleY = 4;
// Pixels between a value and its ordinate's tip.
constexpr double kLabelGap = 3;
// Segments of a deflected line: about one per this many pixels, at most kDeformSegments.
constexpr double kDeformStep = 8;
constexpr int kDeformSegments = 64;

// A ordinate of any size ends in a margin that keeps the glyph's rectangle in 32 bits.
std::int32_t marginFor(double pixels) {
    // The negated test also catches NaN, which would compare false with any limit. An ordinate of
    // 12.3 pixels gives 13 + 2 = 15.
    if (!(pixels >= 0))
        return 2;
    return std::int32_t(std::min(std::ceil(pixels), double(1 << 24))) + 2;
}

// Places a glyph's rectangle around a bar's two ends with a margin on every side; the bar's ends
// and normal in glyph pixels go to at.
void placeAroundBar(Glyph &glyph, const BarOnScheme &bar, std::int32_t margin, BarOnScheme &at) {
    // Rounding goes outward on each side, and the extra 1 makes room for the last pixel column and
    // row. Ends at x = 10 and 50 with a margin of 15 give left = -5, right = 66 and a width of 71.
    const double left = std::floor(std::min(bar.xi, bar.xj)) - margin;
    const double top = std::floor(std::min(bar.yi, bar.yj)) - margin;
    const double right = std::ceil(std::max(bar.xi, bar.xj)) + margin + 1;
    const double bottom = std::ceil(std::max(bar.yi, bar.yj)) + margin + 1;
    glyph.placeAt(clampPixel(std::int64_t(left)), clampPixel(std::int64_t(top)));
    glyph.setSize(clampPixel(std::int64_t(right - left)), clampPixel(std::int64_t(bottom - top)));
    // The offset is read back from the glyph and not taken from left and top, because clampPixel
    // may have changed them. With Left() = -5 the end at 10 becomes 15. Length and normal are not
    // affected by the shift.
    at = bar;
    at.xi -= glyph.Left();
    at.xj -= glyph.Left();
    at.yi -= glyph.Top();
    at.yj -= glyph.Top();
}

// The range of station indices k whose point base + k * step lies within reach of [lo, hi].
void limitStations(double base, double step, double reach, double lo, double hi, double &first,
                   double &last) {
    // A bar with no extent along this axis has its stations at one coordinate, so either the whole
    // range stays or it becomes empty, shown by first > last.
    if (step == 0) {
        if (base + reach < lo || base - reach > hi) {
            first = 1;
            last = 0;
        }
        return;
    }
    // Solves base + k * step for the two limits widened by reach. For base 10, step 8, reach 5 and
    // the interval 100 to 140 this gives 10.625 and 16.875, hence stations 10 to 17.
    double a = (lo - reach - base) / step;
    double b = (hi + reach - base) / step;
    // A bar running toward smaller coordinates has a negative step, which reverses the two limits.
    if (a > b)
        std::swap(a, b);
    // The range is only ever narrowed, so calling this for x and then for y leaves the stations
    // that pass both tests.
    first = std::max(first, std::floor(a));
    last = std::min(last, std::ceil(b));
}

DiagramBar diagramBar(const FrameInput &in, std::size_t e) {
    DiagramBar bar;
    const FrameElement &el = in.elements[e];
    bar.NI = el.NI;
    bar.NJ = el.NJ;
    // An element without a direction keeps the c and s that DiagramBar starts with.
    if (const std::optional<BarDirection<double>> direction = elementDirection(in, e)) {
        bar.c = direction->c;
        bar.s = direction->s;
    }
    return bar;
}

int px(double v) {
    return roundPixel(Real(v));
}
} // namespace

// Returns false, with out untouched, when either node has no point on the scheme. Otherwise the
// ends are in scheme pixels and (nx, ny) is the side on which positive ordinates are drawn.
bool barOnScheme(const Model &m, const SchemeMapping &g, const DiagramBar &bar, BarOnScheme &out) {
    const std::optional<QPoint> pi = nodePoint(m, g, bar.NI);
    const std::optional<QPoint> pj = nodePoint(m, g, bar.NJ);
    if (!pi || !pj)
        return false;
    out.xi = pi->x();
    out.yi = pi->y();
    out.xj = pj->x();
    out.yj = pj->y();
    out.length = std::hypot(out.xj - out.xi, out.yj - out.yi);
    // Model y is upward and scheme y downward; a negative scale turns the picture over.
    const double flip = g.MastabTek < 0 ? -1 : 1;
    // A horizontal bar with c = 1 and s = 0 gets the normal (0, -1), which points up on the
    // scheme; under a negative scale it becomes (0, 1).
    out.nx = -flip * bar.s;
    out.ny = -flip * bar.c;
    return true;
}

TEpur::TEpur(const Model &model, const SchemeMapping &mapping, const DisplaySettings &settings,
             int element, const DiagramBar &bar, double o0, double o1, double o2)
    : Glyph(model, mapping, settings, element, true, false), bar_(bar), o0_(o0), o1_(o1), o2_(o2) {
    // The coefficients are already in pixels, so the margin holds for the glyph's whole life and
    // does not follow the scheme's scale. It must be set before placeOnNodes uses it.
    margin_ = marginFor(parabolaLargest(o0_, o1_, o2_));
    placeOnNodes();
}

void TEpur::placeOnNodes() {
    BarOnScheme bar;
    placed_ = barOnScheme(model(), mapping(), bar_, bar);
    if (!placed_) {
        // A bar that cannot be placed shrinks to nothing and paints nothing until a later call
        // finds both nodes.
        setSize(0, 0);
        return;
    }
    placeAroundBar(*this, bar, margin_, at_);
}

void TEpur::paintGlyph(GlyphCanvas &canvas) {
    if (!placed_)
        return;
    // The bar is divided into a whole number of equal steps, as near to ShagShtrih as that allows,
    // so hatch lines fall exactly on both ends. A length of ten steps gives 11 lines. The test
    // below sets at least one step and also catches NaN.
    double count = std::nearbyint(at_.length / ShagShtrih);
    if (!(count >= 1))
        count = 1;
    const double dx = (at_.xj - at_.xi) / count;
    const double dy = (at_.yj - at_.yi) / count;
    // Only the stations whose hatch can reach the painted area are visited, so that a huge scale
    // does not turn one repaint into millions of clipped lines.
    double first = 0, last = count;
    const QRectF area = canvas.visibleArea();
    // No ordinate reaches farther than margin_ from the bar, so a station farther than that from
    // the painted area cannot show in it.
    limitStations(at_.xi, dx, margin_, area.left() - 1, area.right() + 1, first, last);
    limitStations(at_.yi, dy, margin_, area.top() - 1, area.bottom() + 1, first, last);
    if (first > last)
        return;
    auto base = [&](double k) { return QPointF(at_.xi + k * dx, at_.yi + k * dy); };
    auto tip = [&](double k) {
        const double o = ordinate(k / count);
        return base(k) + QPointF(o * at_.nx, o * at_.ny);
    };
    canvas.setPen(Qt::black, 1);
    for (double k = first; k <= last; k += 1) {
        const QPointF from = base(k), to = tip(k);
        canvas.line(px(from.x()), px(from.y()), px(to.x()), px(to.y()));
    }
    canvas.setPen(Qt::black, 2);
    // Without a quadratic term the tips lie on one straight line, so its two ends are enough.
    if (o2_ == 0) {
        const QPointF from = tip(0), to = tip(count);
        canvas.line(px(from.x()), px(from.y()), px(to.x()), px(to.y()));
        return;
    }
    // One station more on each side, within the bar, draws the pieces of the curve that cross the
    // edge of the visible range.
    const double from = std::max(0.0, first - 1), to = std::min(count, last + 1);
    QPointF p = tip(from);
    canvas.moveTo(px(p.x()), px(p.y()));
    for (double k = from + 1; k <= to; k += 1) {
        p = tip(k);
        canvas.lineTo(px(p.x()), px(p.y()));
    }
}

TDeform::TDeform(const Model &model, const SchemeMapping &mapping, const DisplaySettings &settings,
                 const BarDeflection &deflection, const DiagramBar &bar, double pixelsPerUnit)
    : Glyph(model, mapping, settings, deflection.element, true, false), deflection_(deflection),
      bar_(bar), pixelsPerUnit_(pixelsPerUnit) {
    // The margin comes from the displacement sampled at kDeflectionSamples + 1 points, both ends
    // included.
    double largest = 0;
    for (int k = 0; k <= kDeflectionSamples; ++k) {
        const BarDeflection::Point p = deflection_.at(double(k) / kDeflectionSamples);
        largest = std::max(largest, std::hypot(p.x, p.y) * pixelsPerUnit_);
    }
    margin_ = marginFor(largest + kDeformWidth);
    placeOnNodes();
}

void TDeform::placeOnNodes() {
    BarOnScheme bar;
    placed_ = barOnScheme(model(), mapping(), bar_, bar);
    if (!placed_) {
        setSize(0, 0);
        return;
    }
    flip_ = mapping().MastabTek < 0 ? -1 : 1;
    placeAroundBar(*this, bar, margin_, at_);
}

// Gives the displaced point in scheme pixels, t running from 0 at NI to 1 at NJ. The displacement
// is in model axes, so its y is subtracted, and flip_ reverses both parts under a negative scale.
QPointF TDeform::pointAt(double t) const {
    const BarDeflection::Point d = deflection_.at(t);
    return QPointF(Left() + at_.xi + t * (at_.xj - at_.xi) + flip_ * pixelsPerUnit_ * d.x,
                   Top() + at_.yi + t * (at_.yj - at_.yi) - flip_ * pixelsPerUnit_ * d.y);
}

void TDeform::paintGlyph(GlyphCanvas &canvas) {
    if (!placed_)
        return;
    // With no axial or bending terms left, one segment between the displaced ends is enough.
    const bool straight = deflection_.axial == 0 && deflection_.w1 == 0 && deflection_.w2 == 0 &&
                          deflection_.w3 == 0 && deflection_.w4 == 0;
    double segments = straight ? 1 : std::nearbyint(at_.length / kDeformStep);
    // NaN is replaced before the clamp, which would let it through to the conversion to int. A bar
    // of 120 pixels gets 15 segments, one of 1000 pixels gets 64 instead of 125.
    segments = std::clamp(std::isnan(segments) ? 1.0 : segments, 1.0, double(kDeformSegments));
    canvas.setPen(kDeformColour, kDeformWidth);
    // pointAt works in scheme pixels, the canvas in the glyph's own, so the glyph's corner is
    // taken off.
    const QPointF origin(Left(), Top());
    QPointF p = pointAt(0) - origin;
    canvas.moveTo(px(p.x()), px(p.y()));
    for (int k = 1; k <= int(segments); ++k) {
        p = pointAt(k / segments) - origin;
        canvas.lineTo(px(p.x()), px(p.y()));
    }
}

TEpurZnac::TEpurZnac(const Model &model, const SchemeMapping &mapping,
                     const DisplaySettings &settings, int element, const DiagramBar &bar, double t,
                     double ordinatePixels, double value, bool transp, char decimalSeparator)
    : Glyph(model, mapping, settings, element, transp, true), bar_(bar), t_(t),
      ordinate_(ordinatePixels), value_(value), decimalSeparator_(decimalSeparator) {
    // The size comes first because placeOnBar centres the label by its width and height.
    setSize(glyphTextWidth(numberText()), std::max(15, GlyphCanvas::textHeight(QString())));
    placeOnBar();
}

TEpurZnac::TEpurZnac(const Model &model, const SchemeMapping &mapping,
                     const DisplaySettings &settings, const QString &title, bool transp)
    : Glyph(model, mapping, settings, 0, transp, true), title_(title) {
    setSize(GlyphCanvas::textWidth(title_), std::max(15, GlyphCanvas::textHeight(title_)));
    placeOnBar();
}

// The constructor measures this text and glyphText paints it; both must use the same one for the
// label to fit.
std::string TEpurZnac::numberText() const {
    return generalNumberText(Real(value_), 3, decimalSeparator_);
}

QString TEpurZnac::glyphText() const {
    if (isTitle())
        return title_;
    const std::string latin1 = numberText();
    return QString::fromLatin1(latin1.data(), qsizetype(latin1.size()));
}

void TEpurZnac::placeOnBar() {
    if (isTitle()) {
        placeAt(kTitleX + smsX, kTitleY + smsY);
        return;
    }
    BarOnScheme bar;
    // The label stays where it was when its bar has no place on the scheme.
    if (!barOnScheme(model(), mapping(), bar_, bar))
        return;
    const double w = Width(), h = Height();
    // Along the bar, from I to J; a bar shorter than a pixel keeps its model direction.
    double ux = bar.ny, uy = -bar.nx;
    if (bar.length > 0) {
        ux = (bar.xj - bar.xi) / bar.length;
        uy = (bar.yj - bar.yi) / bar.length;
    }
    // An end value moves inward by half its extent along the bar and a gap, so that the values of
    // two bars meeting at a node stand apart; by no more than a third of a short bar.
    double along = t_ * bar.length;
    // On a horizontal bar a label 30 by 15 moves in by 15 + 0 + 3 = 18 pixels; if the bar is only
    // 30 long, by 10.
    const double inward =
        std::min(w / 2 * std::abs(ux) + h / 2 * std::abs(uy) + kLabelGap, bar.length / 3);
    // The exact comparison works because SozdatEpur passes literal 0 and 1 for the ends. A value
    // in between stays centred on its own station.
    if (t_ == 0)
        along += inward;
    else if (t_ == 1)
        along -= inward;
    // The label goes beyond the ordinate's tip, on the ordinate's side of the bar. For an ordinate
    // of -40 on a horizontal bar and a label 15 high, out is 40 + 7.5 + 3 = 50.5, measured against
    // the normal.
    const double side = ordinate_ < 0 ? -1 : 1;
    const double out =
        std::abs(ordinate_) + w / 2 * std::abs(bar.nx) + h / 2 * std::abs(bar.ny) + kLabelGap;
    const double cx = bar.xi + along * ux + side * out * bar.nx;
    const double cy = bar.yi + along * uy + side * out * bar.ny;
    // cx and cy are the label's centre, while placeAt takes the top-left corner.
    placeAt(clampPixel(std::int64_t(px(cx - w / 2)) + smsX),
            clampPixel(std::int64_t(px(cy - h / 2)) + smsY));
}

void TEpurZnac::paintGlyph(GlyphCanvas &canvas) {
    if (Transp)
        canvas.setBrushClear();
    else
        canvas.setBrush(kValueBackground);
    canvas.textOut(0, 0, glyphText());
}

DiagramOutcome SozdatEpur(SchemeContext &c, DiagramGlyphs &glyphs, const FrameInput &input,
                          const FrameResult &result, DiagramKind kind,
                          MomentConvention convention) {
    // The old diagram goes first, so it also disappears when drawing is switched off and the
    // function returns early.
    UbratEpur(c, glyphs);
    const Model &m = c.model;
    const DisplaySettings &s = c.settings;
    if (!s.Risovat)
        return DiagramOutcome::DrawingOff;
    const char separator = userDecimalSeparator();
    const int pixels = s.VysotaEpur;
    // The title is added for each outcome past this point, drawn or not, and carries the outcome
    // in its text.
    auto addTitle = [&](DiagramOutcome outcome, double largest) {
        auto *title = new TEpurZnac(m, c.mapping, s,
                                    QString::fromStdString(diagramTitle(
                                        kind, convention, outcome, pixels, largest, separator)),
                                    s.ZnacenTransp);
        title->setVisible(!s.ZnacHide);
        c.layers.addGlyph(title);
        glyphs.arEpurZnac.push_back(title);
    };

    if (kind == DiagramKind::Deformed) {
        const DeflectionSet set = buildDeflection(input, result);
        const DiagramOutcome outcome =
            diagramOutcome(set.bars.empty(), set.finite, set.largest, pixels);
        if (outcome == DiagramOutcome::Drawn) {
            // Divides by the largest value, so it is formed only for a diagram that is to be
            // drawn. With 40 pixels and a largest value of 20 one unit takes 2 pixels.
            const double perUnit = pixels / set.largest;
            glyphs.arDeform.reserve(set.bars.size());
            // The index e serves both lists: set.bars must follow the order of input.elements.
            for (std::size_t e = 0; e < set.bars.size(); ++e) {
                auto *glyph =
                    new TDeform(m, c.mapping, s, set.bars[e], diagramBar(input, e), perUnit);
                c.layers.addGlyph(glyph);
                glyphs.arDeform.push_back(glyph);
            }
        }
        addTitle(outcome, set.largest);
        return outcome;
    }

    const DiagramSet set = buildForceDiagram(input, result, kind, convention);
    const DiagramOutcome outcome =
        diagramOutcome(set.bars.empty(), set.finite, set.largest, pixels);
    if (outcome == DiagramOutcome::Drawn) {
        const double perUnit = pixels / set.largest;
        glyphs.arEpur.reserve(set.bars.size());
        for (std::size_t e = 0; e < set.bars.size(); ++e) {
            const BarDiagram &d = set.bars[e];
            const double o0 = d.o0 * perUnit, o1 = d.o1 * perUnit, o2 = d.o2 * perUnit;
            // Coefficients far beyond their sum (a parabola of huge opposite terms) can
            // overflow where the ordinates do not; such a bar is left out rather than painted
            // from infinities.
            if (!std::isfinite(o0) || !std::isfinite(o1) || !std::isfinite(o2))
                continue;
            auto *glyph = new TEpur(m, c.mapping, s, d.element, diagramBar(input, e), o0, o1, o2);
            c.layers.addGlyph(glyph);
            glyphs.arEpur.push_back(glyph);
        }
    }
    // Created after the ordinates, so that they lie over them and take the mouse first.
    addTitle(outcome, set.largest);
    if (outcome != DiagramOutcome::Drawn)
        return outcome;
    // The same scale as for the ordinates, so that labels stand at their tips.
    const double perUnit = pixels / set.largest;
    for (std::size_t e = 0; e < set.bars.size(); ++e) {
        const BarDiagram &d = set.bars[e];
        const DiagramBar bar = diagramBar(input, e);
        auto addValue = [&](double t) {
            const double v = d.at(t);
            if (set.negligible(v))
                return;
            // The ordinate keeps its sign even where the text shows the absolute value, so the
            // label still lands on the side where the ordinate is drawn.
            auto *label =
                new TEpurZnac(m, c.mapping, s, d.element, bar, t, v * perUnit,
                              set.signedValues ? v : std::abs(v), s.ZnacenTransp, separator);
            label->setVisible(!s.ZnacHide);
            c.layers.addGlyph(label);
            glyphs.arEpurZnac.push_back(label);
        };
        const double extreme = d.extremeAt();
        // A constant diagram gets one label in the middle instead of two equal ones at the ends.
        if (d.linear() && set.negligible(d.at(1) - d.at(0))) {
            addValue(0.5);
            continue;
        }
        addValue(0);
        addValue(1);
        // A negative extremeAt() adds no third label.
        if (extreme >= 0)
            addValue(extreme);
    }
    return outcome;
}

// Fits existing glyphs to moved nodes or a changed mapping. Ordinates keep their length in pixels,
// since that was fixed when they were created.
void RazmestEpur(SchemeContext &c, DiagramGlyphs &glyphs) {
    if (!c.settings.Risovat)
        return;
    placeEachGlyph(glyphs.arEpur, [](TEpur &g) { g.placeOnNodes(); });
    placeEachGlyph(glyphs.arDeform, [](TDeform &g) { g.placeOnNodes(); });
    placeEachGlyph(glyphs.arEpurZnac, [](TEpurZnac &g) { g.placeOnBar(); });
}

// SozdatEpur appends to these lists straight after this call, so none may keep a pointer to a
// freed glyph.
void UbratEpur(SchemeContext &c, DiagramGlyphs &glyphs) {
    c.layers.freeGlyphs(glyphs.arEpur);
    c.layers.freeGlyphs(glyphs.arDeform);
    c.layers.freeGlyphs(glyphs.arEpurZnac);
}

// Applies the two label settings without rebuilding the diagram. The title is in the same list and
// follows them too.
void StilEpurZnac(SchemeContext &c, DiagramGlyphs &glyphs) {
    const bool hidden = c.settings.ZnacHide;
    const bool transp = c.settings.ZnacenTransp;
    c.layers.changeEachGlyph(glyphs.arEpurZnac, [hidden, transp](TEpurZnac &g, std::size_t) {
        g.setVisible(!hidden);
        // StyleChanged is called only for a real change of transparency.
        if (g.Transp != transp) {
            g.Transp = transp;
            g.StyleChanged();
        }
    });
}

} // namespace strovik
