#include "analysis/frame.h"

#include "model/numbertext.h"

#include <Eigen/CholmodSupport>
#include <Eigen/Dense>
#include <Eigen/Sparse>

#include <algorithm>
#include <cmath>
#include <map>

namespace strovik {

namespace {

using Matrix6 = Eigen::Matrix<double, 6, 6>;
using Vector6 = Eigen::Matrix<double, 6, 1>;
using SparseMatrix = Eigen::SparseMatrix<double, Eigen::ColMajor, int>;

// A pivot of the factor this small beside its diagonal entry means the structure can move that
// way without strain. Rounding leaves a mechanism's pivot near 1e-15 of the diagonal; the most
// slender members of a sound frame keep it far above 1e-10 (a cantilever of 100 segments has
// 1e-6 / 8 at its tip).
constexpr double kMechanismPivot = 1e-10;

// Degree-of-freedom states besides an equation number.
constexpr std::int64_t kPrescribed = -1;
constexpr std::int64_t kNoFreedom = -2; // the rotation of a truss joint

std::string numberText(double v) {
    return generalNumberText(Real(v), 15, '.');
}

std::string numberText(std::int64_t v) {
    return std::to_string(v);
}

// Released rotations (local indexes 2 and 5) of each element type.
bool releasedAtI(int type) {
    return type == 3;
}
bool releasedAtJ(int type) {
    return type == 2 || type == 3;
}

// The element's stiffness and equivalent nodal loads in local axes, the released rotations
// condensed out (their rows and columns are zero).
struct LocalElement {
    Matrix6 k;
    Vector6 p;
    double c = 1, s = 0, length = 0;
};

LocalElement localElement(const FrameElement &el, double xi, double yi, double xj, double yj) {
    LocalElement out;
    const double dx = xj - xi, dy = yj - yi;
    const double L = std::hypot(dx, dy);
    out.length = L;
    out.c = dx / L;
    out.s = dy / L;
    const double ea = el.E * el.A / L;
    const double ei = el.E * el.J;
    Matrix6 &k = out.k;
    k.setZero();
    k(0, 0) = k(3, 3) = ea;
    k(0, 3) = k(3, 0) = -ea;
    const double q = el.Qy, along = el.Qx * L / 2;
    // The released rotations are condensed out in closed form rather than numerically, so that
    // their rows and columns are exact zeros and a bar whose ends are both released adds nothing
    // across itself: rounding there would hide a hinge chain that is free to sag.
    switch (el.TipElem) {
    case 1: {
        const double k1 = 12 * ei / (L * L * L), k2 = 6 * ei / (L * L), k3 = 4 * ei / L,
                     k4 = 2 * ei / L;
        const double b[4][4] = {
            {k1, k2, -k1, k2}, {k2, k3, -k2, k4}, {-k1, -k2, k1, -k2}, {k2, k4, -k2, k3}};
        const int at[4] = {1, 2, 4, 5};
        for (int a = 0; a < 4; ++a)
            for (int c = 0; c < 4; ++c)
                k(at[a], at[c]) = b[a][c];
        // Fixed-end loads of a bar clamped at both ends, as loads on its nodes.
        out.p << along, q * L / 2, q * L * L / 12, along, q * L / 2, -q * L * L / 12;
        break;
    }
    case 2: {
        // Clamped at I, pinned at J: the stiffness of the condensed bar and the reactions of a
        // propped cantilever.
        const double c = 3 * ei / (L * L * L);
        const double b[3][3] = {{c, c * L, -c}, {c * L, c * L * L, -c * L}, {-c, -c * L, c}};
        const int at[3] = {1, 2, 4};
        for (int a = 0; a < 3; ++a)
            for (int d = 0; d < 3; ++d)
                k(at[a], at[d]) = b[a][d];
        out.p << along, 5 * q * L / 8, q * L * L / 8, along, 3 * q * L / 8, 0;
        break;
    }
    default:
        // Pinned at both ends: axial stiffness only, the span load reaches the nodes as the
        // reactions of a simple beam.
        out.p << along, q * L / 2, 0, along, q * L / 2, 0;
        break;
    }
    return out;
}

// Local components from global ones: x' = c x + s y, y' = -s x + c y, rotation unchanged.
Matrix6 rotation(double c, double s) {
    Matrix6 t = Matrix6::Zero();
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

private:
    using Base = Eigen::CholmodSupernodalLLT<SparseMatrix, Eigen::Lower>;
};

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
    const FrameInput &in;
    SolveOptions options;
    std::size_t nodes = 0;
    std::vector<std::int64_t> equation; // per degree of freedom: number, kPrescribed, kNoFreedom
    std::vector<double> prescribed;     // per degree of freedom
    std::vector<std::int64_t> freeDof;  // per equation: its degree of freedom
    SparseMatrix k;
    Eigen::VectorXd rhs, u;
    SupernodalFactor factor;

    Impl(const FrameInput &input, SolveOptions o) : in(input), options(std::move(o)) {}

    bool cancelled() const { return options.cancelled && options.cancelled(); }
    void progress(int percent) const {
        if (options.progress)
            options.progress(percent);
    }
};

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

} // namespace

bool FrameSolver::assemble() {
    Impl &s = *impl_;
    const FrameInput &in = s.in;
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
        if (!std::isfinite(in.X[n]) || !std::isfinite(in.Y[n]))
            return invalid(node + "координата " +
                           numberText(std::isfinite(in.X[n]) ? in.Y[n] : in.X[n]) +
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
        if (!(std::hypot(in.X[j] - in.X[i], in.Y[j] - in.Y[i]) > 0))
            return invalid(name + "нулевая длина.");
        ++ends[i];
        ++ends[j];
        rigidEnds[i] += releasedAtI(el.TipElem) ? 0 : 1;
        rigidEnds[j] += releasedAtJ(el.TipElem) ? 0 : 1;
    }

    r.trussJoint.assign(nodes, 0);
    s.equation.assign(3 * nodes, 0);
    s.prescribed.assign(3 * nodes, 0.0);
    for (std::size_t n = 0; n < nodes; ++n)
        if (ends[n] > 0 && rigidEnds[n] == 0) {
            r.trussJoint[n] = 1;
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
        // A truss joint's rotation moves nothing, so fixing it neither holds nor loads anything;
        // the user is told, as the value given is not used.
        if (s.equation[dof] == kNoFreedom) {
            r.messages.push_back(name() + "поворот узла " + numberText(node) +
                                 " не учтен: все стержни узла присоединены шарнирно.");
            continue;
        }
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
        if (r.trussJoint[n] && 3 * n + 2 < in.Nagr.size() && in.Nagr[3 * n + 2] != 0) {
            r.status = FrameResult::Status::Mechanism;
            r.messages.push_back("Система геометрически изменяема: момент приложен к узлу " +
                                 numberText(std::int64_t(n + 1)) +
                                 ", где все стержни присоединены шарнирно.");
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
    s.rhs = Eigen::VectorXd::Zero(neq);
    for (std::size_t d = 0; d < 3 * nodes && d < in.Nagr.size(); ++d)
        if (s.equation[d] >= 0)
            s.rhs[s.equation[d]] += in.Nagr[d];

    std::vector<Eigen::Triplet<double, int>> triplets;
    triplets.reserve(in.elements.size() * 21 + std::size_t(neq));
    std::vector<double> diagonal(std::size_t(neq), 0.0);
    for (std::size_t e = 0; e < in.elements.size(); ++e) {
        if ((e & 4095) == 4095) {
            if (s.cancelled()) {
                r.status = FrameResult::Status::Cancelled;
                return false;
            }
            s.progress(int(20 * e / in.elements.size()));
        }
        const FrameElement &el = in.elements[e];
        const std::size_t i = std::size_t(el.NI) - 1, j = std::size_t(el.NJ) - 1;
        const LocalElement le = localElement(el, in.X[i], in.Y[i], in.X[j], in.Y[j]);
        const Matrix6 t = rotation(le.c, le.s);
        const Matrix6 kg = t.transpose() * le.k * t;
        const Vector6 pg = t.transpose() * le.p;
        std::array<std::size_t, 6> dofs{3 * i, 3 * i + 1, 3 * i + 2, 3 * j, 3 * j + 1, 3 * j + 2};
        for (int a = 0; a < 6; ++a) {
            const std::int64_t ra = s.equation[dofs[a]];
            if (ra < 0)
                continue;
            s.rhs[ra] += pg[a];
            for (int b = 0; b < 6; ++b) {
                const std::int64_t cb = s.equation[dofs[b]];
                if (cb == kPrescribed)
                    s.rhs[ra] -= kg(a, b) * s.prescribed[dofs[b]];
                else if (cb >= 0 && cb <= ra && kg(a, b) != 0)
                    triplets.emplace_back(int(ra), int(cb), kg(a, b));
            }
            diagonal[std::size_t(ra)] += kg(a, a);
        }
    }
    // A degree of freedom that no bar holds and no support fixes: a free node, or a bar with no
    // stiffness that way.
    for (std::int64_t q = 0; q < neq; ++q)
        if (!(diagonal[std::size_t(q)] > 0)) {
            r.status = FrameResult::Status::Mechanism;
            r.messages.push_back(mechanismMessage(s.freeDof[std::size_t(q)]));
            return false;
        }
    s.k.resize(int(neq), int(neq));
    s.k.setFromTriplets(triplets.begin(), triplets.end());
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
    const std::int64_t n = s.k.rows();
    if (n == 0) {
        s.progress(90);
        return true;
    }
    s.factor.numeric(s.k);
    const cholmod_factor *f = s.factor.factor();
    const int *perm = static_cast<const int *>(f->Perm);
    std::int64_t failed = -1;
    if (s.factor.info() != Eigen::Success) {
        failed = std::int64_t(f->minor);
    } else {
        // Pivot against diagonal: the first column of the elimination order whose pivot has all
        // but vanished is a direction in which the structure moves freely.
        const double *x = static_cast<const double *>(f->x);
        const int *super = static_cast<const int *>(f->super);
        const int *pi = static_cast<const int *>(f->pi);
        const int *px = static_cast<const int *>(f->px);
        Eigen::VectorXd diag = s.k.diagonal();
        for (std::size_t sn = 0; sn < f->nsuper && failed < 0; ++sn) {
            const int ncols = super[sn + 1] - super[sn];
            const int nrows = pi[sn + 1] - pi[sn];
            for (int c = 0; c < ncols; ++c) {
                const double l = x[px[sn] + std::ptrdiff_t(c) * (nrows + 1)];
                const std::int64_t col = super[sn] + c;
                if (l * l < kMechanismPivot * diag[perm[col]]) {
                    failed = col;
                    break;
                }
            }
        }
        r.factorNonZeros = 0;
        for (std::size_t sn = 0; sn < f->nsuper; ++sn) {
            const std::int64_t ncols = super[sn + 1] - super[sn];
            const std::int64_t nrows = pi[sn + 1] - pi[sn];
            r.factorNonZeros += ncols * nrows - ncols * (ncols - 1) / 2;
        }
    }
    if (failed >= 0) {
        r.status = FrameResult::Status::Mechanism;
        r.messages.push_back(mechanismMessage(s.freeDof[std::size_t(perm[failed])]));
        return false;
    }
    s.progress(90);
    return true;
}

bool FrameSolver::solve() {
    Impl &s = *impl_;
    if (s.cancelled()) {
        result_.status = FrameResult::Status::Cancelled;
        return false;
    }
    if (s.k.rows() > 0)
        s.u = s.factor.solve(s.rhs);
    else
        s.u.resize(0);
    s.progress(95);
    return true;
}

bool FrameSolver::endForces() {
    Impl &s = *impl_;
    const FrameInput &in = s.in;
    FrameResult &r = result_;
    const std::size_t nodes = s.nodes;
    std::vector<double> all(3 * nodes, 0.0);
    for (std::size_t d = 0; d < 3 * nodes; ++d) {
        const std::int64_t q = s.equation[d];
        all[d] = q >= 0 ? s.u[q] : q == kPrescribed ? s.prescribed[d] : 0.0;
    }
    r.displacements.assign(nodes, {});
    for (std::size_t n = 0; n < nodes; ++n)
        r.displacements[n] = {all[3 * n], all[3 * n + 1], all[3 * n + 2]};

    // The forces the bars take from each node; minus the node's loads that is the reaction where
    // the node is held and the residual where it is free.
    std::vector<double> taken(3 * nodes, 0.0);
    double forceScale = 0, momentScale = 0;
    r.endForces.assign(in.elements.size(), {});
    for (std::size_t e = 0; e < in.elements.size(); ++e) {
        const FrameElement &el = in.elements[e];
        const std::size_t i = std::size_t(el.NI) - 1, j = std::size_t(el.NJ) - 1;
        const LocalElement le = localElement(el, in.X[i], in.Y[i], in.X[j], in.Y[j]);
        const Matrix6 t = rotation(le.c, le.s);
        Vector6 ug;
        ug << all[3 * i], all[3 * i + 1], all[3 * i + 2], all[3 * j], all[3 * j + 1],
            all[3 * j + 2];
        const Vector6 f = le.k * (t * ug) - le.p;
        const Vector6 fg = t.transpose() * f;
        for (int a = 0; a < 3; ++a) {
            taken[3 * i + std::size_t(a)] += fg[a];
            taken[3 * j + std::size_t(a)] += fg[3 + a];
        }
        for (int a = 0; a < 6; ++a)
            r.endForces[e][std::size_t(a)] = f[a];
        forceScale =
            std::max({forceScale, std::abs(el.Qx) * le.length, std::abs(el.Qy) * le.length});
        momentScale = std::max(momentScale, std::abs(el.Qy) * le.length * le.length);
    }
    r.reactions.assign(nodes, {});
    std::vector<double> residual(3 * nodes, 0.0);
    for (std::size_t d = 0; d < 3 * nodes; ++d) {
        const double load = d < in.Nagr.size() ? in.Nagr[d] : 0.0;
        const double rest = taken[d] - load;
        if (s.equation[d] == kPrescribed)
            r.reactions[d / 3][d % 3] = rest;
        else if (s.equation[d] >= 0)
            residual[d] = rest;
        const double size = std::max(std::abs(load), std::abs(r.reactions[d / 3][d % 3]));
        (d % 3 == 2 ? momentScale : forceScale) =
            std::max(d % 3 == 2 ? momentScale : forceScale, size);
    }
    // Moments compare with forces times the structure's size where nothing gives a moment.
    if (momentScale == 0) {
        const auto [xmin, xmax] = std::minmax_element(in.X.begin(), in.X.end());
        const auto [ymin, ymax] = std::minmax_element(in.Y.begin(), in.Y.end());
        momentScale = forceScale * std::max(*xmax - *xmin, *ymax - *ymin);
    }
    r.nodeResidual.assign(nodes, 0.0);
    r.residual = 0;
    for (std::size_t d = 0; d < 3 * nodes; ++d) {
        const double scale = d % 3 == 2 ? momentScale : forceScale;
        const double rel = scale > 0 ? std::abs(residual[d]) / scale : std::abs(residual[d]);
        r.nodeResidual[d / 3] = std::max(r.nodeResidual[d / 3], rel);
        r.residual = std::max(r.residual, rel);
    }
    // Finite loads and stiffnesses can still overflow double on the way (a load near 1e308):
    // such results are no answer, and a NaN would also vanish from the residual's maximum.
    if (const std::string where = firstNonFinite(r); !where.empty()) {
        const std::vector<std::string> notes = std::move(r.messages);
        r = FrameResult{};
        r.status = FrameResult::Status::InvalidModel;
        r.messages = notes;
        r.messages.push_back("Расчет дал нечисловые значения (переполнение): " + where +
                             ". Проверьте величины нагрузок, смещений и жесткостей.");
        return false;
    }
    r.residualTooLarge = !(r.residual <= s.options.residualThreshold);
    r.status = FrameResult::Status::Solved;
    for (const std::int32_t type : in.varyingStiffnessTypes)
        r.messages.push_back("Элементы с типом жесткости " + numberText(std::int64_t(type)) +
                             " имеют в файле разные A, J, E: каждый рассчитан со своими.");
    if (r.residualTooLarge)
        r.messages.push_back("Точность решения недостаточна: наибольшая относительная "
                             "невязка равновесия узлов " +
                             numberText(r.residual) + ".");
    s.progress(100);
    return true;
}

bool FrameSolver::run() {
    return assemble() && order() && factorize() && solve() && endForces();
}

FrameResult solveFrame(const FrameInput &input, const SolveOptions &options) {
    FrameSolver solver(input, options);
    solver.run();
    return solver.takeResult();
}

} // namespace strovik
