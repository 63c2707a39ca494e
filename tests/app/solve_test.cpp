/*
 * Checks solving from the menu down to the solver call, and the batch export beside it. The window
 * tests open a project, trigger the menu action and read the results page as text, while the
 * scripted platform records modal windows and messages, so a test can also assert that none
 * appeared. The runSolve tests share one small cantilever and differ in the last argument and in
 * the dialog script, which decide whether a progress dialog comes up and how it ends. The export
 * test makes the write fail by limiting the file size.
 */
#include "batch/solvecommand.h"
#include "document/document.h"
#include "output/solverun.h"
#include "platform/scriptedplatform.h"
#include "support/filesizelimit.h"
#include "support/mainwindowfixture.h"
#include "windows/dataviewer.h"
#include "windows/mainwindow.h"
#include "windows/solveprogress.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QMenu>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <sstream>

using namespace strovik;

namespace {

const QString kExamples = QStringLiteral(STROVIK_SOURCE_DIR "/examples/");
const QString kFixtures = QStringLiteral(STROVIK_FIXTURES "/");

struct SolveWindow : MainWindowFixture {
    QString page() const { return window.dataViewer()->RE1->toPlainText(); }
};

TEST_F(SolveWindow, MenuItemUnderDiagramsSolvesAndShowsTheResultsPage) {
    ASSERT_TRUE(window.part<QMenu>("smEpur")->actions().contains(window.part("Raschet")));
    EXPECT_EQ(window.part("Raschet")->text(), QStringLiteral("Расчет"));
    ASSERT_TRUE(window.openProject(kExamples + QStringLiteral("ferma.dat")));
    EXPECT_TRUE(page().isEmpty()) << "opening a file does not solve it";
    // Starts the record afresh, so the exact comparison below sees only the windows that the
    // action opens.
    platform.modalWindows.clear();

    window.part("Raschet")->trigger();

    EXPECT_EQ(platform.modalWindows, QStringList{QStringLiteral("frmShowData")});
    EXPECT_TRUE(platform.messages.isEmpty()) << platform.messages.join('|').toStdString();
    EXPECT_TRUE(window.part("Smotr")->isEnabled());
    const QString text = page();
    EXPECT_TRUE(text.contains(QStringLiteral("Узлов: 6   Элементов: 9"))) << text.toStdString();
    // The truss carries 2 x 20 on a symmetric span: each support takes 20.
    EXPECT_TRUE(text.contains(QStringLiteral("    1             0            20             0")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("ПЕРЕМЕЩЕНИЯ УЗЛОВ")));
    EXPECT_TRUE(text.contains(QStringLiteral("УСИЛИЯ В КОНЦАХ ЭЛЕМЕНТОВ")));
    EXPECT_TRUE(text.contains(QStringLiteral("КОНТРОЛЬ ТОЧНОСТИ РЕШЕНИЯ")));
    EXPECT_TRUE(text.contains(QStringLiteral("Невязка равновесия системы в целом: ")));
    EXPECT_TRUE(text.contains(QStringLiteral("Оценка относительной погрешности перемещений: ")));
    // PokazMax (checked at start): the largest residual only, no node-by-node list.
    EXPECT_FALSE(text.contains(QStringLiteral(" Узел    Невязка")));

    // The next file read empties the page again.
    ASSERT_TRUE(window.openProject(kExamples + QStringLiteral("rama.dat")));
    EXPECT_TRUE(page().isEmpty());
}

TEST_F(SolveWindow, AccuracySettingsShapeTheControlSection) {
    ASSERT_TRUE(window.openProject(kExamples + QStringLiteral("rama.dat")));
    document.setControl(SettingsControl::PokazMax, false);
    window.part("Raschet")->trigger();
    // The line break and the padded 1 tie the heading to a row for node 1; a heading with no list
    // under it would not pass.
    EXPECT_TRUE(page().contains(QStringLiteral(" Узел    Невязка\n    1"))) << page().toStdString();

    // PokazMax is still off, so the node list would be due if the section were printed: SLAU has
    // to take out the section whole, list included.
    document.setControl(SettingsControl::SLAU, true);
    window.part("Raschet")->trigger();
    EXPECT_FALSE(page().contains(QStringLiteral("КОНТРОЛЬ ТОЧНОСТИ РЕШЕНИЯ")));
    EXPECT_FALSE(page().contains(QStringLiteral("Невязка")));
}

TEST_F(SolveWindow, MechanismIsToldInAMessageAndGivesNoResults) {
    ASSERT_TRUE(window.openProject(kFixtures + QStringLiteral("hinged_chain_mechanism.dat")));
    platform.modalWindows.clear();
    window.part("Raschet")->trigger();
    // The whole text is compared, so the node and the direction found free are pinned down, not
    // only the failure to solve.
    EXPECT_EQ(platform.messages,
              QStringList{QStringLiteral(
                  "Система геометрически изменяема: узел 2 свободен в направлении Y.")});
    EXPECT_TRUE(platform.modalWindows.isEmpty());
    EXPECT_TRUE(page().isEmpty());
}

// A bar from (0; 0) to (2; 0), clamped at node 1. Nagr holds three values a node, so index 4 is Y
// at node 2 and the load there is -3. The supports hold freedoms 1 to 3, all of node 1's.
FrameInput smallCantilever() {
    FrameInput in;
    in.X = {0, 2};
    in.Y = {0, 0};
    in.Nagr = {0, 0, 0, 0, -3, 0};
    in.elements = {FrameElement{1, 2, 1, 1, 0.01, 1e-5, 2e8, 0, 0}};
    in.supports = {{1, 0}, {2, 0}, {3, 0}};
    return in;
}

TEST(RunSolve, LargeModelRunsOnAWorkerBesideAProgressDialogThatClosesItself) {
    ScriptedPlatform platform;
    // The script waits in an event loop, as the dialog's own would, until the worker closes it.
    platform.modalScripts.push_back([](QDialog &dialog) {
        // Tells the progress dialog from any other modal window that might take the script.
        EXPECT_NE(qobject_cast<QProgressDialog *>(&dialog), nullptr);
        QEventLoop loop;
        QObject::connect(&dialog, &QDialog::finished, &loop, &QEventLoop::quit);
        loop.exec();
        // Passes on the code the dialog was closed with, as its own exec() would.
        return dialog.result();
    });
    // The 0 at the end makes even two nodes count as a large model; the small model test leaves
    // the argument out and gets no dialog.
    const FrameResult r = runSolve(smallCantilever(), platform, nullptr, 0);
    EXPECT_EQ(platform.modalWindows, QStringList{QStringLiteral("frmRaschet")});
    ASSERT_EQ(r.status, FrameResult::Status::Solved);
    // Statics alone gives this value: the load of -3 in Y at the free end needs 3 at the clamp,
    // whatever the section.
    EXPECT_DOUBLE_EQ(r.reactions[0][1], 3);
}

TEST(RunSolve, CancelInTheProgressDialogGivesNoResults) {
    ScriptedPlatform platform;
    // Answers at once, with no event loop, as a user who cancels straight away.
    platform.modalScripts.push_back([](QDialog &) { return int(QDialog::Rejected); });
    const FrameResult r = runSolve(smallCantilever(), platform, nullptr, 0);
    // Cancelled is expected even if so small a model is already solved by the time the script
    // returns.
    EXPECT_EQ(r.status, FrameResult::Status::Cancelled);
    EXPECT_TRUE(r.displacements.empty());
}

TEST(RunSolve, SmallModelSolvesAtOnceWithoutADialog) {
    ScriptedPlatform platform;
    const FrameResult r = runSolve(smallCantilever(), platform, nullptr);
    EXPECT_TRUE(platform.modalWindows.isEmpty());
    EXPECT_EQ(r.status, FrameResult::Status::Solved);
}

} // namespace

namespace strovik {
namespace {

TEST(ExportCcxCommand, AWriteThatRunsOutOfRoomNamesTheCauseAndKeepsTheOldFile) {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("rama.inp"));
    {
        // The block closes the file, so "old" is on disk before the limited write begins.
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    std::ostringstream err;
    int status = 0;
    {
        // The input file takes more than a kilobyte; only 64 bytes fit, as on a full disk.
        const FileSizeLimit limit(64);
        status = runExportCcxCommand(QStringLiteral(STROVIK_SOURCE_DIR "/examples/rama.dat"),
                                     target, err);
    }
    EXPECT_EQ(status, 3);
    // The ending is the system's own text for the error, so the cause has to reach the message
    // unchanged.
    EXPECT_EQ(err.str(), "strovik: cannot write " + target.toStdString() + ": File too large\n");
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("old"));
    // No temporary or partial file may stay beside the old one.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("rama.inp")});
}

} // namespace
} // namespace strovik
