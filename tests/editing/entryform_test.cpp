/*
 * Drives the entry form through its buttons and checks what reaches the model, the screen and the
 * disk. Activation takes a working copy of the shared model, table transfers change that copy, and
 * the write button checks it, asks for a file name and hands the bytes to the host. The host
 * double writes them and then reads the same bytes into the shared model, which is how a change
 * gets there. Dialog answers come from queues filled before the click that uses them, and
 * loadFrame runs before FormActivate because activation takes the copy.
 */
#include "editing/entryform.h"

#include "editing/entryformhost.h"
#include "editing/entrytables.h"
#include "editing/projectsave.h"
#include "model/displaysettings.h"
#include "model/projectfile.h"
#include "platform/scriptedplatform.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>
#include <functional>

namespace strovik {
namespace {

// Records what the form asks of the main window, and does it to the model as the window would.
class RecordingHost : public EntryFormHost {
public:
    explicit RecordingHost(Model &m) : model_(m) {}
    QStringList calls;
    void enterModel(const QString &path, const std::string &bytes, bool tablesSaved) override {
        calls << (tablesSaved ? "enter tables " : "enter ") + path;
        // Reading the bytes into the fixture's own model means that a change found there has made
        // the whole trip through the working copy and the file format.
        ChtenieDatFromBytes(model_, bytes);
    }
    void tablesDiscarded() override { calls << "discard"; }
    // The answer of the next write when it is to fail; otherwise the bytes are written.
    QString writeFailure;
    QString writeProject(const QString &path, const std::string &bytes) override {
        calls << "write " + path;
        if (!writeFailure.isEmpty())
            return writeFailure;
        QFile file(path);
        // A short write counts as a failure too. An empty QString stands for success, so any text
        // returned here is the reason the form shows.
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()))
            return QStringLiteral("not written");
        return {};
    }

private:
    Model &model_;
};

// The table windows as a test scripts them: each showing answers from a queue (OK when true),
// a transfer runs the test's change of the model and returns the count field's new text.
class ScriptedTables : public EntryTables {
public:
    QStringList calls;
    // Each showing uses up one entry. With none left the window counts as cancelled, so a test
    // must queue true to see a transfer.
    std::deque<bool> answers;
    bool loadsPass = true;
    QString loadsCountText = QStringLiteral(" 1");
    std::function<QString(TableKind)> onTransfer = [](TableKind) { return QStringLiteral("1"); };

    void fillFromModel() override { calls << "fill"; }
    bool showTable(TableKind) override {
        calls << "show";
        if (answers.empty())
            return false;
        const bool ok = answers.front();
        answers.pop_front();
        return ok;
    }
    bool checkLoads(QString &countText) override {
        calls << "check loads";
        // Set whatever the verdict, because the form puts the count into its field even when the
        // check fails.
        countText = loadsCountText;
        return loadsPass;
    }
    QString transfer(TableKind kind) override {
        calls << "transfer";
        return onTransfer(kind);
    }
};

// A consistent frame of three nodes and two elements, held at node 1, as a file would load it.
void loadFrame(Model &m) {
    Sbros(m);
    m.NUzl = 3;
    m.X = {0, 0, 4};
    m.Y = {0, 3, 3};
    m.Nagr.assign(9, 0);
    m.NElem = 2;
    m.NI = {1, 2};
    m.NJ = {2, 3};
    m.TipElem = {1, 1};
    // Node and type numbers count from 1: type 1 means arJestk[0], and element 2 joins X[1], Y[1]
    // to X[2], Y[2].
    m.TipJestk = {1, 1};
    m.NJestk = 1;
    m.arJestk = {{1, 1, 1, 1}};
    m.NOpor = 1;
    m.NPer = 2;
    m.NZ = {1, 2};
    m.PER = {0, 0};
}

// Public, so that the cases of a table can reach it from their lambdas.
class EntryFormTest : public ::testing::Test {
public:
    // The form is built from model, settings, platform and host, so they are declared before it,
    // and destruction in reverse order takes the form away first. GoogleTest makes a new fixture
    // for each test, so nothing carries over.
    Model model;
    DisplaySettings settings;
    ScriptedPlatform platform;
    RecordingHost host{model};
    ScriptedTables tables;
    EntryForm form{model, settings, platform, host};
    QTemporaryDir dir;

    void SetUp() override {
        form.setTables(&tables);
        ASSERT_TRUE(dir.isValid());
    }
    QString path(const char *name) const { return dir.filePath(QLatin1String(name)); }
    // A saved node table that moved the frame's nodes in, as the node table's OK would.
    void saveNodeTable() {
        tables.answers.push_back(true);
        // The text becomes the node count through the field, so it has to agree with the frame's 3
        // nodes. The handler stays installed after this call.
        tables.onTransfer = [](TableKind) { return QStringLiteral("3"); };
        form.btnUzliClick();
    }
};

// Counts appear with a leading blank, and a model given no title shows a default text. Activation
// also fills the tables, which is why other tests find "fill" at the head of the call list.
TEST_F(EntryFormTest, ActivationShowsTheCountsAndFillsTheTables) {
    loadFrame(model);
    model.NRaspr = 0;
    form.FormActivate();
    EXPECT_EQ(form.leNumUzlov->text(), " 3");
    EXPECT_EQ(form.leNumElement->text(), " 2");
    EXPECT_EQ(form.leJestk->text(), " 1");
    EXPECT_EQ(form.leOpor->text(), " 1");
    EXPECT_EQ(form.leRaspred->text(), " 0");
    EXPECT_EQ(form.leZagolovok->text(), "Комментарий к проекту.");
    EXPECT_EQ(tables.calls, QStringList{"fill"});
}

TEST_F(EntryFormTest, TableButtonsTransferOnlyAfterOk) {
    form.FormActivate();
    // Cancel: the count is taken from the field, nothing else happens.
    tables.answers.push_back(false);
    form.btnElemClick();
    EXPECT_EQ(tables.calls, (QStringList{"fill", "show"}));
    EXPECT_FALSE(form.tablesSaved());

    // OK: the transfer's count text goes into the field, whose change stores the count.
    tables.answers.push_back(true);
    tables.onTransfer = [](TableKind kind) {
        EXPECT_EQ(kind, TableKind::Supports);
        return QStringLiteral("2");
    };
    form.btnOporaClick();
    EXPECT_EQ(form.leOpor->text(), "2");
    // On the form's copy: the model itself changes only when a file is written.
    EXPECT_EQ(form.workingModel().NOpor, 2);
    EXPECT_EQ(model.NOpor, 0);
    EXPECT_TRUE(form.tablesSaved());
}

// Loads pass two gates, the window's OK and then checkLoads. The count is stored after either
// verdict, but the transfer, and with it tablesSaved, waits for the second gate.
TEST_F(EntryFormTest, LoadsAreTransferredOnlyWhenTheirSecondCheckPasses) {
    form.FormActivate();
    tables.answers = {true, true};
    tables.loadsPass = false;
    tables.loadsCountText = QStringLiteral(" 4");
    form.btnRasprClick();
    EXPECT_EQ(tables.calls, (QStringList{"fill", "show", "check loads"}));
    EXPECT_EQ(form.leRaspred->text(), " 4");
    EXPECT_EQ(form.workingModel().NRaspr, 4);
    EXPECT_FALSE(form.tablesSaved());

    tables.loadsPass = true;
    form.btnRasprClick();
    EXPECT_EQ(tables.calls.mid(3), (QStringList{"show", "check loads", "transfer"}));
    EXPECT_TRUE(form.tablesSaved());
}

// Runs the ways out listed below from the same starting point, a saved node table that moved node
// 3 from X = 4 to X = 5, and compares the form's result, the questions asked and what is left in
// the shared model and the copy.
TEST_F(EntryFormTest, ClosingAfterASavedTableNeverLosesTheUsersWork) {
    // What is left after each way out: the saved table's change on the form's copy, the model
    // as the form found it, or the file as written.
    enum class Left { Changed, AsOpened, AsWritten };
    struct Case {
        const char *name;
        std::function<void(EntryFormTest &)> close;
        // -1 means that the form stayed open; QDialog's own codes are 0 and 1, so neither can be
        // mistaken for it.
        int result;
        QStringList hostCalls; // "%1" stands for the written file
        QStringList questions;
        Left left;
    };
    const QStringList asked = {kLoseTablesQuestion};
    const Case cases[] = {
        {"without saving, confirmed",
         [](EntryFormTest &t) {
             t.platform.yesNoAnswers = {true};
             t.form.btnEsc->click();
         },
         QDialog::Rejected,
         {"discard"},
         asked,
         Left::AsOpened},
        {"Escape, confirmed",
         [](EntryFormTest &t) {
             t.platform.yesNoAnswers = {true};
             // QDialog handles the Escape key by calling reject(), so this takes the key's path,
             // which must ask the same question as the button.
             t.form.reject();
         },
         QDialog::Rejected,
         {"discard"},
         asked,
         Left::AsOpened},
        {"without saving, declined",
         [](EntryFormTest &t) { t.form.btnEsc->click(); },
         -1,
         {},
         asked,
         Left::Changed},
        {"written",
         [](EntryFormTest &t) {
             t.platform.fileAnswers.push_back(t.path("written.dat"));
             t.form.btnWrite->click();
         },
         QDialog::Accepted,
         {"write %1", "enter tables %1"},
         {},
         Left::AsWritten},
        {"save dialog cancelled",
         [](EntryFormTest &t) { t.form.btnWrite->click(); },
         -1,
         {},
         {},
         Left::Changed},
        {"check failed",
         [](EntryFormTest &t) {
             // Element 1 now starts at node 7 of a frame with 3 nodes, which the check must refuse
             // before the host is called.
             t.form.workingModel().NI[0] = 7;
             t.form.btnWrite->click();
         },
         -1,
         {},
         {},
         Left::Changed},
    };
    // One form serves all the cases, so each round puts back the model, the recorded calls and
    // questions and the dialog result, then activates again to take a fresh copy. Without that
    // activation the previous round's X = 5 could still be in the copy.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        loadFrame(model);
        host.calls.clear();
        platform.questions.clear();
        form.setResult(-1); // still open unless a way out closes it
        form.FormActivate();
        tables.answers.push_back(true);
        tables.onTransfer = [this](TableKind) {
            form.workingModel().X[2] = 5; // the node table moved node 3
            return QStringLiteral("3");
        };
        form.btnUzliClick();
        c.close(*this);
        EXPECT_EQ(form.result(), c.result);
        QStringList calls = c.hostCalls;
        EXPECT_EQ(host.calls, calls.replaceInStrings("%1", path("written.dat")));
        EXPECT_EQ(platform.questions, c.questions);
        EXPECT_EQ(model.NUzl, 3);
        // The shared model shows 5 once the written bytes were read into it, and 4 otherwise,
        // whether the change was discarded or still waits in the form.
        EXPECT_EQ(model.X[2], c.left == Left::AsWritten ? 5 : 4);
        if (c.left == Left::Changed) {
            EXPECT_EQ(form.workingModel().X[2], 5);
        }
    }
}

// Cancelling the save dialog must not use up the saved tables: the second click writes them. After
// a write and a new activation nothing is pending, so leaving asks nothing.
TEST_F(EntryFormTest, ACancelledSaveCanBeWrittenAgainAndAnUnchangedModelLeavesWithoutAQuestion) {
    loadFrame(model);
    form.FormActivate();
    saveNodeTable();
    form.btnWrite->click(); // the save dialog cancelled
    EXPECT_EQ(form.lastWriteOutcome(), EntryForm::WriteOutcome::Cancelled);
    platform.fileAnswers = {path("again.dat")};
    form.btnWrite->click();
    EXPECT_EQ(form.lastWriteOutcome(), EntryForm::WriteOutcome::Written);
    EXPECT_TRUE(QFile::exists(path("again.dat")));

    form.FormActivate();
    form.btnEsc->click();
    EXPECT_TRUE(platform.questions.isEmpty());
    EXPECT_EQ(form.result(), QDialog::Rejected);
}

TEST_F(EntryFormTest, FailedCheckShowsItsMessagesThenTheRefusal) {
    form.FormActivate(); // a fresh model: all counts 0
    form.btnWrite->click();
    // Both sentences are parts of one string joined by \r\n, so the list holds a single message.
    // The check runs before the file dialog, and no name is asked for data that would be refused.
    EXPECT_EQ(platform.messages,
              QStringList{"Данные не прошли проверку в таблицах: \r\nНеверны данные на форме "
                          "\"Заполните форму\""});
    EXPECT_TRUE(platform.fileDialogs.empty());
    EXPECT_EQ(form.lastWriteOutcome(), EntryForm::WriteOutcome::CheckFailed);
    EXPECT_TRUE(host.calls.isEmpty());
}

// Writes twice to cover both kinds of name: "rama" gains .dat, "copy.txt" keeps its extension. The
// second write starts from the model read out of the first one's bytes, so reading copy.txt back
// covers two rounds through the format.
TEST_F(EntryFormTest, WritesALoadedModelThatReadsBackAndOpensIt) {
    loadFrame(model);
    form.FormActivate();
    form.leZagolovok->setText(QStringLiteral("Рама"));
    platform.fileAnswers = {path("rama"), path("copy.txt")};
    form.btnWrite->click();
    form.FormActivate();
    form.btnWrite->click();

    ASSERT_EQ(platform.fileDialogs.size(), 2u);
    const FileDialogOptions &first = platform.fileDialogs[0].options;
    EXPECT_EQ(first.title, "Введите имя для сохраняемых данных");
    EXPECT_EQ(first.filter, "Файлы данных|*.DAT|Все файлы|*.*");
    EXPECT_EQ(first.proposedName, "");
    EXPECT_FALSE(first.confirmOverwrite); // an existing file is replaced without a question
    // The dialog offers the name chosen last.
    EXPECT_EQ(platform.fileDialogs[1].options.proposedName, path("rama"));
    EXPECT_TRUE(platform.messages.isEmpty());
    // Each written file is taken from the bytes written, as the main window's open command would
    // take the file.
    EXPECT_EQ(host.calls, (QStringList{"write " + path("rama.dat"), "enter " + path("rama.dat"),
                                       "write " + path("copy.txt"), "enter " + path("copy.txt")}));
    EXPECT_FALSE(QFile::exists(path("copy.txt.dat")));

    QFile written(path("rama.dat"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    // The title goes out in Windows-1251, so its four letters are the four bytes D0 E0 EC E0. The
    // element count 2 follows it, then the node count 3.
    EXPECT_TRUE(bytes.startsWith(" 1  1  0\r\n\xD0\xE0\xEC\xE0\r\n 2\r\n 3\r\n 1\r\n 2\r\n"));
    Model back;
    ASSERT_TRUE(ChtenieDat(back, QFile::encodeName(path("copy.txt")).toStdString()));
    EXPECT_EQ(back.NUzl, 3);
    EXPECT_EQ(back.NElem, 2);
    EXPECT_EQ(back.X, model.X);
    EXPECT_EQ(back.NZ, model.NZ);
}

TEST_F(EntryFormTest, TheFilesTitleAndSectionsSurviveAReadAndAWrite) {
    // Two stiffness types; the second's elements carry different sections in block 10.
    QFile file(path("sections.dat"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Four nodes and three elements. The last number of each element line is its stiffness type:
    // 1, 2, 2. The closing three lines give the sections element by element, so A is 0.02 for
    // element 2 and 0.03 for element 3, although both are of type 2.
    file.write(" 1 2 0\r\n\xD0\xE0\xEC\xE0 \xB9 7\r\n 3\r\n 4\r\n 1\r\n 3\r\n 1 0\r\n 2 0\r\n"
               " 3 0\r\n 0 0 0 0 0\r\n 0 3 0 0 0\r\n 4 3 0 -10 0\r\n 4 0 0 0 0\r\n"
               " 1 2 1 1\r\n 2 3 1 2\r\n 3 4 1 2\r\n"
               " 1 0.01 0.0002 2.1E11\r\n 1 0.02 0.0004 2.1E11\r\n 1 0.03 0.0004 2.1E11\r\n");
    file.close();
    ASSERT_TRUE(ChtenieDat(model, QFile::encodeName(path("sections.dat")).toStdString()));
    // The L suffix matters: where long double is wider than double, a plain 0.01 is a different
    // value and the equality would fail.
    EXPECT_EQ(model.arJestk[0].A, 0.01L);
    EXPECT_EQ(model.arJestk[1].J, 0.0004L);
    EXPECT_EQ(model.arJestk[1].E, 2.1E11L);

    form.FormActivate();
    EXPECT_EQ(form.leZagolovok->text(), "Рама № 7");
    EXPECT_EQ(platform.messages,
              QStringList{"Элементы с типом жесткости 2 имеют в файле разные A, J, E: элемент 3 "
                          "отличается от первого элемента этого типа. При записи всем элементам "
                          "типа будут даны A, J, E типа жесткости 2."});

    platform.fileAnswers = {path("back.dat")};
    form.btnWrite->click();
    ASSERT_EQ(form.lastWriteOutcome(), EntryForm::WriteOutcome::Written);
    Model back;
    ASSERT_TRUE(ChtenieDat(back, QFile::encodeName(path("back.dat")).toStdString()));
    EXPECT_EQ(back.Zagolovok, std::optional<std::string>("Рама № 7"));
    ASSERT_EQ(back.ElemJestk.size(), 3u);
    for (std::size_t e = 0; e < 3; ++e) {
        SCOPED_TRACE(e);
        // Type numbers count from 1: for element 3, e is 2, TipJestk[2] is 2 and the type is
        // arJestk[1]. The type's A is expected back, not the 0.03 the file gave that element.
        const ZapJestk &type = model.arJestk[std::size_t(model.TipJestk[e] - 1)];
        EXPECT_EQ(back.ElemJestk[e].A, type.A);
        EXPECT_EQ(back.ElemJestk[e].J, type.J);
        EXPECT_EQ(back.ElemJestk[e].E, type.E);
    }
}

// A title has its own line ahead of the counts, so a character that ends the line or the file
// early would break what follows. Those are refused, as is a character with no Windows-1251 byte,
// while NUL, a lone carriage return and U+0001 are written.
TEST_F(EntryFormTest, HostileTitlesAreWrittenSoThatTheFileReadsBackOrRefused) {
    struct Case {
        const char *name;
        QString title;
        QString refusal; // empty: written
    };
    const std::vector<Case> cases = {
        {"empty", "", ""},
        {"blanks only", "   ", ""},
        {"10 000 characters", QString(10000, QChar('x')), ""},
        {"NUL inside", QStringLiteral("a") + QChar(0) + QStringLiteral("b"), ""},
        {"carriage return", QStringLiteral("a\rb"), ""},
        {"control character", QStringLiteral("a\x01b"), ""},
        {"numbers of every kind", QStringLiteral("-0 1e99999 0x1F $1F 1,5.5"), ""},
        {"line feed", QStringLiteral("a\nb"),
         "Файл не записан: управляющий символ U+000A в заголовке разорвал бы файл при чтении."},
        {"end-of-file mark", QStringLiteral("a\x1a"),
         "Файл не записан: управляющий символ U+001A в заголовке разорвал бы файл при чтении."},
        {"Arabic-Indic digit", QString::fromUtf8("\u0661"),
         "Файл не записан: символ «\u0661» в заголовке нельзя записать в кодировке "
         "Windows-1251."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        platform.messages.clear();
        platform.fileDialogs.clear();
        Model fresh;
        loadFrame(fresh);
        // Replacing the whole object removes whatever the previous round's written file left in
        // the model, its title included.
        model = fresh;
        form.FormActivate();
        form.leZagolovok->setText(c.title);
        const QString target = path("title.dat");
        QFile::remove(target);
        platform.fileAnswers = {target};
        form.btnWrite->click();
        if (c.refusal.isEmpty()) {
            EXPECT_TRUE(platform.messages.isEmpty());
            Model back;
            ASSERT_TRUE(ChtenieDat(back, QFile::encodeName(target).toStdString()));
            // Counts and coordinates come after the title in the file, so they show whether the
            // title stayed on its line.
            EXPECT_EQ(back.NUzl, 3);
            EXPECT_EQ(back.NElem, 2);
            EXPECT_EQ(back.X, model.X);
            EXPECT_EQ(back.NZ, model.NZ);
        } else {
            EXPECT_EQ(platform.messages, QStringList{c.refusal});
            EXPECT_FALSE(QFile::exists(target));
            EXPECT_EQ(model.NUzl, 3);
            platform.fileAnswers.clear();
        }
    }
}

// The refusal comes before the file dialog, so no name is asked for. The empty host list also
// shows that the saved table was not discarded.
TEST_F(EntryFormTest, TitleWithoutAWindows1251ByteIsRefusedAndTheModelKept) {
    loadFrame(model);
    form.FormActivate();
    saveNodeTable();
    form.leZagolovok->setText(QStringLiteral("Рама ✓"));
    form.btnWrite->click();
    EXPECT_EQ(platform.messages, QStringList{"Файл не записан: символ «✓» в заголовке нельзя "
                                             "записать в кодировке Windows-1251."});
    EXPECT_TRUE(platform.fileDialogs.empty());
    EXPECT_TRUE(host.calls.isEmpty());
    EXPECT_EQ(model.NUzl, 3);
}

// The failure comes after the name was chosen, at the last step before the model is entered.
// enterModel must not follow, or the shared model would take data that no file holds.
TEST_F(EntryFormTest, FailedWriteIsToldAndSkipsTheReset) {
    const QString target = path("kept.dat");
    loadFrame(model);
    form.FormActivate();
    saveNodeTable();
    platform.fileAnswers.push_back(target);
    host.writeFailure = QStringLiteral("Не удалось записать файл kept.dat: File too large");
    form.btnWrite->click();
    EXPECT_EQ(platform.messages, QStringList{host.writeFailure});
    EXPECT_EQ(form.lastWriteOutcome(), EntryForm::WriteOutcome::WriteFailed);
    // Not opened, and the form keeps its tables for another try.
    EXPECT_EQ(host.calls, QStringList{"write " + target});
    EXPECT_EQ(model.NUzl, 3);
    EXPECT_NE(form.result(), QDialog::Accepted);
}

// The dot is looked for in the last part of the path: in /data.v2/model it belongs to the
// directory, so .dat is still added.
TEST(WithDatExtension, AppendsOnlyToANameWithoutExtension) {
    EXPECT_EQ(withDatExtension("/data/model"), "/data/model.dat");
    EXPECT_EQ(withDatExtension("/data/model.txt"), "/data/model.txt");
    EXPECT_EQ(withDatExtension("/data.v2/model"), "/data.v2/model.dat");
}

} // namespace
} // namespace strovik
