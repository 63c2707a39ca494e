/*
 * Drives a SupportTableWindow through its buttons and cells against a scripted platform, and
 * compares what ends up in the grid, the model and the messages. The fixture sets up four nodes
 * and two supports, then fills the window from that model. A modal showing runs the lambda queued
 * in platform.modalScripts, so the script has to be pushed before showModally() is called.
 */
#include "editing/supportwindow.h"
#include "platform/scriptedplatform.h"
#include "windowhelpers.h"

#include <gtest/gtest.h>

#include <numbers>

using namespace strovik;

namespace {

class SupportWindowTest : public ::testing::Test {
protected:
    SupportWindowTest() {
        // Makes 4 the highest node number, which is why the 5 typed in a later test is refused.
        model.NUzl = 4;
        model.NOpor = 2;
        model.NArOpor = 2;
        // Each entry is node, X, Y, angle. Node 4 is held at 0 in Y and turned by pi/4 radians,
        // which the grid shows as 45 degrees.
        model.arOpor = {{1, 0, 0, kNotPrescribed},
                        {4, kNotPrescribed, 0, std::numbers::pi_v<Real> / 4}};
        window.fill(false);
    }
    // The comma locale is what lets a typed "-0,5" be read as a number.
    UserLocale locale{kCommaLocale};
    ScriptedPlatform platform;
    Model model;
    SupportTableWindow window{platform, model};
};

TEST_F(SupportWindowTest, LooksAsDescribed) {
    EXPECT_EQ(window.objectName(), QStringLiteral("frmOpor"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("   Опоры (заданные узловые перемещения)"));
    EXPECT_EQ(window.size(), QSize(533, 393));
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    EXPECT_EQ(window.SG4->geometry(), QRect(8, 8, 521, 313));
    expectButtons({{window.btnClearOpor, "btnClearOpor", "Очистить"},
                   {window.btnResetOpor, "btnResetOpor", "Восстановить значения"},
                   {window.btnAssignPerem, "btnAssignPerem", "Сохранить"},
                   {window.btnAddOpora, "btnAddOpora", "Добавить узел опорн."},
                   {window.btnDelOpora, "btnDelOpora", "Удалить выделенный опорный узел"},
                   {window.btnEscPerem, "btnEscPerem", "Выход"}});
    platform.modalScripts.push_back([this](QDialog &) {
        EXPECT_EQ(headerTitles(window.SG4),
                  (QStringList{" № узла", " по оси \u0425 (гориз.)", " по оси Y (верт.)",
                               " Угол поворота (град.)"}));
        EXPECT_EQ(columnWidths(window.SG4), (std::vector<int>{75, 120, 120, 160}));
        EXPECT_EQ(cellText(window.SG4, 2, 3), QStringLiteral(" 45"));
        // No fixed column: the node cell is edited like the others.
        EXPECT_TRUE(window.SG4->model()->flags(window.SG4->model()->index(0, 0)) &
                    Qt::ItemIsEditable);
        saveLook(window, "frmOpor");
        window.btnEscPerem->click();
        return window.result();
    });
    EXPECT_FALSE(window.showModally());
}

TEST_F(SupportWindowTest, TypedRowIsCheckedOnSaveAndSetsNPer) {
    platform.modalScripts.push_back([this](QDialog &) {
        window.show();
        window.btnAddOpora->click();
        // The view's model counts data rows from 0, so index 2 is the row that typeIntoCell calls
        // 3.
        EXPECT_EQ(window.SG4->currentIndex(), window.SG4->model()->index(2, 0));
        typeIntoCell(window.SG4, 3, 0, QStringLiteral("5"));
        window.btnAssignPerem->click();
        EXPECT_EQ(platform.messages,
                  QStringList{"3-я опора: неверный номер узла \r\nошибка в 0-й позиции записи "
                              "номера:\r\n5\r\n(строка 3, столбец «№ узла»)"});
        // The refused Save has left the window open, so the same row is corrected and saved again
        // within one showing.
        typeIntoCell(window.SG4, 3, 0, QStringLiteral("2"));
        typeIntoCell(window.SG4, 3, 2, QStringLiteral("-0,5"));
        window.btnAssignPerem->click();
        return window.result();
    });
    EXPECT_TRUE(window.showModally());
    // Node 1 gives X and Y, node 4 gives Y and the angle, node 2 only the typed Y: 2 + 2 + 1 = 5.
    EXPECT_EQ(model.NPer, 5);
}

TEST_F(SupportWindowTest, DeleteMovesTheLastRowIntoTheCursorRow) {
    // The count includes the title row, so 3 means two data rows.
    window.grid().setRowCount(3);
    window.showGrid();
    window.SG4->setCurrentIndex(window.SG4->model()->index(0, 2));
    window.btnDelOpora->click();
    EXPECT_EQ(window.SG4->model()->rowCount(), 1);
    // Node 1's row was deleted, and node 4's, the last, now stands in its place.
    EXPECT_EQ(cellText(window.SG4, 1, 0), QStringLiteral("4"));
}

} // namespace
