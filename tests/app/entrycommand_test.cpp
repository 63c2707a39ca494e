#include "app/commandline.h"
#include "app/entrycommand.h"
#include "app/mainwindow.h"
#include "editing/elementwindow.h"
#include "editing/entryform.h"
#include "editing/entrytables.h"
#include "model/projectfile.h"
#include "platform/scriptedplatform.h"
#include "scheme/elementglyph.h"
#include "scheme/layers.h"

#include <nlohmann/json.hpp>

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sstream>

using namespace strovik;

namespace {

const QString kExamples = QStringLiteral(STROVIK_SOURCE_DIR "/examples/");
const QString kFixtures = QStringLiteral(STROVIK_FIXTURES "/");

CommandLine parse(const QStringList &arguments) {
    return parseCommandLine(QStringList{QStringLiteral("strovik")} + arguments);
}

struct CommandRun {
    int status = -1;
    nlohmann::json result;
    std::string err;
};

CommandRun run(const QStringList &arguments) {
    const CommandLine cl = parse(arguments);
    EXPECT_TRUE(cl.mode == CommandLine::Mode::Check || cl.mode == CommandLine::Mode::Write)
        << cl.error.toStdString();
    std::ostringstream out, err;
    CommandRun r;
    r.status = runEntryCommand(cl, out, err);
    if (!out.str().empty())
        r.result = nlohmann::json::parse(out.str());
    r.err = err.str();
    return r;
}

Model readModel(const QString &path) {
    Model m;
    EXPECT_TRUE(ChtenieDat(m, QFile::encodeName(path).toStdString())) << path.toStdString();
    return m;
}

TEST(EntryCommandLine, ChecksAndWritesTakeOneFileAndTheirOwnOptions) {
    EXPECT_EQ(parse({"--check", "a.dat"}).mode, CommandLine::Mode::Check);
    const CommandLine write = parse({"--write", "a.dat", "-o", "b.dat", "--title", "Т"});
    EXPECT_EQ(write.mode, CommandLine::Mode::Write);
    EXPECT_EQ(write.output, "b.dat");
    EXPECT_EQ(write.title, QStringLiteral("Т"));
    for (const QStringList &bad :
         {QStringList{"--check"}, QStringList{"--check", "a.dat", "-o", "b.dat"},
          QStringList{"--write", "a.dat"},
          QStringList{"--check", "--write", "a.dat", "-o", "b.dat"},
          QStringList{"--check", "a.dat", "--dump"}, QStringList{"a.dat", "--title", "x"}})
        EXPECT_EQ(parse(bad).mode, CommandLine::Mode::Usage) << bad.join(' ').toStdString();
}

TEST(EntryCommand, CheckReportsMessagesTextAndStatus) {
    const CommandRun passed = run({"--check", kExamples + "rama.dat"});
    EXPECT_EQ(passed.status, 0);
    EXPECT_EQ(passed.result, nlohmann::json::parse(R"({"messages":[],"text":"","ok":true})"));

    const CommandRun failed = run({"--check", kFixtures + "element_to_missing_node.dat"});
    EXPECT_EQ(failed.status, 1);
    nlohmann::json expected;
    expected["messages"] = {"В списке узлов нет № 9\r\n(элемент № 2 )\r\n(Проверка таблицы "
                            "элементов)"};
    expected["text"] = "\r\nэлементов";
    expected["ok"] = false;
    EXPECT_EQ(failed.result, expected);

    const CommandRun unreadable = run({"--check", kFixtures + "decimal_comma_in_node_line.dat"});
    EXPECT_EQ(unreadable.status, 2);
    EXPECT_TRUE(unreadable.result.is_null());
}

TEST(EntryCommand, WriteGivesAFileThatReadsAsTheSameModel) {
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("copy"));
    const CommandRun written = run({"--write", kExamples + "balka.dat", "-o", out});
    EXPECT_EQ(written.status, 0) << written.err;
    EXPECT_EQ(written.result["ok"], true);
    // A name without extension gets ".dat", as in the save dialog.
    const Model original = readModel(kExamples + "balka.dat");
    const Model copy = readModel(out + ".dat");
    EXPECT_EQ(copy.NUzl, original.NUzl);
    EXPECT_EQ(copy.X, original.X);
    EXPECT_EQ(copy.Nagr, original.Nagr);
    EXPECT_EQ(copy.NI, original.NI);
    EXPECT_EQ(copy.NZ, original.NZ);
    EXPECT_EQ(copy.Qy, original.Qy);
    QFile file(out + ".dat");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    file.readLine();
    // The form's initial title, in Windows-1251.
    EXPECT_EQ(file.readLine(), "\xCA\xEE\xEC\xEC\xE5\xED\xF2\xE0\xF0\xE8\xE9 \xEA "
                               "\xEF\xF0\xEE\xE5\xEA\xF2\xF3.\r\n");
}

TEST(EntryCommand, WriteRefusesAFailedCheckAndAnUnwritableTitle) {
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out.dat"));
    const CommandRun refused =
        run({"--write", kFixtures + "element_to_missing_node.dat", "-o", out});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.result["messages"].size(), 2u);
    EXPECT_EQ(refused.result["messages"][1], "Данные не прошли проверку в таблицах: \r\n\r\n"
                                             "элементов");
    const CommandRun badTitle = run({"--write", kExamples + "rama.dat", "-o", out, "--title", "✓"});
    EXPECT_EQ(badTitle.status, 2);
    EXPECT_NE(badTitle.err.find("символ «✓» в заголовке"), std::string::npos) << badTitle.err;
    EXPECT_FALSE(QFile::exists(out));
}

// The stand-in for the table windows: a saved node table that leaves one node.
class OneNodeTable : public EntryTables {
public:
    explicit OneNodeTable(Model &m) : model_(m) {}
    void fillFromModel() override {}
    bool showTable(TableKind) override { return true; }
    bool checkLoads(QString &) override { return true; }
    QString transfer(TableKind) override {
        model_.NUzl = 1;
        model_.X.resize(1);
        model_.Y.resize(1);
        model_.Nagr.resize(3);
        return QStringLiteral("1");
    }

private:
    Model &model_;
};

TEST(EntryMenu, OpensTheFormModallyAndItsResetEmptiesTheMainWindow) {
    Model model;
    DisplaySettings settings;
    ScriptedPlatform platform;
    MainWindow window(model, settings, platform);
    ASSERT_TRUE(window.openProject(kExamples + "rama.dat"));
    ASSERT_TRUE(window.smEpur->isEnabled());
    OneNodeTable tables(model);
    window.entryForm()->setTables(&tables);

    QString shownCount;
    platform.modalScripts.push_back([&](QDialog &dialog) {
        auto &form = dynamic_cast<EntryForm &>(dialog);
        shownCount = form.leNumUzlov->text();
        form.btnUzli->click();
        form.btnEsc->click();
        return form.result();
    });
    window.VvodKlav->trigger();

    EXPECT_EQ(platform.modalWindows, QStringList{"frmVvodKlav"});
    EXPECT_EQ(shownCount, " 4");
    EXPECT_EQ(window.windowTitle(),
              "  Расчет стержневых конструкций - МКЭ. Проект: - пуст. Загрузите данные");
    EXPECT_FALSE(window.smEpur->isEnabled());
    EXPECT_FALSE(window.smEpur->menuAction()->isEnabled());
    EXPECT_EQ(model.NUzl, 0);
    EXPECT_TRUE(model.X.empty());
    EXPECT_TRUE(model.Izmeneno);
}

TEST(EntryMenu, SavedElementTableWithoutItsLastRowTakesThatElementOffTheScheme) {
    Model model;
    DisplaySettings settings;
    ScriptedPlatform platform;
    MainWindow window(model, settings, platform);
    ASSERT_TRUE(window.openProject(kExamples + "rama.dat"));
    ASSERT_EQ(window.layers().arElem.size(), 3u);

    bool lastShownAfterSave = true;
    bool othersShownAfterSave = false;
    platform.modalScripts.push_back([&](QDialog &dialog) {
        auto &form = dynamic_cast<EntryForm &>(dialog);
        form.btnElem->click();
        const std::vector<TElem *> &glyphs = window.layers().arElem;
        lastShownAfterSave = glyphs[2]->isVisible();
        othersShownAfterSave = glyphs[0]->isVisible() && glyphs[1]->isVisible();
        form.btnEsc->click();
        return form.result();
    });
    platform.modalScripts.push_back([&](QDialog &dialog) {
        auto &elements = dynamic_cast<ElementTableWindow &>(dialog);
        elements.btnDelElem->click();
        elements.btnAssign2->click();
        return elements.result();
    });
    window.VvodKlav->trigger();

    EXPECT_EQ(platform.modalWindows, (QStringList{"frmVvodKlav", "frmElem"}));
    EXPECT_TRUE(platform.messages.isEmpty()) << platform.messages.join('|').toStdString();
    EXPECT_FALSE(lastShownAfterSave);
    EXPECT_TRUE(othersShownAfterSave);
}

} // namespace
