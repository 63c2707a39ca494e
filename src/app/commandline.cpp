#include "app/commandline.h"

#include <cstring>

namespace strovik {

CommandLine parseCommandLine(const QStringList &arguments) {
    CommandLine cl;
    auto usage = [&cl](const QString &why) {
        cl.mode = CommandLine::Mode::Usage;
        cl.error = why;
        return cl;
    };
    QStringList rest = arguments.mid(1);
    bool dump = false;
    bool render = false;
    QStringList files;
    for (qsizetype i = 0; i < rest.size(); ++i) {
        const QString &arg = rest[i];
        if (arg == QLatin1String("--dump")) {
            dump = true;
        } else if (arg == QLatin1String("--render")) {
            render = true;
        } else if (arg == QLatin1String("-o")) {
            if (i + 1 >= rest.size())
                return usage(QStringLiteral("-o needs a file name"));
            cl.output = rest[++i];
        } else if (arg == QLatin1String("--scale")) {
            if (i + 1 >= rest.size())
                return usage(QStringLiteral("--scale needs a number"));
            bool ok = false;
            const double value = rest[++i].toDouble(&ok);
            if (!ok)
                return usage(QStringLiteral("--scale needs a number"));
            cl.scale = value;
        } else if (arg.startsWith(QLatin1String("--"))) {
            return usage(QStringLiteral("unknown option ") + arg);
        } else {
            files << arg;
        }
    }
    if (files.size() > 1)
        return usage(QStringLiteral("only one project file can be opened"));
    if (!files.isEmpty())
        cl.file = files.first();
    if (dump && render)
        return usage(QStringLiteral("--dump and --render exclude each other"));
    if (dump || render) {
        if (cl.file.isEmpty())
            return usage(QStringLiteral("a project file is needed"));
        cl.mode = dump ? CommandLine::Mode::Dump : CommandLine::Mode::Render;
    } else if (cl.scale) {
        return usage(QStringLiteral("--scale goes with --dump or --render"));
    }
    if (render && cl.output.isEmpty())
        return usage(QStringLiteral("--render needs -o PICTURE"));
    if (!render && !cl.output.isEmpty())
        return usage(QStringLiteral("-o goes with --render"));
    return cl;
}

bool isBatchCommandLine(int argc, char **argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--dump") == 0 || std::strcmp(argv[i], "--render") == 0)
            return true;
    return false;
}

} // namespace strovik
