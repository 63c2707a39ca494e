#pragma once

// One item model and one view show the text grid of every table window.

#include "editing/textgrid.h"

#include <QAbstractTableModel>
#include <QTableView>

namespace strovik {

// The grid's data rows as the model's rows (data row r is model row r - 1) and its title row as
// the horizontal header, so the titles stay in place however the rows scroll and whatever rows
// are deleted. The first fixedColumns columns are shown shaded and cannot be edited. Texts are
// read from the grid only when the view asks, so a grid of any size costs the view nothing.
class GridTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    GridTableModel(TextGrid &grid, int fixedColumns, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Shows the grid again after its row count or texts were changed behind the model's back.
    void reload();

private:
    TextGrid &grid_;
    int fixedColumns_;
};

// The view of a table window: editing by typing or double click, range selection, columns the
// user can resize, rows 24 pixels high.
class GridView : public QTableView {
    Q_OBJECT
public:
    explicit GridView(QWidget *parent = nullptr);

    // Stores the text of a cell still being edited, as leaving the cell would; a button that
    // checks the grid calls this first.
    void commitOpenEditor();
};

} // namespace strovik
