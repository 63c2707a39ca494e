/*
 * Runs the --edit command in process, from argument parsing to the file on disk. The fixture puts
 * a JSON script in a temporary directory, passes it to runEditCommand with string streams and
 * gathers the exit status, the JSON reply and the error text. The tests then read the written file
 * back as a model, compare it byte for byte with another output, or make sure that it does not
 * exist.
 */
#include "batch/commandline.h"
#include "batch/editcommand.h"
#include "model/projectfile.h"

#include <nlohmann/json.hpp>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sstream>

using namespace strovik;

namespace {

const QString kExamples = QStringLiteral(STROVIK_SOURCE_DIR "/examples/");

// The status starts at -1, which none of the tests expects, and the result stays a null JSON value
// when the command prints nothing.
struct EditRun {
    int status = -1;
    nlohmann::json result;
    std::string err;
};

class EditCommand : public ::testing::Test {
protected:
    // Removed with its contents when the fixture goes. A new fixture is built for each test, so
    // scripts and outputs do not pass from one test to another.
    QTemporaryDir dir;

    QString path(const char *name) const { return dir.filePath(QLatin1String(name)); }

    // Runs --edit with the script text on the file (none: an empty model), writing out.dat.
    EditRun run(const QByteArray &script, const QString &file = {},
                const QString &output = QString()) {
        // Each run overwrites the same script.json. It is closed before the command starts, so
        // that the whole text is on disk when it is read.
        QFile f(path("script.json"));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(script);
        f.close();
        QStringList args{QStringLiteral("strovik"), QStringLiteral("--edit"), f.fileName()};
        if (!file.isEmpty())
            args << file;
        args << QStringLiteral("-o") << (output.isEmpty() ? path("out.dat") : output);
        const CommandLine cl = parseCommandLine(args);
        EXPECT_EQ(cl.mode, CommandLine::Mode::Edit) << cl.error.toStdString();
        std::ostringstream out, err;
        EditRun r;
        r.status = runEditCommand(cl, out, err);
        // Parsing an empty string would throw, so a run without output is left with the null
        // result.
        if (!out.str().empty())
            r.result = nlohmann::json::parse(out.str());
        r.err = err.str();
        return r;
    }
    QByteArray bytes(const QString &file) const {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// A frame drawn from nothing is written as a project file that reads back.
TEST_F(EditCommand, BuildsAModelFromNothingAndWritesIt) {
    const EditRun r = run(R"([
        {"op":"addNode","x":0,"y":0}, {"op":"addNode","x":0,"y":3}, {"op":"addNode","x":4,"y":3},
        {"op":"setStiffness","stiffness":1,"A":0.01,"J":0.0002,"E":2.1e11},
        {"op":"addElement","i":1,"j":2}, {"op":"addElement","i":2,"j":3,"type":2},
        {"op":"setSupport","node":1,"x":true,"y":true,"rot":true},
        {"op":"setSupport","node":3,"y":true},
        {"op":"setDistributedLoad","element":2,"qy":-5}])");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.result["ok"], true);
    EXPECT_TRUE(r.result["messages"].empty());
    Model m;
    ASSERT_TRUE(ChtenieDat(m, QFile::encodeName(path("out.dat")).toStdString()));
    EXPECT_EQ(m.NUzl, 3);
    EXPECT_EQ(m.NElem, 2);
    // Node 1 is held in x, y and rotation and node 3 in y alone: 3 + 1 = 4 restraints on 2
    // supports.
    EXPECT_EQ(m.NPer, 4);
    EXPECT_EQ(m.NOpor, 2);
    // Fatal, because the next check indexes the first load.
    ASSERT_EQ(m.NRaspr, 1);
    EXPECT_EQ(m.Rasp[0].Qy, -5);
    EXPECT_EQ(m.arJestk[0].E, 2.1e11L);
}

// Edits undone leave the file as the project writer writes it unedited.
TEST_F(EditCommand, EditsUndoneWriteTheFileUnedited) {
    // An empty script makes the reference through the same writer, so the comparison does not
    // depend on how the example itself is formatted.
    ASSERT_EQ(run("[]", kExamples + QStringLiteral("rama.dat"), path("plain.dat")).status, 0);
    // The two undos take back the added node and then the deletion; the redo deletes node 1 again
    // and the last undo restores it, so no edit is left in force.
    const EditRun r = run(R"([{"op":"deleteNode","node":1}, {"op":"addNode","x":1,"y":1},
        {"op":"undo"}, {"op":"undo"}, {"op":"redo"}, {"op":"undo"}])",
                          kExamples + QStringLiteral("rama.dat"));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(bytes(path("out.dat")), bytes(path("plain.dat")));
}

// A bad operation is refused by its place in the list; nothing after it runs, nothing is
// written, and the exit status says which kind of failure it was.
TEST_F(EditCommand, RefusalsNameTheOperationAndWriteNothing) {
    struct Case {
        const char *script;
        int status;
        const char *message;
    };
    // Places in the list count from 1. In the first case the third operation is refused, so the
    // valid fourth one must not lead to a file either.
    const Case cases[] = {
        {R"([{"op":"addNode","x":0,"y":0},{"op":"addNode","x":1,"y":0},
             {"op":"addElement","i":1,"j":1},{"op":"addNode","x":5,"y":5}])",
         1, "Операция 3 (addElement): элемент не может соединять узел 1 с самим собой"},
        {R"([{"op":"moveNode","node":2,"x":0,"y":0}])", 1, "Операция 1 (moveNode): узла 2 нет"},
        {R"([{"op":"addNode","x":0,"y":0},{"op":"addNode","x":0,"y":0}])", 1,
         "Операция 2 (addNode): в точке (0; 0) уже стоит узел 1"},
        {R"([{"op":"undo"}])", 1, "Операция 1 (undo): нечего отменять"},
        {R"([{"op":"addNode","x":0,"y":0},{"op":"redo"}])", 1,
         "Операция 2 (redo): нечего повторять"},
        {R"([{"op":"addNode","x":0,"y":0},{"op":"addNode","x":1}])", 1,
         "Операция 2: addNode: нет поля «y»"},
    };
    for (const Case &c : cases) {
        // The cases share one directory, so a file left by an earlier case would spoil the check
        // for a later one.
        QFile::remove(path("out.dat"));
        const EditRun r = run(c.script);
        EXPECT_EQ(r.status, c.status) << c.script;
        EXPECT_EQ(r.result["ok"], false);
        ASSERT_FALSE(r.result["messages"].empty()) << c.script;
        EXPECT_EQ(r.result["messages"].back(), c.message);
        EXPECT_FALSE(QFile::exists(path("out.dat"))) << c.script;
    }
    // The script or the file not read: 2; the output not written: 3.
    EXPECT_EQ(run("[{\"op\":").status, 2);
    // Valid JSON, but an object instead of a list of operations, counts as an unreadable script
    // too.
    EXPECT_EQ(run("{}").status, 2);
    EXPECT_EQ(run("[]", path("missing.dat")).status, 2);
    const EditRun unwritten =
        run(R"([{"op":"addNode","x":0,"y":0}])", {}, path("no/such/dir/out.dat"));
    EXPECT_EQ(unwritten.status, 3);
    EXPECT_EQ(unwritten.result["ok"], false);
    EXPECT_FALSE(unwritten.err.empty());
}

} // namespace
