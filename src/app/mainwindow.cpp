#include "app/mainwindow.h"

#include "app/captions.h"
#include "app/dataviewer.h"
#include "app/drawingsurface.h"
#include "app/entrytablesfactory.h"
#include "app/export.h"
#include "app/helpviewer.h"
#include "app/mainsettingshost.h"
#include "app/picturefile.h"
#include "app/solverun.h"
#include "editing/entryform.h"
#include "editing/entryformhost.h"
#include "editing/entrytables.h"
#include "mesh/gridwindow.h"
#include "model/projectfile.h"
#include "model/typedtext.h"
#include "platform/decimalseparator.h"
#include "platform/helpcontext.h"
#include "platform/platform.h"
#include "platform/windowfont.h"
#include "scheme/diagramglyph.h"
#include "scheme/elementglyph.h"
#include "scheme/geometry.h"
#include "scheme/layers.h"
#include "settings/settingswindow.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QImage>
#include <QLocale>
#include <QMenuBar>
#include <QMimeData>
#include <QScrollBar>
#include <QTextEdit>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace strovik {

namespace {
constexpr int kClientWidth = 800;
constexpr int kClientHeight = 400;

// While a project is read or the scheme is built or re-placed, the long loops let events run now
// and then. The window stays on the screen as it is: hiding it, as was once done, brought it back
// in front of the settings window and took the focus from it after every change made there. It
// takes no input meanwhile (its menu, its shortcuts, the surface, a dropped file, closing it), and
// its drawing surface shows no half-built picture: it is repainted whole when the work is done.
// Other windows, the settings window among them, work on.
class WorkShield : public QObject {
public:
    WorkShield(QWidget &window, QWidget &surface)
        : window_(window), surface_(surface), surfaceUpdates_(surface.updatesEnabled()) {
        surface_.setUpdatesEnabled(false);
        qApp->installEventFilter(this);
    }
    ~WorkShield() override {
        qApp->removeEventFilter(this);
        surface_.setUpdatesEnabled(surfaceUpdates_);
    }

    bool eventFilter(QObject *watched, QEvent *event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride:
        case QEvent::ContextMenu:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            return belongsToWindow(watched);
        case QEvent::Close:
            if (watched == &window_) {
                event->ignore();
                return true;
            }
            return false;
        default:
            return false;
        }
    }

private:
    // The window itself, its widgets, its menus (popups) and its actions; not the windows it owns.
    bool belongsToWindow(const QObject *object) const {
        for (; object; object = object->parent()) {
            if (object == &window_)
                return true;
            const auto *widget = qobject_cast<const QWidget *>(object);
            if (widget && widget->isWindow() && widget->windowType() != Qt::Popup)
                return false;
        }
        return false;
    }

    QWidget &window_;
    QWidget &surface_;
    bool surfaceUpdates_;
};

QString firstLocalFile(const QMimeData *mime) {
    if (!mime || !mime->hasUrls())
        return {};
    for (const QUrl &url : mime->urls())
        if (url.isLocalFile())
            return url.toLocalFile();
    return {};
}
} // namespace

// What the keyboard entry form asks of this window when it closes.
class MainWindowEntryHost : public EntryFormHost {
public:
    explicit MainWindowEntryHost(MainWindow &window) : window_(window) {}
    void openProject(const QString &path) override { window_.openProject(path); }
    void restoreModel(Model model) override { window_.restoreModel(std::move(model)); }

private:
    MainWindow &window_;
};

MainWindow::MainWindow(Model &model, DisplaySettings &settings, Platform &platform, QWidget *parent)
    : QMainWindow(parent), model_(model), settings_(settings), platform_(platform) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(kCaptionStart);
    setFont(windowFont());
    move(390, 119);

    scene_ = new QGraphicsScene(this);
    // The scene holds one item per glyph kind, which finds and paints its own glyphs: with the
    // 524 280 glyphs of the largest model as scene items, every removal scanned the scene's lists
    // and freeing them took minutes. With six items there is nothing for an index to sort.
    scene_->setItemIndexMethod(QGraphicsScene::NoIndex);
    layers_ = std::make_unique<SchemeLayers>(*scene_);
    diagramGlyphs_ = std::make_unique<DiagramGlyphs>();
    surface_ = new DrawingSurface(scene_, this);
    surface_->cacheLayers(layers_.get());
    surface_->setBusyCheck([this] { return schemeBusy_; });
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
    gridWindow_ = new GridWindow(platform_, this);
    entryHost_ = std::make_unique<MainWindowEntryHost>(*this);
    entryForm_ = new EntryForm(model_, settings_, platform_, *entryHost_, this);
    // The element glyph goes out of sight; it stays in its slot until the model is cleared,
    // which closing the entry form after a saved table does.
    auto takeElementGlyphOff = [this](Count element) {
        if (element >= 1 && element <= layers_->arElem.size() && layers_->arElem[element - 1])
            layers_->arElem[element - 1]->setVisible(false);
    };
    entryTables_ = createEntryTables(model_, platform_, takeElementGlyphOff, this);
    entryForm_->setTables(entryTables_.get());
    settingsHost_ = std::make_unique<MainSettingsHost>(*this);
    settingsWindow_ = new SettingsWindow(settings_, platform_, *settingsHost_, this);
    settingsWindow_->installEventFilter(this);
    setAcceptDrops(true);

    setHelpContext(this, helpcontext::kMainWindow);
    setHelpContext(smEpur, helpcontext::kEpurMenu);
    setHelpContext(smEpur->menuAction(), helpcontext::kEpurMenu);
    for (QAction *diagram : {EpurM, EpurQ, EpurN, Deform})
        setHelpContext(diagram, helpcontext::kDiagrams);
    // F1 anywhere in the program, including the modal windows and open menus.
    qApp->installEventFilter(
        new HelpKeyFilter([this](int context) { showHelpContext(context); }, this));
}

MainWindow::~MainWindow() {
    settingsWindow_->removeEventFilter(this);
    // The layers go before the surface (a child widget), and the surface's picture listens to them.
    surface_->cacheLayers(nullptr);
}

void MainWindow::createMenu() {
    QMenuBar *bar = menuBar();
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

    Mastab = named(bar->addAction(QStringLiteral("Мас&штаб")), "Mastab");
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
    const WorkShield shield(*this, *surface_);

    ReadHooks hooks;
    hooks.pumpEvents = [this] { platform_.processEvents(); };
    hooks.freeGlyphs = [this] { freeGlyphs(); };
    hooks.reportError = [this] {
        platform_.showMessage(this, QString::fromUtf8(kReadErrorMessage));
    };
    hooks.afterReading = [this] {
        setWindowTitle(kCaptionProjectPrefix + QString::fromStdString(model_.Proekt));
    };
    // A build asked for while the reader lets events run would draw a half-read model: it waits
    // like a request during a build, and runs after the read.
    const bool wasBusy = std::exchange(schemeBusy_, true);
    const bool readOk = ChtenieDat(model_, QFile::encodeName(path).toStdString(), hooks);
    schemeBusy_ = wasBusy;
    forgetSolve();

    dataViewer_->clearText();
    Smotr->setEnabled(true);
    if (settings_.Risovat)
        Zapusk(QLatin1Char('q'), true);
    else
        showIfHidden();
    smEpur->setEnabled(true);
    smEpur->menuAction()->setEnabled(true);
    runPendingSchemeRequests();
    return readOk;
}

SchemeContext MainWindow::schemeContext() {
    return SchemeContext{model_, settings_, *layers_, platform_};
}

void MainWindow::Zapusk(QChar, bool) {
    // Every caller asks for mode 'q' with forces; the build always works that way.
    runSchemeRequest(SchemeRequest::Build);
}

void MainWindow::MastabClick() {
    runSchemeRequest(SchemeRequest::Scale);
}

void MainWindow::runSchemeRequest(SchemeRequest request) {
    if (schemeBusy_) {
        // Asked for while the layers let events run: one more run after the current one does it;
        // asking twice changes nothing.
        if (std::find(pendingSchemeRequests_.begin(), pendingSchemeRequests_.end(), request) ==
            pendingSchemeRequests_.end())
            pendingSchemeRequests_.push_back(request);
        return;
    }
    struct BusyFlag {
        bool &busy;
        ~BusyFlag() { busy = false; }
    } flag{schemeBusy_};
    schemeBusy_ = true;
    for (;;) {
        if (request == SchemeRequest::Build) {
            // A build asked for before this one starts is done by it.
            pendingSchemeRequests_.erase(std::remove(pendingSchemeRequests_.begin(),
                                                     pendingSchemeRequests_.end(),
                                                     SchemeRequest::Build),
                                         pendingSchemeRequests_.end());
            buildScheme();
        } else {
            changeScale();
        }
        if (pendingSchemeRequests_.empty())
            break;
        request = pendingSchemeRequests_.front();
        pendingSchemeRequests_.pop_front();
    }
}

void MainWindow::runPendingSchemeRequests() {
    if (schemeBusy_ || pendingSchemeRequests_.empty())
        return;
    const SchemeRequest request = pendingSchemeRequests_.front();
    pendingSchemeRequests_.pop_front();
    runSchemeRequest(request);
}

void MainWindow::buildScheme() {
    // No glyph paints before everything it reads is in place.
    const WorkShield shield(*this, *surface_);
    // A diagram is drawn only from a result of the model as it is: one changed since its solve
    // gets the plain scheme, and the diagram menu items solve it again when chosen.
    const std::shared_ptr<const Solved> solved = solved_;
    if (shownDiagram_ && !solveIsCurrent())
        shownDiagram_.reset();
    const std::optional<DiagramKind> diagram = shownDiagram_;
    RezhimEpur = 'q';
    if (diagram) {
        constexpr char kModes[] = {'M', 'Q', 'N', 'D'};
        RezhimEpur = kModes[int(*diagram)];
    }
    SchemeContext c = schemeContext();
    PostrMastab(model_, surface_->horizontalRange(), surface_->verticalRange(),
                settings_.VysotaEpur);
    bool fits = true;
    if (!PostrPix(model_, MastabProc, c.pumpEvents())) {
        // A percentage the scale command accepted can put nodes beyond 32-bit pixels once the
        // scroll ranges have grown; the build falls back to the default scale, as the scale
        // command does after a failure.
        MastabProc = 50.0;
        if (!PostrPix(model_, MastabProc, c.pumpEvents())) {
            // Not even the default scale maps the model: its extent is too small for the fit.
            placeNodesAtFieldCorner(model_);
            fits = false;
        }
    }
    SozdatElem(c, RezhimEpur);
    SozdatNum(c);
    // The loads stand aside while a diagram is shown: their values would mix with its values.
    if (diagram)
        UbratSila(c);
    else
        SozdatSila(c);
    // Derived again so that every support side chosen by double click is undone.
    PostrKodOpor(model_, c.pumpEvents());
    SozdatOpor(c);
    // The value labels read the diagram factor when they are created.
    PostrKoefEpur(model_, settings_.VysotaEpur);
    SozdatZnac(c, RezhimEpur);
    QString suffix = kCaptionSchemeSuffix;
    if (diagram) {
        diagramOutcome_ = SozdatEpur(c, *diagramGlyphs_, solved->input, solved->result, *diagram,
                                     momentConvention());
        const QString names[] = {QStringLiteral(". Эпюра M"), QStringLiteral(". Эпюра Q"),
                                 QStringLiteral(". Эпюра N"),
                                 QStringLiteral(". Деформированная схема")};
        suffix = names[int(*diagram)];
    } else {
        UbratEpur(c, *diagramGlyphs_);
    }
    Smotr->setEnabled(true);
    surface_->viewport()->update();
    showIfHidden();
    setWindowTitle(kCaptionProjectPrefix + QString::fromStdString(model_.Proekt) + suffix);
    if (!fits)
        platform_.showMessage(this, QString::fromUtf8(kSchemeDoesNotFitMessage));
}

void MainWindow::changeScale() {
    const QString text = platform_.inputBox(this, QStringLiteral("Введи масштаб"),
                                            QStringLiteral("Масштаб =>"), QStringLiteral("50"));
    SchemeContext c = schemeContext();
    // Set when the number is good but the model cannot be mapped at any scale: the user is told
    // that, not that the number was wrong.
    bool fits = true;
    const auto apply = [&]() -> bool {
        const WorkShield shield(*this, *surface_);
        const std::optional<Real> value =
            readDecimalNumber(text.toStdString(), userDecimalSeparator());
        // The scale is a 64-bit real; a number beyond its range is as unusable as a text.
        if (!value || !(std::fabs(*value) <= Real(std::numeric_limits<double>::max())))
            return false;
        MastabProc = double(*value);
        PostrMastab(model_, surface_->horizontalRange(), surface_->verticalRange(),
                    settings_.VysotaEpur);
        if (!PostrPix(model_, MastabProc, c.pumpEvents())) {
            if (fitsAtScale(model_, 50.0))
                return false; // the percentage is to blame
            placeNodesAtFieldCorner(model_);
            fits = false;
        }
        RazmestElem(c);
        RazmestNum(c);
        RazmestSila(c);
        SozdatZnac(c, RezhimEpur);
        RazmestOpor(c);
        RazmestEpur(c, *diagramGlyphs_);
        showIfHidden();
        if (!fits)
            platform_.showMessage(this, QString::fromUtf8(kSchemeDoesNotFitMessage));
        return true;
    };
    bool done = false;
    try {
        done = apply();
    } catch (const std::exception &) {
        done = false;
    }
    if (!done) {
        MastabProc = 50.0;
        platform_.showMessage(this, QStringLiteral("Неверно вписали число: ") + text);
        showIfHidden();
    }
}

void MainWindow::showIfHidden() {
    // A window on the screen is left as it is: showing it again would raise it over the settings
    // window and take the focus. The batch commands build before they show the window at all.
    if (!isVisible())
        show();
}

void MainWindow::restoreModel(Model model) {
    freeGlyphs();
    model_ = std::move(model);
    forgetSolve();
    if (settings_.Risovat)
        Zapusk(QLatin1Char('q'), true);
}

void MainWindow::resetModel() {
    Sbros(model_, [this] { freeGlyphs(); });
    forgetSolve();
}

void MainWindow::freeGlyphs() {
    SchemeContext c = schemeContext();
    UbratNum(c);
    UbratSila(c);
    UbratElem(c);
    UbratZnac(c);
    UbratOpor(c);
    UbratEpur(c, *diagramGlyphs_);
}

QImage MainWindow::windowPicture() {
    QImage picture(surface_->viewport()->size(), QImage::Format_RGB32);
    picture.fill(Qt::white);
    surface_->renderVisible(&picture);
    return picture;
}

bool MainWindow::solveModel() {
    FrameInput input = frameInputFromModel(model_);
    FrameResult result = runSolve(input, platform_, this);
    switch (result.status) {
    case FrameResult::Status::Cancelled:
        return false;
    case FrameResult::Status::Mechanism:
    case FrameResult::Status::InvalidModel:
    case FrameResult::Status::Inaccurate: {
        QStringList lines;
        for (const std::string &m : result.messages)
            lines << QString::fromStdString(m);
        platform_.showMessage(this, lines.join(QLatin1Char('\n')));
        return false;
    }
    case FrameResult::Status::Solved:
        break;
    }
    dataViewer_->RE1->setPlainText(resultsPage(input, result, settings_));
    Smotr->setEnabled(true);
    solved_ = std::make_shared<const Solved>(Solved{std::move(input), std::move(result)});
    for (QAction *diagram : {EpurM, EpurQ, EpurN, Deform})
        diagram->setEnabled(true);
    return true;
}

bool MainWindow::solveIsCurrent() const {
    return solved_ && sameFrameInput(solved_->input, frameInputFromModel(model_));
}

void MainWindow::forgetSolve() {
    solved_.reset();
    shownDiagram_.reset();
    for (QAction *diagram : {EpurM, EpurQ, EpurN, Deform})
        diagram->setEnabled(false);
}

void MainWindow::RaschetClick() {
    if (solveModel())
        platform_.runModal(*dataViewer_);
}

MomentConvention MainWindow::momentConvention() const {
    return settingsWindow_ && settingsWindow_->mepurIndex() == 1 ? MomentConvention::Compressed
                                                                 : MomentConvention::Stretched;
}

bool MainWindow::showDiagram(DiagramKind kind) {
    if (!solveIsCurrent() && !solveModel())
        return false;
    if (!settings_.Risovat) {
        // Said rather than left to a silent failure (a batch command's exit status 1).
        platform_.showMessage(this, QString::fromUtf8(kDrawingOffDiagramMessage));
        return false;
    }
    shownDiagram_ = kind;
    Zapusk(QLatin1Char('q'), true);
    // Said once, when asked for: the title on the scheme says it at every rebuild.
    if (!schemeBusy_ && shownDiagram_ == kind &&
        (diagramOutcome_ == DiagramOutcome::NotFinite ||
         diagramOutcome_ == DiagramOutcome::NoResults))
        platform_.showMessage(this, diagramTitle(kind, momentConvention(), diagramOutcome_, 0, 0,
                                                 userDecimalSeparator()) +
                                        QLatin1Char('.'));
    return true;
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

void MainWindow::styleDiagramValues() {
    if (!settings_.Risovat)
        return;
    SchemeContext c = schemeContext();
    StilEpurZnac(c, *diagramGlyphs_);
}

void MainWindow::SmotrClick() {
    platform_.runModal(*dataViewer_);
}

void MainWindow::mmiSetkaClick() {
    platform_.runModal(*gridWindow_);
}

// Modeless: the main window and its menu stay usable while the settings window is open.
void MainWindow::Nastroi2Click() {
    settingsWindow_->show();
    settingsWindow_->raise();
    settingsWindow_->activateWindow();
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event) {
    // While the settings window is open, its check boxes hide kinds of glyph or make them
    // opaque one at a time; the surface keeps what makes such a change quick to repaint.
    if (watched == settingsWindow_ &&
        (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        surface()->keepOpaqueMarks(event->type() == QEvent::Show);
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::mmiWriteClick() {
    FileDialogOptions options;
    options.filter = pictureDialogFilter();
    options.proposedName = proposedExportName(model_.Proekt, QStringLiteral("png"));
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
    const QString reason = writeSchemePicture(*this, PictureArea::Window, path);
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

void MainWindow::frmClearClick() {
    surface_->wipeOnce();
}

void MainWindow::sxemaClick() {
    shownDiagram_.reset();
    if (settings_.Risovat)
        Zapusk(QLatin1Char('q'), true);
}

void MainWindow::quitClick() {
    QApplication::quit();
}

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
