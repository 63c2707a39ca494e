/*
 * Builds a form from a list of rows and turns its texts back into numbers. The edits and boxes are
 * kept in row order, so one index reaches both. OK goes through accept(), which applies the same
 * number test as values(), so after an accepted run values() yields a full list.
 */
#include "windows/valuesdialog.h"

#include "model/numbertext.h"
#include "model/typedtext.h"
#include "platform/decimalseparator.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>

namespace strovik {

ValuesDialog::ValuesDialog(const QString &title, const std::vector<Row> &rows, QWidget *parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("ValuesDialog"));
    setWindowTitle(title);
    auto *form = new QFormLayout(this);
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const Row &row = rows[k];
        // The number itself is not stored: values() later reads this text back, even for a line
        // the user left alone.
        auto *edit = new QLineEdit(
            QString::fromStdString(generalNumberText(row.value, 15, userDecimalSeparator())), this);
        edit->setObjectName(QStringLiteral("value%1").arg(k));
        QCheckBox *box = nullptr;
        if (row.checked) {
            box = new QCheckBox(row.label, this);
            box->setObjectName(QStringLiteral("fixed%1").arg(k));
            box->setChecked(*row.checked);
            form->addRow(box, edit);
        } else {
            form->addRow(row.label, edit);
        }
        edits_.push_back(edit);
        // A row without a check box stores null here, which keeps boxes_ in step with edits_.
        boxes_.push_back(box);
        labels_.push_back(row.label);
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

std::optional<std::vector<Real>> ValuesDialog::values() const {
    std::vector<Real> out;
    for (QLineEdit *edit : edits_) {
        const std::optional<Real> v =
            readDecimalNumber(edit->text().trimmed().toStdString(), userDecimalSeparator());
        // One bad line discards the whole list, infinities included; a dialog with no rows gives
        // an empty list instead.
        if (!v || !std::isfinite(*v))
            return std::nullopt;
        out.push_back(*v);
    }
    return out;
}

bool ValuesDialog::checked(std::size_t row) const {
    // False also for a row past the end or one without a box.
    return row < boxes_.size() && boxes_[row] && boxes_[row]->isChecked();
}

void ValuesDialog::accept() {
    // A text that is no number keeps the dialog open, its line marked.
    for (std::size_t k = 0; k < edits_.size(); ++k) {
        const std::optional<Real> v =
            readDecimalNumber(edits_[k]->text().trimmed().toStdString(), userDecimalSeparator());
        if (!v || !std::isfinite(*v)) {
            edits_[k]->setFocus();
            // Only the first bad line is marked: with "1", "x", "y" the second gets the focus, its
            // text selected so that typing replaces it.
            edits_[k]->selectAll();
            return;
        }
    }
    QDialog::accept();
}

} // namespace strovik
