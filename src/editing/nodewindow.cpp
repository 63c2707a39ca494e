/*
 * Builds the node dialog: a grid, a label with the sign rules, a red warning about deleting, and
 * two rows of buttons. The constructor gives the base class the node table's functions as its
 * fill, add, delete and check steps, bound to this window's grid and model. The button slots pass
 * straight to base-class methods and do not touch the grid themselves. Activation sets the row
 * count and column widths but writes no texts.
 */
#include "editing/nodewindow.h"

#include "editing/nodetable.h"
#include "platform/helpcontext.h"

#include <QLabel>
#include <QPushButton>

namespace strovik {

NodeTableWindow::NodeTableWindow(Platform &platform, Model &model, QWidget *parent)
    : TableWindow(platform, model, kNodeColumns, 1, parent) {
    // The delete step takes the last row, not the one under the cursor as in the load window: a
    // node's number is its row, so removing one from the middle would renumber those after it,
    // while supports refer to nodes by number.
    setSteps({
        [this](bool clear) { Zapoln(grid(), model_, clear, decimalSeparator()); },
        [this] { addNodeRow(grid(), messageSink()); },
        [this] { deleteLastRow(grid()); },
        [this] { return ProverkaUzlov(grid(), decimalSeparator(), messageSink()); },
    });
    setObjectName(QStringLiteral("frmUzli"));
    setWindowTitle(QStringLiteral("  Характеристики узлов"));
    setHelpContext(this, helpcontext::kNodeTable);
    setFixedSize(526, 470);

    SG1 = createGrid("SG1", QRect(8, 8, 513, 289));
    // The blanks are the original's: they set where its narrow label broke the lines.
    Label1 = addLabel("Label1",
                      "Правила знаков + - :       коорд. Х и сила горизонтальная + => вправо,  "
                      "               коорд. Y и сила вертикальная + => вверх,  поворот и момент "
                      "+ => против часовой стрелки.",
                      QRect(8, 304, 497, 49));
    Label1->setWordWrap(true);
    Label2 = addLabel("Label2",
                      "Прежде чем удалять узел:   уберите его из таблицы опор и таблицы элементов "
                      "(замените другим или удалите - опору или элемент ).",
                      QRect(8, 360, 505, 41));
    // The warning matters because deleteLastRow does not look at other tables. A support left on a
    // removed node is refused by ProverkaOpor once NUzl is smaller than its number.
    Label2->setWordWrap(true);
    // A copy of the palette is changed and set back, so the label's other colours stay as they
    // were.
    QPalette red = Label2->palette();
    red.setColor(QPalette::WindowText, QColor(kWarningRed));
    Label2->setPalette(red);

    btnClear = addButton("btnClear", "Очистить", {});
    btnReset = addButton("btnReset", "Восстановить исходные", {});
    btnAssign = addButton("btnAssign", "Сохранить", {});
    btnAddUzel = addButton("btnAddUzel", "Добавить узел", {});
    btnDelUzel = addButton("btnDelUzel", "Удалить последний узел", {});
    btnCancel = addButton("btnCancel", "Выход", {});
    arrangeButtonRow({btnClear, btnReset, btnAssign}, 8, 518, 408);
    arrangeButtonRow({btnAddUzel, btnDelUzel, btnCancel}, 8, 518, 438);

    connect(btnClear, &QPushButton::clicked, this, &NodeTableWindow::btnClearClick);
    connect(btnReset, &QPushButton::clicked, this, &NodeTableWindow::btnResetClick);
    connect(btnAssign, &QPushButton::clicked, this, &NodeTableWindow::btnAssignClick);
    connect(btnAddUzel, &QPushButton::clicked, this, &NodeTableWindow::btnAddUzelClick);
    connect(btnDelUzel, &QPushButton::clicked, this, &NodeTableWindow::btnDelUzelClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void NodeTableWindow::activate() {
    // One row more than the nodes, for the titles: 6 nodes need 7 rows.
    grid().setRowCount(model_.NUzl + 1);
    setColumnWidths({70, 70, 70, 90, 100, 80});
}

void NodeTableWindow::btnClearClick() {
    clearTable();
}

void NodeTableWindow::btnResetClick() {
    resetTable();
}

void NodeTableWindow::btnAddUzelClick() {
    addTableRow();
}

void NodeTableWindow::btnDelUzelClick() {
    removeTableRow();
}

void NodeTableWindow::btnAssignClick() {
    saveTable();
}

} // namespace strovik
