#pragma once

#include "editing/tablewindow.h"

namespace strovik {

// The stiffness types window (frmJestk): A, J and E of each type, numbered by row.
class StiffnessTableWindow : public TableWindow {
    Q_OBJECT
public:
    StiffnessTableWindow(Platform &platform, Model &model, QWidget *parent = nullptr);

    GridView *SG3 = nullptr;
    QLabel *Label1 = nullptr;
    QPushButton *btnClearJ = nullptr;
    QPushButton *btnREsetJ = nullptr;
    QPushButton *btnAddJest = nullptr;
    QPushButton *btnDelJest = nullptr;
    QPushButton *btnAssignJ = nullptr;
    QPushButton *btnExitJ = nullptr;

public slots:
    void btnClearJClick();
    void btnREsetJClick();
    void btnAddJestClick();
    void btnDelJestClick();
    void btnAssignJClick();

protected:
    void activate() override;
};

} // namespace strovik
