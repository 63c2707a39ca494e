#include "editing/tablecommon.h"

#include "model/numbertext.h"
#include "model/typedtext.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace strovik {

int appendRow(TextGrid &grid, const ShowMessage &message) {
    if (grid.dataRowCount() >= kMaxDataRows) {
        if (message)
            message(kTooManyRowsMessage);
        return 0;
    }
    const int row = grid.rowCount();
    grid.setRowCount(row + 1);
    return row;
}

Count dataRowsAsCount(const TextGrid &grid) {
    return Count(std::min(grid.dataRowCount(), kMaxDataRows));
}

void deleteCursorRow(TextGrid &grid) {
    const int last = grid.rowCount() - 1;
    const int row = grid.cursor.row;
    if (row < 1 || row > last)
        return;
    if (row != last) {
        for (int c = 0; c < grid.columnCount(); ++c)
            grid.setCell(c, row, grid.cell(c, last));
    }
    grid.setRowCount(last);
}

std::vector<std::size_t> selectionSortOrder(const std::vector<std::int64_t> &keys) {
    // The quadratic procedure, step j: the first smallest key at positions j.. is exchanged with
    // position j. A tree of minima over the positions finds that key in log n; a position once
    // settled holds a key larger than any, so the tree's root is always the minimum of the rest.
    const std::size_t n = keys.size();
    std::vector<std::size_t> order(n);
    for (std::size_t i = 0; i < n; ++i)
        order[i] = i;
    if (n < 2)
        return order;
    std::size_t leaves = 1;
    while (leaves < n)
        leaves *= 2;
    // Each node holds the position of its subtree's first smallest key (n for none).
    std::vector<std::size_t> tree(2 * leaves, n);
    std::vector<std::int64_t> key = keys;
    std::vector<bool> settled(n, false);
    auto better = [&](std::size_t a, std::size_t b) {
        if (a == n || settled[a])
            return b;
        if (b == n || settled[b])
            return a;
        return key[b] < key[a] ? b : a; // equal keys: the earlier position
    };
    for (std::size_t i = 0; i < n; ++i)
        tree[leaves + i] = i;
    for (std::size_t v = leaves - 1; v >= 1; --v)
        tree[v] = better(tree[2 * v], tree[2 * v + 1]);
    auto update = [&](std::size_t position) {
        for (std::size_t v = (leaves + position) / 2; v >= 1; v /= 2)
            tree[v] = better(tree[2 * v], tree[2 * v + 1]);
    };
    for (std::size_t j = 0; j + 1 < n; ++j) {
        const std::size_t m = tree[1];
        if (m != j) {
            std::swap(key[m], key[j]);
            std::swap(order[m], order[j]);
        }
        settled[j] = true;
        update(j);
        if (m != j)
            update(m);
    }
    return order;
}

std::string writtenBackNumber(Real value, char decimalSeparator) {
    std::string text = ChisloToStr(value);
    std::replace(text.begin(), text.end(), '.', decimalSeparator);
    return text;
}

std::string stopAtCell(TextGrid &grid, int column, int row) {
    grid.cursor = {column, row};
    std::string title = grid.cell(column, 0);
    title.erase(0, title.find_first_not_of(' '));
    return "\r\n(строка " + std::to_string(row) + ", столбец «" + title + "»)";
}

std::string blankThen(const std::string &text) {
    // Built by appending: GCC 12 warns falsely (-Wrestrict) on " " + std::string.
    std::string out;
    out.reserve(text.size() + 1);
    out += ' ';
    out += text;
    return out;
}

std::string cellNumber(Real value, char decimalSeparator) {
    return generalNumberText(value, 15, decimalSeparator);
}

std::int32_t wholeNumberOrZero(const std::string &text) {
    const WholeNumberResult r = readWholeNumber(text);
    return r.ok ? r.value : 0;
}

Real decimalNumberOrZero(const std::string &text, char decimalSeparator) {
    return readDecimalNumber(text, decimalSeparator).value_or(Real(0));
}

} // namespace strovik
