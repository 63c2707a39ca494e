#include "analysis/frame.h"
#include "analysis/framebuilder.h"
#include "mesh/gridtext.h"
#include "model/projectfile.h"

#include <Eigen/Dense>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numeric>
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
    EXPECT_LE(r.residual, 1e-6);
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
        {"LongChainOnAPinTurns",
         [] {
             // Its pivots are as small as a sound chain's in double.
             FrameBuilder b;
             for (int n = 0; n <= 30000; ++n)
                 b.node(0.001 * n, 0);
             for (int n = 1; n <= 30000; ++n)
                 b.bar(n, n + 1, 1, A, I, E);
             b.fix(1, 1);
             b.fix(1, 2);
             b.load(30001, 0, -P);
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
         "Усилия выходят за пределы представимых чисел: реакция узла 1 по направлению Y равна "
         "5E308. Проверьте величины нагрузок, смещений и жесткостей."},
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
// One rule for a rotation that no bar end holds, at a truss joint as at a node without bars: no
// degree of freedom of its own; prescribed, the node turns by the value and the support takes the
// node's moment; free, a moment there is a mechanism. A support repeated with the same value is
// accepted.
TEST(FrameSolve, ARotationNoBarHoldsIsHeldByItsSupportAlone) {
    struct Case {
        std::string name;
        bool bareNode;         // node 3, without bars, fixed in X and Y; else node 2's bar end
        double moment;         // on the node
        bool rotationFixed;    // at 0.02
        std::string mechanism; // empty: solved
    };
    const std::vector<Case> cases = {
        {"truss joint, rotation prescribed", false, 0, true, ""},
        {"truss joint, rotation prescribed, a moment on it", false, M0, true, ""},
        {"truss joint, a moment on it", false, M0, false,
         "Система геометрически изменяема: момент приложен к узлу 2, где все стержни "
         "присоединены шарнирно."},
        {"node without bars", true, 0, false, ""},
        {"node without bars, rotation prescribed, a moment on it", true, M0, true, ""},
        {"node without bars, a moment on it", true, M0, false,
         "Система геометрически изменяема: момент приложен к узлу 3, к которому не присоединен "
         "ни один стержень."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FrameBuilder b;
        b.node(0, 0);
        b.node(L, 0);
        b.bar(1, 2, 3, A, 0, E); // no J: a bar hinged at both ends does not bend
        b.fix(1, 1);
        b.fix(1, 2);
        b.fix(2, 2);
        b.fix(1, 1);
        b.load(2, P, 0);
        const int held = c.bareNode ? b.node(2 * L, 0) : 2;
        if (c.bareNode) {
            b.fix(held, 1);
            b.fix(held, 2);
        }
        if (c.rotationFixed)
            b.fix(held, 3, 0.02);
        b.in.Nagr[3 * std::size_t(held - 1) + 2] = c.moment;
        const FrameResult r = solveFrame(b.in);
        if (!c.mechanism.empty()) {
            EXPECT_EQ(r.status, FrameResult::Status::Mechanism);
            EXPECT_EQ(r.messages, std::vector<std::string>{c.mechanism});
            continue;
        }
        ASSERT_EQ(r.status, FrameResult::Status::Solved) << r.messages.at(0);
        EXPECT_TRUE(r.messages.empty());
        EXPECT_NEAR(r.displacements[1][0], P * L / (E * A), 1e-12 * P * L / (E * A));
        EXPECT_EQ(r.displacements[std::size_t(held - 1)][2], c.rotationFixed ? 0.02 : 0.0);
        EXPECT_EQ(r.reactions[std::size_t(held - 1)][2], -c.moment);
        EXPECT_EQ(r.trussJoint[std::size_t(held - 1)], c.bareNode ? 0 : 1);
    }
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
        // The sums the report sets against each other.
        const std::array<double, 2> loads = loadSums(in);
        double rx = 0, ry = 0;
        for (const auto &reaction : r.reactions) {
            rx += reaction[0];
            ry += reaction[1];
        }
        EXPECT_GT(std::abs(loads[0]) + std::abs(loads[1]), 100);
        EXPECT_NEAR(loads[0] + rx, 0, 1e-7);
        EXPECT_NEAR(loads[1] + ry, 0, 1e-7);
    }
}

// Long straight members cut into many bars: the condition of their equations grows with the
// fourth power of the number of bars, past what a double factorization carries near 20 000.
struct ChainCase {
    std::string name;
    bool cantilever; // else a simple beam under a uniform load
    int bars;
    double length;
    bool shuffled = false; // nodes numbered at random along the member
};

class LongChain : public ::testing::TestWithParam<ChainCase> {};

TEST_P(LongChain, MatchesTheClosedFormOrIsRefusedInWords) {
    const ChainCase &c = GetParam();
    constexpr double e = 2e11, j = 1e-4, area = 0.01, load = -10;
    // number[k]: the node at the k-th place from the left end
    std::vector<int> number(std::size_t(c.bars) + 1);
    std::iota(number.begin(), number.end(), 1);
    if (c.shuffled)
        std::shuffle(number.begin(), number.end(), std::mt19937(7));
    std::vector<double> place(number.size());
    for (std::size_t k = 0; k < number.size(); ++k)
        place[std::size_t(number[k] - 1)] = c.length * double(k) / c.bars;
    FrameBuilder b;
    for (const double x : place)
        b.node(x, 0);
    for (std::size_t k = 0; k + 1 < number.size(); ++k)
        b.bar(number[k], number[k + 1], 1, area, j, e, 0, c.cantilever ? 0 : load);
    const int first = number.front(), last = number.back();
    double deflection, reactionI, reactionJ = 0;
    int at;
    if (c.cantilever) {
        b.clamp(first);
        b.load(last, 0, load);
        deflection = load * std::pow(c.length, 3) / (3 * e * j);
        reactionI = -load;
        at = last;
    } else {
        b.fix(first, 1);
        b.fix(first, 2);
        b.fix(last, 2);
        deflection = 5 * load * std::pow(c.length, 4) / (384 * e * j);
        reactionI = reactionJ = -load * c.length / 2;
        at = number[std::size_t(c.bars / 2)];
    }
    const FrameResult r = solveFrame(b.in);
    ASSERT_EQ(r.status, FrameResult::Status::Solved) << r.messages.at(0);
    // Bars of constant section under end and uniform loads have exact nodal displacements.
    constexpr double tolerance = 1e-9;
    EXPECT_NEAR(disp(r, at, 1), deflection, tolerance * std::abs(deflection));
    EXPECT_NEAR(reaction(r, first, 1), reactionI, tolerance * std::abs(reactionI));
    if (!c.cantilever)
        EXPECT_NEAR(reaction(r, last, 1), reactionJ, tolerance * std::abs(reactionJ));
    else
        EXPECT_NEAR(reaction(r, first, 2), -load * c.length, tolerance * std::abs(load * c.length));
    EXPECT_LE(r.errorEstimate, 1e-6);
    EXPECT_LE(r.residual, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Frame, LongChain,
                         ::testing::Values(ChainCase{"Cantilever1000", true, 1000, 10},
                                           ChainCase{"Cantilever10000", true, 10000, 10},
                                           ChainCase{"Cantilever29999", true, 29999, 30},
                                           ChainCase{"Cantilever29999Shuffled", true, 29999, 30,
                                                     true},
                                           ChainCase{"Cantilever65534", true, 65534, 10},
                                           ChainCase{"Cantilever100mIn49999", true, 49999, 100},
                                           ChainCase{"Beam1000", false, 1000, 6},
                                           ChainCase{"Beam10000", false, 10000, 6},
                                           ChainCase{"Beam65534", false, 65534, 6},
                                           ChainCase{"Beam65534Shuffled", false, 65534, 6, true}),
                         [](const auto &info) { return info.param.name; });

TEST(FrameSolve, AnAnswerLessAccurateThanAskedIsRefusedWithTheLikelyCauses) {
    // A cantilever in 1 201 bars, one of them 1e7 times stiffer and one 1e4 times shorter.
    FrameBuilder b;
    b.node(0, 0);
    b.node(1e-5, 0);
    for (int n = 1; n <= 1200; ++n)
        b.node(0.1 * n, 0);
    for (int n = 1; n <= 1201; ++n)
        b.bar(n, n + 1, 1, A, I, n == 7 ? 1e7 * E : E);
    b.clamp(1);
    b.load(1202, 0, -P);
    SolveOptions asked;
    asked.errorThreshold = 1e-40; // beyond any answer in double
    const FrameResult r = solveFrame(b.in, asked);
    EXPECT_EQ(r.status, FrameResult::Status::Inaccurate);
    EXPECT_TRUE(r.displacements.empty());
    ASSERT_EQ(r.messages.size(), 1u);
    const std::string &m = r.messages[0];
    EXPECT_EQ(m.rfind("Система уравнений решена с недостаточной точностью: оценка относительной "
                      "погрешности перемещений ",
                      0),
              0u)
        << m;
    for (const char *cause : {"цепочка из 1201 стержня подряд (начиная с элемента 1)",
                              "жесткости стержней различаются на 7 порядков (элементы 7 и 1)",
                              "стержни слишком коротки для своей жесткости: длины различаются "
                              "на 4 порядка (самый короткий — элемент 1, длина 1E-5)"})
        EXPECT_NE(m.find(cause), std::string::npos) << cause << "\n" << m;
    // Within the threshold the same model is solved.
    EXPECT_EQ(solveFrame(b.in).status, FrameResult::Status::Solved);
}

// The displacements of a frame of rigidly joined bars without span loads, by a dense solve in
// 80-bit reals from the textbook element matrices: a reference for models whose stiffness
// differs by many orders from bar to bar.
std::vector<long double> wideReference(const FrameInput &in) {
    using Wide = long double;
    const Eigen::Index n = Eigen::Index(3 * in.X.size());
    Eigen::Matrix<Wide, Eigen::Dynamic, Eigen::Dynamic> k =
        Eigen::Matrix<Wide, Eigen::Dynamic, Eigen::Dynamic>::Zero(n, n);
    for (const FrameElement &el : in.elements) {
        const std::size_t i = std::size_t(el.NI - 1), j = std::size_t(el.NJ - 1);
        const Wide dx = Wide(in.X[j]) - in.X[i], dy = Wide(in.Y[j]) - in.Y[i];
        const Wide l = std::sqrt(dx * dx + dy * dy), c = dx / l, s = dy / l;
        const Wide ea = Wide(el.E) * el.A / l, ei = Wide(el.E) * el.J;
        Eigen::Matrix<Wide, 6, 6> local;
        const Wide a = 12 * ei / (l * l * l), b = 6 * ei / (l * l), d = 4 * ei / l, f = 2 * ei / l;
        local << ea, 0, 0, -ea, 0, 0, 0, a, b, 0, -a, b, 0, b, d, 0, -b, f, -ea, 0, 0, ea, 0, 0, 0,
            -a, -b, 0, a, -b, 0, b, f, 0, -b, d;
        Eigen::Matrix<Wide, 6, 6> t = Eigen::Matrix<Wide, 6, 6>::Zero();
        for (int o : {0, 3}) {
            t(o, o) = t(o + 1, o + 1) = c;
            t(o, o + 1) = s;
            t(o + 1, o) = -s;
            t(o + 2, o + 2) = 1;
        }
        const Eigen::Matrix<Wide, 6, 6> global = t.transpose() * local * t;
        const Eigen::Index at[6] = {Eigen::Index(3 * i),     Eigen::Index(3 * i + 1),
                                    Eigen::Index(3 * i + 2), Eigen::Index(3 * j),
                                    Eigen::Index(3 * j + 1), Eigen::Index(3 * j + 2)};
        for (int r = 0; r < 6; ++r)
            for (int q = 0; q < 6; ++q)
                k(at[r], at[q]) += global(r, q);
    }
    Eigen::Matrix<Wide, Eigen::Dynamic, 1> load(n);
    for (Eigen::Index d = 0; d < n; ++d)
        load[d] = in.Nagr[std::size_t(d)];
    for (const auto &[code, value] : in.supports) { // held at zero
        const Eigen::Index d = code - 1;
        k.row(d).setZero();
        k.col(d).setZero();
        k(d, d) = 1;
        load[d] = 0;
    }
    const Eigen::Matrix<Wide, Eigen::Dynamic, 1> u = k.partialPivLu().solve(load);
    return std::vector<Wide>(u.data(), u.data() + n);
}

// Sound structures whose bars differ by many orders in stiffness or length: once taken for
// mechanisms by a test of the factor's pivots.
struct ContrastCase {
    std::string name;
    std::function<FrameInput()> build;
    std::function<std::vector<long double>(const FrameInput &)> displacements = wideReference;
};

FrameInput portal(double beamStiffer, double columnArea) {
    FrameBuilder b;
    b.node(0, 0);
    b.node(0, 4);
    b.node(6, 4);
    b.node(6, 0);
    b.bar(1, 2, 1, columnArea, 2e-4, 2.1e11);
    b.bar(2, 3, 1, 0.01, 2e-4, 2.1e11 * beamStiffer);
    b.bar(4, 3, 1, columnArea, 2e-4, 2.1e11);
    b.clamp(1);
    b.clamp(4);
    b.load(2, 10, -5);
    return b.in;
}

std::vector<ContrastCase> contrastCases() {
    return {
        {"PortalBeam1e10TimesStiffer", [] { return portal(1e10, 0.01); }},
        {"PortalBeam1e8TimesStifferOnColumnsOfAreaTen", [] { return portal(1e8, 10); }},
        {"MicrometreBarsBesideDecimetreBars",
         [] {
             FrameBuilder b;
             for (const double x : {0.0, 0.1, 0.100001, 0.100002, 0.200002})
                 b.node(x, 0);
             for (int n = 1; n <= 4; ++n)
                 b.bar(n, n + 1, 1, 0.01, 2e-4, 2.1e11);
             b.clamp(1);
             b.load(5, 3, -7, 1);
             return b.in;
         },
         // A cantilever under end loads: u = F x / E A, v = P x^2 (3 L - x) / 6 E J + M x^2 / 2 E
         // J.
         [](const FrameInput &in) {
             const long double ea = 0.01L * 2.1e11L, ej = 2e-4L * 2.1e11L, l = in.X.back();
             std::vector<long double> u;
             for (const double x : in.X)
                 u.insert(u.end(),
                          {3 * x / ea, -7 * x * x * (3 * l - x) / (6 * ej) + x * x / (2 * ej),
                           -7 * x * (2 * l - x) / (2 * ej) + x / ej});
             return u;
         }},
    };
}

class StiffnessContrast : public ::testing::TestWithParam<ContrastCase> {};

TEST_P(StiffnessContrast, IsSolvedAndNotTakenForAMechanism) {
    const FrameInput in = GetParam().build();
    const FrameResult r = solveFrame(in);
    ASSERT_EQ(r.status, FrameResult::Status::Solved) << r.messages.at(0);
    const std::vector<long double> want = GetParam().displacements(in);
    long double largest = 0;
    for (std::size_t d = 0; d < want.size(); d += 3)
        largest = std::max({largest, std::abs(want[d]), std::abs(want[d + 1])});
    for (std::size_t d = 0; d < want.size(); ++d) {
        SCOPED_TRACE("degree of freedom " + std::to_string(d));
        const double got = r.displacements[d / 3][d % 3];
        // Translations against the largest one; rotations on their own.
        const double scale = d % 3 == 2 ? double(std::abs(want[d])) : double(largest);
        EXPECT_NEAR(got, double(want[d]), 1e-7 * scale);
    }
    EXPECT_LE(r.errorEstimate, 1e-6);
    EXPECT_LE(r.residual, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Frame, StiffnessContrast, ::testing::ValuesIn(contrastCases()),
                         [](const auto &info) { return info.param.name; });

// Statically determinate structures whose bars differ by many orders in stiffness or length:
// statics alone gives every end force, whatever the sections. The solve gives each within 1e-6
// of the largest force, or none at all, saying in words which elements and why.
struct EndForceCase {
    std::string name;
    FrameInput in;
    std::vector<std::array<double, 6>> statics; // per element, as FrameResult::endForces
    bool mustSolve;                             // false: a refusal in words is also sound
    std::string cause;                          // what a refusal names
};

// A Warren truss of two panels under 1 at the middle of its bottom chord, the second diagonal
// (element 5) `stiffer` times stiffer than the rest: N = 0.5 in the bottom chord, -1 in the top
// chord and 1/sqrt(2) in the diagonals, compression and tension in turn.
EndForceCase warren(std::string name, double stiffer, bool mustSolve, std::string cause = {}) {
    FrameBuilder b;
    for (const auto &[x, y] : {std::pair{0, 0}, {2, 0}, {4, 0}, {1, 1}, {3, 1}})
        b.node(x, y);
    const std::array<std::array<int, 2>, 7> bars = {
        {{1, 2}, {2, 3}, {4, 5}, {1, 4}, {4, 2}, {2, 5}, {5, 3}}};
    for (std::size_t e = 0; e < bars.size(); ++e)
        b.bar(bars[e][0], bars[e][1], 3, 1e-3, 0, e == 4 ? 2e11 * stiffer : 2e11);
    b.fix(1, 1);
    b.fix(1, 2);
    b.fix(3, 2);
    b.load(2, 0, -1);
    const double d = std::sqrt(0.5);
    std::vector<std::array<double, 6>> statics;
    for (const double n : {0.5, 0.5, -1.0, -d, d, d, -d})
        statics.push_back({-n, 0, 0, n, 0, 0});
    return {std::move(name), b.in, statics, mustSolve, std::move(cause)};
}

// A cantilever along X through the given points, clamped at the first, 1 down at the last:
// Q = 1 and M = the arm to the tip at every end.
EndForceCase cantilever(std::string name, const std::vector<double> &xs, bool mustSolve,
                        std::string cause = {}) {
    FrameBuilder b;
    for (const double x : xs)
        b.node(x, 0);
    std::vector<std::array<double, 6>> statics;
    const double tip = xs.back();
    for (int n = 1; n < int(xs.size()); ++n) {
        b.bar(n, n + 1, 1, 0.01, 1e-4, 2e11);
        statics.push_back({0, 1, tip - xs[std::size_t(n - 1)], 0, -1, -(tip - xs[std::size_t(n)])});
    }
    b.clamp(1);
    b.load(int(xs.size()), 0, -1);
    return {std::move(name), b.in, statics, mustSolve, std::move(cause)};
}

std::vector<EndForceCase> endForceCases() {
    std::vector<double> chain(20001);
    for (std::size_t k = 0; k < chain.size(); ++k)
        chain[k] = 0.01 * double(k);
    return {
        warren("WarrenDiagonal1e8TimesStiffer", 1e8, true),
        warren("WarrenDiagonal1e14TimesStiffer", 1e14, true),
        warren("WarrenDiagonal1e18TimesStiffer", 1e18, false,
               "жесткости стержней различаются на 18 порядков (элементы 5 и 1)"),
        cantilever("CantileverOf20000CentimetreBars", chain, true),
        cantilever("CantileverWithAMicrometreBar", {0, 2, 2.000001, 4}, false,
                   "длины различаются на 6 порядков (самый короткий — элемент 2"),
    };
}

class EndForces : public ::testing::TestWithParam<EndForceCase> {};

TEST_P(EndForces, MeetStaticsOrAreRefusedInWords) {
    const EndForceCase &c = GetParam();
    const FrameResult r = solveFrame(c.in);
    double largestForce = 0, largestMoment = 0;
    for (const auto &f : c.statics) {
        largestForce = std::max({largestForce, std::abs(f[0]), std::abs(f[1]), std::abs(f[4])});
        largestMoment = std::max({largestMoment, std::abs(f[2]), std::abs(f[5])});
    }
    if (r.status != FrameResult::Status::Solved) {
        ASSERT_FALSE(c.mustSolve) << r.messages.at(0);
        EXPECT_EQ(r.status, FrameResult::Status::Inaccurate);
        EXPECT_TRUE(r.endForces.empty() && r.displacements.empty());
        ASSERT_EQ(r.messages.size(), 1u);
        EXPECT_EQ(r.messages[0].rfind("Усилия в стержнях не найдены с достаточной точностью: ", 0),
                  0u)
            << r.messages[0];
        EXPECT_NE(r.messages[0].find(c.cause), std::string::npos) << r.messages[0];
        return;
    }
    ASSERT_EQ(r.endForces.size(), c.statics.size());
    double worst = 0;
    for (std::size_t e = 0; e < c.statics.size(); ++e)
        for (std::size_t k = 0; k < 6; ++k) {
            const double scale = k % 3 == 2 ? largestMoment : largestForce;
            worst = std::max(worst, std::abs(r.endForces[e][k] - c.statics[e][k]) / scale);
        }
    EXPECT_LE(worst, 1e-6);
    // The estimate the result carries covers the error made.
    EXPECT_LE(r.forceErrorEstimate, 1e-6);
    EXPECT_GE(r.forceErrorEstimate * 10 + 1e-15, worst);
}

INSTANTIATE_TEST_SUITE_P(Frame, EndForces, ::testing::ValuesIn(endForceCases()),
                         [](const auto &info) { return info.param.name; });

// A micrometre bar a thousand kilometres from the origin: the model's 80-bit coordinates hold
// its length to 1e-7, double ones to 1e-4. The solve takes the model's.
TEST(FrameSolve, AShortBarFarFromTheOriginKeepsTheLengthTheModelHolds) {
    Model m;
    m.NUzl = 2;
    m.X = {1e6L, 1e6L + 1e-6L};
    m.Y = {0, 0};
    m.Nagr = {0, 0, 0, P, 0, 0};
    m.NElem = 1;
    m.NI = {1};
    m.NJ = {2};
    m.TipElem = {3};
    m.TipJestk = {1};
    m.Qx = m.Qy = {0};
    m.arJestk = {ZapJestk{1, A, I, E}};
    m.NPer = 3;
    m.NZ = {1, 2, 5};
    m.PER = {0, 0, 0};
    const FrameInput in = frameInputFromModel(m);
    EXPECT_EQ(in.X, m.X);
    const FrameResult r = solveFrame(in);
    ASSERT_EQ(r.status, FrameResult::Status::Solved) << r.messages.at(0);
    const long double length = m.X[1] - m.X[0];
    const double stretch = double(P * length / (Real(E) * A));
    EXPECT_NEAR(r.displacements[1][0], stretch, 1e-9 * stretch);
}

// Cantilevers 2 long under a load at their tip, across the whole range of double: products
// such as E A that leave double on their way change no answer that double can hold; an answer
// beyond it is refused in words, and one below its normal numbers is given with a note.
TEST(FrameSolve, ValuesAcrossTheRangeOfDoubleGiveTheClosedForm) {
    struct Case {
        std::string name;
        double E, A, J, P;
        std::string refusal; // how the answer begins when there is none
        bool lostDigits;     // a note that results fell below double's normal numbers
    };
    const std::vector<Case> cases = {
        {"E A = 1e400", 1e200, 1e200, 1e-100, 1e100, "", false},
        {"A = 1e308", 2e11, 1e308, 1e-4, 1, "", false},
        {"E = 1e-305 under P = 1e-305", 1e-305, 0.01, 1e-4, 1e-305, "", false},
        {"loads of 1e-315", 2e11, 0.01, 1e-4, 1e-315, "", true},
        {"displacements beyond double", 1e-300, 1e-10, 1e-10, 1e10,
         "Перемещения выходят за пределы представимых чисел: перемещение узла 2 по направлению X "
         "равно 2E320.",
         false},
    };
    constexpr double length = 2;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FrameBuilder b;
        b.node(0, 0);
        b.node(length, 0);
        b.bar(1, 2, 1, c.A, c.J, c.E);
        b.clamp(1);
        b.load(2, c.P, c.P);
        const FrameResult r = solveFrame(b.in);
        if (!c.refusal.empty()) {
            EXPECT_NE(r.status, FrameResult::Status::Solved);
            EXPECT_EQ(r.messages, std::vector<std::string>{c.refusal});
            continue;
        }
        ASSERT_EQ(r.status, FrameResult::Status::Solved) << r.messages.at(0);
        // u = P L / E A, v = P L^3 / 3 E J, rotation P L^2 / 2 E J, in 80-bit reals.
        using W = long double;
        const W ea = W(c.E) * c.A, ej = W(c.E) * c.J;
        const W u = c.P * W(length) / ea, v = c.P * W(length * length * length) / (3 * ej);
        const W turn = c.P * W(length * length) / (2 * ej);
        const auto expectNear = [](double got, W want) {
            if (std::abs(want) >= W(std::numeric_limits<double>::min())) {
                EXPECT_NEAR(got, double(want), 1e-12 * double(std::abs(want)));
            }
        };
        expectNear(r.displacements[1][0], u);
        expectNear(r.displacements[1][1], v);
        expectNear(r.displacements[1][2], turn);
        expectNear(r.reactions[0][1], -W(c.P));
        const bool noted =
            !r.messages.empty() &&
            r.messages.back().rfind("Результаты меньше наименьших нормальных чисел", 0) == 0;
        EXPECT_EQ(noted, c.lostDigits);
    }
}

TEST(FrameInputFromModel, TakesBlockTenValuesAndNamesTypesThatDiffer) {
    const std::string file = " 1 1 0\r\ntitle\r\n 2\r\n 3\r\n 1\r\n 3\r\n 1 0\r\n 2 0\r\n 3 0\r\n"
                             " 0 0 0 0 0\r\n 4 0 0 -10 0\r\n 8 0 0 0 0\r\n"
                             " 1 2 1 1\r\n 2 3 1 1\r\n"
                             " 1 0.01 2E-05 2.1E11\r\n 1 0.02 4E-05 2.1E11\r\n";
    Model m;
    ASSERT_TRUE(ChtenieDatFromBytes(m, file));
    EXPECT_EQ(m.arJestk.at(0).A, 0.01L); // the type takes its first element's values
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
