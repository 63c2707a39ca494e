#pragma once

#include <QDialog>

class QPushButton;
class QTextEdit;

namespace strovik {

class Platform;

// The data viewer: a rich-text page the user may type into and save.
class DataViewer : public QDialog {
    Q_OBJECT
public:
    DataViewer(Platform &platform, QWidget *parent = nullptr);

    QTextEdit *RE1 = nullptr;
    QPushButton *btnWrite = nullptr;
    QPushButton *btnOK = nullptr;

    void clearText();

private:
    Platform &platform_;
};

} // namespace strovik
