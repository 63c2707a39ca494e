/*
 * Feeds altered copies of an example project to the reader and follows its notes to each place
 * that tells them: the window's messages, the data viewer's page and the JSON of three batch
 * commands. A case supplies a function that changes the bytes and one that works out the expected
 * notes from the changed bytes. SetUp writes the file and first compares the notes with those of
 * the model itself, so a later mismatch lies in the passing on, not in the reading. A separate
 * test writes projects with titles around the length limit and reads the accepted one back.
 */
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

#include <functional>
#include <sstream>
#include <string>
#include <vector>

using namespace strovik;

namespace {

const QString kExamples = QStringLiteral(STROVIK_SOURCE_DIR "/examples/");

// A file whose reading has something to tell besides a read error, and what it tells.
struct FileNoteCase {
    // Becomes part of the GoogleTest test name, so it has to be unique and made of ASCII letters,
    // digits or underscores.
    std::string name;
    std::function<QByteArray(QByteArray)> change; // of the example's bytes
    // Takes the changed bytes, not the example's, so that line numbers are counted in the file
    // that is really read.
    std::function<std::vector<std::string>(const QByteArray &)> notes;
};

std::vector<FileNoteCase> fileNoteCases() {
    return {
        // Cut within the last line of block 10: its last E reads 2.1E1 and the load is gone.
        {"CutShort",
         [](QByteArray bytes) {
             // The pattern runs over the line break into the load line, which picks out the one E
             // directly before the load. Keeping 5 characters of the match leaves "2.1E1" as the
             // end of the file. The text must match rama.dat byte for byte, spaces and CRLF
             // included.
             bytes.truncate(bytes.indexOf("2.1E11\r\n 2  3  -10") + 5);
             return bytes;
         },
         [](const QByteArray &) {
             return std::vector<std::string>{
                 std::string(kShortFileMessage) +
                 " Файл кончается в блоке 10 (тип элемента, A, J, E его типа жесткости)."};
         }},
        // A load line for element 7 of three, and a second one for element 2: the first is left
        // out, the second replaces the example's own, and each is named by its line.
        {"OddLoadLines",
         [](QByteArray bytes) {
             // Searching from the end finds the last row of zeros, and the new lines go in just
             // before it, after the example's own load.
             const qsizetype closing = bytes.lastIndexOf(" 0  0  0  0");
             return bytes.insert(closing, " 7  1  -2  0\r\n 2  3  -5  0\r\n");
         },
         [](const QByteArray &bytes) {
             const QByteArray loads = bytes.mid(0, bytes.indexOf(" 2  3  -10"));
             const int own = int(loads.count('\n')) + 1; // the example's load line
             const int added = int(bytes.mid(0, bytes.indexOf(" 7  1  -2")).count('\n')) + 1;
             // The notes are expected in the order of the lines in the file; the second added line
             // directly follows the first, hence added + 1.
             return std::vector<std::string>{
                 "Строка " + std::to_string(added) +
                     ": распределенная нагрузка на элемент 7 не учтена: такого элемента в "
                     "модели нет.",
                 "Строка " + std::to_string(added + 1) +
                     ": распределенная нагрузка на элемент 2 заменила заданную в строке " +
                     std::to_string(own) + "."};
         }},
    };
}

class FileNotes : public ::testing::TestWithParam<FileNoteCase> {
protected:
    // GoogleTest makes a new fixture object for each test, so each case has a directory of its
    // own, removed with the fixture.
    QTemporaryDir dir;
    QString path;
    std::vector<std::string> notes;

    void SetUp() override {
        QFile rama(kExamples + QStringLiteral("rama.dat"));
        ASSERT_TRUE(rama.open(QIODevice::ReadOnly));
        const QByteArray bytes = GetParam().change(rama.readAll());
        path = dir.filePath(QStringLiteral("changed.dat"));
        QFile changed(path);
        ASSERT_TRUE(changed.open(QIODevice::WriteOnly));
        changed.write(bytes);
        changed.close();
        notes = GetParam().notes(bytes);
        Model m;
        // Both altered files still count as read: ChtenieDat returns true, and what was odd is
        // found in fileMessages.
        ASSERT_TRUE(ChtenieDat(m, QFile::encodeName(path).toStdString()));
        // A fatal failure in SetUp keeps the test body from running, so the body can rely on these
        // notes being the reader's own.
        ASSERT_EQ(fileMessages(m), notes);
    }
    CommandLine parse(const QStringList &arguments) {
        // The program's name goes first, as in a real argument list.
        return parseCommandLine(QStringList{QStringLiteral("strovik")} + arguments);
    }
};

// The notes follow the reader's messages wherever they are told, and the exit codes stay.
TEST_P(FileNotes, AreToldAfterEveryReadAndTheExitCodesStay) {
    QStringList texts;
    for (const std::string &note : notes)
        texts << QString::fromStdString(note);
    {
        SCOPED_TRACE("the window");
        ScriptedPlatform platform;
        Document document;
        MainWindow window(document, platform);
        ASSERT_TRUE(window.openProject(path));
        // Compared as a whole: opening the file tells these notes, in this order, and nothing
        // more.
        EXPECT_EQ(platform.messages, texts);
        // Queued before the calculation is triggered, so that a modal dialog is answered by the
        // script instead of waiting for a user.
        platform.modalScripts.push_back([](QDialog &) { return int(QDialog::Accepted); });
        window.part("Raschet")->trigger();
        const QString page = window.dataViewer()->RE1->toPlainText();
        for (const QString &text : texts)
            EXPECT_TRUE(page.contains(text)) << page.toStdString();
    }
    const auto json = [](const std::ostringstream &out) {
        // parse throws on anything besides one JSON document, so stray text in a command's output
        // fails the test too.
        return nlohmann::json::parse(out.str());
    };
    const auto first = [this](const nlohmann::json &messages) {
        std::vector<std::string> head;
        // Takes as many leading messages as there are notes, so a command may add its own after
        // them: of three messages with two notes, the first two are compared. The second bound
        // keeps a list that is too short from being read past its end; the shorter head then fails
        // the comparison.
        for (std::size_t k = 0; k < notes.size() && k < messages.size(); ++k)
            head.push_back(messages[k].get<std::string>());
        return head;
    };
    {
        SCOPED_TRACE("--dump");
        std::ostringstream out;
        EXPECT_EQ(runDumpCommand(parse({QStringLiteral("--dump"), path}), out), 0);
        // The dump's list is compared whole, unlike those of the next two commands.
        EXPECT_EQ(json(out)["messages"], nlohmann::json(notes));
    }
    {
        SCOPED_TRACE("--check");
        std::ostringstream out, err;
        EXPECT_EQ(runEntryCommand(parse({QStringLiteral("--check"), path}), out, err), 0);
        EXPECT_EQ(first(json(out)["messages"]), notes);
    }
    {
        SCOPED_TRACE("--solve");
        std::ostringstream out;
        EXPECT_EQ(runSolveCommand(path, out), 0);
        EXPECT_EQ(first(json(out)["messages"]), notes);
    }
    {
        SCOPED_TRACE("a whole file says nothing of the kind");
        std::ostringstream out;
        EXPECT_EQ(runSolveCommand(kExamples + QStringLiteral("rama.dat"), out), 0);
        // The list is present even when there is nothing to tell, as an empty array.
        EXPECT_EQ(json(out)["messages"], nlohmann::json::array());
    }
}

// The generator puts the case's name at the end of the test's, as in
// Read/FileNotes.AreToldAfterEveryReadAndTheExitCodesStay/CutShort.
INSTANTIATE_TEST_SUITE_P(Read, FileNotes, ::testing::ValuesIn(fileNoteCases()),
                         [](const auto &info) { return info.param.name; });

// A title longer than the 32 767 characters a project title keeps is refused, not cut.
TEST(WriteCommand, RefusesATitleLongerThanTheFileKeeps) {
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out.dat"));
    // The longest title accepted, the shortest refused, and one far beyond the limit.
    for (const int length : {32767, 32768, 60000}) {
        SCOPED_TRACE(length);
        // The accepted length leaves a file behind; without this removal the later lengths would
        // find it and fail the check that nothing was written.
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
            // Trimming drops white space around the title as read; the title is all T, so none of
            // its own characters can go.
            EXPECT_EQ(QString::fromStdString(*m.Zagolovok).trimmed().size(), length);
        } else {
            // A refusal shows in three ways: status 2, the limit named on the error stream, and no
            // output file.
            EXPECT_EQ(status, 2);
            EXPECT_NE(err.str().find("longer than the 32767"), std::string::npos) << err.str();
            EXPECT_FALSE(QFile::exists(out));
        }
    }
}

} // namespace
