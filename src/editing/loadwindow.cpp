/*
 * Builds the distributed loads dialog and ties its grid to the functions of the load table. The
 * constructor hands the base class four steps (fill, add, delete, check), and the button slots
 * merely call base-class methods. On activation the grid is sized from the model and filled, then
 * fitToTexts adapts columns, grid, buttons and window to the titles.
 */
#include "editing/loadwindow.h"

#include "editing/columnfit.h"
#include "editing/loadtable.h"
#include "platform/helpcontext.h"

#include <QPushButton>

#include <algorithm>

namespace strovik {

LoadTableWindow::LoadTableWindow(Platform &platform, Model &model, QWidget *parent)
    : TableWindow(platform, model, kLoadColumns, 0, parent) {
    // The lambdas ask for the grid and the separator when they run, so they can be handed over
    // before SG5 exists, provided none runs until it does.
    setSteps({
        [this](bool clear) { ZapolnRaspr(grid(), model_, clear, decimalSeparator()); },
        [this] { addLoadRow(grid(), messageSink()); },
        [this] { deleteCursorRow(grid()); },
        [this] { return ProverkaNagruz(grid(), model_, decimalSeparator(), messageSink()); },
    });
    setObjectName(QStringLiteral("frmRaspred"));
    setWindowTitle(QStringLiteral("   Распределенная нагрузка"));
    setHelpContext(this, helpcontext::kLoadTable);
    // An outer size of 511 x 370 with a frame of 4 pixels and a caption of 19; resizable.
    resize(503, 343);

    SG5 = createGrid("SG5", QRect(8, 8, 489, 265));
    btnClearRaspr = addButton("btnClearRaspr", "Очистить", {});
    btnResetRaspr = addButton("btnResetRaspr", "Восстановить исходные", {});
    btnRaspredOK = addButton("btnRaspredOK", "Сохранить", {});
    btnAddRaspr = addButton("btnAddRaspr", "Добавить нагрузку", {});
    btnDelRaspr = addButton("btnDelRaspr", "Удалить выделенную нагрузку", {});
    btnRaspredEsc = addButton("btnRaspredEsc", "Выход", {});
    // Uses the grid and all six buttons, so it has to follow their creation.
    fitToTexts();

    connect(btnClearRaspr, &QPushButton::clicked, this, &LoadTableWindow::btnClearRasprClick);
    connect(btnResetRaspr, &QPushButton::clicked, this, &LoadTableWindow::btnResetRasprClick);
    connect(btnRaspredOK, &QPushButton::clicked, this, &LoadTableWindow::btnRaspredOKClick);
    connect(btnAddRaspr, &QPushButton::clicked, this, &LoadTableWindow::btnAddRasprClick);
    connect(btnDelRaspr, &QPushButton::clicked, this, &LoadTableWindow::btnDelRasprClick);
    connect(btnRaspredEsc, &QPushButton::clicked, this, &QDialog::reject);
}

void LoadTableWindow::activate() {
    // The extra row is for the titles: 4 loads need 5 rows. ZapolnRaspr does not change the row
    // count, so it is set beforehand.
    grid().setRowCount(model_.NRaspr + 1);
    setColumnWidths({90, 180, 180});
    ZapolnRaspr(grid(), model_, false, decimalSeparator());
    // Comes after the filling because the titles it measures are cell texts that ZapolnRaspr
    // writes.
    fitToTexts();
}

void LoadTableWindow::fitToTexts() {
    // The grid was drawn 489 pixels wide, the buttons under it, the window 6 pixels wider.
    constexpr int kLeastGridWidth = 489;
    widenColumnsToTitles(*SG5);
    SG5->resize(std::max(kLeastGridWidth, widthForAllColumns(*SG5)), SG5->height());
    // QRect::right() is left + width - 1, hence the 1. A grid at 8 that is 489 wide gives 496 + 1
    // = 497, and 6 more make 503, the width set in the constructor.
    const int right = SG5->geometry().right() + 1;
    arrangeButtonRow({btnClearRaspr, btnResetRaspr, btnRaspredOK}, 8, right, 280);
    arrangeButtonRow({btnAddRaspr, btnDelRaspr, btnRaspredEsc}, 8, right, 312);
    // The window can be resized: one the user made wider stays so.
    if (width() < right + 6)
        resize(right + 6, height());
}

void LoadTableWindow::btnClearRasprClick() {
    clearTable();
}

void LoadTableWindow::btnResetRasprClick() {
    resetTable();
}

void LoadTableWindow::btnAddRasprClick() {
    addTableRow();
}

void LoadTableWindow::btnDelRasprClick() {
    removeTableRow();
}

void LoadTableWindow::btnRaspredOKClick() {
    saveTable();
}

} // namespace strovik
