/*
 * Turns a solved frame into curves ready for drawing: a quadratic per bar for M, Q or N, and a
 * quartic per bar for the deflected line. The two builders first check that the result fits the
 * input, then work bar by bar from end forces, span loads and node displacements, gathering the
 * largest magnitude as the drawing scale. One non-finite value spoils the whole set. The outcome
 * functions reduce a set to a single verdict, which the title function puts into words. Nothing is
 * kept between calls.
 */
#include "analysis/diagram.h"

#include "analysis/bargeometry.h"
#include "model/numbertext.h"

#include <algorithm>
#include <cmath>

namespace strovik {

namespace {

// An extreme this close to an end would stand on the end's own value and label.
constexpr double kExtremeMargin = 0.05;

// Compares status and sizes only, which keeps r.endForces[e] in range; a result of another model
// with the same counts passes, so callers need sameFrameInput to tell those apart.
bool belongTogether(const FrameInput &in, const FrameResult &r) {
    return r.status == FrameResult::Status::Solved && r.endForces.size() == in.elements.size() &&
           r.displacements.size() == std::min(in.X.size(), in.Y.size());
}

} // namespace

// A straight line has no vertex, hence the test of o2 first. With o1 = 0.08 and o2 = -1 the vertex
// is at t = 0.04, inside the margin, so the answer is -1. A NaN vertex fails both comparisons and
// gives -1 too.
double BarDiagram::extremeAt() const {
    if (o2 == 0)
        return -1;
    const double t = parabolaVertex(o1, o2);
    return t >= kExtremeMargin && t <= 1 - kExtremeMargin ? t : -1;
}

DiagramSet buildForceDiagram(const FrameInput &in, const FrameResult &r, DiagramKind kind,
                             MomentConvention convention) {
    DiagramSet set;
    set.kind = kind;
    set.signedValues = kind != DiagramKind::M || convention == MomentConvention::Compressed;
    // The set returned here has no bars but finite is still true; diagramOutcome reads that as
    // NoResults.
    if (kind == DiagramKind::Deformed || !belongTogether(in, r))
        return set;
    set.bars.resize(in.elements.size());
    for (std::size_t e = 0; e < in.elements.size(); ++e) {
        BarDiagram &bar = set.bars[e];
        bar.element = std::int32_t(e + 1);
        const std::optional<BarDirection<double>> direction = elementDirection(in, e);
        // The bar keeps its place with zero ordinates, so bars[e] still matches element e.
        if (!direction)
            continue;
        const double L = direction->length;
        const FrameElement &el = in.elements[e];
        const std::array<double, 6> &f = r.endForces[e];
        // Each polynomial in x, then in t = x / L.
        double a0 = 0, a1 = 0, a2 = 0;
        switch (kind) {
        case DiagramKind::N:
            a0 = -f[0];
            a1 = -el.Qx;
            break;
        case DiagramKind::Q:
            a0 = f[1];
            a1 = el.Qy;
            break;
        default:
            a0 = -f[2];
            a1 = f[1];
            a2 = el.Qy / 2;
            // A positive M stretches the fibres on the side of local -y: "строй" puts its
            // ordinate there, "мех" on the compressed side, local +y.
            if (convention == MomentConvention::Stretched) {
                a0 = -a0;
                a1 = -a1;
                a2 = -a2;
            }
            break;
        }
        bar.o0 = a0;
        // Substituting x = t L. A simple beam with L = 4 and Qy = -2 has f[1] = 4, so a1 = 4, a2 =
        // -1, o1 = 16, o2 = -16, and at t = 0.5 the ordinate is 8 - 4 = 4, which is q L^2 / 8.
        bar.o1 = a1 * L;
        bar.o2 = a2 * L * L;
        if (!std::isfinite(bar.o0) || !std::isfinite(bar.o1) || !std::isfinite(bar.o2)) {
            set.finite = false;
            continue;
        }
        set.largest = std::max(set.largest, parabolaLargest(bar.o0, bar.o1, bar.o2));
    }
    // Finite coefficients can still add up to an infinite ordinate, so largest is tested as well.
    // The bars stay in the set, which makes the outcome NotFinite and not NoResults.
    if (!set.finite || !std::isfinite(set.largest)) {
        set.finite = false;
        set.largest = 0;
    }
    return set;
}

// The load terms vanish at t = 0 and t = 1 (w1 is minus the sum of the other three), so the curve
// meets the displaced nodes. The last line turns local displacements into global ones.
BarDeflection::Point BarDeflection::at(double t) const {
    const double u = uI + (uJ - uI) * t + axial * t * (1 - t);
    const double v = vI + (vJ - vI) * t + t * (w1 + t * (w2 + t * (w3 + t * w4)));
    return {c * u - s * v, s * u + c * v};
}

DeflectionSet buildDeflection(const FrameInput &in, const FrameResult &r) {
    DeflectionSet set;
    if (!belongTogether(in, r))
        return set;
    set.bars.resize(in.elements.size());
    for (std::size_t e = 0; e < in.elements.size(); ++e) {
        BarDeflection &bar = set.bars[e];
        bar.element = std::int32_t(e + 1);
        const std::optional<BarDirection<double>> direction = elementDirection(in, e);
        if (!direction)
            continue;
        const double L = direction->length;
        bar.c = direction->c;
        bar.s = direction->s;
        const FrameElement &el = in.elements[e];
        const std::array<double, 3> &di = r.displacements[std::size_t(el.NI - 1)];
        const std::array<double, 3> &dj = r.displacements[std::size_t(el.NJ - 1)];
        // Node rotations di[2] and dj[2] are left out: at a released end the bar's slope differs
        // from the node's, and the moment already fixes the shape.
        bar.uI = bar.c * di[0] + bar.s * di[1];
        bar.vI = -bar.s * di[0] + bar.c * di[1];
        bar.uJ = bar.c * dj[0] + bar.s * dj[1];
        bar.vJ = -bar.s * dj[0] + bar.c * dj[1];
        // E A u'' = -qx with u fixed at both ends adds qx x (L - x) / (2 E A).
        const double ea = el.E * el.A;
        if (el.Qx != 0 && ea > 0)
            bar.axial = el.Qx * L * L / (2 * ea);
        // E J v'' = M(x) = m0 + m1 x + m2 x^2 with v fixed at both ends.
        const double ei = el.E * el.J;
        const std::array<double, 6> &f = r.endForces[e];
        const double m0 = -f[2], m1 = f[1], m2 = el.Qy / 2;
        // The solver does not check J of a bar hinged at both ends, so ei may be 0 or NaN here;
        // the w terms then stay 0.
        if (ei > 0 && (m0 != 0 || m1 != 0 || m2 != 0)) {
            const double L2 = L * L, L3 = L2 * L, L4 = L3 * L;
            // M integrated twice, with w1 chosen to bring v back to the chord at t = 1. For L = 4,
            // Qy = -2, E J = 1: w3 = 42.67, w4 = -21.33, w1 = -21.33, giving -6.67 at t = 0.5,
            // which is 5 q L^4 / 384.
            bar.w1 = -(m0 * L2 / 2 + m1 * L3 / 6 + m2 * L4 / 12) / ei;
            bar.w2 = m0 * L2 / 2 / ei;
            bar.w3 = m1 * L3 / 6 / ei;
            bar.w4 = m2 * L4 / 12 / ei;
        }
        // Both ends are sampled, so node displacements count; a peak between samples is slightly
        // underestimated.
        for (int k = 0; k <= kDeflectionSamples; ++k) {
            const BarDeflection::Point p = bar.at(double(k) / kDeflectionSamples);
            const double size = std::hypot(p.x, p.y);
            if (!std::isfinite(size)) {
                set.finite = false;
                break;
            }
            set.largest = std::max(set.largest, size);
        }
    }
    if (!set.finite)
        set.largest = 0;
    return set;
}

// Exact comparison without tolerance; a NaN stiffness makes an input differ even from itself.
// varyingStiffnessTypes is left out, as the solver uses it only for messages.
bool sameFrameInput(const FrameInput &a, const FrameInput &b) {
    const auto sameElement = [](const FrameElement &x, const FrameElement &y) {
        return x.NI == y.NI && x.NJ == y.NJ && x.TipElem == y.TipElem && x.TipJestk == y.TipJestk &&
               x.A == y.A && x.J == y.J && x.E == y.E && x.Qx == y.Qx && x.Qy == y.Qy;
    };
    return a.X == b.X && a.Y == b.Y && a.Nagr == b.Nagr && a.supports == b.supports &&
           std::equal(a.elements.begin(), a.elements.end(), b.elements.begin(), b.elements.end(),
                      sameElement);
}

DiagramOutcome diagramOutcome(bool empty, bool finite, double largest, int pixels) {
    // The order matters: an empty set also has finite true and largest 0, and a non-finite one has
    // largest 0, so either would otherwise pass for AllZero.
    if (empty)
        return DiagramOutcome::NoResults;
    if (!finite)
        return DiagramOutcome::NotFinite;
    return largest > 0 && std::isfinite(pixels / largest) ? DiagramOutcome::Drawn
                                                          : DiagramOutcome::AllZero;
}

DiagramOutcome diagramOutcome(const FrameInput &input, const FrameResult &result, DiagramKind kind,
                              MomentConvention convention, int pixels) {
    // Needs its own branch because buildForceDiagram returns an empty set for this kind.
    if (kind == DiagramKind::Deformed) {
        const DeflectionSet set = buildDeflection(input, result);
        return diagramOutcome(set.bars.empty(), set.finite, set.largest, pixels);
    }
    const DiagramSet set = buildForceDiagram(input, result, kind, convention);
    return diagramOutcome(set.bars.empty(), set.finite, set.largest, pixels);
}

std::string diagramTitle(DiagramKind kind, MomentConvention convention, DiagramOutcome outcome,
                         int pixels, double largest, char decimalSeparator) {
    std::string name;
    switch (kind) {
    case DiagramKind::M:
        name = convention == MomentConvention::Stretched ? "Эпюра M (строй)" : "Эпюра M (мех)";
        break;
    case DiagramKind::Q:
        name = "Эпюра Q";
        break;
    case DiagramKind::N:
        name = "Эпюра N";
        break;
    case DiagramKind::Deformed:
        name = "Деформированная схема";
        break;
    }
    switch (outcome) {
    case DiagramOutcome::NotFinite:
        return name + " не построена: в результатах расчета есть нечисловые значения";
    case DiagramOutcome::NoResults:
        return name + " не построена: нет результатов расчета этой модели";
    case DiagramOutcome::AllZero:
        return kind == DiagramKind::Deformed ? name + ": перемещения равны нулю"
                                             : name + ": все ординаты равны нулю";
    default:
        break;
    }
    if (kind != DiagramKind::Deformed)
        return name;
    // The scale pairs the drawn depth in pixels with the largest displacement, so both must be the
    // values used for the drawing.
    return name + ". Масштаб перемещений: " + std::to_string(pixels) +
           " пикс = " + generalNumberText(Real(largest), 3, decimalSeparator);
}

} // namespace strovik
