/*
 * Drives the grid generator window through its widgets and compares what comes out of it. A test
 * sets field texts, clicks a button and then checks the generated text in Memo1, the messages
 * collected by the ScriptedPlatform, or the bytes written to disk or sent by signal. One fixture
 * builds the window under a comma locale; a second one derives from it and adds a temporary folder
 * and a scripted modal run for the tests that save or close. Answers for the file dialog have to
 * be queued before that run starts, because the clicks happen inside it.
 */
#include "mesh/gridwindow.h"
#include "platform/helpcontext.h"
#include "platform/scriptedplatform.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextDocumentFragment>

#include "support/userlocale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace strovik;

namespace {

// Returns a marker instead of an empty array when the file cannot be opened, so a failed
// comparison tells a file that was never written from one that was written empty.
QByteArray fileBytes(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<missing>";
    return file.readAll();
}

// The window as a user with a comma as decimal separator meets it.
class CommaLocaleGridWindow : public ::testing::Test {
protected:
    // Members are built in declaration order, so the locale is in force before the window writes
    // its initial texts, and it is restored only after the window is gone. Moving it below the
    // window would change texts such as " 0,002".
    UserLocale locale{QLocale(QLocale::Russian, QLocale::Russia)};
    // Has to stand before the window, which receives it in its constructor and reports messages
    // and file questions to it.
    ScriptedPlatform platform;
    GridWindow window{platform};

    // A text that ends in a line break yields one extra empty entry, and an empty text yields a
    // list of one empty string, so a line count here also tells whether the text ends in a line
    // break.
    QStringList memoLines() const { return window.Memo1->toPlainText().split(QLatin1Char('\n')); }
    // Delivers the key straight to the text area and returns once it is handled, so no focus or
    // event loop is needed. The event carries no text, which is enough for keys such as Down and
    // Backspace but would not type a character.
    void pressKey(int key) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(window.Memo1, &press);
    }
};

TEST_F(CommaLocaleGridWindow, StartsWithFieldsLabelsAndInitialTexts) {
    EXPECT_EQ(window.objectName(), QStringLiteral("frmSetka"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("  Генератор сетки для МКЕ. Справка - F1 "));
    EXPECT_EQ(helpContextOf(&window), 2);

    struct Field {
        QLineEdit *edit;
        const char *name, *label, *initial;
    };
    // The "Х" of the X labels is the Cyrillic Ha.
    const std::vector<Field> fields = {
        {window.edbegX, "edbegX", "Начальный \u0425 ", " 0"},
        {window.edbegY, "edbegY", "Начальный Y", " 0"},
        {window.edDX, "edDX", "Шаг узлов по оси \u0425 ", " 3"},
        {window.edDY, "edDY", "Шаг узлов по оси Y", " 3"},
        {window.edNX, "edNX", "Число узлов по оси \u0425 ", " 11"},
        {window.edNY, "edNY", "Число слоев узлов ", " 12"},
        {window.edbegNN, "edbegNN", "Начальный № узла ", " 1"},
        {window.edbegNB, "edbegNB", "Начальный № элем", " 1"},
        {window.edAA, "edAA", "Площадь поп. сечения", " 0,002"},
        {window.edJJ, "edJJ", "Момент инерции J ", " 2E-6"},
        {window.edEE, "edEE", "Модуль E", " 2E8"},
    };
    const QList<QLabel *> labels = window.findChildren<QLabel *>();
    for (const Field &f : fields) {
        SCOPED_TRACE(f.name);
        ASSERT_NE(f.edit, nullptr);
        EXPECT_EQ(f.edit->objectName(), QLatin1String(f.name));
        EXPECT_EQ(f.edit->text(), QString::fromUtf8(f.initial));
        EXPECT_EQ(f.edit->width(), 57);
        // The label is looked up by its buddy rather than by name, so this also proves that each
        // field has a label tied to it.
        const auto label = std::find_if(labels.begin(), labels.end(),
                                        [&f](QLabel *l) { return l->buddy() == f.edit; });
        ASSERT_NE(label, labels.end());
        EXPECT_EQ((*label)->text(), QString::fromUtf8(f.label));
        // Whatever face stands in for the window font, a label shows its whole text and its
        // field stands clear of it, inside the window.
        EXPECT_GE((*label)->width(), (*label)->sizeHint().width());
        EXPECT_LE((*label)->geometry().right(), f.edit->x());
        EXPECT_LE(f.edit->geometry().right(), window.width());
    }

    EXPECT_EQ(window.cbRaskos->text(), QStringLiteral("Включать раскосы"));
    EXPECT_TRUE(window.cbRaskos->isChecked());
    EXPECT_TRUE(window.Memo1->toPlainText().isEmpty());
    EXPECT_FALSE(window.Memo1->isReadOnly());
    EXPECT_EQ(window.Memo1->geometry(), QRect(8, 200, 441, 249));

    const std::vector<std::pair<QPushButton *, const char *>> buttons = {
        {window.btnClear, "Очистить"},
        {window.btnFill, "Заполнить"},
        {window.btnQuit, "Отменить"},
        {window.btnGen, "Сохранить"}};
    // Starts at -1 so that a first button placed at x = 0 still passes the strict comparison
    // below.
    int previousX = -1;
    for (const auto &[button, caption] : buttons) {
        SCOPED_TRACE(caption);
        EXPECT_EQ(button->text(), QString::fromUtf8(caption));
        EXPECT_GT(button->x(), previousX); // left to right in this order
        previousX = button->x();
    }
    // The fields already show 11 and 12, but the values stay 0 until a fill reads them, and the
    // proposed file name is built from those values and not from the field texts.
    EXPECT_EQ(window.values().NX, 0);
    EXPECT_EQ(window.values().NY, 0);
    EXPECT_EQ(window.proposedFileName(), QStringLiteral("Setka0x0.dat"));
}

TEST_F(CommaLocaleGridWindow, FillWithInitialFieldsShowsDefaultGrid) {
    window.btnFill->click();

    EXPECT_TRUE(platform.messages.isEmpty());
    const QStringList lines = memoLines();
    // 6 header lines, 33 restraints, 132 nodes, 341 elements and 341 stiffness lines make 853. A
    // line break at the end of the text would make it 854.
    ASSERT_EQ(lines.size(), 853);
    EXPECT_EQ(lines[0], QStringLiteral(" 11 1  0"));
    EXPECT_EQ(lines[1], QStringLiteral(" Данные генерированы программой \"Сетка\" "));
    // With 11 columns and 12 rows there are 11 * 11 = 121 verticals, 10 * 11 = 110 horizontals and
    // 110 braces. The bottom row gets no horizontals.
    EXPECT_EQ(lines[2], QStringLiteral(" 341"));
    EXPECT_EQ(lines[3], QStringLiteral(" 132"));
    // Three restrained displacements for each of the 11 nodes of the bottom row.
    EXPECT_EQ(lines[5], QStringLiteral(" 33"));
    EXPECT_EQ(lines[6], QStringLiteral(" 1  0 "));
    // Elements start at index 6 + 33 + 132 = 171. The first one joins node 1 to node 12, the node
    // right above it, since a row holds 11 nodes.
    EXPECT_EQ(lines[171], QStringLiteral("     1     12     1   1 "));
    // The output has a decimal point although the field shows " 0,002", and exponents get two
    // digits: "2E-6" becomes "2E-06" and "2E8" becomes "2E08".
    EXPECT_EQ(lines[852], QStringLiteral(" 1 0.002  2E-06  2E08"));
    EXPECT_EQ(window.nodeCount(), 132u);
    EXPECT_EQ(window.elementCount(), 341u);
    EXPECT_EQ(window.proposedFileName(), QStringLiteral("Setka11x12.dat"));
}

TEST_F(CommaLocaleGridWindow, FillHidesTextAreaWhileItIsReplaced) {
    // Records whether the area held the old or the new text when it was hidden and shown again.
    struct Watch : QObject {
        QPlainTextEdit *memo = nullptr;
        QStringList seen;
        // Returns false so that the event still reaches the text area; the filter observes and
        // does not hold back the hiding or showing.
        bool eventFilter(QObject *, QEvent *event) override {
            if (event->type() == QEvent::Hide || event->type() == QEvent::Show)
                seen << QStringLiteral("%1:%2")
                            .arg(event->type() == QEvent::Hide ? "hide" : "show")
                            .arg(memo->toPlainText().left(3));
            return false;
        }
    } watch;
    watch.memo = window.Memo1;
    window.Memo1->setPlainText(QStringLiteral("old"));
    window.show();
    // Installed after show(), otherwise the first Show event of the window would be recorded ahead
    // of the pair that the fill causes.
    window.Memo1->installEventFilter(&watch);

    window.btnFill->click();

    // Each entry keeps the first three characters of the text at that moment. The new text begins
    // with " 11", hence the blank after "show:". Any further hide or show would lengthen the list
    // and fail the test.
    EXPECT_EQ(watch.seen, (QStringList{"hide:old", "show: 11"}));
    EXPECT_TRUE(window.Memo1->isVisible());
}

// The filled area scrolls over all its lines and its keys work line by line, also across the
// places where the area's document starts a new paragraph (every 32 lines).
TEST_F(CommaLocaleGridWindow, FilledAreaScrollsAndEditsLineByLine) {
    window.show();
    window.btnFill->click();
    const QStringList filled = memoLines();
    ASSERT_GT(filled.size(), 100);

    // The range covers every line but those of the last page, at once, before any scrolling.
    const int maximum = window.Memo1->verticalScrollBar()->maximum();
    EXPECT_LE(maximum, filled.size() - 1);
    // For 853 lines the two bounds allow 824 to 852, so a page shows fewer than 30 lines. A range
    // that counted paragraphs of 32 lines would end near 27 and fail here.
    EXPECT_GT(maximum, filled.size() - 30);

    struct Case {
        const char *name;
        int linesDown; // Down presses from the first line; Backspace then joins that line
    };
    const std::vector<Case> cases = {
        {"inside a paragraph", 5}, {"at a paragraph start", 32}, {"beyond one", 40}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        window.Memo1->moveCursor(QTextCursor::Start);
        // Read afresh for each case, because the Backspace of the case before has already joined
        // two lines in the same window.
        QStringList expected = memoLines();
        for (int i = 0; i < c.linesDown; ++i)
            pressKey(Qt::Key_Down);
        // The cursor position counts characters of the document, and each line end is one
        // character there and in the plain text alike. The line breaks to the left of the position
        // therefore give the index of the cursor's line.
        const int position = window.Memo1->textCursor().position();
        EXPECT_EQ(window.Memo1->toPlainText().left(position).count(QLatin1Char('\n')), c.linesDown);
        pressKey(Qt::Key_Backspace);
        // The right side of += is evaluated first, so the line is taken out of the list before it
        // is appended to the one above it. The index must be at least 1 for that line to exist.
        expected[c.linesDown - 1] += expected.takeAt(c.linesDown);
        EXPECT_EQ(memoLines(), expected);
    }
}

// A triple click selects the line under the pointer with its line end, not the whole paragraph
// of the area's document that holds it.
TEST_F(CommaLocaleGridWindow, TripleClickSelectsOneLine) {
    window.show();
    window.btnFill->click();
    const QStringList lines = memoLines();
    // With 32 lines to a paragraph, these are the first and the last line of the first paragraph
    // and a line inside the second.
    for (const int lineIndex : {0, 31, 40}) {
        SCOPED_TRACE(lineIndex);
        QTextCursor at(window.Memo1->document());
        at.setPosition(int(lines.mid(0, lineIndex).join(QLatin1Char('\n')).size()) +
                       (lineIndex > 0 ? 1 : 0) + 3);
        window.Memo1->setTextCursor(at);
        // The cursor rectangle is in viewport coordinates, so the line has to be scrolled into
        // view before its centre can serve as a click point.
        window.Memo1->ensureCursorVisible();
        const QPoint point = window.Memo1->cursorRect().center();
        QWidget *viewport = window.Memo1->viewport();
        // Qt has no triple click event. The text area recognises one as a press that follows a
        // double click soon after and at nearly the same point, which is why the same point is
        // used throughout.
        for (const QEvent::Type type :
             {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
              QEvent::MouseButtonRelease, QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            // A release reports no button as still held, while a press and a double click report
            // the left one, as real mouse input does.
            QMouseEvent event(
                type, QPointF(point), QPointF(viewport->mapToGlobal(point)), Qt::LeftButton,
                type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(viewport, &event);
        }
        EXPECT_EQ(window.Memo1->textCursor().selection().toPlainText(), lines[lineIndex] + "\n");
    }
}

TEST_F(CommaLocaleGridWindow, FillStopsAtFirstBadFieldAndKeepsText) {
    struct Case {
        const char *name;
        // A pointer to member rather than a widget, because each case applies its text to a window
        // of its own that does not exist yet when the table is built.
        QLineEdit *GridWindow::*field;
        QString text;
        QString message;
    };
    const QString longText(10000, QChar('7'));
    // QString stores its length, so the text stays three characters long with the NUL in the
    // middle, and the message is expected to quote it whole.
    const QString withNul = QStringLiteral("1") + QChar(0) + QStringLiteral("2");
    // The message shows which check refused the text. Unreadable numbers are quoted, while values
    // that can be read fail a later rule: " 1" passes with its leading blank and is then below 2,
    // and "1e-400" is read as 0 and then refused, whereas "1E400" is not accepted as a number. The
    // node range follows from the 132 default nodes: 65535 + 131 = 65666 and -5 + 131 = 126.
    const std::vector<Case> cases = {
        {"node number not whole", &GridWindow::edbegNN, " 1.0",
         "' 1.0' is not a valid integer value"},
        {"unused element number not whole", &GridWindow::edbegNB, "один",
         "'один' is not a valid integer value"},
        {"NX with trailing blank", &GridWindow::edNX, " 11 ",
         "' 11 ' is not a valid integer value"},
        {"NX below 2", &GridWindow::edNX, " 1", " Не меньше 2"},
        {"NY below 2", &GridWindow::edNY, "-3", " Не меньше 2"},
        {"NY empty", &GridWindow::edNY, "", "'' is not a valid integer value"},
        {"X0 not a number", &GridWindow::edbegX, "x", "'x' is not a valid floating point value"},
        {"area with two separators", &GridWindow::edAA, " 0,0.2",
         "' 0,0.2' is not a valid floating point value"},
        {"modulus beyond 64-bit floats", &GridWindow::edEE, "1E400",
         "'1E400' is not a valid floating point value"},
        // Hostile texts, each with the message its field's rule gives.
        {"NX blanks only", &GridWindow::edNX, "   ", "'   ' is not a valid integer value"},
        {"NX of 10 000 digits", &GridWindow::edNX, longText,
         "'" + longText + "' is not a valid integer value"},
        {"NX with NUL", &GridWindow::edNX, withNul,
         "'" + withNul + "' is not a valid integer value"},
        {"NX with a tab", &GridWindow::edNX, "1\t2", "'1\t2' is not a valid integer value"},
        {"NX in Arabic-Indic digits", &GridWindow::edNX, QString::fromUtf8("\u0661\u0662"),
         QString::fromUtf8("'\u0661\u0662' is not a valid integer value")},
        {"NX of -0", &GridWindow::edNX, "-0", " Не меньше 2"},
        {"NY in hexadecimal is read, then below 2", &GridWindow::edNY, "$1", " Не меньше 2"},
        {"X0 empty", &GridWindow::edbegX, "", "'' is not a valid floating point value"},
        {"DX blanks only", &GridWindow::edDX, "  ", "'  ' is not a valid floating point value"},
        {"DX of 10 000 characters", &GridWindow::edDX, QString(10000, QChar('x')),
         "'" + QString(10000, QChar('x')) + "' is not a valid floating point value"},
        {"DX with NUL", &GridWindow::edDX, withNul,
         "'" + withNul + "' is not a valid floating point value"},
        {"DX in full-width digits", &GridWindow::edDX, QString::fromUtf8("\uff13"),
         QString::fromUtf8("'\uff13' is not a valid floating point value")},
        {"DY of 1e99999", &GridWindow::edDY, "1e99999",
         "'1e99999' is not a valid floating point value"},
        {"DY in hexadecimal", &GridWindow::edDY, "0x10",
         "'0x10' is not a valid floating point value"},
        {"DY with both separators", &GridWindow::edDY, "1.5,5",
         "'1.5,5' is not a valid floating point value"},
        // Each field is a number, but the grid would not read back: 11 columns 1e308 apart
        // reach 1e309.
        {"columns beyond the float range", &GridWindow::edDX, "1e308",
         QString::fromUtf8("Координаты узлов сетки не помещаются в файл данных (допускается не "
                           "более 1.7976931E308 по модулю). Уменьшите начальные координаты или "
                           "шаги узлов.")},
        // Each field is a number, but the grid would be no usable model.
        {"first node number too large", &GridWindow::edbegNN, "65535",
         QString::fromUtf8("Номера узлов сетки должны быть от 1 до 65535, а получаются узлы "
                           "65535 - 65666. Измените начальный № узла.")},
        {"first node number below 1", &GridWindow::edbegNN, "-5",
         QString::fromUtf8("Номера узлов сетки должны быть от 1 до 65535, а получаются узлы "
                           "-5 - 126. Измените начальный № узла.")},
        {"a step of 0", &GridWindow::edDX, "0",
         QString::fromUtf8("Шаг узлов по оси Х не может быть равен 0: стержни вышли бы нулевой "
                           "длины.")},
        {"J that reads as 0", &GridWindow::edJJ, "1e-400",
         QString::fromUtf8("Момент инерции J должен быть больше 0, а читается как 0.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new platform and window for each case keep messages and previously read values from
        // leaking into the next one; only the locale of the fixture is shared.
        ScriptedPlatform scripted;
        GridWindow fresh(scripted);
        fresh.Memo1->setPlainText(QStringLiteral("прежний текст"));
        (fresh.*c.field)->setText(c.text);

        fresh.btnFill->click();

        // Compares the whole list, so a second message after the first bad field would fail too.
        EXPECT_EQ(scripted.messages, QStringList{c.message});
        EXPECT_EQ(fresh.Memo1->toPlainText(), QStringLiteral("прежний текст"));
        EXPECT_EQ(fresh.nodeCount(), 0u);
    }
}

TEST_F(CommaLocaleGridWindow, APointIsReadBesideTheComma) {
    window.edDX->setText(QStringLiteral("1,5"));
    window.edAA->setText(QStringLiteral("0,002"));
    window.btnFill->click();
    const QString withCommas = window.Memo1->toPlainText();
    window.edDX->setText(QStringLiteral("1.5")); // as pasted from a project file
    window.edAA->setText(QStringLiteral(" 0.002"));
    window.btnFill->click();
    // Needed for the comparison below to mean anything: a refused second fill would leave the
    // first text in place and the two would match anyway.
    EXPECT_TRUE(platform.messages.isEmpty()) << platform.messages.join('|').toStdString();
    EXPECT_EQ(window.Memo1->toPlainText(), withCommas);
}

TEST_F(CommaLocaleGridWindow, NxAndNyAreKeptAsSoonAsRead) {
    window.btnFill->click(); // 11 x 12
    window.edNX->setText(QStringLiteral(" 1"));
    window.btnFill->click();
    EXPECT_EQ(platform.messages, QStringList{QStringLiteral(" Не меньше 2")});
    // The refused 1 has replaced the 11 from the first fill, so the proposed name can describe a
    // grid other than the one in the text area.
    EXPECT_EQ(window.proposedFileName(), QStringLiteral("Setka1x12.dat"));
    EXPECT_EQ(memoLines().size(), 853); // the 11 x 12 text stays

    window.edNX->setText(QStringLiteral("4"));
    window.edNY->setText(QStringLiteral("5"));
    // The step is refused after both counts have been read, so 4 and 5 are kept although no grid
    // is generated.
    window.edDY->setText(QStringLiteral("три"));
    window.btnFill->click();
    EXPECT_EQ(platform.messages.last(),
              QStringLiteral("'три' is not a valid floating point value"));
    EXPECT_EQ(window.proposedFileName(), QStringLiteral("Setka4x5.dat"));
    EXPECT_EQ(memoLines().size(), 853);
}

TEST_F(CommaLocaleGridWindow, RefusesGridTooLargeForProjectFile) {
    window.Memo1->setPlainText(QStringLiteral("прежний текст"));
    // 149 * 148 verticals plus 148 * 148 horizontals and as many braces make 65860 elements, above
    // 65535, while the 22201 nodes and 3 * 149 = 447 restraints would fit. A 148 x 148 grid has
    // 64974 elements and stays below the limit.
    window.edNX->setText(QStringLiteral("149"));
    window.edNY->setText(QStringLiteral("149"));

    window.btnFill->click();

    EXPECT_EQ(platform.messages,
              QStringList{QStringLiteral(
                  "Сетка не помещается в файл данных: узлов 22201, элементов 65860, закрепленных "
                  "перемещений 447 (допускается не более 65535).")});
    EXPECT_EQ(window.Memo1->toPlainText(), QStringLiteral("прежний текст"));
}

TEST_F(CommaLocaleGridWindow, FillWithoutBracesAndFromNodeFive) {
    window.edNX->setText(QStringLiteral("2"));
    window.edNY->setText(QStringLiteral("2"));
    window.edbegNN->setText(QStringLiteral("5"));
    window.cbRaskos->setChecked(false);

    window.btnFill->click();

    // Numbering from node 5 shifts the restraints to 3 * (5 - 1) + 1 = 13 up to 18 and the element
    // ends to 5 - 8, while the coordinates still start at 0. Without the brace three elements
    // remain: two verticals and the top horizontal. Each of them has its own stiffness line at the
    // end.
    EXPECT_EQ(memoLines(), (QStringList{" 2 1  0",
                                        " Данные генерированы программой \"Сетка\" ",
                                        " 3",
                                        " 4",
                                        " 1 ",
                                        " 6",
                                        " 13  0 ",
                                        " 14  0 ",
                                        " 15  0 ",
                                        " 16  0 ",
                                        " 17  0 ",
                                        " 18  0 ",
                                        "  0  0  0   0   0 ",
                                        "  3  0  0   0   0 ",
                                        "  0  3  0   0   0 ",
                                        "  3  3  0   0   0 ",
                                        "     5      7     1   1 ",
                                        "     6      8     1   1 ",
                                        "     7      8     1   1 ",
                                        " 1 0.002  2E-06  2E08",
                                        " 1 0.002  2E-06  2E08",
                                        " 1 0.002  2E-06  2E08"}));
}

TEST(PointLocaleGridWindow, ShowsAreaWithPointAndFillsWithIt) {
    // Set before the window is built, since the initial area text is expected with the separator
    // of this locale.
    UserLocale locale(QLocale::c());
    ScriptedPlatform platform;
    GridWindow window(platform);
    EXPECT_EQ(window.edAA->text(), QStringLiteral(" 0.002"));

    window.edJJ->setText(QStringLiteral(" 2.5E-6"));
    window.btnFill->click();

    EXPECT_TRUE(platform.messages.isEmpty());
    // The leading line break makes the match cover the whole last line and not just its tail.
    EXPECT_TRUE(window.Memo1->toPlainText().endsWith(QStringLiteral("\n 1 0.002  2.5E-06  2E08")));
}

// Save, Clear and Cancel, run as the main window runs the window: modally.
class GridWindowSaving : public CommaLocaleGridWindow {
protected:
    // Removed with its contents when the fixture is destroyed, so saved files do not pass from one
    // test to another.
    QTemporaryDir dir;

    // Queues the actions as the script for the next modal run, starts that run and returns its
    // result. The actions must click a button that closes the window if the test is to check how
    // it was closed.
    int runWith(std::function<void(GridWindow &)> actions) {
        // The window is captured by reference because the test inspects the same object
        // afterwards; the actions are copied, so the script does not depend on the caller's
        // function object.
        platform.modalScripts.push_back([&window = window, actions](QDialog &dialog) {
            EXPECT_EQ(&dialog, &window);
            actions(window);
            return dialog.result();
        });
        return platform.runModal(window);
    }
};

TEST_F(GridWindowSaving, SaveProposesNameAndWritesTextAsEdited) {
    const QString target = dir.filePath(QStringLiteral("моя сетка.dat"));
    // Queued before the run, because the save dialog asks for its answer while the script is
    // clicking.
    platform.fileAnswers.push_back(target);

    const int result = runWith([](GridWindow &w) {
        w.btnFill->click();
        w.Memo1->setPlainText(QStringLiteral(" 2 1  0\n Своя рама\n"));
        w.btnGen->click();
    });

    EXPECT_EQ(result, QDialog::Accepted);
    ASSERT_EQ(platform.fileDialogs.size(), 1u);
    const ScriptedPlatform::FileQuestion &asked = platform.fileDialogs[0];
    EXPECT_TRUE(asked.save);
    // The name follows the 11 x 12 fill, although the text was replaced by hand before saving.
    EXPECT_EQ(asked.options.proposedName, QStringLiteral("Setka11x12.dat"));
    EXPECT_EQ(asked.options.filter, QStringLiteral("Файлы данных|*.dat|Все файлы|*.*"));
    EXPECT_TRUE(asked.options.initialDir.endsWith(QStringLiteral("/DATA")));
    EXPECT_TRUE(asked.options.defaultSuffix.isEmpty());
    // "Своя рама" in Windows-1251.
    EXPECT_EQ(fileBytes(target), QByteArray(" 2 1  0\r\n \xD1\xE2\xEE\xFF \xF0\xE0\xEC\xE0\r\n"));
    EXPECT_TRUE(platform.messages.isEmpty());
}

// "В модель" hands on the bytes Save would write and closes the window; a character the file
// cannot hold is refused with its line, and the window stays.
TEST_F(GridWindowSaving, ToTheModelHandsOnTheFileBytes) {
    QList<QByteArray> handed;
    // The slot appends to a local list, so the signal must not be emitted after the test body has
    // ended.
    QObject::connect(&window, &GridWindow::modelTextChosen,
                     [&](const QByteArray &bytes) { handed << bytes; });
    EXPECT_EQ(window.btnModel->text(), QStringLiteral("В модель"));
    EXPECT_LE(window.btnModel->geometry().bottom(), window.Memo1->y());
    EXPECT_GE(window.btnModel->y(), window.cbRaskos->geometry().bottom());

    int result = runWith([](GridWindow &w) {
        w.Memo1->setPlainText(QStringLiteral(" 2 1  0\n Своя рама\n"));
        w.btnModel->click();
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(handed,
              QList<QByteArray>{QByteArray(" 2 1  0\r\n \xD1\xE2\xEE\xFF \xF0\xE0\xEC\xE0\r\n")});

    result = runWith([](GridWindow &w) {
        // U+4E2D has no place in Windows-1251, the encoding of the file.
        w.Memo1->setPlainText(QStringLiteral(" 2 1  0\n рама \u4E2D\n"));
        w.btnModel->click();
        // After the refusal the window is still open and has to be closed here. The Rejected
        // result then shows that the refused click did not accept the dialog.
        w.btnQuit->click();
    });
    EXPECT_EQ(result, QDialog::Rejected);
    // Still the one entry from the first run, so nothing was handed on for the refused text.
    EXPECT_EQ(handed.size(), 1);
    ASSERT_EQ(platform.messages.size(), 1);
    // Lines are counted from 1 in the message, so the second line of the text is reported as 2.
    EXPECT_TRUE(platform.messages[0].contains(QStringLiteral("«\u4E2D» в строке 2")));
}

TEST_F(GridWindowSaving, SaveReplacesExistingFile) {
    const QString target = dir.filePath(QStringLiteral("grid.dat"));
    {
        // The enclosing block ends the life of this object, which flushes and closes the file
        // before the window writes to the same path.
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("a much longer old content that must not survive\r\n");
    }
    platform.fileAnswers.push_back(target);
    runWith([](GridWindow &w) {
        w.Memo1->setPlainText(QStringLiteral(" 1"));
        w.btnGen->click();
    });
    // The old content is longer than the new text, so leftovers would show if the file were
    // overwritten without being truncated. The last line gets its line end even though the text
    // has none.
    EXPECT_EQ(fileBytes(target), QByteArray(" 1\r\n"));
}

TEST_F(GridWindowSaving, CancelledSaveWritesNothingAndStillCloses) {
    // No file answer is queued for this run, which the platform treats as a cancelled dialog.
    const int result = runWith([](GridWindow &w) {
        w.btnFill->click();
        w.btnGen->click();
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(platform.fileDialogs.size(), 1u);
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    EXPECT_EQ(memoLines().size(), 853); // kept for the next opening
}

TEST_F(GridWindowSaving, FailedWriteIsReportedAndWindowCloses) {
    // The parent folder does not exist, and opening a file for writing does not create folders, so
    // the write is bound to fail.
    const QString target = dir.filePath(QStringLiteral("missing folder/grid.dat"));
    platform.fileAnswers.push_back(target);
    const int result = runWith([](GridWindow &w) {
        w.btnFill->click();
        w.btnGen->click();
    });
    EXPECT_EQ(result, QDialog::Accepted);
    ASSERT_EQ(platform.messages.size(), 1);
    // Only the start is compared, because the reason after the colon may differ between systems.
    EXPECT_TRUE(platform.messages[0].startsWith(QStringLiteral("Не удалось записать файл ") +
                                                target + QStringLiteral(": ")));
}

TEST_F(GridWindowSaving, ClearEmptiesTextAndCancelKeepsEverything) {
    window.edNX->setText(QStringLiteral("3"));
    const int result = runWith([](GridWindow &w) {
        w.btnFill->click();
        w.btnClear->click();
        // Checked inside the script, since the next step puts new text in the area and the emptied
        // state is gone once the run returns.
        EXPECT_TRUE(w.Memo1->toPlainText().isEmpty());
        w.Memo1->setPlainText(QStringLiteral("набранный текст"));
        w.btnQuit->click();
    });
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_TRUE(platform.fileDialogs.empty());
    // Cancelling undoes nothing: the text typed after the clearing and the changed field both stay
    // in the window object for its next opening.
    EXPECT_EQ(window.Memo1->toPlainText(), QStringLiteral("набранный текст"));
    EXPECT_EQ(window.edNX->text(), QStringLiteral("3"));
}

} // namespace
