/*
 * Drives the main window through its menu actions and events, then checks the caption, menu
 * states, scroll settings and loaded model. A scripted platform stands in for the user: tests
 * queue answers for the file dialog before triggering a command, and read the recorded dialogs and
 * messages afterwards. Opening a file is the path most tests share, so its results for good,
 * malformed, missing and cancelled input are each pinned down. The remaining tests need no window:
 * they check the number format of the JSON dump and how argument lists are sorted into modes.
 */
#include "batch/commandline.h"
#include "document/document.h"
#include "output/dump.h"
#include "platform/scriptedplatform.h"
#include "support/mainwindowfixture.h"
#include "windows/dataviewer.h"
#include "windows/drawingsurface.h"
#include "windows/mainwindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTextEdit>
#include <QUrl>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>

using namespace strovik;

namespace {

// The path is joined by literal concatenation, so both macros must expand to plain string
// literals. The trailing slash lets tests append a bare file name.
const QString kExamples = QStringLiteral(STROVIK_SOURCE_DIR "/examples/");
const QString kFixtures = QStringLiteral(STROVIK_FIXTURES "/");

class MainWindowTest : public MainWindowFixture {
protected:
    // Runs before each test, so every test body starts with a visible window and no project
    // opened.
    void SetUp() override { window.show(); }

    // Opens a project as the menu command does. The answer must be queued before the trigger,
    // because the dialog is answered while the command runs and the tests read the result straight
    // after. An empty answer stands for a cancelled dialog.
    void openThroughDialog(const QString &answer) {
        platform.fileAnswers.push_back(answer);
        window.part("VvodData")->trigger();
    }
};

TEST_F(MainWindowTest, StartsWithCaptionMenuAndDrawingSurface) {
    EXPECT_EQ(window.windowTitle(), QStringLiteral("  Расчет стержневых конструкций - МКЭ. "));
    // The client area is smaller than the 1500 by 1000 drawing field checked below, so part of the
    // field can be reached only by scrolling.
    EXPECT_EQ(window.surface()->viewport()->size(), QSize(800, 400));
    EXPECT_EQ(window.surface()->horizontalRange(), 1500);
    EXPECT_EQ(window.surface()->verticalRange(), 1000);
    EXPECT_TRUE(window.helpFile().endsWith(QStringLiteral("/Strovik.HLP")));

    struct Item {
        QAction *action;
        const char *caption;
        bool enabled;
    };
    // Submenus are checked through their menuAction(), which carries the caption and enabled state
    // of the menu. The ampersands are part of the expected text, since text() returns the mnemonic
    // markers too. Only Smotr and smEpur start disabled; the open test checks that they become
    // enabled.
    const std::vector<Item> items = {
        {window.part<QMenu>("File1")->menuAction(), "&Файлы", true},
        {window.part("VvodKlav"), "Ввод и правка данных с &клавиатуры", true},
        {window.part("VvodData"), "Ввод данных из &текст файла", true},
        {window.part("mmiSetka"), "Генерировать сетку", true},
        {window.part("Smotr"), "Просмотр данных и &результатов", false},
        {window.part("frmClear"), "&Очистить форму", true},
        {window.part<QMenu>("smEpur")->menuAction(), "&Просмотр эпюр", false},
        {window.part("sxema"), "Расчетная схема", true},
        {window.part("mmiWrite"), "Записать в файл", true},
        {window.part("mmiCopy"), "Копировать в буфер", true},
        {window.part<QMenu>("smMastab")->menuAction(), "Мас&штаб", true},
        {window.part("Mastab"), "&Задать масштаб…", true},
        {window.part("ZoomIn"), "&Увеличить", true},
        {window.part("ZoomOut"), "У&меньшить", true},
        {window.part("FitView"), "&Вписать в окно", true},
        {window.part("HideCrowded"), "Скрывать слитные надписи", true},
        {window.part("Nastroi2"), "&Настройка", true},
        {window.part("mmiHelp"), "&Справка (F1)", true},
        {window.part("quit"), "&Выход", true},
    };
    // The trace names the caption, because the line number of a failed check would be the same for
    // all the items.
    for (const Item &item : items) {
        SCOPED_TRACE(item.caption);
        EXPECT_EQ(item.action->text(), QString::fromUtf8(item.caption));
        EXPECT_EQ(item.action->isEnabled(), item.enabled);
    }
}

// Checks the single step of both scroll bars after each of four stages: start-up, a resize, new
// ranges, and hiding and showing. A change to the surface that resets the step at one stage is
// then reported with that stage's name.
TEST_F(MainWindowTest, ScrollStepStaysTenPixelsThroughResizesAndRanges) {
    QScrollBar *bars[] = {window.surface()->horizontalScrollBar(),
                          window.surface()->verticalScrollBar()};
    auto expectSteps = [&](const char *when) {
        SCOPED_TRACE(when);
        for (QScrollBar *bar : bars)
            EXPECT_EQ(bar->singleStep(), 10);
    };
    expectSteps("after start-up");
    window.resize(1200, 900);
    // Lets pending resize and layout events arrive before the step is read; otherwise a reset done
    // in such an event would go unnoticed. The later calls do the same for their stages.
    QCoreApplication::processEvents();
    expectSteps("after a resize");
    window.surface()->setRanges(3000, 2000);
    QCoreApplication::processEvents();
    expectSteps("after new ranges");
    window.hide();
    window.show();
    QCoreApplication::processEvents();
    expectSteps("after showing again");
}

TEST_F(MainWindowTest, OpenCommandReadsFileAndNamesItInCaption) {
    // Puts text into the viewer first, so that the final check for an empty viewer proves that
    // opening a file cleared it, not that it was empty all along.
    window.dataViewer()->RE1->setPlainText(QStringLiteral("старый текст"));
    openThroughDialog(kExamples + QStringLiteral("rama.dat"));

    // Fatal on failure, because the next line indexes the first recorded dialog.
    ASSERT_EQ(platform.fileDialogs.size(), 1u);
    const FileDialogOptions &asked = platform.fileDialogs[0].options;
    EXPECT_FALSE(platform.fileDialogs[0].save);
    EXPECT_EQ(asked.title, QStringLiteral("Выберите файл данных"));
    // The filter is a list of caption and mask pairs, with all parts separated by vertical bars.
    EXPECT_EQ(asked.filter, QStringLiteral("Файлы данных|*.dat|Все файлы|*.*"));
    EXPECT_TRUE(asked.initialDir.endsWith(QStringLiteral("/data")));

    EXPECT_TRUE(platform.messages.isEmpty());
    // The caption holds the bare file name between prefix and suffix, although the dialog returned
    // a full path. The model's Proekt keeps the same bare name.
    EXPECT_EQ(window.windowTitle(),
              kCaptionProjectPrefix + QStringLiteral("rama.dat") + kCaptionSchemeSuffix);
    EXPECT_EQ(model.Proekt, "rama.dat");
    EXPECT_EQ(model.NUzl, 4);
    EXPECT_EQ(model.NElem, 3);
    EXPECT_TRUE(window.part("Smotr")->isEnabled());
    EXPECT_TRUE(window.part<QMenu>("smEpur")->menuAction()->isEnabled());
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.dataViewer()->RE1->toPlainText().isEmpty());
}

// Opens one project first so that there is a state to lose. The second, empty answer must leave
// the caption and the model of balka.dat as they were and raise no message.
TEST_F(MainWindowTest, CancelledOpenChangesNothing) {
    openThroughDialog(kExamples + QStringLiteral("balka.dat"));
    const QString caption = window.windowTitle();
    openThroughDialog(QString());
    EXPECT_EQ(window.windowTitle(), caption);
    EXPECT_EQ(model.Proekt, "balka.dat");
    EXPECT_EQ(model.NUzl, 4);
    EXPECT_TRUE(platform.messages.isEmpty());
}

// The same cancellation with no earlier project: the start caption stays and the two menus that
// depend on a project remain disabled.
TEST_F(MainWindowTest, CancelledFirstOpenKeepsMenusDisabled) {
    openThroughDialog(QString());
    EXPECT_EQ(window.windowTitle(), kCaptionStart);
    EXPECT_FALSE(window.part("Smotr")->isEnabled());
    EXPECT_FALSE(window.part<QMenu>("smEpur")->menuAction()->isEnabled());
}

TEST_F(MainWindowTest, ReadErrorIsReportedAndOpenGoesOn) {
    QString captionWhileMessageShown;
    // Records the caption at the moment the message appears, which can't be learned after the
    // command has returned.
    platform.onMessage = [&](const QString &) { captionWhileMessageShown = window.windowTitle(); };
    openThroughDialog(kFixtures + QStringLiteral("decimal_comma_in_node_line.dat"));

    // Comparing the whole list also proves that the error was reported exactly once.
    EXPECT_EQ(platform.messages, QStringList{QStringLiteral("Ошибка при чтении исходных данных")});
    // The message is shown once the read is over: the caption names the file by then.
    EXPECT_EQ(captionWhileMessageShown, window.windowTitle());
    // A read error doesn't undo the open: the caption names the file, and the viewing menus are
    // enabled just as after a successful read.
    EXPECT_EQ(window.windowTitle(), kCaptionProjectPrefix +
                                        QStringLiteral("decimal_comma_in_node_line.dat") +
                                        kCaptionSchemeSuffix);
    EXPECT_TRUE(window.part("Smotr")->isEnabled());
    EXPECT_TRUE(window.part<QMenu>("smEpur")->menuAction()->isEnabled());
    EXPECT_TRUE(window.isVisible());
}

// A file that doesn't exist gives the same single message as a malformed one. The model ends up
// with no nodes, yet the caption still takes the requested name.
TEST_F(MainWindowTest, MissingFileIsAReadError) {
    openThroughDialog(kFixtures + QStringLiteral("no_such_file.dat"));
    EXPECT_EQ(platform.messages, QStringList{QStringLiteral("Ошибка при чтении исходных данных")});
    EXPECT_EQ(model.NUzl, 0);
    EXPECT_EQ(window.windowTitle(),
              kCaptionProjectPrefix + QStringLiteral("no_such_file.dat") + kCaptionSchemeSuffix);
}

TEST_F(MainWindowTest, DrawingOffStillShowsWindow) {
    // Must be set before the file is opened, as the open command consults it. With it on, the
    // caption ends at the file name and lacks the scheme suffix.
    document.setControl(SettingsControl::NoRis, true);
    openThroughDialog(kExamples + QStringLiteral("ferma.dat"));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), kCaptionProjectPrefix + QStringLiteral("ferma.dat"));
}

TEST_F(MainWindowTest, DroppedFileIsOpened) {
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(kExamples + QStringLiteral("konsol.dat"))});
    // Outside a real drag the application does not deliver drop events, so the window's own
    // handler is called the way the application would.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // QWidget declares event() protected while QObject has it public, so the call goes through a
    // QObject reference. Virtual dispatch still reaches the window's own handler.
    static_cast<QObject &>(window).event(&enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // The drop follows an accepted enter event, in the order a real drag has. Its URL must lead to
    // the same model and caption as the dialog does.
    static_cast<QObject &>(window).event(&drop);
    EXPECT_EQ(model.Proekt, "konsol.dat");
    EXPECT_EQ(window.windowTitle(),
              kCaptionProjectPrefix + QStringLiteral("konsol.dat") + kCaptionSchemeSuffix);
}

TEST_F(MainWindowTest, ClearFormWipesOnceAndKeepsModel) {
    openThroughDialog(kExamples + QStringLiteral("rama.dat"));
    // The build hid and showed the window again; it paints once the platform has exposed it.
    QCoreApplication::processEvents();
    window.part("frmClear")->trigger();
    // The command only marks the wipe as pending; the next paint carries it out and clears the
    // mark. The model keeps its four nodes, so only the picture is affected.
    EXPECT_TRUE(window.surface()->wipePending());
    EXPECT_EQ(model.NUzl, 4);
    // repaint() paints before it returns, so the flag can be read on the next line without running
    // the event loop.
    window.surface()->viewport()->repaint();
    EXPECT_FALSE(window.surface()->wipePending());
}

TEST_F(MainWindowTest, DumpHoldsCaptionMessagesAndModel) {
    openThroughDialog(kExamples + QStringLiteral("balka.dat"));
    std::ostringstream out;
    writeDump(out, view, platform.messages);
    // Parsing is a check in itself: malformed output throws and fails the test. The later
    // comparisons then don't depend on spacing or key order.
    const nlohmann::json dump = nlohmann::json::parse(out.str());

    EXPECT_EQ(
        dump["caption"],
        (kCaptionProjectPrefix + QStringLiteral("balka.dat") + kCaptionSchemeSuffix).toStdString());
    EXPECT_TRUE(dump["messages"].empty());
    EXPECT_EQ(dump["Proekt"], "balka.dat");
    EXPECT_EQ(dump["Izmeneno"], false);
    EXPECT_EQ(dump["NUzl"], 4);
    EXPECT_EQ(dump["NElem"], 3);
    EXPECT_EQ(dump["NRaspr"], 3);
    EXPECT_EQ(dump["X"], nlohmann::json::parse("[0,5,10,15]"));
    // Twelve values for four nodes make three per node, so index 11 below is the last value of the
    // last node.
    EXPECT_EQ(dump["Nagr"].size(), 12u);
    EXPECT_EQ(dump["Nagr"][11], 15);
    // The section values of the type's first element in the file.
    EXPECT_EQ(dump["arJestk"], nlohmann::json::parse("[[1,0.015,0.00045,210000000000]]"));
    // Index 2 is the last of the three rows counted by NRaspr above.
    EXPECT_EQ(dump["Rasp"][2], nlohmann::json::parse("[3,2.5,-8]"));
    EXPECT_EQ(dump["Xmax"], 15);
}

TEST(DumpNumbers, RealsKeepTheirEightyBitValueAndNonFiniteAreStrings) {
    ScriptedPlatform platform;
    Document document;
    SchemeView view(document, platform);
    Model model;
    model.NUzl = 3;
    // The L suffix is needed: a plain 0.1 would be rounded to a double before it reached the
    // model, and the dump would show other digits. JSON has no literals for infinity or NaN, which
    // is why those two are expected as strings.
    model.X = {0.1L, std::numeric_limits<Real>::infinity(), std::numeric_limits<Real>::quiet_NaN()};
    // Set before the model is put in, as two of its coordinates are not finite and can't be placed
    // in a drawing.
    document.setControl(SettingsControl::NoRis, true);
    document.replaceModel(model, QStringLiteral("x"));
    std::ostringstream out;
    writeDump(out, view, {});
    const std::string text = out.str();
    // 0.1 as an 80-bit number differs from 0.1 as a double; 21 digits tell them apart.
    EXPECT_NE(text.find("\"X\":[0.100000000000000000001,\"inf\",\"nan\"]"), std::string::npos)
        << text;
    // Reading the printed digits back gives the identical long double, so the dump loses nothing
    // of the value.
    EXPECT_EQ(strtold("0.100000000000000000001", nullptr), 0.1L);
}

TEST(CommandLineParsing, ModesAndUsageErrors) {
    struct Case {
        QStringList args;
        CommandLine::Mode mode;
        QString file;
    };
    // Options may stand before or after the file name. Help and version win over other errors: an
    // unknown option with --help is still Help, and --dump without a file but with --version is
    // Version. --settings is accepted with --dump or --render but not when the window is to open,
    // and --view only with --render.
    const std::vector<Case> cases = {
        {{}, CommandLine::Mode::Window, {}},
        {{"rama.dat"}, CommandLine::Mode::Window, "rama.dat"},
        {{"--dump", "rama.dat"}, CommandLine::Mode::Dump, "rama.dat"},
        {{"rama.dat", "--dump"}, CommandLine::Mode::Dump, "rama.dat"},
        {{"--render", "rama.dat", "-o", "p.bmp"}, CommandLine::Mode::Render, "rama.dat"},
        {{"--dump"}, CommandLine::Mode::Usage, {}},
        {{"--render", "rama.dat"}, CommandLine::Mode::Usage, "rama.dat"},
        {{"a.dat", "b.dat"}, CommandLine::Mode::Usage, {}},
        {{"--frobnicate", "a.dat"}, CommandLine::Mode::Usage, {}},
        {{"--dump", "a.dat", "-o", "p.bmp"}, CommandLine::Mode::Usage, "a.dat"},
        {{"--dump", "a.dat", "--settings", "s.nst"}, CommandLine::Mode::Dump, "a.dat"},
        {{"--dump", "a.dat", "--settings"}, CommandLine::Mode::Usage, {}},
        {{"a.dat", "--settings", "s.nst"}, CommandLine::Mode::Usage, "a.dat"},
        {{"--render", "a.dat", "-o", "p.PNG"}, CommandLine::Mode::Render, "a.dat"},
        {{"--render", "a.dat", "-o", "p.svg", "--view"}, CommandLine::Mode::Render, "a.dat"},
        {{"--render", "a.dat", "-o", "p.pdf"}, CommandLine::Mode::Render, "a.dat"},
        // An extension that names no picture format is refused before anything is written.
        {{"--render", "a.dat", "-o", "p.jpg"}, CommandLine::Mode::Usage, {}},
        {{"--render", "a.dat", "-o", "p"}, CommandLine::Mode::Usage, {}},
        {{"--dump", "a.dat", "--view"}, CommandLine::Mode::Usage, {}},
        {{"--mesh", "3", "3", "-o", "m.dat", "--view"}, CommandLine::Mode::Usage, {}},
        {{"--help"}, CommandLine::Mode::Help, {}},
        {{"-h"}, CommandLine::Mode::Help, {}},
        {{"--frobnicate", "--help"}, CommandLine::Mode::Help, {}},
        {{"--version"}, CommandLine::Mode::Version, {}},
        {{"--dump", "--version"}, CommandLine::Mode::Version, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CommandLine cl = parseCommandLine(QStringList{"strovik"} + c.args);
        EXPECT_EQ(cl.mode, c.mode);
        // For a usage error the file column isn't compared, as parsing may have stopped before or
        // after the file was read. Such lines must instead carry an error text.
        if (c.mode != CommandLine::Mode::Usage)
            EXPECT_EQ(cl.file, c.file);
        else
            EXPECT_FALSE(cl.error.isEmpty());
    }
    EXPECT_EQ(
        parseCommandLine({"strovik", "--render", "a.dat", "-o", "p.bmp", "--settings", "s.nst"})
            .settingsFile,
        QStringLiteral("s.nst"));
    // The whole drawing field unless --view asks for the window picture.
    EXPECT_FALSE(parseCommandLine({"strovik", "--render", "a.dat", "-o", "p.png"}).view);
    EXPECT_TRUE(parseCommandLine({"strovik", "--render", "a.dat", "-o", "p.png", "--view"}).view);
}

// Qt takes its own options ("-style fusion") off the command line only once QApplication runs, so
// a usage error is answered before it only when the line cannot hold one.
TEST(CommandLineParsing, TellsWhereQtMayHaveOptionsOfItsOwn) {
    struct Case {
        QStringList args;
        bool mayHold;
    };
    // A single leading dash alone doesn't make a possible Qt option. Negative numbers such as -50
    // and -1.5e3, a lone dash, and the program's own -h and -o don't count; -style and -platform
    // do, wherever they stand in the line.
    const std::vector<Case> cases = {
        {{"--frobnicate"}, false},
        {{"--render", "a.dat", "-o", "p.png"}, false},
        {{"--scale", "-50", "--dump", "a.dat"}, false},
        {{"--x0", "-1.5e3"}, false},
        {{"-h"}, false},
        {{"-"}, false},
        {{"-style", "fusion", "a.dat"}, true},
        {{"a.dat", "-platform", "xcb"}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        EXPECT_EQ(mayHoldQtOption(QStringList{"strovik"} + c.args), c.mayHold);
    }
}

} // namespace
