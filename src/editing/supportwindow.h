#pragma once

#include "editing/tablewindow.h"

namespace strovik {

// The supports window (frmOpor): per support node the prescribed displacements, "?" for a free
// component, rotations in degrees.
class SupportTableWindow : public TableWindow {
    Q_OBJECT
public:
    SupportTableWindow(Platform &platform, Model &model, QWidget *parent = nullptr);

    GridView *SG4 = nullptr;
    QPushButton *btnClearOpor = nullptr;
    QPushButton *btnResetOpor = nullptr;
    QPushButton *btnAssignPerem = nullptr;
    QPushButton *btnAddOpora = nullptr;
    QPushButton *btnDelOpora = nullptr;
    QPushButton *btnEscPerem = nullptr;

public slots:
    void btnClearOporClick();
    void btnResetOporClick();
    void btnAddOporaClick();
    void btnDelOporaClick();
    void btnAssignPeremClick();

protected:
    void activate() override;
};

} // namespace strovik
