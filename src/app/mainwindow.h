#pragma once

#include "analysis/diagram.h"
#include "model/displaysettings.h"
#include "model/model.h"

#include <QMainWindow>
#include <QPointer>

#include <deque>
#include <memory>
#include <optional>

class QAction;
class QGraphicsScene;
class QMenu;

namespace strovik {

class DataViewer;
struct DiagramGlyphs;
enum class DiagramOutcome;
class DrawingSurface;
class EntryForm;
class EntryFormHost;
class EntryTables;
class GridWindow;
class HelpViewer;
class Platform;
class SchemeLayers;
struct SchemeContext;
class SettingsHost;
class SettingsWindow;

// The main window: the drawing surface with the scheme and the menu of every command.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(Model &model, DisplaySettings &settings, Platform &platform,
               QWidget *parent = nullptr);
    ~MainWindow() override;

    Model &model() { return model_; }
    DisplaySettings &settings() { return settings_; }
    Platform &platform() { return platform_; }
    DrawingSurface *surface() const { return surface_; }
    QGraphicsScene *scene() const { return scene_; }
    DataViewer *dataViewer() const { return dataViewer_; }
    GridWindow *gridWindow() const { return gridWindow_; }
    EntryForm *entryForm() const { return entryForm_; }
    SettingsWindow *settingsWindow() const { return settingsWindow_; }
    QString helpFile() const { return helpFile_; }

    // Reads the project file at path as the open command does after its dialog; false when the
    // read error was reported.
    bool openProject(const QString &path);

    // The picture of the client area as it shows now, at the current scroll position.
    QImage windowPicture();

    // The help window, created at its first use.
    HelpViewer *helpViewer();
    // Opens the help topic of a window's help context (F1).
    void showHelpContext(int context);

    // Builds the scheme from the model (mode 'q', forces on). A build or scale change asked for
    // while one runs (from a window that stays usable while events are let run) waits and runs
    // once after it.
    void Zapusk(QChar mode = QLatin1Char('q'), bool forces = true);

    // The model reset, the glyphs freed through the layers.
    void resetModel();
    // The model replaced by one kept before (its glyphs freed first), the scheme drawn again.
    void restoreModel(Model model);

    // The glyph layers of the scheme.
    SchemeLayers &layers() { return *layers_; }
    // True while a build, a scale change or a read runs.
    bool schemeBusy() const { return schemeBusy_; }

    // The scale in per cent of the fit scale, and the diagram mode of the scheme: 'q' the
    // scheme with its loads, 'M', 'Q', 'N' or 'D' (deformed) a diagram of the solve.
    double MastabProc = 50.0;
    char RezhimEpur = 'q';

    // Shows a diagram of the last solve over the scheme, solving the model first when it has not
    // been solved since it was read or changed. False when there is nothing to show: the solve
    // failed (its message has been shown) or drawing is off.
    bool showDiagram(DiagramKind kind);
    // The diagram shown now, if any.
    std::optional<DiagramKind> shownDiagram() const { return shownDiagram_; }
    // The moment convention chosen in the settings window ("строй" or "мех").
    MomentConvention momentConvention() const;
    // The glyphs of the shown diagram.
    DiagramGlyphs &diagramGlyphs() { return *diagramGlyphs_; }
    // Applies the value labels' hide and transparency settings to the diagram's values.
    void styleDiagramValues();

    // Menu items, named as their commands refer to them.
    QMenu *File1 = nullptr;
    QAction *VvodKlav = nullptr;
    QAction *VvodData = nullptr;
    QAction *mmiSetka = nullptr;
    QAction *Smotr = nullptr;
    QAction *frmClear = nullptr;
    QMenu *smEpur = nullptr;
    QAction *sxema = nullptr;
    QAction *mmiWrite = nullptr;
    QAction *mmiCopy = nullptr;
    QAction *Raschet = nullptr;
    QAction *EpurM = nullptr;
    QAction *EpurQ = nullptr;
    QAction *EpurN = nullptr;
    QAction *Deform = nullptr;
    QAction *Mastab = nullptr;
    QAction *Nastroi2 = nullptr;
    QAction *mmiHelp = nullptr;
    QAction *quit = nullptr;

public slots:
    void VvodKlavClick();
    void VvodDataClick();
    void mmiSetkaClick();
    void SmotrClick();
    void frmClearClick();
    void sxemaClick();
    void MastabClick();
    void Nastroi2Click();
    void mmiWriteClick();
    void mmiCopyClick();
    // Solves the loaded model and shows the results page.
    void RaschetClick();
    void EpurMClick();
    void EpurQClick();
    void EpurNClick();
    void DeformClick();
    void mmiHelpClick();
    void quitClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void createMenu();
    // First step of the model reset: the scheme's layers free their glyphs.
    void freeGlyphs();

    enum class SchemeRequest { Build, Scale };
    void runSchemeRequest(SchemeRequest request);
    // Runs what was asked for while the scheme could not be touched (during a read).
    void runPendingSchemeRequests();
    void buildScheme();
    void changeScale();
    // Shows the window when it is not on the screen yet, as after a build in batch.
    void showIfHidden();
    SchemeContext schemeContext();
    // Solves the model as it is now and keeps the result for the diagrams; false after a failure,
    // whose message has been shown.
    bool solveModel();
    // True when the kept result was solved from the model as it is now.
    bool solveIsCurrent() const;
    // Forgets the kept result and the shown diagram (a new or emptied model).
    void forgetSolve();

    Model &model_;
    DisplaySettings &settings_;
    Platform &platform_;
    QGraphicsScene *scene_ = nullptr;
    DrawingSurface *surface_ = nullptr;
    DataViewer *dataViewer_ = nullptr;
    GridWindow *gridWindow_ = nullptr;
    std::unique_ptr<EntryFormHost> entryHost_;
    std::unique_ptr<EntryTables> entryTables_;
    EntryForm *entryForm_ = nullptr;
    std::unique_ptr<SettingsHost> settingsHost_;
    SettingsWindow *settingsWindow_ = nullptr;
    // Guarded: while a modal window runs the help window is its child and goes with it.
    QPointer<HelpViewer> helpViewer_;
    QString helpFile_;
    std::unique_ptr<SchemeLayers> layers_;
    // The last solve with the copy of the model it was solved from; a build holds its own
    // reference, so that a solve run while the build lets events run cannot pull it away.
    struct Solved {
        FrameInput input;
        FrameResult result;
    };
    std::shared_ptr<const Solved> solved_;
    std::optional<DiagramKind> shownDiagram_;
    std::unique_ptr<DiagramGlyphs> diagramGlyphs_;
    // What the last build drew of the shown diagram.
    DiagramOutcome diagramOutcome_{};
    bool schemeBusy_ = false;
    std::deque<SchemeRequest> pendingSchemeRequests_;
};

} // namespace strovik
