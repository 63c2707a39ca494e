#pragma once

// The diagrams of a solved frame along each bar: the bending moment M, the shear force Q, the
// axial force N, and the deflected line. Plain arithmetic over the solve's input and result.
//
// Along a bar, x runs from node I (x = 0) to node J (x = L), t = x / L, and the local axes are
// those of the analysis (y turned 90 degrees counter-clockwise from x). From the end forces (the
// forces the nodes exert on the bar) and the bar's uniform loads qx, qy:
//   N(x) = -N_I - qx x                     positive in tension;
//   Q(x) =  Q_I + qy x                     positive when it turns the bar part clockwise
//                                          (upward at the left end of a bar drawn left to right);
//   M(x) = -M_I + Q_I x + qy x^2 / 2       positive when it stretches the fibres on the side of
//                                          local -y (the lower fibres of a bar drawn left to
//                                          right).
// So N(L) = N_J, Q(L) = -Q_J, M(L) = M_J, and dM/dx = Q. The deflection v (along local y) solves
// E J v'' = M exactly: the chord between the end displacements plus the part that M adds, which
// holds for released ends as well, since M is the bar's true moment.

#include "analysis/bargeometry.h"
#include "analysis/frame.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace strovik {

enum class DiagramKind { M, Q, N, Deformed };

// "строй": each moment ordinate on the side of the stretched fibres, values without sign.
// "мех": on the compressed side, values with the sign of M above.
enum class MomentConvention { Stretched, Compressed };

// A diagram of one bar: the ordinate along local +y at t, o(t) = o0 + o1 t + o2 t^2, in the units
// of the force; the value written beside it is o(t), or |o(t)| when the diagram shows no signs.
struct BarDiagram {
    std::int32_t element = 0; // 1-based
    double o0 = 0, o1 = 0, o2 = 0;

    double at(double t) const { return parabolaAt(o0, o1, o2, t); }
    bool linear() const { return o2 == 0; }
    // Where the parabola has its extreme, when that lies inside the bar away from its ends (the
    // value there differs visibly from both end values); otherwise -1.
    double extremeAt() const;
};

struct DiagramSet {
    DiagramKind kind = DiagramKind::M;
    bool signedValues = true;
    std::vector<BarDiagram> bars; // one per element of the input, in order
    double largest = 0;           // the largest |ordinate| over every bar, extremes included
    bool finite = true;           // false: some value is not a number, and nothing is drawn

    // An ordinate of the size of rounding beside the largest: a pinned end's moment of 1e-13
    // is 0, and no value is written for it.
    bool negligible(double v) const { return !(std::abs(v) > 1e-9 * largest); }
};

// The M, Q or N diagram of every element. An input or result that does not belong together (the
// result of another model, or no results) gives an empty set.
DiagramSet buildForceDiagram(const FrameInput &input, const FrameResult &result, DiagramKind kind,
                             MomentConvention convention);

// The deflected line of one bar: its displacement at t in global axes (X right, Y up).
struct BarDeflection {
    std::int32_t element = 0;
    double c = 1, s = 0;   // direction of local x in global axes
    double uI = 0, uJ = 0; // local x displacements of the ends
    double vI = 0, vJ = 0; // local y displacements of the ends
    double axial = 0;      // u(t) gains axial * t (1 - t) from the load along the bar
    double w1 = 0, w2 = 0, w3 = 0, w4 = 0; // v(t) gains w1 t + w2 t^2 + w3 t^3 + w4 t^4

    struct Point {
        double x, y;
    };
    Point at(double t) const;
};

struct DeflectionSet {
    std::vector<BarDeflection> bars;
    double largest = 0; // the largest displacement length, nodes and points inside the bars
    bool finite = true;
};

// Points per bar at which the largest displacement is looked for.
inline constexpr int kDeflectionSamples = 16;

DeflectionSet buildDeflection(const FrameInput &input, const FrameResult &result);

// What a diagram drawn from a set shows: its ordinates, only zeros, nothing because the results
// hold values that are not numbers or there are no results of the model, or nothing because
// drawing is off.
enum class DiagramOutcome { Drawn, AllZero, NotFinite, NoResults, DrawingOff };

// The outcome of a set with the largest value drawn `pixels` deep; a largest value so small that
// pixels / largest overflows is as good as 0.
DiagramOutcome diagramOutcome(bool empty, bool finite, double largest, int pixels);
// The outcome of the diagram of the kind of a solve, drawn `pixels` deep.
DiagramOutcome diagramOutcome(const FrameInput &input, const FrameResult &result, DiagramKind kind,
                              MomentConvention convention, int pixels);

// The title of a diagram in UTF-8: "Эпюра M (строй)", "Эпюра Q", "Деформированная схема. ...",
// with what an outcome other than Drawn says.
std::string diagramTitle(DiagramKind kind, MomentConvention convention, DiagramOutcome outcome,
                         int pixels, double largest, char decimalSeparator);

// True when two inputs describe the same model, value for value: a result solved from one belongs
// to the other.
bool sameFrameInput(const FrameInput &a, const FrameInput &b);

} // namespace strovik
