#pragma once

// The model as a CalculiX input file, for a check against (or a solve by) that program.
//
// Each bar is one two-node user beam element U1 with a general section (A, I11 = J, I12 = 0,
// I22 = J), whose 1-direction is the bar's exact in-plane normal, so bars of one direction share
// a section. The shear factor is made large enough that shear strain is negligible (12 E J /
// (k G A l^2) = 1e-7 for the shortest bar of a section), which leaves Euler-Bernoulli bars; E
// cancels (G = E / (2 (1 + nu))), so the factor is 24 (1 + nu) J / (A l^2 1e-7), but a section
// whose k G A is beyond double (E = 1e308 gives 3e311) is refused, as CalculiX overflows on it.
// Out-of-plane freedoms 3 to 5 are fixed everywhere. A released end gets a node of its own at
// the same place, tied to the original by two equations for X and Y; a node where every bar is
// released has its rotation fixed. Distributed loads go on the element's nodes as the
// consistent loads of a bar clamped at both ends.
//
// Numbers. CalculiX reads each number from a field of 20 characters, so every number is written
// in at most 20 (see ccxNumber), without regard to the locale. A value whose magnitude is below
// 1e-13 of its kind's scale is round-off and written as 0: coordinates and prescribed
// translations against the model's extent (the longer side of the box around its nodes), the
// bars' normals and prescribed rotations against 1, forces against the largest force written
// (nodal loads and the distributed loads' nodal forces), moments against the larger of the
// largest moment written and the largest force times the extent. Lengths, normals and loads are
// derived from the coordinates as written. Section values (A, J, E, the shear factor) are never
// rounded: each is its own scale.

#include "analysis/frame.h"

#include <ostream>
#include <string>

namespace strovik {

struct CcxRefusal {
    enum class Kind {
        None,
        InvalidModel,     // an element outside the model, a bar of zero length
        ValueNotWritable, // a value that would be written (or one it derives from) is no finite
                          // number, or is too small a negative number to write (see ccxNumber)
    };
    Kind kind = Kind::None;
    std::string message; // which node, element or support, and which value

    explicit operator bool() const { return kind != Kind::None; }
};

// Writes the input file; when the model is refused, writes nothing and says why.
CcxRefusal writeCcxInput(std::ostream &out, const FrameInput &in);

// v as CalculiX reads it from a field of 20 characters: the shortest text that reads back as v
// exactly when it fits ("-4.115e-06", or, where the point makes it one too long, the digits as a
// whole number: "5551115123125783e-31"), else v to 15 significant digits, which read back within
// 1e-14 of v. Empty when v is not finite, or is a negative number below about 1e-85 that needs
// 15 digits: "-123456789012345e-100" takes 21 characters.
std::string ccxNumber(double v);

} // namespace strovik
