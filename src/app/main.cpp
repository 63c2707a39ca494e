#include "app/batchsettings.h"
#include "app/commandline.h"
#include "app/dump.h"
#include "app/entrycommand.h"
#include "app/mainwindow.h"
#include "app/meshcommand.h"
#include "app/solvecommand.h"
#include "platform/qtplatform.h"
#include "platform/scriptedplatform.h"

#include <QApplication>
#include <QImage>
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

int runDump(const CommandLine &cl) {
    Model model;
    DisplaySettings settings;
    ScriptedPlatform platform;
    MainWindow window(model, settings, platform);
    applySettings(window, platform, cl);
    const bool readOk = window.openProject(cl.file);
    applyScale(window, platform, cl);
    writeDump(std::cout, window, platform.messages);
    return readOk ? 0 : 1;
}

int runRender(const CommandLine &cl) {
    Model model;
    DisplaySettings settings;
    ScriptedPlatform platform;
    MainWindow window(model, settings, platform);
    window.show();
    applySettings(window, platform, cl);
    const bool readOk = window.openProject(cl.file);
    applyScale(window, platform, cl);
    for (const QString &message : platform.messages)
        std::cerr << message.toStdString() << '\n';
    const QImage picture = window.windowPicture();
    // A .bmp name gets a Windows bitmap; other names get the format their extension names.
    if (!picture.save(cl.output)) {
        std::cerr << "strovik: cannot write " << cl.output.toStdString() << '\n';
        return 3;
    }
    return readOk ? 0 : 1;
}

} // namespace

int main(int argc, char **argv) {
    // Batch commands show no window and must run where there is no display.
    if (isBatchCommandLine(argc, argv) && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    const CommandLine cl = parseCommandLine(QCoreApplication::arguments());
    switch (cl.mode) {
    case CommandLine::Mode::Usage:
        std::cerr << "strovik: " << cl.error.toStdString() << '\n' << kUsage;
        return 2;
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
