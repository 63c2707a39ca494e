#include "analysis/diagram.h"
#include "analysis/frame.h"
#include "analysis/framebuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace strovik {
namespace {

// Bars of one section.
struct Builder : FrameBuilder {
    void bar(int i, int j, int type, double qx = 0, double qy = 0) {
        FrameBuilder::bar(i, j, type, kA, kJ, kE, qx, qy);
    }
    static constexpr double kA = 0.004, kJ = 3e-5, kE = 2.1e8;
};

constexpr double L = 6, P = 12, q = 5;
constexpr double EI = Builder::kE * Builder::kJ, EA = Builder::kE * Builder::kA;

// A cantilever clamped at its left node 1, its tip node 2 loaded downward by P.
FrameInput cantilever() {
    Builder b;
    b.node(0, 0);
    b.node(L, 0);
    b.bar(1, 2, 1);
    b.clamp(1);
    b.load(2, 0, -P);
    return b.in;
}

// A beam from left to right on a pin and a roller under a downward uniform load; type 3 makes the
// hinges part of the bar itself.
FrameInput simpleBeam(int type) {
    Builder b;
    b.node(0, 0);
    b.node(L, 0);
    b.bar(1, 2, type, 0, -q);
    b.fix(1, 1);
    b.fix(1, 2);
    b.fix(2, 2);
    return b.in;
}

// Clamped at node 1, on a roller at node 2, the hinge at J of a type-2 bar, downward uniform load.
FrameInput proppedCantilever() {
    Builder b;
    b.node(0, 0);
    b.node(L, 0);
    b.bar(1, 2, 2, 0, -q);
    b.clamp(1);
    b.fix(2, 2);
    return b.in;
}

// A pin-jointed triangle 8 wide and 3 high on a pin (node 1) and a roller (node 2); the apex
// node 3 loaded downward by P. By joints: the rafters 1-3 and 2-3 carry -5P/6, the tie 1-2 2P/3.
FrameInput truss() {
    Builder b;
    b.node(0, 0);
    b.node(8, 0);
    b.node(4, 3);
    b.bar(1, 3, 3);
    b.bar(2, 3, 3);
    b.bar(1, 2, 3);
    b.fix(1, 1);
    b.fix(1, 2);
    b.fix(2, 2);
    b.load(3, 0, -P);
    return b.in;
}

FrameResult solved(const FrameInput &in) {
    FrameResult r = solveFrame(in);
    EXPECT_EQ(r.status, FrameResult::Status::Solved);
    return r;
}

void expectNear(double got, double want, const std::string &what) {
    EXPECT_NEAR(got, want, 1e-9 * std::max(1.0, std::abs(want))) << what;
}

// An ordinate o at t of element k: along local +y, so on a bar drawn from left to right a
// positive ordinate stands above it.
struct Ordinate {
    int element;
    double t;
    double want;
};

struct DiagramCase {
    std::string name;
    std::function<FrameInput()> build;
    DiagramKind kind;
    MomentConvention convention;
    std::vector<Ordinate> ordinates;
    double largest;
    double extremeAt; // of element 1; -1 when its diagram has none inside
};

std::vector<DiagramCase> diagramCases() {
    const double w = q * L * L / 8;
    return {
        // The hogging moment stretches the upper fibres: "строй" plots P L above the clamp.
        {"CantileverMomentOnTheUpperSideInStroi",
         cantilever,
         DiagramKind::M,
         MomentConvention::Stretched,
         {{1, 0, P * L}, {1, 0.5, P * L / 2}, {1, 1, 0}},
         P * L,
         -1},
        {"CantileverMomentBelowWithSignInMeh",
         cantilever,
         DiagramKind::M,
         MomentConvention::Compressed,
         {{1, 0, -P * L}, {1, 1, 0}},
         P * L,
         -1},
        {"CantileverShearIsConstant",
         cantilever,
         DiagramKind::Q,
         MomentConvention::Stretched,
         {{1, 0, P}, {1, 1, P}},
         P,
         -1},
        {"SimpleBeamParabolaBelowInStroi",
         [] { return simpleBeam(1); },
         DiagramKind::M,
         MomentConvention::Stretched,
         {{1, 0, 0}, {1, 0.5, -w}, {1, 0.25, -3 * w / 4}, {1, 1, 0}},
         w,
         0.5},
        {"SimpleBeamOfAHingedBar",
         [] { return simpleBeam(3); },
         DiagramKind::M,
         MomentConvention::Compressed,
         {{1, 0, 0}, {1, 0.5, w}, {1, 1, 0}},
         w,
         0.5},
        {"SimpleBeamShearChangesSign",
         [] { return simpleBeam(1); },
         DiagramKind::Q,
         MomentConvention::Stretched,
         {{1, 0, q * L / 2}, {1, 0.5, 0}, {1, 1, -q * L / 2}},
         q * L / 2,
         -1},
        // Clamp moment q L^2 / 8 above, zero at the hinge, 9 q L^2 / 128 below at 5 L / 8.
        {"ProppedCantileverZeroAtItsHinge",
         proppedCantilever,
         DiagramKind::M,
         MomentConvention::Stretched,
         {{1, 0, w}, {1, 1, 0}, {1, 0.625, -9 * q * L * L / 128}},
         w,
         0.625},
        {"TrussTensionAndCompression",
         truss,
         DiagramKind::N,
         MomentConvention::Stretched,
         {{1, 0, -5 * P / 6},
          {1, 1, -5 * P / 6},
          {2, 0.3, -5 * P / 6},
          {3, 0, 2 * P / 3},
          {3, 1, 2 * P / 3}},
         5 * P / 6,
         -1},
        {"TrussHasNoMoments",
         truss,
         DiagramKind::M,
         MomentConvention::Stretched,
         {{1, 0.5, 0}, {3, 0.5, 0}},
         0,
         -1},
    };
}

class ForceDiagram : public ::testing::TestWithParam<DiagramCase> {};

TEST_P(ForceDiagram, OrdinatesMatchTheHandComputation) {
    const DiagramCase &c = GetParam();
    const FrameInput in = c.build();
    const DiagramSet set = buildForceDiagram(in, solved(in), c.kind, c.convention);
    ASSERT_EQ(set.bars.size(), in.elements.size());
    EXPECT_TRUE(set.finite);
    for (const Ordinate &o : c.ordinates)
        expectNear(set.bars[std::size_t(o.element - 1)].at(o.t), o.want,
                   "element " + std::to_string(o.element) + " at t=" + std::to_string(o.t));
    expectNear(set.largest, c.largest, "largest");
    const double extreme = set.bars[0].extremeAt();
    if (c.extremeAt < 0)
        EXPECT_LT(extreme, 0);
    else
        expectNear(extreme, c.extremeAt, "extreme");
    EXPECT_EQ(set.signedValues,
              c.kind != DiagramKind::M || c.convention == MomentConvention::Compressed);
}

INSTANTIATE_TEST_SUITE_P(Cases, ForceDiagram, ::testing::ValuesIn(diagramCases()),
                         [](const auto &info) { return info.param.name; });

TEST(ForceDiagram, SwitchingTheConventionMirrorsEveryMomentOrdinate) {
    for (const FrameInput &in : {cantilever(), simpleBeam(1), proppedCantilever(), truss()}) {
        const FrameResult r = solved(in);
        const DiagramSet stroi =
            buildForceDiagram(in, r, DiagramKind::M, MomentConvention::Stretched);
        const DiagramSet meh =
            buildForceDiagram(in, r, DiagramKind::M, MomentConvention::Compressed);
        ASSERT_EQ(stroi.bars.size(), meh.bars.size());
        for (std::size_t e = 0; e < stroi.bars.size(); ++e)
            for (double t : {0.0, 0.3, 1.0})
                EXPECT_EQ(stroi.bars[e].at(t), -meh.bars[e].at(t));
        EXPECT_EQ(stroi.largest, meh.largest);
    }
}

TEST(ForceDiagram, NotANumberInTheResultDrawsNothing) {
    const FrameInput in = cantilever();
    FrameResult r = solved(in);
    r.endForces[0][2] = std::numeric_limits<double>::quiet_NaN();
    const DiagramSet set = buildForceDiagram(in, r, DiagramKind::M, MomentConvention::Stretched);
    EXPECT_FALSE(set.finite);
    EXPECT_EQ(set.largest, 0);
    // N does not read the moment.
    EXPECT_TRUE(buildForceDiagram(in, r, DiagramKind::N, MomentConvention::Stretched).finite);

    r = solved(in);
    r.displacements[1][1] = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(buildDeflection(in, r).finite);
}

TEST(ForceDiagram, ResultOfAnotherModelGivesNoBars) {
    const FrameResult r = solved(truss());
    EXPECT_TRUE(buildForceDiagram(cantilever(), r, DiagramKind::M, MomentConvention::Stretched)
                    .bars.empty());
    EXPECT_TRUE(buildDeflection(cantilever(), r).bars.empty());
    FrameResult unsolved;
    EXPECT_TRUE(buildDeflection(cantilever(), unsolved).bars.empty());
}

struct DeflectionCase {
    std::string name;
    std::function<FrameInput()> build;
    double t;
    double wantX, wantY; // displacement of element 1 at t
};

class Deflection : public ::testing::TestWithParam<DeflectionCase> {};

TEST_P(Deflection, BarLineMatchesTheBeamFormula) {
    const DeflectionCase &c = GetParam();
    const FrameInput in = c.build();
    const DeflectionSet set = buildDeflection(in, solved(in));
    ASSERT_FALSE(set.bars.empty());
    const BarDeflection::Point p = set.bars[0].at(c.t);
    expectNear(p.x, c.wantX, "x");
    expectNear(p.y, c.wantY, "y");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Deflection,
    ::testing::Values(
        // v(x) = -P x^2 (3 L - x) / (6 E J)
        DeflectionCase{"CantileverMidSpan", cantilever, 0.5, 0, -5 * P *L *L *L / (48 * EI)},
        DeflectionCase{"CantileverTip", cantilever, 1, 0, -P *L *L *L / (3 * EI)},
        DeflectionCase{"SimpleBeamMidSpan", [] { return simpleBeam(1); }, 0.5, 0,
                       -5 * q *L *L *L *L / (384 * EI)},
        DeflectionCase{"HingedBarMidSpan", [] { return simpleBeam(3); }, 0.5, 0,
                       -5 * q *L *L *L *L / (384 * EI)},
        // v(x) = -q x^2 (3 L^2 - 5 L x + 2 x^2) / (48 E J)
        DeflectionCase{"ProppedCantileverMidSpan", proppedCantilever, 0.5, 0,
                       -q *L *L *L *L / (192 * EI)},
        // Clamped at both ends, a load along the bar: u(x) = qx x (L - x) / (2 E A).
        DeflectionCase{"AxialLoadBetweenClamps",
                       [] {
                           Builder b;
                           b.node(0, 0);
                           b.node(0, L); // upward: local x is global Y
                           b.bar(1, 2, 1, q, 0);
                           b.clamp(1);
                           b.clamp(2);
                           return b.in;
                       },
                       0.5, 0, q *L *L / (8 * EA)}),
    [](const auto &info) { return info.param.name; });

TEST(Deflection, LargestIsTheCantileverTip) {
    const FrameInput in = cantilever();
    const DeflectionSet set = buildDeflection(in, solved(in));
    expectNear(set.largest, P * L * L * L / (3 * EI), "largest");
}

} // namespace
} // namespace strovik
