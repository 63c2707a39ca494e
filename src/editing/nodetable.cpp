/*
 * Carries node coordinates and loads between the model and a six-column text grid. Node k owns row
 * k, entry k - 1 of X and Y, and three neighbouring entries of Nagr starting at 3(k - 1). As the
 * number is simply the position, rows are added and removed at the end, and column 0 is not read
 * back. PerenosUzlov reports no errors, so ProverkaUzlov has to accept the grid before it runs.
 */
#include "editing/nodetable.h"

#include "model/typedtext.h"

namespace strovik {

namespace {
// The letter after "коорд." is the Cyrillic Ha in the X title and the Latin Y in the Y title.
const char *const kTitles[kNodeColumns] = {" № узла",     " коорд.\u0425", " коорд.Y",
                                           " Сила гориз", " Сила вертик",  " Момент"};
} // namespace

void Zapoln(TextGrid &grid, const Model &m, bool clear, char decimalSeparator) {
    for (int c = 0; c < kNodeColumns; ++c)
        grid.setCell(c, 0, kTitles[c]);
    for (int k = 1; k <= m.NUzl; ++k) {
        const std::size_t i = std::size_t(k - 1);
        grid.setCell(0, k, std::to_string(k));
        grid.setCell(1, k,
                     clear || i >= m.X.size() ? kUnknown : cellNumber(m.X[i], decimalSeparator));
        grid.setCell(2, k,
                     clear || i >= m.Y.size() ? kUnknown : cellNumber(m.Y[i], decimalSeparator));
        // The three loads are shown together or not at all, so the highest index is tested. Node 2
        // has i = 1 and reads entries 3, 4 and 5, which needs a Nagr of at least 6.
        const bool loads = !clear && 3 * i + 2 < m.Nagr.size();
        for (int d = 0; d < 3; ++d)
            grid.setCell(3 + d, k,
                         loads ? cellNumber(m.Nagr[3 * i + std::size_t(d)], decimalSeparator)
                               : kZero);
    }
}

void addNodeRow(TextGrid &grid, const ShowMessage &message) {
    const int r = appendRow(grid, message);
    if (r == 0)
        return;
    grid.setCell(0, r, std::to_string(r));
    grid.setCell(1, r, kUnknown);
    grid.setCell(2, r, kUnknown);
    for (int c = 3; c < kNodeColumns; ++c)
        grid.setCell(c, r, kZero);
    grid.cursor = {1, r};
}

void deleteLastRow(TextGrid &grid) {
    // With the titles alone left this asks for 0 rows and relies on setRowCount to keep the title
    // row.
    grid.setRowCount(grid.rowCount() - 1);
}

bool ProverkaUzlov(TextGrid &grid, char decimalSeparator, const ShowMessage &message) {
    for (int r = 1; r < grid.rowCount(); ++r) {
        for (int c = 1; c < kNodeColumns; ++c) {
            const std::string &text = grid.cell(c, r);
            if (readDecimalNumber(text, decimalSeparator))
                continue;
            message("Ошибка в данных " + std::to_string(r) + "-го узла\r\n" + text +
                    " не является правильной записью числа" + stopAtCell(grid, c, r));
            return false;
        }
    }
    return true;
}

std::string PerenosUzlov(const TextGrid &grid, Model &m, char decimalSeparator) {
    m.NUzl = dataRowsAsCount(grid);
    const std::size_t n = m.NUzl;
    // Resizing keeps the lists in step with NUzl: 4 nodes give 4 X, 4 Y and 12 loads, and the
    // values of nodes deleted in the grid fall off the end.
    m.X.resize(n);
    m.Y.resize(n);
    m.Nagr.resize(3 * n);
    for (std::size_t i = 0; i < n; ++i) {
        const int k = int(i + 1);
        m.X[i] = decimalNumberOrZero(grid.cell(1, k), decimalSeparator);
        m.Y[i] = decimalNumberOrZero(grid.cell(2, k), decimalSeparator);
        for (std::size_t d = 0; d < 3; ++d)
            m.Nagr[3 * i + d] = decimalNumberOrZero(grid.cell(3 + int(d), k), decimalSeparator);
    }
    return std::to_string(m.NUzl);
}

} // namespace strovik
