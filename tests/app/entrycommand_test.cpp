/*
 * Tests the --check and --write commands and the keyboard entry form that the main window opens.
 * The command tests run in process and compare the status, the JSON reply and the written file,
 * read back as a model or solved as a frame. The form tests queue scripts and answers in
 * ScriptedPlatform before they trigger the menu item, because the dialogs are worked while that
 * call is in progress. What the form shows or holds must therefore be recorded inside the script
 * and checked afterwards.
 */
#include "analysis/frame.h"
#include "batch/commandline.h"
#include "batch/entrycommand.h"
#include "document/document.h"
#include "editing/elementwindow.h"
#include "editing/entryform.h"
#include "editing/entrytables.h"
#include "editing/tablewindow.h"
#include "model/projectfile.h"
#include "platform/scriptedplatform.h"
#include "scheme/elementglyph.h"
#include "scheme/layers.h"
#include "windows/mainwindow.h"

#include <nlohmann/json.hpp>

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <sstream>

using namespace strovik;

namespace {

// Both macros must be string literals, since each is joined to the literal after it at compile
// time.
const QString kExamples = QStringLiteral(STROVIK_SOURCE_DIR "/examples/");
const QString kFixtures = QStringLiteral(STROVIK_FIXTURES "/");

// The parser expects the program name as the first item, so it is put in front here and the tests
// list the arguments alone.
CommandLine parse(const QStringList &arguments) {
    return parseCommandLine(QStringList{QStringLiteral("strovik")} + arguments);
}

// The result stays null when the command prints nothing, which the unreadable file test relies on.
struct CommandRun {
    int status = -1;
    nlohmann::json result;
    std::string err;
};

// The mode is checked with EXPECT because ASSERT cannot be used in a function that returns a
// value; after a wrong mode the command still runs and the test goes on.
CommandRun run(const QStringList &arguments) {
    const CommandLine cl = parse(arguments);
    EXPECT_TRUE(cl.mode == CommandLine::Mode::Check || cl.mode == CommandLine::Mode::Write)
        << cl.error.toStdString();
    std::ostringstream out, err;
    CommandRun r;
    r.status = runEntryCommand(cl, out, err);
    if (!out.str().empty())
        r.result = nlohmann::json::parse(out.str());
    r.err = err.str();
    return r;
}

// A failed read is recorded as a test failure, but the model is returned all the same, so callers
// check sizes before they index into it.
Model readModel(const QString &path) {
    Model m;
    EXPECT_TRUE(ChtenieDat(m, QFile::encodeName(path).toStdString())) << path.toStdString();
    return m;
}

TEST(EntryCommandLine, ChecksAndWritesTakeOneFileAndTheirOwnOptions) {
    EXPECT_EQ(parse({"--check", "a.dat"}).mode, CommandLine::Mode::Check);
    const CommandLine write = parse({"--write", "a.dat", "-o", "b.dat", "--title", "Т"});
    EXPECT_EQ(write.mode, CommandLine::Mode::Write);
    EXPECT_EQ(write.output, "b.dat");
    EXPECT_EQ(write.title, QStringLiteral("Т"));
    // Refused in turn: no file, an output for a check, a write without an output, both modes at
    // once, a check together with a dump, and a title without a write.
    for (const QStringList &bad :
         {QStringList{"--check"}, QStringList{"--check", "a.dat", "-o", "b.dat"},
          QStringList{"--write", "a.dat"},
          QStringList{"--check", "--write", "a.dat", "-o", "b.dat"},
          QStringList{"--check", "a.dat", "--dump"}, QStringList{"a.dat", "--title", "x"}})
        EXPECT_EQ(parse(bad).mode, CommandLine::Mode::Usage) << bad.join(' ').toStdString();
}

TEST(EntryCommand, CheckReportsMessagesTextAndStatus) {
    const CommandRun passed = run({"--check", kExamples + "rama.dat"});
    EXPECT_EQ(passed.status, 0);
    // The whole object is compared, so an extra or missing key fails the test as well.
    EXPECT_EQ(passed.result, nlohmann::json::parse(R"({"messages":[],"text":"","ok":true})"));

    const CommandRun failed = run({"--check", kFixtures + "element_to_missing_node.dat"});
    // Status 1 means the file was read but its data failed the check; status 2 below means that it
    // could not be read, and then no JSON is printed.
    EXPECT_EQ(failed.status, 1);
    nlohmann::json expected;
    expected["messages"] = {"В списке узлов нет № 9\r\n(элемент № 2 )\r\n(Проверка таблицы "
                            "элементов)"};
    expected["text"] = "\r\nэлементов";
    expected["ok"] = false;
    EXPECT_EQ(failed.result, expected);

    const CommandRun unreadable = run({"--check", kFixtures + "decimal_comma_in_node_line.dat"});
    EXPECT_EQ(unreadable.status, 2);
    EXPECT_TRUE(unreadable.result.is_null());
}

TEST(EntryCommand, WriteGivesAFileThatReadsAsTheSameModel) {
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("copy"));
    const CommandRun written = run({"--write", kExamples + "balka.dat", "-o", out});
    EXPECT_EQ(written.status, 0) << written.err;
    EXPECT_EQ(written.result["ok"], true);
    // A name without extension gets ".dat", as in the save dialog.
    const Model original = readModel(kExamples + "balka.dat");
    const Model copy = readModel(out + ".dat");
    EXPECT_EQ(copy.NUzl, original.NUzl);
    // Compared exactly, without a tolerance: the numbers must survive being written as text and
    // read again.
    EXPECT_EQ(copy.X, original.X);
    EXPECT_EQ(copy.Nagr, original.Nagr);
    EXPECT_EQ(copy.NI, original.NI);
    EXPECT_EQ(copy.NZ, original.NZ);
    EXPECT_EQ(copy.Qy, original.Qy);
    // The project's own title and sections, so that the copy means what the original does.
    EXPECT_EQ(copy.Zagolovok, original.Zagolovok);
    // Fatal, so that the loop does not index past the end of the shorter list.
    ASSERT_EQ(copy.ElemJestk.size(), original.ElemJestk.size());
    for (std::size_t e = 0; e < copy.ElemJestk.size(); ++e) {
        EXPECT_EQ(copy.ElemJestk[e].A, original.ElemJestk[e].A);
        EXPECT_EQ(copy.ElemJestk[e].J, original.ElemJestk[e].J);
        EXPECT_EQ(copy.ElemJestk[e].E, original.ElemJestk[e].E);
    }
}

TEST(EntryCommand, AWrittenExampleSolvesAsTheOriginal) {
    QTemporaryDir dir;
    for (const char *example : {"rama.dat", "balka.dat", "ferma.dat", "konsol.dat"}) {
        SCOPED_TRACE(example);
        const QString out = dir.filePath(QLatin1String(example));
        const CommandRun written = run({"--write", kExamples + example, "-o", out});
        ASSERT_EQ(written.status, 0) << written.err;
        // Both models are read from disk and solved in the same way, so a difference can come only
        // from what the write changed.
        const FrameResult before = solveFrame(frameInputFromModel(readModel(kExamples + example)));
        const FrameResult after = solveFrame(frameInputFromModel(readModel(out)));
        ASSERT_EQ(after.status, FrameResult::Status::Solved);
        ASSERT_EQ(after.displacements.size(), before.displacements.size());
        // Three displacements per node, compared to a relative 1e-12. For a displacement of 0.01
        // that allows 1e-14; where the original is zero only 1e-300 is left, so it has to stay
        // zero in effect.
        for (std::size_t n = 0; n < before.displacements.size(); ++n)
            for (std::size_t d = 0; d < 3; ++d)
                EXPECT_NEAR(after.displacements[n][d], before.displacements[n][d],
                            1e-12 * std::abs(before.displacements[n][d]) + 1e-300);
    }
}

// Mixed sections are reported but do not fail the check: both commands give status 0 and the same
// message, and the write evens the sections out.
TEST(EntryCommand, ATypeWithSeveralSectionsIsToldByTheCheckAndTheWrite) {
    QTemporaryDir dir;
    const std::string told = "Элементы с типом жесткости 1 имеют в файле разные A, J, E: элемент 3 "
                             "отличается от первого элемента этого типа. При записи всем "
                             "элементам типа будут даны A, J, E типа жесткости 1.";
    const CommandRun checked = run({"--check", kFixtures + "mixed_sections.dat"});
    EXPECT_EQ(checked.status, 0);
    EXPECT_EQ(checked.result["messages"], nlohmann::json::array({told}));
    const QString out = dir.filePath(QStringLiteral("out.dat"));
    const CommandRun written = run({"--write", kFixtures + "mixed_sections.dat", "-o", out});
    EXPECT_EQ(written.status, 0);
    EXPECT_EQ(written.result["messages"], nlohmann::json::array({told}));
    const Model copy = readModel(out);
    ASSERT_EQ(copy.ElemJestk.size(), 3u);
    // Element 3 had its own section in the fixture and now has that of the first element of its
    // type.
    EXPECT_EQ(copy.ElemJestk[2].A, copy.ElemJestk[0].A);
}

TEST(EntryCommand, WriteRefusesAFailedCheckAndAnUnwritableTitle) {
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out.dat"));
    const CommandRun refused =
        run({"--write", kFixtures + "element_to_missing_node.dat", "-o", out});
    EXPECT_EQ(refused.status, 1);
    // The fault found by the check comes first, then a summary that repeats the text of the failed
    // check.
    EXPECT_EQ(refused.result["messages"].size(), 2u);
    EXPECT_EQ(refused.result["messages"][1], "Данные не прошли проверку в таблицах: \r\n\r\n"
                                             "элементов");
    EXPECT_EQ(refused.result["ok"], false);
    // The title is refused for a character that the file cannot hold. The reason goes to the error
    // stream, while the JSON still comes out with ok false.
    const CommandRun badTitle = run({"--write", kExamples + "rama.dat", "-o", out, "--title", "✓"});
    EXPECT_EQ(badTitle.status, 2);
    EXPECT_NE(badTitle.err.find("символ «✓» в заголовке"), std::string::npos) << badTitle.err;
    EXPECT_EQ(badTitle.result["ok"], false); // the check passed, but nothing was written
    // Checked once for both runs above, as they were given the same output path.
    EXPECT_FALSE(QFile::exists(out));
    const CommandRun unwritable =
        run({"--write", kExamples + "rama.dat", "-o", dir.filePath("no/such/folder/out.dat")});
    EXPECT_EQ(unwritable.status, 2);
    EXPECT_EQ(unwritable.result["ok"], false);
}

// The stand-in for the table windows: a saved node table that leaves one node.
class OneNodeTable : public EntryTables {
public:
    // Keeps a reference, so the model must outlive this object. The test passes the form's working
    // copy and not the document's model.
    explicit OneNodeTable(Model &m) : model_(m) {}
    void fillFromModel() override {}
    bool showTable(TableKind) override { return true; }
    bool checkLoads(QString &) override { return true; }
    // Cuts the copy down to its first node whichever table is asked for. The arrays are cut
    // together with the count: one X, one Y and three load values, as Nagr holds three per node.
    QString transfer(TableKind) override {
        model_.NUzl = 1;
        model_.X.resize(1);
        model_.Y.resize(1);
        model_.Nagr.resize(3);
        return QStringLiteral("1");
    }

private:
    Model &model_;
};

// The model itself is never touched: the tables work on the form's copy, which leaving lets go.
TEST(EntryMenu, LeavingWithoutAWriteAfterASavedTableAsksAndKeepsTheModel) {
    ScriptedPlatform platform;
    Document document;
    // A reference and not a copy, so the checks below see the document's model as it is at that
    // moment.
    const Model &model = document.model();
    MainWindow window(document, platform);
    ASSERT_TRUE(window.openProject(kExamples + "rama.dat"));
    const QString caption = window.windowTitle();
    OneNodeTable tables(window.entryForm()->workingModel());
    window.entryForm()->setTables(&tables);

    QString shownCount;
    std::size_t nodesAfterSave = 0, copyNodesAfterSave = 0;
    // One answer for each press of the leave button: No keeps the form open, Yes closes it.
    platform.yesNoAnswers = {false, true};
    platform.modalScripts.push_back([&](QDialog &dialog) {
        auto &form = dynamic_cast<EntryForm &>(dialog);
        shownCount = form.leNumUzlov->text();
        form.btnUzli->click();
        // Both sizes are taken while the form is still open. The document keeps its 4 nodes while
        // the copy is already down to 1, which shows that the two are separate.
        nodesAfterSave = model.X.size();
        copyNodesAfterSave = form.workingModel().X.size();
        form.btnEsc->click(); // No: the form stays
        form.btnEsc->click(); // Yes
        return form.result();
    });
    window.part("VvodKlav")->trigger();

    EXPECT_EQ(platform.modalWindows, QStringList{"frmVvodKlav"});
    // The count is shown with a leading space.
    EXPECT_EQ(shownCount, " 4");
    EXPECT_EQ(nodesAfterSave, 4u);
    EXPECT_EQ(copyNodesAfterSave, 1u);
    EXPECT_FALSE(document.isModified());
    EXPECT_EQ(document.undoStack().count(), 0);
    // The same question twice, once for each press, since the refusal does not discard the saved
    // table.
    EXPECT_EQ(platform.questions, QStringList(2, kLoseTablesQuestion));
    EXPECT_EQ(window.windowTitle(), caption);
    EXPECT_TRUE(window.part<QMenu>("smEpur")->isEnabled());
    EXPECT_EQ(model.NUzl, 4);
    EXPECT_EQ(model.X.size(), 4u);
    EXPECT_EQ(window.layers().arElem.size(), 3u); // the scheme drawn again
}

TEST(EntryMenu, RamaRetypedThroughItsNodeTableIsWrittenWithItsTitleSectionsAndOpened) {
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("rama2.dat"));
    ScriptedPlatform platform;
    Document document;
    const Model &model = document.model();
    MainWindow window(document, platform);
    ASSERT_TRUE(window.openProject(kExamples + "rama.dat"));
    const Model original = readModel(kExamples + "rama.dat");

    // Scripts are used in the order in which the windows open. The click on the node button opens
    // the table inside this script, so the second script runs to its end before the write button
    // is pressed.
    platform.modalScripts.push_back([&](QDialog &dialog) {
        auto &form = dynamic_cast<EntryForm &>(dialog);
        form.btnUzli->click();
        platform.fileAnswers = {out};
        form.btnWrite->click();
        return form.result();
    });
    platform.modalScripts.push_back([&](QDialog &dialog) {
        // The node table saved as it was filled.
        auto &nodes = dynamic_cast<TableWindow &>(dialog);
        // The cast to a reference above throws if another window has opened, so the button is
        // looked up only in a table window.
        dialog.findChild<QPushButton *>(QStringLiteral("btnAssign"))->click();
        return nodes.result();
    });
    window.part("VvodKlav")->trigger();

    EXPECT_TRUE(platform.messages.isEmpty()) << platform.messages.join('|').toStdString();
    const Model copy = readModel(out);
    EXPECT_EQ(copy.Zagolovok, original.Zagolovok);
    ASSERT_EQ(copy.ElemJestk.size(), 3u);
    // Compared with long double literals: 0.01 as a double is a different number where long double
    // is wider.
    EXPECT_EQ(copy.ElemJestk[0].A, 0.01L);
    EXPECT_EQ(copy.ElemJestk[0].J, 0.0002L);
    EXPECT_EQ(copy.ElemJestk[0].E, 2.1E11L);
    // The written file is what the window now shows.
    EXPECT_TRUE(window.windowTitle().contains(QStringLiteral("Проект: rama2.dat")))
        << window.windowTitle().toStdString();
    // The project name is the file name alone, without its folder.
    EXPECT_EQ(model.Proekt, "rama2.dat");
    // The tables written are one step of the history, clean at the file written.
    EXPECT_FALSE(document.isModified());
    EXPECT_EQ(window.part("UndoAction")->text(), QStringLiteral("Отменить ввод с клавиатуры"));
}

TEST(EntryMenu, SavedElementTableWithoutItsLastRowTakesThatElementOffTheScheme) {
    ScriptedPlatform platform;
    Document document;
    MainWindow window(document, platform);
    ASSERT_TRUE(window.openProject(kExamples + "rama.dat"));
    ASSERT_EQ(window.layers().arElem.size(), 3u);

    // Both flags start opposite to what is expected, so the test fails if the script never runs.
    bool lastShownAfterSave = true;
    bool othersShownAfterSave = false;
    platform.modalScripts.push_back([&](QDialog &dialog) {
        auto &form = dynamic_cast<EntryForm &>(dialog);
        form.btnElem->click();
        // Read before the form is left, so this shows the effect of saving the table alone. The
        // third glyph is hidden but keeps its place in the list.
        const std::vector<TElem *> &glyphs = window.layers().arElem;
        lastShownAfterSave = glyphs[2]->isVisible();
        othersShownAfterSave = glyphs[0]->isVisible() && glyphs[1]->isVisible();
        form.btnEsc->click();
        return form.result();
    });
    platform.modalScripts.push_back([&](QDialog &dialog) {
        auto &elements = dynamic_cast<ElementTableWindow &>(dialog);
        // The test expects the third element to be the one deleted, with no row chosen first; the
        // assign button then saves the table and closes the window.
        elements.btnDelElem->click();
        elements.btnAssign2->click();
        return elements.result();
    });
    window.part("VvodKlav")->trigger();

    EXPECT_EQ(platform.modalWindows, (QStringList{"frmVvodKlav", "frmElem"}));
    EXPECT_TRUE(platform.messages.isEmpty()) << platform.messages.join('|').toStdString();
    EXPECT_FALSE(lastShownAfterSave);
    EXPECT_TRUE(othersShownAfterSave);
}

} // namespace
