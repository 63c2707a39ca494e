#include "batch/commandline.h"
#include "batch/entrycommand.h"
#include "batch/schemecommand.h"
#include "batch/solvecommand.h"
#include "document/document.h"
#include "model/projectfile.h"
#include "platform/scriptedplatform.h"
#include "windows/dataviewer.h"
#include "windows/mainwindow.h"

#include <QAction>
#include <QFile>
#include <QTemporaryDir>
#include <QTextEdit>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>

using namespace strovik;

namespace {

const QString kExamples = QStringLiteral(STROVIK_SOURCE_DIR "/examples/");

// The example cut within the last line of block 10: its last E reads 2.1E1 and the load is gone.
class ShortFile : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path;
    std::string note;

    void SetUp() override {
        QFile rama(kExamples + QStringLiteral("rama.dat"));
        ASSERT_TRUE(rama.open(QIODevice::ReadOnly));
        QByteArray bytes = rama.readAll();
        bytes.truncate(bytes.indexOf("2.1E11\r\n 2  3  -10") + 5);
        path = dir.filePath(QStringLiteral("cut.dat"));
        QFile cut(path);
        ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
        cut.write(bytes);
        cut.close();
        Model m;
        ASSERT_TRUE(ChtenieDat(m, QFile::encodeName(path).toStdString()));
        note = shortFileMessage(m);
        ASSERT_FALSE(note.empty());
    }
    CommandLine parse(const QStringList &arguments) {
        return parseCommandLine(QStringList{QStringLiteral("strovik")} + arguments);
    }
};

// The note follows the reader's messages wherever they are told, and the exit codes stay.
TEST_F(ShortFile, IsToldAfterEveryReadAndTheExitCodesStay) {
    {
        SCOPED_TRACE("the window");
        ScriptedPlatform platform;
        Document document;
        MainWindow window(document, platform);
        ASSERT_TRUE(window.openProject(path));
        EXPECT_EQ(platform.messages, QStringList{QString::fromStdString(note)});
        platform.modalScripts.push_back([](QDialog &) { return int(QDialog::Accepted); });
        window.part("Raschet")->trigger();
        const QString page = window.dataViewer()->RE1->toPlainText();
        EXPECT_TRUE(page.contains(QString::fromStdString(note))) << page.toStdString();
    }
    const auto json = [](const std::ostringstream &out) {
        return nlohmann::json::parse(out.str());
    };
    {
        SCOPED_TRACE("--dump");
        std::ostringstream out;
        EXPECT_EQ(runDumpCommand(parse({QStringLiteral("--dump"), path}), out), 0);
        EXPECT_EQ(json(out)["messages"], nlohmann::json::array({note}));
    }
    {
        SCOPED_TRACE("--check");
        std::ostringstream out, err;
        EXPECT_EQ(runEntryCommand(parse({QStringLiteral("--check"), path}), out, err), 0);
        EXPECT_EQ(json(out)["messages"].at(0), note);
    }
    {
        SCOPED_TRACE("--solve");
        std::ostringstream out;
        EXPECT_EQ(runSolveCommand(path, out), 0);
        EXPECT_EQ(json(out)["messages"].at(0), note);
    }
    {
        SCOPED_TRACE("a whole file says nothing of the kind");
        std::ostringstream out;
        EXPECT_EQ(runSolveCommand(kExamples + QStringLiteral("rama.dat"), out), 0);
        EXPECT_EQ(json(out)["messages"], nlohmann::json::array());
    }
}

// A title longer than the 32 767 characters a project title keeps is refused, not cut.
TEST(WriteCommand, RefusesATitleLongerThanTheFileKeeps) {
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out.dat"));
    for (const int length : {32767, 32768, 60000}) {
        SCOPED_TRACE(length);
        QFile::remove(out);
        const CommandLine cl =
            parseCommandLine({QStringLiteral("strovik"), QStringLiteral("--write"),
                              kExamples + QStringLiteral("rama.dat"), QStringLiteral("-o"), out,
                              QStringLiteral("--title"), QString(length, QLatin1Char('T'))});
        std::ostringstream text, err;
        const int status = runEntryCommand(cl, text, err);
        if (length <= 32767) {
            EXPECT_EQ(status, 0) << err.str();
            Model m;
            ASSERT_TRUE(ChtenieDat(m, QFile::encodeName(out).toStdString()));
            ASSERT_TRUE(m.Zagolovok);
            EXPECT_EQ(QString::fromStdString(*m.Zagolovok).trimmed().size(), length);
        } else {
            EXPECT_EQ(status, 2);
            EXPECT_NE(err.str().find("longer than the 32767"), std::string::npos) << err.str();
            EXPECT_FALSE(QFile::exists(out));
        }
    }
}

} // namespace
