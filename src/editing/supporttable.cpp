/*
 * Converts rows of supports into support records plus a flat list of prescribed displacements, and
 * records back into text. A displacement cell with a question mark is a free component, stored as
 * kNotPrescribed; other cells hold a value, with the rotation in degrees on screen and in radians
 * in the model. ProverkaOpor has to accept the grid before PerenosOpor, which orders the supports
 * by node, fills arOpor, NZ and PER in one pass and then rewrites the rows in the new order.
 */
#include "editing/supporttable.h"

#include "model/typedtext.h"

#include <algorithm>
#include <numbers>

namespace strovik {

namespace {
// The letter after "оси" is the Cyrillic Ha in the X title and the Latin Y in the Y title.
const char *const kTitles[kSupportColumns] = {" № узла", " по оси \u0425 (гориз.)",
                                              " по оси Y (верт.)", " Угол поворота (град.)"};

constexpr Real kPi = std::numbers::pi_v<Real>;

// A question mark anywhere in the text counts, so " ?" and "5?" are both free; callers therefore
// test this before reading a number.
bool isFree(const std::string &text) {
    return text.find('?') != std::string::npos;
}

// A prescribed-displacement code 3n - 2 + (d - 1), kept in 32 bits as the list holds it; a node
// number the check would have refused cannot overflow the arithmetic.
std::int32_t dofCode(std::int32_t node, int direction) {
    // Gives three consecutive codes per node, starting at 1: node 1 has 1, 2, 3 and node 4 has 10,
    // 11, 12.
    return std::int32_t(std::uint32_t(3 * std::int64_t(node) - 3 + direction));
}
} // namespace

void ZapolnOpor(TextGrid &grid, const Model &m, bool clear, char decimalSeparator) {
    for (int c = 0; c < kSupportColumns; ++c)
        grid.setCell(c, 0, kTitles[c]);
    if (clear || m.arOpor.empty()) {
        for (int r = 1; r <= m.NOpor; ++r)
            for (int c = 0; c < kSupportColumns; ++c)
                grid.setCell(c, r, "?");
        return;
    }
    // The mark of a free component is tested on the stored value, the rotation's in radians.
    auto shown = [decimalSeparator](Real stored, Real value) {
        // Two arguments are needed because of the rotation: the mark scaled by 180 / pi could stop
        // comparing equal to kNotPrescribed and would then be shown as an angle.
        return stored == kNotPrescribed ? std::string(kUnknown)
                                        : blankThen(cellNumber(value, decimalSeparator));
    };
    const std::size_t records = std::min<std::size_t>(m.NArOpor, m.arOpor.size());
    for (std::size_t k = 0; k < records; ++k) {
        const ZapOpor &z = m.arOpor[k];
        const int r = int(k + 1);
        grid.setCell(0, r, std::to_string(z.Uzel));
        grid.setCell(1, r, shown(z.PerX, z.PerX));
        grid.setCell(2, r, shown(z.PerY, z.PerY));
        grid.setCell(3, r, shown(z.PerUgol, z.PerUgol * 180 / kPi));
    }
}

void addSupportRow(TextGrid &grid, const ShowMessage &message) {
    const int r = appendRow(grid, message);
    if (r == 0)
        return;
    for (int c = 0; c < kSupportColumns; ++c)
        grid.setCell(c, r, kUnknown);
    grid.cursor = {0, r};
}

bool ProverkaOpor(TextGrid &grid, const Model &m, char decimalSeparator,
                  const ShowMessage &message, int &count) {
    // A wrong node number ends the check at once, and count then covers just the rows above it.
    count = 0;
    bool ok = true;
    for (int r = 1; r < grid.rowCount(); ++r) {
        const std::string &nodeText = grid.cell(0, r);
        const WholeNumberResult node = readWholeNumber(nodeText);
        if (!node.ok || node.value < 1 || node.value > m.NUzl) {
            message(std::to_string(r) + "-я опора: неверный номер узла \r\nошибка в " +
                    std::to_string(node.errorPosition) + "-й позиции записи номера:\r\n" +
                    nodeText + stopAtCell(grid, 0, r));
            return false;
        }
        for (int c = 1; c < kSupportColumns; ++c) {
            const std::string &text = grid.cell(c, r);
            if (isFree(text))
                continue;
            if (readDecimalNumber(text, decimalSeparator)) {
                ++count;
                continue;
            }
            // Every bad displacement is told; the cursor stays on the first.
            const TextGrid::Cursor first = grid.cursor;
            message(std::to_string(r) + "-я опора: неверно записано перемещение: \r\n" + text +
                    stopAtCell(grid, c, r));
            // stopAtCell has moved the cursor by now. At the first bad displacement ok is still
            // true and the new place stands; later ones put the saved place back, so errors in
            // rows 2 and 5 leave the cursor in row 2.
            if (!ok)
                grid.cursor = first;
            ok = false;
        }
    }
    // Their count is 16-bit, as every count is: more would wrap and lose displacements.
    if (ok && count > kMaxDataRows) {
        message(kTooManyPrescribedMessage + std::to_string(count) + ".");
        return false;
    }
    return ok;
}

std::string PerenosOpor(TextGrid &grid, Model &m, char decimalSeparator) {
    m.NOpor = dataRowsAsCount(grid);
    const std::size_t n = m.NOpor;
    m.arOpor.resize(n);
    m.NArOpor = m.NOpor;

    std::vector<std::int64_t> nodes(n);
    for (std::size_t i = 0; i < n; ++i)
        nodes[i] = wholeNumberOrZero(grid.cell(0, int(i + 1)));
    const std::vector<std::size_t> order = selectionSortOrder(nodes);

    // A first pass counts the entries so that NZ and PER can be sized before they are filled. It
    // uses the same isFree test as the filling pass; if the two differed, k could run past the end
    // of both lists.
    std::size_t prescribed = 0;
    for (int r = 1; r <= int(n); ++r)
        for (int c = 1; c < kSupportColumns; ++c)
            prescribed += isFree(grid.cell(c, r)) ? 0 : 1;
    // The narrowing relies on ProverkaOpor having refused more than kMaxDataRows displacements.
    m.NPer = Count(prescribed);
    m.NZ.resize(prescribed);
    m.PER.resize(prescribed);

    // Runs on across the supports and advances for prescribed components alone, so NZ[k] and
    // PER[k] describe the same displacement.
    std::size_t k = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const int r = int(order[i] + 1);
        const std::int32_t node = std::int32_t(nodes[order[i]]);
        ZapOpor &z = m.arOpor[i];
        z.Uzel = node;
        Real *const components[3] = {&z.PerX, &z.PerY, &z.PerUgol};
        for (int d = 1; d <= 3; ++d) {
            const std::string &text = grid.cell(d, r);
            if (isFree(text)) {
                *components[d - 1] = kNotPrescribed;
                continue;
            }
            Real value = decimalNumberOrZero(text, decimalSeparator);
            // Degrees become radians before the value goes to both the record and PER: 90 is
            // stored as about 1.5708.
            if (d == 3)
                value = value * kPi / 180;
            *components[d - 1] = value;
            // A displacement of 0 is still prescribed and gets an entry. Node 2 with X free, Y = 0
            // and a rotation of 90 adds codes 5 and 6 with the values 0 and about 1.5708.
            m.NZ[k] = dofCode(node, d);
            m.PER[k] = value;
            ++k;
        }
    }

    auto written = [decimalSeparator](Real stored, Real value) {
        return stored == kNotPrescribed ? std::string(kUnknown)
                                        : writtenBackNumber(value, decimalSeparator);
    };
    // Both passes have read the grid by now, so the sorted rows can replace the old ones without
    // losing a text still needed.
    for (std::size_t i = 0; i < n; ++i) {
        const ZapOpor &z = m.arOpor[i];
        const int r = int(i + 1);
        grid.setCell(0, r, blankThen(std::to_string(z.Uzel)));
        grid.setCell(1, r, written(z.PerX, z.PerX));
        grid.setCell(2, r, written(z.PerY, z.PerY));
        grid.setCell(3, r, written(z.PerUgol, z.PerUgol * 180 / kPi));
    }
    return std::to_string(m.NOpor);
}

} // namespace strovik
