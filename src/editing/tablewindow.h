#pragma once

#include "editing/gridview.h"
#include "editing/tablecommon.h"
#include "editing/textgrid.h"
#include "model/model.h"
#include "platform/decimalseparator.h"

#include <QDialog>

#include <functional>
#include <initializer_list>
#include <utility>

class QLabel;
class QPushButton;

namespace strovik {

class Platform;

// What the five table windows share: the grid texts (kept for the whole run, as the window is),
// its model and view, the window's colours and font, and the way it is opened. Each window adds
// its controls and thin handlers over the table functions.
class TableWindow : public QDialog {
    Q_OBJECT
public:
    // Runs the window's activation, then shows it modally; true when it closed with OK.
    bool showModally();
    // The table's fill over the model (cleared to its " ?" texts, or the model's values), also
    // run by the entry form on its activation.
    void fill(bool clear);

    TextGrid &grid() { return grid_; }
    const TextGrid &grid() const { return grid_; }
    GridView *view() const { return view_; }
    // Shows the grid again after a table function changed its rows, texts or cursor.
    void showGrid();

    // Closing with Cancel keeps what was typed, the cell being edited too.
    void reject() override;

protected:
    TableWindow(Platform &platform, Model &model, int columns, int fixedColumns, QWidget *parent);

    // What the window does each time it is opened, before it is shown.
    virtual void activate() = 0;

    GridView *createGrid(const char *name, const QRect &geometry);
    QPushButton *addButton(const char *name, const char *caption, const QRect &geometry);
    QLabel *addLabel(const char *name, const char *text, const QRect &geometry);
    void setColumnWidths(std::initializer_list<int> widths);
    // Places buttons side by side between left and right at height y, each as wide as its
    // caption needs, the room left over shared out evenly (or the shortfall taken off evenly
    // when the captions need more than there is).
    static void arrangeButtonRow(std::initializer_list<QPushButton *> buttons, int left, int right,
                                 int y);
    // What the table's buttons do, given once by each window: its fill, the row its add button
    // adds, the row its delete button takes off, and the check of its Save button.
    struct TableSteps {
        std::function<void(bool clear)> fill;
        std::function<void()> add;
        std::function<void()> remove;
        std::function<bool()> check;
    };
    void setSteps(TableSteps steps) { steps_ = std::move(steps); }
    // The buttons' steps, each showing the grid again: "Очистить", "Восстановить исходные", add,
    // delete; Save stores the text being typed, then runs the check and closes with OK when it
    // passes.
    void clearTable() { fill(true); }
    void resetTable() { fill(false); }
    void addTableRow();
    void removeTableRow();
    void saveTable();

    ShowMessage messageSink();
    char decimalSeparator() const;

    Platform &platform_;
    Model &model_;

private:
    void cursorMoved(const QModelIndex &current);
    void editCurrentCell();

    TextGrid grid_;
    TableSteps steps_;
    int fixedColumns_;
    GridTableModel *tableModel_ = nullptr;
    GridView *view_ = nullptr;
};

// The dark red of the windows' warnings.
inline constexpr QRgb kWarningRed = qRgb(153, 0, 0);

} // namespace strovik
