/*
 * Tests the stiffness-type window: its look, its Clear and Reset buttons, and a save that is first
 * refused and then accepted. The fixture fills the window with one type under a comma locale.
 * Scripts queued for showModally do the typing and clicking, and the tests then compare the
 * returned value, the platform's messages and the text left in the grid.
 */
#include "editing/stiffnesswindow.h"
#include "platform/scriptedplatform.h"
#include "windowhelpers.h"

#include <gtest/gtest.h>

using namespace strovik;

namespace {

class StiffnessWindowTest : public ::testing::Test {
protected:
    // One type with A 0.01, J 0.0002 and E 2.1E11. The fill must follow these assignments, because
    // the window was constructed while the model was still empty.
    StiffnessWindowTest() {
        model.NJestk = 1;
        model.arJestk = {{1, 0.01L, 0.0002L, 2.1E11L}};
        window.fill(false);
    }
    UserLocale locale{kCommaLocale};
    ScriptedPlatform platform;
    Model model;
    StiffnessTableWindow window{platform, model};
};

TEST_F(StiffnessWindowTest, LooksAsDescribed) {
    EXPECT_EQ(window.objectName(), QStringLiteral("frmJestk"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("   Типы жесткости"));
    EXPECT_NE(window.minimumSize(), window.maximumSize()); // resizable
    // The grid ends at y 8 + 241 = 249 and the label starts at 320, which leaves 71 pixels between
    // them in the window's initial size.
    EXPECT_EQ(window.SG3->geometry(), QRect(8, 8, 497, 241));
    EXPECT_EQ(window.Label1->geometry(), QRect(8, 320, 385, 33));
    EXPECT_EQ(window.Label1->text(), QStringLiteral("Прежде чем удалять тип, уберите его (например "
                                                    "- замените другим) в таблице элементов"));
    EXPECT_EQ(window.Label1->palette().color(QPalette::WindowText), QColor(153, 0, 0));
    expectButtons({{window.btnClearJ, "btnClearJ", "Очистить"},
                   {window.btnREsetJ, "btnREsetJ", "Восстановить исходные"},
                   {window.btnAddJest, "btnAddJest", "Добавить тип жесткости"},
                   {window.btnDelJest, "btnDelJest", "Удалить последний тип"},
                   {window.btnAssignJ, "btnAssignJ", "Сохранить"},
                   {window.btnExitJ, "btnExitJ", "Выход"}});
    platform.modalScripts.push_back([this](QDialog &) {
        EXPECT_EQ(headerTitles(window.SG3),
                  (QStringList{" № типа", " Площадь, \u0410", " Момент инерции, J",
                               " Модуль упругости, \u0415"}));
        // The columns take 460 of the grid's 497 pixels.
        EXPECT_EQ(columnWidths(window.SG3), (std::vector<int>{70, 90, 140, 160}));
        // The leading blank is part of the cell text, as the table's fill writes it.
        EXPECT_EQ(cellText(window.SG3, 1, 1), QStringLiteral(" 0,01"));
        saveLook(window, "frmJestk");
        window.btnExitJ->click();
        return window.result();
    });
    // Leaving through Exit must not count as a save.
    EXPECT_FALSE(window.showModally());
}

TEST_F(StiffnessWindowTest, ClearAndResetFillAsInTheNodeTable) {
    // Neither button needs the modal state, so they are clicked directly and the result is read
    // from the grid. Reset takes the value from the model again, which Clear must therefore have
    // left alone.
    window.btnClearJ->click();
    EXPECT_EQ(window.grid().cell(1, 1), " ?");
    window.btnREsetJ->click();
    EXPECT_EQ(window.grid().cell(1, 1), " 0,01");
}

TEST_F(StiffnessWindowTest, TypedRowIsCheckedOnSave) {
    platform.modalScripts.push_back([this](QDialog &) {
        window.show();
        // The model has one type, so the added one is row 2, which the typing below addresses as
        // row, then column.
        window.btnAddJest->click();
        typeIntoCell(window.SG3, 2, 1, QStringLiteral("0,5"));
        // A very small moment of inertia is still positive and passes, so the refusal below
        // concerns the modulus alone.
        typeIntoCell(window.SG3, 2, 2, QStringLiteral("1E-12"));
        typeIntoCell(window.SG3, 2, 3, QStringLiteral("0"));
        window.btnAssignJ->click();
        EXPECT_EQ(platform.messages,
                  QStringList{"2-й тип жесткости:\r\nВеличина не должна быть меньшей или равной "
                              "нулю\r\n(строка 2, столбец «Модуль упругости, \u0415»)"});
        // Just the refused cell is typed again; the other two must have kept their text through
        // the failed save.
        typeIntoCell(window.SG3, 2, 3, QStringLiteral("2,1E11"));
        window.btnAssignJ->click();
        return window.result();
    });
    EXPECT_TRUE(window.showModally());
    // Here the column comes first: column 3, row 2. The text stays as it was typed.
    EXPECT_EQ(window.grid().cell(3, 2), "2,1E11");
}

} // namespace
