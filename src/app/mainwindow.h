#pragma once

#include "model/displaysettings.h"
#include "model/model.h"

#include <QMainWindow>
#include <QPointer>

class QAction;
class QGraphicsScene;
class QMenu;

namespace strovik {

class DataViewer;
class DrawingSurface;
class HelpViewer;
class Platform;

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

    // Builds the scheme from the model (mode 'q', forces on).
    void Zapusk(QChar mode = QLatin1Char('q'), bool forces = true);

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
    QAction *Mastab = nullptr;
    QAction *Nastroi2 = nullptr;
    QAction *mmiHelp = nullptr;
    QAction *quit = nullptr;

public slots:
    void VvodDataClick();
    void SmotrClick();
    void frmClearClick();
    void sxemaClick();
    void mmiWriteClick();
    void mmiCopyClick();
    void mmiHelpClick();
    void quitClick();

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void createMenu();
    // First step of the model reset: the scheme's layers free their glyphs.
    void freeGlyphs();

    Model &model_;
    DisplaySettings &settings_;
    Platform &platform_;
    QGraphicsScene *scene_ = nullptr;
    DrawingSurface *surface_ = nullptr;
    DataViewer *dataViewer_ = nullptr;
    // Guarded: while a modal window runs the help window is its child and goes with it.
    QPointer<HelpViewer> helpViewer_;
    QString helpFile_;
};

} // namespace strovik
