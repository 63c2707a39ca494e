/*
 * Turns a plane frame into a CalculiX input file with one U1 user element per bar. All checking
 * comes first: bars, coordinates, sections, prescribed displacements and loads are validated,
 * rounded and tested for fitting a field, and the first failure is returned as a refusal. Only
 * then is the text built, in memory, and sent to the stream in one go, so a refused model leaves
 * the stream untouched. Bars are grouped in a sorted map by section and direction, and its order
 * numbers the sets, materials and shear factors alike. Released bar ends get extra nodes, tied to
 * the original ones in displacement only.
 */
#include "analysis/ccxexport.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <map>
#include <sstream>
#include <tuple>
#include <vector>

namespace strovik {

namespace {

// The value cancels out of the shear stiffness k G A, where the factor's 24 (1 + v) meets the 2 (1
// + v) of G.
constexpr double kPoisson = 0.3;
// The bending stiffness 12 E J / l^2 over the shear stiffness k G A: so small that shear adds next
// to nothing to the deflection.
constexpr double kShearRatio = 1e-7;
constexpr std::size_t kFieldWidth = 20;
// Relative size below which a value counts as the remainder of a cancellation and is written as 0.
constexpr double kRoundOff = 1e-13;

// to_chars, unlike printf, writes a point whatever the locale (Qt sets the user's).
std::string toChars(double v, std::chars_format format, int precision = -1) {
    // The longest text asked for, with 16 decimals in scientific form, takes 24 characters, so the
    // buffer cannot run out. A negative precision asks for the shortest text that reads back to v.
    std::array<char, 64> buffer{};
    char *const first = buffer.data(), *const last = first + buffer.size();
    const auto result = precision < 0 ? std::to_chars(first, last, v, format)
                                      : std::to_chars(first, last, v, format, precision);
    return std::string(first, result.ptr);
}

// "-1.2345e-16" as "-12345e-20": the digits of a scientific text as a whole number, with the
// trailing zeros taken into the exponent.
std::string wholeMantissa(const std::string &scientific) {
    const std::size_t e = scientific.find('e'), point = scientific.find('.');
    int exponent = std::atoi(scientific.c_str() + e + 1);
    // Each decimal lowers the exponent by one: four decimals turn e-16 into e-20. Without a point,
    // find gives npos, which is not below e, and nothing is subtracted.
    if (point < e)
        exponent -= int(e - point - 1);
    std::string digits;
    for (std::size_t k = 0; k < e; ++k)
        if (scientific[k] != '.')
            digits += scientific[k];
    const std::size_t sign = digits.front() == '-' ? 1 : 0;
    // At least one digit stays after the sign. From "1.50e+02" come the digits 150 with exponent
    // 0, and then "15e1".
    while (digits.size() > sign + 1 && digits.back() == '0') {
        digits.pop_back();
        ++exponent;
    }
    return exponent == 0 ? digits : digits + "e" + std::to_string(exponent);
}

bool readsBack(const std::string &text, double v, double relative) {
    double back = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), back);
    // The whole text has to be used up. A text beyond the largest double gives a range error here,
    // so it is refused rather than taken as infinity.
    return result.ec == std::errc() && result.ptr == text.data() + text.size() &&
           std::abs(back - v) <= relative * std::abs(v);
}

double roundOff(double v, double threshold) {
    // NaN fails the comparison and passes through unchanged, as does any value when the threshold
    // is 0.
    return std::abs(v) < threshold ? 0.0 : v;
}

// Collects the first value that cannot be written. Names are made only for that one.
class ValueCheck {
public:
    // The name is a callable, so the loops over nodes and elements build no strings while the
    // values are good.
    template <class Name> bool finite(double v, const Name &name) {
        if (std::isfinite(v))
            return true;
        refuse(name() + " is " + toChars(v, std::chars_format::general) + ", not a finite number");
        return false;
    }
    template <class Name> bool writable(double v, const Name &name) {
        if (!finite(v, name))
            return false;
        if (!ccxNumber(v).empty())
            return true;
        refuse(name() + " is " + toChars(v, std::chars_format::general) +
               ", which takes more than CalculiX's 20 characters to 15 digits");
        return false;
    }
    // Moves the refusal out, so it is meant for the return right after a failed check.
    CcxRefusal take() { return std::move(refusal_); }

private:
    void refuse(std::string message) {
        refusal_ = {CcxRefusal::Kind::ValueNotWritable, std::move(message)};
    }
    CcxRefusal refusal_;
};

std::string nodeName(std::size_t n) {
    return "node " + std::to_string(n + 1);
}

std::string elementName(std::size_t e) {
    return "element " + std::to_string(e + 1);
}

// CalculiX's degrees of freedom 1, 2 and 6 as the load they carry and as what they move.
const char *loadName(int dof) {
    return dof == 1 ? "Fx" : dof == 2 ? "Fy" : "M";
}

const char *freedomName(int dof) {
    return dof == 1 ? "X displacement" : dof == 2 ? "Y displacement" : "rotation";
}

struct Load {
    std::size_t node; // 1-based, in the file's numbering
    int dof;
    double value;
    std::size_t element; // whose distributed load gave it, or the largest size_t for a nodal load
    int end;             // 0 at I, 1 at J
};

// Bars that can share a material and a section.
using SectionKey = std::tuple<double, double, double, double, double>; // A, J, E, normal x, y

} // namespace

// Tries ever shorter forms until one fits the field; an empty result means that none does, which
// ValueCheck::writable turns into a refusal.
std::string ccxNumber(double v) {
    if (!std::isfinite(v))
        return {};
    // Negative zero ends here too and is written without its sign.
    if (v == 0)
        return "0";
    const std::string shortest = toChars(v, std::chars_format::general);
    if (shortest.size() <= kFieldWidth)
        return shortest;
    // Dropping the point can save the one character needed: -1.2345678901234e-100 takes 21,
    // -12345678901234e-113 takes 20, and no digit is lost.
    const std::string whole = wholeMantissa(toChars(v, std::chars_format::scientific));
    if (whole.size() <= kFieldWidth)
        return whole;
    // Fifteen digits, within 5e-15 of v. Near the largest double, rounded up they read as
    // infinity; cut, they stay within 1e-14.
    std::string cut = toChars(v, std::chars_format::scientific, 16);
    // 17 digits are written and the last two erased, leaving 14 after the point. The largest
    // double, 1.7976931348623157e+308, becomes 1.79769313486231e+308, while rounding would give
    // ...232 and overflow.
    const std::size_t point = cut.find('.');
    cut.erase(point + 15, cut.find('e') - point - 15);
    for (const std::string &text :
         {toChars(v, std::chars_format::general, 15),
          wholeMantissa(toChars(v, std::chars_format::scientific, 14)), wholeMantissa(cut)})
        if (text.size() <= kFieldWidth && readsBack(text, v, 1e-14))
            return text;
    // Reached, for example, by -1.23456789012345e-86: with the point it takes 21 characters, and
    // as -123456789012345e-100 it takes 21 as well.
    return {};
}

CcxRefusal writeCcxInput(std::ostream &out, const FrameInput &in) {
    const std::size_t nodes = std::min(in.X.size(), in.Y.size());
    const auto invalid = [](std::string message) {
        return CcxRefusal{CcxRefusal::Kind::InvalidModel, std::move(message)};
    };
    // Every later loop turns NI and NJ into indices without checking, so bad node numbers have to
    // be refused here. TipElem says which ends are released: 1 none, 2 the one at J, 3 both.
    for (std::size_t e = 0; e < in.elements.size(); ++e) {
        const FrameElement &el = in.elements[e];
        if (el.NI < 1 || el.NJ < 1 || std::size_t(el.NI) > nodes || std::size_t(el.NJ) > nodes ||
            el.TipElem < 1 || el.TipElem > 3)
            return invalid(elementName(e) + " is not a bar of the model");
    }
    ValueCheck refusal;

    // Coordinates, rounded against the extent (halved, which cannot overflow).
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    // The file is written in double.
    std::vector<double> X(nodes), Y(nodes);
    for (std::size_t n = 0; n < nodes; ++n) {
        X[n] = double(in.X[n]);
        Y[n] = double(in.Y[n]);
        if (!refusal.finite(X[n], [n] { return nodeName(n) + ": X"; }) ||
            !refusal.finite(Y[n], [n] { return nodeName(n) + ": Y"; }))
            return refusal.take();
        xMin = n == 0 ? X[n] : std::min(xMin, X[n]);
        xMax = n == 0 ? X[n] : std::max(xMax, X[n]);
        yMin = n == 0 ? Y[n] : std::min(yMin, Y[n]);
        yMax = n == 0 ? Y[n] : std::max(yMax, Y[n]);
    }
    const double halfExtent = std::max(xMax / 2 - xMin / 2, yMax / 2 - yMin / 2);
    // This is kRoundOff times the full extent: a model 10 wide loses coordinates below 1e-12. The
    // small factors are multiplied first, so doubling the half extent cannot overflow.
    const double lengthThreshold = 2 * kRoundOff * halfExtent;
    for (std::size_t n = 0; n < nodes; ++n) {
        // Needs a second loop, because the threshold is known only once every node has been seen.
        X[n] = roundOff(X[n], lengthThreshold);
        Y[n] = roundOff(Y[n], lengthThreshold);
        if (!refusal.writable(X[n], [n] { return nodeName(n) + ": X"; }) ||
            !refusal.writable(Y[n], [n] { return nodeName(n) + ": Y"; }))
            return refusal.take();
    }

    // For each node, the bar ends that meet there and how many of them are rigidly joined;
    // rotationFixed is worked out from the two.
    std::vector<int> rigidEnds(nodes, 0), ends(nodes, 0);
    std::vector<double> lengths(in.elements.size());
    std::map<SectionKey, std::vector<std::size_t>> sections;
    for (std::size_t e = 0; e < in.elements.size(); ++e) {
        const FrameElement &el = in.elements[e];
        const std::size_t i = std::size_t(el.NI) - 1, j = std::size_t(el.NJ) - 1;
        // Lengths and directions come from the rounded coordinates, the ones written to the file.
        // Nodes that differ only by round-off coincide here, and a bar between them is refused as
        // having no length.
        const double dx = X[j] - X[i], dy = Y[j] - Y[i];
        const double length = std::hypot(dx, dy);
        if (!refusal.finite(length, [e] { return elementName(e) + ": its length"; }))
            return refusal.take();
        if (!(length > 0))
            return invalid(elementName(e) + " has no length");
        lengths[e] = length;
        ++ends[i];
        ++ends[j];
        rigidEnds[i] += el.TipElem == 3 ? 0 : 1;
        rigidEnds[j] += el.TipElem == 1 ? 1 : 0;
        if (!refusal.writable(el.A, [e] { return elementName(e) + ": A"; }) ||
            !refusal.writable(el.J, [e] { return elementName(e) + ": J"; }) ||
            !refusal.writable(el.E, [e] { return elementName(e) + ": E"; }) ||
            !refusal.finite(el.Qx, [e] { return elementName(e) + ": Qx"; }) ||
            !refusal.finite(el.Qy, [e] { return elementName(e) + ": Qy"; }))
            return refusal.take();
        // The normal is the bar's direction turned a quarter to the left, so a bar along X has (0,
        // 1). Rounding clears tiny components, so that parallel bars can get the same key.
        const double nx = roundOff(-dy / length, kRoundOff), ny = roundOff(dx / length, kRoundOff);
        if (!refusal.writable(nx, [e] { return elementName(e) + ": its normal's X"; }) ||
            !refusal.writable(ny, [e] { return elementName(e) + ": its normal's Y"; }))
            return refusal.take();
        // The key is compared exactly, without tolerance. The checks above have already refused
        // NaN, which would break the map's ordering.
        sections[{el.A, el.J, el.E, nx, ny}].push_back(e);
    }

    // Filled in the map's order and read back by position when the sections are written, so the
    // map must not change in between.
    std::vector<double> shearFactors;
    for (const auto &[key, members] : sections) {
        const auto [A, J, E, nx, ny] = key;
        // A section has one shear factor for all its bars. The shortest bar needs the largest
        // factor, and with it the longer ones stay below kShearRatio as well.
        std::size_t shortest = members.front();
        for (const std::size_t e : members)
            if (lengths[e] < lengths[shortest])
                shortest = e;
        const double l = lengths[shortest];
        // With A = 0.01, J = 1e-5 and l = 2 this is 3.12e8 * 0.001 / 4 = 78000. Dividing by l
        // twice avoids squaring it, which could overflow or underflow. A section without positive
        // E, A and J gets the plain factor 1.
        const double factor =
            E > 0 && A > 0 && J > 0 ? 24 * (1 + kPoisson) / kShearRatio * (J / A) / l / l : 1.0;
        // CalculiX makes k G A of it, the section's stiffest term, 1e7 times the bending's.
        const double shearStiffness = factor * (E / (2 * (1 + kPoisson))) * A;
        const auto ofSection = [shortest](const char *value) {
            return [shortest, value] {
                return elementName(shortest) + ": the " + value + " of its section";
            };
        };
        if (!refusal.writable(factor, ofSection("shear factor")) ||
            !refusal.finite(shearStiffness, ofSection("shear stiffness k G A")))
            return refusal.take();
        shearFactors.push_back(factor);
    }

    // Prescribed displacements; a rotation where every bar is released is fixed already.
    std::vector<std::uint8_t> rotationFixed(nodes, 0);
    // When all ends at a node are released, the bars turn their own nodes and nothing resists the
    // original node's rotation, so it is held at 0. A node without bars is not included.
    for (std::size_t n = 0; n < nodes; ++n)
        rotationFixed[n] = ends[n] > 0 && rigidEnds[n] == 0;
    std::vector<std::tuple<std::int64_t, int, double>> prescribed; // node, dof, value
    for (const auto &[code, value] : in.supports) {
        const std::int64_t node = dofNode(code);
        if (node < 1 || std::size_t(node) > nodes)
            return invalid("prescribed displacement code " + std::to_string(code) +
                           " is not in the model");
        const int d = dofDirection(code);
        // Direction 0 of a code is the rotation, CalculiX's degree of freedom 6; 1 and 2 are the
        // same in both.
        const int dof = d == 0 ? 6 : d;
        // The rotation is already held at 0 by its own *BOUNDARY line, so a prescribed one is
        // dropped rather than given twice.
        if (dof == 6 && rotationFixed[std::size_t(node) - 1])
            continue;
        // Displacements are measured against the model's extent; a rotation has no length to
        // compare with and uses kRoundOff itself.
        const double rounded = roundOff(value, dof == 6 ? kRoundOff : lengthThreshold);
        if (!refusal.writable(rounded, [node, dof] {
                return nodeName(std::size_t(node) - 1) + ": the prescribed " + freedomName(dof);
            }))
            return refusal.take();
        prescribed.emplace_back(node, dof, rounded);
    }

    // Released ends get nodes of their own, numbered after the model's.
    std::size_t next = nodes + 1;
    std::vector<std::array<std::size_t, 2>> elementNodes(in.elements.size());
    std::vector<std::pair<std::size_t, std::size_t>> ties; // (own node, original)
    for (std::size_t e = 0; e < in.elements.size(); ++e) {
        const FrameElement &el = in.elements[e];
        elementNodes[e] = {std::size_t(el.NI), std::size_t(el.NJ)};
        const bool released[2] = {el.TipElem == 3, el.TipElem != 1};
        for (int end = 0; end < 2; ++end)
            if (released[end]) {
                // The tie has to be recorded before elementNodes is overwritten, while the entry
                // still names the original node.
                ties.emplace_back(next, elementNodes[e][std::size_t(end)]);
                elementNodes[e][std::size_t(end)] = next++;
            }
    }

    // Marks a load given directly at a node; no element index can reach this value.
    constexpr std::size_t nodal = std::numeric_limits<std::size_t>::max();
    std::vector<Load> loads;
    const auto nodeLoadName = [&loads](std::size_t k) {
        const Load &load = loads[k];
        if (load.element == nodal)
            return nodeName(load.node - 1) + ": load " + loadName(load.dof);
        return elementName(load.element) + ": the nodal " + loadName(load.dof) + " at " +
               (load.end == 0 ? "I" : "J") + " of its distributed load";
    };
    for (std::size_t n = 0; n < nodes; ++n)
        for (int d = 0; d < 3; ++d) {
            // Nagr may be shorter than three entries per node; what is absent counts as 0.
            const double load =
                3 * n + std::size_t(d) < in.Nagr.size() ? in.Nagr[3 * n + std::size_t(d)] : 0;
            // NaN differs from 0, so it is kept here and refused by the finiteness check below.
            if (load != 0)
                loads.push_back({n + 1, d == 2 ? 6 : d + 1, load, nodal, 0});
        }
    for (std::size_t e = 0; e < in.elements.size(); ++e) {
        const FrameElement &el = in.elements[e];
        if (el.Qx == 0 && el.Qy == 0)
            continue;
        const std::size_t i = std::size_t(el.NI) - 1, j = std::size_t(el.NJ) - 1;
        const double L = lengths[e];
        const double c = (X[j] - X[i]) / L, sn = (Y[j] - Y[i]) / L;
        // Local (along, across) to global: x = c along - s across, y = s along + c across.
        const double fx = (c * el.Qx - sn * el.Qy) * (L / 2),
                     fy = (sn * el.Qx + c * el.Qy) * (L / 2);
        const double m = el.Qy * L / 12 * L;
        for (int end = 0; end < 2; ++end) {
            // At a released end this is the bar's own node, so the moment acts on that bar alone,
            // while the tie passes the forces on to the joint.
            const std::size_t node = elementNodes[e][std::size_t(end)];
            loads.push_back({node, 1, fx, e, end});
            loads.push_back({node, 2, fy, e, end});
            loads.push_back({node, 6, end == 0 ? m : -m, e, end});
        }
    }
    double largestForce = 0, largestMoment = 0;
    for (std::size_t k = 0; k < loads.size(); ++k) {
        // Has to come before the thresholds: a single infinite load would make them infinite and
        // round every finite load to 0.
        if (!refusal.finite(loads[k].value, [&nodeLoadName, k] { return nodeLoadName(k); }))
            return refusal.take();
        double &largest = loads[k].dof == 6 ? largestMoment : largestForce;
        largest = std::max(largest, std::abs(loads[k].value));
    }
    const double forceThreshold = kRoundOff * largestForce;
    // Moments also carry the round-off of forces times distances. A largest force of 1000 on an
    // extent of 10 gives a threshold of at least 1e-9, however small the moments are.
    const double momentThreshold =
        std::max(kRoundOff * largestMoment, kRoundOff * largestForce * 2 * halfExtent);
    for (std::size_t k = 0; k < loads.size(); ++k) {
        Load &load = loads[k];
        load.value = roundOff(load.value, load.dof == 6 ? momentThreshold : forceThreshold);
        if (!refusal.writable(load.value, [&nodeLoadName, k] { return nodeLoadName(k); }))
            return refusal.take();
    }

    // Every value is writable from here on.
    std::ostringstream text;
    const auto num = ccxNumber;
    text << "*HEADING\nPlane frame exported by strovik\n";
    text << "*NODE,NSET=NORIG\n";
    for (std::size_t n = 0; n < nodes; ++n)
        text << n + 1 << ", " << num(X[n]) << ", " << num(Y[n]) << ", 0\n";
    if (!ties.empty()) {
        text << "*NODE,NSET=NHINGE\n";
        // An own node lies exactly on its original, so the bar keeps its length and direction.
        for (const auto &[own, original] : ties)
            text << own << ", " << num(X[original - 1]) << ", " << num(Y[original - 1]) << ", 0\n";
    }
    // Holds the original and the added nodes together, for the out-of-plane restraint below; the
    // results are printed for NORIG alone.
    text << "*NSET,NSET=NEVERY\nNORIG\n";
    if (!ties.empty())
        text << "NHINGE\n";

    text << "*USER ELEMENT,TYPE=U1,NODES=2,INTEGRATION POINTS=2,MAXDOF=6\n";
    std::size_t s = 0;
    for (const auto &[key, members] : sections) {
        ++s;
        text << "*ELEMENT,TYPE=U1,ELSET=B" << s << "\n";
        for (const std::size_t e : members)
            text << e + 1 << ", " << elementNodes[e][0] << ", " << elementNodes[e][1] << "\n";
    }
    text << "*ELSET,ELSET=EALL\n";
    for (std::size_t k = 1; k <= sections.size(); ++k)
        text << "B" << k << "\n";
    s = 0;
    for (const auto &[key, members] : sections) {
        const auto [A, J, E, nx, ny] = key;
        // The factor is read at s before the increment, which leaves s as the number of this
        // section's set, the same as in the *ELEMENT loop.
        const double factor = shearFactors[s++];
        text << "*MATERIAL,NAME=M" << s << "\n*ELASTIC\n"
             << num(E) << ", " << num(kPoisson) << "\n";
        text << "*BEAM SECTION,ELSET=B" << s << ",MATERIAL=M" << s << ",SECTION=GENERAL\n";
        // J is given for both bending axes with no product term between them; bending out of the
        // plane is held by the *BOUNDARY line for 3 to 5.
        text << num(A) << ", " << num(J) << ", 0, " << num(J) << ", " << num(factor) << "\n";
        text << num(nx) << ", " << num(ny) << ", 0\n";
    }

    // Each equation says own minus original equals 0, for X and Y. Rotation 6 gets none, and that
    // is what makes the end a hinge.
    if (!ties.empty()) {
        text << "*EQUATION\n";
        for (const auto &[own, original] : ties)
            for (int dof = 1; dof <= 2; ++dof)
                text << "2\n"
                     << own << ", " << dof << ", 1, " << original << ", " << dof << ", -1\n";
    }

    // Holds the movement along Z and the rotations about X and Y at every node, which keeps the
    // frame in its plane.
    text << "*BOUNDARY\nNEVERY, 3, 5, 0\n";
    for (std::size_t n = 0; n < nodes; ++n)
        if (rotationFixed[n])
            text << n + 1 << ", 6, 6, 0\n";
    for (const auto &[node, dof, value] : prescribed)
        text << node << ", " << dof << ", " << dof << ", " << num(value) << "\n";

    text << "*STEP\n*STATIC\n*CLOAD\n";
    // A nodal load that was rounded to 0 is left out, while the loads that stand for a distributed
    // one are written even when 0.
    for (const Load &load : loads)
        if (load.value != 0 || load.element != nodal)
            text << load.node << ", " << load.dof << ", " << num(load.value) << "\n";
    text << "*NODE PRINT,NSET=NORIG\nU\n*EL PRINT,ELSET=EALL\nS\n*END STEP\n";
    out << text.str();
    return {};
}

} // namespace strovik
