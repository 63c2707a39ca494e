/*
 * Gives the table windows their common look, widgets and button actions over one text grid. The
 * grid's texts and cursor are the shared state: an action runs a step supplied by the derived
 * window, then showGrid brings the view in line with what the step changed. Cursor moves in the
 * view flow back into the grid. A derived constructor must set the steps and create the grid
 * before the window is filled or shown, since the view pointers start null.
 */
#include "editing/tablewindow.h"

#include "platform/decimalseparator.h"
#include "platform/platform.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

#include <algorithm>

namespace strovik {

TableWindow::TableWindow(Platform &platform, Model &model, int columns, int fixedColumns,
                         QWidget *parent)
    : QDialog(parent), platform_(platform), model_(model), grid_(columns),
      fixedColumns_(fixedColumns) {
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(153, 221, 255));
    setPalette(colours);
    setAutoFillBackground(true);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(13);
    setFont(font);
}

bool TableWindow::showModally() {
    activate();
    showGrid();
    setResult(QDialog::Rejected); // a window closed by other means than its buttons: Cancel
    return platform_.runModal(*this) == QDialog::Accepted;
}

GridView *TableWindow::createGrid(const char *name, const QRect &geometry) {
    view_ = new GridView(this);
    view_->setObjectName(QLatin1String(name));
    view_->setGeometry(geometry);
    tableModel_ = new GridTableModel(grid_, fixedColumns_, this);
    view_->setModel(tableModel_);
    // setModel gives the view a new selection model, so the connection can only be made after it.
    connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TableWindow::cursorMoved);
    return view_;
}

void TableWindow::showGrid() {
    tableModel_->reload();
    // The cursor stays on a data row and on an editable column where there is one.
    TextGrid::Cursor &c = grid_.cursor;
    // The inner max keeps the bounds ordered, as std::clamp requires: with only the title row,
    // rowCount 1 gives the range 1..1.
    c.row = std::clamp(c.row, 1, std::max(1, grid_.rowCount() - 1));
    c.column = std::clamp(c.column, std::min(fixedColumns_, grid_.columnCount() - 1),
                          grid_.columnCount() - 1);
    // setCurrentIndex fires cursorMoved, which writes the same cursor c refers to, so the target
    // is copied first and put back at the end.
    const TextGrid::Cursor wanted = c;
    if (grid_.dataRowCount() > 0) {
        // The item model leaves out the title row: grid row 1 is item row 0.
        const QModelIndex index = tableModel_->index(wanted.row - 1, wanted.column);
        view_->setCurrentIndex(index);
        view_->scrollTo(index);
    }
    grid_.cursor = wanted;
}

void TableWindow::reject() {
    view_->commitOpenEditor();
    QDialog::reject();
}

void TableWindow::cursorMoved(const QModelIndex &current) {
    // An invalid index, as when no cell is current, leaves the last cursor in place.
    if (current.isValid())
        grid_.cursor = {current.column(), current.row() + 1};
}

QPushButton *TableWindow::addButton(const char *name, const char *caption, const QRect &geometry) {
    auto *button = new QPushButton(QString::fromUtf8(caption), this);
    button->setObjectName(QLatin1String(name));
    // Otherwise Enter pressed in the dialog could click a button.
    button->setAutoDefault(false);
    button->setGeometry(geometry);
    return button;
}

QLabel *TableWindow::addLabel(const char *name, const char *text, const QRect &geometry) {
    auto *label = new QLabel(QString::fromUtf8(text), this);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(geometry);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

void TableWindow::arrangeButtonRow(std::initializer_list<QPushButton *> buttons, int left,
                                   int right, int y) {
    constexpr int gap = 6;
    constexpr int height = 25;
    const int count = int(buttons.size());
    if (count == 0)
        return;
    int needed = 0;
    for (QPushButton *b : buttons)
        needed += b->sizeHint().width();
    const int room = right - left - gap * (count - 1);
    int x = left;
    int k = 0;
    for (QPushButton *b : buttons) {
        ++k;
        // The share of the spare room up to this button, so the row ends exactly at right.
        const int spareBefore = (room - needed) * (k - 1) / count;
        // Taking differences of running shares spreads the rounding: 100 spare pixels over 3
        // buttons give 33, 33 and 34.
        const int spareAfter = (room - needed) * k / count;
        const int width = b->sizeHint().width() + spareAfter - spareBefore;
        b->setGeometry(x, y, width, height);
        x += width + gap;
    }
}

void TableWindow::setColumnWidths(std::initializer_list<int> widths) {
    int column = 0;
    for (int width : widths)
        view_->setColumnWidth(column++, width);
}

void TableWindow::fill(bool clear) {
    steps_.fill(clear);
    showGrid();
}

void TableWindow::addTableRow() {
    steps_.add();
    showGrid();
}

void TableWindow::removeTableRow() {
    steps_.remove();
    showGrid();
}

// The open editor is committed first so that the check sees the typed text. showGrid must come
// before editCurrentCell, because it makes the cell where the check left the cursor the view's
// current one.
void TableWindow::saveTable() {
    view_->commitOpenEditor();
    const bool passed = steps_.check();
    showGrid();
    if (passed)
        accept();
    else
        editCurrentCell();
}

void TableWindow::editCurrentCell() {
    // The cell where the check stopped, its text as typed, open for editing and selected, so
    // that typing replaces it.
    const QModelIndex index = view_->currentIndex();
    if (!index.isValid())
        return;
    view_->edit(index);
    if (auto *line = qobject_cast<QLineEdit *>(view_->indexWidget(index)))
        line->selectAll();
}

// The returned function holds this window's pointer, so it must not outlive the window.
ShowMessage TableWindow::messageSink() {
    return [this](const std::string &text) {
        platform_.showMessage(this, QString::fromStdString(text));
    };
}

char TableWindow::decimalSeparator() const {
    return userDecimalSeparator();
}

} // namespace strovik
