/*
 * Moves the element table between the model and its text grid. ZapolnElem fills the grid from the
 * model, the row functions add or remove a row at its end, ProverkaElem checks the typed cells,
 * and PerenosElem copies them into the model without reporting errors, so the check has to pass
 * first. Row 0 holds the titles and row r holds element r, which sits at index r - 1 in the
 * model's lists. UdalenElem links the deletion of a row to the next transfer, which clears it.
 */
#include "editing/elementtable.h"

#include "model/typedtext.h"

#include <cmath>

namespace strovik {

namespace {
const char *const kTitles[kElementColumns] = {" № элемента", " № узла, где начало координат",
                                              " № другого узла элемента", " Тип элемента",
                                              " Тип жесткости сечения"};

std::string blankNumber(std::int64_t n) {
    return blankThen(std::to_string(n));
}
} // namespace

void ZapolnElem(TextGrid &grid, const Model &m, bool clear) {
    for (int c = 0; c < kElementColumns; ++c)
        grid.setCell(c, 0, kTitles[c]);
    // One empty list is enough to put placeholders in all rows; the element number in column 0 is
    // written regardless.
    const bool empty = m.NI.empty() || m.NJ.empty() || m.TipElem.empty() || m.TipJestk.empty();
    for (int e = 1; e <= m.NElem; ++e) {
        const std::size_t i = std::size_t(e - 1);
        grid.setCell(0, e, blankNumber(e));
        // A list shorter than NElem is never read past: its missing rows show placeholders.
        const bool values = !clear && !empty && i < m.NI.size() && i < m.NJ.size() &&
                            i < m.TipElem.size() && i < m.TipJestk.size();
        grid.setCell(1, e, values ? blankNumber(m.NI[i]) : kUnknown);
        grid.setCell(2, e, values ? blankNumber(m.NJ[i]) : kUnknown);
        grid.setCell(3, e, values ? blankNumber(m.TipElem[i]) : kUnknown);
        grid.setCell(4, e, values ? blankNumber(m.TipJestk[i]) : kUnknown);
    }
}

std::string stiffnessRangeLabel(const Model &m) {
    return "Тип жесткости элемента: от 1 до " + std::to_string(m.NJestk);
}

void addElementRow(TextGrid &grid, const ShowMessage &message) {
    const int r = appendRow(grid, message);
    if (r == 0)
        return;
    grid.setCell(0, r, blankNumber(r));
    for (int c = 1; c < kElementColumns; ++c)
        grid.setCell(c, r, kUnknown);
    // Column 0 is numbered by the code, so typing starts in column 1.
    grid.cursor = {1, r};
}

// Removing only the last row keeps the numbers in column 0 continuous. The model is not touched
// here; the flag tells PerenosElem to take the element's glyph off.
void deleteLastElementRow(TextGrid &grid, bool &UdalenElem) {
    grid.setRowCount(grid.rowCount() - 1);
    UdalenElem = true;
}

// Works in two passes and stops at the first error. The first pass makes sure that each cell holds
// a whole number of at least 1, which is why the second reads .value without testing ok. A grid
// with only the title row passes.
bool ProverkaElem(TextGrid &grid, const Model &m, char decimalSeparator,
                  const ShowMessage &message, float minDlina) {
    const int rows = grid.rowCount();
    for (int r = 1; r < rows; ++r) {
        for (int c = 1; c < kElementColumns; ++c) {
            const std::string &text = grid.cell(c, r);
            const WholeNumberResult n = readWholeNumber(text);
            if (!n.ok) {
                message("Ошибка в данных " + std::to_string(r) + "-го элемента\r\nточнее: в " +
                        std::to_string(n.errorPosition) + "-й позиции числа:\r\n" + text +
                        stopAtCell(grid, c, r));
                return false;
            }
            if (n.value < 1) {
                message("Ошибка - число не должно быть\r\nменьше +1\r\nВы ввели: " + text +
                        stopAtCell(grid, c, r));
                return false;
            }
        }
    }
    // Both coordinate lists must reach a node before it is used.
    auto savedNode = [&m](std::int64_t k) {
        return m.inNodeRange(k) && k <= std::int64_t(m.Y.size());
    };
    for (int r = 1; r < rows; ++r) {
        const std::int32_t i = readWholeNumber(grid.cell(1, r)).value;
        const std::int32_t j = readWholeNumber(grid.cell(2, r)).value;
        for (const int c : {1, 2}) {
            const std::int32_t node = c == 1 ? i : j;
            if (!savedNode(node)) {
                message("В списке узлов нет № " + std::to_string(node) + "\r\n(элемент № " +
                        std::to_string(r) + " )" + stopAtCell(grid, c, r));
                return false;
            }
        }
        if (i == j) {
            message("оба конца " + std::to_string(r) + "-го элемента в одном узле" +
                    stopAtCell(grid, 2, r));
            return false;
        }
        // Node numbers are 1-based. Indexing is valid only because savedNode has accepted both
        // ends above, so that check must stay ahead of this.
        const Real dx = m.X[std::size_t(j - 1)] - m.X[std::size_t(i - 1)];
        const Real dy = m.Y[std::size_t(j - 1)] - m.Y[std::size_t(i - 1)];
        // Catches different nodes that lie at the same or nearly the same point, which the i == j
        // test misses. Offsets of 0.003 and 0.004 give 0.005, refused when minDlina is 0.01; a
        // length equal to the limit passes. The narrowing to float makes the comparison run in the
        // precision of minDlina.
        const float length = float(std::sqrt(dx * dx + dy * dy));
        if (length < minDlina) {
            message("Длина элемента: " + std::to_string(r) + " равна нулю (точнее: меньше чем " +
                    cellNumber(Real(minDlina), decimalSeparator) + " )" + stopAtCell(grid, 2, r));
            return false;
        }
        const std::int32_t t = readWholeNumber(grid.cell(3, r)).value;
        const std::int32_t s = readWholeNumber(grid.cell(4, r)).value;
        // The first pass has already refused values below 1, so the upper limit decides here. It
        // also keeps the type within the std::uint8_t that PerenosElem stores.
        if (t < 1 || t > 3) {
            message("Ошибка: элемент №" + std::to_string(r) +
                    "\r\nтип элемента должен быть от 1 до 3" + stopAtCell(grid, 3, r));
            return false;
        }
        if (s < 1 || s > m.NJestk) {
            message("Ошибка: элемент №" + std::to_string(r) + "\r\nВведенный Вами тип жесткости (" +
                    std::to_string(s) + ")\r\nотсутствует в таблице типов жесткости" +
                    stopAtCell(grid, 4, r));
            return false;
        }
    }
    return true;
}

std::string PerenosElem(const TextGrid &grid, Model &m, bool &UdalenElem,
                        const std::function<void(Count)> &takeElementGlyphOff) {
    // Has to run before NElem is overwritten, because the old count is the number of the last
    // element whose glyph goes. An empty callback is allowed, and the flag is cleared either way.
    if (UdalenElem) {
        if (m.NElem >= 1 && takeElementGlyphOff)
            takeElementGlyphOff(m.NElem);
        UdalenElem = false;
    }
    m.NElem = dataRowsAsCount(grid);
    const std::size_t n = m.NElem;
    m.NI.resize(n);
    m.NJ.resize(n);
    m.TipElem.resize(n);
    m.TipJestk.resize(n);
    m.Dlina.resize(n);
    // Unlike the lists resized above, the distributed loads are set to zero for every element on
    // each transfer, even when no row has changed. Dlina is only resized; no lengths are computed
    // here.
    m.Qx.assign(n, 0);
    m.Qy.assign(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        const int e = int(i + 1);
        m.NI[i] = wholeNumberOrZero(grid.cell(1, e));
        m.NJ[i] = wholeNumberOrZero(grid.cell(2, e));
        // The cast keeps the low 8 bits, so an unchecked 257 would be stored as type 1.
        m.TipElem[i] = std::uint8_t(wholeNumberOrZero(grid.cell(3, e)));
        m.TipJestk[i] = wholeNumberOrZero(grid.cell(4, e));
    }
    return blankThen(std::to_string(m.NElem));
}

} // namespace strovik
