/*
 * Carries the distributed loads between the model's Rasp records and the texts of a grid, in both
 * directions. Row 0 holds the titles, so record i stands in row i + 1, with Qy in column 1 and Qx
 * in column 2. ZapolnRaspr fills the grid, the user edits the texts, and ProverkaNagruz and
 * ProverkaRaspr read them before PerenosRaspr stores them. The transfer reports no errors of its
 * own, so the checks have to come first.
 */
#include "editing/loadtable.h"

#include "model/typedtext.h"

#include <algorithm>

namespace strovik {

namespace {
const char *const kTitles[kLoadColumns] = {" № элемента", " Нагрузка поперечная, Qy",
                                           " Нагрузка продольная, Qx"};

// With NElem = 5 the numbers 1 to 5 pass, 0 and 6 do not; with NElem = 0 nothing passes.
bool inElementCount(const WholeNumberResult &n, const Model &m) {
    return n.ok && n.value >= 1 && n.value <= m.NElem;
}
} // namespace

void ZapolnRaspr(TextGrid &grid, const Model &m, bool clear, char decimalSeparator) {
    for (int c = 0; c < kLoadColumns; ++c)
        grid.setCell(c, 0, kTitles[c]);
    if (clear)
        return;
    // Taking the smaller count keeps the loop inside Rasp: NRaspr = 5 with 3 records fills rows 1
    // to 3 and leaves the texts of rows 4 and 5 alone.
    const std::size_t records = std::min<std::size_t>(m.NRaspr, m.Rasp.size());
    for (std::size_t i = 0; i < records; ++i) {
        const ZapRaspr &z = m.Rasp[i];
        const int r = int(i + 1);
        grid.setCell(0, r, std::to_string(z.NomElem));
        grid.setCell(1, r, cellNumber(z.Qy, decimalSeparator));
        grid.setCell(2, r, cellNumber(z.Qx, decimalSeparator));
    }
}

void addLoadRow(TextGrid &grid, const ShowMessage &message) {
    const int r = appendRow(grid, message);
    // Row 0 is the title row, so 0 stands for no row added; going on would overwrite the titles.
    if (r == 0)
        return;
    grid.setCell(0, r, kUnknown);
    grid.setCell(1, r, kZero);
    grid.setCell(2, r, kZero);
    grid.cursor = {0, r};
}

bool ProverkaNagruz(TextGrid &grid, const Model &m, char decimalSeparator,
                    const ShowMessage &message) {
    for (int r = 1; r < grid.rowCount(); ++r) {
        const std::string row = std::to_string(r);
        const std::string &elementText = grid.cell(0, r);
        if (!inElementCount(readWholeNumber(elementText), m)) {
            message(elementText + "\r\n- Неверный № элемента в " + row + "-й строке списка" +
                    stopAtCell(grid, 0, r));
            return false;
        }
        Real loads[2] = {0, 0};
        for (int c = 1; c <= 2; ++c) {
            const std::string &text = grid.cell(c, r);
            const std::optional<Real> value = readDecimalNumber(text, decimalSeparator);
            if (!value) {
                message(text + "\r\n- Ошибка в формате числа (нагрузка) в " + row +
                        "-й строке списка" + stopAtCell(grid, c, r));
                return false;
            }
            loads[c - 1] = *value;
        }
        // One zero load is allowed, so the pair is judged after both cells are read: 0 and 5 pass,
        // 0 and 0 stop at column 1.
        if (loads[0] == 0 && loads[1] == 0) {
            message("Нагрузка отсутствует !!!" + stopAtCell(grid, 1, r));
            return false;
        }
    }
    return true;
}

bool ProverkaRaspr(TextGrid &grid, Model &m, char decimalSeparator,
                   const ShowMessage &message, std::string &countText) {
    m.NRaspr = dataRowsAsCount(grid);
    countText = blankThen(std::to_string(m.NRaspr));
    for (int i = 1; i <= m.NRaspr; ++i) {
        const std::string row = std::to_string(i);
        if (!inElementCount(readWholeNumber(grid.cell(0, i)), m)) {
            message("Неверный № элемента в " + row + "-й строке списка" + stopAtCell(grid, 0, i));
            return false;
        }
        // Tests the number format alone; a row with two zero loads is refused by ProverkaNagruz,
        // not here.
        for (const int c : {1, 2})
            if (!readDecimalNumber(grid.cell(c, i), decimalSeparator)) {
                message("Ошибка в нагрузке в " + row + "-й строке списка" + stopAtCell(grid, c, i));
                return false;
            }
    }
    return true;
}

std::string PerenosRaspr(TextGrid &grid, Model &m, char decimalSeparator) {
    m.NRaspr = dataRowsAsCount(grid);
    const std::size_t n = m.NRaspr;
    m.Rasp.resize(n);
    std::vector<std::int64_t> elements(n);
    for (std::size_t i = 0; i < n; ++i)
        elements[i] = wholeNumberOrZero(grid.cell(0, int(i + 1)));
    // order[i] is the source index for record i. If order is 1, 2, 0, record 0 comes from grid row
    // 2, record 1 from row 3 and record 2 from row 1.
    const std::vector<std::size_t> order = selectionSortOrder(elements);
    for (std::size_t i = 0; i < n; ++i) {
        const int r = int(order[i] + 1);
        ZapRaspr &z = m.Rasp[i];
        z.NomElem = std::int32_t(elements[order[i]]);
        z.Qx = decimalNumberOrZero(grid.cell(2, r), decimalSeparator);
        z.Qy = decimalNumberOrZero(grid.cell(1, r), decimalSeparator);
    }
    // The rows are rewritten in a second loop because the first still reads them: putting record 0
    // into row 1 early would destroy a row not yet transferred.
    for (std::size_t i = 0; i < n; ++i) {
        const ZapRaspr &z = m.Rasp[i];
        const int r = int(i + 1);
        grid.setCell(0, r, std::to_string(z.NomElem));
        grid.setCell(1, r, writtenBackNumber(z.Qy, decimalSeparator));
        grid.setCell(2, r, writtenBackNumber(z.Qx, decimalSeparator));
    }
    return blankThen(std::to_string(m.NRaspr));
}

} // namespace strovik
