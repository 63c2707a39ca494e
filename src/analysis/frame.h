#pragma once

// Linear static analysis of a plane frame by the direct stiffness method: three degrees of freedom
// per node (X, Y, rotation), Euler-Bernoulli bars, moment releases by element type, uniform loads
// along and across each bar, prescribed displacements (settlements included).
//
// Sign rules. Global: X to the right, Y upward, rotations and moments counter-clockwise. Each bar
// has local x from its node I to its node J and local y turned 90 degrees counter-clockwise from
// it; Qx acts along local x, Qy along local y. End forces are the forces and moments that the
// nodes exert on the bar's ends, in the local axes: a bar in tension has N_I < 0 and N_J > 0, and
// M follows the counter-clockwise rule at both ends.

#include "model/model.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace strovik {

struct FrameElement {
    std::int32_t NI = 0, NJ = 0; // 1-based node numbers, as stored
    int TipElem = 1;             // 1 rigid, 2 released at J, 3 released at both ends
    std::int32_t TipJestk = 0;
    double A = 0, J = 0, E = 0;
    double Qx = 0, Qy = 0;
};

// What the analysis needs of a model, in its own copy, so that a solve can run while the model
// is left alone (on a worker thread, for one).
struct FrameInput {
    // The coordinates keep the model's own precision: a short bar far from the origin keeps its
    // length, which double coordinates would round away.
    std::vector<long double> X, Y;
    std::vector<double> Nagr; // Fx, Fy, M of each node
    std::vector<FrameElement> elements;
    std::vector<std::pair<std::int32_t, double>> supports; // degree-of-freedom code, value
    // Stiffness types whose elements carry different A, J, E (each element is solved with its
    // own values).
    std::vector<std::int32_t> varyingStiffnessTypes;
};

// Each element's A, J, E come from what block 10 of its file gave (Model::ElemJestk) when the
// model was read, else from its stiffness type.
FrameInput frameInputFromModel(const Model &m);

struct SolveOptions {
    // End forces and reactions that leave a node (or the whole structure) out of balance by more
    // than this, relative to the largest force or moment in play, are no result.
    double residualThreshold = 1e-6;
    // Displacements whose estimated relative error exceeds this are no result.
    double errorThreshold = 1e-6;
    // Polled between steps and within long loops; true stops the solve (status Cancelled).
    std::function<bool()> cancelled;
    // Percent done, from whatever thread the solve runs on.
    std::function<void(int)> progress;
};

struct FrameResult {
    // Inaccurate: the displacements or the end forces could not be found to the accuracy asked
    // for.
    enum class Status { Solved, Mechanism, InvalidModel, Inaccurate, Cancelled };
    Status status = Status::InvalidModel;
    // Why there are no results, or notes that go with them; texts for the user.
    std::vector<std::string> messages;
    std::vector<std::array<double, 3>> displacements; // per node: X, Y, rotation (radians)
    std::vector<std::array<double, 3>> reactions;     // per node: X, Y, moment; 0 where free
    std::vector<std::array<double, 6>> endForces;     // per element: N_I, Q_I, M_I, N_J, Q_J, M_J
    // Per node: the largest residual of its equilibrium, forces relative to the largest force and
    // moments to the largest moment of the loads, the reactions and the bars' end forces.
    std::vector<double> nodeResidual;
    // The whole structure's balance: the largest of its force sums (relative to the largest
    // force) and of its moment sum (relative to the largest moment, or force times size).
    double equilibrium = 0;
    double residual = 0; // the largest of nodeResidual and equilibrium
    // Per element: the estimated error of its end forces beside the largest force or moment in
    // play, the residual of the balance of the nodes at its ends; the largest of them.
    std::vector<double> endForceError;
    double forceErrorEstimate = 0;
    // The estimated relative error of the displacements: the size of the last correction of the
    // iterative refinement beside the solution.
    double errorEstimate = 0;
    int refinementSteps = 0; // solves with the factorization, the first included
    bool wideFactor = false; // the double factorization did not carry, the wider one was used
    // Nodes where every bar is released: their rotation is no degree of freedom (reported 0).
    std::vector<std::uint8_t> trussJoint;
    std::int64_t equations = 0;
    std::int64_t factorNonZeros = 0;
};

// The solve split into its steps, so that each can be measured on its own; solveFrame runs them.
// Every step returns false when the solve cannot go on; result() then says why.
class FrameSolver {
public:
    FrameSolver(const FrameInput &input, SolveOptions options = {});
    ~FrameSolver();
    FrameSolver(const FrameSolver &) = delete;
    FrameSolver &operator=(const FrameSolver &) = delete;

    bool assemble();  // checks the input, numbers the equations, builds the matrix and loads
    bool order();     // fill-reducing ordering and symbolic analysis
    bool factorize(); // numeric factorization; finds a mechanism
    bool solve();     // displacements
    bool endForces(); // end forces, reactions, residuals
    bool run();       // all of the above

    const FrameResult &result() const { return result_; }
    FrameResult takeResult() { return std::move(result_); }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    FrameResult result_;
};

FrameResult solveFrame(const FrameInput &input, const SolveOptions &options = {});

// The sums of the loads along X and along Y: the nodal forces and the resultants of the span
// loads (Qx along the bar from I to J, Qy across it, turned 90 degrees counter-clockwise). In
// balance they and the sums of the reactions cancel.
std::array<double, 2> loadSums(const FrameInput &input);

// "X", "Y" or the rotation, as a message names the free direction (0, 1, 2).
std::string directionName(int direction);

} // namespace strovik
