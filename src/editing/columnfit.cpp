#include "editing/columnfit.h"

#include <QFontMetricsF>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>

#include <algorithm>
#include <cmath>

namespace strovik {

void widenColumnsToTitles(QTableView &view) {
    // The header draws a title between two margins and elides what does not fit. Its own size
    // hint measures the titles in bold and would widen columns whose titles are shown whole.
    const QHeaderView &header = *view.horizontalHeader();
    const QFontMetricsF metrics(header.font());
    const int margin = header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
    for (int c = 0; c < header.count(); ++c) {
        const QString title = view.model()->headerData(c, Qt::Horizontal).toString();
        const int needed = int(std::ceil(metrics.horizontalAdvance(title))) + 2 * margin;
        view.setColumnWidth(c, std::max(view.columnWidth(c), needed));
    }
}

int widthForAllColumns(const QTableView &view) {
    const int scrollBar =
        view.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view.verticalScrollBar());
    return view.horizontalHeader()->length() + 2 * view.frameWidth() + scrollBar;
}

} // namespace strovik
