/*
 * Shows a TextGrid in a Qt table view without copying its texts: each request from the view is
 * translated into a read of one grid cell, and each edit into a write. Grid row 0 holds the titles
 * and becomes the header, so model rows lag grid rows by one. Code that changes the grid directly
 * has to call reload() for the view to notice, and code about to read the grid should first call
 * commitOpenEditor().
 */
#include "editing/gridview.h"

#include <QColor>
#include <QHeaderView>

namespace strovik {

GridTableModel::GridTableModel(TextGrid &grid, int fixedColumns, QObject *parent)
    : QAbstractTableModel(parent), grid_(grid), fixedColumns_(fixedColumns) {}

// The table is flat, so a valid parent, meaning a cell, has no rows beneath it.
int GridTableModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : grid_.dataRowCount();
}

int GridTableModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : grid_.columnCount();
}

QVariant GridTableModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid())
        return {};
    // Model row 0 is grid row 1, and the grid takes the column first. Answering EditRole as well
    // lets an editor open with the present text.
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return QString::fromStdString(grid_.cell(index.column(), index.row() + 1));
    if (role == Qt::BackgroundRole && index.column() < fixedColumns_)
        return QColor(228, 228, 228);
    return {};
}

bool GridTableModel::setData(const QModelIndex &index, const QVariant &value, int role) {
    // Repeats the rule of flags() for callers that write to the model without going through the
    // view.
    if (!index.isValid() || role != Qt::EditRole || index.column() < fixedColumns_)
        return false;
    grid_.setCell(index.column(), index.row() + 1, value.toString().toStdString());
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

QVariant GridTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return QString::fromStdString(grid_.cell(section, 0));
    return section + 1;
}

Qt::ItemFlags GridTableModel::flags(const QModelIndex &index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Qt::ItemFlags shown = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return index.column() < fixedColumns_ ? shown : shown | Qt::ItemIsEditable;
}

// A reset makes the attached view drop its selection, current cell and open editor, so a cursor
// position has to be set after this call.
void GridTableModel::reload() {
    beginResetModel();
    endResetModel();
}

GridView::GridView(QWidget *parent) : QTableView(parent) {
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(24);
    verticalHeader()->setMinimumSectionSize(8);
    horizontalHeader()->setDefaultSectionSize(50);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setHighlightSections(false);
    setWordWrap(false);
}

void GridView::commitOpenEditor() {
    if (state() != QAbstractItemView::EditingState)
        return;
    if (QWidget *editor = indexWidget(currentIndex())) {
        // The text goes through the delegate to setData and must be committed before the editor
        // closes, since closing discards it. NoHint keeps the view from opening another cell for
        // editing.
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

} // namespace strovik
