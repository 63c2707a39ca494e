#include "app/batchsettings.h"
#include "app/commandline.h"
#include "app/dump.h"
#include "app/entrycommand.h"
#include "app/mainwindow.h"
#include "app/meshcommand.h"
#include "app/picturefile.h"
#include "app/solvecommand.h"
#include "app/translations.h"
#include "platform/qtplatform.h"
#include "platform/scriptedplatform.h"

#include <QApplication>
#include <QIcon>
#include <QLocale>

#include <iostream>

using namespace strovik;

namespace {

// Answers the scale command's input box with P, typed as the user would type it.
void applyScale(MainWindow &window, ScriptedPlatform &platform, const CommandLine &cl) {
    if (!cl.scale)
        return;
    QString text = QString::number(*cl.scale, 'g', 17);
    text.replace(QLatin1Char('.'), QLocale().decimalPoint());
    platform.inputAnswers.push_back(text);
    window.MastabClick();
}

// The display style of a batch picture: the settings file, if one was given, read before the
// project as the settings window reads it.
void applySettings(MainWindow &window, ScriptedPlatform &platform, const CommandLine &cl) {
    if (!cl.settingsFile.isEmpty())
        applySettingsFile(window, platform, cl.settingsFile);
}

// --diagram: solves the model and shows the diagram over the scheme, as its menu item does; false
// when the solve failed (its message joins the others). A large model's solve runs beside its
// progress dialog, which is left to close itself when the solve ends.
bool applyDiagram(MainWindow &window, ScriptedPlatform &platform, const CommandLine &cl) {
    if (cl.diagram.isEmpty())
        return true;
    const DiagramKind kind = cl.diagram == QLatin1String("M")   ? DiagramKind::M
                             : cl.diagram == QLatin1String("Q") ? DiagramKind::Q
                             : cl.diagram == QLatin1String("N") ? DiagramKind::N
                                                                : DiagramKind::Deformed;
    platform.modalScripts.push_back([](QDialog &progress) { return progress.exec(); });
    const bool shown = window.showDiagram(kind);
    platform.modalScripts.clear();
    return shown;
}

int runDump(const CommandLine &cl) {
    Model model;
    DisplaySettings settings;
    ScriptedPlatform platform;
    MainWindow window(model, settings, platform);
    applySettings(window, platform, cl);
    const bool readOk = window.openProject(cl.file);
    applyScale(window, platform, cl);
    const bool diagramOk = applyDiagram(window, platform, cl);
    writeDump(std::cout, window, platform.messages);
    return readOk && diagramOk ? 0 : 1;
}

// Builds the scheme as the open command does, then writes its picture in the format the output's
// extension names. Anything drawn on the scene after the build and before the write shows in the
// picture.
int runRender(const CommandLine &cl) {
    Model model;
    DisplaySettings settings;
    ScriptedPlatform platform;
    MainWindow window(model, settings, platform);
    window.show();
    applySettings(window, platform, cl);
    const bool readOk = window.openProject(cl.file);
    applyScale(window, platform, cl);
    const bool diagramOk = applyDiagram(window, platform, cl);
    for (const QString &message : platform.messages)
        std::cerr << message.toStdString() << '\n';

    const PictureArea area = cl.view ? PictureArea::Window : PictureArea::Field;
    const QString reason = writeSchemePicture(window, area, cl.output);
    if (!reason.isEmpty()) {
        std::cerr << "strovik: cannot write " << cl.output.toStdString() << ": "
                  << reason.toStdString() << '\n';
        return 3;
    }
    return readOk && diagramOk ? 0 : 1;
}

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
    case CommandLine::Mode::Dump:
        return runDump(cl);
    case CommandLine::Mode::Render:
        return runRender(cl);
    case CommandLine::Mode::Mesh:
        return runMeshCommand(cl.mesh, cl.output, std::cerr);
    case CommandLine::Mode::Check:
    case CommandLine::Mode::Write:
        return runEntryCommand(cl, std::cout, std::cerr);
    case CommandLine::Mode::Solve:
        return runSolveCommand(cl.file, std::cout);
    case CommandLine::Mode::ExportCcx:
        return runExportCcxCommand(cl.file, cl.output, std::cerr);
    case CommandLine::Mode::Window:
        break;
    }

    Model model;
    DisplaySettings settings;
    QtPlatform platform;
    MainWindow window(model, settings, platform);
    window.show();
    if (!cl.file.isEmpty())
        window.openProject(cl.file);
    return app.exec();
}
