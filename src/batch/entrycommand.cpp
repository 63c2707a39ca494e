#include "batch/entrycommand.h"

#include "batch/batchdocument.h"
#include "document/document.h"
#include "editing/projectsave.h"
#include "editing/stiffnesstable.h"
#include "model/modelcheck.h"
#include "model/projectfile.h"
#include "model/projectwriter.h"
#include "platform/decimalseparator.h"

#include <nlohmann/json.hpp>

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

} // namespace

// The keyboard entry form's steps on the model read, without its window: the activation (the
// count fields take the model's counts, the tables are filled), the check of its write button and
// the file that button writes.
int runEntryCommand(const CommandLine &cl, std::ostream &out, std::ostream &err) {
    BatchDocument batch(BatchDocument::Drawing::Off);
    Document &document = batch.document;
    QStringList &messages = batch.platform.messages;
    if (!document.open(cl.file)) {
        err << "strovik: " << cl.file.toStdString() << ": " << kReadErrorMessage << '\n';
        return 2;
    }
    // What the open said besides: that the file ended early and what became of load lines the
    // model could not hold as written, which come first.
    messages.clear();
    const Model &model = document.model();
    for (const std::string &note : fileMessages(model))
        messages << QString::fromStdString(note);
    const ShowMessage say = [&messages](const std::string &text) {
        messages << QString::fromStdString(text);
    };

    // The activation: of the tables' fills only the stiffness table's speaks (of a zero A, J or
    // E); then the types whose elements the file gave different sections.
    const char separator = userDecimalSeparator();
    EntryFormTexts texts = modelFormTexts(model);
    TextGrid stiffness(kStiffnessColumns);
    ZapolnJes(stiffness, model, false, separator, say);
    for (const std::string &text : varyingSectionMessages(model))
        say(text);

    const auto check = [&](QString &text) {
        std::string tekst;
        const bool ok = KontrolModeli(
            model, {texts.leNumUzlov, texts.leJestk, texts.leNumElement, texts.leOpor},
            {document.settings().MinDlina, separator}, say, tekst);
        text = QString::fromStdString(tekst);
        return ok;
    };
    QString tekst;
    if (cl.mode == CommandLine::Mode::Check) {
        const bool ok = check(tekst);
        writeResult(out, messages, tekst, ok);
        return ok ? 0 : 1;
    }

    // Without --title the file keeps the title it was read with. A title longer than the field
    // keeps would be cut: refused instead.
    if (cl.title && cl.title->size() > kLongestTitle) {
        err << "strovik: the --title of " << cl.title->size() << " characters is longer than the "
            << kLongestTitle << " a project title keeps; nothing written\n";
        return 2;
    }
    if (cl.title)
        texts.leZagolovok = cl.title->toStdString();
    if (!check(tekst)) {
        messages << QString::fromUtf8(kCheckRefusalPrefix) + tekst;
        writeResult(out, messages, tekst, false);
        return 1;
    }
    const ProjectFileBytes file = projectFileBytes(model, texts);
    QString failure = QString::fromStdString(file.refusal);
    if (failure.isEmpty())
        failure = document.writeProject(withDatExtension(cl.output), file.bytes);
    if (!failure.isEmpty())
        messages << failure;
    writeResult(out, messages, tekst, failure.isEmpty());
    if (failure.isEmpty())
        return 0;
    err << "strovik: " << failure.toStdString() << '\n';
    return 2;
}

} // namespace strovik
