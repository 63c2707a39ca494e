#pragma once

// The document: the one owner of what the program works on. It holds the model, the display
// settings with the moment convention, the scale, the drawing field, the caption, the last solve
// and the diagram shown, and the scheme drawn from them (a scene of glyph layers). The windows and
// the batch commands ask it to do things and show what it reports; it creates no widget and opens
// no dialog.
//
// One road for every change: the model and the settings are read-only from outside. The model
// changes only through commands of the history (edits, whole-model replacements such as the
// tables of the keyboard entry, a grid fill, a clear) or a read, which begins a history anew;
// whether the model differs from its file is the history's clean state and nothing else. The
// settings change through the operations below.
//
// Every operation runs to its end before it returns: nothing lets events run inside a build, a
// scale change, a read or a solve, so no request can arrive half-way through one. What an
// operation has to tell the user is queued, in the order it arose, and taken by the caller with
// takeMessages() once the operation has returned (messagesWaiting() says that some wait). The one
// thing that runs beside the document is the solve of a large edited model on a worker, on its
// own copy of the model's input; its end is posted back and taken as an operation of its own.

#include "analysis/diagram.h"
#include "analysis/frame.h"
#include "document/editscript.h"
#include "document/settingslist.h"
#include "model/displaysettings.h"
#include "model/model.h"
#include "scheme/geometry.h"
#include "scheme/kindstyle.h"

#include <QByteArray>
#include <QObject>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QGraphicsScene;
class QUndoStack;

namespace strovik {

struct DiagramGlyphs;
struct ReadHooks;
enum class DiagramOutcome;
class Platform;
class SchemeLayers;
struct SchemeContext;

// The main window's captions; every one begins with two blanks.
inline const QString kCaptionStart = QStringLiteral("  Расчет стержневых конструкций - МКЭ. ");
inline const QString kCaptionProjectPrefix =
    QStringLiteral("  Расчет стержневых конструкций - МКЭ. Проект: ");
inline const QString kCaptionSchemeSuffix = QStringLiteral(". Схема");
// The name a project has in the caption before it is first written.
inline const QString kNewProjectName = QStringLiteral("Новый проект");

// A diagram asked for while drawing is off in the settings.
inline constexpr const char *kDrawingOffDiagramMessage =
    "Рисование схем и эпюр отключено в настройках: эпюра не построена.";

// What the user is told when the scale is refused: the text as the user typed it.
QString scaleRefusedMessage(const QString &text);

class Document;
// Has what the document's operations say appended to record at once, in the order it is said:
// the batch commands' way of showing it.
void recordMessages(Document &document, QStringList &record);

class Document : public QObject {
    Q_OBJECT
public:
    explicit Document(Platform &platform, QObject *parent = nullptr);
    ~Document() override;

    const Model &model() const { return model_; }
    const DisplaySettings &settings() const { return settings_; }
    Platform &platform() { return platform_; }

    // What the operations since the last call had to tell the user, in order; the queue is
    // emptied.
    QStringList takeMessages();

    // The scheme: its scene, the glyph layers and the glyphs of the diagram shown.
    QGraphicsScene &scene() { return *scene_; }
    SchemeLayers &layers() { return *layers_; }
    DiagramGlyphs &diagramGlyphs() { return *diagramGlyphs_; }

    // The main window's caption as the last operation left it.
    QString caption() const { return caption_; }
    // The scale in per cent of the fit scale.
    double scalePercent() const { return scalePercent_; }
    // Where the scheme puts the model: the field, the scale, each node's scheme point.
    const SchemeMapping &mapping() const { return mapping_; }
    // The diagram mode of the scheme: 'q' the scheme with its loads, 'M', 'Q', 'N' or 'D'.
    char diagramMode() const { return diagramMode_; }
    // The project file last read (empty before the first); its title is the model's Zagolovok.
    QString path() const { return path_; }
    // Whether the model is all its file held: false after a read that stopped at an error, whose
    // file a save must not replace with the part read.
    bool readWhole() const { return readWhole_; }

    // The drawing field in scheme pixels (the scroll ranges), which the scale fits the model in.
    int fieldWidth() const { return fieldWidth_; }
    int fieldHeight() const { return fieldHeight_; }
    void setFieldSize(int width, int height);

    // Reads the project file as "Открыть" does: the model read (its error reported), the solve
    // forgotten, the scheme built when drawing is on. False when the read failed.
    bool open(const QString &path);
    // Takes the model of the project file the keyboard entry form has just written to path, from
    // the bytes written rather than from the file. After saved tables the change is one command
    // of the history, "ввод с клавиатуры", clean at the file; otherwise the file is taken as an
    // opened one is. False when the bytes did not read whole.
    bool enterModel(const QString &path, const std::string &bytes, bool tablesSaved);
    // Builds the scheme anew from the model with the settings in force (also while drawing is
    // off, as the settings window's apply does).
    void rebuild();
    // Applies a scale of the given per cent: the scheme re-placed. False, with the scale back at
    // 50 and nothing re-placed, when the value cannot scale the model (not finite, or nodes that
    // would leave the 32-bit pixel range while the default scale maps them).
    bool setScale(double percent);
    // The same for a text typed by the user, in the user's or the point's decimal notation;
    // a refusal is told with scaleRefusedMessage.
    bool setScaleText(const QString &text);
    // The plain scheme again, without a diagram.
    void showScheme();

    // The area a view scrolls over: the drawing field united with every glyph's rectangle, in
    // scheme pixels.
    QRect sceneArea() const;
    // Zooms by factor about a scheme point through the scale operation (setScale): returns where
    // the model point that lay there lies now. Nothing changes, and nothing is returned, when the
    // new scale would take the scheme below kSmallestZoomPercent or out of the pixel range.
    std::optional<QPointF> zoomAbout(double factor, const QPointF &schemePoint);
    static constexpr double kSmallestZoomPercent = 1;
    // Applies the scale at which the whole scheme, glyphs included, fits a view of the size (as
    // near as the glyphs allow) and returns the rectangle to show; nothing when there is no glyph.
    std::optional<QRect> fitInView(const QSize &view);

    // Writes a project file's bytes to path through a temporary file beside it that replaces the
    // target only once complete, so a failed write leaves an existing file untouched. Returns an
    // empty text on success, otherwise the message naming the file and the reason.
    QString writeProject(const QString &path, const std::string &bytes);

    // The model's history: every edit, model replacement and reset is a command here, undone and
    // redone through it. Clean where the model was last read, begun or written.
    QUndoStack &undoStack() { return *undoStack_; }
    // Whether the model differs from what was last read, begun or written.
    bool isModified() const;
    // Applies an edit as a command of the history and draws it (solving again while a diagram is
    // shown); the refusal, empty when applied. Edits one after another with the same non-zero
    // key (the moves of one drag) are one command.
    QString edit(const EditOp &op, int mergeKey = 0);
    // Replaces the model as one command of the history (a generated grid, a reset), the scheme
    // fitted to the field anew.
    void replaceModel(Model model, const QString &name);
    // Replaces the model with the one a project file of these bytes holds (a generated grid's
    // text), as replaceModel does. A text that does not read whole is shown as a read error and
    // changes nothing.
    bool fillModel(const QByteArray &bytes, const QString &name);
    // The folder the settings dialogs start in (the program's own by default).
    void setProgramDir(const std::string &dir) { model_.ProgDir = dir; }
    // Begins an empty project that no file holds yet; nothing to undo.
    void newProject();
    // Writes the model to path as a project file, whole or not at all; the file becomes the
    // document's and the history clean. A refusal or failure is told through the platform.
    bool saveAs(const QString &path);
    // The edit operations since the project was read, begun or replaced as a whole, with the
    // undos and redos of them, as the edit script gives them: replaying them on the model it was
    // then (the file, an empty model, the grid's text) gives the same model. Undoing a
    // replacement gives back the record from before it.
    const std::vector<EditStep> &editRecord() const { return editRecord_; }
    // The model point under a scheme point, with the mapping the scheme is drawn with (one is
    // chosen for a model without nodes).
    std::pair<Real, Real> modelPoint(const QPointF &schemePoint);
    // Puts the whole scheme anew at the field as an opened file is (the mapping of the edits
    // forgotten).
    void refit();

    // The moment convention of the M diagram; choosing it rebuilds the scheme.
    MomentConvention momentConvention() const { return convention_; }
    void setMomentConvention(MomentConvention convention);

    // Sets what a control of the settings window sets, as its click does: a hide or transparency
    // setting is applied at once to the glyphs of its kind on the scheme (and to the diagram's
    // values, for the value labels); the moment convention rebuilds the scheme.
    void setControl(SettingsControl control, bool on);
    // Takes the settings whole: the glyphs of every kind take their hide and transparency settings
    // at once, the sizes with the next build.
    void setSettings(const DisplaySettings &settings);
    // Sets the glyph size and the diagram height from the texts of the settings window's grid and
    // rebuilds the scheme; the refusal when a text is no size (the glyph size stays set when only
    // the height's text fails, and nothing is rebuilt).
    std::optional<std::string> setSizeTexts(const std::string &glyphSize,
                                            const std::string &diagramHeight);

    // Reads a settings file (.nst) as the settings window's "Прочесть из файла" does: what the
    // file sets is applied line by line, the scheme rebuilt; failures are told through the
    // platform. False when the file was not read whole.
    bool readSettingsFile(const QString &path);
    // Writes the settings lines to path in the file's code page, replacing the file whole; the
    // failure is told through the platform.
    bool writeSettingsFile(const QString &path, const std::vector<std::string> &lines);
    // The lines the last settings file read gave for the settings window's two size texts; none
    // for a line it did not reach.
    const std::array<std::optional<QString>, 2> &settingsGridTexts() const {
        return settingsGridTexts_;
    }

    // Solves the model as it is now, in the calling thread, and keeps the result for the
    // diagrams; false after a failure, whose message is queued.
    bool solve();
    // The same for a solve made elsewhere (the main window runs large ones on a worker beside a
    // progress dialog) from solveInput(): the result is kept when the input is still the model's.
    // A cancelled solve changes nothing and says nothing.
    FrameInput solveInput() const;
    bool takeSolve(FrameInput input, FrameResult result);
    // The last solve, if it was made from the model as it is now.
    struct Solved {
        FrameInput input;
        FrameResult result;
    };
    const Solved *solved() const { return solved_.get(); }
    bool solveIsCurrent() const;
    // Why the last solve gave no results (its messages), until the next solve or read.
    const QStringList &solveFailure() const { return solveFailure_; }
    // Shows a diagram of the last solve over the scheme, solving the model first when it has not
    // been solved since it was read or changed. False when there is nothing to show: the solve
    // failed (its message has been shown) or drawing is off.
    bool showDiagram(DiagramKind kind);
    std::optional<DiagramKind> shownDiagram() const { return shownDiagram_; }
    // Models above this many nodes are solved again on a worker after an edit, the diagram of the
    // model before the edit staying on the scheme, faded, until the new one stands; smaller ones
    // at once.
    static constexpr std::size_t kLiveSolveInlineUpTo = 2000;
    // Whether a solve of an edited model runs on the worker.
    bool liveSolveRunning() const { return bool(liveSolve_); }
    // Whether the diagram on the scheme is shown faded: one of the model before an edit.
    bool diagramFaded() const;

signals:
    // The caption changed.
    void captionChanged(const QString &caption);
    // A project was read (whether or not without error).
    void projectOpened();
    // The scheme was built or re-placed: a view repaints.
    void schemeChanged();
    // A solve was kept or forgotten.
    void solveChanged(bool solved);
    // The drawing field changed size.
    void fieldChanged(int width, int height);
    // Settings changed by reading a file: a window showing them shows them anew.
    void settingsRead();
    // Messages are queued for takeMessages().
    void messagesWaiting();
    // Whether the model differs from its file changed.
    void modifiedChanged(bool modified);
    // A short note for the status bar (a live solve that failed, a refused edit).
    void statusNote(const QString &text);

private:
    class SettingsReader;
    class ModelCommand;
    // Reads the model by readInto (a file, or the bytes written to it) as "Открыть" does.
    using ReadInto = std::function<bool(Model &, const ReadHooks &)>;
    bool read(const QString &path, const ReadInto &readInto);
    struct LiveSolve;
    // Starts solving the model as it is on the worker, dropping the solve that ran for an earlier
    // state of it.
    void startLiveSolve();
    // Fades the diagram kinds while the diagram shown is one of the model before an edit.
    void fadeDiagram(bool faded);
    void stopLiveSolve();
    void liveSolveDone(std::uint64_t serial);
    // Draws the model after a command changed it: the nodes kept where the mapping puts them, a
    // diagram shown solved again.
    void modelEdited(const ModelChange *change = nullptr);
    // Gives every node of a model just read the scheme point (0, 0) until it is placed.
    void unplaceNodes();
    // Puts a moved node and what stands on it where the mapping now places them; false when the
    // scheme must be built anew instead. A speed-up of the build for the moves of a drag: the
    // glyphs of the node, of its supports and forces, of its bars and their value labels are
    // placed again, which leaves the scheme glyph for glyph as a build with the same mapping
    // draws it (a test compares the two).
    bool placeMovedNode(std::size_t k);
    // Whether the nodes are placed by a mapping that an edit can keep.
    bool placedAtMapping() const;
    // Places the nodes for a build: with the mapping of the edits while it holds, otherwise at
    // the fit and the scale; false when not even the default scale maps them.
    bool placeNodes();
    void setProjectCaption(const QString &suffix);
    bool solveModel(bool quiet);
    bool keepSolve(FrameInput input, FrameResult result, bool quiet);
    // Applies a kind's hide and transparency settings to its glyphs on the scheme.
    void applyKindStyle(GlyphKind kind);
    // The context the scheme's layer operations work in.
    SchemeContext schemeContext();
    void setCaption(const QString &caption);
    void freeGlyphs();
    void forgetSolve();
    bool placeAtScale(double percent, bool &fits);
    // Whether setScale(percent) would place the nodes rather than refuse the scale and put it
    // back at 50 %.
    bool scaleFits(double percent);
    void message(const QString &text);

    Platform &platform_;
    QStringList messages_;
    Model model_;
    SchemeMapping mapping_;
    DisplaySettings settings_;
    MomentConvention convention_ = MomentConvention::Stretched;
    double scalePercent_ = 50.0;
    char diagramMode_ = 'q';
    QString path_;
    int fieldWidth_ = 0;
    int fieldHeight_ = 0;
    QString caption_;
    QGraphicsScene *scene_ = nullptr;
    std::unique_ptr<SchemeLayers> layers_;
    std::unique_ptr<DiagramGlyphs> diagramGlyphs_;
    std::shared_ptr<const Solved> solved_;
    QStringList solveFailure_;
    std::optional<DiagramKind> shownDiagram_;
    DiagramOutcome diagramOutcome_{};
    std::array<std::optional<QString>, 2> settingsGridTexts_;
    QUndoStack *undoStack_ = nullptr;
    std::vector<EditStep> editRecord_;
    // The nodes are placed with the mapping in force rather than at the fit: set by an edit,
    // cleared by a read, a scale change and a refit.
    bool heldMapping_ = false;
    // The diagram an edit solves again for; it stays wanted while the edited model cannot be
    // solved, and comes back when it can.
    std::optional<DiagramKind> liveDiagram_;
    // The solve on the worker, and the number of the last one started.
    std::unique_ptr<LiveSolve> liveSolve_;
    std::uint64_t liveSerial_ = 0;
    QString captionSuffix_;
    // A project begun here that no file holds yet: the caption names it kNewProjectName.
    bool untitled_ = false;
    bool readWhole_ = true;
    // The caption names a project (rather than the program's start caption).
    bool captionProject_ = false;
};

} // namespace strovik
