#pragma once

#include "mesh/gridtext.h"
#include "mesh/linestextarea.h"

#include <QDialog>

#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace strovik {

class Platform;

// The mesh generator window: reads the grid's values from its fields, shows the project file
// text in an editable area and saves that text, which the user opens with the main window's open
// command. It never touches the model itself: "В модель" hands the text, as the saved file would
// hold it, to the window that put it up (modelTextChosen), which fills the model with it. Created
// once and kept, so fields, check box and text keep their contents between openings.
class GridWindow : public QDialog {
    Q_OBJECT
public:
    explicit GridWindow(Platform &platform, QWidget *parent = nullptr);

    // The values as last read by Fill. NX and NY are kept as soon as each is read, also when a
    // later step of Fill fails; all are 0 before the first Fill.
    const SetkaParameters &values() const { return values_; }
    // The counts of the last text generated (0 before).
    std::uint64_t nodeCount() const { return nodeCount_; }
    std::uint64_t elementCount() const { return elementCount_; }

    // The file name Save proposes for the stored NX and NY.
    QString proposedFileName() const;

    QLineEdit *edbegX = nullptr;
    QLineEdit *edbegY = nullptr;
    QLineEdit *edDX = nullptr;
    QLineEdit *edDY = nullptr;
    QLineEdit *edNX = nullptr;
    QLineEdit *edNY = nullptr;
    QLineEdit *edbegNN = nullptr;
    QLineEdit *edbegNB = nullptr;
    QLineEdit *edAA = nullptr;
    QLineEdit *edJJ = nullptr;
    QLineEdit *edEE = nullptr;
    QCheckBox *cbRaskos = nullptr;
    LinesTextArea *Memo1 = nullptr;
    QPushButton *btnClear = nullptr;
    QPushButton *btnFill = nullptr;
    QPushButton *btnQuit = nullptr;
    QPushButton *btnGen = nullptr;
    QPushButton *btnModel = nullptr;

signals:
    // The text of the area as a project file's bytes, for the model.
    void modelTextChosen(const QByteArray &bytes);

public slots:
    void btnFillClick();
    void btnGenClick();
    void btnClearClick();
    void btnModelClick();

private:
    // Fields are made a column at a time: addField for each, then layOutColumn places them.
    QLineEdit *addField(const char *name, const char *label, const QString &initial);
    void layOutColumn(int x, int y);
    bool readWhole(QLineEdit *field, std::int32_t &value);
    bool readDecimal(QLineEdit *field, double &value);

    Platform &platform_;
    SetkaParameters values_{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, true};
    std::uint64_t nodeCount_ = 0;
    std::uint64_t elementCount_ = 0;
    struct LabelledField {
        QLabel *caption;
        QLineEdit *field;
    };
    std::vector<LabelledField> column_; // made, not yet placed
};

} // namespace strovik
