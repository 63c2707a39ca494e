#include "app/entrycommand.h"

#include "app/entrytablesfactory.h"
#include "document/document.h"
#include "editing/entryform.h"
#include "editing/entryformhost.h"
#include "editing/entrytables.h"
#include "model/projectfile.h"
#include "platform/scriptedplatform.h"

#include <nlohmann/json.hpp>

#include <QLineEdit>

namespace strovik {

namespace {

void writeResult(std::ostream &out, const QStringList &messages, const QString &text, bool ok) {
    nlohmann::ordered_json result;
    result["messages"] = nlohmann::ordered_json::array();
    for (const QString &message : messages)
        result["messages"].push_back(message.toStdString());
    result["text"] = text.toStdString();
    result["ok"] = ok;
    out << result.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
}

// The form's closing acts on the document, as in the main window.
class DocumentEntryHost : public EntryFormHost {
public:
    explicit DocumentEntryHost(Document &document) : document_(document) {}
    void openProject(const QString &path) override { document_.open(path); }
    void openEnteredProject(const QString &path, Model before) override {
        document_.openEntered(path, std::move(before));
    }
    void restoreModel(Model model) override { document_.restoreModel(std::move(model)); }
    QString writeProject(const QString &path, const std::string &bytes) override {
        return document_.writeProject(path, bytes);
    }

private:
    Document &document_;
};

} // namespace

int runEntryCommand(const CommandLine &cl, std::ostream &out, std::ostream &err) {
    ScriptedPlatform platform;
    Document document(platform);
    // Drawing changes nothing that is checked or written, and the largest models draw slowly.
    document.settings().Risovat = false;
    if (!document.open(cl.file)) {
        err << "strovik: " << cl.file.toStdString() << ": " << kReadErrorMessage << '\n';
        return 2;
    }
    // What the open said besides: only that the file ended early, which comes first.
    platform.messages.clear();
    if (const std::string note = shortFileMessage(document.model()); !note.empty())
        platform.messages << QString::fromStdString(note);

    // The table windows' fills, where the program has them, speak through the platform too.
    DocumentEntryHost host(document);
    const std::unique_ptr<EntryTables> tables = createEntryTables(
        document.model(), platform, [](Count) {}, nullptr);
    EntryForm form(document.model(), document.settings(), platform, host);
    form.setTables(tables.get());
    form.FormActivate();
    if (cl.mode == CommandLine::Mode::Check) {
        QString tekst;
        const bool ok = form.runCheck(tekst);
        writeResult(out, platform.messages, tekst, ok);
        return ok ? 0 : 1;
    }

    // Without --title the file keeps the title it was read with. A title longer than the field
    // keeps would be cut: refused instead.
    if (cl.title && cl.title->size() > form.leZagolovok->maxLength()) {
        err << "strovik: the --title of " << cl.title->size() << " characters is longer than the "
            << form.leZagolovok->maxLength() << " a project title keeps; nothing written\n";
        return 2;
    }
    if (cl.title)
        form.leZagolovok->setText(*cl.title);
    const EntryForm::WriteOutcome outcome = form.writeProjectTo(cl.output);
    writeResult(out, platform.messages, form.lastCheckText(),
                outcome == EntryForm::WriteOutcome::Written);
    switch (outcome) {
    case EntryForm::WriteOutcome::Written:
        return 0;
    case EntryForm::WriteOutcome::CheckFailed:
        return 1;
    default:
        if (!platform.messages.isEmpty())
            err << "strovik: " << platform.messages.constLast().toStdString() << '\n';
        return 2;
    }
}

} // namespace strovik
