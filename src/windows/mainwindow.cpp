/*
 * Runs the main window: it builds the menus, edit bar, drawing surface and secondary windows, and
 * turns each menu command into calls on the document and the scheme view. Changes come back as
 * signals, which update the title, scroll area, scale label, result text and enabled actions.
 * Messages gathered by the document are shown after the call that caused them. Commands that open,
 * start or generate another model pass through settleChanges first, and diagrams pass through
 * solveModel. Construction order matters, because the editing part hooks into menus and a surface
 * that must already exist.
 */
#include "windows/mainwindow.h"

#include "document/document.h"
#include "editing/entryform.h"
#include "editing/entryformhost.h"
#include "editing/entrytables.h"
#include "editing/projectsave.h"
#include "mesh/gridwindow.h"
#include "output/export.h"
#include "output/picturefile.h"
#include "output/report.h"
#include "output/solverun.h"
#include "platform/helpcontext.h"
#include "platform/platform.h"
#include "platform/qtplatform.h"
#include "platform/savefile.h"
#include "platform/windowfont.h"
#include "scheme/elementglyph.h"
#include "scheme/glyph.h"
#include "scheme/layers.h"
#include "settings/settingswindow.h"
#include "windows/dataviewer.h"
#include "windows/drawingsurface.h"
#include "windows/entrytablesfactory.h"
#include "windows/helpviewer.h"
#include "windows/schemeeditor.h"
#include "windows/solveprogress.h"
#include "windows/windowcommand.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QTextEdit>
#include <QToolBar>
#include <QUndoStack>
#include <QUndoView>

#include <algorithm>
#include <utility>

namespace strovik {

namespace {
constexpr int kClientWidth = kClientSize.width();
constexpr int kClientHeight = kClientSize.height();

// Gives the path of the first URL that points to a local file, skipping remote ones. The result is
// empty for null data, for data without URLs and when no URL is local; both drag handlers read
// empty as "not for us".
QString firstLocalFile(const QMimeData *mime) {
    if (!mime || !mime->hasUrls())
        return {};
    for (const QUrl &url : mime->urls())
        if (url.isLocalFile())
            return url.toLocalFile();
    return {};
}
} // namespace

// What the keyboard entry form asks of the document.
class MainWindowEntryHost : public EntryFormHost {
public:
    // The host lives in the window's entryHost_ and keeps only a reference, so it must not be used
    // beyond the window.
    explicit MainWindowEntryHost(MainWindow &window) : window_(window) {}
    void enterModel(const QString &path, const std::string &bytes, bool tablesSaved) override {
        window_.document().enterModel(path, bytes, tablesSaved);
        window_.showDocumentMessages();
    }
    // The form's unsaved table edits are dropped by rebuilding from what the document holds, so
    // the host has nothing to pass along.
    void tablesDiscarded() override {
        window_.document().rebuild();
        window_.showDocumentMessages();
    }
    // Unlike the two calls above, this shows no messages itself; the document's answer goes back
    // to the form as it is.
    QString writeProject(const QString &path, const std::string &bytes) override {
        return window_.document().writeProject(path, bytes);
    }

private:
    MainWindow &window_;
};

// The steps below depend on each other: the surface takes the view's scene, createEditing needs
// both the surface and the menus made by createMenu, and the size calculation needs the edit bar
// made by createEditing. Moving one of them up means using a pointer that is not set yet.
MainWindow::MainWindow(Document &document, Platform &platform, QWidget *parent)
    : QMainWindow(parent), document_(document), platform_(platform), view_(document, platform) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(document_.caption());
    setFont(windowFont());
    move(390, 119);
    // What an operation asked for elsewhere (an undo through the history's own actions) had to
    // say is shown once control is back in the event loop; the commands here show it at once.
    connect(&document_, &Document::messagesWaiting, this, &MainWindow::showDocumentMessages,
            Qt::QueuedConnection);

    surface_ = new DrawingSurface(&view_.scene(), this);
    surface_->cacheLayers(&view_.layers());
    setCentralWidget(surface_);
    createMenu();
    createEditing();

    // The help pages are embedded in the program under the help file's name.
    helpFile_ = kHelpRoot;
    // Ranges and scene area are set once by hand here, because fieldChanged is connected further
    // down and reports only later changes.
    surface_->setRanges(document_.fieldWidth(), document_.fieldHeight());
    surface_->setSceneArea(view_.sceneArea());
    scaleLabel_ = new QLabel(QStringLiteral("Масштаб: 50 %"), this);
    statusBar()->addPermanentWidget(scaleLabel_);
    // The client area is the visible part of the drawing surface, without the scroll bars.
    surface_->viewport()->resize(kClientWidth, kClientHeight);
    // The scroll bars take space beside the viewport, so their hinted thickness is added to the
    // window size to leave the full client size for drawing.
    const QSize bars(surface_->verticalScrollBar()->sizeHint().width(),
                     surface_->horizontalScrollBar()->sizeHint().height());
    // The window is sized from its parts: adjustSize() would cap it at two thirds of the screen.
    const int width = kClientWidth + bars.width();
    // A menu bar that wraps at this width needs more height than its size hint tells, so the
    // larger of the two is used.
    const int menuHeight =
        std::max(menuBar()->heightForWidth(width), menuBar()->sizeHint().height());
    resize(width, kClientHeight + bars.height() + menuHeight + editBar->sizeHint().height() +
                      statusBar()->sizeHint().height());

    dataViewer_ = new DataViewer(document_.model(), platform_, this);
    gridWindow_ = new GridWindow(platform_, this);
    // The grid window only hands over model text. It enters the document here, under the name
    // given as the second argument, and the document's messages follow at once.
    connect(gridWindow_, &GridWindow::modelTextChosen, this, [this](const QByteArray &bytes) {
        document_.fillModel(bytes, QStringLiteral("заполнение сеткой"));
        showDocumentMessages();
    });
    // The host must exist before the form, which is constructed with a reference to it.
    entryHost_ = std::make_unique<MainWindowEntryHost>(*this);
    entryForm_ =
        new EntryForm(document_.model(), document_.settings(), platform_, *entryHost_, this);
    // The element glyph goes out of sight; it stays in its slot until the scheme is drawn anew,
    // which closing the entry form after a saved table does.
    auto takeElementGlyphOff = [this](Count element) {
        // Elements are numbered from 1 and slots from 0, so element 3 is looked up in arElem[2]. A
        // number outside the layer, or a slot without a glyph, is passed over.
        SchemeLayers &layers = view_.layers();
        if (element >= 1 && element <= layers.arElem.size() && layers.arElem[element - 1])
            layers.arElem[element - 1]->setVisible(false);
    };
    entryTables_ =
        createEntryTables(entryForm_->workingModel(), platform_, takeElementGlyphOff, this);
    // Form and tables need each other: the tables are built on the form's working model, so the
    // form has to come first and is told about the tables afterwards. The window keeps ownership
    // and the form gets a bare pointer.
    entryForm_->setTables(entryTables_.get());
    settingsWindow_ = new SettingsWindow(document_, platform_, this);
    setAcceptDrops(true);

    connect(&document_, &Document::captionChanged, this, &QWidget::setWindowTitle);
    connect(&document_, &Document::fieldChanged, this, [this](int width, int height) {
        surface_->setRanges(width, height);
        surface_->setSceneArea(view_.sceneArea());
    });
    connect(&view_, &SchemeView::changed, this, &MainWindow::schemeChanged);
    connect(surface_, &DrawingSurface::zoomRequested, this, &MainWindow::zoomAt);
    // Old result text is cleared because it belongs to the previous file. Opening a project is
    // also what unlocks the diagram menu, which createMenu leaves disabled; the menu and its
    // action were disabled separately and are enabled the same way.
    connect(&document_, &Document::projectOpened, this, [this] {
        // Another file starts at the drawing field's top-left corner.
        surface_->scrollToCorner(QPoint(0, 0));
        dataViewer_->clearText();
        Smotr->setEnabled(true);
        smEpur->setEnabled(true);
        smEpur->menuAction()->setEnabled(true);
    });
    connect(&document_, &Document::solveChanged, this, &MainWindow::solveChanged);

    setHelpContext(this, helpcontext::kMainWindow);
    setHelpContext(smEpur, helpcontext::kEpurMenu);
    // The F1 lookup asks the highlighted action for its context before it asks that action's menu,
    // so the context is set on both and works from the bar as well as from inside the open menu.
    setHelpContext(smEpur->menuAction(), helpcontext::kEpurMenu);
    // These four entries get a context of their own, which wins over the one of the menu they sit
    // in, because the lookup starts at the highlighted action.
    for (QAction *diagram : {EpurM, EpurQ, EpurN, Deform})
        setHelpContext(diagram, helpcontext::kDiagrams);
    // F1 anywhere in the program, including the modal windows and open menus.
    qApp->installEventFilter(
        new HelpKeyFilter([this](int context) { showHelpContext(context); }, this));
}

// Members such as view_ are destroyed before the QWidget base deletes the child widgets, so the
// surface outlives the layers it draws from. It has to let go of them here, while both still
// exist.
MainWindow::~MainWindow() {
    settingsWindow_->removeEventFilter(this);
    // The surface's picture listens to the view's layers.
    surface_->cacheLayers(nullptr);
}

const Model &MainWindow::model() const {
    return document_.model();
}

const DisplaySettings &MainWindow::settings() const {
    return document_.settings();
}

// Takes what the document has gathered and shows it over this window. Commands call it right after
// the document call, whether that succeeded or not, since a failure is explained only through
// these messages.
void MainWindow::showDocumentMessages() {
    platform_.showMessages(this, document_.takeMessages());
}

// Returns true when there are results to use. Without again, a solve that is still current is
// reused at no cost; with again the calculation runs in any case. False means the document did not
// accept the outcome, and callers then show nothing further.
bool MainWindow::solveModel(bool again) {
    if (!again && document_.solveIsCurrent())
        return true;
    // Large models are solved on a worker beside a progress dialog, which the document leaves to
    // the window.
    FrameInput input = document_.solveInput();
    FrameResult result = runSolve(input, platform_, this);
    // Input and result are handed over together, so the document keeps the results beside the very
    // data they were calculated from. Both locals are moved from and must not be read after this
    // line.
    const bool solved = document_.takeSolve(std::move(input), std::move(result));
    showDocumentMessages();
    return solved;
}

QGraphicsScene *MainWindow::scene() const {
    return &view_.scene();
}

SchemeLayers &MainWindow::layers() {
    return view_.layers();
}

DiagramGlyphs &MainWindow::diagramGlyphs() {
    return view_.diagramGlyphs();
}

std::optional<DiagramKind> MainWindow::shownDiagram() const {
    return document_.shownDiagram();
}

// Builds the menu bar and connects its commands. The order of entries in File1 matters outside
// this method: createEditing finds its insertion place by position there.
void MainWindow::createMenu() {
    QMenuBar *bar = menuBar();
    // Sets the object name and returns the same action, so an entry can be created, named and
    // stored in one expression.
    auto named = [this](QAction *action, const char *name) {
        action->setObjectName(QLatin1String(name));
        return action;
    };

    File1 = bar->addMenu(QStringLiteral("&Файлы"));
    File1->setObjectName(QStringLiteral("File1"));
    VvodKlav =
        named(File1->addAction(QStringLiteral("Ввод и правка данных с &клавиатуры")), "VvodKlav");
    VvodData = named(File1->addAction(QStringLiteral("Ввод данных из &текст файла")), "VvodData");
    mmiSetka = named(File1->addAction(QStringLiteral("Генерировать сетку")), "mmiSetka");
    Smotr = named(File1->addAction(QStringLiteral("Просмотр данных и &результатов")), "Smotr");
    // Stays disabled until there is something to look at: an opened project, a drawn scheme or a
    // finished solve each enable it.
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
    Raschet = named(smEpur->addAction(QStringLiteral("Расчет")), "Raschet");
    // Enabled once a solve has given results to draw.
    EpurM = named(smEpur->addAction(QStringLiteral("Эпюра M")), "EpurM");
    EpurQ = named(smEpur->addAction(QStringLiteral("Эпюра Q")), "EpurQ");
    EpurN = named(smEpur->addAction(QStringLiteral("Эпюра N")), "EpurN");
    Deform = named(smEpur->addAction(QStringLiteral("Деформированная схема")), "Deform");
    for (QAction *diagram : {EpurM, EpurQ, EpurN, Deform})
        diagram->setEnabled(false);

    smMastab = bar->addMenu(QStringLiteral("Мас&штаб"));
    smMastab->setObjectName(QStringLiteral("smMastab"));
    Mastab = named(smMastab->addAction(QStringLiteral("&Задать масштаб…")), "Mastab");
    ZoomIn = named(smMastab->addAction(QStringLiteral("&Увеличить")), "ZoomIn");
    // Plus and equals share one key on many keyboards, so accepting both lets the user zoom in
    // without holding Shift.
    ZoomIn->setShortcuts({QKeySequence(Qt::Key_Plus), QKeySequence(Qt::Key_Equal)});
    ZoomOut = named(smMastab->addAction(QStringLiteral("У&меньшить")), "ZoomOut");
    ZoomOut->setShortcut(QKeySequence(Qt::Key_Minus));
    FitView = named(smMastab->addAction(QStringLiteral("&Вписать в окно")), "FitView");
    FitView->setShortcuts({QKeySequence(Qt::Key_Asterisk), QKeySequence(Qt::CTRL | Qt::Key_0)});
    smMastab->addSeparator();
    HideCrowded =
        named(smMastab->addAction(QStringLiteral("Скрывать слитные надписи")), "HideCrowded");
    HideCrowded->setCheckable(true);
    // Ticked before the toggled signal is connected below, so this does not run veilCrowdedLabels
    // while the window is still being built.
    HideCrowded->setChecked(true);
    Nastroi2 = named(bar->addAction(QStringLiteral("&Настройка")), "Nastroi2");
    mmiHelp = named(bar->addAction(QStringLiteral("&Справка (F1)")), "mmiHelp");
    quit = named(bar->addAction(QStringLiteral("&Выход")), "quit");

    connect(VvodKlav, &QAction::triggered, this, &MainWindow::VvodKlavClick);
    connect(VvodData, &QAction::triggered, this, &MainWindow::VvodDataClick);
    connect(mmiSetka, &QAction::triggered, this, &MainWindow::mmiSetkaClick);
    connect(Smotr, &QAction::triggered, this, &MainWindow::SmotrClick);
    connect(frmClear, &QAction::triggered, this, &MainWindow::frmClearClick);
    connect(sxema, &QAction::triggered, this, &MainWindow::sxemaClick);
    connect(Mastab, &QAction::triggered, this, &MainWindow::MastabClick);
    connect(ZoomIn, &QAction::triggered, this, &MainWindow::ZoomInClick);
    connect(ZoomOut, &QAction::triggered, this, &MainWindow::ZoomOutClick);
    connect(FitView, &QAction::triggered, this, &MainWindow::FitViewClick);
    connect(HideCrowded, &QAction::toggled, this, &MainWindow::veilCrowdedLabels);
    connect(Nastroi2, &QAction::triggered, this, &MainWindow::Nastroi2Click);
    connect(mmiWrite, &QAction::triggered, this, &MainWindow::mmiWriteClick);
    connect(mmiCopy, &QAction::triggered, this, &MainWindow::mmiCopyClick);
    connect(Raschet, &QAction::triggered, this, &MainWindow::RaschetClick);
    connect(EpurM, &QAction::triggered, this, &MainWindow::EpurMClick);
    connect(EpurQ, &QAction::triggered, this, &MainWindow::EpurQClick);
    connect(EpurN, &QAction::triggered, this, &MainWindow::EpurNClick);
    connect(Deform, &QAction::triggered, this, &MainWindow::DeformClick);
    connect(mmiHelp, &QAction::triggered, this, &MainWindow::mmiHelpClick);
    connect(quit, &QAction::triggered, this, &MainWindow::quitClick);
}

void MainWindow::VvodKlavClick() {
    // The form's result changes nothing here: it has done its work when it closes.
    entryForm_->showModal();
}

// Unsaved changes are settled before the file dialog appears. If the user then cancels the dialog,
// the present model simply stays open.
void MainWindow::VvodDataClick() {
    if (!settleChanges())
        return;
    FileDialogOptions options;
    options.title = QStringLiteral("Выберите файл данных");
    options.filter = QStringLiteral("Файлы данных|*.dat|Все файлы|*.*");
    options.initialDir = QDir::current().filePath(QStringLiteral("data"));
    const QString path = platform_.openFileName(this, options);
    if (path.isEmpty())
        return;
    openProject(path);
}

// Opens the file without asking about unsaved changes, so a caller that may have some must go
// through settleChanges first. The return value tells whether the document read the file.
bool MainWindow::openProject(const QString &path) {
    const bool read = document_.open(path);
    showDocumentMessages();
    return read;
}

void MainWindow::Zapusk() {
    document_.rebuild();
    showDocumentMessages();
}

void MainWindow::MastabClick() {
    const QString text = platform_.inputBox(this, QStringLiteral("Введи масштаб"),
                                            QStringLiteral("Масштаб =>"), QStringLiteral("50"));
    view_.setScaleText(text);
    showDocumentMessages();
}

void MainWindow::ZoomInClick() {
    zoomAt(DrawingSurface::kZoomStep, surface_->viewport()->rect().center());
}

void MainWindow::ZoomOutClick() {
    // The factor is the reciprocal of the one for zooming in: a step in followed by a step out
    // multiplies to 1.
    zoomAt(1 / DrawingSurface::kZoomStep, surface_->viewport()->rect().center());
}

// Zooms while keeping the scheme point under viewportPoint in its place on screen. The point is
// converted to scheme coordinates first, with the transform still in force before the zoom; the
// view then tells where that point has moved to, and the surface scrolls it back under the same
// pixel. Without a result from the view the scrolling stays as it was.
void MainWindow::zoomAt(double factor, const QPoint &viewportPoint) {
    const QPointF schemePoint =
        surface_->viewportTransform().inverted().map(QPointF(viewportPoint));
    if (const std::optional<QPointF> moved = view_.zoomAbout(factor, schemePoint))
        surface_->bringTo(*moved, viewportPoint);
    showDocumentMessages();
}

void MainWindow::FitViewClick() {
    // The view picks the scale for the visible size and returns the part of the scene to show.
    // Only its top-left corner is needed for scrolling; with no value the position is left alone.
    if (const std::optional<QRect> shown = view_.fitInView(surface_->viewport()->size()))
        surface_->scrollToCorner(shown->topLeft());
    showDocumentMessages();
}

// Brings everything that depends on the drawn scheme up to date. The crowded labels are judged
// before the repaint is requested, so that the new picture already has the right kinds hidden.
void MainWindow::schemeChanged() {
    Smotr->setEnabled(true);
    surface_->setSceneArea(view_.sceneArea());
    // At most four significant digits are shown, with a decimal comma: 33.3333 becomes "33,33",
    // while 50 stays "50".
    QString percent = QString::number(view_.scalePercent(), 'g', 4);
    percent.replace(QLatin1Char('.'), QLatin1Char(','));
    scaleLabel_->setText(QStringLiteral("Масштаб: %1 %").arg(percent));
    veilCrowdedLabels();
    surface_->viewport()->update();
}

// Hides a whole kind of label when too many of its members overlap, and brings it back when they
// no longer do or the menu option is unticked. It handles two kinds, each judged on its own, so
// one may be hidden while the other stays visible.
void MainWindow::veilCrowdedLabels() {
    SchemeLayers &layers = view_.layers();
    bool newlyVeiled = false, anyVeiled = false;
    for (const int type : {kNumGlyphType, kZnacenieGlyphType}) {
        const int kind = SchemeLayers::kindOfType(type);
        // The share must exceed the limit; a share exactly equal to it leaves the labels visible.
        const bool veil = HideCrowded->isChecked() && layers.overlappingShare(kind) > kCrowdedShare;
        // The old state has to be read before setKindVeiled below overwrites it, otherwise a kind
        // that has just been hidden could not be told from one hidden earlier.
        newlyVeiled = newlyVeiled || (veil && !layers.kindVeiled(kind));
        anyVeiled = anyVeiled || veil;
        layers.setKindVeiled(kind, veil);
    }
    // The message appears only when a kind goes from visible to hidden. If the next redraw finds
    // it still hidden, newlyVeiled is false and anyVeiled true, so neither branch runs and
    // whatever the status bar shows by then stays. Clearing compares the text first, to avoid
    // wiping a message from elsewhere.
    if (newlyVeiled)
        statusBar()->showMessage(kCrowdedLabelsMessage);
    else if (!anyVeiled && statusBar()->currentMessage() == kCrowdedLabelsMessage)
        statusBar()->clearMessage();
}

QImage MainWindow::windowPicture() {
    // A new QImage of this size starts with undefined pixels, so it is filled with white before
    // the surface draws on it.
    QImage picture(surface_->viewport()->size(), QImage::Format_RGB32);
    picture.fill(Qt::white);
    surface_->renderVisible(&picture);
    return picture;
}

// Follows the document's solve state. Results may be dereferenced only when solved is true;
// otherwise just the diagram entries are switched off.
void MainWindow::solveChanged(bool solved) {
    if (solved) {
        const Document::Solved &s = *document_.solved();
        dataViewer_->RE1->setPlainText(
            resultsPage(s.input, s.result, document_.settings(), fileNotes(document_.model())));
        Smotr->setEnabled(true);
    }
    for (QAction *diagram : {EpurM, EpurQ, EpurN, Deform})
        diagram->setEnabled(solved);
}

// Asks for a fresh calculation even if the last one is still current, and opens the viewer only on
// success. The text shown there is filled in by solveChanged.
void MainWindow::RaschetClick() {
    if (solveModel(true))
        platform_.runModal(*dataViewer_);
}

// Solves first if needed, because a diagram has nothing to draw without results. False means
// either that the solve failed or that the document did not show the diagram.
bool MainWindow::showDiagram(DiagramKind kind) {
    if (!solveModel())
        return false;
    const bool shown = document_.showDiagram(kind);
    showDocumentMessages();
    return shown;
}

void MainWindow::EpurMClick() {
    showDiagram(DiagramKind::M);
}

void MainWindow::EpurQClick() {
    showDiagram(DiagramKind::Q);
}

void MainWindow::EpurNClick() {
    showDiagram(DiagramKind::N);
}

void MainWindow::DeformClick() {
    showDiagram(DiagramKind::Deformed);
}

void MainWindow::SmotrClick() {
    platform_.runModal(*dataViewer_);
}

// Text chosen in the grid window goes into the document through the modelTextChosen connection, so
// unsaved changes are settled before the window opens.
void MainWindow::mmiSetkaClick() {
    if (!settleChanges())
        return;
    platform_.runModal(*gridWindow_);
}

// Modeless: the main window and its menu stay usable while the settings window is open.
void MainWindow::Nastroi2Click() {
    settingsWindow_->show();
    settingsWindow_->raise();
    settingsWindow_->activateWindow();
}

void MainWindow::mmiWriteClick() {
    FileDialogOptions options;
    options.filter = pictureDialogFilter();
    options.proposedName = proposedExportName(document_.model().Proekt, QStringLiteral("png"));
    // The dialog fills in the index of the chosen filter, which pictureFileName needs along with
    // the typed name to work out the final path.
    int filter = 0;
    const QString chosen = platform_.saveFileName(this, options, &filter);
    if (chosen.isEmpty())
        return;
    const QString path = pictureFileName(chosen, filter);
    // The dialog asked about the name the user typed; a file under the name the extension was
    // added to is replaced only when the user agrees.
    if (path != chosen && QFileInfo::exists(path) &&
        !platform_.askYesNo(this, QStringLiteral("Файл «%1» уже существует. Заменить его?")
                                      .arg(QDir::toNativeSeparators(path))))
        return;
    const QString reason = writeSchemePicture(pictureSource(PictureArea::Window), path);
    if (!reason.isEmpty())
        platform_.showMessage(this, writeFailureMessage(path, reason));
}

// For the window area, the general picture is narrowed to what is on screen: scroll bars at 120
// and 40 with an 800 by 600 viewport give a rectangle of that size starting at (120, 40). The
// rendered window picture goes along with it. Other areas are returned as documentPicture made
// them.
PictureSource MainWindow::pictureSource(PictureArea area) {
    PictureSource picture = documentPicture(view_, area);
    if (area == PictureArea::Window) {
        picture.area = QRect(QPoint(surface_->horizontalScrollBar()->value(),
                                    surface_->verticalScrollBar()->value()),
                             surface_->viewport()->size());
        picture.shown = windowPicture();
    }
    return picture;
}

void MainWindow::mmiCopyClick() {
    platform_.setClipboardImage(windowPicture());
}

// Created on first use and then kept, so the help window remembers its place and its page history
// between calls. As a child of this window it is deleted with it.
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

// Only the surface is told to wipe; the document and its model are not touched, unlike in
// ClearModelClick.
void MainWindow::frmClearClick() {
    surface_->wipeOnce();
}

void MainWindow::sxemaClick() {
    document_.showScheme();
    showDocumentMessages();
}

void MainWindow::quitClick() {
    if (settleChanges())
        QApplication::quit();
}

// Ignoring the event keeps the window open when the user cancels or the save does not succeed.
void MainWindow::closeEvent(QCloseEvent *event) {
    if (!settleChanges()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

// Asks what to do with unsaved changes; true means the caller may go on and replace the model. An
// unmodified document passes without a question. Saving counts only if it really happened: a
// cancelled name dialog or a failed write returns false and stops the caller just as Cancel does.
bool MainWindow::settleChanges() {
    if (!document_.isModified())
        return true;
    const QString name = document_.model().Proekt.empty()
                             ? kNewProjectName
                             : QString::fromStdString(document_.model().Proekt);
    switch (platform_.askSaveChanges(
        this, QStringLiteral("Модель проекта «%1» изменена. Сохранить изменения?").arg(name))) {
    case Platform::SaveAnswer::Save:
        return SaveProjectClick();
    case Platform::SaveAnswer::Discard:
        return true;
    case Platform::SaveAnswer::Cancel:
        return false;
    }
    // Reached only if the answer is none of the listed values; it is then treated like Cancel, so
    // nothing is lost.
    return false;
}

void MainWindow::NewProjectClick() {
    if (!settleChanges())
        return;
    document_.newProject();
    showDocumentMessages();
    // Ticking the action starts the editor through EditModeToggled. If the mode is already on, no
    // signal is sent and the editor simply stays active.
    EditMode->setChecked(true);
}

// Returns true only when the model was written. It falls back to asking for a name if there is no
// path, no project name or only a partly read file.
bool MainWindow::SaveProjectClick() {
    // A file read only in part is not replaced by the part: the model goes under a name asked for.
    if (document_.path().isEmpty() || document_.model().Proekt.empty() || !document_.readWhole())
        return SaveProjectAsClick();
    const bool saved = document_.saveAs(document_.path());
    showDocumentMessages();
    return saved;
}

// Asks for a name and writes the model there. False covers both a cancelled dialog and a failed
// write, which is what settleChanges relies on.
bool MainWindow::SaveProjectAsClick() {
    FileDialogOptions options;
    options.title = QStringLiteral("Сохранить проект как");
    options.filter = QStringLiteral("Файлы данных|*.dat|Все файлы|*.*");
    options.proposedName = document_.model().Proekt.empty()
                               ? QStringLiteral("proekt.dat")
                               : QString::fromStdString(document_.model().Proekt);
    const QString chosen = platform_.saveFileName(this, options);
    if (chosen.isEmpty())
        return false;
    const bool saved = document_.saveAs(withDatExtension(chosen));
    showDocumentMessages();
    return saved;
}

void MainWindow::HistoryClick() {
    if (!historyView_) {
        historyView_ = new QUndoView(&document_.undoStack(), this);
        historyView_->setObjectName(QStringLiteral("HistoryView"));
        // The view is a child of the main window, so without a window flag it would be placed
        // inside it; as a tool window it floats on its own.
        historyView_->setWindowFlag(Qt::Tool);
        historyView_->setWindowTitle(QStringLiteral("История правки"));
        historyView_->setEmptyLabel(QStringLiteral("Модель, как она была прочитана"));
        historyView_->resize(320, 360);
    }
    historyView_->show();
    historyView_->raise();
}

void MainWindow::EditModeToggled(bool on) {
    editor_->setActive(on);
    DeleteSelected->setEnabled(on);
    // Only a hover text is cleared when the mode ends. A message of another kind has hoverShown_
    // false and stays in the status bar.
    if (!on && hoverShown_) {
        statusBar()->clearMessage();
        hoverShown_ = false;
    }
}

void MainWindow::DeleteSelectedClick() {
    editor_->deleteSelection();
}

// The empty model is put in place of the current one under a name, as an edit of the open project,
// whereas NewProjectClick begins another project. That is why no question about saving is asked.
void MainWindow::ClearModelClick() {
    document_.replaceModel(Model{}, QStringLiteral("очистить модель"));
    showDocumentMessages();
}

void MainWindow::PrintSchemeClick() {
    QPrinter printer(QPrinter::HighResolution);
    // The orientation is set before the preview is built on this printer, so its first pages
    // already have the right layout.
    orientForScheme(view_, printer);
    QPrintPreviewDialog preview(&printer, this);
    preview.setObjectName(QStringLiteral("PrintPreview"));
    preview.setWindowTitle(QStringLiteral("Печать схемы"));
    // The dialog sends this signal whenever it needs the pages drawn, so the scheme is painted
    // anew for the printer it passes in rather than once in advance.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter *target) { printScheme(view_, *target); });
    platform_.runModal(preview);
}

void MainWindow::WriteReportClick() {
    FileDialogOptions options;
    options.title = QStringLiteral("Отчет о расчете");
    options.filter = QStringLiteral("Документы PDF|*.pdf|Все файлы|*.*");
    options.proposedName = proposedExportName(document_.model().Proekt, QStringLiteral("pdf"));
    const QString path = platform_.saveFileName(this, options);
    if (path.isEmpty())
        return;
    // An empty error text means the report was written; only then is the page count in the outcome
    // reported to the user.
    const ReportOutcome outcome = writeReport(view_, path);
    if (!outcome.error.isEmpty()) {
        platform_.showMessage(this, writeFailureMessage(path, outcome.error));
        return;
    }
    statusBar()->showMessage(QStringLiteral("Отчет записан: %1 (страниц: %2)")
                                 .arg(QDir::toNativeSeparators(path))
                                 .arg(outcome.pages));
}

void MainWindow::WriteScriptClick() {
    FileDialogOptions options;
    options.title = QStringLiteral("Записать сценарий правки");
    options.filter = QStringLiteral("Сценарии правки|*.json|Все файлы|*.*");
    options.proposedName = QStringLiteral("pravka.json");
    const QString path = platform_.saveFileName(this, options);
    if (path.isEmpty())
        return;
    const QByteArray json = editScriptJson(document_.editRecord());
    // As with pictures, the write returns a reason: empty for success, otherwise the text to show
    // the user.
    const QString reason = writeFileAtomically(path, QByteArrayView(json));
    if (!reason.isEmpty())
        platform_.showMessage(this, QStringLiteral("Не удалось записать файл %1: %2")
                                        .arg(QDir::toNativeSeparators(path), reason));
}

// Adds the project, editing and history commands to the menus that createMenu has built, then the
// edit bar. It uses File1, smEpur and the surface, so it cannot run before them.
void MainWindow::createEditing() {
    auto named = [](QAction *action, const char *name) {
        action->setObjectName(QLatin1String(name));
        return action;
    };
    // The project as a document: begun, written, written under another name.
    QAction *first = File1->actions().value(2);
    NewProject = named(new QAction(QStringLiteral("&Новый проект"), this), "NewProject");
    NewProject->setShortcut(QKeySequence::New);
    SaveProject = named(new QAction(QStringLiteral("&Сохранить"), this), "SaveProject");
    SaveProject->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    SaveProjectAs = named(new QAction(QStringLiteral("Сохранить &как…"), this), "SaveProjectAs");
    SaveProjectAs->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    // What is handed in: the scheme on paper, the calculation as a PDF.
    PrintScheme = named(new QAction(QStringLiteral("&Печать…"), this), "PrintScheme");
    PrintScheme->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    WriteReport = named(new QAction(QStringLiteral("От&чет…"), this), "WriteReport");
    // The new entries go before the third one in the menu: VvodKlav has index 0, VvodData 1 and
    // mmiSetka 2, so these five land between VvodData and mmiSetka. Adding an entry at the top of
    // createMenu's list would shift that place.
    File1->insertActions(first, {NewProject, SaveProject, SaveProjectAs, PrintScheme, WriteReport});
    connect(PrintScheme, &QAction::triggered, this, &MainWindow::PrintSchemeClick);
    connect(WriteReport, &QAction::triggered, this, &MainWindow::WriteReportClick);
    connect(NewProject, &QAction::triggered, this, &MainWindow::NewProjectClick);
    connect(SaveProject, &QAction::triggered, this, &MainWindow::SaveProjectClick);
    connect(SaveProjectAs, &QAction::triggered, this, &MainWindow::SaveProjectAsClick);

    editor_ = new SchemeEditor(document_, view_, *surface_, platform_, this);
    surface_->setEditor(editor_);
    QUndoStack &history = document_.undoStack();
    smPravka = new QMenu(QStringLiteral("Пр&авка"), this);
    smPravka->setObjectName(QStringLiteral("smPravka"));
    menuBar()->insertMenu(smEpur->menuAction(), smPravka);
    // The stack itself runs this action and keeps its enabled state, so no handler of this class
    // is called on undo. Messages arising from it arrive through the queued messagesWaiting
    // connection instead.
    UndoAction = named(history.createUndoAction(this, QStringLiteral("Отменить")), "UndoAction");
    UndoAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    RedoAction = named(history.createRedoAction(this, QStringLiteral("Повторить")), "RedoAction");
    RedoAction->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    smPravka->addAction(UndoAction);
    smPravka->addAction(RedoAction);
    History = named(smPravka->addAction(QStringLiteral("&История правки")), "History");
    smPravka->addSeparator();
    EditMode = named(smPravka->addAction(QStringLiteral("Режим &правки")), "EditMode");
    EditMode->setCheckable(true);
    EditMode->setShortcut(QKeySequence(Qt::Key_E));
    DeleteSelected =
        named(smPravka->addAction(QStringLiteral("&Удалить выбранное")), "DeleteSelected");
    DeleteSelected->setShortcut(QKeySequence::Delete);
    // Edit mode is off at the start; from then on EditModeToggled keeps this action in step with
    // it.
    DeleteSelected->setEnabled(false);
    CancelSelection = named(new QAction(QStringLiteral("Снять выбор"), this), "CancelSelection");
    CancelSelection->setShortcut(QKeySequence(Qt::Key_Escape));
    // The action is in no menu, so it has to be added to the window itself for the Escape shortcut
    // to work.
    addAction(CancelSelection);
    connect(CancelSelection, &QAction::triggered, editor_, &SchemeEditor::cancel);
    QMenu *steps = smPravka->addMenu(QStringLiteral("&Шаг сетки"));
    steps->setObjectName(QStringLiteral("smSnap"));
    // An action group is exclusive by default, so ticking one step unticks the one before.
    SnapSteps = new QActionGroup(this);
    SnapSteps->setObjectName(QStringLiteral("SnapSteps"));
    for (const double step : kSnapSteps) {
        // A positive step is shown in metres with a decimal comma, so 0.5 reads "0,5 м"; zero
        // stands for no grid.
        QAction *choice = steps->addAction(
            step > 0 ? QString::number(step).replace(QLatin1Char('.'), QLatin1Char(',')) +
                           QStringLiteral(" м")
                     : QStringLiteral("Без сетки"));
        choice->setCheckable(true);
        choice->setData(step);
        SnapSteps->addAction(choice);
        choice->setChecked(step == 0.5);
        connect(choice, &QAction::triggered, this, [this, step] { editor_->setSnapStep(step); });
    }
    // Ticking an entry from code does not send triggered, so the editor has to be told the
    // starting step separately. This value and the one compared in the loop must be changed
    // together.
    editor_->setSnapStep(0.5);
    smPravka->addSeparator();
    ClearModel = named(smPravka->addAction(QStringLiteral("&Очистить модель")), "ClearModel");
    WriteScript =
        named(smPravka->addAction(QStringLiteral("&Записать сценарий правки…")), "WriteScript");
    connect(History, &QAction::triggered, this, &MainWindow::HistoryClick);
    connect(EditMode, &QAction::toggled, this, &MainWindow::EditModeToggled);
    connect(DeleteSelected, &QAction::triggered, this, &MainWindow::DeleteSelectedClick);
    connect(ClearModel, &QAction::triggered, this, &MainWindow::ClearModelClick);
    connect(WriteScript, &QAction::triggered, this, &MainWindow::WriteScriptClick);

    // The edit mode's bar: the mode, and the element and stiffness types a new bar takes.
    editBar = addToolBar(QStringLiteral("Правка"));
    editBar->setObjectName(QStringLiteral("editBar"));
    editBar->setMovable(false);
    // The same action object sits in the menu and on the bar, so both show one shared state.
    editBar->addAction(EditMode);
    editBar->addSeparator();
    elementTypeBox = new QComboBox(editBar);
    elementTypeBox->setObjectName(QStringLiteral("elementTypeBox"));
    elementTypeBox->addItems({QStringLiteral("Тип 1: без шарниров"),
                              QStringLiteral("Тип 2: шарнир в конце J"),
                              QStringLiteral("Тип 3: шарниры на концах")});
    editBar->addWidget(elementTypeBox);
    editBar->addWidget(new QLabel(QStringLiteral(" Тип жесткости: "), editBar));
    stiffnessTypeBox = new QSpinBox(editBar);
    stiffnessTypeBox->setObjectName(QStringLiteral("stiffnessTypeBox"));
    stiffnessTypeBox->setRange(1, 65535);
    editBar->addWidget(stiffnessTypeBox);
    // The type is the list position plus one: index 0 gives type 1 and index 2 gives type 3. The
    // order of the items above is therefore part of their meaning.
    connect(elementTypeBox, &QComboBox::currentIndexChanged, this,
            [this](int index) { editor_->setElementType(index + 1); });
    connect(stiffnessTypeBox, &QSpinBox::valueChanged, this,
            [this](int value) { editor_->setStiffnessType(value); });

    // hoverShown_ remembers whether the status bar currently holds a hover text. When the pointer
    // leaves an object the text comes in empty, and the bar is cleared only if the flag is set, so
    // that other messages survive the mouse moving about.
    connect(editor_, &SchemeEditor::hovered, this, [this](const QString &text) {
        if (text.isEmpty()) {
            if (hoverShown_)
                statusBar()->clearMessage();
            hoverShown_ = false;
            return;
        }
        statusBar()->showMessage(text);
        hoverShown_ = true;
    });
    connect(editor_, &SchemeEditor::refused, this, [this](const QString &text) {
        // A refusal stays for eight seconds. The flag is reset with it, so the next empty hover
        // text does not take the message away early.
        statusBar()->showMessage(text, 8000);
        hoverShown_ = false;
    });
    connect(&document_, &Document::statusNote, this, [this](const QString &text) {
        if (text.isEmpty())
            statusBar()->clearMessage();
        else
            statusBar()->showMessage(text);
        hoverShown_ = false;
    });
}

void MainWindow::dragEnterEvent(QDragEnterEvent *event) {
    // Qt delivers the drop only if the drag was accepted on entry, so data without a local file is
    // turned away here already.
    if (!firstLocalFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent *event) {
    const QString path = firstLocalFile(event->mimeData());
    if (path.isEmpty())
        return;
    event->acceptProposedAction();
    // Dropping a file replaces the model just as the menu command does, so the same question about
    // unsaved changes comes first.
    if (settleChanges())
        openProject(path);
}

// The platform and the document are declared before the window, which keeps references to them;
// locals are destroyed in reverse order, so both outlast it. The file is opened after show, so
// that any messages appear over a visible window, and no question about changes is needed for a
// document just created.
int runMainWindow(const QString &file) {
    QtPlatform platform;
    Document document;
    MainWindow window(document, platform);
    window.show();
    if (!file.isEmpty())
        window.openProject(file);
    return QApplication::exec();
}

} // namespace strovik
