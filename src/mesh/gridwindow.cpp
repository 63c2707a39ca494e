#include "mesh/gridwindow.h"

#include "mesh/gridfile.h"
#include "mesh/linestextarea.h"
#include "model/typedtext.h"
#include "platform/decimalseparator.h"
#include "platform/helpcontext.h"
#include "platform/platform.h"
#include "platform/windowfont.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace strovik {

namespace {

// The window's outer size is 463 x 516 with a frame of 4 pixels and a caption of 19; Qt sizes the
// client area.
constexpr int kClientWidth = 455;
constexpr int kClientHeight = 489;
constexpr int kFieldWidth = 57;
constexpr int kLabelWidth = 150;
constexpr int kRowHeight = 28;

} // namespace

GridWindow::GridWindow(Platform &platform, QWidget *parent) : QDialog(parent), platform_(platform) {
    setObjectName(QStringLiteral("frmSetka"));
    setWindowTitle(QStringLiteral("  Генератор сетки для МКЕ. Справка - F1 "));
    setHelpContext(this, helpcontext::kMeshGenerator);
    setFont(windowFont());
    resize(kClientWidth, kClientHeight);

    // The area's initial text would not read back under a locale whose separator is a point, so
    // it is shown with the user's own separator (a comma gives the classic " 0,002").
    const QString area =
        QStringLiteral(" 0") + QLatin1Char(userDecimalSeparator()) + QStringLiteral("002");
    constexpr int left = 8;
    constexpr int right = 232;
    auto row = [](int k) { return 8 + k * kRowHeight; };
    // Created column by column, left then right, which is also the tab order.
    edbegX = addField("edbegX", "Начальный Х ", QStringLiteral(" 0"));
    edbegY = addField("edbegY", "Начальный Y", QStringLiteral(" 0"));
    edDX = addField("edDX", "Шаг узлов по оси Х ", QStringLiteral(" 3"));
    edDY = addField("edDY", "Шаг узлов по оси Y", QStringLiteral(" 3"));
    edNX = addField("edNX", "Число узлов по оси Х ", QStringLiteral(" 11"));
    edNY = addField("edNY", "Число слоев узлов ", QStringLiteral(" 12"));
    layOutColumn(left, row(0));
    edbegNN = addField("edbegNN", "Начальный № узла ", QStringLiteral(" 1"));
    edbegNB = addField("edbegNB", "Начальный № элем", QStringLiteral(" 1"));
    edAA = addField("edAA", "Площадь поп. сечения", area);
    edJJ = addField("edJJ", "Момент инерции J ", QStringLiteral(" 2E-6"));
    edEE = addField("edEE", "Модуль E", QStringLiteral(" 2E8"));
    layOutColumn(right, row(0));

    cbRaskos = new QCheckBox(QStringLiteral("Включать раскосы"), this);
    cbRaskos->setObjectName(QStringLiteral("cbRaskos"));
    cbRaskos->setChecked(true);
    cbRaskos->setGeometry(right, row(5), kLabelWidth + kFieldWidth, 21);

    Memo1 = new LinesTextArea(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    QFont mono(QStringLiteral("Courier New"));
    mono.setStyleHint(QFont::Monospace);
    mono.setPixelSize(13);
    Memo1->setFont(mono);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setGeometry(8, 200, 441, 249);

    auto button = [this](const char *name, const char *caption, int x) {
        auto *b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        b->setGeometry(x, 458, 100, 25);
        return b;
    };
    btnClear = button("btnClear", "Очистить", 8);
    btnFill = button("btnFill", "Заполнить", 122);
    btnQuit = button("btnQuit", "Отменить", 236);
    btnGen = button("btnGen", "Сохранить", 349);
    // Beside the text it takes, under the right column.
    btnModel = button("btnModel", "В модель", 349);
    btnModel->move(349, 171);
    btnModel->setToolTip(
        QStringLiteral("Заменить модель текстом сетки (отменяется через «Правка»)"));

    connect(btnClear, &QPushButton::clicked, this, &GridWindow::btnClearClick);
    connect(btnFill, &QPushButton::clicked, this, &GridWindow::btnFillClick);
    connect(btnQuit, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnGen, &QPushButton::clicked, this, &GridWindow::btnGenClick);
    connect(btnModel, &QPushButton::clicked, this, &GridWindow::btnModelClick);
}

QLineEdit *GridWindow::addField(const char *name, const char *label, const QString &initial) {
    auto *caption = new QLabel(QString::fromUtf8(label), this);
    auto *field = new QLineEdit(initial, this);
    field->setObjectName(QLatin1String(name));
    caption->setBuddy(field);
    column_.push_back({caption, field});
    return field;
}

void GridWindow::layOutColumn(int x, int y) {
    // The labels were sized for a narrow bitmap font; a stand-in face may need more room, and a
    // label never clips its text.
    int labelWidth = kLabelWidth;
    for (const LabelledField &f : column_)
        labelWidth = std::max(labelWidth, f.caption->sizeHint().width());
    for (const LabelledField &f : column_) {
        f.caption->setGeometry(x, y + 3, labelWidth, 16);
        f.field->setGeometry(x + labelWidth + 2, y, kFieldWidth, 21);
        y += kRowHeight;
    }
    column_.clear();
}

bool GridWindow::readWhole(QLineEdit *field, std::int32_t &value) {
    const WholeNumberResult result = readWholeNumber(field->text().toStdString());
    if (!result.ok) {
        platform_.showMessage(
            this, QStringLiteral("'%1' is not a valid integer value").arg(field->text()));
        return false;
    }
    value = result.value;
    return true;
}

bool GridWindow::readDecimal(QLineEdit *field, double &value) {
    const std::optional<Real> result =
        readDecimalNumber(field->text().toStdString(), userDecimalSeparator());
    // The generator keeps 64-bit floats; a number beyond their range would be written as INF,
    // which no reader takes back.
    if (!result || !std::isfinite(double(*result))) {
        platform_.showMessage(
            this, QStringLiteral("'%1' is not a valid floating point value").arg(field->text()));
        return false;
    }
    value = double(*result);
    return true;
}

void GridWindow::btnFillClick() {
    // Each value is stored as soon as it is read: a later failing field leaves the earlier ones,
    // and the file name Save proposes uses whatever NX and NY were read last.
    if (!readWhole(edbegNN, values_.N0))
        return;
    std::int32_t firstElementNumber = 0; // checked, but the text has no use for it
    if (!readWhole(edbegNB, firstElementNumber))
        return;
    if (!readWhole(edNX, values_.NX))
        return;
    if (values_.NX < 2) {
        platform_.showMessage(this, QString::fromUtf8(kAtLeastTwoMessage));
        return;
    }
    if (!readWhole(edNY, values_.NY))
        return;
    if (values_.NY < 2) {
        platform_.showMessage(this, QString::fromUtf8(kAtLeastTwoMessage));
        return;
    }
    const std::pair<QLineEdit *, double *> decimals[] = {
        {edbegX, &values_.X0}, {edbegY, &values_.Y0}, {edDX, &values_.DX}, {edDY, &values_.DY},
        {edAA, &values_.A},    {edJJ, &values_.J},    {edEE, &values_.E}};
    for (const auto &[field, value] : decimals)
        if (!readDecimal(field, *value))
            return;
    values_.raskos = cbRaskos->isChecked();

    const SetkaCounts counts = setkaCounts(values_.NX, values_.NY, values_.raskos);
    if (!fitsProjectFile(counts)) {
        platform_.showMessage(this, QString::fromStdString(tooLargeMessage(counts)));
        return;
    }
    if (const SetkaValueProblem problem = setkaValueProblem(values_);
        problem != SetkaValueProblem::None) {
        platform_.showMessage(this, QString::fromStdString(valueProblemMessage(values_, problem)));
        return;
    }
    // Hidden while the text goes in, so that a large grid is laid out once, not line by line,
    // and the area takes up its new scroll range when shown again.
    Memo1->hide();
    Memo1->setLines(setkaLines(values_));
    Memo1->show();
    nodeCount_ = counts.nodes;
    elementCount_ = counts.elements;
}

QString GridWindow::proposedFileName() const {
    return QStringLiteral("Setka%1x%2.dat").arg(values_.NX).arg(values_.NY);
}

void GridWindow::btnGenClick() {
    FileDialogOptions options;
    options.filter = QStringLiteral("Файлы данных|*.dat|Все файлы|*.*");
    options.initialDir = QDir::current().filePath(QStringLiteral("DATA"));
    options.proposedName = proposedFileName();
    const QString path = platform_.saveFileName(this, options);
    if (!path.isEmpty()) {
        // The area is saved as it stands: the user may have edited the generated text.
        const QString error = writeProjectFile(path, textAreaLines(Memo1->toPlainText()));
        if (!error.isEmpty())
            platform_.showMessage(this, error);
    }
    accept();
}

void GridWindow::btnModelClick() {
    const ProjectLinesBytes text = projectLinesBytes(textAreaLines(Memo1->toPlainText()));
    if (text.badLine != 0) {
        platform_.showMessage(this, QStringLiteral("Текст не перенесен в модель: символ «%1» в "
                                                   "строке %2 нельзя записать в кодировке "
                                                   "Windows-1251.")
                                        .arg(text.unencodable)
                                        .arg(text.badLine));
        return;
    }
    accept();
    emit modelTextChosen(text.bytes);
}

void GridWindow::btnClearClick() {
    Memo1->clear();
}

} // namespace strovik
