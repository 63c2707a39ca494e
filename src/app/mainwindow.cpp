#include "app/mainwindow.h"

#include "app/captions.h"
#include "app/dataviewer.h"
#include "app/drawingsurface.h"
#include "app/export.h"
#include "app/helpviewer.h"
#include "model/projectfile.h"
#include "platform/helpcontext.h"
#include "platform/platform.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QImage>
#include <QMenuBar>
#include <QMimeData>
#include <QScrollBar>

#include <algorithm>

namespace strovik {

namespace {
constexpr int kClientWidth = 800;
constexpr int kClientHeight = 400;

QString firstLocalFile(const QMimeData *mime) {
    if (!mime || !mime->hasUrls())
        return {};
    for (const QUrl &url : mime->urls())
        if (url.isLocalFile())
            return url.toLocalFile();
    return {};
}
} // namespace

MainWindow::MainWindow(Model &model, DisplaySettings &settings, Platform &platform,
                       QWidget *parent)
    : QMainWindow(parent), model_(model), settings_(settings), platform_(platform) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(kCaptionStart);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(13);
    setFont(font);
    move(390, 119);

    scene_ = new QGraphicsScene(this);
    surface_ = new DrawingSurface(scene_, this);
    setCentralWidget(surface_);
    createMenu();

    // FormCreate: help file and program directory, client size, scroll ranges.
    const QString programDir = QCoreApplication::applicationDirPath();
    // The help pages are embedded in the program under the help file's name.
    helpFile_ = kHelpRoot;
    model_.ProgDir = QFile::encodeName(programDir).toStdString();
    surface_->setRanges(settings_.HRange, settings_.VRange);
    // The client area is the visible part of the drawing surface, without the scroll bars.
    surface_->viewport()->resize(kClientWidth, kClientHeight);
    const QSize bars(surface_->verticalScrollBar()->sizeHint().width(),
                     surface_->horizontalScrollBar()->sizeHint().height());
    // The window is sized from its parts: adjustSize() would cap it at two thirds of the screen.
    const int width = kClientWidth + bars.width();
    const int menuHeight =
        std::max(menuBar()->heightForWidth(width), menuBar()->sizeHint().height());
    resize(width, kClientHeight + bars.height() + menuHeight);

    dataViewer_ = new DataViewer(model_, platform_, this);
    setAcceptDrops(true);

    setHelpContext(this, helpcontext::kMainWindow);
    setHelpContext(smEpur, helpcontext::kEpurMenu);
    setHelpContext(smEpur->menuAction(), helpcontext::kEpurMenu);
    // F1 anywhere in the program, including the modal windows and open menus.
    qApp->installEventFilter(
        new HelpKeyFilter([this](int context) { showHelpContext(context); }, this));
}

MainWindow::~MainWindow() = default;

void MainWindow::createMenu() {
    QMenuBar *bar = menuBar();
    auto named = [this](QAction *action, const char *name) {
        action->setObjectName(QLatin1String(name));
        return action;
    };

    File1 = bar->addMenu(QStringLiteral("&Файлы"));
    File1->setObjectName(QStringLiteral("File1"));
    VvodKlav = named(File1->addAction(QStringLiteral("Ввод и правка данных с &клавиатуры")),
                     "VvodKlav");
    VvodData = named(File1->addAction(QStringLiteral("Ввод данных из &текст файла")), "VvodData");
    mmiSetka = named(File1->addAction(QStringLiteral("Генерировать сетку")), "mmiSetka");
    Smotr = named(File1->addAction(QStringLiteral("Просмотр данных и &результатов")), "Smotr");
    Smotr->setEnabled(false);
    frmClear = named(File1->addAction(QStringLiteral("&Очистить форму")), "frmClear");

    smEpur = bar->addMenu(QStringLiteral("&Просмотр эпюр"));
    smEpur->setObjectName(QStringLiteral("smEpur"));
    smEpur->menuAction()->setObjectName(QStringLiteral("smEpurAction"));
    smEpur->setEnabled(false);
    smEpur->menuAction()->setEnabled(false);
    sxema = named(smEpur->addAction(QStringLiteral("Расчетная схема")), "sxema");
    mmiWrite = named(smEpur->addAction(QStringLiteral("Записать в файл")), "mmiWrite");
    mmiCopy = named(smEpur->addAction(QStringLiteral("Копировать в буфер")), "mmiCopy");

    Mastab = named(bar->addAction(QStringLiteral("Мас&штаб")), "Mastab");
    Nastroi2 = named(bar->addAction(QStringLiteral("&Настройка")), "Nastroi2");
    mmiHelp = named(bar->addAction(QStringLiteral("&Справка (F1)")), "mmiHelp");
    quit = named(bar->addAction(QStringLiteral("&Выход")), "quit");

    connect(VvodData, &QAction::triggered, this, &MainWindow::VvodDataClick);
    connect(Smotr, &QAction::triggered, this, &MainWindow::SmotrClick);
    connect(frmClear, &QAction::triggered, this, &MainWindow::frmClearClick);
    connect(sxema, &QAction::triggered, this, &MainWindow::sxemaClick);
    connect(mmiWrite, &QAction::triggered, this, &MainWindow::mmiWriteClick);
    connect(mmiCopy, &QAction::triggered, this, &MainWindow::mmiCopyClick);
    connect(mmiHelp, &QAction::triggered, this, &MainWindow::mmiHelpClick);
    connect(quit, &QAction::triggered, this, &MainWindow::quitClick);
}

void MainWindow::VvodDataClick() {
    FileDialogOptions options;
    options.title = QStringLiteral("Выберите файл данных");
    options.filter = QStringLiteral("Файлы данных|*.dat|Все файлы|*.*");
    options.initialDir = QDir::current().filePath(QStringLiteral("data"));
    const QString path = platform_.openFileName(this, options);
    if (path.isEmpty())
        return;
    openProject(path);
}

bool MainWindow::openProject(const QString &path) {
    model_.Proekt = QFileInfo(path).fileName().toStdString();
    hide();

    ReadHooks hooks;
    hooks.pumpEvents = [this] { platform_.processEvents(); };
    hooks.freeGlyphs = [this] { freeGlyphs(); };
    hooks.reportError = [this] { platform_.showMessage(this, QString::fromUtf8(kReadErrorMessage)); };
    hooks.afterReading = [this] {
        setWindowTitle(kCaptionProjectPrefix + QString::fromStdString(model_.Proekt));
    };
    const bool readOk = ChtenieDat(model_, QFile::encodeName(path).toStdString(), hooks);

    dataViewer_->clearText();
    Smotr->setEnabled(true);
    if (settings_.Risovat)
        Zapusk(QLatin1Char('q'), true);
    else
        show();
    smEpur->setEnabled(true);
    smEpur->menuAction()->setEnabled(true);
    return readOk;
}

void MainWindow::Zapusk(QChar, bool) {
    // The scheme's glyph layers are not part of the program yet: the build only shows the window.
    show();
}

void MainWindow::freeGlyphs() {}

QImage MainWindow::windowPicture() {
    QImage picture(surface_->viewport()->size(), QImage::Format_RGB32);
    picture.fill(Qt::white);
    surface_->renderVisible(&picture);
    return picture;
}

void MainWindow::SmotrClick() {
    platform_.runModal(*dataViewer_);
}

void MainWindow::mmiWriteClick() {
    const QImage picture = windowPicture();
    FileDialogOptions options;
    options.filter = QStringLiteral("Точечные рисунки|*.bmp|Все файлы|*.*");
    options.proposedName = proposedExportName(model_.Proekt, QStringLiteral("bmp"));
    const QString path = platform_.saveFileName(this, options);
    if (path.isEmpty())
        return;
    const QString reason = writeBitmapFile(path, picture);
    if (!reason.isEmpty())
        platform_.showMessage(this, writeFailureMessage(path, reason));
}

void MainWindow::mmiCopyClick() {
    platform_.setClipboardImage(windowPicture());
}

HelpViewer *MainWindow::helpViewer() {
    if (!helpViewer_)
        helpViewer_ = new HelpViewer(this);
    return helpViewer_;
}

void MainWindow::showHelpContext(int context) {
    helpViewer()->showContext(context);
}

void MainWindow::mmiHelpClick() {
    helpViewer()->showTopic(kHelpStartTopic);
}

void MainWindow::frmClearClick() { surface_->wipeOnce(); }

void MainWindow::sxemaClick() {
    if (settings_.Risovat)
        Zapusk(QLatin1Char('q'), true);
}

void MainWindow::quitClick() { QApplication::quit(); }

void MainWindow::dragEnterEvent(QDragEnterEvent *event) {
    if (!firstLocalFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent *event) {
    const QString path = firstLocalFile(event->mimeData());
    if (path.isEmpty())
        return;
    event->acceptProposedAction();
    openProject(path);
}

} // namespace strovik
