/*
 * Drives the mesh generator window from the main menu and checks what it does to the model. The
 * window is modal, so each test queues a script that the scripted platform runs on the dialog
 * while the menu action is being triggered. The script fills in fields and clicks buttons, and the
 * checks follow once the action has returned.
 */
#include "document/document.h"
#include "mesh/gridwindow.h"
#include "platform/scriptedplatform.h"
#include "support/mainwindowfixture.h"
#include "windows/mainwindow.h"

#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace strovik;

namespace {

class GridMenuTest : public MainWindowFixture {
protected:
};

TEST_F(GridMenuTest, MenuRunsTheOneGeneratorWindowModallyAndLeavesModelAlone) {
    GridWindow *seen = nullptr;
    // The script writes to a local of the test by reference, which holds because the local
    // outlives both triggers. The second script touches nothing, so any text found afterwards
    // comes from the first opening.
    platform.modalScripts.push_back([&seen](QDialog &dialog) {
        seen = qobject_cast<GridWindow *>(&dialog);
        if (seen) {
            seen->edNX->setText(QStringLiteral("3"));
            seen->btnFill->click();
        }
        return int(QDialog::Rejected);
    });
    platform.modalScripts.push_back([](QDialog &) { return int(QDialog::Rejected); });

    window.part("mmiSetka")->trigger();
    window.part("mmiSetka")->trigger();

    EXPECT_EQ(platform.modalWindows, (QStringList{"frmSetka", "frmSetka"}));
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen, window.gridWindow());
    // The same window, with the text of the first opening.
    EXPECT_EQ(window.gridWindow()->edNX->text(), QStringLiteral("3"));
    EXPECT_TRUE(window.gridWindow()->Memo1->toPlainText().startsWith(QStringLiteral(" 3 1  0\n")));
    EXPECT_EQ(model.NUzl, 0);
}

// "В модель" puts the grid's text into the model as one command, which Отменить takes back.
TEST_F(GridMenuTest, TheGridGoesIntoTheModelAsOneCommand) {
    ASSERT_TRUE(document.open(QStringLiteral(STROVIK_SOURCE_DIR "/examples/rama.dat")));
    // A copy, so that the coordinates can be compared after the model has been overwritten.
    const std::vector<Real> ramaX = model.X;
    platform.modalScripts.push_back([](QDialog &dialog) {
        auto &grid = dynamic_cast<GridWindow &>(dialog);
        grid.edNX->setText(QStringLiteral("3"));
        grid.edNY->setText(QStringLiteral("2"));
        grid.btnFill->click();
        grid.btnModel->click();
        return dialog.result();
    });
    window.part("mmiSetka")->trigger();
    // 3 by 2 nodes make 6, and they replace the nodes of the opened project rather than adding to
    // them.
    EXPECT_EQ(model.NUzl, 6u);
    EXPECT_EQ(window.part("UndoAction")->text(), QStringLiteral("Отменить заполнение сеткой"));
    EXPECT_TRUE(window.windowTitle().contains(QStringLiteral("rama.dat*")));
    window.part("UndoAction")->trigger();
    EXPECT_EQ(model.X, ramaX);
    // Undoing the only command returns the document to its state as opened, so the modified mark
    // goes too.
    EXPECT_FALSE(document.isModified());
    window.part("RedoAction")->trigger();
    EXPECT_EQ(model.NUzl, 6u);
}

} // namespace
