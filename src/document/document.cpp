#include "document/document.h"

#include "model/codepage.h"
#include "model/projectfile.h"
#include "model/projectwriter.h"
#include "model/typedtext.h"
#include "platform/decimalseparator.h"
#include "platform/platform.h"
#include "platform/savefile.h"
#include "scheme/diagramglyph.h"
#include "scheme/elementglyph.h"
#include "scheme/forceglyph.h"
#include "scheme/geometry.h"
#include "scheme/kindstyle.h"
#include "scheme/layers.h"
#include "scheme/numberglyph.h"
#include "scheme/supportglyph.h"
#include "scheme/valueglyph.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QUndoStack>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <optional>
#include <thread>
#include <utility>

namespace strovik {

QString scaleRefusedMessage(const QString &text) {
    return QStringLiteral("Неверно вписали число: ") + text;
}

Document::Document(Platform &platform, QObject *parent)
    : QObject(parent), platform_(platform), caption_(kCaptionStart) {
    scene_ = new QGraphicsScene(this);
    // The scene holds one item per glyph kind, which finds and paints its own glyphs: with the
    // 524 280 glyphs of the largest model as scene items, every removal scanned the scene's lists
    // and freeing them took minutes. With six items there is nothing for an index to sort.
    scene_->setItemIndexMethod(QGraphicsScene::NoIndex);
    layers_ = std::make_unique<SchemeLayers>(*scene_);
    // The side a support link is drawn on is the drawing's, kept in the glyph codes until a build
    // derives them again: the meaning of the model stays, so it is no command of the history.
    layers_->supportSideChosen = [this](std::size_t entry, std::int32_t code) {
        if (entry < mapping_.KodOpor.size())
            mapping_.KodOpor[entry] = code;
    };
    diagramGlyphs_ = std::make_unique<DiagramGlyphs>();
    fieldWidth_ = settings_.HRange;
    fieldHeight_ = settings_.VRange;
    model_.ProgDir = QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString();
    undoStack_ = new QUndoStack(this);
    connect(undoStack_, &QUndoStack::cleanChanged, this, [this](bool clean) {
        if (captionProject_)
            setProjectCaption(captionSuffix_);
        emit modifiedChanged(!clean);
    });
}

// A solve on the worker: the model's input as it stood, the result, and the flag that stops it.
struct Document::LiveSolve {
    FrameInput input;
    FrameResult result;
    std::atomic<bool> stop{false};
    std::uint64_t serial = 0;
    std::thread thread;
};

Document::~Document() {
    stopLiveSolve();
    // The glyphs go before the layers that own their scene items.
    freeGlyphs();
}

void Document::stopLiveSolve() {
    if (!liveSolve_)
        return;
    liveSolve_->stop = true;
    if (liveSolve_->thread.joinable())
        liveSolve_->thread.join();
    liveSolve_.reset();
}

void Document::startLiveSolve() {
    stopLiveSolve();
    auto solve = std::make_unique<LiveSolve>();
    solve->input = frameInputFromModel(model_);
    solve->serial = ++liveSerial_;
    LiveSolve *s = solve.get();
    liveSolve_ = std::move(solve);
    // The worker posts its end to the document, which joins it before it goes: the post never
    // meets a document that is gone.
    s->thread = std::thread([this, s] {
        SolveOptions options;
        options.cancelled = [s] { return s->stop.load(); };
        s->result = solveFrame(s->input, options);
        if (!s->stop)
            QMetaObject::invokeMethod(
                this, [this, serial = s->serial] { liveSolveDone(serial); }, Qt::QueuedConnection);
    });
    emit statusNote(QStringLiteral("Расчет изменённой модели…"));
}

void Document::liveSolveDone(std::uint64_t serial) {
    if (!liveSolve_ || liveSolve_->serial != serial)
        return;
    liveSolve_->thread.join();
    std::unique_ptr<LiveSolve> done = std::move(liveSolve_);
    shownDiagram_.reset();
    if (done->result.status == FrameResult::Status::Solved) {
        solved_ =
            std::make_shared<const Solved>(Solved{std::move(done->input), std::move(done->result)});
        shownDiagram_ = liveDiagram_;
        emit statusNote(QString());
    } else {
        QStringList lines;
        for (const std::string &m : done->result.messages)
            lines << QString::fromStdString(m);
        emit statusNote(lines.join(QLatin1Char(' ')));
    }
    emit solveChanged(bool(solved_));
    if (settings_.Risovat)
        rebuild();
}

void Document::fadeDiagram(bool faded) {
    for (const int type : {kEpurGlyphType, kDeformGlyphType})
        layers_->setKindFaded(SchemeLayers::kindOfType(type), faded);
}

bool Document::diagramFaded() const {
    return layers_->kindFaded(SchemeLayers::kindOfType(kEpurGlyphType));
}

SchemeContext Document::schemeContext() {
    return SchemeContext{model_, settings_, *layers_, platform_, mapping_};
}

void Document::message(const QString &text) {
    messages_ << text;
    if (messages_.size() == 1)
        emit messagesWaiting();
}

QStringList Document::takeMessages() {
    return std::exchange(messages_, {});
}

void recordMessages(Document &document, QStringList &record) {
    QObject::connect(&document, &Document::messagesWaiting, &document,
                     [&document, &record] { record << document.takeMessages(); });
}

void Document::setCaption(const QString &caption) {
    if (caption_ == caption)
        return;
    caption_ = caption;
    emit captionChanged(caption_);
}

void Document::setFieldSize(int width, int height) {
    if (width == fieldWidth_ && height == fieldHeight_)
        return;
    fieldWidth_ = width;
    fieldHeight_ = height;
    emit fieldChanged(width, height);
}

bool Document::open(const QString &path) {
    return read(path, [&path](Model &m, const ReadHooks &hooks) {
        return ChtenieDat(m, QFile::encodeName(path).toStdString(), hooks);
    });
}

bool Document::read(const QString &path, const ReadInto &readInto) {
    model_.Proekt = QFileInfo(path).fileName().toStdString();
    // What the history held belongs to the model read over; the record of edits replays on the
    // file now read.
    undoStack_->clear();
    editRecord_.clear();
    untitled_ = false;
    heldMapping_ = false;
    liveDiagram_.reset();
    ReadHooks hooks;
    hooks.freeGlyphs = [this] { freeGlyphs(); };
    hooks.reportError = [this] { message(QString::fromUtf8(kReadErrorMessage)); };
    hooks.afterReading = [this] { setProjectCaption(QString()); };
    const bool readOk = readInto(model_, hooks);
    unplaceNodes();
    if (const std::string note = shortFileMessage(model_); !note.empty())
        message(QString::fromStdString(note));
    readWhole_ = readOk;
    forgetSolve();
    path_ = path;
    if (settings_.Risovat)
        rebuild();
    emit projectOpened();
    return readOk;
}

void Document::rebuild() {
    // A diagram is drawn only from a result of the model as it is: one changed since its solve
    // gets the plain scheme, and the diagram menu items solve it again when chosen. While the
    // worker solves the edited model, the diagram before the edit stays as it stands.
    const bool diagramPending = liveSolve_ && shownDiagram_;
    if (shownDiagram_ && !diagramPending && !solveIsCurrent())
        shownDiagram_.reset();
    const std::optional<DiagramKind> diagram = shownDiagram_;
    diagramMode_ = 'q';
    if (diagram) {
        constexpr char kModes[] = {'M', 'Q', 'N', 'D'};
        diagramMode_ = kModes[int(*diagram)];
    }
    SchemeContext c = schemeContext();
    std::optional<SchemeLayers::HeldRepaints> held(std::in_place, *layers_);
    const bool fits = placeNodes();
    SozdatElem(c, diagramMode_);
    SozdatNum(c);
    // The loads stand aside while a diagram is shown: their values would mix with its values.
    if (diagram)
        UbratSila(c);
    else
        SozdatSila(c);
    // Derived again so that every support side chosen by double click is undone.
    PostrKodOpor(model_, mapping_.KodOpor);
    SozdatOpor(c);
    // The value labels read the diagram factor when they are created.
    PostrKoefEpur(model_, settings_.VysotaEpur, mapping_.MaxQy, mapping_.KoefEpur);
    SozdatZnac(c, diagramMode_);
    QString suffix = kCaptionSchemeSuffix;
    if (diagram) {
        if (diagramPending)
            RazmestEpur(c, *diagramGlyphs_);
        else
            diagramOutcome_ = SozdatEpur(c, *diagramGlyphs_, solved_->input, solved_->result,
                                         *diagram, convention_);
        const QString names[] = {QStringLiteral(". Эпюра M"), QStringLiteral(". Эпюра Q"),
                                 QStringLiteral(". Эпюра N"),
                                 QStringLiteral(". Деформированная схема")};
        suffix = names[int(*diagram)];
    } else {
        UbratEpur(c, *diagramGlyphs_);
    }
    fadeDiagram(diagram && diagramPending);
    held.reset();
    setProjectCaption(suffix);
    emit schemeChanged();
    if (!fits)
        message(QString::fromUtf8(kSchemeDoesNotFitMessage));
}

bool Document::placedAtMapping() const {
    // A mapping too coarse for the points of a single spot is no mapping to edit with.
    constexpr Real kMostPixelsPerUnit = 1e7L;
    return mapping_.MastabTek != 0 && std::fabs(mapping_.MastabTek) < kMostPixelsPerUnit;
}

bool Document::placeNodes() {
    if (heldMapping_) {
        // The scheme stays where it is while it is edited; a mapping that would put a node beyond
        // the pixel range gives way to the fit, and a model without extent gets a mapping of its
        // own.
        if (placedAtMapping() && placeWithMapping(model_, mapping_))
            return true;
        PostrMastab(model_, mapping_, fieldWidth_, fieldHeight_, settings_.VysotaEpur);
        const bool extent =
            model_.NUzl > 0 && (model_.Xmax > model_.Xmin || model_.Ymax > model_.Ymin);
        if (!extent || !PostrPix(model_, mapping_, scalePercent_)) {
            // A unit of the model 100 pixels long at 100 %, the lowest, leftmost node at the
            // field's bottom-left corner.
            const Real tek = Real(scalePercent_);
            const Real x0 = model_.NUzl > 0 ? model_.Xmin : 0,
                       y0 = model_.NUzl > 0 ? model_.Ymin : 0;
            mapping_.MastabTek = tek;
            mapping_.SdvigX = mapping_.PixLeft - tek * x0;
            mapping_.SdvigY = mapping_.PixBottom + tek * y0;
            if (placeWithMapping(model_, mapping_))
                return true;
        } else {
            return true;
        }
    }
    PostrMastab(model_, mapping_, fieldWidth_, fieldHeight_, settings_.VysotaEpur);
    if (PostrPix(model_, mapping_, scalePercent_))
        return true;
    // A percentage the scale accepted can put nodes beyond 32-bit pixels once the field has
    // grown; the build falls back to the default scale, as a refused scale does.
    scalePercent_ = 50.0;
    if (PostrPix(model_, mapping_, scalePercent_))
        return true;
    // Not even the default scale maps the model: its extent is too small for the fit.
    placeNodesAtFieldCorner(model_, mapping_);
    return false;
}

void Document::setProjectCaption(const QString &suffix) {
    captionProject_ = true;
    captionSuffix_ = suffix;
    const QString name = model_.Proekt.empty() && untitled_ ? kNewProjectName
                                                            : QString::fromStdString(model_.Proekt);
    setCaption(kCaptionProjectPrefix + name + (isModified() ? QStringLiteral("*") : QString()) +
               suffix);
}

bool Document::placeAtScale(double percent, bool &fits) {
    // The scale is a 64-bit real; a number beyond its range is as unusable as a text.
    if (!(std::fabs(percent) <= std::numeric_limits<double>::max()))
        return false;
    scalePercent_ = percent;
    PostrMastab(model_, mapping_, fieldWidth_, fieldHeight_, settings_.VysotaEpur);
    if (!PostrPix(model_, mapping_, scalePercent_)) {
        if (fitsAtScale(model_, mapping_, 50.0))
            return false; // the percentage is to blame
        placeNodesAtFieldCorner(model_, mapping_);
        fits = false;
    }
    SchemeContext c = schemeContext();
    const SchemeLayers::HeldRepaints held(*layers_);
    RazmestElem(c);
    RazmestNum(c);
    RazmestSila(c);
    SozdatZnac(c, diagramMode_);
    RazmestOpor(c);
    RazmestEpur(c, *diagramGlyphs_);
    return true;
}

bool Document::setScale(double percent) {
    // Set when the number is good but the model cannot be mapped at any scale: the user is told
    // that, not that the number was wrong.
    bool fits = true;
    heldMapping_ = false;
    if (!placeAtScale(percent, fits)) {
        scalePercent_ = 50.0;
        return false;
    }
    emit schemeChanged();
    if (!fits)
        message(QString::fromUtf8(kSchemeDoesNotFitMessage));
    return true;
}

QRect Document::sceneArea() const {
    // A field without area would leave the view nothing to scroll: it counts as one pixel.
    return QRect(0, 0, std::max(fieldWidth_, 1), std::max(fieldHeight_, 1)) | layers_->extent();
}

bool Document::scaleFits(double percent) {
    // The fit scale as the field in force gives it, which placeAtScale works from.
    PostrMastab(model_, mapping_, fieldWidth_, fieldHeight_, settings_.VysotaEpur);
    return fitsAtScale(model_, mapping_, percent);
}

std::optional<QPointF> Document::zoomAbout(double factor, const QPointF &schemePoint) {
    // A negative scale turns the scheme about; zooming keeps the turn.
    const double percent = scalePercent_ * factor;
    if (!std::isfinite(percent) || percent == 0 ||
        (factor < 1 && std::fabs(percent) < kSmallestZoomPercent))
        return std::nullopt;
    if (!scaleFits(percent))
        return std::nullopt;
    // The model point under the scheme point: scheme x = tek X + SdvigX, scheme y = -tek Y +
    // SdvigY.
    const Real tek = mapping_.MastabTek;
    const bool mapped = tek != 0;
    const Real x = mapped ? (Real(schemePoint.x()) - mapping_.SdvigX) / tek : 0;
    const Real y = mapped ? (mapping_.SdvigY - Real(schemePoint.y())) / tek : 0;
    if (!setScale(percent))
        return std::nullopt;
    if (!mapped || mapping_.MastabTek == 0)
        return schemePoint;
    return QPointF(double(mapping_.MastabTek * x + mapping_.SdvigX),
                   double(mapping_.SdvigY - mapping_.MastabTek * y));
}

std::optional<QRect> Document::fitInView(const QSize &view) {
    const Real spanX = model_.Xmax - model_.Xmin, spanY = model_.Ymax - model_.Ymin;
    const auto fitting = [&view](const QRect &extent) {
        return extent.width() <= view.width() && extent.height() <= view.height();
    };
    // What the glyphs add around the nodes (texts, symbols, load diagrams) keeps its size at
    // every scale; what lies between the nodes grows with it. The scale that fits the one and the
    // other is found from the extent at the scale in force, then checked at the new one, which
    // rounding and the few glyphs that do grow may have made a little too large.
    double fittingPercent = 0; // the largest scale tried at which the scheme fits (0: none)
    for (int round = 0; round < 4; ++round) {
        const QRect extent = layers_->extent();
        if (extent.isEmpty())
            return std::nullopt;
        const Real tek = std::fabs(mapping_.MastabTek);
        if (!(tek > 0) || (spanX <= 0 && spanY <= 0))
            return extent;
        const bool fits = fitting(extent);
        if (fits && std::fabs(scalePercent_) > std::fabs(fittingPercent))
            fittingPercent = scalePercent_;
        Real wanted = std::numeric_limits<Real>::infinity();
        if (spanX > 0)
            wanted = std::min(wanted, (view.width() - (extent.width() - tek * spanX)) / spanX);
        if (spanY > 0)
            wanted = std::min(wanted, (view.height() - (extent.height() - tek * spanY)) / spanY);
        double factor = double(wanted / tek);
        if (fits && factor < 1.02)
            return extent;
        if (!fits)
            factor = std::min(factor, 0.98);
        double percent = scalePercent_ * factor;
        if (std::fabs(percent) < kSmallestZoomPercent)
            percent = std::copysign(kSmallestZoomPercent, scalePercent_);
        if (percent == scalePercent_ || !scaleFits(percent) || !setScale(percent))
            return extent;
    }
    if (!fitting(layers_->extent()) && fittingPercent != 0)
        setScale(fittingPercent);
    return layers_->extent();
}

bool Document::setScaleText(const QString &text) {
    const std::optional<Real> value = readDecimalNumber(text.toStdString(), userDecimalSeparator());
    const bool ok = value && std::fabs(*value) <= Real(std::numeric_limits<double>::max()) &&
                    setScale(double(*value));
    if (!ok) {
        scalePercent_ = 50.0;
        message(scaleRefusedMessage(text));
    }
    return ok;
}

void Document::showScheme() {
    stopLiveSolve();
    shownDiagram_.reset();
    liveDiagram_.reset();
    if (settings_.Risovat)
        rebuild();
}

QString Document::writeProject(const QString &path, const std::string &bytes) {
    const QString reason =
        writeFileAtomically(path, QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    if (reason.isEmpty())
        return {};
    return QStringLiteral("Не удалось записать файл ") + QDir::toNativeSeparators(path) +
           QStringLiteral(": ") + reason;
}

// One change of the model on the history. The change was made when the command was made, so its
// first redo (the stack's push) has nothing left to do.
//
// The record of edits follows the history: an edit's command records its undo, and its redo as
// the edit applied again (which a replay can run whatever came before it). A command that
// replaced the whole model starts the record afresh from the model it gave, and gives back the
// record it ended when it is undone.
class Document::ModelCommand : public QUndoCommand {
public:
    // A recorded edit.
    ModelCommand(Document &document, ModelChange change, const QString &text, const EditOp &op,
                 int mergeKey)
        : QUndoCommand(text), d_(document), change_(std::move(change)), op_(op),
          mergeKey_(mergeKey) {}
    // A replacement of the whole model, made after the record before it was ended.
    ModelCommand(Document &document, ModelChange change, const QString &text,
                 std::vector<EditStep> recordBefore)
        : QUndoCommand(text), d_(document), change_(std::move(change)),
          recordBefore_(std::move(recordBefore)), mergeKey_(0) {}

    void undo() override {
        change_.undo(d_.model_);
        if (op_)
            d_.editRecord_.push_back(EditStep{EditStep::Kind::Undo, {}});
        else
            d_.editRecord_ = recordBefore_;
        d_.modelEdited(&change_);
    }
    void redo() override {
        if (made_) {
            made_ = false;
            return;
        }
        change_.redo(d_.model_);
        if (op_) {
            d_.editRecord_.push_back(EditStep{EditStep::Kind::Apply, *op_});
        } else {
            recordBefore_ = std::move(d_.editRecord_);
            d_.editRecord_.clear();
        }
        d_.modelEdited(&change_);
    }
    int id() const override { return mergeKey_ != 0 ? 1 : -1; }
    bool mergeWith(const QUndoCommand *other) override {
        const auto *later = static_cast<const ModelCommand *>(other);
        if (later->mergeKey_ != mergeKey_)
            return false;
        change_.append(later->change_);
        op_ = later->op_;
        return true;
    }

private:
    Document &d_;
    ModelChange change_;
    std::optional<EditOp> op_;
    std::vector<EditStep> recordBefore_;
    int mergeKey_;
    bool made_ = true;
};

bool Document::enterModel(const QString &path, const std::string &bytes, bool tablesSaved) {
    // Taken as the file opened: the history begins anew.
    if (!tablesSaved)
        return read(path, [&bytes](Model &m, const ReadHooks &hooks) {
            return ChtenieDatFromBytes(m, bytes, hooks);
        });
    Model entered;
    ReadHooks hooks;
    hooks.reportError = [this] { message(QString::fromUtf8(kReadErrorMessage)); };
    const bool ok = ChtenieDatFromBytes(entered, bytes, hooks);
    path_ = path;
    untitled_ = false;
    readWhole_ = ok;
    // A replacement keeps the name the model goes by and the program's folder: the name is the
    // file's now.
    model_.Proekt = QFileInfo(path).fileName().toStdString();
    replaceModel(std::move(entered), QStringLiteral("ввод с клавиатуры"));
    undoStack_->setClean();
    setProjectCaption(captionSuffix_);
    emit projectOpened();
    return ok;
}

bool Document::isModified() const {
    return !undoStack_->isClean();
}

QString Document::edit(const EditOp &op, int mergeKey) {
    if (path_.isEmpty() && !untitled_)
        untitled_ = true;
    EditResult result = applyEdit(model_, op);
    if (!result.change)
        return QString::fromStdString(result.refusal);
    QString name = QString::fromStdString(editOpName(op.kind));
    if (op.kind == EditOp::Kind::AddNode || op.kind == EditOp::Kind::AddElement) {
        const bool node = op.kind == EditOp::Kind::AddNode;
        name += QStringLiteral(" %1").arg(node ? model_.NUzl : model_.NElem);
    } else if (op.node > 0 || op.element > 0) {
        name += QStringLiteral(" %1").arg(op.node > 0 ? op.node : op.element);
    }
    const ModelChange change = *result.change;
    const int commands = undoStack_->count();
    undoStack_->push(new ModelCommand(*this, std::move(*result.change), name, op, mergeKey));
    // A move merged into the drag's command replaces the drag's last move in the record, so that
    // one undo there undoes the drag, as here.
    const EditStep step{EditStep::Kind::Apply, op};
    if (undoStack_->count() == commands && !editRecord_.empty())
        editRecord_.back() = step;
    else
        editRecord_.push_back(step);
    modelEdited(&change);
    return {};
}

void Document::replaceModel(Model model, const QString &name) {
    if (path_.isEmpty() && !untitled_)
        untitled_ = true;
    ModelChange change;
    freeGlyphs();
    change.replaceModel(model_, std::move(model));
    const ModelChange made = change;
    undoStack_->push(
        new ModelCommand(*this, std::move(change), name, std::exchange(editRecord_, {})));
    modelEdited(&made);
}

bool Document::fillModel(const QByteArray &bytes, const QString &name) {
    Model filled;
    ReadHooks hooks;
    hooks.reportError = [this] { message(QString::fromUtf8(kReadErrorMessage)); };
    if (!ChtenieDatFromBytes(filled, std::string_view(bytes.constData(), std::size_t(bytes.size())),
                             hooks))
        return false;
    if (const std::string note = shortFileMessage(filled); !note.empty())
        message(QString::fromStdString(note));
    replaceModel(std::move(filled), name);
    return true;
}

void Document::newProject() {
    undoStack_->clear();
    editRecord_.clear();
    freeGlyphs();
    Sbros(model_);
    unplaceNodes();
    model_.Proekt.clear();
    path_.clear();
    untitled_ = true;
    readWhole_ = true;
    liveDiagram_.reset();
    forgetSolve();
    heldMapping_ = true;
    mapping_.MastabTek = 0;
    if (settings_.Risovat)
        rebuild();
    else
        setProjectCaption(QString());
    emit projectOpened();
}

bool Document::saveAs(const QString &path) {
    const ProjectFileBytes file = projectFileBytes(model_, modelFormTexts(model_));
    if (!file.refusal.empty()) {
        message(QString::fromStdString(file.refusal));
        return false;
    }
    const QString failure = writeProject(path, file.bytes);
    if (!failure.isEmpty()) {
        message(failure);
        return false;
    }
    path_ = path;
    model_.Proekt = QFileInfo(path).fileName().toStdString();
    untitled_ = false;
    readWhole_ = true;
    undoStack_->setClean();
    setProjectCaption(captionSuffix_);
    return true;
}

std::pair<Real, Real> Document::modelPoint(const QPointF &schemePoint) {
    const bool extent = model_.NUzl > 0 && (model_.Xmax > model_.Xmin || model_.Ymax > model_.Ymin);
    if (!heldMapping_ && (!extent || mapping_.MastabTek == 0)) {
        heldMapping_ = true;
        rebuild();
    }
    const Real tek = mapping_.MastabTek;
    if (tek == 0)
        return {0, 0};
    return {(Real(schemePoint.x()) - mapping_.SdvigX) / tek,
            (mapping_.SdvigY - Real(schemePoint.y())) / tek};
}

void Document::refit() {
    heldMapping_ = false;
    rebuild();
}

void Document::unplaceNodes() {
    mapping_.XPix.assign(model_.NUzl, 0);
    mapping_.YPix.assign(model_.NUzl, 0);
}

void Document::modelEdited(const ModelChange *change) {
    // A scheme point for every node; those of nodes added or renumbered are placed below.
    mapping_.XPix.resize(model_.NUzl);
    mapping_.YPix.resize(model_.NUzl);
    // The solve of the model before the edit no longer describes it; a diagram shown, or wanted
    // while the model could not be solved, is solved again: at once on a small model, on the
    // worker on a large one, whose diagram before the edit stays meanwhile.
    if (shownDiagram_)
        liveDiagram_ = shownDiagram_;
    solved_.reset();
    const bool live = liveDiagram_ && settings_.Risovat;
    const bool onWorker = live && model_.NUzl > kLiveSolveInlineUpTo;
    if (onWorker) {
        startLiveSolve();
        fadeDiagram(bool(shownDiagram_));
    } else {
        stopLiveSolve();
        shownDiagram_.reset();
        if (live && solveModel(true)) {
            shownDiagram_ = liveDiagram_;
            emit statusNote(QString());
        }
    }
    emit solveChanged(bool(solved_));
    // A node moved with no new diagram to draw: only what stands on it moves. The mapping in
    // force holds from now on, whether the scheme was placed by an edit or by the fit.
    const bool newDiagram = shownDiagram_ && !onWorker;
    if (change && !newDiagram && placedAtMapping()) {
        if (const std::optional<std::size_t> k = change->movedNode()) {
            heldMapping_ = true;
            if (!settings_.Risovat || placeMovedNode(*k)) {
                emit schemeChanged();
                return;
            }
        }
    }
    // A model replaced as a whole is fitted to the field as an opened file is.
    heldMapping_ = !(change && change->replacesModel());
    if (settings_.Risovat)
        rebuild();
}

bool Document::placeMovedNode(std::size_t k) {
    SchemeLayers &layers = *layers_;
    const Model &m = model_;
    // The scheme must be the model's: one glyph slot per node and element.
    if (layers.arNum.size() != m.NUzl || layers.arElem.size() != m.NElem ||
        layers.arSila.size() != 3 * std::size_t(m.NUzl) || k >= m.NUzl ||
        !placeNodeWithMapping(model_, mapping_, k))
        return false;
    // Each glyph reports the few pixels it leaves and takes: holding the repaints would report
    // each kind's whole extent instead.
    SchemeContext c = schemeContext();
    const std::int32_t node = std::int32_t(k) + 1;
    if (layers.arNum[k])
        layers.arNum[k]->placeAtNode();
    for (std::size_t f = 3 * k; f < 3 * k + 3; ++f)
        if (layers.arSila[f] && m.Nagr[f] != 0)
            layers.arSila[f]->placeAtNode();
    for (TOpora *support : layers.arOpora)
        if (support && support->Tag == node)
            support->placeAtNode();
    std::vector<std::int32_t> bars;
    for (std::size_t e = 0; e < m.NElem; ++e)
        if ((m.NI[e] == node || m.NJ[e] == node) && layers.arElem[e]) {
            layers.arElem[e]->followNodes();
            bars.push_back(std::int32_t(e) + 1);
        }
    // The load values stand beside their bars.
    RazmestZnacOfElements(c, bars);
    return true;
}

void Document::freeGlyphs() {
    SchemeContext c = schemeContext();
    UbratNum(c);
    UbratSila(c);
    UbratElem(c);
    UbratZnac(c);
    UbratOpor(c);
    UbratEpur(c, *diagramGlyphs_);
}

void Document::setMomentConvention(MomentConvention convention) {
    if (convention == convention_)
        return;
    convention_ = convention;
    rebuild();
}

void Document::applyKindStyle(GlyphKind kind) {
    SchemeContext c = schemeContext();
    strovik::applyKindStyle(c, *diagramGlyphs_, kind);
}

void Document::setControl(SettingsControl control, bool on) {
    DisplaySettings &s = settings_;
    const auto set = [&](bool &flag, GlyphKind kind) {
        if (flag == on)
            return;
        flag = on;
        applyKindStyle(kind);
    };
    switch (control) {
    case SettingsControl::NumHide:
        return set(s.NumHide, GlyphKind::Numbers);
    case SettingsControl::NumTransp:
        return set(s.NumTransp, GlyphKind::Numbers);
    case SettingsControl::SilaHide:
        return set(s.SilaHide, GlyphKind::Forces);
    case SettingsControl::SilaTransp:
        return set(s.SilaTransp, GlyphKind::Forces);
    case SettingsControl::ElemsHide:
        return set(s.ElemsHide, GlyphKind::Elements);
    case SettingsControl::ElemsTransp:
        return set(s.ElemsTransp, GlyphKind::Elements);
    case SettingsControl::OporaHide:
        return set(s.OporaHide, GlyphKind::Supports);
    case SettingsControl::OporaTransp:
        return set(s.OporaTransp, GlyphKind::Supports);
    case SettingsControl::ZnacHide:
        return set(s.ZnacHide, GlyphKind::Values);
    case SettingsControl::ZnacenTransp:
        return set(s.ZnacenTransp, GlyphKind::Values);
    case SettingsControl::Stroi:
        return setMomentConvention(on ? MomentConvention::Stretched : MomentConvention::Compressed);
    case SettingsControl::SLAU:
        s.SLAUOff = on;
        return;
    case SettingsControl::NoRis:
        s.Risovat = !on;
        return;
    case SettingsControl::PokazMax:
        s.PokazMax = on;
        return;
    }
}

void Document::setSettings(const DisplaySettings &settings) {
    settings_ = settings;
    for (const GlyphKind kind : {GlyphKind::Numbers, GlyphKind::Forces, GlyphKind::Elements,
                                 GlyphKind::Supports, GlyphKind::Values})
        applyKindStyle(kind);
}

std::optional<std::string> Document::setSizeTexts(const std::string &glyphSize,
                                                  const std::string &diagramHeight) {
    std::optional<std::string> refusal = applySizeTexts(glyphSize, diagramHeight, settings_);
    if (!refusal)
        rebuild();
    return refusal;
}

// Reading a settings file acts on the document line by line, as the settings window's controls
// would: a control whose state changes applies its setting at once.
class Document::SettingsReader : public SettingsReadTarget {
public:
    explicit SettingsReader(Document &document) : d_(document) {}

    void setGridValue(int row, const std::string &text) override {
        d_.settingsGridTexts_[std::size_t(row - 1)] = QString::fromStdString(text);
    }
    void setControl(SettingsControl control, bool on) override { d_.setControl(control, on); }
    // The glyph settings are stored as each control is set.
    void storeGlyphFlags() override {}
    void rebuild() override { d_.rebuild(); }
    void repeatGlyphClicks() override {
        for (GlyphKind kind : {GlyphKind::Numbers, GlyphKind::Forces, GlyphKind::Values})
            d_.applyKindStyle(kind);
    }
    void showMessage(const std::string &text) override { d_.message(QString::fromStdString(text)); }

private:
    Document &d_;
};

bool Document::readSettingsFile(const QString &path) {
    // Sixteen short lines: a file of more than a megabyte is no settings file, and a device such
    // as /dev/zero would be read for ever (a named pipe would wait for a writer at opening).
    constexpr qint64 kLargestSettingsFile = 1 << 20;
    const auto cannotRead = [&](const QString &reason) {
        message(QStringLiteral("Не удалось прочитать файл %1: %2")
                    .arg(QDir::toNativeSeparators(path), reason));
        return false;
    };
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return cannotRead(QStringLiteral("это не обычный файл"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        message(QStringLiteral("Не удалось открыть файл %1: %2")
                    .arg(QDir::toNativeSeparators(path), file.errorString()));
        return false;
    }
    const QByteArray bytes = file.read(kLargestSettingsFile + 1);
    if (file.error() != QFileDevice::NoError)
        return cannotRead(file.errorString());
    if (bytes.size() > kLargestSettingsFile)
        return cannotRead(QStringLiteral("файл настроек не бывает больше 1 МБ"));
    const std::vector<std::string> lines =
        settingsFileLines(fromWindows1251(std::string_view(bytes.constData(), bytes.size())));
    settingsGridTexts_ = {};
    SettingsReader reader(*this);
    const bool ok = readSettingsLines(lines, settings_, reader);
    emit settingsRead();
    return ok;
}

bool Document::writeSettingsFile(const QString &path, const std::vector<std::string> &lines) {
    // A character the code page has no byte for is written as "?": it could only stand in a size
    // text, which then fails to read back as a number whatever byte stands for it. Written beside
    // the target and renamed over it once complete: a failed write leaves the old file as it was.
    const std::string bytes = toWindows1251Replacing(settingsFileText(lines), '?');
    const QString reason =
        writeFileAtomically(path, QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    if (reason.isEmpty())
        return true;
    message(QStringLiteral("Не удалось записать файл %1: %2")
                .arg(QDir::toNativeSeparators(path), reason));
    return false;
}

bool Document::solve() {
    return solveModel(false);
}

bool Document::solveModel(bool quiet) {
    FrameInput input = frameInputFromModel(model_);
    FrameResult result = solveFrame(input);
    return keepSolve(std::move(input), std::move(result), quiet);
}

FrameInput Document::solveInput() const {
    return frameInputFromModel(model_);
}

bool Document::takeSolve(FrameInput input, FrameResult result) {
    // A solve of a model that has changed since describes no model there is.
    if (!sameFrameInput(input, frameInputFromModel(model_)))
        return false;
    return keepSolve(std::move(input), std::move(result), false);
}

bool Document::keepSolve(FrameInput input, FrameResult result, bool quiet) {
    solveFailure_.clear();
    switch (result.status) {
    case FrameResult::Status::Cancelled:
        return false;
    case FrameResult::Status::Mechanism:
    case FrameResult::Status::InvalidModel:
    case FrameResult::Status::Inaccurate: {
        QStringList lines;
        for (const std::string &m : result.messages)
            lines << QString::fromStdString(m);
        solveFailure_ = lines;
        if (quiet)
            emit statusNote(lines.join(QLatin1Char(' ')));
        else
            message(lines.join(QLatin1Char('\n')));
        return false;
    }
    case FrameResult::Status::Solved:
        break;
    }
    solved_ = std::make_shared<const Solved>(Solved{std::move(input), std::move(result)});
    emit solveChanged(true);
    return true;
}

bool Document::solveIsCurrent() const {
    // Every change of the model goes through the document, and each forgets the solve kept or,
    // on the worker, puts the solve of the model as changed in its place: a solve kept is the
    // model's. (The tests hold this against comparing its input with the model's.)
    return bool(solved_);
}

void Document::forgetSolve() {
    stopLiveSolve();
    solved_.reset();
    solveFailure_.clear();
    shownDiagram_.reset();
    emit solveChanged(false);
}

bool Document::showDiagram(DiagramKind kind) {
    stopLiveSolve();
    if (!solveIsCurrent() && !solve())
        return false;
    if (!settings_.Risovat) {
        // Said rather than left to a silent failure (a batch command's exit status 1).
        message(QString::fromUtf8(kDrawingOffDiagramMessage));
        return false;
    }
    shownDiagram_ = kind;
    rebuild();
    // Said once, when asked for: the title on the scheme says it at every rebuild.
    if (diagramOutcome_ == DiagramOutcome::NotFinite ||
        diagramOutcome_ == DiagramOutcome::NoResults)
        message(diagramTitle(kind, convention_, diagramOutcome_, 0, 0, userDecimalSeparator()) +
                QLatin1Char('.'));
    return true;
}

} // namespace strovik
