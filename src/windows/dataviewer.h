#pragma once

#include <QDialog>

class QPushButton;
class QTextEdit;

namespace strovik {

struct Model;
class Platform;

// The data viewer: a rich-text page the user may type into and save.
class DataViewer : public QDialog {
    Q_OBJECT
public:
    DataViewer(const Model &model, Platform &platform, QWidget *parent = nullptr);

    QTextEdit *RE1 = nullptr;
    QPushButton *btnWrite = nullptr;
    QPushButton *btnOK = nullptr;

    void clearText();

public slots:
    // Saves the page as an RTF file under a name the user chooses.
    void btnWriteClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    static constexpr int kOuterWidth = 1079;
    static constexpr int kOuterHeight = 468;
    void fitOuterSize();

    const Model &model_;
    Platform &platform_;
    bool outerSizeSet_ = false;
};

} // namespace strovik
