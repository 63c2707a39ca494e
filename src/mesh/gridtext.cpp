/*
 * Turns the values of a rectangular frame into project file lines and decides beforehand whether
 * they can give a usable file. The caller gets the sizes from setkaCounts, tests them with
 * fitsProjectFile and then the values with setkaValueProblem; the message functions put a refusal
 * into words. setkaLines repeats none of these tests, so it must come last. Numbers and counts are
 * worked out in 64 bits, so that large 32-bit input is refused by its true size and does not wrap.
 */
#include "mesh/gridtext.h"

#include "model/numbertext.h"
#include "model/projectlines.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>

namespace strovik {

namespace {

// Node numbers and degree-of-freedom codes are 64-bit: N0 may be any 32-bit number, and 3h of a
// large one does not fit 32 bits.
std::int64_t nodeNumber(const SetkaParameters &p, std::int64_t layer, std::int64_t column) {
    // Layers and columns count from 1, and numbers run along a layer before moving up to the next.
    // With N0 = 1 and NX = 11, column 1 of layer 2 is 1 - 1 + 1 * 11 + 1 = 12.
    return std::int64_t(p.N0) - 1 + (layer - 1) * p.NX + column;
}

std::string elementLine(std::int64_t first, std::int64_t second) {
    char buffer[64];
    // The width 5 is a minimum: a longer number widens the line and is not cut. Two 20-character
    // numbers make 54 characters, which the buffer holds.
    std::snprintf(buffer, sizeof buffer, " %5" PRId64 "  %5" PRId64 "     1   1 ", first, second);
    return buffer;
}

// A component held at zero. (Appended piece by piece: " " + text inserts at the front, and GCC 12
// then warns falsely of overlapping copies.)
std::string fixedComponentLine(std::int64_t code) {
    std::string line(1, ' ');
    line += std::to_string(code);
    line += "  0 ";
    return line;
}

// The coordinate is worked out in extended precision and then rounded to a 64-bit float, as the
// generator keeps its values, before it is written.
std::string coordinateText(double origin, std::int64_t steps, double step) {
    const Real exact = Real(origin) + Real(steps) * Real(step);
    return ChisloToStr(Real(double(exact)));
}

} // namespace

SetkaCounts setkaCounts(std::int32_t nx, std::int32_t ny, bool raskos) {
    // Both must be at least 2; y - 1 would wrap at 0. Each step up to the next layer adds x
    // vertical bars, x - 1 horizontal ones and, with braces, x - 1 more: 3x - 2. For 11 x 12 with
    // braces that is 11 * 31 = 341 elements, 132 nodes and 33 displacements.
    const std::uint64_t x = std::uint64_t(nx);
    const std::uint64_t y = std::uint64_t(ny);
    SetkaCounts counts;
    counts.nodes = x * y;
    counts.elements = (y - 1) * (raskos ? 3 * x - 2 : 2 * x - 1);
    counts.displacements = 3 * x;
    return counts;
}

bool fitsProjectFile(const SetkaCounts &counts) {
    // Nodes alone do not decide: 150 x 150 has 22500 of them, but with braces 149 * 448 = 66752
    // elements, which is refused; without braces 149 * 299 = 44551 passes.
    return counts.nodes <= kMaxProjectFileCount && counts.elements <= kMaxProjectFileCount &&
           counts.displacements <= kMaxProjectFileCount;
}

std::string tooLargeMessage(const SetkaCounts &counts) {
    return "Сетка не помещается в файл данных: узлов " + std::to_string(counts.nodes) +
           ", элементов " + std::to_string(counts.elements) + ", закрепленных перемещений " +
           std::to_string(counts.displacements) + " (допускается не более " +
           std::to_string(kMaxProjectFileCount) + ").";
}

namespace {

struct NumberRange {
    std::int64_t firstNode, lastNode;
};

NumberRange numberRange(const SetkaParameters &p) {
    // Both ends belong to the range. NX is widened before the multiplication, since the product
    // could overflow 32 bits.
    return {p.N0, std::int64_t(p.N0) - 1 + std::int64_t(p.NX) * p.NY};
}

// The last column's or layer's coordinate is the one furthest from the first: the others lie
// between, so when both ends are finite every coordinate is.
bool coordinateEndsFinite(double origin, std::int32_t count, double step) {
    // Narrowing to double, as coordinateText does, turns a sum beyond its range into infinity.
    // Origin 0, step 1E308 and 3 columns end at 2E308 and fail, though origin and step are finite.
    return std::isfinite(origin) && std::isfinite(step) &&
           std::isfinite(double(Real(origin) + Real(count - 1) * Real(step)));
}

} // namespace

SetkaValueProblem setkaValueProblem(const SetkaParameters &p) {
    const NumberRange r = numberRange(p);
    // With 132 nodes, N0 = 65404 ends at 65535 and passes; 65405 is refused.
    if (r.firstNode < 1 || r.lastNode > std::int64_t(kMaxProjectFileCount))
        return SetkaValueProblem::NodeNumbersOutOfRange;
    if (!coordinateEndsFinite(p.X0, p.NX, p.DX) || !coordinateEndsFinite(p.Y0, p.NY, p.DY))
        return SetkaValueProblem::CoordinatesTooLarge;
    // A negative step passes: it lays the columns towards smaller X.
    if (p.DX == 0)
        return SetkaValueProblem::ZeroStepX;
    if (p.DY == 0)
        return SetkaValueProblem::ZeroStepY;
    // Negating the comparison also refuses NaN, for which > is false.
    if (!(p.A > 0))
        return SetkaValueProblem::AreaNotPositive;
    if (!(p.J > 0))
        return SetkaValueProblem::InertiaNotPositive;
    if (!(p.E > 0))
        return SetkaValueProblem::ModulusNotPositive;
    return SetkaValueProblem::None;
}

namespace {

// A value as the message quotes it: as few digits as tell it.
std::string quoted(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

} // namespace

std::string valueProblemMessage(const SetkaParameters &p, SetkaValueProblem problem) {
    switch (problem) {
    case SetkaValueProblem::NodeNumbersOutOfRange: {
        const NumberRange r = numberRange(p);
        return "Номера узлов сетки должны быть от 1 до 65535, а получаются узлы " +
               std::to_string(r.firstNode) + " - " + std::to_string(r.lastNode) +
               ". Измените начальный № узла.";
    }
    case SetkaValueProblem::CoordinatesTooLarge:
        return "Координаты узлов сетки не помещаются в файл данных (допускается не более "
               "1.7976931E308 по модулю). Уменьшите начальные координаты или шаги узлов.";
    case SetkaValueProblem::ZeroStepX:
        return "Шаг узлов по оси Х не может быть равен 0: стержни вышли бы нулевой длины.";
    case SetkaValueProblem::ZeroStepY:
        return "Шаг узлов по оси Y не может быть равен 0: стержни вышли бы нулевой длины.";
    case SetkaValueProblem::AreaNotPositive:
        return "Площадь поп. сечения должна быть больше 0, а читается как " + quoted(p.A) + ".";
    case SetkaValueProblem::InertiaNotPositive:
        return "Момент инерции J должен быть больше 0, а читается как " + quoted(p.J) + ".";
    case SetkaValueProblem::ModulusNotPositive:
        return "Модуль E должен быть больше 0, а читается как " + quoted(p.E) + ".";
    case SetkaValueProblem::None:
        break;
    }
    // Reached for None, which gives an empty text.
    return {};
}

std::string valueProblemCommandLineText(const SetkaParameters &p, SetkaValueProblem problem) {
    switch (problem) {
    case SetkaValueProblem::NodeNumbersOutOfRange: {
        const NumberRange r = numberRange(p);
        return "--n0: the grid's node numbers must be 1 to 65535, not " +
               std::to_string(r.firstNode) + " to " + std::to_string(r.lastNode);
    }
    case SetkaValueProblem::CoordinatesTooLarge:
        return "the grid's coordinates do not fit a project file (at most 1.7976931E308 in "
               "magnitude)";
    case SetkaValueProblem::ZeroStepX:
        return "--dx: the step between nodes must not be 0 (the bars would have no length)";
    case SetkaValueProblem::ZeroStepY:
        return "--dy: the step between layers must not be 0 (the bars would have no length)";
    case SetkaValueProblem::AreaNotPositive:
        return "--a: A must be greater than 0, not " + quoted(p.A);
    case SetkaValueProblem::InertiaNotPositive:
        return "--j: J must be greater than 0, not " + quoted(p.J);
    case SetkaValueProblem::ModulusNotPositive:
        return "--e: E must be greater than 0, not " + quoted(p.E);
    case SetkaValueProblem::None:
        break;
    }
    return {};
}

std::vector<std::string> setkaLines(const SetkaParameters &p) {
    const SetkaCounts counts = setkaCounts(p.NX, p.NY, p.raskos);
    std::vector<std::string> lines;
    // Six heading lines, one line per displacement and node, and two per element (its ends and its
    // stiffness): 6 + 33 + 132 + 682 = 853 for the default values.
    lines.reserve(6 + counts.displacements + counts.nodes + 2 * counts.elements);

    lines.push_back(" " + std::to_string(p.NX) + " 1  0");
    lines.push_back(" Данные генерированы программой \"Сетка\" ");
    // The element count is known only once the elements are listed; its line waits here.
    const std::size_t elementCountLine = lines.size();
    lines.emplace_back();
    lines.push_back(countLine(counts.nodes));
    lines.push_back(" 1 ");
    lines.push_back(countLine(counts.displacements));

    // Node h owns the codes 3h - 2 to 3h, so node 11 gives 31, 32 and 33.
    for (std::int64_t h = p.N0; h < std::int64_t(p.N0) + p.NX; ++h)
        for (std::int64_t code = 3 * h - 2; code <= 3 * h; ++code)
            lines.push_back(fixedComponentLine(code));

    // Every layer repeats the same column abscissas, so each is written once.
    std::vector<std::string> xTexts;
    xTexts.reserve(std::size_t(p.NX));
    for (std::int64_t c = 1; c <= p.NX; ++c)
        xTexts.push_back(coordinateText(p.X0, c - 1, p.DX));
    // The node lines carry no number, so they must come in the order nodeNumber counts in: layer
    // by layer, and by column within a layer.
    for (std::int64_t layer = 1; layer <= p.NY; ++layer) {
        const std::string y = coordinateText(p.Y0, layer - 1, p.DY);
        for (const std::string &x : xTexts)
            lines.push_back("  " + x + "  " + y + "  0   0   0 ");
    }

    std::uint64_t m = 0;
    auto addElement = [&](std::int64_t first, std::int64_t second) {
        lines.push_back(elementLine(first, second));
        ++m;
    };
    // With 11 columns from node 1, the first pass lists verticals 1-12 to 11-22, horizontals 12-13
    // to 21-22 and braces 1-13 to 10-22. Horizontals are taken at layer + 1, which leaves the
    // bottom layer without them.
    for (std::int64_t layer = 1; layer < p.NY; ++layer) {
        for (std::int64_t c = 1; c <= p.NX; ++c)
            addElement(nodeNumber(p, layer, c), nodeNumber(p, layer + 1, c));
        for (std::int64_t c = 1; c < p.NX; ++c)
            addElement(nodeNumber(p, layer + 1, c), nodeNumber(p, layer + 1, c + 1));
        if (p.raskos)
            for (std::int64_t c = 1; c < p.NX; ++c)
                addElement(nodeNumber(p, layer, c), nodeNumber(p, layer + 1, c + 1));
    }

    // One copy per element. addElement counted m while listing the bars, so this block and the
    // element count agree with them.
    const std::string stiffness = " 1 " + stiffnessValues(p.A, p.J, p.E);
    lines.insert(lines.end(), m, stiffness);

    lines[elementCountLine] = countLine(m);
    return lines;
}

} // namespace strovik
