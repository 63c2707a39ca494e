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

#include <csignal>
#include <deque>
#include <functional>
#include <sys/resource.h>

namespace strovik {
namespace {

// Records what the form does to the main window.
class RecordingHost : public EntryFormHost {
public:
    explicit RecordingHost(Model &m) : model_(m) {}
    QStringList calls;
    void clearPicture() override { calls << "clear"; }
    void resetModel() override {
        calls << "reset";
        Sbros(model_);
    }
    void setCaption(const QString &caption) override { calls << "caption " + caption; }
    void disableDiagramsMenu() override { calls << "disable smEpur"; }

private:
    Model &model_;
};

const QStringList kClosingReset = {
    "clear", "reset",
    "caption   Расчет стержневых конструкций - МКЭ. Проект: - пуст. Загрузите данные",
    "disable smEpur"};

// The table windows as a test scripts them: each showing answers from a queue (OK when true),
// a transfer runs the test's change of the model and returns the count field's new text.
class ScriptedTables : public EntryTables {
public:
    QStringList calls;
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
    m.TipJestk = {1, 1};
    m.NJestk = 1;
    m.arJestk = {{1, 1, 1, 1}};
    m.NOpor = 1;
    m.NPer = 2;
    m.NZ = {1, 2};
    m.PER = {0, 0};
    m.Izmeneno = false;
}

// Public, so that the cases of a table can reach it from their lambdas.
class EntryFormTest : public ::testing::Test {
public:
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
        tables.onTransfer = [](TableKind) { return QStringLiteral("3"); };
        form.btnUzliClick();
    }
};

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
    EXPECT_FALSE(model.Izmeneno);

    // OK: the transfer's count text goes into the field, whose change stores the count.
    tables.answers.push_back(true);
    tables.onTransfer = [](TableKind kind) {
        EXPECT_EQ(kind, TableKind::Supports);
        return QStringLiteral("2");
    };
    form.btnOporaClick();
    EXPECT_EQ(form.leOpor->text(), "2");
    EXPECT_EQ(model.NOpor, 2);
    EXPECT_TRUE(model.Izmeneno);
}

TEST_F(EntryFormTest, LoadsAreTransferredOnlyWhenTheirSecondCheckPasses) {
    form.FormActivate();
    tables.answers = {true, true};
    tables.loadsPass = false;
    tables.loadsCountText = QStringLiteral(" 4");
    form.btnRasprClick();
    EXPECT_EQ(tables.calls, (QStringList{"fill", "show", "check loads"}));
    EXPECT_EQ(form.leRaspred->text(), " 4");
    EXPECT_EQ(model.NRaspr, 4);
    EXPECT_FALSE(model.Izmeneno);

    tables.loadsPass = true;
    form.btnRasprClick();
    EXPECT_EQ(tables.calls.mid(3), (QStringList{"show", "check loads", "transfer"}));
    EXPECT_TRUE(model.Izmeneno);
}

TEST_F(EntryFormTest, ClosingAfterASavedTableEmptiesModelAndWindowWhicheverButton) {
    struct Case {
        const char *name;
        std::function<void(EntryFormTest &)> close;
        int result;
    };
    const Case cases[] = {
        {"without saving", [](EntryFormTest &t) { t.form.btnEsc->click(); }, QDialog::Rejected},
        {"written",
         [](EntryFormTest &t) {
             t.platform.fileAnswers.push_back(t.path("written.dat"));
             t.form.btnWrite->click();
         },
         QDialog::Accepted},
        {"save dialog cancelled", [](EntryFormTest &t) { t.form.btnWrite->click(); },
         QDialog::Accepted},
        {"check failed",
         [](EntryFormTest &t) {
             t.model.NI[0] = 7;
             t.form.btnWrite->click();
         },
         QDialog::Accepted},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        loadFrame(model);
        host.calls.clear();
        form.FormActivate();
        saveNodeTable();
        c.close(*this);
        EXPECT_EQ(form.result(), c.result);
        EXPECT_EQ(host.calls, kClosingReset);
        EXPECT_EQ(model.NUzl, 0);
        EXPECT_TRUE(model.Izmeneno);
    }
    EXPECT_TRUE(QFile::exists(path("written.dat")));
}

TEST_F(EntryFormTest, FailedCheckShowsItsMessagesThenTheRefusal) {
    form.FormActivate(); // a fresh model: all counts 0
    form.btnWrite->click();
    EXPECT_EQ(platform.messages,
              QStringList{"Данные не прошли проверку в таблицах: \r\nНеверны данные на форме "
                          "\"Заполните форму\""});
    EXPECT_TRUE(platform.fileDialogs.empty());
    EXPECT_EQ(form.lastWriteOutcome(), EntryForm::WriteOutcome::CheckFailed);
    EXPECT_TRUE(host.calls.isEmpty());
}

TEST_F(EntryFormTest, WritesALoadedModelThatReadsBackAndLeavesTheWindowAlone) {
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
    EXPECT_TRUE(host.calls.isEmpty());
    EXPECT_FALSE(QFile::exists(path("copy.txt.dat")));

    QFile written(path("rama.dat"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    EXPECT_TRUE(bytes.startsWith(" 1  1  0\r\n\xD0\xE0\xEC\xE0\r\n 2\r\n 3\r\n 1\r\n 2\r\n"));
    Model back;
    ASSERT_TRUE(ChtenieDat(back, QFile::encodeName(path("copy.txt")).toStdString()));
    EXPECT_EQ(back.NUzl, 3);
    EXPECT_EQ(back.NElem, 2);
    EXPECT_EQ(back.X, model.X);
    EXPECT_EQ(back.NZ, model.NZ);
}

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

// Files larger than the limit cannot be written by this process while it is in force (as root
// as well, where folder permissions would not stop a write).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit saved_{};
    void (*previousHandler_)(int) = nullptr;
};

TEST_F(EntryFormTest, FailedWriteNamesTheFileKeepsTheOldOneAndSkipsTheReset) {
    const QString target = path("kept.dat");
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    loadFrame(model);
    form.FormActivate();
    saveNodeTable();
    platform.fileAnswers.push_back(target);
    {
        const FileSizeLimit limit(16);
        form.btnWrite->click();
    }
    ASSERT_EQ(platform.messages.size(), 1);
    EXPECT_TRUE(platform.messages[0].startsWith("Не удалось записать файл " + target + ": "))
        << platform.messages[0].toStdString();
    EXPECT_EQ(form.lastWriteOutcome(), EntryForm::WriteOutcome::WriteFailed);
    EXPECT_TRUE(host.calls.isEmpty());
    EXPECT_EQ(model.NUzl, 3);
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "old");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"kept.dat"});
}

TEST(WithDatExtension, AppendsOnlyToANameWithoutExtension) {
    EXPECT_EQ(withDatExtension("/data/model"), "/data/model.dat");
    EXPECT_EQ(withDatExtension("/data/model.txt"), "/data/model.txt");
    EXPECT_EQ(withDatExtension("/data.v2/model"), "/data.v2/model.dat");
}

} // namespace
} // namespace strovik
