/*
 * Builds the settings dialog in fixed pixel positions and passes what the user does in it to the
 * document. Controls get their initial states before any signal is connected. After that, a
 * toggled check box or radio button goes straight to the document, while the size grid and the two
 * field-size boxes wait for their buttons. The document reports back through its settingsRead
 * signal, which refreshes the controls with signals blocked so that nothing is sent back, and
 * through messages shown over this window. NastroiList is scratch space, refilled whenever sizes
 * are shown through the list or a file is written.
 */
#include "settings/settingswindow.h"

#include "document/document.h"
#include "model/typedtext.h"
#include "platform/helpcontext.h"
#include "platform/platform.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTableWidget>

namespace strovik {

namespace {

// The outer size is 504 x 645; Qt sizes the client area, inside a frame of 4 and a caption of 23.
constexpr int kClientWidth = 496;
// The frame counts on both sides of the width but only below the caption in the height: 504 - 2 *
// 4 = 496 and 645 - 23 - 4 = 618.
constexpr int kClientHeight = 618;

// Proposed in both the open and the save dialog, and named in the message shown when no file is
// chosen.
const QString kProposedName = QStringLiteral("InitOptions.nst");
// Captions for grid rows 1 and 2, indexed by row - 1 because row 0 holds the column titles.
const QString kSizeCaptions[] = {QStringLiteral("Размер узла (пикс)"),
                                 QStringLiteral("Высота эпюр (пикс)")};

QString notIntegerText(const QString &text) {
    return QString::fromStdString(notIntegerMessage(text.toStdString()));
}

} // namespace

// settings_ is a reference bound once here, so later reads see what the document has changed
// since. The document and the platform must therefore outlive the window. The window itself writes
// no setting, as settings_ is const.
SettingsWindow::SettingsWindow(Document &document, Platform &platform, QWidget *parent)
    : QDialog(parent), document_(document), settings_(document.settings()), platform_(platform) {
    setObjectName(QStringLiteral("frmNastroi"));
    setWindowTitle(QStringLiteral("  Настройка. Справка - F1"));
    setHelpContext(this, helpcontext::kSettings);
    setModal(false);
    // Owned by the main window and kept above it while open, so that a change made here (a rebuild
    // of the scheme, a file read) leaves the window in front with the focus in it.
    setWindowFlag(Qt::Tool);
    QFont font(QStringLiteral("MS Sans Serif"));
    // A pixel size, unlike a point size, does not grow with the screen's resolution, so the
    // captions keep fitting the fixed geometry below.
    font.setPixelSize(13);
    setFont(font);
    resize(kClientWidth, kClientHeight);

    // The state is set while the box has no connection yet, so filling the window at start sends
    // nothing to the document.
    auto checkBox = [](QWidget *parent, const char *name, const char *caption, bool on, int x,
                       int y, int width) {
        auto *box = new QCheckBox(QString::fromUtf8(caption), parent);
        box->setObjectName(QLatin1String(name));
        box->setChecked(on);
        box->setGeometry(x, y, width, 21);
        return box;
    };
    // Only the vertical position and height vary. The groups stand 8 pixels apart: the first
    // covers 22 to 92, the next starts at 100, and the last ends at 454 + 70 = 524, inside the 534
    // of GB1.
    auto group = [](QWidget *parent, const char *name, const char *caption, int y, int height) {
        auto *box = new QGroupBox(QString::fromUtf8(caption), parent);
        box->setObjectName(QLatin1String(name));
        box->setGeometry(8, y, 139, height);
        return box;
    };

    GB1 = new QGroupBox(QStringLiteral("  Эпюры и схема  "), this);
    GB1->setObjectName(QStringLiteral("GB1"));
    GB1->setGeometry(8, 8, 155, 534);
    // The check boxes show the settings in force (at start, the built-in ones).
    const DisplaySettings &s = settings_;
    gbNum = group(GB1, "gbNum", "  Номера узлов   ", 22, 70);
    cbNumHide = checkBox(gbNum, "cbNumHide", "Скрыть", s.NumHide, 10, 20, 120);
    cbNumTransp = checkBox(gbNum, "cbNumTransp", "Прозрачны", s.NumTransp, 10, 42, 120);
    gbSila = group(GB1, "gbSila", "  Нагрузка  ", 100, 70);
    cbSilaHide = checkBox(gbSila, "cbSilaHide", "Скрыть", s.SilaHide, 10, 20, 120);
    cbSilaTransp = checkBox(gbSila, "cbSilaTransp", "Прозрачна", s.SilaTransp, 10, 42, 120);
    gbElems = group(GB1, "gbElems", "  Элементы  ", 178, 112);
    cbElemsHide = checkBox(gbElems, "cbElemsHide", "Скрыть", s.ElemsHide, 10, 20, 120);
    cbElemsTransp = checkBox(gbElems, "cbElemsTransp", "Прозрачны", s.ElemsTransp, 10, 42, 120);
    auto *dlinaLabel = new QLabel(QStringLiteral("Миним. длина"), gbElems);
    dlinaLabel->setGeometry(10, 66, 120, 16);
    // Shown only: the element checks keep their fixed smallest length.
    edDlina = new QLineEdit(QStringLiteral("1E-7"), gbElems);
    edDlina->setObjectName(QStringLiteral("edDlina"));
    edDlina->setGeometry(10, 84, 70, 21);
    dlinaLabel->setBuddy(edDlina);
    gbOpora = group(GB1, "gbOpora", "  Опоры  ", 298, 70);
    cbOporaHide = checkBox(gbOpora, "cbOporaHide", "Скрыть", s.OporaHide, 10, 20, 120);
    cbOporaTransp = checkBox(gbOpora, "cbOporaTransp", "Прозрачны", s.OporaTransp, 10, 42, 120);
    gbZnacen = group(GB1, "gbZnacen", "  Значения  ", 376, 70);
    cbZnacHide = checkBox(gbZnacen, "cbZnacHide", "Скрыть", s.ZnacHide, 10, 20, 120);
    cbZnacenTransp = checkBox(gbZnacen, "cbZnacenTransp", "Прозрачны", s.ZnacenTransp, 10, 42, 120);
    rg_Mepur = group(GB1, "rg_Mepur", "   Эпюра М   ", 454, 70);
    rbStroi = new QRadioButton(QStringLiteral("строй"), rg_Mepur);
    rbStroi->setObjectName(QStringLiteral("rbStroi"));
    rbStroi->setGeometry(10, 20, 120, 21);
    rbMeh = new QRadioButton(QStringLiteral("мех"), rg_Mepur);
    rbMeh->setObjectName(QStringLiteral("rbMeh"));
    rbMeh->setGeometry(10, 42, 120, 21);
    // The ids given to the two buttons are the very indexes that mepurIndex returns and
    // setMepurIndex takes.
    mepurGroup_ = new QButtonGroup(this);
    mepurGroup_->addButton(rbStroi, 0);
    mepurGroup_->addButton(rbMeh, 1);
    // Selected before idToggled is connected, so this does not run rg_MepurClick.
    rbStroi->setChecked(true);

    // The right column starts 9 pixels after GB1, which ends at 8 + 155 = 163, and runs to 172 +
    // 318 = 490 of the 496 pixels available.
    constexpr int right = 172;
    constexpr int rightWidth = 318;
    // The grid inside its grey frame.
    auto *frame = new QFrame(this);
    // Four pixels wider than the grid on every side. It is created before the grid because later
    // siblings are stacked on top; the other way round it would cover the grid.
    frame->setGeometry(right - 4, 8, rightWidth + 8, 118);
    frame->setStyleSheet(QStringLiteral("background-color: #808080;"));
    SG1 = new QTableWidget(5, 2, this);
    SG1->setObjectName(QStringLiteral("SG1"));
    SG1->setGeometry(right, 12, rightWidth, 110);
    SG1->horizontalHeader()->hide();
    SG1->verticalHeader()->hide();
    SG1->verticalHeader()->setDefaultSectionSize(20);
    SG1->verticalHeader()->setMinimumSectionSize(20);
    SG1->setColumnWidth(0, 200);
    SG1->setColumnWidth(1, 70);
    // The value column takes what the frame leaves, so that its title reads whole where the
    // stand-in font is wider than the designed one.
    SG1->horizontalHeader()->setStretchLastSection(true);
    SG1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    SG1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Row 0 and column 0 are fixed, in the button face colour; the user edits column 1.
    for (int row = 0; row < SG1->rowCount(); ++row) {
        for (int column = 0; column < SG1->columnCount(); ++column) {
            // Every cell gets an item, since QTableWidget returns null for a cell without one and
            // gridText and setGridText use the item unchecked. The table takes ownership in
            // setItem.
            auto *item = new QTableWidgetItem;
            if (row == 0 || column == 0) {
                // Enabled alone leaves out the editable and selectable flags, so captions look
                // normal but cannot be changed.
                item->setFlags(Qt::ItemIsEnabled);
                item->setBackground(palette().button());
            }
            SG1->setItem(row, column, item);
        }
    }
    SG1->item(0, 0)->setText(QStringLiteral("Параметры"));
    SG1->item(0, 1)->setText(QStringLiteral("Значения"));

    auto button = [this](const char *name, const char *caption, int x, int y, int width) {
        auto *b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QLatin1String(name));
        // Push buttons in a QDialog are auto-default, so without this Enter in a line edit would
        // click one of them.
        b->setAutoDefault(false);
        b->setGeometry(x, y, width, 25);
        return b;
    };
    btnAssign = button("btnAssign", "Применить настройки", right, 134, rightWidth);
    cbSLAU = checkBox(this, "cbSLAU", "Отключить контроль точности решения", s.SLAUOff, right, 176,
                      rightWidth);
    cbPokazMax = checkBox(this, "cbPokazMax", "Не показыать погрешность каждого узла ", s.PokazMax,
                          right, 200, rightWidth);
    // The box means the opposite of its setting: it is checked when Risovat is false.
    // showReadSettings inverts it in the same way.
    cbNoRis = checkBox(this, "cbNoRis", "Отключить рисование схем и эпюр", !s.Risovat, right, 224,
                       rightWidth);
    edWidth = new QLineEdit(QString::number(s.HRange), this);
    edWidth->setObjectName(QStringLiteral("edWidth"));
    edWidth->setGeometry(right, 264, 64, 23);
    btnHRange = button("btnHRange", "Ширина экрана (пикс)", right + 72, 263, rightWidth - 72);
    edHight = new QLineEdit(QString::number(s.VRange), this);
    edHight->setObjectName(QStringLiteral("edHight"));
    edHight->setGeometry(right, 298, 64, 23);
    btnVRange = button("btnVRange", "Высота экрана (пикс).", right + 72, 297, rightWidth - 72);
    btnRead = button("btnRead", "Прочесть из файла", right, 350, rightWidth);
    btnWrite = button("btnWrite", "Сохранить в файле", right, 384, rightWidth);
    btnExit = button("btnExit", "Выход", right, 418, rightWidth);

    // Every check box has the document set its control when its state changes, by a click or by
    // the program.
    for (std::size_t c = 0; c < kSettingsControls; ++c) {
        const SettingsControl control = SettingsControl(c);
        // Stroi has no check box, so checkBoxOf returns null and it is skipped; the radio buttons
        // are connected separately below. The loop must come after all the boxes are created, or
        // they would be skipped too.
        if (QCheckBox *box = checkBoxOf(control))
            connect(box, &QCheckBox::toggled, this, [this, control](bool on) {
                document_.setControl(control, on);
                showDocumentMessages();
            });
    }
    // A change of selection emits idToggled twice, for the button switched off and for the one
    // switched on. Acting only on the second sends the choice to the document once.
    connect(mepurGroup_, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            rg_MepurClick();
    });
    // This is how the window learns of a settings file that was read; btnReadClick does not update
    // the controls itself.
    connect(&document_, &Document::settingsRead, this, &SettingsWindow::showReadSettings);
    connect(btnAssign, &QPushButton::clicked, this, &SettingsWindow::btnAssignClick);
    connect(btnHRange, &QPushButton::clicked, this, &SettingsWindow::btnHRangeClick);
    connect(btnVRange, &QPushButton::clicked, this, &SettingsWindow::btnVRangeClick);
    connect(btnRead, &QPushButton::clicked, this, &SettingsWindow::btnReadClick);
    connect(btnWrite, &QPushButton::clicked, this, &SettingsWindow::btnWriteClick);
    connect(btnExit, &QPushButton::clicked, this, &SettingsWindow::btnExitClick);

    // The grid is filled on every showing; filled here too, so that it never holds empty texts.
    showSizesInForce();
}

// checkedId is -1 when no button is checked, which counts as 0 here.
int SettingsWindow::mepurIndex() const {
    return mepurGroup_->checkedId() == 1 ? 1 : 0;
}

// Any index other than 1 selects rbStroi. A real change also runs rg_MepurClick unless the group's
// signals are blocked; selecting the current item again does nothing.
void SettingsWindow::setMepurIndex(int index) {
    (index == 1 ? rbMeh : rbStroi)->setChecked(true);
}

QString SettingsWindow::gridText(int row) const {
    return SG1->item(row, 1)->text();
}

// The row must be 1 or 2, as there are only two captions: row 1 takes kSizeCaptions[0]. The
// caption is written again together with each value.
void SettingsWindow::setGridText(int row, const QString &text) {
    SG1->item(row, 0)->setText(kSizeCaptions[row - 1]);
    SG1->item(row, 1)->setText(text);
}

// Goes through the list form of the settings, whose first two entries are the texts of rows 1 and
// 2. This replaces whatever NastroiList held and any sizes typed but not applied.
void SettingsWindow::showSizesInForce() {
    NastroiList = RazmeryVSpisok(settings_.RazmerUzla, settings_.VysotaEpur);
    for (int row = 1; row <= 2; ++row)
        setGridText(row, QString::fromStdString(NastroiList[std::size_t(row - 1)]));
}

void SettingsWindow::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Only a showing by the program counts; a window restored by the window system keeps what
    // the user typed.
    if (!event->spontaneous())
        FormShow();
}

// Discards sizes typed but not applied before the window was hidden. A size of 12 appears as "
// 12", and that leading space is part of what gridText later returns.
void SettingsWindow::FormShow() {
    for (int row = 1; row <= 2; ++row) {
        const std::int32_t value = row == 1 ? settings_.RazmerUzla : settings_.VysotaEpur;
        setGridText(row, QStringLiteral(" ") + QString::number(value));
    }
    edWidth->setText(QString::number(document_.fieldWidth()));
    edHight->setText(QString::number(document_.fieldHeight()));
}

void SettingsWindow::btnAssignClick() {
    // Both sizes go over in one call, exactly as typed. A returned text is an error and is shown
    // before the document's other messages.
    const std::optional<std::string> error =
        document_.setSizeTexts(gridText(1).toStdString(), gridText(2).toStdString());
    if (error)
        platform_.showMessage(this, QString::fromStdString(*error));
    showDocumentMessages();
}

void SettingsWindow::Dodo() {
    document_.rebuild();
    showDocumentMessages();
}

// The setting is true for index 0 and false for index 1.
void SettingsWindow::rg_MepurClick() {
    document_.setControl(SettingsControl::Stroi, mepurIndex() == 0);
    showDocumentMessages();
}

void SettingsWindow::showDocumentMessages() {
    platform_.showMessages(this, document_.takeMessages());
}

// The window is only hidden, so its controls live on, and the next showing by the program
// refreshes the sizes through FormShow.
void SettingsWindow::btnExitClick() {
    hide();
    // The main window comes to the front.
    if (QWidget *window = parentWidget()) {
        window->show();
        window->raise();
        window->activateWindow();
    }
}

// value is written only on success; on failure the user has already been told, and the caller must
// not use it.
bool SettingsWindow::readRange(QLineEdit *field, int &value) {
    const WholeNumberResult result = readWholeNumber(field->text().toStdString());
    if (!result.ok) {
        platform_.showMessage(this, notIntegerText(field->text()));
        return false;
    }
    value = result.value;
    return true;
}

void SettingsWindow::btnHRangeClick() {
    int range = 0;
    // Only the width is taken from its box. The height comes from the document, so a number typed
    // in edHight but not confirmed with its own button is not applied by this one.
    if (readRange(edWidth, range))
        document_.setFieldSize(range, document_.fieldHeight());
    showDocumentMessages();
}

void SettingsWindow::btnVRangeClick() {
    int range = 0;
    if (readRange(edHight, range))
        document_.setFieldSize(document_.fieldWidth(), range);
    showDocumentMessages();
}

// Returns null for Stroi alone, which is a pair of radio buttons. A new control needs a case here,
// or it gets no connection in the constructor and controlStates would dereference null.
QCheckBox *SettingsWindow::checkBoxOf(SettingsControl control) const {
    switch (control) {
    case SettingsControl::NumHide:
        return cbNumHide;
    case SettingsControl::NumTransp:
        return cbNumTransp;
    case SettingsControl::SilaHide:
        return cbSilaHide;
    case SettingsControl::SilaTransp:
        return cbSilaTransp;
    case SettingsControl::ElemsHide:
        return cbElemsHide;
    case SettingsControl::ElemsTransp:
        return cbElemsTransp;
    case SettingsControl::OporaHide:
        return cbOporaHide;
    case SettingsControl::OporaTransp:
        return cbOporaTransp;
    case SettingsControl::ZnacHide:
        return cbZnacHide;
    case SettingsControl::ZnacenTransp:
        return cbZnacenTransp;
    case SettingsControl::SLAU:
        return cbSLAU;
    case SettingsControl::NoRis:
        return cbNoRis;
    case SettingsControl::PokazMax:
        return cbPokazMax;
    case SettingsControl::Stroi:
        break;
    }
    return nullptr;
}

SettingsControlStates SettingsWindow::controlStates() const {
    SettingsControlStates states{};
    for (std::size_t c = 0; c < kSettingsControls; ++c) {
        const SettingsControl control = SettingsControl(c);
        // Stroi must be tested first because it has no check box to ask. The entries hold what the
        // controls show, so the one for NoRis is true when drawing is off.
        states[c] = control == SettingsControl::Stroi ? mepurIndex() == 0
                                                      : checkBoxOf(control)->isChecked();
    }
    return states;
}

void SettingsWindow::showReadSettings() {
    const DisplaySettings &s = settings_;
    const std::pair<QCheckBox *, bool> boxes[] = {
        {cbNumHide, s.NumHide},     {cbNumTransp, s.NumTransp},
        {cbSilaHide, s.SilaHide},   {cbSilaTransp, s.SilaTransp},
        {cbElemsHide, s.ElemsHide}, {cbElemsTransp, s.ElemsTransp},
        {cbOporaHide, s.OporaHide}, {cbOporaTransp, s.OporaTransp},
        {cbZnacHide, s.ZnacHide},   {cbZnacenTransp, s.ZnacenTransp},
        {cbSLAU, s.SLAUOff},        {cbNoRis, !s.Risovat},
        {cbPokazMax, s.PokazMax}};
    for (const auto &[box, on] : boxes) {
        // Without the blocker, each setChecked that changes a box would send the value back to the
        // document as if the user had clicked. It is released at the end of each pass.
        const QSignalBlocker blocker(box);
        box->setChecked(on);
    }
    {
        // Blocking the group silences idToggled, and so rg_MepurClick, while the buttons still
        // exclude each other.
        const QSignalBlocker blocker(mepurGroup_);
        setMepurIndex(document_.momentConvention() == MomentConvention::Compressed ? 1 : 0);
    }
    // Each text is optional: a row for which the document holds none keeps what the grid shows.
    const auto &texts = document_.settingsGridTexts();
    for (int row = 1; row <= 2; ++row)
        if (texts[std::size_t(row - 1)])
            setGridText(row, *texts[std::size_t(row - 1)]);
}

namespace {

FileDialogOptions settingsDialog(const QString &title, const QString &filter,
                                 const std::string &programDir) {
    FileDialogOptions options;
    options.title = title;
    options.filter = filter;
    // ProgDir is held as bytes in the encoding of file names, so it is decoded as a file name
    // rather than as UTF-8.
    options.initialDir = QFile::decodeName(QByteArray::fromStdString(programDir));
    options.proposedName = kProposedName;
    return options;
}

} // namespace

void SettingsWindow::btnWriteClick() {
    // Collected from the controls, not from the settings in force, so sizes typed but not yet
    // applied are passed on too. The list is built before the dialog opens and stays replaced even
    // if the user cancels.
    NastroiList =
        SetkaVSpisok(gridText(1).toStdString(), gridText(2).toStdString(), controlStates());
    FileDialogOptions options = settingsDialog(
        QStringLiteral("Введите имя для сохраняемых настроек"),
        QStringLiteral("Файлы настроек|*.nst| Все файлы|*.*"), document_.model().ProgDir);
    // As the entry form's project files: an existing settings file is replaced without a question.
    options.confirmOverwrite = false;
    const QString path = platform_.saveFileName(this, options);
    if (path.isEmpty()) {
        platform_.showMessage(this, QStringLiteral("Вы отказались от сохранения текущих настроек"));
        return;
    }
    document_.writeSettingsFile(path, NastroiList);
    showDocumentMessages();
}

void SettingsWindow::btnReadClick() {
    const QString path = platform_.openFileName(
        this, settingsDialog(QStringLiteral("Выберите файл настроек"),
                             QStringLiteral("Файлы настройки|*.nst|Все файлы|*.*"),
                             document_.model().ProgDir));
    // An empty path means the dialog was cancelled. The document is not called, and the grid
    // returns to the sizes in force, dropping anything typed there.
    if (path.isEmpty()) {
        platform_.showMessage(this, QStringLiteral("Не выбран файл настроек: ") + kProposedName +
                                        QStringLiteral("\r\nНастройки - по умолчанию"));
        showSizesInForce();
        return;
    }
    document_.readSettingsFile(path);
    showDocumentMessages();
}

} // namespace strovik
