#pragma once

#include "model/model.h"

#include <QDialog>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

class QCheckBox;
class QLineEdit;

namespace strovik {

// A small dialog of numbers, each on a line with its label and, where asked, a check box before
// it (a support's direction held or not). The line edits are named "value0", "value1"... and the
// check boxes "fixed0"...; the numbers are read in the user's or the point's decimal notation.
class ValuesDialog : public QDialog {
    Q_OBJECT
public:
    struct Row {
        Row(QString label, Real value, std::optional<bool> checked = std::nullopt)
            : label(std::move(label)), value(value), checked(checked) {}
        QString label;
        Real value = 0;
        std::optional<bool> checked; // a check box before the number, checked or not
    };
    ValuesDialog(const QString &title, const std::vector<Row> &rows, QWidget *parent = nullptr);

    // The numbers as typed; none when one of them is not a number (the dialog then says which).
    std::optional<std::vector<Real>> values() const;
    bool checked(std::size_t row) const;

    void accept() override;

private:
    std::vector<QLineEdit *> edits_;
    std::vector<QCheckBox *> boxes_;
    std::vector<QString> labels_;
};

} // namespace strovik
