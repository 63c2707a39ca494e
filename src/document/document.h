#pragma once

// The document: the one owner of what the program works on. It holds the model with its history,
// the display settings with the moment convention, the drawing field, the caption, the last solve
// and the diagram shown. The windows and the batch commands ask it to do things and show what it
// reports; it creates no widget and opens no dialog. The scheme is drawn by views that follow its
// signals (see SchemeView); the document does not know them.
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

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QUndoStack;

namespace strovik {

struct ReadHooks;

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
    explicit Document(QObject *parent = nullptr);
    ~Document() override;

    const Model &model() const { return model_; }
    const DisplaySettings &settings() const { return settings_; }

    // What the operations since the last call had to tell the user, in order; the queue is
    // emptied.
    QStringList takeMessages();
    // Queues a text to tell the user, after what is queued already: how the views of the document
    // report what their operations have to say.
    void report(const QString &text);

    // The main window's caption as the last operation left it.
    QString caption() const { return caption_; }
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
    // Has the views build the scheme anew from the model with the settings in force (also while
    // drawing is off, as the settings window's apply does).
    void rebuild();
    // The plain scheme again, without a diagram.
    void showScheme();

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
    // document's and the history clean. A refusal or failure is queued as a message.
    bool saveAs(const QString &path);
    // The edit operations since the project was read, begun or replaced as a whole, with the
    // undos and redos of them, as the edit script gives them: replaying them on the model it was
    // then (the file, an empty model, the grid's text) gives the same model. Undoing a
    // replacement gives back the record from before it.
    const std::vector<EditStep> &editRecord() const { return editRecord_; }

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
    // file sets is applied line by line, the scheme rebuilt; failures are queued as messages.
    // False when the file was not read whole.
    bool readSettingsFile(const QString &path);
    // Writes the settings lines to path in the file's code page, replacing the file whole; the
    // failure is queued as a message.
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
    // Whether the diagram shown is one of the model before an edit, which stays on the scheme
    // (faded) until the worker has solved the model as edited.
    bool diagramPending() const { return liveSolve_ && shownDiagram_; }

signals:
    // The caption changed.
    void captionChanged(const QString &caption);
    // A project was read (whether or not without error).
    void projectOpened();
    // The model is about to be replaced as a whole (read, begun anew, replaced by a command): a
    // view lets go of what it drew from it.
    void modelAboutToBeReplaced();
    // A model was read (held false) or begun anew (held true: a view keeps the mapping it will
    // choose for the edits to come); the history begins here.
    void modelReplaced(bool held);
    // A command of the history changed the model (change null: in a way not told); newDiagram
    // when the diagram shown was solved again for it, so that a view must draw it anew.
    void modelChanged(const ModelChange *change, bool newDiagram);
    // The views build the scheme anew.
    void rebuildWanted();
    // The hide or transparency setting of a kind of glyph changed: the views apply it at once.
    void kindStyleChanged(GlyphKind kind);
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
    void stopLiveSolve();
    void liveSolveDone(std::uint64_t serial);
    // After a command changed the model: a diagram shown solved again, the views told, the
    // caption set.
    void modelEdited(const ModelChange *change = nullptr);
    // The caption's ending for what the scheme shows: the diagram's name, or the scheme's.
    QString shownSuffix() const;
    void setProjectCaption(const QString &suffix);
    bool solveModel(bool quiet);
    bool keepSolve(FrameInput input, FrameResult result, bool quiet);
    void setCaption(const QString &caption);
    void forgetSolve();
    void message(const QString &text) { report(text); }

    QStringList messages_;
    Model model_;
    DisplaySettings settings_;
    MomentConvention convention_ = MomentConvention::Stretched;
    QString path_;
    int fieldWidth_ = 0;
    int fieldHeight_ = 0;
    QString caption_;
    std::shared_ptr<const Solved> solved_;
    QStringList solveFailure_;
    std::optional<DiagramKind> shownDiagram_;
    std::array<std::optional<QString>, 2> settingsGridTexts_;
    QUndoStack *undoStack_ = nullptr;
    std::vector<EditStep> editRecord_;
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
