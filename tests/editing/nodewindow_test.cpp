/*
 * Tests the node table window as a user meets it: its fixed layout, the check made on saving, and
 * the buttons that change the table. Tests that need the modal state queue a script before calling
 * showModally; the script clicks and types, and its result decides what showModally returns. Two
 * row numberings meet here. window.grid(), cellText and typeIntoCell count the title row as 0,
 * whereas the Qt model behind SG1 has data rows alone, so grid row 2 is model row 1.
 */
#include "editing/nodewindow.h"
#include "platform/helpcontext.h"
#include "platform/scriptedplatform.h"
#include "windowhelpers.h"

#include <QLineEdit>

#include <gtest/gtest.h>

using namespace strovik;

namespace {

class NodeWindowTest : public ::testing::Test {
protected:
    // The window is built before the model gets its nodes, so the fill has to come after the lists
    // are set. Index 4 of the loads is the vertical force of node 2, as 3 * 1 + 1 = 4.
    NodeWindowTest() {
        model.NUzl = 2;
        model.X = {0, 3};
        model.Y = {0, 0};
        model.Nagr = {0, 0, 0, 0, -10, 0};
        window.fill(false);
    }
    // The comma locale is declared first and so is in force when the window is constructed.
    UserLocale locale{kCommaLocale};
    ScriptedPlatform platform;
    Model model;
    NodeTableWindow window{platform, model};
};

TEST_F(NodeWindowTest, LooksAsDescribed) {
    EXPECT_EQ(window.objectName(), QStringLiteral("frmUzli"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("  Характеристики узлов"));
    EXPECT_EQ(window.size(), QSize(526, 470));
    EXPECT_EQ(window.minimumSize(), window.maximumSize()); // fixed border
    EXPECT_EQ(helpContextOf(&window), 12);
    EXPECT_EQ(window.palette().color(QPalette::Window), QColor(153, 221, 255));
    EXPECT_EQ(window.font().family(), QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(window.font().pixelSize(), 13);
    EXPECT_EQ(window.SG1->geometry(), QRect(8, 8, 513, 289));
    EXPECT_EQ(window.Label1->geometry(), QRect(8, 304, 497, 49));
    EXPECT_EQ(window.Label1->text(),
              QStringLiteral("Правила знаков + - :       коорд. \u0425 и сила горизонтальная + => "
                             "вправо,                 коорд. Y и сила вертикальная + => вверх,  "
                             "поворот и момент + => против часовой стрелки."));
    EXPECT_EQ(window.Label2->geometry(), QRect(8, 360, 505, 41));
    EXPECT_EQ(window.Label2->text(),
              QStringLiteral("Прежде чем удалять узел:   уберите его из таблицы опор и таблицы "
                             "элементов (замените другим или удалите - опору или элемент )."));
    EXPECT_EQ(window.Label2->palette().color(QPalette::WindowText), QColor(153, 0, 0));
    expectButtons({{window.btnClear, "btnClear", "Очистить"},
                   {window.btnReset, "btnReset", "Восстановить исходные"},
                   {window.btnAssign, "btnAssign", "Сохранить"},
                   {window.btnAddUzel, "btnAddUzel", "Добавить узел"},
                   {window.btnDelUzel, "btnDelUzel", "Удалить последний узел"},
                   {window.btnCancel, "btnCancel", "Выход"}});
    // Upper row: Clear, Reset, Save; lower row: Add, Delete, Exit.
    EXPECT_LT(window.btnClear->y(), window.btnAddUzel->y());
    EXPECT_EQ(window.btnAssign->y(), window.btnClear->y());
    EXPECT_EQ(window.btnCancel->y(), window.btnAddUzel->y());

    platform.modalScripts.push_back([this](QDialog &) {
        EXPECT_EQ(headerTitles(window.SG1),
                  (QStringList{" № узла", " коорд.\u0425", " коорд.Y", " Сила гориз",
                               " Сила вертик", " Момент"}));
        // The columns add up to 480 pixels, which leaves 33 of the grid's 513.
        EXPECT_EQ(columnWidths(window.SG1), (std::vector<int>{70, 70, 70, 90, 100, 80}));
        EXPECT_EQ(window.SG1->verticalHeader()->defaultSectionSize(), 24);
        // Two nodes make two model rows; the titles belong to the header and are not counted.
        EXPECT_EQ(window.SG1->model()->rowCount(), 2);
        EXPECT_EQ(cellText(window.SG1, 2, 4), QStringLiteral("-10"));
        // The node number in column 0 is locked, while the coordinate beside it can be edited.
        EXPECT_FALSE(window.SG1->model()->flags(window.SG1->model()->index(0, 0)) &
                     Qt::ItemIsEditable);
        EXPECT_TRUE(window.SG1->model()->flags(window.SG1->model()->index(0, 1)) &
                    Qt::ItemIsEditable);
        saveLook(window, "frmUzli");
        window.btnCancel->click();
        return window.result();
    });
    EXPECT_FALSE(window.showModally());
    EXPECT_EQ(platform.modalWindows, QStringList{"frmUzli"});
}

TEST_F(NodeWindowTest, TypedCellIsCheckedWithTheUsersSeparatorOnSave) {
    // The script must be queued before showModally is called at the end of the test, since that
    // call is what runs it.
    platform.modalScripts.push_back([this](QDialog &) {
        window.show();
        typeIntoCell(window.SG1, 2, 2, QStringLiteral("1,5.")); // two separators
        window.btnAssign->click();
        // This is a single message: the check's own text followed by the place, with the row and
        // the column title.
        const QStringList told = {"Ошибка в данных 2-го узла\r\n1,5. не является правильной "
                                  "записью числа\r\n(строка 2, столбец «коорд.Y»)"};
        EXPECT_EQ(platform.messages, told);
        // The bad cell keeps what was typed and is open for editing; a second save tells again.
        EXPECT_EQ(window.grid().cell(2, 2), "1,5.");
        // Grid row 2 is model row 1; the column number is the same in both.
        EXPECT_EQ(window.SG1->currentIndex(), window.SG1->model()->index(1, 2));
        auto *editor = qobject_cast<QLineEdit *>(window.SG1->indexWidget(window.SG1->currentIndex()));
        // The cast gives null both when no editor is open and when the widget is of another type.
        // An ASSERT cannot be used in a lambda that returns a value, so the failure is recorded
        // here and the block below is skipped.
        EXPECT_NE(editor, nullptr);
        if (editor) {
            EXPECT_EQ(editor->text(), "1,5.");
            EXPECT_EQ(editor->selectedText(), "1,5.");
        }
        window.btnAssign->click();
        // The platform's messages pile up over the script, so the second refusal appears after the
        // first.
        EXPECT_EQ(platform.messages, told + told);
        EXPECT_TRUE(window.isVisible()); // stays open
        typeIntoCell(window.SG1, 2, 2, QStringLiteral("2.25")); // a point beside the comma
        typeIntoCell(window.SG1, 2, 1, QStringLiteral("4,5"));
        window.btnAssign->click();
        return window.result();
    });
    EXPECT_TRUE(window.showModally());
    // grid().cell takes the column first and then the row, the reverse of typeIntoCell: this is
    // the 4,5 typed at row 2, column 1.
    EXPECT_EQ(window.grid().cell(1, 2), "4,5");
    // An accepted number keeps its spelling; the point is not rewritten as the user's comma.
    EXPECT_EQ(window.grid().cell(2, 2), "2.25");
}

TEST_F(NodeWindowTest, ButtonsAddDeleteClearAndReset) {
    // This test never calls showModally, so it sets the count itself: the titles and two nodes.
    window.grid().setRowCount(3);
    // The handler is called directly here, while the other buttons are worked through click().
    window.btnAddUzelClick();
    EXPECT_EQ(window.SG1->model()->rowCount(), 3);
    EXPECT_EQ(cellText(window.SG1, 3, 0), QStringLiteral("3"));
    // Model row 2 is grid row 3, the new node, with the cursor on its X.
    EXPECT_EQ(window.SG1->currentIndex(), window.SG1->model()->index(2, 1));
    window.btnClear->click();
    EXPECT_EQ(cellText(window.SG1, 2, 1), QStringLiteral(" ?"));
    window.btnReset->click();
    EXPECT_EQ(cellText(window.SG1, 2, 1), QStringLiteral("3"));
    window.btnDelUzel->click();
    EXPECT_EQ(window.SG1->model()->rowCount(), 2);
    // Two rows are shown, so the first two clicks bring the count to 1 and 0, and the third finds
    // nothing left to delete.
    window.btnDelUzel->click();
    window.btnDelUzel->click();
    window.btnDelUzel->click();
    EXPECT_EQ(window.SG1->model()->rowCount(), 0);
    EXPECT_EQ(headerTitles(window.SG1).at(1), QStringLiteral(" коорд.\u0425")); // titles stay
}

} // namespace
