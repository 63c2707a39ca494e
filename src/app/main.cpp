#include "app/commandline.h"
#include "app/dump.h"
#include "app/entrycommand.h"
#include "app/mainwindow.h"
#include "app/meshcommand.h"
#include "app/picturefile.h"
#include "app/solvecommand.h"
#include "app/translations.h"
#include "document/document.h"
#include "platform/qtplatform.h"
#include "platform/scriptedplatform.h"

#include <QApplication>
#include <QIcon>
#include <QLocale>

#include <iostream>

using namespace strovik;

namespace {

// The document of a batch picture or dump: the settings file read first, if one was given, then
// the project, the scale and the diagram. False when the read or the diagram failed; what was
// said is in the platform's messages.
bool prepareDocument(Document &document, ScriptedPlatform &platform, const CommandLine &cl) {
    if (!cl.settingsFile.isEmpty())
        document.readSettingsFile(cl.settingsFile);
    const bool readOk = document.open(cl.file);
    if (cl.scale && !document.setScale(*cl.scale)) {
        // Told as the scale box tells it, the number as the user would have typed it.
        QString text = QString::number(*cl.scale, 'g', 17);
        text.replace(QLatin1Char('.'), QLocale().decimalPoint());
        platform.showMessage(nullptr, scaleRefusedMessage(text));
    }
    bool diagramOk = true;
    if (!cl.diagram.isEmpty()) {
        const DiagramKind kind = cl.diagram == QLatin1String("M")   ? DiagramKind::M
                                 : cl.diagram == QLatin1String("Q") ? DiagramKind::Q
                                 : cl.diagram == QLatin1String("N") ? DiagramKind::N
                                                                    : DiagramKind::Deformed;
        diagramOk = document.showDiagram(kind);
    }
    return readOk && diagramOk;
}

int runDump(const CommandLine &cl) {
    ScriptedPlatform platform;
    Document document(platform);
    const bool ok = prepareDocument(document, platform, cl);
    writeDump(std::cout, document, platform.messages);
    return ok ? 0 : 1;
}

// Builds the scheme as the open command does, then writes its picture in the format the output's
// extension names.
int runRender(const CommandLine &cl) {
    ScriptedPlatform platform;
    Document document(platform);
    const bool ok = prepareDocument(document, platform, cl);
    for (const QString &message : platform.messages)
        std::cerr << message.toStdString() << '\n';

    const PictureArea area = cl.view ? PictureArea::Window : PictureArea::Field;
    const QString reason = writeSchemePicture(documentPicture(document, area), cl.output);
    if (!reason.isEmpty()) {
        std::cerr << "strovik: cannot write " << cl.output.toStdString() << ": "
                  << reason.toStdString() << '\n';
        return 3;
    }
    return ok ? 0 : 1;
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

    QtPlatform platform;
    Document document(platform);
    MainWindow window(document);
    window.show();
    if (!cl.file.isEmpty())
        window.openProject(cl.file);
    return app.exec();
}
