#pragma once

#include "analysis/diagram.h"
#include "model/displaysettings.h"
#include "model/model.h"
#include "output/picturefile.h"
#include "view/schemeview.h"

#include <QMainWindow>
#include <QPointer>

#include <memory>
#include <optional>

class QAction;
class QActionGroup;
class QComboBox;
class QGraphicsScene;
class QLabel;
class QMenu;
class QSpinBox;
class QToolBar;
class QUndoView;

namespace strovik {

class DataViewer;
struct DiagramGlyphs;
class Document;
class DrawingSurface;
class EntryForm;
class EntryFormHost;
class EntryTables;
class GridWindow;
class HelpViewer;
class Platform;
class SchemeEditor;
class SchemeLayers;
class SettingsWindow;

// The main window: the drawing surface with the document's scheme and the menu of every command.
// Its commands ask the document and show what it reports.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(Document &document, Platform &platform, QWidget *parent = nullptr);
    ~MainWindow() override;

    Document &document() { return document_; }
    const Model &model() const;
    const DisplaySettings &settings() const;
    Platform &platform() { return platform_; }
    // The view of the document the window shows.
    SchemeView &view() { return view_; }
    DrawingSurface *surface() const { return surface_; }
    QGraphicsScene *scene() const;
    DataViewer *dataViewer() const { return dataViewer_; }
    GridWindow *gridWindow() const { return gridWindow_; }
    EntryForm *entryForm() const { return entryForm_; }
    SettingsWindow *settingsWindow() const { return settingsWindow_; }
    QString helpFile() const { return helpFile_; }

    // Reads the project file at path as the open command does after its dialog; false when the
    // read error was reported.
    bool openProject(const QString &path);
    // Shows what the document's operations had to say, in order, over this window.
    void showDocumentMessages();
    // Solves the model, unless its solve is current and it is not to be solved again: a large one
    // on a worker beside a progress dialog. False after a failure (its message shown) or a cancel.
    bool solveModel(bool again = false);

    // The picture of the client area as it shows now, at the current scroll position.
    QImage windowPicture();
    // What a picture file of the area shows: the field, or the client area as it shows now.
    PictureSource pictureSource(PictureArea area);

    // The help window, created at its first use.
    HelpViewer *helpViewer();
    // Opens the help topic of a window's help context (F1).
    void showHelpContext(int context);

    // Builds the scheme from the model.
    void Zapusk();

    // The glyph layers of the scheme.
    SchemeLayers &layers();

    // Shows a diagram of the last solve over the scheme, solving the model first when it has not
    // been solved since it was read or changed. False when there is nothing to show.
    bool showDiagram(DiagramKind kind);
    // The diagram shown now, if any.
    std::optional<DiagramKind> shownDiagram() const;
    // The glyphs of the shown diagram.
    DiagramGlyphs &diagramGlyphs();

    // What the mouse does on the scheme in edit mode.
    SchemeEditor *editor() const { return editor_; }
    // The window of the history of the model's changes, created when first shown.
    QUndoView *historyView() const { return historyView_; }
    // Whether the model's unsaved changes may go: none, the user had them written, or let them
    // go; false when the user cancelled (or the write failed).
    bool settleChanges();

    // A menu item, menu, action group or control of the window by the name its command refers
    // to (its object name): what the tests press as a user would.
    template <typename T = QAction> T *part(const char *name) const {
        return findChild<T *>(QLatin1String(name));
    }

public slots:
    void VvodKlavClick();
    void VvodDataClick();
    void mmiSetkaClick();
    void SmotrClick();
    void frmClearClick();
    void sxemaClick();
    void MastabClick();
    // Zooms by a step about the view's centre, in or out.
    void ZoomInClick();
    void ZoomOutClick();
    // The scale at which the whole scheme fits the view, and the view on it.
    void FitViewClick();
    // Zooms by factor about a point of the viewport, which keeps the model point under it.
    void zoomAt(double factor, const QPoint &viewportPoint);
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
    void NewProjectClick();
    // Writes the model to its file, or asks for a name when it has none; false when not written.
    bool SaveProjectClick();
    bool SaveProjectAsClick();
    void HistoryClick();
    void EditModeToggled(bool on);
    void DeleteSelectedClick();
    void ClearModelClick();
    void WriteScriptClick();
    void PrintSchemeClick();
    void WriteReportClick();

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // Menu items, named as their commands refer to them; each has its name as object name.
    QMenu *File1 = nullptr;
    QAction *VvodKlav = nullptr;
    QAction *VvodData = nullptr;
    QAction *mmiSetka = nullptr;
    QAction *Smotr = nullptr;
    QAction *frmClear = nullptr;
    QAction *NewProject = nullptr;
    QAction *SaveProject = nullptr;
    QAction *SaveProjectAs = nullptr;
    QAction *PrintScheme = nullptr;
    QAction *WriteReport = nullptr;
    QMenu *smPravka = nullptr;
    QAction *UndoAction = nullptr;
    QAction *RedoAction = nullptr;
    QAction *History = nullptr;
    QAction *EditMode = nullptr;
    QAction *DeleteSelected = nullptr;
    QAction *CancelSelection = nullptr;
    QAction *ClearModel = nullptr;
    QAction *WriteScript = nullptr;
    QActionGroup *SnapSteps = nullptr;
    QToolBar *editBar = nullptr;
    QComboBox *elementTypeBox = nullptr;
    QSpinBox *stiffnessTypeBox = nullptr;
    QMenu *smEpur = nullptr;
    QAction *sxema = nullptr;
    QAction *mmiWrite = nullptr;
    QAction *mmiCopy = nullptr;
    QAction *Raschet = nullptr;
    QAction *EpurM = nullptr;
    QAction *EpurQ = nullptr;
    QAction *EpurN = nullptr;
    QAction *Deform = nullptr;
    QMenu *smMastab = nullptr;
    QAction *Mastab = nullptr;
    QAction *ZoomIn = nullptr;
    QAction *ZoomOut = nullptr;
    QAction *FitView = nullptr;
    QAction *HideCrowded = nullptr;
    QAction *Nastroi2 = nullptr;
    QAction *mmiHelp = nullptr;
    QAction *quit = nullptr;

    void createMenu();
    void createEditing();
    // The solve kept or forgotten: the results page and the diagram items follow.
    void solveChanged(bool solved);
    // The scheme built or re-placed: the scrollable area, the scale shown and the veil of
    // crowded labels follow.
    void schemeChanged();
    // Veils the node numbers and the value labels while most of them meet a neighbour, when
    // HideCrowded is checked; says so in the status bar when it starts to, until it stops.
    void veilCrowdedLabels();

    Document &document_;
    Platform &platform_;
    SchemeView view_;
    DrawingSurface *surface_ = nullptr;
    DataViewer *dataViewer_ = nullptr;
    GridWindow *gridWindow_ = nullptr;
    std::unique_ptr<EntryFormHost> entryHost_;
    std::unique_ptr<EntryTables> entryTables_;
    EntryForm *entryForm_ = nullptr;
    SettingsWindow *settingsWindow_ = nullptr;
    // Guarded: while a modal window runs the help window is its child and goes with it.
    QPointer<HelpViewer> helpViewer_;
    QString helpFile_;
    QLabel *scaleLabel_ = nullptr;
    SchemeEditor *editor_ = nullptr;
    QUndoView *historyView_ = nullptr;
    // The status bar's text shows what the pointer hovers in edit mode.
    bool hoverShown_ = false;
};

// The grid steps the edit mode snaps to, in model units; 0 for none.
inline constexpr double kSnapSteps[] = {0.1, 0.25, 0.5, 1, 0};

// The status bar's words when crowded labels are veiled.
inline const QString kCrowdedLabelsMessage =
    QStringLiteral("Номера узлов и подписи нагрузок скрыты: при этом масштабе они сливаются.");
// The share of a kind's labels that meet a neighbour above which they are veiled.
inline constexpr double kCrowdedShare = 0.5;

} // namespace strovik
