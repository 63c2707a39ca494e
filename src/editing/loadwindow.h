#pragma once

#include "editing/tablewindow.h"

namespace strovik {

// The distributed loads window (frmRaspred): per loaded element its transverse load Qy and
// longitudinal load Qx. Each opening shows the model's loads again.
class LoadTableWindow : public TableWindow {
    Q_OBJECT
public:
    LoadTableWindow(Platform &platform, Model &model, QWidget *parent = nullptr);

    GridView *SG5 = nullptr;
    QPushButton *btnClearRaspr = nullptr;
    QPushButton *btnResetRaspr = nullptr;
    QPushButton *btnRaspredOK = nullptr;
    QPushButton *btnAddRaspr = nullptr;
    QPushButton *btnDelRaspr = nullptr;
    QPushButton *btnRaspredEsc = nullptr;

public slots:
    void btnClearRasprClick();
    void btnResetRasprClick();
    void btnAddRasprClick();
    void btnDelRasprClick();
    void btnRaspredOKClick();

protected:
    void activate() override;

private:
    // Gives the grid's columns the width their titles need under the window's font, widening the
    // grid and, when it is too narrow for them, the window.
    void fitToTexts();
};

} // namespace strovik
