/*
 * Shows the stiffness types as rows of text, checks the edited texts and stores them back. Type i
 * is row i and record i - 1 of arJestk, so the order is kept and the number column is not read
 * back. Zero values are treated in two ways: ZapolnJes shows them and sends a warning, while
 * ProverkaJestk refuses them. PerenosJestk reports nothing, so that check has to pass first.
 */
#include "editing/stiffnesstable.h"

#include "model/typedtext.h"

namespace strovik {

namespace {
// The А and Е of the area and modulus titles are Cyrillic, the J of the moment Latin.
const char *const kTitles[kStiffnessColumns] = {" № типа", " Площадь, \u0410", " Момент инерции, J",
                                                " Модуль упругости, \u0415"};
} // namespace

void ZapolnJes(TextGrid &grid, const Model &m, bool clear, char decimalSeparator,
               const ShowMessage &message) {
    for (int c = 0; c < kStiffnessColumns; ++c)
        grid.setCell(c, 0, kTitles[c]);
    for (int i = 1; i <= m.NJestk; ++i)
        grid.setCell(0, i, std::to_string(i));
    for (int i = 1; i <= m.NJestk; ++i) {
        const std::size_t k = std::size_t(i - 1);
        // NJestk can be ahead of the records: with NJestk = 3 and 2 records, k = 2 is past the
        // end, and row 3 gets the unknown mark instead of a read outside arJestk.
        if (clear || k >= m.arJestk.size()) {
            for (int c = 1; c < kStiffnessColumns; ++c)
                grid.setCell(c, i, kUnknown);
            continue;
        }
        const ZapJestk &z = m.arJestk[k];
        grid.setCell(1, i, blankThen(cellNumber(z.A, decimalSeparator)));
        grid.setCell(2, i, blankThen(cellNumber(z.J, decimalSeparator)));
        grid.setCell(3, i, blankThen(cellNumber(z.E, decimalSeparator)));
        // These are warnings, not refusals: the row is already written and the loop goes on. The
        // tests are independent, so a record of three zeros sends three messages.
        const std::string type = std::to_string(i);
        if (z.E == 0)
            message(" Модуль \u0415 = 0 ( тип жестк № " + type);
        if (z.A == 0)
            message(" Площадь \u0410 = 0 ( тип жестк № " + type);
        if (z.J == 0)
            message(" Мом.инерции J = 0 ( тип жестк № " + type);
    }
}

void addStiffnessRow(TextGrid &grid, const ShowMessage &message) {
    const int r = appendRow(grid, message);
    if (r == 0)
        return;
    // ZapolnJes writes this number without the blank; neither the check nor the transfer reads
    // column 0, so the difference does not reach the model.
    grid.setCell(0, r, blankThen(std::to_string(r)));
    for (int c = 1; c < kStiffnessColumns; ++c)
        grid.setCell(c, r, kUnknown);
    grid.cursor = {1, r};
}

bool ProverkaJestk(TextGrid &grid, char decimalSeparator, const ShowMessage &message) {
    for (int r = 1; r < grid.rowCount(); ++r) {
        for (int c = 1; c < kStiffnessColumns; ++c) {
            const std::string &text = grid.cell(c, r);
            const std::optional<Real> value = readDecimalNumber(text, decimalSeparator);
            if (!value) {
                message("Ошибка в данных " + std::to_string(r) + "-го типа жесткости:\r\n" + text +
                        " не является правильной записью числа" + stopAtCell(grid, c, r));
                return false;
            }
            // Reached with a parsed number, so the value can be used: 0 and -2 are well formed but
            // stop here, 0.5 passes.
            if (*value <= 0) {
                message(std::to_string(r) +
                        "-й тип жесткости:\r\nВеличина не должна быть меньшей или равной нулю" +
                        stopAtCell(grid, c, r));
                return false;
            }
        }
    }
    return true;
}

std::string PerenosJestk(const TextGrid &grid, Model &m, char decimalSeparator) {
    m.NJestk = dataRowsAsCount(grid);
    m.arJestk.resize(m.NJestk);
    for (std::size_t k = 0; k < m.arJestk.size(); ++k) {
        const int i = int(k + 1);
        // The columns run A, J, E as in the titles and in ZapolnJes; a changed order has to be
        // changed in all three places.
        m.arJestk[k].A = decimalNumberOrZero(grid.cell(1, i), decimalSeparator);
        m.arJestk[k].J = decimalNumberOrZero(grid.cell(2, i), decimalSeparator);
        m.arJestk[k].E = decimalNumberOrZero(grid.cell(3, i), decimalSeparator);
    }
    return blankThen(std::to_string(m.NJestk));
}

} // namespace strovik
