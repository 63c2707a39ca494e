#include "analysis/ccxexport.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <tuple>
#include <vector>

namespace strovik {

namespace {

constexpr double kPoisson = 0.3;
constexpr double kShearRatio = 1e-7;

std::string num(double v) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.17g", v);
    return buffer;
}

// Bars that can share a material and a section.
using SectionKey = std::tuple<double, double, double, double, double>; // A, J, E, normal x, y

} // namespace

std::string writeCcxInput(std::ostream &out, const FrameInput &in) {
    const std::size_t nodes = std::min(in.X.size(), in.Y.size());
    std::vector<int> rigidEnds(nodes, 0), ends(nodes, 0);
    for (std::size_t e = 0; e < in.elements.size(); ++e) {
        const FrameElement &el = in.elements[e];
        if (el.NI < 1 || el.NJ < 1 || std::size_t(el.NI) > nodes || std::size_t(el.NJ) > nodes ||
            el.TipElem < 1 || el.TipElem > 3)
            return "element " + std::to_string(e + 1) + " is not a bar of the model";
        const std::size_t i = std::size_t(el.NI) - 1, j = std::size_t(el.NJ) - 1;
        if (!(std::hypot(in.X[j] - in.X[i], in.Y[j] - in.Y[i]) > 0))
            return "element " + std::to_string(e + 1) + " has no length";
        ++ends[i];
        ++ends[j];
        rigidEnds[i] += el.TipElem == 3 ? 0 : 1;
        rigidEnds[j] += el.TipElem == 1 ? 1 : 0;
    }

    out << "*HEADING\nPlane frame exported by strovik\n";
    out << "*NODE,NSET=NORIG\n";
    for (std::size_t n = 0; n < nodes; ++n)
        out << n + 1 << ", " << num(in.X[n]) << ", " << num(in.Y[n]) << ", 0\n";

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
                ties.emplace_back(next, elementNodes[e][std::size_t(end)]);
                elementNodes[e][std::size_t(end)] = next++;
            }
    }
    if (!ties.empty()) {
        out << "*NODE,NSET=NHINGE\n";
        for (const auto &[own, original] : ties)
            out << own << ", " << num(in.X[original - 1]) << ", " << num(in.Y[original - 1])
                << ", 0\n";
    }
    out << "*NSET,NSET=NEVERY\nNORIG\n";
    if (!ties.empty())
        out << "NHINGE\n";

    out << "*USER ELEMENT,TYPE=U1,NODES=2,INTEGRATION POINTS=2,MAXDOF=6\n";
    std::map<SectionKey, std::vector<std::size_t>> sections;
    std::vector<double> lengths(in.elements.size());
    for (std::size_t e = 0; e < in.elements.size(); ++e) {
        const FrameElement &el = in.elements[e];
        const std::size_t i = std::size_t(el.NI) - 1, j = std::size_t(el.NJ) - 1;
        const double dx = in.X[j] - in.X[i], dy = in.Y[j] - in.Y[i];
        const double length = std::hypot(dx, dy);
        lengths[e] = length;
        sections[{el.A, el.J, el.E, -dy / length, dx / length}].push_back(e);
    }
    std::size_t s = 0;
    for (const auto &[key, members] : sections) {
        ++s;
        out << "*ELEMENT,TYPE=U1,ELSET=B" << s << "\n";
        for (const std::size_t e : members)
            out << e + 1 << ", " << elementNodes[e][0] << ", " << elementNodes[e][1] << "\n";
    }
    out << "*ELSET,ELSET=EALL\n";
    for (std::size_t k = 1; k <= sections.size(); ++k)
        out << "B" << k << "\n";
    s = 0;
    for (const auto &[key, members] : sections) {
        ++s;
        const auto [A, J, E, nx, ny] = key;
        double shortest = lengths[members.front()];
        for (const std::size_t e : members)
            shortest = std::min(shortest, lengths[e]);
        const double G = E / (2 * (1 + kPoisson));
        const double factor =
            G * A > 0 && J > 0 ? 12 * E * J / (G * A * shortest * shortest * kShearRatio) : 1.0;
        out << "*MATERIAL,NAME=M" << s << "\n*ELASTIC\n" << num(E) << ", " << num(kPoisson) << "\n";
        out << "*BEAM SECTION,ELSET=B" << s << ",MATERIAL=M" << s << ",SECTION=GENERAL\n";
        out << num(A) << ", " << num(J) << ", 0, " << num(J) << ", " << num(factor) << "\n";
        out << num(nx) << ", " << num(ny) << ", 0\n";
    }

    if (!ties.empty()) {
        out << "*EQUATION\n";
        for (const auto &[own, original] : ties)
            for (int dof = 1; dof <= 2; ++dof)
                out << "2\n"
                    << own << ", " << dof << ", 1, " << original << ", " << dof << ", -1\n";
    }

    out << "*BOUNDARY\nNEVERY, 3, 5, 0\n";
    std::vector<std::uint8_t> rotationFixed(nodes, 0);
    for (std::size_t n = 0; n < nodes; ++n)
        if (ends[n] > 0 && rigidEnds[n] == 0) {
            out << n + 1 << ", 6, 6, 0\n";
            rotationFixed[n] = 1;
        }
    for (const auto &[code, value] : in.supports) {
        const std::int64_t node = dofNode(code);
        if (node < 1 || std::size_t(node) > nodes)
            return "prescribed displacement code " + std::to_string(code) + " is not in the model";
        const int d = dofDirection(code);
        const int dof = d == 0 ? 6 : d;
        if (dof == 6 && rotationFixed[std::size_t(node) - 1])
            continue;
        out << node << ", " << dof << ", " << dof << ", " << num(value) << "\n";
    }

    out << "*STEP\n*STATIC\n*CLOAD\n";
    for (std::size_t n = 0; n < nodes; ++n)
        for (int d = 0; d < 3; ++d) {
            const double load =
                3 * n + std::size_t(d) < in.Nagr.size() ? in.Nagr[3 * n + std::size_t(d)] : 0;
            if (load != 0)
                out << n + 1 << ", " << (d == 2 ? 6 : d + 1) << ", " << num(load) << "\n";
        }
    for (std::size_t e = 0; e < in.elements.size(); ++e) {
        const FrameElement &el = in.elements[e];
        if (el.Qx == 0 && el.Qy == 0)
            continue;
        const std::size_t i = std::size_t(el.NI) - 1, j = std::size_t(el.NJ) - 1;
        const double L = lengths[e];
        const double c = (in.X[j] - in.X[i]) / L, sn = (in.Y[j] - in.Y[i]) / L;
        // Local (along, across) to global: x = c along - s across, y = s along + c across.
        const double fx = (c * el.Qx - sn * el.Qy) * L / 2, fy = (sn * el.Qx + c * el.Qy) * L / 2;
        const double m = el.Qy * L * L / 12;
        for (int end = 0; end < 2; ++end) {
            const std::size_t node = elementNodes[e][std::size_t(end)];
            out << node << ", 1, " << num(fx) << "\n" << node << ", 2, " << num(fy) << "\n";
            out << node << ", 6, " << num(end == 0 ? m : -m) << "\n";
        }
    }
    out << "*NODE PRINT,NSET=NORIG\nU\n*EL PRINT,ELSET=EALL\nS\n*END STEP\n";
    return {};
}

} // namespace strovik
