/*
 * Drives the element table's window through its widgets, from the fixed layout to opening,
 * editing, saving and leaving. A test queues a script on the platform before calling showModally,
 * and the script plays the user while the window is open. The window works on the fixture's model,
 * and messages it raises are collected by the platform, where the test reads them.
 */
#include "editing/elementwindow.h"
#include "platform/scriptedplatform.h"
#include "windowhelpers.h"

#include <gtest/gtest.h>

using namespace strovik;

namespace {

class ElementWindowTest : public ::testing::Test {
protected:
    ElementWindowTest() {
        // The window member is already built when this body runs, so the values set here reach it
        // only when it opens. Nodes and stiffness types both end at 3, which makes 4 the first
        // number refused.
        model.NUzl = 3;
        model.X = {0, 3, 6};
        model.Y = {0, 0, 0};
        model.NJestk = 3;
        model.NElem = 1;
        model.NI = {1};
        model.NJ = {2};
        model.TipElem = {1};
        model.TipJestk = {1};
    }
    UserLocale locale{kPointLocale};
    ScriptedPlatform platform;
    Model model;
    // Declared last, so the platform and model it is given exist before it and are destroyed after
    // it.
    ElementTableWindow window{platform, model};
};

TEST_F(ElementWindowTest, LooksAsDescribed) {
    EXPECT_EQ(window.objectName(), QStringLiteral("frmElem"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("  Характеристики элементов"));
    // Drawn 844 x 373 and grown to the right where the font's texts need more room.
    EXPECT_GE(window.width(), 844);
    EXPECT_EQ(window.height(), 373);
    // Equal minimum and maximum sizes mean the user cannot resize the window.
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    EXPECT_EQ(window.SG2->pos(), QPoint(8, 48));
    EXPECT_EQ(window.SG2->height(), 265);
    // QRect::right() is the last pixel inside the rectangle, so width - 4 leaves three free pixels
    // beside the grid.
    EXPECT_EQ(window.SG2->geometry().right(), window.width() - 4);
    // These are the texts before the first opening: Label3 still ends without its upper limit,
    // which is added from NJestk when the window opens.
    const std::vector<std::tuple<QLabel *, QPoint, const char *, int, QColor>> labels = {
        {window.Label1,
         {16, 0},
         "Внимание !  Все узлы и типы жесткости, на которые ссылается эта таблица должны  быть "
         "описаны (ранее).",
         16,
         QColor(153, 0, 0)},
        {window.Label2, {16, 24}, "Тип элемента: от 1 до 3.", 16, QColor(153, 0, 0)},
        {window.Label3, {248, 24}, "Тип жесткости элемента: от 1 до ", 16, QColor(153, 0, 0)},
        {window.Label4,
         {8, 320},
         "Прежде чем удалять элемент из этой таблицы: удалите его (если есть) из таблицы "
         "распределенных нагрузок.",
         15,
         QColor(136, 0, 0)}};
    for (const auto &[label, position, text, pixels, colour] : labels) {
        SCOPED_TRACE(text);
        EXPECT_EQ(label->pos(), position);
        EXPECT_EQ(label->text(), QString::fromUtf8(text));
        EXPECT_EQ(label->font().family(), QStringLiteral("Tahoma"));
        EXPECT_EQ(label->font().pixelSize(), pixels);
        EXPECT_EQ(label->palette().color(QPalette::WindowText), colour);
    }
    EXPECT_EQ(window.Label4->width(), window.SG2->width());
    expectButtons({{window.btnClear2, "btnClear2", "Очистить"},
                   {window.btnReset2, "btnReset2", "Восстановить исходные"},
                   {window.btnAddElem, "btnAddElem", "Добавить элемент"},
                   {window.btnDelElem, "btnDelElem", "Удалить последний элемент"},
                   {window.btnAssign2, "btnAssign2", "Сохранить"},
                   {window.btnExit2, "btnExit2", "Выход"}});

    // Typed texts in the model's rows are replaced at the next opening.
    window.grid().setRowCount(2);
    window.grid().setCell(1, 1, "typed");
    // The script must be queued before showModally, since it runs inside that call; its return
    // value becomes the dialog's result.
    platform.modalScripts.push_back([this](QDialog &) {
        EXPECT_EQ(window.Label3->text(), QStringLiteral("Тип жесткости элемента: от 1 до 3"));
        EXPECT_EQ(
            headerTitles(window.SG2),
            (QStringList{" № элемента", " № узла, где начало координат", " № другого узла элемента",
                         " Тип элемента", " Тип жесткости сечения"}));
        // The widths drawn are the least; a title that needs more under the font gets it.
        const std::vector<int> drawn = {100, 220, 190, 110, 170};
        const std::vector<int> widths = columnWidths(window.SG2);
        for (std::size_t c = 0; c < drawn.size(); ++c)
            EXPECT_GE(widths.at(c), drawn[c]) << c;
        EXPECT_EQ(cellText(window.SG2, 1, 1), QStringLiteral(" 1"));
        window.btnAddElem->click();
        saveLook(window, "frmElem");
        window.btnExit2->click();
        return window.result();
    });
    // Leaving by the exit button gives false even though a row was added.
    EXPECT_FALSE(window.showModally());
}

TEST_F(ElementWindowTest, TypedRowIsCheckedAgainstTheSavedModelOnSave) {
    platform.modalScripts.push_back([this](QDialog &) {
        window.show();
        window.btnAddElem->click();
        // The view does not count the title row, so the new element in grid row 2 has view index
        // row 1.
        EXPECT_EQ(window.SG2->currentIndex(), window.SG2->model()->index(1, 1));
        // typeIntoCell takes the row first and counts the title row, unlike the view's index, so 2
        // is the second element.
        typeIntoCell(window.SG2, 2, 1, QStringLiteral("2"));
        typeIntoCell(window.SG2, 2, 2, QStringLiteral("4"));
        typeIntoCell(window.SG2, 2, 3, QStringLiteral("2"));
        typeIntoCell(window.SG2, 2, 4, QStringLiteral("3"));
        window.btnAssign2->click();
        // The window appends a line with the row and column title to the check's own message. A
        // refused save leaves the window open with the typed texts, so only the wrong cell needs
        // retyping.
        EXPECT_EQ(platform.messages,
                  QStringList{"В списке узлов нет № 4\r\n(элемент № 2 )\r\n(строка 2, столбец "
                              "«№ другого узла элемента»)"});
        // Node 3 is the last one in the model and lies 3 away from node 2, so the row now passes
        // both the node and the length check.
        typeIntoCell(window.SG2, 2, 2, QStringLiteral("3"));
        window.btnAssign2->click();
        return window.result();
    });
    EXPECT_TRUE(window.showModally());
    // The text stays as typed after saving, without the leading blank that filling from the model
    // gives.
    EXPECT_EQ(window.grid().cell(2, 2), "3");
    EXPECT_FALSE(window.UdalenElem);
    // The flag is raised by the deletion itself, before any save.
    window.btnDelElem->click();
    EXPECT_TRUE(window.UdalenElem);
}

} // namespace
