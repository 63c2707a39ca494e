#include "analysis/frame.h"

#include "analysis/bargeometry.h"
#include "model/numbertext.h"

#include <Eigen/CholmodSupport>
#include <Eigen/Dense>
#include <Eigen/Sparse>

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <optional>

namespace strovik {

namespace {

// The residuals, the end forces and the fallback factorization work in the wider type: a long
// chain of short stiff bars needs more digits than double keeps.
using Wide = long double;

using SparseMatrix = Eigen::SparseMatrix<double, Eigen::ColMajor, int>;
using WideMatrix = Eigen::SparseMatrix<Wide, Eigen::ColMajor, int>;
using WideVector = Eigen::Matrix<Wide, Eigen::Dynamic, 1>;
template <class T> using Matrix6 = Eigen::Matrix<T, 6, 6>;
template <class T> using Vector6 = Eigen::Matrix<T, 6, 1>;

// A pivot of the factor this small beside its diagonal entry means the structure can move that
// way without strain. Rounding leaves a mechanism's pivot near 1e-15 of the diagonal; the most
// slender members of a sound frame keep it far above 1e-10 (a cantilever of 100 segments has
// 1e-6 / 8 at its tip). A pivot below it is only a suspicion: the decision is taken on the
// structure with every bar brought to one stiffness.
constexpr double kMechanismPivot = 1e-10;
// The same test in the wider factorization of that structure, where rounding leaves a
// mechanism's pivot near 1e-19 of the diagonal (or below zero) and micrometre bars beside
// decimetre ones keep 2.5e-11.
constexpr Wide kWideMechanismPivot = 1e-17L;

// Refinement: a correction this small beside the solution ends it; a correction that no longer
// shrinks to half the one before ends it too. The double factorization is trusted when it
// brings the estimate below kDoubleAccepted, else the wider one takes over.
constexpr double kConverged = 1e-15;
// The balance of the nodes, beside the largest force, that the refinement goes on for once the
// displacements have converged: end forces exact to far more digits than are shown.
constexpr double kBalanced = 1e-12;
constexpr int kDoubleSteps = 12;
constexpr int kWideSteps = 40;
constexpr double kDoubleAccepted = 1e-10;
// The wider factorization runs without the supernodal kernels; beyond this many floating-point
// operations (about ten seconds) it is not tried.
constexpr double kWideFlopLimit = 1.5e9;

// Degree-of-freedom states besides an equation number.
constexpr std::int64_t kPrescribed = -1;
constexpr std::int64_t kNoFreedom = -2; // a rotation no bar end holds and no support prescribes

std::string numberText(double v) {
    return generalNumberText(Real(v), 15, '.');
}

std::string numberText(std::int64_t v) {
    return std::to_string(v);
}

std::string shortNumberText(double v) {
    return generalNumberText(Real(v), 3, '.');
}

// Released rotations (local indexes 2 and 5) of each element type.
bool releasedAtI(int type) {
    return type == 3;
}
bool releasedAtJ(int type) {
    return type == 2 || type == 3;
}

// Local indexes that carry stiffness: the released rotations are condensed out.
bool active(int type, int local) {
    return !((local == 2 && releasedAtI(type)) || (local == 5 && releasedAtJ(type)));
}

// A bar's direction and length, and its axial (E A / L) and bending (E J) stiffness.
template <class T> struct BarShape { T c = 1, s = 0, length = 0, axial = 0, bending = 0; };

// The direction and length are worked from the coordinates in their own (wider) precision, the
// stiffness in units of 2^stiffnessExponent in the wider type, whose range holds E A and E J.
template <class T>
BarShape<T> barShape(const FrameElement &el, Wide xi, Wide yi, Wide xj, Wide yj,
                     int stiffnessExponent) {
    BarShape<T> b;
    const BarDirection<Wide> d = barDirection(xi, yi, xj, yj);
    b.length = T(d.length);
    b.c = T(d.c);
    b.s = T(d.s);
    b.axial = T(std::ldexp(Wide(el.E) * Wide(el.A), -stiffnessExponent) / d.length);
    b.bending = T(std::ldexp(Wide(el.E) * Wide(el.J), -stiffnessExponent));
    return b;
}

// The same bar with the stiffness of every bar brought to one scale (E A / L = 1 and
// 12 E J / L^3 = 1): what remains is the structure's geometry, joints and supports.
template <class T> BarShape<T> normalised(BarShape<T> b) {
    b.axial = 1;
    b.bending = b.length * b.length * b.length / 12;
    return b;
}

// The element's stiffness in local axes, the released rotations condensed out in closed form
// rather than numerically, so that their rows and columns are exact zeros and a bar whose ends
// are both released adds nothing across itself: rounding there would hide a hinge chain that is
// free to sag.
template <class T> Matrix6<T> localStiffness(int type, const BarShape<T> &b) {
    const T L = b.length, ea = b.axial, ei = b.bending;
    Matrix6<T> k = Matrix6<T>::Zero();
    k(0, 0) = k(3, 3) = ea;
    k(0, 3) = k(3, 0) = -ea;
    if (type == 1) {
        const T k1 = 12 * ei / (L * L * L), k2 = 6 * ei / (L * L), k3 = 4 * ei / L, k4 = 2 * ei / L;
        const T m[4][4] = {
            {k1, k2, -k1, k2}, {k2, k3, -k2, k4}, {-k1, -k2, k1, -k2}, {k2, k4, -k2, k3}};
        const int at[4] = {1, 2, 4, 5};
        for (int a = 0; a < 4; ++a)
            for (int c = 0; c < 4; ++c)
                k(at[a], at[c]) = m[a][c];
    } else if (type == 2) {
        // Clamped at I, pinned at J: the stiffness of the condensed bar.
        const T c = 3 * ei / (L * L * L);
        const T m[3][3] = {{c, c * L, -c}, {c * L, c * L * L, -c * L}, {-c, -c * L, c}};
        const int at[3] = {1, 2, 4};
        for (int a = 0; a < 3; ++a)
            for (int d = 0; d < 3; ++d)
                k(at[a], at[d]) = m[a][d];
    }
    return k;
}

// The span loads as loads on the bar's nodes, in local axes: the fixed-end forces of a bar
// clamped at both ends, of a propped cantilever, or the reactions of a simple beam.
template <class T> Vector6<T> localLoads(const FrameElement &el, T L) {
    const T q = el.Qy, along = T(el.Qx) * L / 2;
    Vector6<T> p;
    switch (el.TipElem) {
    case 1:
        p << along, q * L / 2, q * L * L / 12, along, q * L / 2, -q * L * L / 12;
        break;
    case 2:
        p << along, 5 * q * L / 8, q * L * L / 8, along, 3 * q * L / 8, 0;
        break;
    default:
        p << along, q * L / 2, 0, along, q * L / 2, 0;
        break;
    }
    return p;
}

// Local components from global ones: x' = c x + s y, y' = -s x + c y, rotation unchanged.
template <class T> Matrix6<T> rotation(T c, T s) {
    Matrix6<T> t = Matrix6<T>::Zero();
    for (int n = 0; n < 2; ++n) {
        const int o = 3 * n;
        t(o, o) = c;
        t(o, o + 1) = s;
        t(o + 1, o) = -s;
        t(o + 1, o + 1) = c;
        t(o + 2, o + 2) = 1;
    }
    return t;
}

// What the ends of a bar take from its nodes (local axes, loads of the span subtracted), from
// the displacements of its nodes. Worked from the bar's own deformations (elongation, the ends'
// rotations against the chord), each a difference of nearly equal displacements taken first:
// the product of the stiffness matrix and the displacements would cancel terms millions of
// times larger than the result in a long chain of short bars. Each displacement is the sum of a
// leading part (ui, uj) and what lies below its last digit (uiLo, ujLo): the differences of the
// leading parts are exact, so a bar far stiffer than its neighbours, whose elongation is a
// fraction of the displacements below the leading parts' last digit, still gets it right.
template <class T>
Vector6<T> barEndForces(int type, const BarShape<T> &b, const Vector6<T> &loads, const T *ui,
                        const T *uj, const T *uiLo, const T *ujLo) {
    const T du = (uj[0] - ui[0]) + (ujLo[0] - uiLo[0]);
    const T dv = (uj[1] - ui[1]) + (ujLo[1] - uiLo[1]);
    const T elongation = b.c * du + b.s * dv;
    const T chord = (b.c * dv - b.s * du) / b.length;
    const T N = b.axial * elongation;
    Vector6<T> f;
    f << -N, 0, 0, N, 0, 0;
    if (type == 1) {
        const T a = (ui[2] - chord) + uiLo[2], c = (uj[2] - chord) + ujLo[2];
        const T mi = b.bending / b.length * (4 * a + 2 * c);
        const T mj = b.bending / b.length * (2 * a + 4 * c);
        const T shear = (mi + mj) / b.length;
        f[1] = shear;
        f[2] = mi;
        f[4] = -shear;
        f[5] = mj;
    } else if (type == 2) {
        const T a = (ui[2] - chord) + uiLo[2];
        const T shear = 3 * b.bending / (b.length * b.length) * a;
        f[1] = shear;
        f[2] = shear * b.length;
        f[4] = -shear;
    }
    return f - loads;
}

// Lets the factor's pivots be read: the factor is protected in Eigen's wrapper.
class SupernodalFactor : public Eigen::CholmodSupernodalLLT<SparseMatrix, Eigen::Lower> {
public:
    SupernodalFactor() {
        cholmod_common &c = cholmod();
        c.print = 0; // a failed factorization is reported here, not on the console
        // AMD alone: METIS saves a little fill but costs more than it saves in the analysis.
        c.nmethods = 1;
        c.method[0].ordering = CHOLMOD_AMD;
        c.postorder = 1;
    }
    const cholmod_factor *factor() const { return m_cholmodFactor; }
    void analyze(const SparseMatrix &k) { analyzePattern(k); }
    void numeric(const SparseMatrix &k) { Base::factorize(k); }
    // The floating-point operations of a factorization of the analysed pattern.
    double flops() { return cholmod().fl; }

private:
    using Base = Eigen::CholmodSupernodalLLT<SparseMatrix, Eigen::Lower>;
};

using WideFactor = Eigen::SimplicialLDLT<WideMatrix, Eigen::Lower, Eigen::AMDOrdering<int>>;

// The first column of the factor's elimination order whose pivot has all but vanished beside
// the matrix's diagonal entry (CHOLMOD's permuted column), or -1; a failed factorization gives
// the column where it stopped.
std::int64_t vanishingPivot(SupernodalFactor &factor, const SparseMatrix &k) {
    const cholmod_factor *f = factor.factor();
    if (factor.info() != Eigen::Success)
        return std::int64_t(f->minor);
    const int *perm = static_cast<const int *>(f->Perm);
    const double *x = static_cast<const double *>(f->x);
    const int *super = static_cast<const int *>(f->super);
    const int *pi = static_cast<const int *>(f->pi);
    const int *px = static_cast<const int *>(f->px);
    const Eigen::VectorXd diag = k.diagonal();
    for (std::size_t sn = 0; sn < f->nsuper; ++sn) {
        const int ncols = super[sn + 1] - super[sn];
        const int nrows = pi[sn + 1] - pi[sn];
        for (int c = 0; c < ncols; ++c) {
            const double l = x[px[sn] + std::ptrdiff_t(c) * (nrows + 1)];
            const std::int64_t col = super[sn] + c;
            if (!(l * l >= kMechanismPivot * diag[perm[col]]))
                return col;
        }
    }
    return -1;
}

std::int64_t factorNonZeros(const cholmod_factor *f) {
    if (!f->is_super)
        return 0;
    const int *super = static_cast<const int *>(f->super);
    const int *pi = static_cast<const int *>(f->pi);
    std::int64_t count = 0;
    for (std::size_t sn = 0; sn < f->nsuper; ++sn) {
        const std::int64_t ncols = super[sn + 1] - super[sn];
        const std::int64_t nrows = pi[sn + 1] - pi[sn];
        count += ncols * nrows - ncols * (ncols - 1) / 2;
    }
    return count;
}

} // namespace

std::string directionName(int direction) {
    switch (direction) {
    case 0:
        return "X";
    case 1:
        return "Y";
    default:
        return "поворота";
    }
}
FrameInput frameInputFromModel(const Model &m) {
    FrameInput in;
    const std::size_t nUzl = std::min<std::size_t>(m.NUzl, std::min(m.X.size(), m.Y.size()));
    in.X.assign(m.X.begin(), m.X.begin() + nUzl);
    in.Y.assign(m.Y.begin(), m.Y.begin() + nUzl);
    in.Nagr.assign(3 * nUzl, 0.0);
    for (std::size_t i = 0; i < 3 * nUzl && i < m.Nagr.size(); ++i)
        in.Nagr[i] = double(m.Nagr[i]);

    const std::size_t nElem = std::min<std::size_t>(
        m.NElem, std::min({m.NI.size(), m.NJ.size(), m.TipElem.size(), m.TipJestk.size()}));
    const bool fromFile = m.ElemJestk.size() >= nElem && !m.ElemJestk.empty();
    std::map<std::int32_t, std::array<double, 3>> firstOfType;
    in.elements.resize(nElem);
    for (std::size_t e = 0; e < nElem; ++e) {
        FrameElement &el = in.elements[e];
        el.NI = m.NI[e];
        el.NJ = m.NJ[e];
        el.TipElem = m.TipElem[e];
        el.TipJestk = m.TipJestk[e];
        if (e < m.Qx.size())
            el.Qx = double(m.Qx[e]);
        if (e < m.Qy.size())
            el.Qy = double(m.Qy[e]);
        const ZapJestk *values = nullptr;
        if (fromFile)
            values = &m.ElemJestk[e];
        else if (el.TipJestk >= 1 && std::size_t(el.TipJestk) <= m.arJestk.size())
            values = &m.arJestk[std::size_t(el.TipJestk) - 1];
        if (values) {
            el.A = double(values->A);
            el.J = double(values->J);
            el.E = double(values->E);
        } else {
            el.A = el.J = el.E = std::nan("");
        }
        const std::array<double, 3> v{el.A, el.J, el.E};
        const auto [it, inserted] = firstOfType.emplace(el.TipJestk, v);
        if (!inserted && it->second != v &&
            std::find(in.varyingStiffnessTypes.begin(), in.varyingStiffnessTypes.end(),
                      el.TipJestk) == in.varyingStiffnessTypes.end())
            in.varyingStiffnessTypes.push_back(el.TipJestk);
    }
    std::sort(in.varyingStiffnessTypes.begin(), in.varyingStiffnessTypes.end());

    const std::size_t nPer = std::min<std::size_t>(m.NPer, std::min(m.NZ.size(), m.PER.size()));
    for (std::size_t i = 0; i < nPer; ++i)
        in.supports.emplace_back(m.NZ[i], double(m.PER[i]));
    return in;
}

struct FrameSolver::Impl {
    // The model as given, and as solved: in units of force and of stiffness, powers of two that
    // bring the largest load and the stiffest bar near 1, so that no product of the stiffness
    // terms leaves double on its way, whatever range the model's values lie in. Powers of two
    // change no digit: the results are those of the model as given, scaled back at the end.
    const FrameInput &original;
    FrameInput scaled;
    const FrameInput &in = scaled;
    int forceExponent = 0, stiffnessExponent = 0; // the units: 2^forceExponent, ...
    SolveOptions options;
    std::size_t nodes = 0;
    std::vector<std::int64_t> equation; // per degree of freedom: number, kPrescribed, kNoFreedom
    std::vector<double> prescribed;     // per degree of freedom
    std::vector<std::int64_t> freeDof;  // per equation: its degree of freedom
    // Per equation a power of two that brings the matrix's diagonal near 1 (exact, so that the
    // scaled system keeps every digit); the factorizations work on the scaled matrix.
    std::vector<Wide> scale;
    // Some bar's stiffness terms lie so far from 1, even in the solve's units, that products of
    // them in double would overflow or lose digits (a bar whose E A / L and E J / L^3 differ by
    // hundreds of orders): the matrix is then assembled and scaled in the wider type.
    bool wideTerms = false;
    SparseMatrix k; // scaled, lower triangle
    SupernodalFactor factor;
    bool factorUsable = true; // false when the double factorization broke down
    std::unique_ptr<WideFactor> wide;
    // Per degree of freedom: the displacement, as a leading part and what lies below its last
    // digit (the refinement gathers its corrections into both).
    std::vector<Wide> all, allLo;
    std::vector<BarShape<Wide>> bars;
    std::vector<Vector6<Wide>> barLoads;

    Impl(const FrameInput &input, SolveOptions o) : original(input), options(std::move(o)) {}
    // Chooses the units and puts the model, and the prescribed displacements, in them.
    void chooseUnits();

    bool cancelled() const { return options.cancelled && options.cancelled(); }
    void progress(int percent) const {
        if (options.progress)
            options.progress(percent);
    }

    // The stiffness matrix of the free degrees of freedom, scaled, lower triangle; with
    // normalisedBars, that of the same structure with every bar brought to one stiffness
    // (scaled by its own diagonal). Every entry a bar can give is stored, zero or not, so that
    // both matrices share one pattern.
    // The scale is worked out from the diagonal when `fresh`, else the one given is used.
    template <class T>
    Eigen::SparseMatrix<T, Eigen::ColMajor, int> matrix(bool normalisedBars, std::vector<Wide> &sc,
                                                        bool fresh);
    // The same with the bars' matrices worked in the arithmetic of U.
    template <class T, class U>
    Eigen::SparseMatrix<T, Eigen::ColMajor, int> assembled(bool normalisedBars,
                                                           std::vector<Wide> &sc, bool fresh);
    // What the bars take from each degree of freedom at the displacements `all`.
    std::vector<Wide> taken(std::vector<std::array<double, 6>> *endForces = nullptr) const;
    // Load minus what the bars take, per equation, times the equation's scale.
    WideVector residual() const;
    // How far the displacements held leave the nodes from balance.
    struct Balance {
        std::vector<std::array<double, 6>> endForces;
        std::vector<std::array<double, 3>> reactions; // taken minus load where it is held
        // The largest force and moment in play (loads, reactions, end forces, span loads), which
        // a residual is measured against; the structure's size.
        double forceScale = 0, momentScale = 0, size = 0;
        std::vector<double> nodeResidual; // per node: its largest residual against its scale
        double worst = 0;                 // the largest of nodeResidual
    };
    Balance balance() const;
    // Puts the results back from the solve's units into the model's; false, with r refused, when
    // they do not fit double.
    bool inModelUnits(FrameResult &r) const;
    // The balance of the displacements held, when the refinement measured it last and they have
    // not changed since: the end forces take it rather than work it out again.
    std::optional<Balance> measured;
};

template <class T>
Eigen::SparseMatrix<T, Eigen::ColMajor, int>
FrameSolver::Impl::matrix(bool normalisedBars, std::vector<Wide> &sc, bool fresh) {
    // The structure with every bar at one stiffness has no such terms.
    if (wideTerms && !normalisedBars)
        return assembled<T, Wide>(normalisedBars, sc, fresh);
    return assembled<T, T>(normalisedBars, sc, fresh);
}

template <class T, class U>
Eigen::SparseMatrix<T, Eigen::ColMajor, int>
FrameSolver::Impl::assembled(bool normalisedBars, std::vector<Wide> &sc, bool fresh) {
    const std::int64_t neq = std::int64_t(freeDof.size());
    std::vector<Eigen::Triplet<U, int>> triplets;
    triplets.reserve(in.elements.size() * 21);
    std::vector<U> diagonal(std::size_t(neq), U(0));
    for (std::size_t e = 0; e < in.elements.size(); ++e) {
        const FrameElement &el = in.elements[e];
        const std::size_t i = std::size_t(el.NI) - 1, j = std::size_t(el.NJ) - 1;
        BarShape<U> b = barShape<U>(el, in.X[i], in.Y[i], in.X[j], in.Y[j], stiffnessExponent);
        if (normalisedBars)
            b = normalised(b);
        const Matrix6<U> t = rotation(b.c, b.s);
        const Matrix6<U> kg = t.transpose() * localStiffness(el.TipElem, b) * t;
        const std::array<std::size_t, 6> dofs{3 * i, 3 * i + 1, 3 * i + 2,
                                              3 * j, 3 * j + 1, 3 * j + 2};
        for (int a = 0; a < 6; ++a) {
            const std::int64_t ra = equation[dofs[std::size_t(a)]];
            if (ra < 0 || !active(el.TipElem, a))
                continue;
            for (int c = 0; c < 6; ++c) {
                const std::int64_t cc = equation[dofs[std::size_t(c)]];
                if (cc >= 0 && cc <= ra && active(el.TipElem, c))
                    triplets.emplace_back(int(ra), int(cc), kg(a, c));
            }
            diagonal[std::size_t(ra)] += kg(a, a);
        }
    }
    if (fresh) {
        sc.resize(std::size_t(neq));
        for (std::int64_t q = 0; q < neq; ++q) {
            const U d = diagonal[std::size_t(q)];
            sc[std::size_t(q)] =
                d > 0 && std::isfinite(d) ? std::ldexp(Wide(1), -std::ilogb(d) / 2) : Wide(1);
        }
    }
    Eigen::SparseMatrix<T, Eigen::ColMajor, int> m{Eigen::Index(neq), Eigen::Index(neq)};
    if constexpr (std::is_same_v<T, U>) {
        m.setFromTriplets(triplets.begin(), triplets.end());
        for (Eigen::Index c = 0; c < m.outerSize(); ++c)
            for (typename Eigen::SparseMatrix<T, Eigen::ColMajor, int>::InnerIterator it(m, c); it;
                 ++it)
                it.valueRef() *= T(sc[std::size_t(it.row())]) * T(sc[std::size_t(c)]);
    } else {
        // Scaled while still in the wider type, then rounded: only the scaled values need fit T.
        std::vector<Eigen::Triplet<T, int>> narrow;
        narrow.reserve(triplets.size());
        for (const auto &x : triplets)
            narrow.emplace_back(x.row(), x.col(),
                                T(x.value() * sc[std::size_t(x.row())] * sc[std::size_t(x.col())]));
        m.setFromTriplets(narrow.begin(), narrow.end());
    }
    return m;
}

std::vector<Wide> FrameSolver::Impl::taken(std::vector<std::array<double, 6>> *endForces) const {
    std::vector<Wide> out(all.size(), Wide(0));
    if (endForces)
        endForces->assign(in.elements.size(), {});
    for (std::size_t e = 0; e < in.elements.size(); ++e) {
        const FrameElement &el = in.elements[e];
        const std::size_t i = std::size_t(el.NI) - 1, j = std::size_t(el.NJ) - 1;
        const BarShape<Wide> &b = bars[e];
        const Vector6<Wide> f = barEndForces(el.TipElem, b, barLoads[e], &all[3 * i], &all[3 * j],
                                             &allLo[3 * i], &allLo[3 * j]);
        // Back to global axes: x = c x' - s y', y = s x' + c y'.
        for (int end = 0; end < 2; ++end) {
            const std::size_t n = end == 0 ? i : j;
            const int o = 3 * end;
            out[3 * n] += b.c * f[o] - b.s * f[o + 1];
            out[3 * n + 1] += b.s * f[o] + b.c * f[o + 1];
            out[3 * n + 2] += f[o + 2];
        }
        if (endForces)
            for (int a = 0; a < 6; ++a)
                (*endForces)[e][std::size_t(a)] = double(f[a]);
    }
    return out;
}

WideVector FrameSolver::Impl::residual() const {
    const std::vector<Wide> t = taken();
    WideVector r(Eigen::Index(freeDof.size()));
    for (std::size_t q = 0; q < freeDof.size(); ++q) {
        const std::size_t d = std::size_t(freeDof[q]);
        const Wide load = d < in.Nagr.size() ? Wide(in.Nagr[d]) : Wide(0);
        r[Eigen::Index(q)] = (load - t[d]) * Wide(scale[q]);
    }
    return r;
}

FrameSolver::Impl::Balance FrameSolver::Impl::balance() const {
    Balance out;
    const std::vector<Wide> takenByBars = taken(&out.endForces);
    const std::size_t n = all.size() / 3;
    for (const auto &f : out.endForces) {
        out.forceScale = std::max(
            {out.forceScale, std::abs(f[0]), std::abs(f[1]), std::abs(f[3]), std::abs(f[4])});
        out.momentScale = std::max({out.momentScale, std::abs(f[2]), std::abs(f[5])});
    }
    for (std::size_t e = 0; e < in.elements.size(); ++e) {
        const FrameElement &el = in.elements[e];
        const double L = double(bars[e].length);
        out.forceScale = std::max({out.forceScale, std::abs(el.Qx) * L, std::abs(el.Qy) * L});
        out.momentScale = std::max(out.momentScale, std::abs(el.Qy) * L * L);
    }
    out.reactions.assign(n, {});
    // Per degree of freedom: load minus what the bars take where it is free.
    std::vector<double> residual(3 * n, 0.0);
    for (std::size_t d = 0; d < 3 * n; ++d) {
        const double load = d < in.Nagr.size() ? in.Nagr[d] : 0.0;
        const Wide rest = takenByBars[d] - Wide(load);
        if (equation[d] == kPrescribed)
            out.reactions[d / 3][d % 3] = double(rest);
        else if (equation[d] >= 0)
            residual[d] = double(rest);
        const double size = std::max(std::abs(load), std::abs(out.reactions[d / 3][d % 3]));
        double &scale = d % 3 == 2 ? out.momentScale : out.forceScale;
        scale = std::max(scale, size);
    }
    const auto [xmin, xmax] = std::minmax_element(in.X.begin(), in.X.end());
    const auto [ymin, ymax] = std::minmax_element(in.Y.begin(), in.Y.end());
    out.size = std::max(*xmax - *xmin, *ymax - *ymin);
    // Moments compare with forces times the structure's size where nothing gives a moment, and
    // forces with moments over the size where nothing gives a force.
    if (out.momentScale == 0)
        out.momentScale = out.forceScale * out.size;
    if (out.size > 0)
        out.forceScale = std::max(out.forceScale, out.momentScale / out.size);
    out.nodeResidual.assign(n, 0.0);
    for (std::size_t d = 0; d < 3 * n; ++d) {
        const double scale = d % 3 == 2 ? out.momentScale : out.forceScale;
        const double rel = scale > 0 ? std::abs(residual[d]) / scale : std::abs(residual[d]);
        out.nodeResidual[d / 3] = std::max(out.nodeResidual[d / 3], rel);
        out.worst = std::max(out.worst, rel);
    }
    return out;
}

FrameSolver::FrameSolver(const FrameInput &input, SolveOptions options)
    : impl_(std::make_unique<Impl>(input, std::move(options))) {}

FrameSolver::~FrameSolver() = default;

namespace {

std::string nodeDirection(std::int64_t dof) {
    return "узел " + numberText(dof / 3 + 1) + " свободен в направлении " +
           directionName(int(dof % 3));
}

std::string mechanismMessage(std::int64_t dof) {
    return "Система геометрически изменяема: " + nodeDirection(dof) + ".";
}

// The first result that is no finite number, in words ("перемещение узла 3 по X"); empty when
// every one is finite.
std::string firstNonFinite(const FrameResult &r) {
    for (std::size_t n = 0; n < r.displacements.size(); ++n)
        for (int c = 0; c < 3; ++c)
            if (!std::isfinite(r.displacements[n][std::size_t(c)]) ||
                !std::isfinite(r.reactions[n][std::size_t(c)]))
                return std::string(std::isfinite(r.displacements[n][std::size_t(c)])
                                       ? "реакция узла "
                                       : "перемещение узла ") +
                       numberText(std::int64_t(n + 1)) + " по направлению " + directionName(c);
    for (std::size_t e = 0; e < r.endForces.size(); ++e)
        for (const double f : r.endForces[e])
            if (!std::isfinite(f))
                return "усилие в элементе " + numberText(std::int64_t(e + 1));
    return {};
}

// "порядок", "порядка" or "порядков" after a number; likewise "стержня" or "стержней" after "из".
std::string ordersWord(std::int64_t n) {
    if (n % 10 == 1 && n % 100 != 11)
        return "порядок";
    if (n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 12 || n % 100 > 14))
        return "порядка";
    return "порядков";
}
std::string barsWord(std::int64_t n) {
    return n % 10 == 1 && n % 100 != 11 ? "стержня" : "стержней";
}

// What in the structure makes its equations hard to solve, in words: the longest run of bars
// joined end to end, the spread of the bars' stiffness and of their lengths.
std::vector<std::string> illConditioningCauses(const FrameInput &in) {
    std::vector<std::string> causes;
    const std::size_t nodes = std::min(in.X.size(), in.Y.size());
    // Runs of bars through nodes where exactly two bars meet, gathered by their shared nodes.
    std::vector<int> ends(nodes, 0);
    for (const FrameElement &el : in.elements) {
        ++ends[std::size_t(el.NI) - 1];
        ++ends[std::size_t(el.NJ) - 1];
    }
    std::vector<std::size_t> parent(in.elements.size());
    std::iota(parent.begin(), parent.end(), std::size_t(0));
    const auto root = [&parent](std::size_t e) {
        while (parent[e] != e)
            e = parent[e] = parent[parent[e]];
        return e;
    };
    std::vector<std::int64_t> barAt(nodes, -1);
    for (std::size_t e = 0; e < in.elements.size(); ++e)
        for (const std::int32_t n : {in.elements[e].NI, in.elements[e].NJ}) {
            const std::size_t node = std::size_t(n) - 1;
            if (ends[node] != 2)
                continue;
            if (barAt[node] < 0)
                barAt[node] = std::int64_t(e);
            else
                parent[root(e)] = root(std::size_t(barAt[node]));
        }
    std::vector<std::size_t> runLength(in.elements.size(), 0), runFirst(in.elements.size(), 0);
    std::size_t longest = 0, longestRoot = 0;
    for (std::size_t e = 0; e < in.elements.size(); ++e) {
        const std::size_t r = root(e);
        if (runLength[r]++ == 0)
            runFirst[r] = e;
        if (runLength[r] > longest) {
            longest = runLength[r];
            longestRoot = r;
        }
    }
    if (longest >= 1000)
        causes.push_back("цепочка из " + numberText(std::int64_t(longest)) + " " +
                         barsWord(std::int64_t(longest)) + " подряд (начиная с элемента " +
                         numberText(std::int64_t(runFirst[longestRoot] + 1)) + ")");

    // The spread of the sections' axial (E A) and bending (E J) stiffness, and of the lengths.
    struct Extreme {
        double low = HUGE_VAL, high = 0;
        std::size_t lowAt = 0, highAt = 0;
        void add(double v, std::size_t e) {
            if (v < low) {
                low = v;
                lowAt = e;
            }
            if (v > high) {
                high = v;
                highAt = e;
            }
        }
        double orders() const { return high > 0 && low > 0 ? std::log10(high / low) : 0; }
    } axial, bending, length;
    for (std::size_t e = 0; e < in.elements.size(); ++e) {
        const FrameElement &el = in.elements[e];
        const std::size_t i = std::size_t(el.NI) - 1, j = std::size_t(el.NJ) - 1;
        length.add(double(barLength(in.X[i], in.Y[i], in.X[j], in.Y[j])), e);
        axial.add(el.E * el.A, e);
        if (el.TipElem != 3)
            bending.add(el.E * el.J, e);
    }
    const Extreme &stiffness = axial.orders() >= bending.orders() ? axial : bending;
    const auto orders = [](const Extreme &x) {
        const auto n = std::int64_t(std::floor(x.orders()));
        return numberText(n) + " " + ordersWord(n);
    };
    if (stiffness.orders() >= 6)
        causes.push_back("жесткости стержней различаются на " + orders(stiffness) + " (элементы " +
                         numberText(std::int64_t(stiffness.highAt + 1)) + " и " +
                         numberText(std::int64_t(stiffness.lowAt + 1)) + ")");
    if (length.orders() >= 4)
        causes.push_back("стержни слишком коротки для своей жесткости: длины различаются на " +
                         orders(length) + " (самый короткий — элемент " +
                         numberText(std::int64_t(length.lowAt + 1)) + ", длина " +
                         shortNumberText(length.low) + ")");
    return causes;
}

// " Вероятная причина: ..." with what makes the structure's equations hard to solve; empty when
// nothing is found.
std::string likelyCauses(const FrameInput &in) {
    const std::vector<std::string> causes = illConditioningCauses(in);
    if (causes.empty())
        return {};
    std::string text = causes.size() == 1 ? " Вероятная причина: " : " Вероятные причины: ";
    for (std::size_t c = 0; c < causes.size(); ++c)
        text += (c ? "; " : "") + causes[c];
    return text + ".";
}

// Why the end forces are not given: how far they leave the nodes from balance, at which
// elements, and what in the structure makes its equations hard to solve.
std::string unbalancedMessage(const FrameInput &in, const FrameResult &r, double threshold) {
    std::string text = "Усилия в стержнях не найдены с достаточной точностью: невязка равновесия "
                       "узлов " +
                       shortNumberText(r.residual) + " от наибольшего усилия при допустимой " +
                       shortNumberText(threshold) + ".";
    // The elements whose ends are out of balance, the worst first.
    std::vector<std::pair<double, std::size_t>> doubtful;
    for (std::size_t e = 0; e < r.endForceError.size(); ++e)
        if (!(r.endForceError[e] <= threshold))
            doubtful.emplace_back(r.endForceError[e], e);
    std::stable_sort(doubtful.begin(), doubtful.end(),
                     [](const auto &a, const auto &b) { return a.first > b.first; });
    constexpr std::size_t kNamed = 10;
    std::vector<std::int64_t> named;
    for (std::size_t k = 0; k < doubtful.size() && k < kNamed; ++k)
        named.push_back(std::int64_t(doubtful[k].second + 1));
    const std::size_t more = doubtful.size() - named.size();
    if (!named.empty()) {
        text += named.size() == 1 ? " Элемент " : " Элементы ";
        for (std::size_t k = 0; k < named.size(); ++k)
            text += (k ? ", " : "") + numberText(named[k]);
        if (more > 0)
            text += " и еще " + numberText(std::int64_t(more));
        text += ".";
    }
    return text + likelyCauses(in);
}

} // namespace

void FrameSolver::Impl::chooseUnits() {
    const FrameInput &o = original;
    // The stiffest bar (E A / L, 12 E J / L^3) and the largest load in force (nodal forces, span
    // loads times length, moments over the structure's size, the forces the prescribed
    // displacements bring about), worked out in the wider type, whose range holds their products.
    Wide stiffest = 0, largest = 0;
    Wide softest = std::numeric_limits<Wide>::infinity();
    for (const FrameElement &el : o.elements) {
        const std::size_t i = std::size_t(el.NI) - 1, j = std::size_t(el.NJ) - 1;
        const Wide length = barLength(o.X[i], o.Y[i], o.X[j], o.Y[j]);
        const Wide axial = Wide(el.E) * Wide(el.A) / length;
        stiffest = std::max(stiffest, axial);
        softest = std::min(softest, axial);
        if (el.TipElem != 3) {
            const Wide bending = 12 * Wide(el.E) * Wide(el.J) / (length * length * length);
            stiffest = std::max(stiffest, bending);
            softest = std::min(softest, bending);
        }
        largest =
            std::max({largest, std::abs(Wide(el.Qx)) * length, std::abs(Wide(el.Qy)) * length});
    }
    const auto [xmin, xmax] = std::minmax_element(o.X.begin(), o.X.end());
    const auto [ymin, ymax] = std::minmax_element(o.Y.begin(), o.Y.end());
    const Wide size = std::max(*xmax - *xmin, *ymax - *ymin);
    for (std::size_t d = 0; d < o.Nagr.size(); ++d)
        largest =
            std::max(largest, std::abs(Wide(o.Nagr[d])) / (d % 3 == 2 && size > 0 ? size : 1));
    for (std::size_t d = 0; d < prescribed.size(); ++d)
        largest = std::max(largest, std::abs(Wide(prescribed[d])) * stiffest);
    // The unit of stiffness lies midway between the stiffest and the softest term, so that both
    // keep as far from the ends of double's range as they can.
    stiffnessExponent = stiffest > 0 && std::isfinite(stiffest) && softest > 0
                            ? (std::ilogb(stiffest) + std::ilogb(softest)) / 2
                            : 0;
    forceExponent = largest > 0 && std::isfinite(largest) ? std::ilogb(largest) : 0;
    // E stays as given: the bars' stiffness is put in the solve's units as it is formed
    // (barShape), where E times A or J is held.
    scaled = o;
    for (FrameElement &el : scaled.elements) {
        el.Qx = std::ldexp(el.Qx, -forceExponent);
        el.Qy = std::ldexp(el.Qy, -forceExponent);
    }
    for (double &load : scaled.Nagr)
        load = std::ldexp(load, -forceExponent);
    // A displacement in the solve's units: u E / F.
    for (auto &support : scaled.supports)
        support.second = std::ldexp(support.second, stiffnessExponent - forceExponent);
    for (double &value : prescribed)
        value = std::ldexp(value, stiffnessExponent - forceExponent);
    // Terms between 2^-400 and 2^400 leave double room for every product and sum of them.
    const Wide low = std::ldexp(Wide(1), -400), high = std::ldexp(Wide(1), 400);
    const auto comfortable = [&](Wide v) { return v == 0 || (v >= low && v <= high); };
    wideTerms = false;
    for (const FrameElement &el : scaled.elements) {
        const std::size_t i = std::size_t(el.NI) - 1, j = std::size_t(el.NJ) - 1;
        const Wide length = barLength(scaled.X[i], scaled.Y[i], scaled.X[j], scaled.Y[j]);
        const Wide ea = std::ldexp(Wide(el.E) * Wide(el.A), -stiffnessExponent) / length;
        const Wide ej =
            el.TipElem == 3 ? Wide(0) : std::ldexp(Wide(el.E) * Wide(el.J), -stiffnessExponent);
        if (!comfortable(ea) || !comfortable(ej / length) ||
            !comfortable(12 * ej / (length * length * length))) {
            wideTerms = true;
            break;
        }
    }
}

bool FrameSolver::assemble() {
    Impl &s = *impl_;
    // The checks name the values as given; the solve works in its own units (chooseUnits).
    const FrameInput &in = s.original;
    FrameResult &r = result_;
    r = FrameResult{};
    s.nodes = std::min(in.X.size(), in.Y.size());
    const std::size_t nodes = s.nodes;
    const auto invalid = [&r](std::string text) {
        r.status = FrameResult::Status::InvalidModel;
        r.messages.push_back(std::move(text));
        return false;
    };
    if (nodes == 0)
        return invalid("В модели нет узлов.");
    // A value that is no finite number (an overflow of double from the file's wider reals)
    // would make every result that depends on it NaN: it is named before anything is solved.
    const char *const components[] = {"X", "Y", "поворота"};
    for (std::size_t n = 0; n < nodes; ++n) {
        const std::string node = "Узел " + numberText(std::int64_t(n + 1)) + ": ";
        // Coordinates are taken as far as double reaches, as the other values are.
        const double x = double(in.X[n]), y = double(in.Y[n]);
        if (!std::isfinite(x) || !std::isfinite(y))
            return invalid(node + "координата " + numberText(std::isfinite(x) ? y : x) +
                           " не является конечным числом.");
        for (std::size_t c = 0; c < 3 && 3 * n + c < in.Nagr.size(); ++c)
            if (!std::isfinite(in.Nagr[3 * n + c]))
                return invalid(node + "нагрузка по направлению " + components[c] + " " +
                               numberText(in.Nagr[3 * n + c]) + " не является конечным числом.");
    }

    // The checks a file read without them may need: every number used as an index is in range.
    std::vector<int> rigidEnds(nodes, 0), ends(nodes, 0);
    for (std::size_t e = 0; e < in.elements.size(); ++e) {
        const FrameElement &el = in.elements[e];
        const std::string name = "Элемент " + numberText(std::int64_t(e + 1)) + ": ";
        for (const std::int32_t n : {el.NI, el.NJ})
            if (n < 1 || std::size_t(n) > nodes)
                return invalid(name + "узел " + numberText(std::int64_t(n)) + " вне модели.");
        if (el.TipElem < 1 || el.TipElem > 3)
            return invalid(name + "тип элемента " + numberText(std::int64_t(el.TipElem)) +
                           " (допустимы 1, 2, 3).");
        if (std::isnan(el.A) && std::isnan(el.J) && std::isnan(el.E))
            return invalid(name + "нет жесткости типа " + numberText(std::int64_t(el.TipJestk)) +
                           ".");
        // A bar without stiffness would be reported as a free node somewhere near it; the bar
        // and its value say what to mend. J does not enter a bar hinged at both ends.
        const std::pair<const char *, double> stiffness[] = {{"E", el.E}, {"A", el.A}, {"J", el.J}};
        for (const auto &[symbol, value] : stiffness) {
            if (symbol[0] == 'J' && el.TipElem == 3)
                continue;
            if (!std::isfinite(value))
                return invalid(name + symbol + " = " + numberText(value) +
                               " не является конечным числом.");
            if (!(value > 0))
                return invalid(name + symbol + " = " + numberText(value) +
                               ": жесткость должна быть больше нуля.");
        }
        if (!std::isfinite(el.Qx) || !std::isfinite(el.Qy))
            return invalid(name + "распределенная нагрузка " +
                           numberText(std::isfinite(el.Qx) ? el.Qy : el.Qx) +
                           " не является конечным числом.");
        const std::size_t i = std::size_t(el.NI) - 1, j = std::size_t(el.NJ) - 1;
        // Lengths, as coordinates, are taken as far as double reaches.
        if (!(double(barLength(in.X[i], in.Y[i], in.X[j], in.Y[j])) > 0))
            return invalid(name + "нулевая длина.");
        ++ends[i];
        ++ends[j];
        rigidEnds[i] += releasedAtI(el.TipElem) ? 0 : 1;
        rigidEnds[j] += releasedAtJ(el.TipElem) ? 0 : 1;
    }

    // One rule for a rotation that no bar end holds (a truss joint, a node without bars): it is
    // no degree of freedom of the structure. A support that prescribes it holds it alone: the
    // node turns by the value given and the support takes the node's moment; free, it can carry
    // no moment.
    r.trussJoint.assign(nodes, 0);
    s.equation.assign(3 * nodes, 0);
    s.prescribed.assign(3 * nodes, 0.0);
    for (std::size_t n = 0; n < nodes; ++n)
        if (rigidEnds[n] == 0) {
            r.trussJoint[n] = ends[n] > 0 ? 1 : 0;
            s.equation[3 * n + 2] = kNoFreedom;
        }
    std::vector<std::size_t> prescribedBy(3 * nodes, 0); // the support entry + 1
    for (std::size_t i = 0; i < in.supports.size(); ++i) {
        const auto [code, value] = in.supports[i];
        const std::int64_t node = dofNode(code);
        // Made only for a message: a large model has tens of thousands of entries.
        const auto name = [&, i, code = code] {
            return "Закрепление " + numberText(std::int64_t(i + 1)) + " (код " +
                   numberText(std::int64_t(code)) + "): ";
        };
        if (node < 1 || std::size_t(node) > nodes)
            return invalid("Закрепление " + numberText(std::int64_t(i + 1)) + ": код " +
                           numberText(std::int64_t(code)) + " вне модели.");
        if (!std::isfinite(value))
            return invalid(name() + "смещение " + numberText(value) +
                           " не является конечным числом.");
        const int direction = (dofDirection(code) + 2) % 3; // 1 X, 2 Y, 0 rotation -> 0, 1, 2
        const std::size_t dof = 3 * std::size_t(node - 1) + std::size_t(direction);
        // The same direction twice with two values: which one holds cannot be guessed.
        if (prescribedBy[dof] != 0 && s.prescribed[dof] != value)
            return invalid(name() + "направление " + directionName(direction) + " узла " +
                           numberText(node) + " уже задано закреплением " +
                           numberText(std::int64_t(prescribedBy[dof])) + " со смещением " +
                           numberText(s.prescribed[dof]) + ", здесь " + numberText(value) + ".");
        prescribedBy[dof] = i + 1;
        s.equation[dof] = kPrescribed;
        s.prescribed[dof] = value;
    }
    for (std::size_t n = 0; n < nodes; ++n)
        if (s.equation[3 * n + 2] == kNoFreedom && 3 * n + 2 < in.Nagr.size() &&
            in.Nagr[3 * n + 2] != 0) {
            r.status = FrameResult::Status::Mechanism;
            r.messages.push_back("Система геометрически изменяема: момент приложен к узлу " +
                                 numberText(std::int64_t(n + 1)) +
                                 (ends[n] > 0 ? ", где все стержни присоединены шарнирно."
                                              : ", к которому не присоединен ни один стержень."));
            return false;
        }
    std::int64_t neq = 0;
    s.freeDof.clear();
    for (std::size_t d = 0; d < 3 * nodes; ++d)
        if (s.equation[d] == 0) {
            s.equation[d] = neq++;
            s.freeDof.push_back(std::int64_t(d));
        }
    r.equations = neq;
    if (s.cancelled()) {
        r.status = FrameResult::Status::Cancelled;
        return false;
    }
    s.chooseUnits();
    s.k = s.matrix<double>(false, s.scale, true);
    // A degree of freedom that no bar holds and no support fixes: a free node, or a bar with no
    // stiffness that way.
    const Eigen::VectorXd diagonal = s.k.diagonal();
    for (std::int64_t q = 0; q < neq; ++q)
        if (!(diagonal[q] > 0)) {
            r.status = FrameResult::Status::Mechanism;
            r.messages.push_back(mechanismMessage(s.freeDof[std::size_t(q)]));
            return false;
        }
    s.progress(20);
    return true;
}

bool FrameSolver::order() {
    Impl &s = *impl_;
    if (s.cancelled()) {
        result_.status = FrameResult::Status::Cancelled;
        return false;
    }
    if (s.k.rows() > 0)
        s.factor.analyze(s.k);
    s.progress(30);
    return true;
}

bool FrameSolver::factorize() {
    Impl &s = *impl_;
    FrameResult &r = result_;
    if (s.cancelled()) {
        r.status = FrameResult::Status::Cancelled;
        return false;
    }
    if (s.k.rows() == 0) {
        s.progress(90);
        return true;
    }
    s.factor.numeric(s.k);
    s.factorUsable = s.factor.info() == Eigen::Success;
    if (s.factorUsable)
        r.factorNonZeros = factorNonZeros(s.factor.factor());
    if (vanishingPivot(s.factor, s.k) < 0) {
        s.progress(90);
        return true;
    }
    // A pivot that all but vanished: a mechanism, or only bars of very different stiffness, or
    // a long chain of them. The structure decides: the same joints and supports with every bar
    // brought to one stiffness.
    std::vector<Wide> ownScale;
    const SparseMatrix kn = s.matrix<double>(true, ownScale, true);
    SupernodalFactor normalised;
    normalised.analyze(kn);
    normalised.numeric(kn);
    std::int64_t free = vanishingPivot(normalised, kn);
    const int *perm = static_cast<const int *>(normalised.factor()->Perm);
    if (free >= 0 && normalised.flops() <= kWideFlopLimit) {
        // Rounding and a long chain leave pivots of the same size in double: the wider
        // factorization of the same matrix tells them apart.
        const WideMatrix wn = s.matrix<Wide>(true, ownScale, true);
        WideFactor check(wn);
        // The wider factor eliminates P A P^T: its column c is the equation q with p[q] = c.
        const Eigen::VectorXi &p = check.permutationP().indices();
        std::vector<Eigen::Index> equationAt(std::size_t(p.size()));
        for (Eigen::Index q = 0; q < p.size(); ++q)
            equationAt[std::size_t(p[q])] = q;
        const WideVector d = check.vectorD();
        for (Eigen::Index c = 0; c < d.size(); ++c) {
            const Eigen::Index q = equationAt[std::size_t(c)];
            if (!(d[c] >= kWideMechanismPivot * wn.coeff(q, q))) {
                r.status = FrameResult::Status::Mechanism;
                r.messages.push_back(mechanismMessage(s.freeDof[std::size_t(q)]));
                return false;
            }
        }
    } else if (free >= 0) {
        r.status = FrameResult::Status::Mechanism;
        r.messages.push_back(mechanismMessage(s.freeDof[std::size_t(perm[free])]));
        return false;
    }
    s.progress(90);
    return true;
}

namespace {

// The largest magnitude of a vector's entries.
template <class V> double largest(const V &v) {
    double m = 0;
    for (Eigen::Index i = 0; i < v.size(); ++i)
        m = std::max(m, double(std::abs(v[i])));
    return m;
}

} // namespace

bool FrameSolver::solve() {
    Impl &s = *impl_;
    FrameResult &r = result_;
    if (s.cancelled()) {
        r.status = FrameResult::Status::Cancelled;
        return false;
    }
    const FrameInput &in = s.in;
    const std::size_t nodes = s.nodes;
    s.all.assign(3 * nodes, Wide(0));
    s.allLo.assign(3 * nodes, Wide(0));
    for (std::size_t d = 0; d < 3 * nodes; ++d)
        if (s.equation[d] == kPrescribed)
            s.all[d] = s.prescribed[d];
    s.bars.resize(in.elements.size());
    s.barLoads.resize(in.elements.size());
    for (std::size_t e = 0; e < in.elements.size(); ++e) {
        const FrameElement &el = in.elements[e];
        const std::size_t i = std::size_t(el.NI) - 1, j = std::size_t(el.NJ) - 1;
        s.bars[e] = barShape<Wide>(el, in.X[i], in.Y[i], in.X[j], in.Y[j], s.stiffnessExponent);
        s.barLoads[e] = localLoads<Wide>(el, s.bars[e].length);
    }
    const std::size_t neq = s.freeDof.size();
    if (neq == 0) {
        s.progress(95);
        return true;
    }

    // Iterative refinement: the residual of the current displacements, worked in the wider type
    // from the bars' deformations, is solved for a correction with the factorization; the size
    // of the last correction beside the solution estimates the error that remains. Returns that
    // estimate; the displacements are those before the first correction that did not shrink.
    // The corrections are gathered as a leading part and what falls below its last digit, so
    // that the displacements keep the digits a bar far stiffer than its neighbours needs.
    // Once the displacements have converged, the refinement goes on for the end forces (below).
    // The balance the refinement reached (HUGE_VAL when the displacements did not converge).
    double reached = HUGE_VAL;
    const auto refine = [&s, &r, &reached, neq](int steps, const auto &correction) {
        reached = HUGE_VAL;
        WideVector hi = WideVector::Zero(Eigen::Index(neq)); // the scaled unknowns
        WideVector lo = WideVector::Zero(Eigen::Index(neq));
        const auto hold = [&] {
            s.measured.reset();
            for (std::size_t q = 0; q < neq; ++q) {
                const std::size_t d = std::size_t(s.freeDof[q]);
                s.all[d] = hi[Eigen::Index(q)] * Wide(s.scale[q]);
                s.allLo[d] = lo[Eigen::Index(q)] * Wide(s.scale[q]);
            }
        };
        const auto add = [&](const WideVector &dy) {
            for (Eigen::Index q = 0; q < dy.size(); ++q) {
                // The sum and its rounding error (two-sum), the error kept below.
                const Wide a = hi[q], b = dy[q], sum = a + b, bb = sum - a;
                const Wide error = (a - (sum - bb)) + (b - bb);
                const Wide low = lo[q] + error, lead = sum + low;
                hi[q] = lead;
                lo[q] = low - (lead - sum);
            }
            hold();
            ++r.refinementSteps;
        };
        double previous = HUGE_VAL, estimate = HUGE_VAL;
        for (int step = 0; step < steps; ++step) {
            if (s.cancelled())
                return HUGE_VAL;
            const WideVector dy = correction(s.residual());
            const double size = largest(hi + dy);
            estimate = size > 0 ? largest(dy) / size : largest(dy) > 0 ? HUGE_VAL : 0;
            if (!std::isfinite(estimate))
                return HUGE_VAL;
            const bool shrinks = step == 0 || estimate <= previous / 2;
            if (step == 0 || estimate < previous)
                add(dy);
            if (!shrinks || estimate <= kConverged)
                break;
            previous = estimate;
        }
        if (!(estimate <= kConverged))
            return estimate;
        // The end forces are worked from differences of the displacements: once these have
        // converged the refinement goes on while the nodes' balance improves, down to kBalanced
        // of the largest force, keeping the best balance reached.
        s.measured = s.balance();
        double balance = s.measured->worst;
        for (int step = 0; step < steps && balance > kBalanced; ++step) {
            if (s.cancelled())
                return HUGE_VAL;
            const WideVector keptHi = hi, keptLo = lo;
            std::optional<Impl::Balance> kept = std::move(s.measured);
            add(correction(s.residual()));
            s.measured = s.balance();
            const double now = s.measured->worst;
            if (!(now < balance)) {
                hi = keptHi;
                lo = keptLo;
                hold();
                s.measured = std::move(kept);
                break;
            }
            const bool halves = now <= balance / 2;
            balance = now;
            if (!halves)
                break;
        }
        reached = balance;
        return estimate;
    };

    double estimate = HUGE_VAL;
    if (s.factorUsable) {
        estimate = refine(kDoubleSteps, [&s](const WideVector &res) {
            const Eigen::VectorXd dy = s.factor.solve(Eigen::VectorXd(res.cast<double>()));
            return WideVector(dy.cast<Wide>());
        });
    }
    if (s.cancelled()) {
        r.status = FrameResult::Status::Cancelled;
        return false;
    }
    if ((!(estimate <= kDoubleAccepted) || !(reached <= s.options.residualThreshold)) &&
        s.factor.flops() <= kWideFlopLimit) {
        // The double factorization cannot carry this system, or the balance its end forces
        // need: its own factorization in the wider type, from zero again. What the double one
        // gave stands where the wider one does no better.
        const std::vector<Wide> doubleAll = s.all, doubleLo = s.allLo;
        const double doubleEstimate = estimate, doubleReached = reached;
        const int doubleSteps = r.refinementSteps;
        std::vector<Wide> scale = s.scale;
        s.wide = std::make_unique<WideFactor>(s.matrix<Wide>(false, scale, false));
        r.wideFactor = true;
        for (std::size_t q = 0; q < neq; ++q)
            s.all[std::size_t(s.freeDof[q])] = s.allLo[std::size_t(s.freeDof[q])] = 0;
        s.measured.reset();
        if (s.wide->info() == Eigen::Success)
            estimate = refine(
                kWideSteps, [&s](const WideVector &res) { return WideVector(s.wide->solve(res)); });
        else
            estimate = HUGE_VAL;
        const bool doubleBetter =
            doubleEstimate <= kDoubleAccepted && !(reached < doubleReached) && !s.cancelled();
        if (doubleBetter) {
            s.all = doubleAll;
            s.allLo = doubleLo;
            s.measured.reset();
            estimate = doubleEstimate;
            reached = doubleReached;
            r.refinementSteps = doubleSteps;
            r.wideFactor = false;
        }
    }
    if (s.cancelled()) {
        r.status = FrameResult::Status::Cancelled;
        return false;
    }
    r.errorEstimate = estimate;
    if (!(estimate <= s.options.errorThreshold)) {
        std::string text = "Система уравнений решена с недостаточной точностью: оценка "
                           "относительной погрешности перемещений ";
        text += std::isfinite(estimate) ? shortNumberText(estimate) : std::string("больше 1");
        text += " при допустимой " + shortNumberText(s.options.errorThreshold) + ".";
        text += likelyCauses(in);
        r.status = FrameResult::Status::Inaccurate;
        r.messages.push_back(std::move(text));
        return false;
    }
    s.progress(95);
    return true;
}

bool FrameSolver::endForces() {
    Impl &s = *impl_;
    const FrameInput &in = s.in;
    FrameResult &r = result_;
    const std::size_t nodes = s.nodes;
    // Given in the model's units once the end forces have been found accurate (inModelUnits).
    r.displacements.assign(nodes, {});

    // The forces the bars take from each node; minus the node's loads that is the reaction where
    // the node is held and the residual where it is free, against the largest force and moment
    // in play.
    Impl::Balance balance = s.measured ? std::move(*s.measured) : s.balance();
    s.measured.reset();
    r.endForces = std::move(balance.endForces);
    r.reactions = std::move(balance.reactions);
    r.nodeResidual = std::move(balance.nodeResidual);
    r.residual = balance.worst;
    // Each element's end forces are as good as the balance of the nodes at its ends.
    r.endForceError.assign(in.elements.size(), 0.0);
    r.forceErrorEstimate = 0;
    for (std::size_t e = 0; e < in.elements.size(); ++e) {
        const FrameElement &el = in.elements[e];
        r.endForceError[e] = std::max(r.nodeResidual[std::size_t(el.NI) - 1],
                                      r.nodeResidual[std::size_t(el.NJ) - 1]);
        r.forceErrorEstimate = std::max(r.forceErrorEstimate, r.endForceError[e]);
    }
    const double forceScale = balance.forceScale, momentScale = balance.momentScale;
    const double size = balance.size;

    // The whole structure's balance: the loads and the reactions, forces and their moment about
    // the middle of the structure.
    const auto [xmin, xmax] = std::minmax_element(in.X.begin(), in.X.end());
    const auto [ymin, ymax] = std::minmax_element(in.Y.begin(), in.Y.end());
    const Wide x0 = (Wide(*xmin) + Wide(*xmax)) / 2, y0 = (Wide(*ymin) + Wide(*ymax)) / 2;
    Wide sumX = 0, sumY = 0, sumM = 0;
    for (std::size_t e = 0; e < in.elements.size(); ++e) {
        const FrameElement &el = in.elements[e];
        const BarShape<Wide> &b = s.bars[e];
        // The span load's resultant, at the middle of the bar.
        const Wide fx = (b.c * Wide(el.Qx) - b.s * Wide(el.Qy)) * b.length;
        const Wide fy = (b.s * Wide(el.Qx) + b.c * Wide(el.Qy)) * b.length;
        const std::size_t i = std::size_t(el.NI) - 1, j = std::size_t(el.NJ) - 1;
        const Wide xm = (Wide(in.X[i]) + Wide(in.X[j])) / 2 - x0;
        const Wide ym = (Wide(in.Y[i]) + Wide(in.Y[j])) / 2 - y0;
        sumX += fx;
        sumY += fy;
        sumM += xm * fy - ym * fx;
    }
    for (std::size_t n = 0; n < nodes; ++n) {
        std::array<Wide, 3> atNode{};
        for (std::size_t c = 0; c < 3; ++c) {
            const std::size_t d = 3 * n + c;
            atNode[c] = Wide(d < in.Nagr.size() ? in.Nagr[d] : 0.0) + Wide(r.reactions[n][c]);
        }
        sumX += atNode[0];
        sumY += atNode[1];
        sumM += atNode[2] + (Wide(in.X[n]) - x0) * atNode[1] - (Wide(in.Y[n]) - y0) * atNode[0];
    }
    const double wholeMoment = std::max(momentScale, forceScale * size);
    const auto relative = [](Wide v, double scale) {
        return scale > 0 ? double(std::abs(v)) / scale : double(std::abs(v));
    };
    r.equilibrium = std::max(
        {relative(sumX, forceScale), relative(sumY, forceScale), relative(sumM, wholeMoment)});
    // Finite loads and stiffnesses can still overflow double on the way (a load near 1e308):
    // such results are no answer, and a NaN would also vanish from the residual's maximum.
    if (const std::string where = firstNonFinite(r);
        !where.empty() || !std::isfinite(r.equilibrium)) {
        const std::vector<std::string> notes = std::move(r.messages);
        r = FrameResult{};
        r.status = FrameResult::Status::InvalidModel;
        r.messages = notes;
        r.messages.push_back("Расчет дал нечисловые значения (переполнение): " +
                             (where.empty() ? std::string("равновесие системы в целом") : where) +
                             ". Проверьте величины нагрузок, смещений и жесткостей.");
        return false;
    }
    r.residual = std::max(r.residual, r.equilibrium);
    // An end force is what the structure is designed with: forces that leave a node, or the
    // structure, out of balance by more than the threshold of the largest force are not given,
    // however small the error of the displacements they come from.
    if (!(r.residual <= s.options.residualThreshold)) {
        r.status = FrameResult::Status::Inaccurate;
        r.messages.push_back(unbalancedMessage(in, r, s.options.residualThreshold));
        r.displacements.clear();
        r.reactions.clear();
        r.endForces.clear();
        return false;
    }
    if (!s.inModelUnits(r))
        return false;
    r.status = FrameResult::Status::Solved;
    for (const std::int32_t type : in.varyingStiffnessTypes)
        r.messages.push_back("Элементы с типом жесткости " + numberText(std::int64_t(type)) +
                             " имеют в файле разные A, J, E: каждый рассчитан со своими.");
    s.progress(100);
    return true;
}

bool FrameSolver::Impl::inModelUnits(FrameResult &r) const {
    const Impl &s = *this;
    // Displacements are forces over stiffness; forces and moments are forces (lengths are not
    // scaled). A result beyond double is refused in words; one of note (not rounding beside the
    // largest of its kind) that falls below double's normal numbers has lost digits, or all of
    // them, which a note says.
    const auto refuse = [&r](std::string text) {
        const std::vector<std::string> notes = std::move(r.messages);
        r = FrameResult{};
        r.status = FrameResult::Status::InvalidModel;
        r.messages = notes;
        r.messages.push_back(std::move(text));
        return false;
    };
    const auto where = [](const char *what, std::size_t index, std::size_t component) {
        return std::string(what) + numberText(std::int64_t(index + 1)) + " по направлению " +
               directionName(int(component));
    };
    const auto lostDigits = [](Wide v, Wide largest) {
        return v != 0 && std::abs(v) < Wide(std::numeric_limits<double>::min()) &&
               std::abs(v) >= Wide(1e-12) * largest;
    };
    const auto text = [](Wide v) { return generalNumberText(Real(v), 15, '.'); };
    std::string lost;

    const int displacementExponent = s.forceExponent - s.stiffnessExponent;
    std::vector<Wide> u(s.all.size());
    Wide largestShift = 0, largestTurn = 0;
    for (std::size_t d = 0; d < u.size(); ++d) {
        u[d] = std::ldexp(s.all[d] + s.allLo[d], displacementExponent);
        Wide &largest = d % 3 == 2 ? largestTurn : largestShift;
        largest = std::max(largest, std::abs(u[d]));
    }
    for (std::size_t n = 0; n < r.displacements.size(); ++n)
        for (std::size_t c = 0; c < 3; ++c) {
            const std::size_t d = 3 * n + c;
            r.displacements[n][c] = double(u[d]);
            if (!std::isfinite(r.displacements[n][c]))
                return refuse("Перемещения выходят за пределы представимых чисел: перемещение " +
                              where("узла ", n, c) + " равно " + text(u[d]) + ".");
            if (lost.empty() && lostDigits(u[d], c == 2 ? largestTurn : largestShift))
                lost = "перемещение " + where("узла ", n, c) + " равно " + text(u[d]);
        }

    Wide largestForce = 0;
    const auto inForceUnits = [&](double f) { return std::ldexp(Wide(f), s.forceExponent); };
    for (const auto &row : r.reactions)
        for (const double f : row)
            largestForce = std::max(largestForce, std::abs(inForceUnits(f)));
    for (const auto &row : r.endForces)
        for (const double f : row)
            largestForce = std::max(largestForce, std::abs(inForceUnits(f)));
    if (!(largestForce <= Wide(std::numeric_limits<double>::max()))) {
        const auto beyond = [](Wide f) {
            return !(std::abs(f) <= Wide(std::numeric_limits<double>::max()));
        };
        std::string what;
        for (std::size_t n = 0; n < r.reactions.size() && what.empty(); ++n)
            for (std::size_t c = 0; c < 3 && what.empty(); ++c)
                if (const Wide f = inForceUnits(r.reactions[n][c]); beyond(f))
                    what = "реакция " + where("узла ", n, c) + " равна " + text(f);
        for (std::size_t e = 0; e < r.endForces.size() && what.empty(); ++e)
            for (const double value : r.endForces[e])
                if (const Wide f = inForceUnits(value); what.empty() && beyond(f))
                    what = "усилие в элементе " + numberText(std::int64_t(e + 1)) + " равно " +
                           text(f);
        return refuse("Усилия выходят за пределы представимых чисел: " + what +
                      ". Проверьте величины нагрузок, смещений и жесткостей.");
    }
    for (std::size_t n = 0; n < r.reactions.size(); ++n)
        for (std::size_t c = 0; c < 3; ++c) {
            const Wide f = inForceUnits(r.reactions[n][c]);
            r.reactions[n][c] = double(f);
            if (lost.empty() && lostDigits(f, largestForce))
                lost = "реакция " + where("узла ", n, c) + " равна " + text(f);
        }
    for (std::size_t e = 0; e < r.endForces.size(); ++e)
        for (double &value : r.endForces[e]) {
            const Wide f = inForceUnits(value);
            value = double(f);
            if (lost.empty() && lostDigits(f, largestForce))
                lost = "усилие в элементе " + numberText(std::int64_t(e + 1)) + " равно " + text(f);
        }
    if (!lost.empty())
        r.messages.push_back("Результаты меньше наименьших нормальных чисел двойной точности и "
                             "потеряли значащие цифры: " +
                             lost + ".");
    return true;
}

bool FrameSolver::run() {
    return assemble() && order() && factorize() && solve() && endForces();
}

std::array<double, 2> loadSums(const FrameInput &input) {
    long double x = 0, y = 0;
    for (std::size_t d = 0; d + 1 < input.Nagr.size(); d += 3) {
        x += input.Nagr[d];
        y += input.Nagr[d + 1];
    }
    for (const FrameElement &el : input.elements) {
        const std::size_t i = std::size_t(el.NI) - 1, j = std::size_t(el.NJ) - 1;
        if (i >= input.X.size() || j >= input.X.size())
            continue;
        // The bar's vector times the load per length: the resultant over its length.
        const long double dx = (long double)input.X[j] - input.X[i];
        const long double dy = (long double)input.Y[j] - input.Y[i];
        x += dx * el.Qx - dy * el.Qy;
        y += dy * el.Qx + dx * el.Qy;
    }
    return {double(x), double(y)};
}

FrameResult solveFrame(const FrameInput &input, const SolveOptions &options) {
    FrameSolver solver(input, options);
    solver.run();
    return solver.takeResult();
}

} // namespace strovik
