/*
 * Builds a dialog with a rich-text page above two buttons and saves that page as RTF on request.
 * The constructor sets a provisional size, and each show event then tries to correct it for the
 * window frame until outerSizeSet_ records that this was done. Saving runs from the file name
 * dialog through the RTF conversion to the write, and only a failure is reported. The model serves
 * here only to propose the file name.
 */
#include "windows/dataviewer.h"

#include "model/model.h"
#include "output/export.h"
#include "output/rtfwriter.h"
#include "platform/helpcontext.h"
#include "platform/platform.h"
#include "platform/windowfont.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWindow>

namespace strovik {

DataViewer::DataViewer(const Model &model, Platform &platform, QWidget *parent)
    : QDialog(parent), model_(model), platform_(platform) {
    setObjectName(QStringLiteral("frmShowData"));
    setHelpContext(this, helpcontext::kDataViewer);
    setWindowTitle(QStringLiteral("  Просмотр исходных данных и результатов. Справка - F1"));
    setFont(windowFont());
    // The outer size: the frame is known once the window is on screen (showEvent).
    move(25, 155);
    resize(kOuterWidth, kOuterHeight);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(153, 221, 255));
    setPalette(pal);
    setAutoFillBackground(true);

    // The dialog is the Qt parent of the page and the buttons and deletes them with itself, so the
    // raw pointers need no cleanup.
    RE1 = new QTextEdit(this);
    RE1->setObjectName(QStringLiteral("RE1"));
    QFont mono(QStringLiteral("Courier New"));
    mono.setStyleHint(QFont::Monospace);
    mono.setPixelSize(15);
    RE1->setFont(mono);
    RE1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    btnWrite = new QPushButton(QStringLiteral("Записать результат в файл"), this);
    btnWrite->setObjectName(QStringLiteral("btnWrite"));
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    QFont okFont = btnOK->font();
    okFont.setPixelSize(16);
    btnOK->setFont(okFont);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnWrite, &QPushButton::clicked, this, &DataViewer::btnWriteClick);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnWrite);
    buttons->addWidget(btnOK);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(RE1);
    layout->addLayout(buttons);
}

void DataViewer::clearText() {
    RE1->clear();
}

void DataViewer::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    fitOuterSize();
}

void DataViewer::fitOuterSize() {
    if (outerSizeSet_ || !windowHandle())
        return;
    // Until the window manager has framed the window (and where nothing frames it) the client
    // area stands for the outer size; once the frame is known the client area gives way to it,
    // once, so that the user's own resizing stands afterwards.
    const QMargins frame = windowHandle()->frameMargins();
    // Returning before the flag is set lets a later show event try again.
    if (frame.isNull())
        return;
    outerSizeSet_ = true;
    // With a frame of 8 pixels left, right and below and 31 above, the client area becomes 1063 by
    // 429.
    resize(kOuterWidth - frame.left() - frame.right(), kOuterHeight - frame.top() - frame.bottom());
}

void DataViewer::btnWriteClick() {
    FileDialogOptions options;
    options.title = QStringLiteral("Задайте имя файла для результата");
    options.filter = QStringLiteral("Файлы результатов|*.rtf|Все файлы|*.*");
    options.proposedName = proposedExportName(model_.Proekt, QStringLiteral("rtf"));
    const QString path = platform_.saveFileName(this, options);
    // An empty path means no file was chosen, so nothing is written or reported.
    if (path.isEmpty())
        return;
    // An empty reason stands for success; otherwise it goes into the message shown.
    const QString reason = writeWholeFile(path, documentToRtf(*RE1->document()));
    if (!reason.isEmpty())
        platform_.showMessage(this, writeFailureMessage(path, reason));
}

} // namespace strovik
