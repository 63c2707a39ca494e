#include "app/commandline.h"
#include "app/dump.h"
#include "app/mainwindow.h"
#include "platform/qtplatform.h"
#include "platform/scriptedplatform.h"

#include <QApplication>
#include <QImage>

#include <iostream>

using namespace strovik;

namespace {

int runDump(const CommandLine &cl) {
    Model model;
    DisplaySettings settings;
    ScriptedPlatform platform;
    MainWindow window(model, settings, platform);
    const bool readOk = window.openProject(cl.file);
    writeDump(std::cout, window, platform.messages);
    return readOk ? 0 : 1;
}

int runRender(const CommandLine &cl) {
    Model model;
    DisplaySettings settings;
    ScriptedPlatform platform;
    MainWindow window(model, settings, platform);
    window.show();
    const bool readOk = window.openProject(cl.file);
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
    if (cl.scale && cl.mode != CommandLine::Mode::Usage) {
        std::cerr << "strovik: --scale needs the scheme build, which this program does not have yet\n";
        return 2;
    }
    switch (cl.mode) {
    case CommandLine::Mode::Usage:
        std::cerr << "strovik: " << cl.error.toStdString() << '\n' << kUsage;
        return 2;
    case CommandLine::Mode::Dump:
        return runDump(cl);
    case CommandLine::Mode::Render:
        return runRender(cl);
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
