/*
 * Turns the program's arguments into a CommandLine, or into a usage error with its reason. The
 * table kOptions drives this: which words are options, how many values follow, how a value is
 * checked, which grid field it fills and what the usage and help texts say. parseCommandLine
 * answers help and version first, sorts the arguments by the table, lets QCommandLineParser
 * collect them and then settles, command by command, what may stand together. isBatchCommandLine
 * and mayHoldQtOption look at the raw words instead and need no parse.
 */
#include "batch/commandline.h"

#include "model/typedtext.h"
#include "output/picturefile.h"

#include <QCommandLineParser>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace strovik {

namespace {

using Mode = CommandLine::Mode;

bool isNumber(const QString &text) {
    bool ok = false;
    text.toDouble(&ok);
    return ok;
}

bool isDiagramKind(const QString &text) {
    return text == QLatin1String("M") || text == QLatin1String("Q") || text == QLatin1String("N") ||
           text == QLatin1String("deformed");
}

// Everything the command line knows: its commands and their options, the values each takes, and
// the lines each gives the usage and --help texts, in the order the texts list them.
struct Option {
    const char *name; // as typed
    // The command it gives; Window for an option of the commands.
    Mode command = Mode::Window;
    // The argument loop takes this many words as values whatever they look like, so a value may
    // start with a dash, as in "--x0 -5".
    int values = 0;              // the arguments that follow it
    // Must be set wherever values is not 0, because the argument loop turns it into the error text
    // without testing it for null.
    const char *needs = nullptr; // the usage error when they are missing (or one is refused)
    bool (*accepts)(const QString &) = nullptr; // null: any value
    // The grid value it sets, for the options of --mesh.
    double SetkaParameters::*decimal = nullptr;
    // An entry sets decimal or whole, not both: readMeshValues tests whole first and otherwise
    // goes through decimal.
    std::int32_t SetkaParameters::*whole = nullptr;
    // Its usage lines after "strovik "; a line after the first is indented from there.
    const char *usage = nullptr;
    // Its --help entry: what it is called there (null: its name) and what it does, line by line.
    const char *helpName = nullptr;
    // Null leaves the option out of the help text, as a null usage leaves it out of the usage
    // text. --write has a usage line but no help, since the entry of --check speaks for both.
    const char *help = nullptr;

    // Tells the options that fill a grid field from --mesh itself and --no-braces, which
    // parseCommandLine handles on their own.
    bool meshValue() const { return decimal || whole; }
};

// A new command needs more than an entry here: parseCommandLine has to ask for it with given() and
// decide what may stand beside it, and runBatchCommand needs a case for its mode.
constexpr Option kOptions[] = {
    {.name = "--dump",
     .command = Mode::Dump,
     .usage = "--dump FILE.dat [--scale P] [--settings FILE.nst]",
     .help = "read FILE.dat as the open command does and print the model as JSON"},
    {.name = "--render",
     .command = Mode::Render,
     .usage = "--render FILE.dat -o PICTURE.png|.bmp|.svg|.pdf\n"
              "       [--view] [--scale P] [--settings FILE.nst]",
     .help = "draw the scheme of FILE.dat and write it as a picture, in the format its\n"
             "extension names; the whole drawing field (the scroll range), or with --view\n"
             "the window picture that \"Записать в файл\" saves"},
    {.name = "--diagram",
     .values = 1,
     .needs = "--diagram needs M, Q, N or deformed",
     .accepts = isDiagramKind,
     .usage = "--render|--dump FILE.dat --diagram M|Q|N|deformed ...",
     .help = "with --render or --dump: solve the model and show its diagram of M, Q or N\n"
             "or the deformed shape over the scheme"},
    {.name = "--scale",
     .values = 1,
     .needs = "--scale needs a number",
     .accepts = isNumber,
     .helpName = "--scale P",
     .help = "answer the scale command with P per cent after the scheme is built"},
    {.name = "--settings",
     .values = 1,
     .needs = "--settings needs a file name",
     .help = "read a settings file (.nst) before the project file"},
    {.name = "--solve",
     .command = Mode::Solve,
     .usage = "--solve FILE.dat",
     .help = "solve the model and print the results as JSON"},
    {.name = "--export-ccx",
     .command = Mode::ExportCcx,
     .usage = "--export-ccx FILE.dat -o MODEL.inp",
     .help = "write the model as a CalculiX input file"},
    {.name = "--mesh",
     .command = Mode::Mesh,
     .values = 2,
     .needs = "--mesh needs NX and NY",
     .usage = "--mesh NX NY [--dx DX] [--dy DY] [--x0 X0] [--y0 Y0]\n"
              "      [--n0 N0] [--a A] [--j J] [--e E] [--no-braces]\n"
              "      -o FILE.dat",
     .help = "write a regular grid as a project file"},
    {.name = "--check",
     .command = Mode::Check,
     .usage = "--check FILE.dat",
     .help = "check FILE.dat as the keyboard entry form does; --write also writes it"},
    {.name = "--write",
     .command = Mode::Write,
     .usage = "--write FILE.dat -o OUT.dat [--title TEXT]"},
    {.name = "--edit",
     .command = Mode::Edit,
     .values = 1,
     .needs = "--edit needs a script file",
     .usage = "--edit SCRIPT.json [FILE.dat] -o OUT.dat",
     .help = "apply the JSON list of edit operations in SCRIPT.json to FILE.dat (or to an\n"
             "empty model) and write the result; prints the messages and whether it was done"},
    {.name = "--report",
     .command = Mode::Report,
     .usage = "--report FILE.dat -o REPORT.pdf [--settings FILE.nst]",
     .help = "solve the model of FILE.dat and write the calculation report as a PDF: the\n"
             "scheme, the input tables, the results and the diagrams"},
    {.name = "--help", .command = Mode::Help, .usage = "--help | --version"},
    {.name = "-h", .command = Mode::Help},
    {.name = "--version", .command = Mode::Version},
    {.name = "--view"},
    {.name = "-o", .values = 1, .needs = "-o needs a file name"},
    {.name = "--title", .values = 1, .needs = "--title needs a text"},
    {.name = "--dx", .values = 1, .needs = "--dx needs a number", .decimal = &SetkaParameters::DX},
    {.name = "--dy", .values = 1, .needs = "--dy needs a number", .decimal = &SetkaParameters::DY},
    {.name = "--x0", .values = 1, .needs = "--x0 needs a number", .decimal = &SetkaParameters::X0},
    {.name = "--y0", .values = 1, .needs = "--y0 needs a number", .decimal = &SetkaParameters::Y0},
    {.name = "--n0", .values = 1, .needs = "--n0 needs a number", .whole = &SetkaParameters::N0},
    {.name = "--a", .values = 1, .needs = "--a needs a number", .decimal = &SetkaParameters::A},
    {.name = "--j", .values = 1, .needs = "--j needs a number", .decimal = &SetkaParameters::J},
    {.name = "--e", .values = 1, .needs = "--e needs a number", .decimal = &SetkaParameters::E},
    {.name = "--no-braces"},
};

// Names are compared whole, with their dashes, so "--scale=5" is not found. The pointer leads into
// the constant table and stays valid; null means the word is no option.
const Option *findOption(const QString &arg) {
    for (const Option &o : kOptions)
        if (arg == QLatin1String(o.name))
            return &o;
    return nullptr;
}

// An option that merely accompanies a command, such as --scale, carries Mode::Window in the table
// and so does not count as a batch command.
bool isBatch(Mode mode) {
    return mode != Mode::Window && mode != Mode::Help && mode != Mode::Version;
}

// The name QCommandLineParser knows an option by: without its dashes.
QString parserName(const Option &o) {
    // The second character tells the two forms apart: "--scale" loses two characters and becomes
    // "scale", "-o" loses one and becomes "o".
    return QString::fromLatin1(o.name).remove(0, o.name[1] == '-' ? 2 : 1);
}

// The way back from a parser name to the table entry, needed because QCommandLineParser reports
// options without their dashes.
const Option *findParserOption(const QString &name) {
    for (const Option &o : kOptions)
        if (name == parserName(o))
            return &o;
    return nullptr;
}

// Splits at line breaks without copying: "a\nb" gives "a" and "b", and a text with no break gives
// one line. The views point into text, which must outlive them; the callers pass literals from the
// table.
std::vector<std::string_view> linesOf(const char *text) {
    std::vector<std::string_view> lines;
    std::string_view rest = text;
    for (std::size_t end; (end = rest.find('\n')) != std::string_view::npos;
         rest.remove_prefix(end + 1))
        lines.push_back(rest.substr(0, end));
    lines.push_back(rest);
    return lines;
}

std::string usageText() {
    std::string text = "usage: strovik [FILE.dat]\n";
    for (const Option &o : kOptions) {
        if (!o.usage)
            continue;
        bool first = true;
        for (const std::string_view line : linesOf(o.usage)) {
            // Both prefixes are 15 characters wide, so later lines start under the first one's
            // command. Spaces at the start of a line in the table add to that.
            text += first ? "       strovik " : "               ";
            text += line;
            text += '\n';
            first = false;
        }
    }
    return text;
}

std::string helpText() {
    constexpr std::size_t kNameWidth = 12;
    std::string text = "\n"
                       "Without options the main window opens, reading FILE.dat if one is given.\n";
    for (const Option &o : kOptions) {
        if (!o.help)
            continue;
        const std::string_view name = o.helpName ? o.helpName : o.name;
        bool first = true;
        for (const std::string_view line : linesOf(o.help)) {
            text += "  ";
            // Pads the name to the 12 columns at which later lines start, with at least two
            // spaces: "--dump" gets 6, while "--export-ccx", 12 long, gets 2 and its text starts
            // two columns further right. A name must not be longer than 12, because the
            // subtraction is unsigned and would wrap round to a huge count.
            text += first ? std::string(name) +
                                std::string(std::max(kNameWidth - name.size(), std::size_t(2)), ' ')
                          : std::string(kNameWidth, ' ');
            text += line;
            text += '\n';
            first = false;
        }
    }
    text +=
        "\n"
        "Exit status: 0 done; 1 a read error, a failed check or a model that cannot be solved;\n"
        "2 a usage error (or, for --mesh, --check and --write, a file not read or written; for\n"
        "--export-ccx, an output whose CalculiX job would write over FILE.dat; for --edit, a\n"
        "script or project file not read; for --report, a project file not read);\n"
        "3 the picture of --render, the file of --export-ccx, of --edit or of --report could\n"
        "not be written (for --export-ccx also: a value of the model is no finite number).\n"
        "For --edit, 1 means an operation was refused: nothing after it ran, nothing written.\n"
        "For --report, 1 means the model did not solve: the report is written with the reason.\n"
        "Batch commands show no window and need no display.\n";
    return text;
}

// The grid's values on the command line follow the generator window's rules, with "." as the
// decimal separator whatever the locale; a failure is the usage error it returns.
QString readMeshWhole(const QString &option, const QString &text, std::int32_t &value) {
    // An empty return means success, here and in readMeshDecimal. The field is written only then,
    // so a refused text leaves the grid value as it was.
    const WholeNumberResult result = readWholeNumber(text.toStdString());
    if (!result.ok)
        return option + QStringLiteral(": '%1' is not a valid integer value").arg(text);
    value = result.value;
    return {};
}

QString readMeshDecimal(const QString &option, const QString &text, double &value) {
    const std::optional<Real> result = readDecimalNumber(text.toStdString(), '.');
    // Finiteness is tested after the conversion to double, the type that is stored, so a number
    // that turns infinite in that conversion is refused too.
    if (!result || !std::isfinite(double(*result)))
        return option + QStringLiteral(": '%1' is not a valid floating point value").arg(text);
    value = double(*result);
    return {};
}

// Fills the grid from --mesh NX NY and the options that refine it, taken in the order given;
// returns the usage error.
QString readMeshValues(const QStringList &size,
                       const QList<QPair<const Option *, QString>> &options, SetkaParameters &p) {
    // size must hold two texts. The first error found is the one returned, and the lower limit is
    // tested after both numbers have been read: "--mesh 1 x" complains about x, not about the 1.
    QString error = readMeshWhole(QStringLiteral("NX"), size[0], p.NX);
    if (error.isEmpty())
        error = readMeshWhole(QStringLiteral("NY"), size[1], p.NY);
    if (error.isEmpty() && (p.NX < 2 || p.NY < 2))
        error = QStringLiteral("NX and NY must be at least 2");
    // A repeated option overwrites the earlier value, so "--dx 3 --dx 4" leaves DX at 4, yet an
    // earlier value that cannot be read is still an error.
    for (const auto &[option, text] : options) {
        if (!error.isEmpty())
            break;
        const QString name = QString::fromLatin1(option->name);
        // Needs an entry for which meshValue() holds; with both member pointers null the second
        // branch would go through a null one. parseCommandLine filters its list that way.
        error = option->whole ? readMeshWhole(name, text, p.*option->whole)
                              : readMeshDecimal(name, text, p.*option->decimal);
    }
    return error;
}

} // namespace

// Both texts are built once, during static initialisation. kOptions is constexpr and therefore
// ready by then, but static initialisers in other source files must not count on these strings.
const std::string kUsage = usageText();
const std::string kHelpDetails = helpText();

CommandLine parseCommandLine(const QStringList &arguments) {
    CommandLine cl;
    // Sets the error on cl and returns a copy of it, so that a check can end the parse in one
    // statement. Fields filled before the error keep their values; with mode Usage the caller
    // should look at error alone.
    auto usage = [&cl](const QString &why) {
        cl.mode = CommandLine::Mode::Usage;
        cl.error = why;
        return cl;
    };
    const QStringList rest = arguments.mid(1);
    // Asking for help or the version is never an error, whatever else the line holds.
    for (const Mode answer : {Mode::Help, Mode::Version}) {
        // The whole line is searched for help before version, so "--version --help" answers with
        // help. Values are not told apart from options yet: "--title --help" asks for help as
        // well.
        for (const QString &arg : rest) {
            const Option *o = findOption(arg);
            if (o && o->command == answer) {
                cl.mode = answer;
                return cl;
            }
        }
    }

    // QCommandLineParser would read some lines otherwise than the program does: "--scale=5" and
    // "-o5" as options with their values, a single-dash word such as "-x" (a file here) as an
    // option, "--" as the end of the options (an unknown option here); and its options take one
    // value, where --mesh takes two. So the arguments are first sorted here, in their order, by
    // the table, the first error among them being the one reported, and the parser is given each
    // option followed by its value (the two of --mesh as two of its occurrences) and the files
    // after "--".
    QStringList sorted{arguments.value(0)};
    QStringList files;
    // For example "--scale 50 a.dat --mesh 3 4" becomes "--scale 50 --mesh 3 --mesh 4 -- a.dat",
    // after the program name that the parser skips.
    for (qsizetype i = 0; i < rest.size(); ++i) {
        const QString &arg = rest[i];
        const Option *o = findOption(arg);
        if (!o) {
            if (arg.startsWith(QLatin1String("--")))
                return usage(QStringLiteral("unknown option ") + arg);
            files << arg;
            continue;
        }
        // Compares the index of the last value with the end of the list. "--mesh 3" alone gives 0
        // + 2 >= 2, an error; "--mesh 3 4" gives 2 >= 3 and passes. Without values the test cannot
        // hold, so a null needs is not reached.
        if (i + o->values >= rest.size())
            return usage(QString::fromUtf8(o->needs));
        if (o->values == 0)
            sorted << arg;
        for (int k = 1; k <= o->values; ++k) {
            if (o->accepts && !o->accepts(rest[i + k]))
                return usage(QString::fromUtf8(o->needs));
            sorted << arg << rest[i + k];
        }
        // Steps over the values, which would otherwise be read again as options or files.
        i += o->values;
    }
    sorted << QStringLiteral("--") << files;

    QCommandLineParser parser;
    // A non-empty value name is what makes QCommandLineOption expect a value. --mesh is registered
    // with one as well, because its two numbers arrive as two occurrences.
    for (const Option &o : kOptions)
        parser.addOption(QCommandLineOption(parserName(o), QString(),
                                            o.values ? QStringLiteral("value") : QString()));
    if (!parser.parse(sorted))
        return usage(parser.errorText());
    // Looks through the whole table, so a command counts as given under whichever of its names was
    // typed. --mesh is not asked for here; its values below show whether it was given.
    const auto given = [&parser](Mode command) {
        return std::any_of(std::begin(kOptions), std::end(kOptions), [&](const Option &o) {
            return o.command == command && parser.isSet(parserName(o));
        });
    };
    const bool dump = given(Mode::Dump);
    const bool render = given(Mode::Render);
    const bool check = given(Mode::Check);
    const bool write = given(Mode::Write);
    const bool solve = given(Mode::Solve);
    const bool exportCcx = given(Mode::ExportCcx);
    const bool edit = given(Mode::Edit);
    const bool report = given(Mode::Report);
    // The last of an option given twice counts.
    cl.view = parser.isSet(QStringLiteral("view"));
    cl.output = parser.value(QStringLiteral("o"));
    if (parser.isSet(QStringLiteral("title")))
        cl.title = parser.value(QStringLiteral("title"));
    cl.diagram = parser.value(QStringLiteral("diagram"));
    // The text passed isNumber while the arguments were sorted, so this conversion does not fail.
    if (parser.isSet(QStringLiteral("scale")))
        cl.scale = parser.value(QStringLiteral("scale")).toDouble();
    cl.settingsFile = parser.value(QStringLiteral("settings"));
    const QStringList meshValues = parser.values(QStringLiteral("mesh"));
    // Keeps the last pair: "--mesh 3 4 --mesh 5 6" yields the values 3, 4, 5, 6, and two are
    // skipped to leave 5 and 6. Without --mesh the difference is -2, raised to 0, and the list
    // stays empty.
    const QStringList meshSize = meshValues.mid(std::max<qsizetype>(meshValues.size() - 2, 0));
    // The options of the grid, each with its value, in the order given.
    QList<QPair<const Option *, QString>> meshOptions;
    // Counts how often a name has come up, to pair its n-th occurrence with its n-th value. For
    // "--dx 1 --a 2 --dx 3" the names are dx, a, dx and the counts 0, 0, 1, which gives dx 1, a 2,
    // dx 3 in typed order.
    QHash<QString, qsizetype> taken;
    for (const QString &name : parser.optionNames()) {
        const qsizetype k = taken[name]++;
        const Option *o = findParserOption(name);
        if (o && o->meshValue())
            meshOptions.append({o, parser.values(name).at(k)});
    }
    const bool noBraces = parser.isSet(QStringLiteral("no-braces"));
    files = parser.positionalArguments();

    // These two checks stand before the command branches, which do not test view or diagram again:
    // a branch that refuses --render and --dump has thereby refused them too.
    if (cl.view && !render)
        return usage(QStringLiteral("--view goes with --render"));
    if (!cl.diagram.isEmpty() && !dump && !render)
        return usage(QStringLiteral("--diagram goes with --render or --dump"));
    // From here the commands are taken in a fixed order, and a branch that is entered returns.
    // When commands are mixed, the earliest branch picks the error: "--report a.dat --edit s.json"
    // gets the message of --report.
    if (report) {
        if (edit || dump || render || solve || exportCcx || check || write || cl.scale ||
            cl.title || !meshSize.isEmpty() || !meshOptions.isEmpty() || noBraces)
            return usage(QStringLiteral("--report takes a project file, -o and --settings only"));
        if (files.size() != 1)
            return usage(QStringLiteral("a project file is needed"));
        if (cl.output.isEmpty())
            return usage(QStringLiteral("--report needs -o REPORT.pdf"));
        cl.file = files.first();
        cl.mode = CommandLine::Mode::Report;
        return cl;
    }
    if (edit) {
        if (dump || render || solve || exportCcx || check || write || cl.scale || cl.title ||
            !cl.settingsFile.isEmpty() || !meshSize.isEmpty() || !meshOptions.isEmpty() || noBraces)
            return usage(QStringLiteral("--edit takes a project file and no other command"));
        // No file at all is allowed here, unlike for the other commands that work on a project:
        // value(0) then gives a null string, which stands for the empty model.
        if (files.size() > 1)
            return usage(QStringLiteral("only one project file can be edited"));
        if (cl.output.isEmpty())
            return usage(QStringLiteral("--edit needs -o OUT.dat"));
        cl.script = parser.value(QStringLiteral("edit"));
        cl.file = files.value(0);
        cl.mode = CommandLine::Mode::Edit;
        return cl;
    }
    if (check || write) {
        if (dump || render || solve || exportCcx || cl.scale || !meshSize.isEmpty() ||
            !meshOptions.isEmpty() || noBraces || (check && write))
            return usage(QStringLiteral("--check and --write take a project file and no other "
                                        "command"));
        if (files.size() != 1)
            return usage(QStringLiteral("a project file is needed"));
        cl.file = files.first();
        if (check && (!cl.output.isEmpty() || cl.title))
            return usage(QStringLiteral("--check takes no -o or --title"));
        if (write && cl.output.isEmpty())
            return usage(QStringLiteral("--write needs -o OUT.dat"));
        cl.mode = check ? CommandLine::Mode::Check : CommandLine::Mode::Write;
        return cl;
    }
    // The commands that accept or refuse a title themselves have returned by now, so one that is
    // still set belongs to nothing on the line.
    if (cl.title)
        return usage(QStringLiteral("--title goes with --write"));
    if (!meshSize.isEmpty()) {
        if (dump || render || solve || exportCcx || cl.scale || !cl.settingsFile.isEmpty() ||
            !files.isEmpty())
            return usage(QStringLiteral(
                "--mesh takes no project file, --dump, --render, --scale or --settings"));
        if (cl.output.isEmpty())
            return usage(QStringLiteral("--mesh needs -o FILE.dat"));
        // Grid options that were not given keep the values SetkaParameters starts with, since
        // readMeshValues writes just the fields named on the line.
        cl.mesh.raskos = !noBraces;
        const QString error = readMeshValues(meshSize, meshOptions, cl.mesh);
        if (!error.isEmpty())
            return usage(error);
        cl.mode = CommandLine::Mode::Mesh;
        return cl;
    }
    // Reached without --mesh, so a grid option here has nothing to refine. The one typed first is
    // named in the error.
    if (!meshOptions.isEmpty())
        return usage(QString::fromLatin1(meshOptions.first().first->name) +
                     QStringLiteral(" goes with --mesh"));
    if (noBraces)
        return usage(QStringLiteral("--no-braces goes with --mesh"));
    if (files.size() > 1)
        return usage(QStringLiteral("only one project file can be opened"));
    if (!files.isEmpty())
        cl.file = files.first();
    if (dump && render)
        return usage(QStringLiteral("--dump and --render exclude each other"));
    // Settings are refused here but --scale is left to the branch below, which has its own message
    // for it. Once this check has passed, at most one of the two commands is set.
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
    if (dump || render) {
        if (cl.file.isEmpty())
            return usage(QStringLiteral("a project file is needed"));
        cl.mode = dump ? CommandLine::Mode::Dump : CommandLine::Mode::Render;
    } else if (cl.scale) {
        // Neither --dump nor --render was given and the other commands have returned, so the line
        // opens the window, which takes no scale or settings file from it.
        return usage(QStringLiteral("--scale goes with --dump or --render"));
    } else if (!cl.settingsFile.isEmpty()) {
        return usage(QStringLiteral("--settings goes with --dump, --render or --report"));
    }
    if (render && cl.output.isEmpty())
        return usage(QStringLiteral("--render needs -o PICTURE"));
    // Refused before anything is read or written, so an existing file of that name stays.
    if (render && !pictureFormatOf(cl.output))
        return usage(QStringLiteral("PICTURE must end in .png, .bmp, .svg or .pdf"));

    // Of the lines that get this far, --dump and the window have no output file. Without a
    // command, mode stays as CommandLine initialises it and file may be empty.
    if (!render && !cl.output.isEmpty())
        return usage(QStringLiteral("-o goes with --render, --mesh, --write, --edit or --report"));
    return cl;
}

// Works on plain C strings, so it can be asked before an application object exists. It looks for a
// command word anywhere, even where the parse would take it as a value or refuse the line.
bool isBatchCommandLine(int argc, char **argv) {
    for (int i = 1; i < argc; ++i)
        for (const Option &o : kOptions)
            if (isBatch(o.command) && std::strcmp(argv[i], o.name) == 0)
                return true;
    return false;
}

// True for a single-dash word that is neither an option of the table nor a number, such as
// "-platform". "-o", "-5", a lone "-" and words starting with "--" do not count. A file named "-x"
// gives true as well, so the answer is a possibility, not a proof.
bool mayHoldQtOption(const QStringList &arguments) {
    for (const QString &arg : arguments.mid(1)) {
        if (arg.size() < 2 || !arg.startsWith(QLatin1Char('-')) ||
            arg.startsWith(QLatin1String("--")))
            continue;
        // One of the program's own (-o, -h).
        if (findOption(arg))
            continue;
        // A negative number is an option's value.
        bool number = false;
        arg.toDouble(&number);
        if (!number)
            return true;
    }
    return false;
}

// STROVIK_VERSION has to be a string literal at compile time, because QStringLiteral does not
// accept a variable.
QString programVersion() {
    return QStringLiteral(STROVIK_VERSION);
}

} // namespace strovik
