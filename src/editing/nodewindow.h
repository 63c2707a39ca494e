#pragma once

#include "editing/tablewindow.h"

namespace strovik {

// The node table window (frmUzli): coordinates and loads of each node, numbered by row.
class NodeTableWindow : public TableWindow {
    Q_OBJECT
public:
    NodeTableWindow(Platform &platform, Model &model, QWidget *parent = nullptr);

    GridView *SG1 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QPushButton *btnClear = nullptr;
    QPushButton *btnReset = nullptr;
    QPushButton *btnAssign = nullptr;
    QPushButton *btnAddUzel = nullptr;
    QPushButton *btnDelUzel = nullptr;
    QPushButton *btnCancel = nullptr;

public slots:
    void btnClearClick();
    void btnResetClick();
    void btnAddUzelClick();
    void btnDelUzelClick();
    void btnAssignClick();

protected:
    void activate() override;
};

} // namespace strovik
