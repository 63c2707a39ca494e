/*
 * Builds the stiffness types dialog and connects it to the functions of the stiffness table. The
 * constructor supplies the fill, add, delete and check steps, creates the grid, buttons and red
 * warning, and wires the clicks to slots that call base-class methods. Activation gives the grid
 * its row count from the model and its column widths, without writing texts.
 */
#include "editing/stiffnesswindow.h"

#include "editing/nodetable.h"
#include "editing/stiffnesstable.h"
#include "platform/helpcontext.h"

#include <QLabel>
#include <QPushButton>

namespace strovik {

StiffnessTableWindow::StiffnessTableWindow(Platform &platform, Model &model, QWidget *parent)
    : TableWindow(platform, model, kStiffnessColumns, 1, parent) {
    // The fill step also gets the message sink, since ZapolnJes warns about zero values. Deleting
    // borrows deleteLastRow from the node table: here too the number is the row, and taking out a
    // middle type would renumber the ones below.
    setSteps({
        [this](bool clear) { ZapolnJes(grid(), model_, clear, decimalSeparator(), messageSink()); },
        [this] { addStiffnessRow(grid(), messageSink()); },
        [this] { deleteLastRow(grid()); },
        [this] { return ProverkaJestk(grid(), decimalSeparator(), messageSink()); },
    });
    setObjectName(QStringLiteral("frmJestk"));
    setWindowTitle(QStringLiteral("   Типы жесткости"));
    setHelpContext(this, helpcontext::kStiffnessTable);
    // An outer size of 519 x 388 with a frame of 4 pixels and a caption of 19; resizable.
    resize(511, 361);

    SG3 = createGrid("SG3", QRect(8, 8, 497, 241));
    btnClearJ = addButton("btnClearJ", "Очистить", {});
    btnREsetJ = addButton("btnREsetJ", "Восстановить исходные", {});
    btnAddJest = addButton("btnAddJest", "Добавить тип жесткости", {});
    btnDelJest = addButton("btnDelJest", "Удалить последний тип", {});
    btnAssignJ = addButton("btnAssignJ", "Сохранить", {});
    arrangeButtonRow({btnClearJ, btnREsetJ}, 8, 340, 256);
    arrangeButtonRow({btnAddJest, btnDelJest, btnAssignJ}, 8, 503, 288);
    // The delete step does not check whether elements still use the last type, so the user is
    // asked to see to it.
    Label1 = addLabel("Label1",
                      "Прежде чем удалять тип, уберите его (например - замените другим) в таблице "
                      "элементов",
                      QRect(8, 320, 385, 33));
    Label1->setWordWrap(true);
    QPalette red = Label1->palette();
    red.setColor(QPalette::WindowText, QColor(kWarningRed));
    Label1->setPalette(red);
    // Placed by hand, unlike the other buttons, because it shares its line with the warning: the
    // label ends at 8 + 385 = 393 and the button starts at 403.
    btnExitJ = addButton("btnExitJ", "Выход", QRect(403, 324, 100, 25));

    connect(btnClearJ, &QPushButton::clicked, this, &StiffnessTableWindow::btnClearJClick);
    connect(btnREsetJ, &QPushButton::clicked, this, &StiffnessTableWindow::btnREsetJClick);
    connect(btnAddJest, &QPushButton::clicked, this, &StiffnessTableWindow::btnAddJestClick);
    connect(btnDelJest, &QPushButton::clicked, this, &StiffnessTableWindow::btnDelJestClick);
    connect(btnAssignJ, &QPushButton::clicked, this, &StiffnessTableWindow::btnAssignJClick);
    // Leaving goes directly to reject, without the saveTable call behind btnAssignJ.
    connect(btnExitJ, &QPushButton::clicked, this, &QDialog::reject);
}

void StiffnessTableWindow::activate() {
    // The added row holds the titles, so 3 types need 4 rows.
    grid().setRowCount(model_.NJestk + 1);
    setColumnWidths({70, 90, 140, 160});
}

void StiffnessTableWindow::btnClearJClick() {
    clearTable();
}

void StiffnessTableWindow::btnREsetJClick() {
    resetTable();
}

void StiffnessTableWindow::btnAddJestClick() {
    addTableRow();
}

void StiffnessTableWindow::btnDelJestClick() {
    removeTableRow();
}

void StiffnessTableWindow::btnAssignJClick() {
    saveTable();
}

} // namespace strovik
