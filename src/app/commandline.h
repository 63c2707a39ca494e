#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace strovik {

// What the command line asks for. Without options the program starts its main window, opening
// the one project file given, if any.
struct CommandLine {
    enum class Mode { Window, Dump, Render, Usage };
    Mode mode = Mode::Window;
    QString file;                // project file to open
    QString output;              // -o PICTURE for --render
    std::optional<double> scale; // --scale P
    QString error;               // why the line is a usage error
};

CommandLine parseCommandLine(const QStringList &arguments);

// True when the command line runs without any window, so that no display is needed.
bool isBatchCommandLine(int argc, char **argv);

inline const char *kUsage = "usage: strovik [FILE.dat]\n"
                            "       strovik --dump FILE.dat [--scale P]\n"
                            "       strovik --render FILE.dat -o PICTURE.bmp [--scale P]\n";

} // namespace strovik
