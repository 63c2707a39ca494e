/*
 * Checks the command line rules through tables of arguments and expected outcomes. Refused lines
 * must give usage mode and an exact error text, while accepted ones must give a mode and the right
 * field values. A separate table feeds a raw argc and argv to the test that tells batch commands
 * from windowed ones, and the usage and help texts are compared as a whole.
 */
#include "batch/commandline.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace strovik;

namespace {

// Puts the program name in front, because parseCommandLine takes the full argument list with the
// program as its first entry. The tables that go through here therefore leave it out.
CommandLine parse(const QStringList &arguments) {
    return parseCommandLine(QStringList{QStringLiteral("strovik")} + arguments);
}

// Each rule of the line with the error it reports; a line that breaks two reports the first
// error met reading it from the left, then the first rule in the order the rules are checked.
TEST(CommandLineRules, EachBrokenRuleIsReportedWithItsOwnError) {
    // The arguments come without the program name, and the error is the complete message, not a
    // fragment of it.
    struct Case {
        QStringList args;
        const char *error;
    };
    // The order of arguments inside a row matters. With --dy a before --dx b the message is about
    // --dy, and --scale x before --frobnicate reports the scale. A bad value also comes before any
    // rule about the whole line: --diagram V --dump complains about V, not about the project file
    // that is absent. In the rows with -x and -o=p.png the single-dash word counts as a second
    // project file. Where -o is given as p.png and then p.jpg, only p.jpg is judged, so the row is
    // refused for its extension.
    const std::vector<Case> cases = {
        {{"--dump=a.dat"}, "unknown option --dump=a.dat"},
        {{"--", "a.dat"}, "unknown option --"},
        {{"--DUMP", "a.dat"}, "unknown option --DUMP"},
        {{"--dump", "a.dat", "--title"}, "--title needs a text"},
        {{"--dump", "a.dat", "-o"}, "-o needs a file name"},
        {{"--dump", "a.dat", "--scale"}, "--scale needs a number"},
        {{"--dump", "a.dat", "--scale", "1,5"}, "--scale needs a number"},
        {{"--dump", "a.dat", "--settings"}, "--settings needs a file name"},
        {{"--dump", "a.dat", "--diagram", "m"}, "--diagram needs M, Q, N or deformed"},
        {{"--scale", "x", "--frobnicate"}, "--scale needs a number"},
        {{"--frobnicate", "--scale", "x"}, "unknown option --frobnicate"},
        {{"--diagram", "V", "--dump"}, "--diagram needs M, Q, N or deformed"},
        {{"--dump", "a.dat", "--view"}, "--view goes with --render"},
        {{"a.dat", "--diagram", "M"}, "--diagram goes with --render or --dump"},
        {{"--check", "a.dat", "--scale", "5"},
         "--check and --write take a project file and no other command"},
        {{"--check", "--write", "a.dat", "-o", "b.dat"},
         "--check and --write take a project file and no other command"},
        {{"--check"}, "a project file is needed"},
        {{"--check", "a.dat", "--title", "T"}, "--check takes no -o or --title"},
        {{"--write", "a.dat"}, "--write needs -o OUT.dat"},
        {{"--edit"}, "--edit needs a script file"},
        {{"--edit", "s.json", "a.dat"}, "--edit needs -o OUT.dat"},
        {{"--edit", "s.json", "a.dat", "b.dat", "-o", "c.dat"},
         "only one project file can be edited"},
        {{"--edit", "s.json", "--solve", "a.dat", "-o", "c.dat"},
         "--edit takes a project file and no other command"},
        {{"a.dat", "--title", "T"}, "--title goes with --write"},
        {{"--mesh", "3", "3", "--settings", "s.nst", "-o", "m.dat"},
         "--mesh takes no project file, --dump, --render, --scale or --settings"},
        {{"--mesh", "3", "3", "--dy", "a", "--dx", "b", "-o", "m.dat"},
         "--dy: 'a' is not a valid floating point value"},
        {{"--mesh", "3", "3", "--dx", "1", "--dx", "b", "-o", "m.dat"},
         "--dx: 'b' is not a valid floating point value"},
        {{"--y0", "1", "--dx", "2", "a.dat"}, "--y0 goes with --mesh"},
        {{"a.dat", "b.dat"}, "only one project file can be opened"},
        {{"--dump", "a.dat", "-x"}, "only one project file can be opened"},
        {{"--dump", "a.dat", "-o=p.png"}, "only one project file can be opened"},
        {{"--dump", "--render", "a.dat", "-o", "p.png"}, "--dump and --render exclude each other"},
        {{"--solve", "a.dat", "--settings", "s.nst"}, "--solve and --export-ccx go alone"},
        {{"--solve", "--export-ccx", "a.dat"}, "--solve and --export-ccx go alone"},
        {{"--solve"}, "a project file is needed"},
        {{"--export-ccx", "a.dat", "-o", "m.inp", "--scale", "5"},
         "--scale goes with --dump or --render"},
        {{"--solve", "a.dat", "-o", "x.json"}, "--solve writes to the standard output, not -o"},
        {{"--export-ccx", "a.dat"}, "--export-ccx needs -o MODEL.inp"},
        {{"--dump"}, "a project file is needed"},
        {{"a.dat", "--scale", "5"}, "--scale goes with --dump or --render"},
        {{"a.dat", "--settings", "s.nst"}, "--settings goes with --dump, --render or --report"},
        {{"--report", "a.dat"}, "--report needs -o REPORT.pdf"},
        {{"--report", "-o", "r.pdf"}, "a project file is needed"},
        {{"--report", "a.dat", "-o", "r.pdf", "--scale", "5"},
         "--report takes a project file, -o and --settings only"},
        {{"--report", "a.dat", "--solve", "-o", "r.pdf"},
         "--report takes a project file, -o and --settings only"},
        {{"--render", "a.dat"}, "--render needs -o PICTURE"},
        {{"--render", "a.dat", "-o", "p.png", "-o", "p.jpg"},
         "PICTURE must end in .png, .bmp, .svg or .pdf"},
        {{"a.dat", "-o", "b.dat"}, "-o goes with --render, --mesh, --write, --edit or --report"},
    };
    // Both expectations are non-fatal, so one wrong row shows its mode and its message together
    // and the remaining rows still run. The trace prints the joined arguments to identify the row.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CommandLine cl = parse(c.args);
        EXPECT_EQ(cl.mode, CommandLine::Mode::Usage);
        EXPECT_EQ(cl.error.toStdString(), c.error);
    }
}

// A value is the next argument whatever it looks like, a word after a single dash is a file, and
// of an option given twice the last counts.
TEST(CommandLineRules, ValuesAndFilesAreTakenAsTheyStand) {
    // The check function looks only at the fields its row is about, so a row says nothing about
    // the others.
    struct Case {
        QStringList args;
        CommandLine::Mode mode;
        std::function<void(const CommandLine &)> check;
    };
    // The scale row reads -50 as a value although it starts with a dash, then replaces it by "
    // 2.5e1", which is 25 with its leading space accepted. In the render row p.jpg would be
    // refused if it were the last output name, but -p.svg follows it and decides. The title row
    // takes --dump as text and stays in write mode, whereas --title --help still ends in help
    // mode, so --help is the exception to values being taken as they stand.
    const std::vector<Case> cases = {
        {{"--write", "a.dat", "-o", "b.dat", "--title", "--dump"},
         CommandLine::Mode::Write,
         [](const CommandLine &cl) { EXPECT_EQ(cl.title, QStringLiteral("--dump")); }},
        {{"--write", "a.dat", "-o", "b.dat", "--title", ""},
         CommandLine::Mode::Write,
         [](const CommandLine &cl) { EXPECT_EQ(cl.title, QString()); }},
        {{"--dump", "a.dat", "--scale", "-50", "--scale", " 2.5e1"},
         CommandLine::Mode::Dump,
         [](const CommandLine &cl) { EXPECT_EQ(cl.scale, 25.0); }},
        {{"--render", "a.dat", "-o", "p.jpg", "-o", "-p.svg"},
         CommandLine::Mode::Render,
         [](const CommandLine &cl) { EXPECT_EQ(cl.output, QStringLiteral("-p.svg")); }},
        {{"--report", "a.dat", "-o", "r.pdf", "--settings", "s.nst"},
         CommandLine::Mode::Report,
         [](const CommandLine &cl) {
             // The report row pins all three names at once, so a mix-up between project, output
             // and settings file would show.
             EXPECT_EQ(cl.file, QStringLiteral("a.dat"));
             EXPECT_EQ(cl.output, QStringLiteral("r.pdf"));
             EXPECT_EQ(cl.settingsFile, QStringLiteral("s.nst"));
         }},
        {{"--dump", "a.dat", "--diagram", "M", "--diagram", "deformed"},
         CommandLine::Mode::Dump,
         [](const CommandLine &cl) { EXPECT_EQ(cl.diagram, QStringLiteral("deformed")); }},
        {{"--dump", "a.dat", "--settings", "s.nst", "--settings", "t.nst"},
         CommandLine::Mode::Dump,
         [](const CommandLine &cl) { EXPECT_EQ(cl.settingsFile, QStringLiteral("t.nst")); }},
        {{"--dump", "-"},
         CommandLine::Mode::Dump,
         [](const CommandLine &cl) { EXPECT_EQ(cl.file, QStringLiteral("-")); }},
        {{"-x.dat"},
         CommandLine::Mode::Window,
         [](const CommandLine &cl) { EXPECT_EQ(cl.file, QStringLiteral("-x.dat")); }},
        {{"--mesh", "9", "9", "-o", "m.dat", "--mesh", "3", "2", "--dx", "1", "--n0", "4", "--dx",
          "-2.5"},
         CommandLine::Mode::Mesh,
         [](const CommandLine &cl) {
             // The second --mesh replaces 9 by 9 with 3 by 2, and the later --dx replaces 1 with
             // -2.5. --n0 was given once between them and keeps its 4, so repeating one option
             // does not reset the others.
             EXPECT_EQ(cl.mesh.NX, 3);
             EXPECT_EQ(cl.mesh.NY, 2);
             EXPECT_EQ(cl.mesh.DX, -2.5);
             EXPECT_EQ(cl.mesh.N0, 4);
         }},
        {{"--title", "--help"}, CommandLine::Mode::Help, [](const CommandLine &) {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CommandLine cl = parse(c.args);
        // Fatal, because the field checks below make sense only for the expected mode. The
        // parser's error is printed to show why a line was refused.
        ASSERT_EQ(cl.mode, c.mode) << cl.error.toStdString();
        c.check(cl);
    }
}

// Only a line that names a batch command may run without a display.
TEST(CommandLineRules, BatchCommandsAreTheOnesWithoutAWindow) {
    // Here the program name is part of the row, since the function under test receives the
    // arguments exactly as main would.
    struct Case {
        std::vector<const char *> args;
        bool batch;
    };
    // Naming a command as a separate argument is enough, wherever it stands: --render counts even
    // as the last word. The line need not be valid either, as --mesh 3 3 and --write a.dat are
    // batch lines here although the parser refuses --write without -o. On the other side
    // --dump=a.dat is not the option --dump, and --help, --version or a lone --scale do not make a
    // line a batch one.
    const std::vector<Case> cases = {
        {{"strovik"}, false},
        {{"strovik", "a.dat"}, false},
        {{"strovik", "--help"}, false},
        {{"strovik", "--version"}, false},
        {{"strovik", "a.dat", "--scale", "5"}, false},
        {{"strovik", "--dump=a.dat"}, false},
        {{"strovik", "--dump", "a.dat"}, true},
        {{"strovik", "a.dat", "-o", "p.png", "--render"}, true},
        {{"strovik", "--mesh", "3", "3"}, true},
        {{"strovik", "--check", "a.dat"}, true},
        {{"strovik", "--write", "a.dat"}, true},
        {{"strovik", "--solve", "a.dat"}, true},
        {{"strovik", "--export-ccx", "a.dat"}, true},
        {{"strovik", "--edit", "s.json"}, true},
    };
    for (const Case &c : cases) {
        // argv must hold writable char pointers, which the literals in the table cannot supply, so
        // the strings are copied into storage first. The pointers refer into those copies: storage
        // has to outlive the call and must not grow once they are taken, or they would dangle.
        std::vector<char *> argv;
        std::vector<std::string> storage(c.args.begin(), c.args.end());
        for (std::string &arg : storage)
            argv.push_back(arg.data());
        // Only the last argument labels a failure, so rows that end in a.dat share the same trace.
        SCOPED_TRACE(storage.back());
        EXPECT_EQ(isBatchCommandLine(int(argv.size()), argv.data()), c.batch);
    }
}

// The usage lines go with every usage error and open --help; both texts as printed.
TEST(CommandLineRules, UsageAndHelpTexts) {
    // The whole text is compared, including the indentation of the continuation lines. A new
    // option or a changed placeholder in the usage has to be repeated here.
    EXPECT_EQ(kUsage, "usage: strovik [FILE.dat]\n"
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
                      "       strovik --edit SCRIPT.json [FILE.dat] -o OUT.dat\n"
                      "       strovik --report FILE.dat -o REPORT.pdf [--settings FILE.nst]\n"
                      "       strovik --help | --version\n");
    // The text opens with an empty line, which sets it apart from the usage lines printed before
    // it. Some lines are split over two adjacent literals, such as the one ending in --view; the
    // compiler joins them, so a line ends only where \n stands. The exit status paragraph is part
    // of the comparison, so a change in what a status means needs the same change here.
    EXPECT_EQ(
        kHelpDetails,
        "\n"
        "Without options the main window opens, reading FILE.dat if one is given.\n"
        "  --dump      read FILE.dat as the open command does and print the model as JSON\n"
        "  --render    draw the scheme of FILE.dat and write it as a picture, in the format its\n"
        "              extension names; the whole drawing field (the scroll range), or with "
        "--view\n"
        "              the window picture that \"Записать в файл\" saves\n"
        "  --diagram   with --render or --dump: solve the model and show its diagram of M, Q or N\n"
        "              or the deformed shape over the scheme\n"
        "  --scale P   answer the scale command with P per cent after the scheme is built\n"
        "  --settings  read a settings file (.nst) before the project file\n"
        "  --solve     solve the model and print the results as JSON\n"
        "  --export-ccx  write the model as a CalculiX input file\n"
        "  --mesh      write a regular grid as a project file\n"
        "  --check     check FILE.dat as the keyboard entry form does; --write also writes it\n"
        "  --edit      apply the JSON list of edit operations in SCRIPT.json to FILE.dat (or to "
        "an\n"
        "              empty model) and write the result; prints the messages and whether it was "
        "done\n"
        "  --report    solve the model of FILE.dat and write the calculation report as a PDF: the\n"
        "              scheme, the input tables, the results and the diagrams\n"
        "\n"
        "Exit status: 0 done; 1 a read error, a failed check or a model that cannot be solved;\n"
        "2 a usage error (or, for --mesh, --check and --write, a file not read or written; for\n"
        "--export-ccx, an output whose CalculiX job would write over FILE.dat; for --edit, a\n"
        "script or project file not read; for --report, a project file not read);\n"
        "3 the picture of --render, the file of --export-ccx, of --edit or of --report could\n"
        "not be written (for --export-ccx also: a value of the model is no finite number).\n"
        "For --edit, 1 means an operation was refused: nothing after it ran, nothing written.\n"
        "For --report, 1 means the model did not solve: the report is written with the reason.\n"
        "Batch commands show no window and need no display.\n");
}

} // namespace
