#pragma once

#include "editing/tablewindow.h"

namespace strovik {

// The element table window (frmElem): end nodes, element type and stiffness type of each
// element, numbered by row. Each opening shows the model's elements again.
class ElementTableWindow : public TableWindow {
    Q_OBJECT
public:
    ElementTableWindow(Platform &platform, Model &model, QWidget *parent = nullptr);

    // An element row was deleted since the last element transfer, which takes the former last
    // element's glyph off the main window and clears this.
    bool UdalenElem = false;

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    GridView *SG2 = nullptr;
    QPushButton *btnClear2 = nullptr;
    QPushButton *btnReset2 = nullptr;
    QPushButton *btnAddElem = nullptr;
    QPushButton *btnDelElem = nullptr;
    QPushButton *btnAssign2 = nullptr;
    QPushButton *btnExit2 = nullptr;

public slots:
    void btnClear2Click();
    void btnReset2Click();
    void btnAddElemClick();
    void btnDelElemClick();
    void btnAssign2Click();

protected:
    void activate() override;

private:
    // Gives the labels and the grid's columns the width their texts need under the window's font,
    // widening the grid and the window to hold them.
    void fitToTexts();
};

} // namespace strovik
