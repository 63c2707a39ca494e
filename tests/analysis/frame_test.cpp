#include "analysis/frame.h"
#include "analysis/framebuilder.h"
#include "mesh/gridtext.h"
#include "model/projectfile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>

namespace strovik {
namespace {

// One value a closed-form case checks, and where it reads it.
struct Expected {
    std::string what;
    std::function<double(const FrameResult &)> got;
    double want;
};

struct ClosedFormCase {
    std::string name;
    std::function<FrameInput()> build;
    std::function<std::vector<Expected>()> expected;
};

double disp(const FrameResult &r, int node, int d) {
    return r.displacements[std::size_t(node - 1)][std::size_t(d)];
}
double reaction(const FrameResult &r, int node, int d) {
    return r.reactions[std::size_t(node - 1)][std::size_t(d)];
}
double endForce(const FrameResult &r, int element, int k) {
    return r.endForces[std::size_t(element - 1)][std::size_t(k)];
}

constexpr double E = 2.1e8, A = 0.004, I = 3e-5, L = 5, P = 12, q = 7, M0 = 9;

// A pin-jointed triangle 8 wide and 3 high on a pin (node 1) and a roller (node 2), apex node 3.
FrameBuilder threeFourFiveTruss() {
    FrameBuilder b;
    b.node(0, 0);
    b.node(8, 0);
    b.node(4, 3);
    b.bar(1, 3, 3, A, I, E);
    b.bar(2, 3, 3, A, I, E);
    b.bar(1, 2, 3, A, I, E);
    b.fix(1, 1);
    b.fix(1, 2);
    b.fix(2, 2);
    return b;
}

std::vector<ClosedFormCase> closedFormCases() {
    std::vector<ClosedFormCase> cases;
    cases.push_back(
        {"CantileverTipForce",
         [] {
             FrameBuilder b;
             b.node(0, 0);
             b.node(L, 0);
             b.bar(1, 2, 1, A, I, E);
             b.clamp(1);
             b.load(2, 0, -P, 0);
             return b.in;
         },
         [] {
             return std::vector<Expected>{
                 {"tip deflection", [](auto &r) { return disp(r, 2, 1); },
                  -P * L * L * L / (3 * E * I)},
                 {"tip rotation", [](auto &r) { return disp(r, 2, 2); }, -P * L * L / (2 * E * I)},
                 {"vertical reaction", [](auto &r) { return reaction(r, 1, 1); }, P},
                 {"fixed-end moment", [](auto &r) { return reaction(r, 1, 2); }, P * L},
                 {"M at I", [](auto &r) { return endForce(r, 1, 2); }, P * L},
                 {"Q at J", [](auto &r) { return endForce(r, 1, 4); }, -P},
             };
         }});
    cases.push_back(
        {"CantileverTipMoment",
         [] {
             FrameBuilder b;
             b.node(0, 0);
             b.node(L, 0);
             b.bar(1, 2, 1, A, I, E);
             b.clamp(1);
             b.load(2, 0, 0, M0);
             return b.in;
         },
         [] {
             return std::vector<Expected>{
                 {"tip deflection", [](auto &r) { return disp(r, 2, 1); },
                  M0 * L * L / (2 * E * I)},
                 {"tip rotation", [](auto &r) { return disp(r, 2, 2); }, M0 * L / (E * I)},
                 {"fixed-end moment", [](auto &r) { return reaction(r, 1, 2); }, -M0},
             };
         }});
    // Two halves, so that the middle of the span is a node. A downward load on a bar from left to
    // right is a negative Qy.
    cases.push_back(
        {"SimplySupportedUniformLoad",
         [] {
             FrameBuilder b;
             b.node(0, 0);
             b.node(L / 2, 0);
             b.node(L, 0);
             b.bar(1, 2, 1, A, I, E, 0, -q);
             b.bar(2, 3, 1, A, I, E, 0, -q);
             b.fix(1, 1);
             b.fix(1, 2);
             b.fix(3, 2);
             return b.in;
         },
         [] {
             return std::vector<Expected>{
                 {"midspan deflection", [](auto &r) { return disp(r, 2, 1); },
                  -5 * q * L * L * L * L / (384 * E * I)},
                 {"end rotation", [](auto &r) { return disp(r, 1, 2); },
                  -q * L * L * L / (24 * E * I)},
                 {"midspan moment", [](auto &r) { return endForce(r, 1, 5); }, q * L * L / 8},
                 {"left reaction", [](auto &r) { return reaction(r, 1, 1); }, q * L / 2},
                 {"right reaction", [](auto &r) { return reaction(r, 3, 1); }, q * L / 2},
             };
         }});
    cases.push_back(
        {"FixedFixedUniformLoad",
         [] {
             FrameBuilder b;
             b.node(0, 0);
             b.node(L / 2, 0);
             b.node(L, 0);
             b.bar(1, 2, 1, A, I, E, 0, -q);
             b.bar(2, 3, 1, A, I, E, 0, -q);
             b.clamp(1);
             b.clamp(3);
             return b.in;
         },
         [] {
             return std::vector<Expected>{
                 {"midspan deflection", [](auto &r) { return disp(r, 2, 1); },
                  -q * L * L * L * L / (384 * E * I)},
                 {"midspan moment", [](auto &r) { return endForce(r, 1, 5); }, q * L * L / 24},
                 {"left end moment", [](auto &r) { return reaction(r, 1, 2); }, q * L * L / 12},
                 {"right end moment", [](auto &r) { return reaction(r, 3, 2); }, -q * L * L / 12},
             };
         }});
    // The released end J rests on a roller: the hinge, not a support, keeps its moment at 0, so
    // even a clamp there takes no moment.
    cases.push_back(
        {"ProppedCantileverTypeTwo",
         [] {
             FrameBuilder b;
             b.node(0, 0);
             b.node(L, 0);
             b.bar(1, 2, 2, A, I, E, 0, -q);
             b.clamp(1);
             b.clamp(2);
             return b.in;
         },
         [] {
             return std::vector<Expected>{
                 {"prop reaction", [](auto &r) { return reaction(r, 2, 1); }, 3 * q * L / 8},
                 {"fixed-end reaction", [](auto &r) { return reaction(r, 1, 1); }, 5 * q * L / 8},
                 {"fixed-end moment", [](auto &r) { return reaction(r, 1, 2); }, q * L * L / 8},
                 {"no moment at the hinge", [](auto &r) { return reaction(r, 2, 2) + 1; }, 1},
             };
         }});
    // The middle support of two equal spans settles by d: a simple beam of 2L pushed by a middle
    // force 6EId/L^3.
    constexpr double d = 0.01;
    cases.push_back({"TwoSpanSettlement",
                     [] {
                         FrameBuilder b;
                         b.node(0, 0);
                         b.node(L, 0);
                         b.node(2 * L, 0);
                         b.bar(1, 2, 1, A, I, E);
                         b.bar(2, 3, 1, A, I, E);
                         b.fix(1, 1);
                         b.fix(1, 2);
                         b.fix(2, 2, -d);
                         b.fix(3, 2);
                         return b.in;
                     },
                     [] {
                         return std::vector<Expected>{
                             {"middle reaction", [](auto &r) { return reaction(r, 2, 1); },
                              -6 * E * I * d / (L * L * L)},
                             {"end reaction", [](auto &r) { return reaction(r, 1, 1); },
                              3 * E * I * d / (L * L * L)},
                             {"moment over the settled support",
                              [](auto &r) { return endForce(r, 1, 5); }, 3 * E * I * d / (L * L)},
                             {"end rotation", [](auto &r) { return disp(r, 1, 2); }, -1.5 * d / L},
                             {"settled node", [](auto &r) { return disp(r, 2, 1); }, -d},
                         };
                     }});
    // A 3-4-5 triangle with a load at its apex; joints: the diagonals carry -5P/6, the tie 2P/3,
    // and virtual work gives the apex deflection sum(N n L / EA) = 10.5 P / EA.
    cases.push_back(
        {"TrussByJoints",
         [] {
             FrameBuilder b = threeFourFiveTruss();
             b.load(3, 0, -P, 0);
             return b.in;
         },
         [] {
             return std::vector<Expected>{
                 {"diagonal 1-3 force", [](auto &r) { return endForce(r, 1, 3); }, -5 * P / 6},
                 {"diagonal 2-3 force", [](auto &r) { return endForce(r, 2, 3); }, -5 * P / 6},
                 {"tie force", [](auto &r) { return endForce(r, 3, 3); }, 2 * P / 3},
                 {"tie force at I", [](auto &r) { return endForce(r, 3, 0); }, -2 * P / 3},
                 {"apex deflection", [](auto &r) { return disp(r, 3, 1); }, -10.5 * P / (E * A)},
                 {"support reaction", [](auto &r) { return reaction(r, 2, 1); }, P / 2},
             };
         }});
    // Fixed bases, rigid joints, a lateral load H shared by the two joints (so that the beam
    // carries no axial force), by slope-deflection with clockwise theta and chord rotations:
    // c = E Ic / h, g = E Ib / b; joint B: 2c(2 theta - 3 psi) + 2g(3 theta - 3 psi_b) = 0;
    // storey shear: H = (4c / h)(6 psi - 3 theta); the columns' axial forces +-V = 2 M_BC / b
    // stretch one and shorten the other by V h / (E A), which turns the beam by
    // psi_b = 2 V h / (E A b). Without that last term it is the textbook sway
    // H h^3 (2 + 3k) / (12 E Ic (1 + 6k)), k = g / c.
    constexpr double h = 4, span = 6, Ic = 3e-5, Ib = 5e-5, H = 10;
    cases.push_back(
        {"PortalFrameLateralLoad",
         [] {
             FrameBuilder b;
             b.node(0, 0);
             b.node(0, h);
             b.node(span, h);
             b.node(span, 0);
             b.bar(1, 2, 1, A, Ic, E);
             b.bar(2, 3, 1, A, Ib, E);
             b.bar(4, 3, 1, A, Ic, E);
             b.clamp(1);
             b.clamp(4);
             b.load(2, H / 2, 0, 0);
             b.load(3, H / 2, 0, 0);
             return b.in;
         },
         [] {
             const double c = E * Ic / h, g = E * Ib / span;
             const double alpha = 2 * h / (E * A * span);
             const double beta = (12 * g / span) / (1 + 12 * g * alpha / span); // V = beta theta
             const double gamma = 6 * c / (4 * c + 6 * g * (1 - alpha * beta)); // theta / psi
             const double psi = H * h / (4 * c) / (6 - 3 * gamma);
             const double theta = gamma * psi;
             const double k = g / c;
             const double textbook = H * h * h * h * (2 + 3 * k) / (12 * E * Ic * (1 + 6 * k));
             return std::vector<Expected>{
                 {"sway of the left joint", [](auto &r) { return disp(r, 2, 0); }, psi * h},
                 {"sway of the right joint", [](auto &r) { return disp(r, 3, 0); }, psi * h},
                 {"joint rotation", [](auto &r) { return disp(r, 2, 2); }, -theta},
                 {"base moment", [](auto &r) { return reaction(r, 1, 2); },
                  2 * c * (3 * psi - theta)},
                 {"column stretch", [](auto &r) { return disp(r, 2, 1); },
                  beta * theta * h / (E * A)},
                 // the axial term is small: the sway is the textbook's to 1 %
                 {"textbook sway",
                  [textbook](auto &r) { return std::round(disp(r, 2, 0) / textbook * 1e2) / 1e2; },
                  1},
             };
         }});
    return cases;
}

class ClosedForm : public ::testing::TestWithParam<ClosedFormCase> {};

TEST_P(ClosedForm, MatchesTheHandFormula) {
    const ClosedFormCase &c = GetParam();
    const FrameInput in = c.build();
    const FrameResult r = solveFrame(in);
    ASSERT_EQ(r.status, FrameResult::Status::Solved) << (r.messages.empty() ? "" : r.messages[0]);
    for (const Expected &e : c.expected()) {
        SCOPED_TRACE(e.what);
        const double got = e.got(r);
        EXPECT_NEAR(got, e.want, 1e-9 * std::abs(e.want)) << "got " << got << " want " << e.want;
    }
    EXPECT_LT(r.residual, 1e-12);
    EXPECT_FALSE(r.residualTooLarge);
}

INSTANTIATE_TEST_SUITE_P(Frame, ClosedForm, ::testing::ValuesIn(closedFormCases()),
                         [](const auto &info) { return info.param.name; });

TEST(FrameSolve, PinJointedTrussReportsZeroRotationAtItsJoints) {
    FrameBuilder b = threeFourFiveTruss();
    b.fix(1, 3); // a rotation fixed at a truss joint holds nothing
    b.load(3, 5, -P, 0);
    const FrameResult r = solveFrame(b.in);
    ASSERT_EQ(r.status, FrameResult::Status::Solved);
    for (int n = 1; n <= 3; ++n) {
        EXPECT_TRUE(r.trussJoint[std::size_t(n - 1)]);
        EXPECT_EQ(disp(r, n, 2), 0);
        EXPECT_EQ(reaction(r, n, 2), 0);
    }
}

struct MechanismCase {
    std::string name;
    std::function<FrameInput()> build;
    std::string message;
};

std::vector<MechanismCase> mechanismCases() {
    return {
        {"FreeNode",
         [] {
             FrameBuilder b;
             b.node(0, 0);
             b.node(L, 0);
             b.node(2 * L, 0);
             b.bar(1, 2, 1, A, I, E);
             b.clamp(1);
             return b.in;
         },
         "Система геометрически изменяема: узел 3 свободен в направлении X."},
        {"HingedChainSags",
         [] {
             FrameBuilder b;
             b.node(0, 0);
             b.node(L, 0);
             b.node(2 * L, 0);
             b.bar(1, 2, 3, A, I, E);
             b.bar(2, 3, 3, A, I, E);
             b.fix(1, 1);
             b.fix(1, 2);
             b.fix(3, 1);
             b.fix(3, 2);
             return b.in;
         },
         "Система геометрически изменяема: узел 2 свободен в направлении Y."},
        {"InclinedHingedChainSags",
         [] {
             FrameBuilder b;
             b.node(0, 0);
             b.node(3, 1.7);
             b.node(6, 3.4);
             b.bar(1, 2, 3, 0.01, 2e-5, 2e8);
             b.bar(2, 3, 3, 0.01, 2e-5, 2e8);
             b.fix(1, 1);
             b.fix(1, 2);
             b.fix(3, 1);
             b.fix(3, 2);
             b.load(2, 0, -5, 0);
             return b.in;
         },
         "Система геометрически изменяема: узел 2 свободен в направлении "},
        {"ColumnOnAPinTurns",
         [] {
             FrameBuilder b;
             b.node(0, 0);
             b.node(0, L);
             b.bar(1, 2, 1, A, I, E);
             b.fix(1, 1);
             b.fix(1, 2);
             b.fix(2, 2);
             return b.in;
         },
         ""},
        {"MomentOnATrussJoint",
         [] {
             FrameBuilder b;
             b.node(0, 0);
             b.node(L, 0);
             b.bar(1, 2, 3, A, I, E);
             b.fix(1, 1);
             b.fix(1, 2);
             b.fix(2, 2);
             b.load(2, 0, 0, M0);
             return b.in;
         },
         "Система геометрически изменяема: момент приложен к узлу 2, где все стержни "
         "присоединены шарнирно."},
    };
}

class Mechanism : public ::testing::TestWithParam<MechanismCase> {};

TEST_P(Mechanism, IsReportedWithTheFreeNodeInsteadOfResults) {
    const MechanismCase &c = GetParam();
    const FrameResult r = solveFrame(c.build());
    EXPECT_EQ(r.status, FrameResult::Status::Mechanism);
    ASSERT_EQ(r.messages.size(), 1u);
    // A message that ends in a blank names the start only: which of the two directions is
    // named depends on the elimination order.
    if (c.message.empty() || c.message.back() == ' ')
        EXPECT_EQ(r.messages[0].rfind(
                      c.message.empty() ? "Система геометрически изменяема: узел " : c.message, 0),
                  0u)
            << r.messages[0];
    else
        EXPECT_EQ(r.messages[0], c.message);
    EXPECT_TRUE(r.displacements.empty());
}

INSTANTIATE_TEST_SUITE_P(Frame, Mechanism, ::testing::ValuesIn(mechanismCases()),
                         [](const auto &info) { return info.param.name; });

TEST(FrameSolve, RefusesNumbersOutsideTheModel) {
    FrameBuilder b;
    b.node(0, 0);
    b.node(L, 0);
    b.bar(1, 3, 1, A, I, E);
    EXPECT_EQ(solveFrame(b.in).messages.at(0), "Элемент 1: узел 3 вне модели.");
    b.in.elements[0].NJ = 2;
    b.in.elements[0].TipElem = 4;
    EXPECT_EQ(solveFrame(b.in).messages.at(0), "Элемент 1: тип элемента 4 (допустимы 1, 2, 3).");
    b.in.elements[0].TipElem = 1;
    b.fix(3, 1);
    EXPECT_EQ(solveFrame(b.in).messages.at(0), "Закрепление 1: код 7 вне модели.");
    EXPECT_EQ(solveFrame(b.in).status, FrameResult::Status::InvalidModel);
}

// A clamped cantilever of one bar with a tip load, changed by each case into a model that cannot
// give a trustworthy answer: refused with a message naming what to mend, and no results.
struct RefusalCase {
    std::string name;
    std::function<void(FrameBuilder &)> change;
    std::string message;
};

std::vector<RefusalCase> refusalCases() {
    const double inf = std::numeric_limits<double>::infinity();
    return {
        {"NoStiffness", [](FrameBuilder &b) { b.in.elements[0].E = 0; },
         "Элемент 1: E = 0: жесткость должна быть больше нуля."},
        {"NegativeArea", [](FrameBuilder &b) { b.in.elements[0].A = -0.5; },
         "Элемент 1: A = -0.5: жесткость должна быть больше нуля."},
        {"NoInertiaInABendingBar", [](FrameBuilder &b) { b.in.elements[0].J = 0; },
         "Элемент 1: J = 0: жесткость должна быть больше нуля."},
        // E of 1e400 in the file is beyond double.
        {"InfiniteModulus", [inf](FrameBuilder &b) { b.in.elements[0].E = inf; },
         "Элемент 1: E = INF не является конечным числом."},
        {"InfiniteNodalLoad", [inf](FrameBuilder &b) { b.load(2, 0, -inf); },
         "Узел 2: нагрузка по направлению Y -INF не является конечным числом."},
        {"InfiniteCoordinate", [inf](FrameBuilder &b) { b.in.X[1] = inf; },
         "Узел 2: координата INF не является конечным числом."},
        {"InfiniteDistributedLoad", [inf](FrameBuilder &b) { b.in.elements[0].Qy = -inf; },
         "Элемент 1: распределенная нагрузка -INF не является конечным числом."},
        {"InfiniteSettlement", [inf](FrameBuilder &b) { b.in.supports[1].second = inf; },
         "Закрепление 2 (код 2): смещение INF не является конечным числом."},
        {"DirectionPrescribedTwiceWithTwoValues", [](FrameBuilder &b) { b.fix(1, 2, 0.01); },
         "Закрепление 4 (код 2): направление Y узла 1 уже задано закреплением 2 со смещением 0, "
         "здесь 0.01."},
        // Finite numbers whose results overflow double (q L^2 / 12 is beyond it): the first
        // result named, in node order, is the clamp's reaction.
        {"OverflowingDistributedLoad", [](FrameBuilder &b) { b.in.elements[0].Qy = -1e308; },
         "Расчет дал нечисловые значения (переполнение): реакция узла 1 по направлению X. "
         "Проверьте величины нагрузок, смещений и жесткостей."},
    };
}

class Refusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(Refusal, NamesTheValueInsteadOfGivingResults) {
    const RefusalCase &c = GetParam();
    FrameBuilder b;
    b.node(0, 0);
    b.node(L, 0);
    b.bar(1, 2, 1, A, I, E);
    b.clamp(1);
    b.load(2, 0, -P);
    c.change(b);
    const FrameResult r = solveFrame(b.in);
    EXPECT_EQ(r.status, FrameResult::Status::InvalidModel);
    EXPECT_EQ(r.messages, std::vector<std::string>{c.message});
    EXPECT_TRUE(r.displacements.empty());
    EXPECT_TRUE(r.endForces.empty());
}

INSTANTIATE_TEST_SUITE_P(Frame, Refusal, ::testing::ValuesIn(refusalCases()),
                         [](const auto &info) { return info.param.name; });

// What a model may hold without harm is solved, with a word where a value given is not used.
TEST(FrameSolve, NotesARotationPrescribedAtATrussJointAndAcceptsARepeatedEqualSupport) {
    FrameBuilder b;
    b.node(0, 0);
    b.node(L, 0);
    b.bar(1, 2, 3, A, 0, E); // no J: a bar hinged at both ends does not bend
    b.fix(1, 1);
    b.fix(1, 2);
    b.fix(2, 2);
    b.fix(2, 3, 0.02);
    b.fix(1, 1);
    b.load(2, P, 0);
    const FrameResult r = solveFrame(b.in);
    ASSERT_EQ(r.status, FrameResult::Status::Solved);
    EXPECT_EQ(r.messages, std::vector<std::string>{"Закрепление 4 (код 6): поворот узла 2 не "
                                                   "учтен: все стержни узла присоединены "
                                                   "шарнирно."});
    EXPECT_NEAR(r.displacements[1][0], P * L / (E * A), 1e-12 * P * L / (E * A));
    EXPECT_EQ(r.displacements[1][2], 0.0);
}

// Reactions balance the applied loads: nodal forces and moments and the resultants of the
// distributed loads, in X, in Y and in moment about the origin.
void expectGlobalEquilibrium(const FrameInput &in, const FrameResult &r) {
    double fx = 0, fy = 0, m = 0, scaleF = 0, scaleM = 0;
    auto add = [&](double x, double y, double px, double py, double mz) {
        fx += px;
        fy += py;
        m += mz + x * py - y * px;
        scaleF = std::max({scaleF, std::abs(px), std::abs(py)});
        scaleM = std::max({scaleM, std::abs(mz), std::abs(x * py), std::abs(y * px)});
    };
    for (std::size_t n = 0; n < in.X.size(); ++n) {
        add(in.X[n], in.Y[n], in.Nagr[3 * n], in.Nagr[3 * n + 1], in.Nagr[3 * n + 2]);
        add(in.X[n], in.Y[n], r.reactions[n][0], r.reactions[n][1], r.reactions[n][2]);
    }
    for (const FrameElement &el : in.elements) {
        const std::size_t i = std::size_t(el.NI - 1), j = std::size_t(el.NJ - 1);
        const double dx = in.X[j] - in.X[i], dy = in.Y[j] - in.Y[i];
        const double len = std::hypot(dx, dy), c = dx / len, s = dy / len;
        // The resultant acts at the middle; local y is local x turned counter-clockwise.
        add((in.X[i] + in.X[j]) / 2, (in.Y[i] + in.Y[j]) / 2, (el.Qx * c - el.Qy * s) * len,
            (el.Qx * s + el.Qy * c) * len, 0);
    }
    EXPECT_LE(std::abs(fx), 1e-9 * scaleF);
    EXPECT_LE(std::abs(fy), 1e-9 * scaleF);
    EXPECT_LE(std::abs(m), 1e-9 * scaleM);
}

TEST(FrameEquilibrium, GeneratedGridsWithRandomLoadsBalance) {
    for (const bool braces : {true, false}) {
        SCOPED_TRACE(braces ? "braced" : "unbraced");
        SetkaParameters p;
        p.NX = 9;
        p.NY = 7;
        p.raskos = braces;
        Model m;
        ASSERT_TRUE(ChtenieDatFromBytes(m, joinLines(setkaLines(p), "\r\n")));
        FrameInput in = frameInputFromModel(m);
        std::mt19937 random(braces ? 16 : 61);
        std::uniform_real_distribution<double> value(-50, 50);
        std::uniform_int_distribution<int> type(1, 3);
        for (double &load : in.Nagr)
            load = value(random);
        for (FrameElement &el : in.elements) {
            el.Qx = value(random);
            el.Qy = value(random);
            // Columns stay rigid so that no joint is left without a rigid end (and some beams
            // get hinges at one or both ends).
            if (in.X[std::size_t(el.NI - 1)] != in.X[std::size_t(el.NJ - 1)])
                el.TipElem = type(random);
        }
        const FrameResult r = solveFrame(in);
        ASSERT_EQ(r.status, FrameResult::Status::Solved) << r.messages.at(0);
        expectGlobalEquilibrium(in, r);
        EXPECT_LT(r.residual, 1e-9);
    }
}

TEST(FrameInputFromModel, TakesBlockTenValuesAndNamesTypesThatDiffer) {
    const std::string file = " 1 1 0\r\ntitle\r\n 2\r\n 3\r\n 1\r\n 3\r\n 1 0\r\n 2 0\r\n 3 0\r\n"
                             " 0 0 0 0 0\r\n 4 0 0 -10 0\r\n 8 0 0 0 0\r\n"
                             " 1 2 1 1\r\n 2 3 1 1\r\n"
                             " 1 0.01 2E-05 2.1E11\r\n 1 0.02 4E-05 2.1E11\r\n";
    Model m;
    ASSERT_TRUE(ChtenieDatFromBytes(m, file));
    EXPECT_EQ(m.arJestk.at(0).A, 1); // the store's rule is kept
    const FrameInput in = frameInputFromModel(m);
    ASSERT_EQ(in.elements.size(), 2u);
    EXPECT_DOUBLE_EQ(in.elements[0].A, 0.01);
    EXPECT_DOUBLE_EQ(in.elements[1].J, 4e-5);
    EXPECT_DOUBLE_EQ(in.elements[1].E, 2.1e11);
    EXPECT_EQ(in.varyingStiffnessTypes, std::vector<std::int32_t>{1});
    const FrameResult r = solveFrame(in);
    ASSERT_EQ(r.status, FrameResult::Status::Solved);
    EXPECT_EQ(r.messages.at(0),
              "Элементы с типом жесткости 1 имеют в файле разные A, J, E: каждый рассчитан "
              "со своими.");
}

TEST(FrameInputFromModel, UsesTheStiffnessTypesOfAModelNotReadFromAFile) {
    Model m;
    m.NUzl = 2;
    m.X = {0, 2};
    m.Y = {0, 0};
    m.Nagr = {0, 0, 0, 0, 0, 0};
    m.NElem = 1;
    m.NI = {1};
    m.NJ = {2};
    m.TipElem = {1};
    m.TipJestk = {1};
    m.NJestk = 1;
    m.arJestk = {ZapJestk{1, 3, 4, 5}};
    const FrameInput in = frameInputFromModel(m);
    EXPECT_EQ(in.elements.at(0).A, 3);
    EXPECT_EQ(in.elements.at(0).J, 4);
    EXPECT_EQ(in.elements.at(0).E, 5);
}

TEST(FrameSolve, CancelStopsWithoutResults) {
    FrameBuilder b;
    b.node(0, 0);
    b.node(L, 0);
    b.bar(1, 2, 1, A, I, E);
    b.clamp(1);
    SolveOptions options;
    options.cancelled = [] { return true; };
    const FrameResult r = solveFrame(b.in, options);
    EXPECT_EQ(r.status, FrameResult::Status::Cancelled);
    EXPECT_TRUE(r.displacements.empty());
}

} // namespace
} // namespace strovik
