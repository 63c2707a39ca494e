/*
 * Drives the distributed-load table window from the outside, once for its look and once for typing
 * a row and saving it. Each test queues a script in platform.modalScripts and then calls
 * showModally; the script works the window through its buttons and cells and hands back
 * window.result(). The tests expect false from showModally after Exit and true after an accepted
 * save. Refused input is read from platform.messages.
 */
#include "editing/loadwindow.h"
#include "platform/scriptedplatform.h"
#include "windowhelpers.h"

#include <gtest/gtest.h>

using namespace strovik;

namespace {

class LoadWindowTest : public ::testing::Test {
protected:
    // The members are built before this body runs, so the window is constructed over a model that
    // is still empty. The look test later finds -1,5 in column 1, so the window takes the model's
    // values after that point, from the last member of this record.
    LoadWindowTest() {
        model.NElem = 3;
        model.NRaspr = 1;
        model.Rasp = {{2, 0, -1.5L}};
    }
    // Members are constructed in the order they are declared, so the comma locale, the platform
    // and the model exist before the window that uses them, and outlive it on destruction.
    UserLocale locale{kCommaLocale};
    ScriptedPlatform platform;
    Model model;
    LoadTableWindow window{platform, model};
};

TEST_F(LoadWindowTest, LooksAsDescribed) {
    EXPECT_EQ(window.objectName(), QStringLiteral("frmRaspred"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("   Распределенная нагрузка"));
    EXPECT_NE(window.minimumSize(), window.maximumSize()); // resizable
    EXPECT_EQ(window.SG5->pos(), QPoint(8, 8));
    EXPECT_GE(window.SG5->width(), 489);
    EXPECT_EQ(window.SG5->height(), 265);
    expectButtons({{window.btnClearRaspr, "btnClearRaspr", "Очистить"},
                   {window.btnResetRaspr, "btnResetRaspr", "Восстановить исходные"},
                   {window.btnRaspredOK, "btnRaspredOK", "Сохранить"},
                   {window.btnAddRaspr, "btnAddRaspr", "Добавить нагрузку"},
                   {window.btnDelRaspr, "btnDelRaspr", "Удалить выделенную нагрузку"},
                   {window.btnRaspredEsc, "btnRaspredEsc", "Выход"}});
    platform.modalScripts.push_back([this](QDialog &) {
        EXPECT_EQ(headerTitles(window.SG5), (QStringList{" № элемента", " Нагрузка поперечная, Qy",
                                                         " Нагрузка продольная, Qx"}));
        // The widths drawn are the least; a title that needs more under the font gets it, and the
        // grid grows to hold the columns.
        const std::vector<int> drawn = {90, 180, 180};
        const std::vector<int> widths = columnWidths(window.SG5);
        for (std::size_t c = 0; c < drawn.size(); ++c)
            EXPECT_GE(widths.at(c), drawn[c]) << c;
        // QRect::right() is x + width - 1. A grid at x 8 with the least width of 489 ends at pixel
        // 496, so the window must then be at least 497 wide.
        EXPECT_LE(window.SG5->geometry().right(), window.width() - 1);
        EXPECT_EQ(cellText(window.SG5, 1, 1), QStringLiteral("-1,5"));
        saveLook(window, "frmRaspred");
        window.btnRaspredEsc->click();
        return window.result();
    });
    EXPECT_FALSE(window.showModally());
}

TEST_F(LoadWindowTest, TypedRowIsCheckedOnSave) {
    platform.modalScripts.push_back([this](QDialog &) {
        window.show();
        window.btnAddRaspr->click();
        // Cells are addressed by row, then column. Row 0 holds the titles and row 1 the model's
        // load, so the added load is row 2.
        typeIntoCell(window.SG5, 2, 0, QStringLiteral("3"));
        window.btnRaspredOK->click();
        EXPECT_EQ(platform.messages,
                  QStringList{"Нагрузка отсутствует !!!\r\n(строка 2, столбец «Нагрузка "
                              "поперечная, Qy»)"});
        // Only Qx is filled in, and Qy stays as it was when the check complained about it. The
        // save now passes, so one load in either column is enough for a row.
        typeIntoCell(window.SG5, 2, 2, QStringLiteral("0,25"));
        window.btnRaspredOK->click();
        return window.result();
    });
    EXPECT_TRUE(window.showModally());
    EXPECT_EQ(window.grid().cell(2, 2), "0,25");
}

} // namespace
