/*
 * Turns the argument list into a CommandLine in two stages. The loop in parseCommandLine collects
 * flags, values and file names, and the checks after it choose the mode and refuse combinations
 * that do not fit, so options may come in any order. Grid values stay text until --mesh is known
 * to be valid, then the helpers convert them, an empty string meaning success. The first failure
 * found is the one reported. isBatchCommandLine stands apart: it looks at the raw argv and needs
 * no parse.
 */
#include "app/commandline.h"

#include "model/typedtext.h"

#include <cmath>
#include <cstring>

namespace strovik {

namespace {

// The grid's values on the command line follow the generator window's rules, with "." as the
// decimal separator whatever the locale; a failure is the usage error it returns.
QString readMeshWhole(const QString &option, const QString &text, std::int32_t &value) {
    // The target is written only on success, so a refused text leaves the grid's previous value in
    // place.
    const WholeNumberResult result = readWholeNumber(text.toStdString());
    if (!result.ok)
        return option + QStringLiteral(": '%1' is not a valid integer value").arg(text);
    value = result.value;
    return {};
}

QString readMeshDecimal(const QString &option, const QString &text, double &value) {
    const std::optional<Real> result = readDecimalNumber(text.toStdString(), '.');
    // The finite test is made on the converted double, the value that is stored, so a number that
    // becomes infinite in the conversion is refused too.
    if (!result || !std::isfinite(double(*result)))
        return option + QStringLiteral(": '%1' is not a valid floating point value").arg(text);
    value = double(*result);
    return {};
}

// Fills the grid from --mesh NX NY and the options that refine it; returns the usage error.
QString readMeshValues(const QStringList &size, const QList<QPair<QString, QString>> &options,
                       SetkaParameters &p) {
    // The size list must hold two texts; the caller ensures it by filling both from --mesh. The
    // lower limit is tested only after both have been read, so a malformed number is reported as
    // such and not as too small.
    QString error = readMeshWhole(QStringLiteral("NX"), size[0], p.NX);
    if (error.isEmpty())
        error = readMeshWhole(QStringLiteral("NY"), size[1], p.NY);
    if (error.isEmpty() && (p.NX < 2 || p.NY < 2))
        error = QStringLiteral("NX and NY must be at least 2");
    const std::pair<QLatin1String, double *> decimals[] = {
        {QLatin1String("--dx"), &p.DX}, {QLatin1String("--dy"), &p.DY},
        {QLatin1String("--x0"), &p.X0}, {QLatin1String("--y0"), &p.Y0},
        {QLatin1String("--a"), &p.A},   {QLatin1String("--j"), &p.J},
        {QLatin1String("--e"), &p.E}};
    // Options are applied in the order typed, so the last of a repeated one wins: --dx 2 --dx 3
    // leaves DX at 3. An error ends the loop before a later option can replace its message.
    for (const auto &[option, text] : options) {
        if (!error.isEmpty())
            break;
        // The whole-number option is absent from the decimals table, so the loop below cannot read
        // it a second time or overwrite its error.
        if (option == QLatin1String("--n0"))
            error = readMeshWhole(option, text, p.N0);
        for (const auto &[name, value] : decimals)
            if (option == name)
                error = readMeshDecimal(option, text, *value);
    }
    return error;
}

// These names must match those readMeshValues handles: one listed here but not there would be
// accepted with its value and then have no effect on the grid.
bool isMeshValueOption(const QString &arg) {
    static const QStringList options = {"--dx", "--dy", "--x0", "--y0",
                                        "--n0", "--a",  "--j",  "--e"};
    return options.contains(arg);
}

} // namespace

CommandLine parseCommandLine(const QStringList &arguments) {
    CommandLine cl;
    // Works on the shared result and returns a copy of it. Fields filled before the failure keep
    // their values, so a caller has to look at the mode before using them.
    auto usage = [&cl](const QString &why) {
        cl.mode = CommandLine::Mode::Usage;
        cl.error = why;
        return cl;
    };
    // The first argument is the program's name and is skipped.
    QStringList rest = arguments.mid(1);
    bool dump = false;
    bool render = false;
    bool check = false;
    bool write = false;
    bool solve = false;
    bool exportCcx = false;
    QStringList files;
    QStringList meshSize;
    QList<QPair<QString, QString>> meshOptions;
    bool noBraces = false;
    for (qsizetype i = 0; i < rest.size(); ++i) {
        const QString &arg = rest[i];
        if (arg == QLatin1String("--dump")) {
            dump = true;
        } else if (arg == QLatin1String("--render")) {
            render = true;
        } else if (arg == QLatin1String("--check")) {
            check = true;
        } else if (arg == QLatin1String("--write")) {
            write = true;
        } else if (arg == QLatin1String("--title")) {
            if (i + 1 >= rest.size())
                return usage(QStringLiteral("--title needs a text"));
            // The next argument is taken as it stands, even if it looks like an option: --title
            // --check gives the title "--check". Advancing i keeps the loop from reading it again.
            cl.title = rest[++i];
        } else if (arg == QLatin1String("--solve")) {
            solve = true;
        } else if (arg == QLatin1String("--export-ccx")) {
            exportCcx = true;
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
        } else if (arg == QLatin1String("--settings")) {
            if (i + 1 >= rest.size())
                return usage(QStringLiteral("--settings needs a file name"));
            cl.settingsFile = rest[++i];
        } else if (arg == QLatin1String("--mesh")) {
            if (i + 2 >= rest.size())
                return usage(QStringLiteral("--mesh needs NX and NY"));
            meshSize = {rest[i + 1], rest[i + 2]};
            // Steps over both sizes, and the loop's own increment then moves to the next option.
            // In --mesh 3 4 --dx 2 the index goes from 0 to 2, then to 3, where --dx stands.
            i += 2;
        } else if (isMeshValueOption(arg)) {
            if (i + 1 >= rest.size())
                return usage(arg + QStringLiteral(" needs a number"));
            // The value is kept unread, so a negative number such as -5 is not mistaken for an
            // option. arg still refers to the option's name after i has moved on to the value.
            meshOptions.append({arg, rest[++i]});
        } else if (arg == QLatin1String("--no-braces")) {
            noBraces = true;
        } else if (arg.startsWith(QLatin1String("--"))) {
            return usage(QStringLiteral("unknown option ") + arg);
        } else {
            // A word with a single dash other than -o also lands here as a file name; how many
            // names are allowed depends on the command and is checked below.
            files << arg;
        }
    }
    // These two commands are settled first and return, so the checks further down need not
    // consider them.
    if (check || write) {
        // The scale is tested for presence, not value: --scale 0 counts as given.
        if (dump || render || solve || exportCcx || cl.scale || !meshSize.isEmpty() ||
            !meshOptions.isEmpty() || noBraces || (check && write))
            return usage(QStringLiteral("--check and --write take a project file and no other "
                                        "command"));
        if (files.size() != 1)
            return usage(QStringLiteral("a project file is needed"));
        cl.file = files.first();
        // An empty title text still counts as given, because the title is optional-typed; an empty
        // -o name is the same as none.
        if (check && (!cl.output.isEmpty() || cl.title))
            return usage(QStringLiteral("--check takes no -o or --title"));
        if (write && cl.output.isEmpty())
            return usage(QStringLiteral("--write needs -o OUT.dat"));
        cl.mode = check ? CommandLine::Mode::Check : CommandLine::Mode::Write;
        return cl;
    }
    // The --write case has already returned, so a title found here has no command to go with.
    if (cl.title)
        return usage(QStringLiteral("--title goes with --write"));
    if (!meshSize.isEmpty()) {
        if (dump || render || solve || exportCcx || cl.scale || !cl.settingsFile.isEmpty() ||
            !files.isEmpty())
            return usage(QStringLiteral(
                "--mesh takes no project file, --dump, --render, --scale or --settings"));
        if (cl.output.isEmpty())
            return usage(QStringLiteral("--mesh needs -o FILE.dat"));
        cl.mesh.raskos = !noBraces;
        // Reading happens only after the combination has been accepted, so a wrong mix of options
        // is reported ahead of a bad number.
        const QString error = readMeshValues(meshSize, meshOptions, cl.mesh);
        if (!error.isEmpty())
            return usage(error);
        cl.mode = CommandLine::Mode::Mesh;
        return cl;
    }
    // Reached only without --mesh. The first stray option is named: --dx 1 --dy 2 complains about
    // --dx.
    if (!meshOptions.isEmpty())
        return usage(meshOptions.first().first + QStringLiteral(" goes with --mesh"));
    if (noBraces)
        return usage(QStringLiteral("--no-braces goes with --mesh"));
    if (files.size() > 1)
        return usage(QStringLiteral("only one project file can be opened"));
    // The name may stay empty here; the commands that need a file test for it themselves.
    if (!files.isEmpty())
        cl.file = files.first();
    if (dump && render)
        return usage(QStringLiteral("--dump and --render exclude each other"));
    // The inner test of both flags is needed because the outer one is satisfied by either of them.
    if ((solve || exportCcx) &&
        (dump || render || (solve && exportCcx) || !cl.settingsFile.isEmpty()))
        return usage(QStringLiteral("--solve and --export-ccx go alone"));
    if (solve || exportCcx) {
        if (cl.file.isEmpty())
            return usage(QStringLiteral("a project file is needed"));
        if (cl.scale)
            return usage(QStringLiteral("--scale goes with --dump or --render"));
        if (solve && !cl.output.isEmpty())
            return usage(QStringLiteral("--solve writes to the standard output, not -o"));
        if (exportCcx && cl.output.isEmpty())
            return usage(QStringLiteral("--export-ccx needs -o MODEL.inp"));
        cl.mode = solve ? CommandLine::Mode::Solve : CommandLine::Mode::ExportCcx;
        return cl;
    }
    // When neither flag is set, the mode keeps its initial Window value, and the branches below
    // refuse options that would have no effect there.
    if (dump || render) {
        if (cl.file.isEmpty())
            return usage(QStringLiteral("a project file is needed"));
        cl.mode = dump ? CommandLine::Mode::Dump : CommandLine::Mode::Render;
    } else if (cl.scale) {
        return usage(QStringLiteral("--scale goes with --dump or --render"));
    } else if (!cl.settingsFile.isEmpty()) {
        return usage(QStringLiteral("--settings goes with --dump or --render"));
    }
    if (render && cl.output.isEmpty())
        return usage(QStringLiteral("--render needs -o PICTURE"));
    // Covers --dump as well as the plain window start, since neither writes a file.
    if (!render && !cl.output.isEmpty())
        return usage(QStringLiteral("-o goes with --render, --mesh or --write"));
    return cl;
}

// Compares plain C strings from index 1, past the program's name, and wants whole words. It does
// not judge validity: --dump without a file gives true here and a usage error in parseCommandLine.
// A new batch command has to be added in both functions.
bool isBatchCommandLine(int argc, char **argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--dump") == 0 || std::strcmp(argv[i], "--render") == 0 ||
            std::strcmp(argv[i], "--mesh") == 0 || std::strcmp(argv[i], "--check") == 0 ||
            std::strcmp(argv[i], "--write") == 0 || std::strcmp(argv[i], "--solve") == 0 ||
            std::strcmp(argv[i], "--export-ccx") == 0)
            return true;
    return false;
}

} // namespace strovik
