/*
 * Runs the data entry dialog on working_, a copy of the model renewed at each activation. The
 * table buttons change the copy through EntryTables, and a write checks it, composes the file's
 * bytes and passes them to the host, which alone updates the real model. Count fields drive the
 * counts: setting a field's text emits textChanged, whose handler parses it into working_.
 * tablesSaved_ ties the steps together, being set by a table transfer and cleared by activation, a
 * successful write or a discard. Both the write button and ZapisFaila(false) end in writeFile,
 * which records its result in lastWriteOutcome_.
 */
#include "editing/entryform.h"

#include "editing/entryformhost.h"
#include "editing/entrytables.h"
#include "editing/projectsave.h"
#include "model/displaysettings.h"
#include "model/modelcheck.h"
#include "model/projectwriter.h"
#include "model/typedtext.h"
#include "platform/decimalseparator.h"
#include "platform/helpcontext.h"
#include "platform/platform.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPalette>
#include <QPushButton>

#include <utility>

namespace strovik {

namespace {

// Pixel positions that depend on each other: a field ends at 238 + 57 = 295, just before the
// buttons at 300, and those end at 496 inside the width of 502. The fifth row starts at 52 + 4 *
// 30 = 172 and its button ends at 195, above the bottom buttons at 210.
constexpr int kClientWidth = 502;
constexpr int kClientHeight = 248;
constexpr int kLabelLeft = 8;
constexpr int kLabelWidth = 228;
constexpr int kFieldLeft = 238;
constexpr int kFieldWidth = 57;
constexpr int kButtonLeft = 300;
constexpr int kButtonWidth = 196;
constexpr int kRowHeight = 30;

const QColor kFormColour(153, 221, 255);
const QColor kFieldColour(204, 221, 221);

// A palette keeps separate colours for each group, so the background is set in all three;
// otherwise the disabled count fields would keep the style's disabled background.
void colourField(QLineEdit *field) {
    QPalette palette = field->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Base, kFieldColour);
    // The count fields are disabled so that only the program sets them, but they are there to be
    // read: their text keeps the normal colour instead of the disabled grey.
    palette.setColor(QPalette::Disabled, QPalette::Text,
                     palette.color(QPalette::Active, QPalette::Text));
    field->setPalette(palette);
}

// The whole number of a count field, kept in 16 bits as every count is; a field that holds no
// whole number (the program never puts one there) leaves the count as it was.
void storeCount(const QLineEdit *field, Count &count) {
    const WholeNumberResult result = readWholeNumber(field->text().toStdString());
    if (result.ok)
        count = Count(result.value);
}

} // namespace

// The model, settings, platform and host are kept as references and must outlive the form. The
// texts given to the fields here are placeholders: they are set before the signals are connected,
// so they never reach working_, which gets its content in FormActivate.
EntryForm::EntryForm(const Model &model, const DisplaySettings &settings, Platform &platform,
                     EntryFormHost &host, QWidget *parent)
    : QDialog(parent), model_(model), settings_(settings), platform_(platform), host_(host) {
    setObjectName(QStringLiteral("frmVvodKlav"));
    setWindowTitle(QStringLiteral("  Заполните  форму. Справка - F1"));
    // A fixed frame without system buttons: the two bottom buttons close the form.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(kClientWidth, kClientHeight);
    setHelpContext(this, helpcontext::kKeyboardEntry);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(13);
    setFont(font);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kFormColour);
    setPalette(palette);
    setAutoFillBackground(true);

    auto *title = new QLabel(QStringLiteral("Заголовок (комментарий)"), this);
    title->setGeometry(kLabelLeft, 4, 300, 16);
    leZagolovok = new QLineEdit(QString::fromUtf8(kInitialTitle), this);
    // QLineEdit applies this limit to text set by the program as well as to typed text, and cuts
    // what is longer.
    leZagolovok->setMaxLength(kLongestTitle);
    leZagolovok->setObjectName(QStringLiteral("leZagolovok"));
    leZagolovok->setGeometry(kLabelLeft, 20, 489, 21);
    colourField(leZagolovok);
    title->setBuddy(leZagolovok);

    const int top = 52;
    leNumUzlov = addCountRow("leNumUzlov", "Число узлов", QStringLiteral(" 3"), btnUzli, "btnUzli",
                             "Характеристики узлов", top);
    leJestk = addCountRow("leJestk", "Число типов жесткости", QStringLiteral(" 3"), btnJestk,
                          "btnJestk", "Типы жесткости", top + kRowHeight);
    leNumElement = addCountRow("leNumElement", "Число элементов", QStringLiteral(" 2"), btnElem,
                               "btnElem", "Характеристики элементов", top + 2 * kRowHeight);
    leOpor = addCountRow("leOpor", "Число опорных узлов", QStringLiteral(" 2"), btnOpora,
                         "btnOpora", "Узловые перемещения", top + 3 * kRowHeight);
    leRaspred = addCountRow("leRaspred", "Элементов с распред. нагрузкой", QStringLiteral(" 0"),
                            btnRaspr, "btnRaspr", "Распред. нагрузка", top + 4 * kRowHeight);

    auto bottomButton = [this](const char *name, const char *caption, int x, int width) {
        auto *b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QLatin1String(name));
        // Buttons in a QDialog are auto-default unless told otherwise, and Enter in the title
        // field would then press one of them.
        b->setAutoDefault(false);
        b->setGeometry(x, 210, width, 28);
        return b;
    };
    btnWrite = bottomButton("btnWrite", "Записать данные в файл и выйти.", kLabelLeft, 240);
    btnEsc = bottomButton("btnEsc", "Выход без сохранения", 256, 238);

    // Each change of a count field stores its count, whoever changed it.
    connect(leNumUzlov, &QLineEdit::textChanged, this,
            [this] { storeCount(leNumUzlov, working_.NUzl); });
    // textChanged is needed here, not textEdited: the fields are read-only and change through
    // setText, which does not emit textEdited. Setting a text equal to the present one emits
    // nothing.
    connect(leNumElement, &QLineEdit::textChanged, this,
            [this] { storeCount(leNumElement, working_.NElem); });
    connect(leJestk, &QLineEdit::textChanged, this,
            [this] { storeCount(leJestk, working_.NJestk); });
    connect(leOpor, &QLineEdit::textChanged, this, [this] { storeCount(leOpor, working_.NOpor); });
    connect(leRaspred, &QLineEdit::textChanged, this,
            [this] { storeCount(leRaspred, working_.NRaspr); });

    connect(btnUzli, &QPushButton::clicked, this, &EntryForm::btnUzliClick);
    connect(btnJestk, &QPushButton::clicked, this, &EntryForm::btnJestkClick);
    connect(btnElem, &QPushButton::clicked, this, &EntryForm::btnElemClick);
    connect(btnOpora, &QPushButton::clicked, this, &EntryForm::btnOporaClick);
    connect(btnRaspr, &QPushButton::clicked, this, &EntryForm::btnRasprClick);
    connect(btnWrite, &QPushButton::clicked, this, &EntryForm::btnWriteClick);
    connect(btnEsc, &QPushButton::clicked, this, &EntryForm::btnEscClick);
}

// Creates one line of the form and returns its field, while the button comes back through the
// reference parameter. The offsets centre three different heights on one line: at y = 52 the label
// covers 55 to 71, the field 52 to 73 and the button 50 to 75.
QLineEdit *EntryForm::addCountRow(const char *fieldName, const char *label, const QString &initial,
                                  QPushButton *&button, const char *buttonName, const char *caption,
                                  int y) {
    auto *text = new QLabel(QString::fromUtf8(label), this);
    text->setGeometry(kLabelLeft, y + 3, kLabelWidth, 16);
    auto *field = new QLineEdit(initial, this);
    field->setObjectName(QLatin1String(fieldName));
    field->setGeometry(kFieldLeft, y, kFieldWidth, 21);
    field->setReadOnly(true);
    field->setEnabled(false);
    colourField(field);
    text->setBuddy(field);
    button = new QPushButton(QString::fromUtf8(caption), this);
    button->setObjectName(QLatin1String(buttonName));
    button->setAutoDefault(false);
    button->setGeometry(kButtonLeft, y - 2, kButtonWidth, 25);
    return field;
}

// The activation must come before the modal loop: the form object is reused, and without it the
// user would go on with the copy left from the previous showing.
int EntryForm::showModal() {
    FormActivate();
    return platform_.runModal(*this);
}

void EntryForm::FormActivate() {
    tablesSaved_ = false;
    // Drops whatever an earlier showing left in the copy. It comes before the texts are made,
    // since they are derived from it and setting them stores the counts back into it.
    working_ = model_;
    const EntryFormTexts texts = modelFormTexts(working_);
    leZagolovok->setText(QString::fromStdString(texts.leZagolovok));
    leNumUzlov->setText(QString::fromStdString(texts.leNumUzlov));
    leNumElement->setText(QString::fromStdString(texts.leNumElement));
    leJestk->setText(QString::fromStdString(texts.leJestk));
    leOpor->setText(QString::fromStdString(texts.leOpor));
    leRaspred->setText(QString::fromStdString(texts.leRaspred));
    // The tables are filled last, when the copy and its counts are complete.
    if (tables_)
        tables_->fillFromModel();
    // Before anything can be written: a type whose elements the file gave different sections
    // will be written with one.
    for (const std::string &message : varyingSectionMessages(working_))
        platform_.showMessage(this, QString::fromStdString(message));
}

// Opens one table and, when it closes with OK, moves its grid into the model and shows the new
// count. A cancelled table leaves the field's text and tablesSaved_ untouched.
void EntryForm::runTable(TableKind kind, QLineEdit *field, Count &count) {
    // Brings the count in line with the field even if no textChanged was emitted; without tables
    // this is all the button does.
    storeCount(field, count);
    if (!tables_ || !tables_->showTable(kind))
        return;
    if (kind == TableKind::Loads) {
        QString countText;
        const bool passed = tables_->checkLoads(countText);
        // Set before the result is looked at, so the field, and through textChanged NRaspr,
        // follows the check's text even when the check fails and the transfer is skipped.
        leRaspred->setText(countText);
        if (!passed)
            return;
    }
    // The transfer must finish before the text is set, because the text it returns is what the
    // handler parses into the count.
    field->setText(tables_->transfer(kind));
    tablesSaved_ = true;
}

void EntryForm::btnUzliClick() {
    runTable(TableKind::Nodes, leNumUzlov, working_.NUzl);
}
void EntryForm::btnJestkClick() {
    runTable(TableKind::Stiffness, leJestk, working_.NJestk);
}
void EntryForm::btnElemClick() {
    runTable(TableKind::Elements, leNumElement, working_.NElem);
}
void EntryForm::btnOporaClick() {
    runTable(TableKind::Supports, leOpor, working_.NOpor);
}
void EntryForm::btnRasprClick() {
    runTable(TableKind::Loads, leRaspred, working_.NRaspr);
}

bool EntryForm::runCheck(QString &Tekst) {
    // The initialiser is positional: nodes, stiffness types, elements, supports. The loads count
    // field is not passed to the check.
    const CountFieldTexts counts{leNumUzlov->text().toStdString(), leJestk->text().toStdString(),
                                 leNumElement->text().toStdString(), leOpor->text().toStdString()};
    std::string tekst;
    const bool ok = KontrolModeli(
        working_, counts, {settings_.MinDlina, userDecimalSeparator()},
        [this](const std::string &text) {
            platform_.showMessage(this, QString::fromStdString(text));
        },
        tekst);
    Tekst = QString::fromStdString(tekst);
    return ok;
}

void EntryForm::btnWriteClick() {
    writeProject(std::nullopt);
}

// Reading the outcome afterwards is enough, since every path through writeProject sets it: a
// failed check does so directly, the rest inside writeFile.
EntryForm::WriteOutcome EntryForm::writeProjectTo(const QString &path) {
    writeProject(path);
    return lastWriteOutcome_;
}

void EntryForm::writeProject(const std::optional<QString> &target) {
    QString tekst;
    const bool passed = runCheck(tekst);
    // Kept for a passed check too, so lastCheckText() matches the latest attempt and not the
    // latest failure.
    lastCheckText_ = tekst;
    if (!passed) {
        lastWriteOutcome_ = WriteOutcome::CheckFailed;
        platform_.showMessage(this, QString::fromUtf8(kCheckRefusalPrefix) + tekst);
        return;
    }
    writeFile(target);
    // The form closes only here, after the host has already taken over the written model.
    if (lastWriteOutcome_ == WriteOutcome::Written)
        accept();
}

void EntryForm::btnEscClick() {
    // Only saved tables raise the question; a changed title alone is dropped without asking.
    // Answering no keeps the form open with everything in place.
    if (tablesSaved_ && !platform_.askYesNo(this, kLoseTablesQuestion))
        return;
    ZapisFaila(true);
    // The class name is required: this class's reject() calls btnEscClick, so an unqualified call
    // would recurse without end.
    QDialog::reject();
}

void EntryForm::reject() {
    btnEscClick();
}

// With true nothing is written and the host is told only if tables had been saved. With false it
// goes straight to the write with a save dialog, and unlike the write button it neither runs the
// check nor closes the form.
void EntryForm::ZapisFaila(bool BezZapisi) {
    if (BezZapisi) {
        if (tablesSaved_) {
            // Cleared before the host is called, so a repeated call does not report the same
            // discard twice.
            tablesSaved_ = false;
            host_.tablesDiscarded();
        }
        return;
    }
    writeFile(std::nullopt);
}

void EntryForm::writeFile(const std::optional<QString> &target) {
    const EntryFormTexts texts{
        leZagolovok->text().toStdString(), leNumUzlov->text().toStdString(),
        leJestk->text().toStdString(),     leNumElement->text().toStdString(),
        leOpor->text().toStdString(),      leRaspred->text().toStdString()};
    // Composed before a name is asked for, so a refused text costs the user no dialog. These same
    // bytes are later written and handed to the host.
    const ProjectFileBytes file = projectFileBytes(working_, texts);
    if (!file.refusal.empty()) {
        // Like a failed write: the model stays, so the title can be mended and written.
        lastWriteOutcome_ = WriteOutcome::TextRefused;
        platform_.showMessage(this, QString::fromStdString(file.refusal));
        return;
    }
    QString chosen;
    // A name given by the caller skips the dialog and leaves lastChosenName_ as it was.
    if (target) {
        chosen = *target;
    } else {
        FileDialogOptions options;
        options.title = QStringLiteral("Введите имя для сохраняемых данных");
        options.filter = QStringLiteral("Файлы данных|*.DAT|Все файлы|*.*");
        options.initialDir = QDir::current().filePath(QStringLiteral("DATA"));
        options.proposedName = lastChosenName_;
        options.confirmOverwrite = false;
        chosen = platform_.saveFileName(this, options);
        if (chosen.isEmpty()) {
            // Everything stays as it was; the user can write again.
            lastWriteOutcome_ = WriteOutcome::Cancelled;
            return;
        }
        // Remembered before the write is tried, so after a failure the dialog proposes the same
        // name again.
        lastChosenName_ = chosen;
    }
    const QString path = withDatExtension(chosen);
    const QString error = host_.writeProject(path, file.bytes);
    // An empty text means success. On failure working_ and tablesSaved_ stay, so the user can
    // retry and leaving still warns about saved tables.
    if (!error.isEmpty()) {
        lastWriteOutcome_ = WriteOutcome::WriteFailed;
        platform_.showMessage(this, error);
        return;
    }
    lastWriteOutcome_ = WriteOutcome::Written;
    lastWrittenFile_ = path;
    // The user sees the model as it was saved, read from the bytes written.
    const bool tablesSaved = std::exchange(tablesSaved_, false);
    // The flag is already cleared but its former value is passed on, because the host uses it to
    // choose between an undoable step and a plain opening of the file.
    host_.enterModel(path, file.bytes, tablesSaved);
}

} // namespace strovik
