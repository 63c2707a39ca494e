#pragma once

#include "mesh/gridtext.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace strovik {

// What the command line asks for. Without options the program starts its main window, opening
// the one project file given, if any.
struct CommandLine {
    enum class Mode { Window, Dump, Render, Mesh, Check, Write, Solve, ExportCcx, Usage };
    Mode mode = Mode::Window;
    QString file;                // project file to open
    QString output; // -o PICTURE for --render, -o FILE.dat for --mesh and --write, -o MODEL.inp
    std::optional<double> scale; // --scale P
    QString settingsFile;        // --settings FILE.nst, read before the project file
    QString error;               // why the line is a usage error
    SetkaParameters mesh;        // the grid --mesh writes
    std::optional<QString> title; // --title TEXT for --write
};

CommandLine parseCommandLine(const QStringList &arguments);

// True when the command line runs without any window, so that no display is needed.
bool isBatchCommandLine(int argc, char **argv);

inline const char *kUsage = "usage: strovik [FILE.dat]\n"
                            "       strovik --dump FILE.dat [--scale P] [--settings FILE.nst]\n"
                            "       strovik --render FILE.dat -o PICTURE.bmp [--scale P]\n"
                            "                      [--settings FILE.nst]\n"
                            "       strovik --solve FILE.dat\n"
                            "       strovik --export-ccx FILE.dat -o MODEL.inp\n"
                            "       strovik --mesh NX NY [--dx DX] [--dy DY] [--x0 X0] [--y0 Y0]\n"
                            "                     [--n0 N0] [--a A] [--j J] [--e E] [--no-braces]\n"
                            "                     -o FILE.dat\n"
                            "       strovik --check FILE.dat\n"
                            "       strovik --write FILE.dat -o OUT.dat [--title TEXT]\n";

} // namespace strovik
