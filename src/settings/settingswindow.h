#pragma once

#include "document/settingslist.h"
#include "model/displaysettings.h"

#include <QDialog>

#include <string>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace strovik {

class Document;
class Platform;

// The settings window: created at start, shown without blocking the main window, kept for the
// whole run. It edits the document's display settings: each check box always shows its setting,
// and a click stores it and has the document apply it (the hide and transparency check boxes act
// at once on the glyphs already on the screen; sizes take effect with a rebuild of the scheme).
// A settings file is read by the document, and the window shows what it set.
class SettingsWindow : public QDialog {
    Q_OBJECT
public:
    SettingsWindow(Document &document, Platform &platform, QWidget *parent = nullptr);

    // The selected item of "   Эпюра М   ": 0 "строй", 1 "мех", the convention of the moment
    // diagram; choosing it rebuilds the scheme.
    int mepurIndex() const;
    void setMepurIndex(int index);

    // The grid's value texts of rows 1 (glyph size) and 2 (diagram height).
    QString gridText(int row) const;
    void setGridText(int row, const QString &text);

    // The in-memory image of a settings file; its content has no meaning between operations.
    std::vector<std::string> NastroiList;

    QGroupBox *GB1 = nullptr;
    QGroupBox *gbNum = nullptr;
    QCheckBox *cbNumHide = nullptr;
    QCheckBox *cbNumTransp = nullptr;
    QGroupBox *gbSila = nullptr;
    QCheckBox *cbSilaHide = nullptr;
    QCheckBox *cbSilaTransp = nullptr;
    QGroupBox *gbElems = nullptr;
    QCheckBox *cbElemsHide = nullptr;
    QCheckBox *cbElemsTransp = nullptr;
    QLineEdit *edDlina = nullptr;
    QGroupBox *gbOpora = nullptr;
    QCheckBox *cbOporaHide = nullptr;
    QCheckBox *cbOporaTransp = nullptr;
    QGroupBox *gbZnacen = nullptr;
    QCheckBox *cbZnacHide = nullptr;
    QCheckBox *cbZnacenTransp = nullptr;
    QGroupBox *rg_Mepur = nullptr;
    QRadioButton *rbStroi = nullptr;
    QRadioButton *rbMeh = nullptr;
    QTableWidget *SG1 = nullptr;
    QPushButton *btnAssign = nullptr;
    QCheckBox *cbSLAU = nullptr;
    QCheckBox *cbPokazMax = nullptr;
    QCheckBox *cbNoRis = nullptr;
    QLineEdit *edWidth = nullptr;
    QPushButton *btnHRange = nullptr;
    QLineEdit *edHight = nullptr;
    QPushButton *btnVRange = nullptr;
    QPushButton *btnRead = nullptr;
    QPushButton *btnWrite = nullptr;
    QPushButton *btnExit = nullptr;

public slots:
    void btnAssignClick();
    void btnWriteClick();
    void btnReadClick();
    void btnExitClick();
    void btnHRangeClick();
    void btnVRangeClick();
    void rg_MepurClick();
    // Rebuilds the scheme with the settings in force, also while drawing is off.
    void Dodo();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Shows what the document's operations had to say, in order, over this window.
    void showDocumentMessages();
    // The controls show the document's settings after it read a settings file.
    void showReadSettings();
    QCheckBox *checkBoxOf(SettingsControl control) const;
    SettingsControlStates controlStates() const;
    // RazmeryVSpisok and SpisokVSetku: the grid shows the sizes in force.
    void showSizesInForce();
    void FormShow();
    bool readRange(QLineEdit *field, int &value);

    Document &document_;
    const DisplaySettings &settings_;
    Platform &platform_;
    QButtonGroup *mepurGroup_ = nullptr;
};

} // namespace strovik
