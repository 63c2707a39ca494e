/*
 * Builds the supports dialog: the grid, its buttons and the step functions that tie the shared
 * table behaviour to the support table functions. A button click runs a thin slot, which calls a
 * base class action, which in turn runs the matching step on the grid. Filling, checking and row
 * changes work on the grid texts; saving writes only the count of prescribed components into the
 * model.
 */
#include "editing/supportwindow.h"

#include "editing/supporttable.h"
#include "platform/helpcontext.h"

#include <QPushButton>

namespace strovik {

SupportTableWindow::SupportTableWindow(Platform &platform, Model &model, QWidget *parent)
    : TableWindow(platform, model, kSupportColumns, 0, parent) {
    setSteps({
        [this](bool clear) { ZapolnOpor(grid(), model_, clear, decimalSeparator()); },
        [this] { addSupportRow(grid(), messageSink()); },
        [this] { deleteCursorRow(grid()); },
        [this] {
            int count = 0;
            if (!ProverkaOpor(grid(), model_, decimalSeparator(), messageSink(), count))
                return false;
            // The model gets the count only after a passed check, so a refused table leaves NPer
            // as it was. The check caps count at 65535, so the cast to the 16-bit Count loses
            // nothing.
            model_.NPer = Count(count);
            return true;
        },
    });
    setObjectName(QStringLiteral("frmOpor"));
    setWindowTitle(QStringLiteral("   Опоры (заданные узловые перемещения)"));
    setHelpContext(this, helpcontext::kSupportTable);
    setFixedSize(533, 393);

    SG4 = createGrid("SG4", QRect(8, 8, 521, 313));
    btnClearOpor = addButton("btnClearOpor", "Очистить", {});
    btnResetOpor = addButton("btnResetOpor", "Восстановить значения", {});
    btnAssignPerem = addButton("btnAssignPerem", "Сохранить", {});
    btnAddOpora = addButton("btnAddOpora", "Добавить узел опорн.", {});
    btnDelOpora = addButton("btnDelOpora", "Удалить выделенный опорный узел", {});
    btnEscPerem = addButton("btnEscPerem", "Выход", {});
    arrangeButtonRow({btnClearOpor, btnResetOpor, btnAssignPerem}, 8, 525, 328);
    arrangeButtonRow({btnAddOpora, btnDelOpora, btnEscPerem}, 8, 525, 360);

    connect(btnClearOpor, &QPushButton::clicked, this, &SupportTableWindow::btnClearOporClick);
    connect(btnResetOpor, &QPushButton::clicked, this, &SupportTableWindow::btnResetOporClick);
    connect(btnAssignPerem, &QPushButton::clicked, this, &SupportTableWindow::btnAssignPeremClick);
    connect(btnAddOpora, &QPushButton::clicked, this, &SupportTableWindow::btnAddOporaClick);
    connect(btnDelOpora, &QPushButton::clicked, this, &SupportTableWindow::btnDelOporaClick);
    // reject is virtual, so this click reaches TableWindow::reject, which stores the text still
    // being edited before closing.
    connect(btnEscPerem, &QPushButton::clicked, this, &QDialog::reject);
}

void SupportTableWindow::activate() {
    // One row more than the supports, for the titles: 3 supports give 4 rows. The texts are not
    // refilled here.
    grid().setRowCount(model_.NOpor + 1);
    setColumnWidths({75, 120, 120, 160});
}

void SupportTableWindow::btnClearOporClick() {
    clearTable();
}

void SupportTableWindow::btnResetOporClick() {
    resetTable();
}

void SupportTableWindow::btnAddOporaClick() {
    addTableRow();
}

void SupportTableWindow::btnDelOporaClick() {
    removeTableRow();
}

void SupportTableWindow::btnAssignPeremClick() {
    saveTable();
}

} // namespace strovik
