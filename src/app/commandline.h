#pragma once

#include "mesh/gridtext.h"

#include <QString>
#include <QStringList>

#include <optional>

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
        Usage,
        Help,
        Version
    };
    Mode mode = Mode::Window;
    QString file;                // project file to open
    QString output; // -o PICTURE for --render, -o FILE.dat for --mesh and --write, -o MODEL.inp
    std::optional<double> scale; // --scale P
    QString settingsFile;        // --settings FILE.nst, read before the project file
    QString error;               // why the line is a usage error
    SetkaParameters mesh;        // the grid --mesh writes
    std::optional<QString> title; // --title TEXT for --write
    bool view = false; // --view: --render writes the window picture instead of the whole field
    QString diagram; // --diagram M, Q, N or deformed for --render and --dump (solving first)
};

CommandLine parseCommandLine(const QStringList &arguments);

// True when the command line runs without any window, so that no display is needed.
bool isBatchCommandLine(int argc, char **argv);

// True when an argument may be one of Qt's own options ("-style", "-platform" ...), which
// QApplication takes off the command line before the program reads it.
bool mayHoldQtOption(const QStringList &arguments);

// The program's version, as the build names it.
QString programVersion();

inline const char *kUsage = "usage: strovik [FILE.dat]\n"
                            "       strovik --dump FILE.dat [--scale P] [--settings FILE.nst]\n"
                            "       strovik --render FILE.dat -o PICTURE.png|.bmp|.svg|.pdf\n"
                            "                      [--view] [--scale P] [--settings FILE.nst]\n"
                            "       strovik --render|--dump FILE.dat --diagram M|Q|N|deformed ...\n"
                            "       strovik --solve FILE.dat\n"
                            "       strovik --export-ccx FILE.dat -o MODEL.inp\n"
                            "       strovik --mesh NX NY [--dx DX] [--dy DY] [--x0 X0] [--y0 Y0]\n"
                            "                     [--n0 N0] [--a A] [--j J] [--e E] [--no-braces]\n"
                            "                     -o FILE.dat\n"
                            "       strovik --check FILE.dat\n"
                            "       strovik --write FILE.dat -o OUT.dat [--title TEXT]\n"
                            "       strovik --help | --version\n";

// What --help prints after the usage lines.
inline const char *kHelpDetails =
    "\n"
    "Without options the main window opens, reading FILE.dat if one is given.\n"
    "  --dump      read FILE.dat as the open command does and print the model as JSON\n"
    "  --render    draw the scheme of FILE.dat and write it as a picture, in the format its\n"
    "              extension names; the whole drawing field (the scroll range), or with --view\n"
    "              the window picture that \"Записать в файл\" saves\n"
    "  --diagram   with --render or --dump: solve the model and show its diagram of M, Q or N\n"
    "              or the deformed shape over the scheme\n"
    "  --scale P   answer the scale command with P per cent after the scheme is built\n"
    "  --settings  read a settings file (.nst) before the project file\n"
    "  --solve     solve the model and print the results as JSON\n"
    "  --export-ccx  write the model as a CalculiX input file\n"
    "  --mesh      write a regular grid as a project file\n"
    "  --check     check FILE.dat as the keyboard entry form does; --write also writes it\n"
    "\n"
    "Exit status: 0 done; 1 a read error, a failed check or a model that cannot be solved;\n"
    "2 a usage error (or, for --mesh, --check and --write, a file not read or written; for\n"
    "--export-ccx, an output whose CalculiX job would write over FILE.dat);\n"
    "3 the picture of --render or the file of --export-ccx could not be written (for\n"
    "--export-ccx also: a value of the model is no finite number).\n"
    "Batch commands show no window and need no display.\n";

} // namespace strovik
