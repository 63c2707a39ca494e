#pragma once

// Column widths that come from the titles under the header's font: the widths the windows were
// drawn with are a floor, and a title that needs more room than that gets it.

class QTableView;

namespace strovik {

// Widens each column whose title needs more room than the column has; the others keep their width.
void widenColumnsToTitles(QTableView &view);

// The width at which the view shows all its columns side by side, its frame and a vertical scroll
// bar included, so that no column is cut by the view's edge.
int widthForAllColumns(const QTableView &view);

} // namespace strovik
