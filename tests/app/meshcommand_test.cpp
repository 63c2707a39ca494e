/*
 * Follows the --mesh command from its arguments to the project file it writes. Argument lists go
 * through the real command line parser, and the parameters it yields are handed to the mesh
 * command, whose status, error text and file are checked. One test sets the same values in the
 * grid window and requires both files to match byte for byte. Refused grids must return 2, explain
 * why, and leave no file.
 */
#include "batch/commandline.h"
#include "batch/meshcommand.h"
#include "mesh/gridwindow.h"
#include "platform/scriptedplatform.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sstream>

using namespace strovik;

namespace {

// Puts the program name in front, since the parser expects a full argument list. Arguments are
// decoded as UTF-8, so callers must encode paths that way.
CommandLine parse(const std::vector<const char *> &arguments) {
    QStringList list{QStringLiteral("strovik")};
    for (const char *a : arguments)
        list << QString::fromUtf8(a);
    return parseCommandLine(list);
}

// Returns a marker for a file that can't be opened, so that a missing file is not taken for an
// empty one.
QByteArray fileBytes(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<missing>";
    return file.readAll();
}

TEST(MeshCommandLine, DefaultsAreTheGeneratorWindowsInitialValues) {
    // Only the two counts and the output are given, so the remaining parameters checked below are
    // defaults.
    const CommandLine cl = parse({"--mesh", "4", "3", "-o", "grid.dat"});
    ASSERT_EQ(cl.mode, CommandLine::Mode::Mesh) << cl.error.toStdString();
    EXPECT_EQ(cl.output, QStringLiteral("grid.dat"));
    EXPECT_EQ(cl.mesh.NX, 4);
    EXPECT_EQ(cl.mesh.NY, 3);
    EXPECT_EQ(cl.mesh.N0, 1);
    EXPECT_EQ(cl.mesh.X0, 0);
    EXPECT_EQ(cl.mesh.Y0, 0);
    EXPECT_EQ(cl.mesh.DX, 3);
    EXPECT_EQ(cl.mesh.DY, 3);
    EXPECT_EQ(cl.mesh.A, 0.002);
    EXPECT_EQ(cl.mesh.J, 2e-6);
    EXPECT_EQ(cl.mesh.E, 2e8);
    EXPECT_TRUE(cl.mesh.raskos);
}

TEST(MeshCommandLine, ReadsEveryOptionWithPointAsSeparator) {
    // The value -1 after --x0 begins with a dash but must be read as a number, not as an option.
    // The exponent is accepted in either case, as 1e-5 and 2.1E11 show.
    const CommandLine cl =
        parse({"--mesh", "2",    "5",      "--dx",        "1.5", "--dy", "2",    "--x0",
               "-1",     "--y0", "0.5",    "--n0",        "7",   "--a",  "0.01", "--j",
               "1e-5",   "--e",  "2.1E11", "--no-braces", "-o",  "g.dat"});
    ASSERT_EQ(cl.mode, CommandLine::Mode::Mesh) << cl.error.toStdString();
    EXPECT_EQ(cl.mesh.NX, 2);
    EXPECT_EQ(cl.mesh.NY, 5);
    EXPECT_EQ(cl.mesh.DX, 1.5);
    EXPECT_EQ(cl.mesh.DY, 2);
    EXPECT_EQ(cl.mesh.X0, -1);
    EXPECT_EQ(cl.mesh.Y0, 0.5);
    EXPECT_EQ(cl.mesh.N0, 7);
    EXPECT_EQ(cl.mesh.A, 0.01);
    EXPECT_EQ(cl.mesh.J, 1e-5);
    EXPECT_EQ(cl.mesh.E, 2.1e11);
    EXPECT_FALSE(cl.mesh.raskos);
}

TEST(MeshCommandLine, RejectsBadLinesWithTheReason) {
    struct Case {
        std::vector<const char *> arguments;
        const char *error;
    };
    // Expected texts are compared in full. Numbers take a point whatever the locale, so 0,5 is
    // refused, and a whole number written as 1.0 is not an integer. The last two rows use grid
    // options without --mesh, which is an error rather than being ignored.
    const std::vector<Case> cases = {
        {{"--mesh", "4"}, "--mesh needs NX and NY"},
        {{"--mesh", "4", "3"}, "--mesh needs -o FILE.dat"},
        {{"--mesh", "1", "3", "-o", "g.dat"}, "NX and NY must be at least 2"},
        {{"--mesh", "4", "0", "-o", "g.dat"}, "NX and NY must be at least 2"},
        {{"--mesh", "x", "3", "-o", "g.dat"}, "NX: 'x' is not a valid integer value"},
        {{"--mesh", "4", "3", "--dx", "0,5", "-o", "g.dat"},
         "--dx: '0,5' is not a valid floating point value"},
        {{"--mesh", "4", "3", "--n0", "1.0", "-o", "g.dat"},
         "--n0: '1.0' is not a valid integer value"},
        {{"--mesh", "4", "3", "--e"}, "--e needs a number"},
        {{"--mesh", "4", "3", "a.dat", "-o", "g.dat"},
         "--mesh takes no project file, --dump, --render, --scale or --settings"},
        {{"--dump", "a.dat", "--dx", "1"}, "--dx goes with --mesh"},
        {{"--no-braces", "a.dat"}, "--no-braces goes with --mesh"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.error);
        const CommandLine cl = parse(c.arguments);
        EXPECT_EQ(cl.mode, CommandLine::Mode::Usage);
        EXPECT_EQ(cl.error.toStdString(), c.error);
    }
}

TEST(MeshCommand, WritesWhatTheWindowSavesForTheSameValues) {
    QTemporaryDir dir;
    const QString fromCommand = dir.filePath(QStringLiteral("command.dat"));
    const QString fromWindow = dir.filePath(QStringLiteral("window.dat"));

    // The temporary UTF-8 buffer lives until the end of this full expression, and parse() has
    // copied the text by then.
    const CommandLine cl = parse({"--mesh", "5", "4", "--dx", "1.5", "--n0", "3", "--no-braces",
                                  "-o", fromCommand.toUtf8().constData()});
    ASSERT_EQ(cl.mode, CommandLine::Mode::Mesh) << cl.error.toStdString();
    std::ostringstream err;
    EXPECT_EQ(runMeshCommand(cl.mesh, cl.output, err), 0);
    EXPECT_EQ(err.str(), "");

    // A default-constructed QLocale takes the current default, which is put back after the window
    // is gone so that later tests don't run in Russian.
    const QLocale before;
    // Under this locale the window reads 1,5 where the command line takes 1.5. The files must
    // still be equal, so the locale may not leak into the output.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    {
        ScriptedPlatform platform;
        GridWindow window(platform);
        window.edNX->setText(QStringLiteral("5"));
        window.edNY->setText(QStringLiteral("4"));
        window.edDX->setText(QStringLiteral("1,5"));
        window.edbegNN->setText(QStringLiteral("3"));
        window.cbRaskos->setChecked(false);
        // Queued before the clicks, because the save dialog is answered while a click is being
        // handled.
        platform.fileAnswers.push_back(fromWindow);
        window.btnFill->click();
        window.btnGen->click();
        EXPECT_TRUE(platform.messages.isEmpty());
    }
    QLocale::setDefault(before);

    const QByteArray bytes = fileBytes(fromCommand);
    EXPECT_TRUE(bytes.startsWith(" 5 1  0\r\n \xC4\xE0\xED\xED\xFB\xE5 ")); // " Данные " in cp1251
    // The last line ends with the default A, J and E, that is 0.002, 2e-6 and 2e8, in the number
    // style of the project file.
    EXPECT_TRUE(bytes.endsWith(" 1 0.002  2E-06  2E08\r\n"));
    // The checks on the start and end above also rule out that both files are missing and compare
    // equal through the marker.
    EXPECT_EQ(bytes, fileBytes(fromWindow));
}

TEST(MeshCommand, RefusesGridTooLargeForProjectFile) {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("big.dat"));
    SetkaParameters p;
    // 149 by 149 gives 22201 nodes, which fits, as do the 447 displacements (3 times 149). Only
    // the 65860 elements exceed 65535, so the case tests that limit alone.
    p.NX = 149;
    p.NY = 149;
    std::ostringstream err;
    EXPECT_EQ(runMeshCommand(p, target, err), 2);
    EXPECT_EQ(err.str(), "strovik: the grid does not fit a project file: 22201 nodes, 65860 "
                         "elements, 447 prescribed displacements (at most 65535 of each)\n");
    EXPECT_FALSE(QFile::exists(target));
}

// A grid that would not be a usable model is refused, naming the option; nothing is written.
TEST(MeshCommand, RefusesGridThatWouldNotBeAUsableModel) {
    struct Case {
        const char *name;
        std::vector<const char *> arguments;
        std::string error;
    };
    // With 3 by 3 nodes there are nine numbers, so a start of -5 runs to 3 and a start of 65535
    // runs to 65543. A step of 1e308 puts the third column at 2e308, beyond the largest double,
    // and 1e-400 underflows to 0 when read.
    const std::vector<Case> cases = {
        {"coordinates beyond the float range",
         {"--mesh", "3", "3", "--dx", "1e308", "-o", "x.dat"},
         "strovik: the grid's coordinates do not fit a project file (at most 1.7976931E308 in "
         "magnitude)\n"},
        {"node numbers below 1",
         {"--mesh", "3", "3", "--n0", "-5", "-o", "x.dat"},
         "strovik: --n0: the grid's node numbers must be 1 to 65535, not -5 to 3\n"},
        {"node numbers past 65535",
         {"--mesh", "3", "3", "--n0", "65535", "-o", "x.dat"},
         "strovik: --n0: the grid's node numbers must be 1 to 65535, not 65535 to 65543\n"},
        {"bars of no length",
         {"--mesh", "3", "3", "--dx", "0", "-o", "x.dat"},
         "strovik: --dx: the step between nodes must not be 0 (the bars would have no length)\n"},
        {"J that reads as 0",
         {"--mesh", "3", "3", "--j", "1e-400", "-o", "x.dat"},
         "strovik: --j: J must be greater than 0, not 0\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("x.dat"));
        const CommandLine cl = parse(c.arguments);
        // These lines are valid for the parser; the refusal has to come from the command itself.
        ASSERT_EQ(cl.mode, CommandLine::Mode::Mesh) << cl.error.toStdString();
        std::ostringstream err;
        // The file goes to a fresh directory for each case, not to the x.dat named in the
        // arguments, so the check below can't be upset by an earlier case.
        EXPECT_EQ(runMeshCommand(cl.mesh, target, err), 2);
        EXPECT_EQ(err.str(), c.error);
        EXPECT_FALSE(QFile::exists(target));
    }
}

TEST(MeshCommand, ReportsFileThatCannotBeWritten) {
    QTemporaryDir dir;
    std::ostringstream err;
    // The directory "no" was never created, so opening the target fails.
    EXPECT_EQ(runMeshCommand(SetkaParameters{}, dir.filePath(QStringLiteral("no/grid.dat")), err),
              2);
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test. The rest of the message is left open.
    EXPECT_EQ(err.str().rfind("strovik: Не удалось записать файл ", 0), 0u) << err.str();
}

} // namespace
