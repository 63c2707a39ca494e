#include "document/document.h"

#include "model/codepage.h"
#include "model/projectfile.h"
#include "model/projectwriter.h"
#include "platform/decimalseparator.h"
#include "platform/savefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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

Document::Document(QObject *parent) : QObject(parent), caption_(kCaptionStart) {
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

void Document::report(const QString &text) {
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
    liveDiagram_.reset();
    ReadHooks hooks;
    hooks.freeGlyphs = [this] { emit modelAboutToBeReplaced(); };
    hooks.reportError = [this] { message(QString::fromUtf8(kReadErrorMessage)); };
    hooks.afterReading = [this] { setProjectCaption(QString()); };
    const bool readOk = readInto(model_, hooks);
    emit modelReplaced(false);
    for (const std::string &note : fileMessages(model_))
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
    if (shownDiagram_ && !diagramPending() && !solveIsCurrent())
        shownDiagram_.reset();
    emit rebuildWanted();
    setProjectCaption(shownSuffix());
}

QString Document::shownSuffix() const {
    if (!shownDiagram_)
        return kCaptionSchemeSuffix;
    const QString names[] = {QStringLiteral(". Эпюра M"), QStringLiteral(". Эпюра Q"),
                             QStringLiteral(". Эпюра N"),
                             QStringLiteral(". Деформированная схема")};
    return names[int(*shownDiagram_)];
}

void Document::setProjectCaption(const QString &suffix) {
    captionProject_ = true;
    captionSuffix_ = suffix;
    const QString name = model_.Proekt.empty() && untitled_ ? kNewProjectName
                                                            : QString::fromStdString(model_.Proekt);
    setCaption(kCaptionProjectPrefix + name + (isModified() ? QStringLiteral("*") : QString()) +
               suffix);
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
    emit modelAboutToBeReplaced();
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
    for (const std::string &note : fileMessages(filled))
        message(QString::fromStdString(note));
    replaceModel(std::move(filled), name);
    return true;
}

void Document::newProject() {
    undoStack_->clear();
    editRecord_.clear();
    emit modelAboutToBeReplaced();
    Sbros(model_);
    model_.Proekt.clear();
    path_.clear();
    untitled_ = true;
    readWhole_ = true;
    liveDiagram_.reset();
    forgetSolve();
    emit modelReplaced(true);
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

void Document::modelEdited(const ModelChange *change) {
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
    } else {
        stopLiveSolve();
        shownDiagram_.reset();
        if (live && solveModel(true)) {
            shownDiagram_ = liveDiagram_;
            emit statusNote(QString());
        }
    }
    emit solveChanged(bool(solved_));
    emit modelChanged(change, shownDiagram_ && !onWorker);
    if (settings_.Risovat)
        setProjectCaption(shownSuffix());
}

void Document::setMomentConvention(MomentConvention convention) {
    if (convention == convention_)
        return;
    convention_ = convention;
    rebuild();
}

void Document::setControl(SettingsControl control, bool on) {
    DisplaySettings &s = settings_;
    const auto set = [&](bool &flag, GlyphKind kind) {
        if (flag == on)
            return;
        flag = on;
        emit kindStyleChanged(kind);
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
        emit kindStyleChanged(kind);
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
            emit d_.kindStyleChanged(kind);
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
    const DiagramOutcome outcome =
        diagramOutcome(solved_->input, solved_->result, kind, convention_, settings_.VysotaEpur);
    if (outcome == DiagramOutcome::NotFinite || outcome == DiagramOutcome::NoResults)
        message(QString::fromStdString(
                    diagramTitle(kind, convention_, outcome, 0, 0, userDecimalSeparator())) +
                QLatin1Char('.'));
    return true;
}

} // namespace strovik
