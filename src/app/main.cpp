#include "app/translations.h"
#include "batch/batchcommand.h"
#include "batch/commandline.h"
#include "windows/windowcommand.h"

#include <QApplication>
#include <QIcon>
#include <QLocale>

#include <malloc.h>

#include <iostream>

using namespace strovik;

namespace {

int printHelp() {
    std::cout << kUsage << kHelpDetails;
    return 0;
}

int printVersion() {
    std::cout << "strovik " << programVersion().toStdString() << '\n';
    return 0;
}

int usageError(const CommandLine &cl) {
    std::cerr << "strovik: " << cl.error.toStdString() << '\n' << kUsage;
    return 2;
}

QStringList argumentsOf(int argc, char **argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

} // namespace

int main(int argc, char **argv) {
    // The solve of a large model allocates and frees buffers of tens of megabytes several times
    // over; served by mmap, each comes back zeroed page by page from the kernel, which took a
    // third of the time of solving the largest model. Kept in the heap they are reused
    // (measured: 1.01 s -> 0.87 s for a 65 268-equation solve).
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    // Help, the version and usage errors are answered before Qt looks for a display. A line that
    // may hold one of Qt's own options is read again once QApplication has taken them off.
    const QStringList rawArguments = argumentsOf(argc, argv);
    const CommandLine early = parseCommandLine(rawArguments);
    if (early.mode == CommandLine::Mode::Help)
        return printHelp();
    if (early.mode == CommandLine::Mode::Version)
        return printVersion();
    if (early.mode == CommandLine::Mode::Usage && !mayHoldQtOption(rawArguments))
        return usageError(early);

    // Batch commands show no window and must run where there is no display.
    if (isBatchCommandLine(argc, argv) && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    installRussianTranslations(app);
    // The icon is compiled into the app library, which nothing else would make the linker keep.
    Q_INIT_RESOURCE(strovik_icon);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/strovik.svg")));
    // Ties the windows to the installed desktop entry (its name and icon on Wayland).
    QGuiApplication::setDesktopFileName(QStringLiteral("strovik"));

    const CommandLine cl = parseCommandLine(QCoreApplication::arguments());
    switch (cl.mode) {
    case CommandLine::Mode::Usage:
        return usageError(cl);
    case CommandLine::Mode::Help:
        return printHelp();
    case CommandLine::Mode::Version:
        return printVersion();
    case CommandLine::Mode::Window:
        return runMainWindow(cl.file);
    default:
        return runBatchCommand(cl, std::cout, std::cerr);
    }
}
