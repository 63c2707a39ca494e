/*
 * Puts the program's questions to the user through Qt's modal boxes, file dialogs, menus and
 * clipboard. A call that asks something runs a nested event loop and returns once the user has
 * answered, so the caller gets the answer as a plain return value. The dialogs are built afresh
 * for each call and nothing is kept between calls. A QApplication must exist before any of these
 * methods is used.
 */
#include "platform/qtplatform.h"

#include "platform/windowfont.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>

#include <algorithm>

namespace strovik {

void QtPlatform::showMessage(QWidget *parent, const QString &text) {
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Strovik"), text, QMessageBox::Ok, parent);
    box.exec();
}

bool QtPlatform::askYesNo(QWidget *parent, const QString &question) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Strovik"), question,
                    QMessageBox::Yes | QMessageBox::No, parent);
    // Enter pressed without choosing a button answers No.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

Platform::SaveAnswer QtPlatform::askSaveChanges(QWidget *parent, const QString &question) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Strovik"), question,
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
    // Only the captions change: the buttons keep their standard identities, so the switch below
    // can still compare the result of exec() with Save and Discard.
    box.button(QMessageBox::Save)->setText(QStringLiteral("Сохранить"));
    box.button(QMessageBox::Discard)->setText(QStringLiteral("Не сохранять"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("Отмена"));
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Save:
        return SaveAnswer::Save;
    case QMessageBox::Discard:
        return SaveAnswer::Discard;
    // Cancel, Esc and the close button end here, so nothing but an explicit choice saves or
    // discards.
    default:
        return SaveAnswer::Cancel;
    }
}

QAction *QtPlatform::popupMenu(QMenu &menu, const QPoint &globalPos) {
    return menu.exec(globalPos);
}

QString QtPlatform::inputBox(QWidget *parent, const QString &caption, const QString &prompt,
                             const QString &initial) {
    QInputDialog dialog(parent);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setTextValue(initial);
    // The box's own layout sizes it for the prompt and the field alone, which can cut a longer
    // caption; a window given its size before it is shown keeps it.
    dialog.adjustSize();
    dialog.resize(std::max(dialog.width(), captionWidth(dialog)), dialog.height());
    // A cancelled box and one accepted unchanged both give the initial text; the caller cannot
    // tell them apart.
    return dialog.exec() == QDialog::Accepted ? dialog.textValue() : initial;
}

QString QtPlatform::openFileName(QWidget *parent, const FileDialogOptions &options) {
    // A file name after the folder is what the dialog proposes.
    const QString folder = dialogStartFolder(options.initialDir);
    // With the folder /data and the proposed name a.dat the dialog starts at /data/a.dat.
    const QString start =
        options.proposedName.isEmpty() ? folder : QDir(folder).filePath(options.proposedName);
    return QFileDialog::getOpenFileName(parent, options.title, start, toQtFilter(options.filter));
}

QString QtPlatform::saveFileName(QWidget *parent, const FileDialogOptions &options,
                                 int *chosenFilter) {
    const QString filters = toQtFilter(options.filter);
    QFileDialog dialog(parent, options.title, dialogStartFolder(options.initialDir), filters);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Qt's option is the negative of confirmOverwrite, hence the inversion.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !options.confirmOverwrite);
    if (!options.defaultSuffix.isEmpty())
        dialog.setDefaultSuffix(options.defaultSuffix);
    if (!options.proposedName.isEmpty())
        dialog.selectFile(options.proposedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    // The position in the converted list equals the pair's index: the second of two pairs gives 1.
    // A filter not found there gives -1, raised to 0. After a cancelled dialog chosenFilter is
    // left unwritten.
    if (chosenFilter)
        *chosenFilter = std::max<qsizetype>(
            0, filters.split(QStringLiteral(";;")).indexOf(dialog.selectedNameFilter()));
    return dialog.selectedFiles().constFirst();
}

int QtPlatform::runModal(QDialog &dialog) {
    return dialog.exec();
}

void QtPlatform::beep() {
    QApplication::beep();
}

void QtPlatform::setClipboardImage(const QImage &image) {
    QApplication::clipboard()->setImage(image);
}

QImage QtPlatform::clipboardImage() {
    return QApplication::clipboard()->image();
}

} // namespace strovik
