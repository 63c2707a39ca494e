#pragma once

#include "editing/entrytables.h"
#include "model/model.h"

#include <QDialog>
#include <QString>

#include <optional>

class QLineEdit;
class QPushButton;

namespace strovik {

class EntryFormHost;
class Platform;
struct DisplaySettings;

// The keyboard entry form: the project's title, the five counts of the model and a button per
// table window; it checks the model and writes it as a project file. The checks and the file's
// bytes are made in the model library; this window only ties them to its fields, the dialogs and
// the main window. Created once and kept. The form and its tables work on a copy of the model,
// taken at each activation: the model itself changes only when the written file is handed to the
// host, and leaving without a write lets the copy go. The title field shows the title of the
// model's file (its own text for a model that has none).
class EntryForm : public QDialog {
    Q_OBJECT
public:
    EntryForm(const Model &model, const DisplaySettings &settings, Platform &platform,
              EntryFormHost &host, QWidget *parent = nullptr);

    // The copy the form and the table windows edit.
    Model &workingModel() { return working_; }
    // Whether a table was saved since the activation.
    bool tablesSaved() const { return tablesSaved_; }

    // The table windows; without them (null) the fills are skipped and the table buttons only
    // set their counts.
    void setTables(EntryTables *tables) { tables_ = tables; }

    // What the menu command does: the activation step, then the form shown modally.
    int showModal();

    // The combined check on the model and the count fields, its messages shown as it runs.
    // Tekst names the tables that failed.
    bool runCheck(QString &Tekst);

    // How the last write button or ZapisFaila ended. The form stays open unless the file was
    // written: nothing the user typed is lost to a failed check, a refused title, a cancelled
    // save dialog or a failed write.
    enum class WriteOutcome { None, CheckFailed, TextRefused, Cancelled, WriteFailed, Written };
    WriteOutcome lastWriteOutcome() const { return lastWriteOutcome_; }
    // What the write button does, with the file named here instead of by the save dialog: the
    // check, the file composed from the model and the fields, written and opened.
    WriteOutcome writeProjectTo(const QString &path);
    // The file of the last successful write.
    QString lastWrittenFile() const { return lastWrittenFile_; }
    // The text of the check the last write button ran.
    QString lastCheckText() const { return lastCheckText_; }

    QLineEdit *leZagolovok = nullptr;
    QLineEdit *leNumUzlov = nullptr;
    QLineEdit *leJestk = nullptr;
    QLineEdit *leNumElement = nullptr;
    QLineEdit *leOpor = nullptr;
    QLineEdit *leRaspred = nullptr;
    QPushButton *btnUzli = nullptr;
    QPushButton *btnJestk = nullptr;
    QPushButton *btnElem = nullptr;
    QPushButton *btnOpora = nullptr;
    QPushButton *btnRaspr = nullptr;
    QPushButton *btnWrite = nullptr;
    QPushButton *btnEsc = nullptr;

public slots:
    void FormActivate();
    void btnUzliClick();
    void btnJestkClick();
    void btnElemClick();
    void btnOporaClick();
    void btnRasprClick();
    void btnWriteClick();
    void btnEscClick();
    void ZapisFaila(bool BezZapisi);
    // Escape closes the form the way "Выход без сохранения" does.
    void reject() override;

private:
    // The write button's steps, to the name given or (none) to the one the save dialog gives.
    void writeProject(const std::optional<QString> &target);
    // ZapisFaila's write.
    void writeFile(const std::optional<QString> &target);
    QLineEdit *addCountRow(const char *fieldName, const char *label, const QString &initial,
                           QPushButton *&button, const char *buttonName, const char *caption,
                           int y);
    void runTable(TableKind kind, QLineEdit *field, Count &count);

    const Model &model_;
    Model working_;
    const DisplaySettings &settings_;
    Platform &platform_;
    EntryFormHost &host_;
    EntryTables *tables_ = nullptr;
    QString lastChosenName_; // the save dialog proposes the name chosen last
    WriteOutcome lastWriteOutcome_ = WriteOutcome::None;
    QString lastWrittenFile_;
    QString lastCheckText_;
    bool tablesSaved_ = false;
};

inline const QString kLoseTablesQuestion =
    QStringLiteral("Изменения, сохраненные в таблицах, будут потеряны. Выйти без записи?");

} // namespace strovik
