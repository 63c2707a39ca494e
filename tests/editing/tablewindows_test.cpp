/*
 * Runs the five table windows together over one small frame: the model is filled into the grids, a
 * scripted modal showing edits and saves one table, and transfer() then carries that table into
 * the model and returns the new count as text. Saving and transferring are separate steps, so the
 * tests call showTable() first and look at most model fields only after transfer(). Element
 * numbers passed to the callback gather in glyphsTakenOff.
 */
#include "editing/elementwindow.h"
#include "editing/loadwindow.h"
#include "editing/nodewindow.h"
#include "editing/stiffnesswindow.h"
#include "editing/supportwindow.h"
#include "editing/tablewindows.h"
#include "platform/scriptedplatform.h"
#include "windowhelpers.h"

#include <gtest/gtest.h>

#include <numbers>

using namespace strovik;

namespace {

// Nodes 1 (0, 0), 2 (4, 0), 3 (4, 3); elements 1-2 and 2-3; one stiffness type whose J is 0;
// node 1 fixed in X and Y; a load on element 2.
Model smallFrame() {
    Model m;
    m.NUzl = 3;
    m.X = {0, 4, 4};
    m.Y = {0, 0, 3};
    // Three values per node: the 5 at index 6 is the first value of node 3. A fourth node must
    // lengthen this to 12.
    m.Nagr = {0, 0, 0, 0, 0, 0, 5, 0, 0};
    m.NElem = 2;
    m.NI = {1, 2};
    m.NJ = {2, 3};
    m.TipElem = {1, 1};
    m.TipJestk = {1, 1};
    m.Dlina = {4, 3};
    m.Qx = {0, 0};
    // Holds the same load as the Rasp entry below, -2 on element 2; the two have to agree.
    m.Qy = {0, -2};
    m.NJestk = 1;
    // The third value is J. Its 0 makes every fill report one message, which later tests have to
    // count in.
    m.arJestk = {{1, 0.01L, 0, 2.1E11L}};
    m.NOpor = 1;
    m.NArOpor = 1;
    m.arOpor = {{1, 0, 0, kNotPrescribed}};
    m.NPer = 2;
    // Displacements are numbered three to a node, so node 1's X and Y are 1 and 2.
    m.NZ = {1, 2};
    m.PER = {0, 0};
    m.NRaspr = 1;
    m.Rasp = {{2, 0, -2}};
    return m;
}

class TableWindowsTest : public ::testing::Test {
protected:
    // Runs the next modal showing: the script, then Save; returns whether it closed with OK.
    bool saveAfter(TableKind kind, QPushButton *save, std::function<void()> script = {}) {
        // The lambda runs only inside showTable(), so button and script are captured by value. If
        // Save refuses the table, the dialog's result is not OK and the caller's expectation
        // fails.
        platform.modalScripts.push_back([save, script](QDialog &dialog) {
            if (script)
                script();
            save->click();
            return dialog.result();
        });
        return tables.showTable(kind);
    }

    UserLocale locale{kCommaLocale};
    ScriptedPlatform platform;
    // Declared before the tables, which are constructed with it and change it on transfer; members
    // are built in this order and destroyed in reverse.
    Model model = smallFrame();
    std::vector<Count> glyphsTakenOff;
    TableWindows tables{model, platform, [this](Count e) { glyphsTakenOff.push_back(e); }};
};

TEST_F(TableWindowsTest, FillFromModelFillsAllFiveTables) {
    tables.fillFromModel();
    // cell() takes the column first, then the row with the title row as 0: this is X of node 3.
    EXPECT_EQ(tables.nodes().grid().cell(1, 3), "4");
    EXPECT_EQ(tables.elements().grid().cell(2, 2), " 3");
    EXPECT_EQ(tables.stiffness().grid().cell(1, 1), " 0,01");
    // A displacement that is not prescribed is shown as a question mark.
    EXPECT_EQ(tables.supports().grid().cell(3, 1), " ?");
    // The loads grid has Qy in column 1 and Qx in column 2, the reverse of their order in Rasp.
    EXPECT_EQ(tables.loads().grid().cell(1, 1), "-2");
    EXPECT_EQ(platform.messages, QStringList{" Мом.инерции J = 0 ( тип жестк № 1"});
}

TEST_F(TableWindowsTest, SavedNodeTableIsTransferred) {
    tables.fillFromModel();
    EXPECT_TRUE(saveAfter(TableKind::Nodes, tables.nodes().btnAssign, [this] {
        tables.nodes().btnAddUzel->click();
        typeIntoCell(tables.nodes().SG1, 4, 1, QStringLiteral("8,5"));
        typeIntoCell(tables.nodes().SG1, 4, 2, QStringLiteral("-1"));
    }));
    EXPECT_EQ(tables.transfer(TableKind::Nodes), QStringLiteral("4"));
    EXPECT_EQ(model.NUzl, 4);
    EXPECT_EQ(model.X.back(), 8.5L);
    EXPECT_EQ(model.Y.back(), -1);
    // Three values for each of the four nodes; the node added in the grid got its own three.
    EXPECT_EQ(model.Nagr.size(), 12u);
}

TEST_F(TableWindowsTest, CancelKeepsTheTypedTexts) {
    tables.fillFromModel();
    platform.modalScripts.push_back([this](QDialog &dialog) {
        tables.nodes().show();
        typeIntoCell(tables.nodes().SG1, 1, 1, QStringLiteral("7"));
        tables.nodes().btnCancel->click();
        return dialog.result();
    });
    EXPECT_FALSE(tables.showTable(TableKind::Nodes));
    // Cancel does not put the old text back: the 7 stays in the grid, while the model keeps its 0
    // because no transfer ran.
    EXPECT_EQ(tables.nodes().grid().cell(1, 1), "7");
    EXPECT_EQ(model.X[0], 0);
}

TEST_F(TableWindowsTest, DeletedElementsGlyphIsTakenOffAtTheTransfer) {
    tables.fillFromModel();
    EXPECT_TRUE(saveAfter(TableKind::Elements, tables.elements().btnAssign2,
                          [this] { tables.elements().btnDelElem->click(); }));
    EXPECT_EQ(tables.transfer(TableKind::Elements), QStringLiteral(" 1"));
    // One element is left, so number 2 is the one that no longer exists.
    EXPECT_EQ(glyphsTakenOff, std::vector<Count>{2});
    EXPECT_EQ(model.NElem, 1);
    EXPECT_EQ(model.Qy, std::vector<Real>{0});
    // A repeated transfer has nothing more to remove and must not call the callback a second time.
    EXPECT_EQ(tables.transfer(TableKind::Elements), QStringLiteral(" 1"));
    EXPECT_EQ(glyphsTakenOff.size(), 1u);
}

TEST_F(TableWindowsTest, StiffnessTableIsTransferred) {
    tables.fillFromModel();
    EXPECT_TRUE(saveAfter(TableKind::Stiffness, tables.stiffness().btnAssignJ, [this] {
        // Column 2 is J, the value the fill complained about.
        typeIntoCell(tables.stiffness().SG3, 1, 2, QStringLiteral("2E-4"));
    }));
    EXPECT_EQ(tables.transfer(TableKind::Stiffness), QStringLiteral(" 1"));
    EXPECT_EQ(model.arJestk[0].J, 2E-4L);
}

// With a comma as separator, values written back into the supports table must be read again by
// its next Save; the supports table is not refilled when it opens.
TEST_F(TableWindowsTest, WrittenBackSupportsPassTheNextSave) {
    tables.fillFromModel();
    EXPECT_TRUE(saveAfter(TableKind::Supports, tables.supports().btnAssignPerem, [this] {
        tables.supports().btnAddOpora->click();
        typeIntoCell(tables.supports().SG4, 2, 0, QStringLiteral("3"));
        typeIntoCell(tables.supports().SG4, 2, 1, QStringLiteral("0,5"));
        typeIntoCell(tables.supports().SG4, 2, 3, QStringLiteral("-22,5"));
        tables.supports().SG4->setCurrentIndex(tables.supports().SG4->model()->index(0, 0));
    }));
    // Already set by Save, before any transfer: X and Y of node 1 plus X and the angle of node 3.
    EXPECT_EQ(model.NPer, 4);
    EXPECT_EQ(tables.transfer(TableKind::Supports), QStringLiteral("2"));
    // Node 3 starts at 3 * (3 - 1) + 1 = 7, so its X is 7 and its angle 9; Y, number 8, was not
    // typed and is left out.
    EXPECT_EQ(model.NZ, (std::vector<std::int32_t>{1, 2, 7, 9}));
    // The cell holds degrees, the model radians.
    EXPECT_EQ(model.PER[3], -22.5L * std::numbers::pi_v<Real> / 180);
    EXPECT_EQ(cellText(tables.supports().SG4, 2, 1), QStringLiteral("0,5"));
    EXPECT_EQ(cellText(tables.supports().SG4, 2, 3), QStringLiteral("-22,5"));

    // No script this time: the Save has only the written-back texts to read.
    EXPECT_TRUE(saveAfter(TableKind::Supports, tables.supports().btnAssignPerem));
    EXPECT_TRUE(platform.messages.size() == 1); // only the fill's zero-J message
}

TEST_F(TableWindowsTest, LoadsAreCheckedAgainSortedAndWrittenBack) {
    tables.fillFromModel();
    EXPECT_TRUE(saveAfter(TableKind::Loads, tables.loads().btnRaspredOK, [this] {
        tables.loads().btnAddRaspr->click();
        typeIntoCell(tables.loads().SG5, 2, 0, QStringLiteral("1"));
        typeIntoCell(tables.loads().SG5, 2, 2, QStringLiteral("1,25"));
    }));
    QString count;
    // Checks the saved table against the model without transferring it, and gives the count
    // through its argument.
    EXPECT_TRUE(tables.checkLoads(count));
    EXPECT_EQ(count, QStringLiteral(" 2"));
    EXPECT_EQ(tables.transfer(TableKind::Loads), QStringLiteral(" 2"));
    ASSERT_EQ(model.Rasp.size(), 2u);
    // Typed as the second row, but the transfer sorts by element number, so element 1 comes first.
    EXPECT_EQ(model.Rasp[0].NomElem, 1);
    EXPECT_EQ(model.Rasp[0].Qx, 1.25L);
    EXPECT_EQ(model.Rasp[1].NomElem, 2);
    // The grid follows the sorted order: the 1,25 typed into row 2 is now in row 1.
    EXPECT_EQ(cellText(tables.loads().SG5, 1, 2), QStringLiteral("1,25"));

    // The second check reads the model as it is now: element 2 no longer exists.
    model.NElem = 1;
    EXPECT_FALSE(tables.checkLoads(count));
    EXPECT_EQ(platform.messages.last(), QStringLiteral("Неверный № элемента в 2-й строке списка\r\n"
                                                       "(строка 2, столбец «№ элемента»)"));
}

TEST_F(TableWindowsTest, DestroyedWithOrBeforeTheirParent) {
    auto parent = std::make_unique<QWidget>();
    auto owned = std::make_unique<TableWindows>(model, platform, nullptr, parent.get());
    EXPECT_EQ(owned->nodes().parentWidget(), parent.get());
    // The parent deletes its child windows, as Qt parents do, so the tables must notice that their
    // windows are gone before their own destructor runs.
    parent.reset(); // takes the windows along
    owned.reset();  // and the tables do not delete them again
}

} // namespace
