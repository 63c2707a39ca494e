#pragma once

#include "mesh/gridtext.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <string>

namespace strovik {

// What the command line asks for. Without options the program starts its main window, opening
// the one project file given, if any.
struct CommandLine {
    enum class Mode {
        Window,
        Dump,
        Render,
        Mesh,
        Check,
        Write,
        Solve,
        ExportCcx,
        Edit,
        Report,
        Usage,
        Help,
        Version
    };
    Mode mode = Mode::Window;
    QString file;   // project file to open
    QString output; // -o PICTURE for --render, -o FILE.dat for --mesh and --write, -o MODEL.inp,
                    // -o REPORT.pdf
    std::optional<double> scale;  // --scale P
    QString settingsFile;         // --settings FILE.nst, read before the project file
    QString error;                // why the line is a usage error
    SetkaParameters mesh;         // the grid --mesh writes
    std::optional<QString> title; // --title TEXT for --write
    bool view = false; // --view: --render writes the window picture instead of the whole field
    QString diagram;   // --diagram M, Q, N or deformed for --render and --dump (solving first)
    QString script;    // --edit SCRIPT.json
};

CommandLine parseCommandLine(const QStringList &arguments);

// True when the command line runs without any window, so that no display is needed.
bool isBatchCommandLine(int argc, char **argv);

// True when an argument may be one of Qt's own options ("-style", "-platform" ...), which
// QApplication takes off the command line before the program reads it.
bool mayHoldQtOption(const QStringList &arguments);

// The program's version, as the build names it.
QString programVersion();

// The usage lines, printed after a usage error and first in --help.
extern const std::string kUsage;

// What --help prints after the usage lines.
extern const std::string kHelpDetails;

} // namespace strovik
