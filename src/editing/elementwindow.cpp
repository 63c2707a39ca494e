/*
 * Builds the element table dialog and gives the base window the four operations that differ per
 * table: fill, add a row, delete the last row and check. The button slots only forward to the base
 * class, so changes to what a button does to elements belong in these steps. Deleting a row also
 * records the fact in UdalenElem, which stays set for the later transfer of the grid into the
 * model. Layout is computed from the texts once at construction and again at each activation,
 * because one label and the column widths are set anew then.
 */
#include "editing/elementwindow.h"

#include "editing/columnfit.h"
#include "editing/elementtable.h"
#include "platform/helpcontext.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace strovik {

namespace {
// Changes only the text colour in a copy of the label's own palette, so its other colours stay.
// The size is in pixels, like the fixed geometry around it, rather than in points that scale with
// the screen's resolution.
void setLabelStyle(QLabel *label, QRgb colour, int pixelSize) {
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(pixelSize);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(colour));
    label->setPalette(palette);
}
} // namespace

ElementTableWindow::ElementTableWindow(Platform &platform, Model &model, QWidget *parent)
    : TableWindow(platform, model, kElementColumns, 1, parent) {
    // Each step captures only this, so the grid, model and decimal separator are looked up when
    // the step runs, not now.
    setSteps({
        [this](bool clear) { ZapolnElem(grid(), model_, clear); },
        [this] { addElementRow(grid(), messageSink()); },
        [this] { deleteLastElementRow(grid(), UdalenElem); },
        [this] { return ProverkaElem(grid(), model_, decimalSeparator(), messageSink()); },
    });
    setObjectName(QStringLiteral("frmElem"));
    setWindowTitle(QStringLiteral("  Характеристики элементов"));
    setHelpContext(this, helpcontext::kElementTable);
    setFixedSize(844, 373);

    Label1 = addLabel("Label1",
                      "Внимание !  Все узлы и типы жесткости, на которые ссылается эта таблица "
                      "должны  быть описаны (ранее).",
                      QRect(16, 0, 820, 22));
    Label2 = addLabel("Label2", "Тип элемента: от 1 до 3.", QRect(16, 24, 220, 22));
    // The text ends where the upper limit belongs; activate() replaces it with the label for the
    // model's current NJestk.
    Label3 = addLabel("Label3", "Тип жесткости элемента: от 1 до ", QRect(248, 24, 400, 22));
    for (QLabel *label : {Label1, Label2, Label3})
        setLabelStyle(label, kWarningRed, 16);
    SG2 = createGrid("SG2", QRect(8, 48, 833, 265));
    Label4 = addLabel("Label4",
                      "Прежде чем удалять элемент из этой таблицы: удалите его (если есть) из "
                      "таблицы распределенных нагрузок.",
                      QRect(8, 320, 833, 20));
    setLabelStyle(Label4, qRgb(136, 0, 0), 15);

    btnClear2 = addButton("btnClear2", "Очистить", {});
    btnReset2 = addButton("btnReset2", "Восстановить исходные", {});
    btnAddElem = addButton("btnAddElem", "Добавить элемент", {});
    btnDelElem = addButton("btnDelElem", "Удалить последний элемент", {});
    btnAssign2 = addButton("btnAssign2", "Сохранить", {});
    btnExit2 = addButton("btnExit2", "Выход", {});
    // Must come after all labels, the grid and the six buttons exist, since fitToTexts()
    // dereferences every one of them.
    fitToTexts();

    connect(btnClear2, &QPushButton::clicked, this, &ElementTableWindow::btnClear2Click);
    connect(btnReset2, &QPushButton::clicked, this, &ElementTableWindow::btnReset2Click);
    connect(btnAddElem, &QPushButton::clicked, this, &ElementTableWindow::btnAddElemClick);
    connect(btnDelElem, &QPushButton::clicked, this, &ElementTableWindow::btnDelElemClick);
    connect(btnAssign2, &QPushButton::clicked, this, &ElementTableWindow::btnAssign2Click);
    connect(btnExit2, &QPushButton::clicked, this, &QDialog::reject);
}

void ElementTableWindow::activate() {
    // One title row plus a row per element: 2 elements give 3 rows. It has to be set before the
    // fill, because ZapolnElem leaves the row count alone.
    grid().setRowCount(model_.NElem + 1);
    setColumnWidths({100, 220, 190, 110, 170});
    ZapolnElem(grid(), model_, false);
    Label3->setText(QString::fromStdString(stiffnessRangeLabel(model_)));
    // Runs after the new Label3 text and the reset column widths, as both feed the measurement.
    fitToTexts();
}

void ElementTableWindow::fitToTexts() {
    // The geometry the window was drawn with is the least it gets: the grid's right edge at 841,
    // the window 3 pixels wider, the buttons 5 pixels short of the grid's edge, Label3 at 248,
    // 12 pixels after Label2.
    constexpr int kLeastRight = 841;
    constexpr int kLabel3Left = 248;
    constexpr int kLabelGap = 12;
    for (QLabel *label : {Label1, Label2, Label3})
        label->resize(std::max(label->width(), label->sizeHint().width()), label->height());
    // Label2 starts at 16 and is at least 220 wide, so 16 + 220 + 12 = 248 is exactly the least
    // position. If its text needs 250, Label3 moves to 278. Label2 must therefore have been
    // resized first.
    Label3->move(std::max(kLabel3Left, Label2->x() + Label2->width() + kLabelGap), Label3->y());
    widenColumnsToTitles(*SG2);
    // QRect::right() is the last pixel inside, hence the + 1 to get the edge after it. Label4
    // counts by its size hint rather than its width, because its width is set from the grid's
    // below and would otherwise feed back into the result.
    const int right =
        std::max({kLeastRight, Label1->geometry().right() + 1, Label3->geometry().right() + 1,
                  SG2->x() + Label4->sizeHint().width(), SG2->x() + widthForAllColumns(*SG2)});
    SG2->resize(right - SG2->x(), SG2->height());
    Label4->resize(SG2->width(), Label4->height());
    arrangeButtonRow({btnClear2, btnReset2, btnAddElem, btnDelElem, btnAssign2, btnExit2}, 8,
                     right - 5, 343);
    setFixedSize(right + 3, height());
}

void ElementTableWindow::btnClear2Click() {
    clearTable();
}

void ElementTableWindow::btnReset2Click() {
    resetTable();
}

void ElementTableWindow::btnAddElemClick() {
    addTableRow();
}

void ElementTableWindow::btnDelElemClick() {
    removeTableRow();
}

void ElementTableWindow::btnAssign2Click() {
    saveTable();
}

} // namespace strovik
