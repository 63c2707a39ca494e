#include "app/entrycommand.h"

#include "app/mainwindow.h"
#include "editing/entryform.h"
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

} // namespace

int runEntryCommand(const CommandLine &cl, std::ostream &out, std::ostream &err) {
    Model model;
    DisplaySettings settings;
    // Drawing changes nothing that is checked or written, and the largest models draw slowly.
    settings.Risovat = false;
    ScriptedPlatform platform;
    MainWindow window(model, settings, platform);
    if (!window.openProject(cl.file)) {
        err << "strovik: " << cl.file.toStdString() << ": " << kReadErrorMessage << '\n';
        return 2;
    }
    platform.messages.clear();

    // The table windows' fills, where the program has them, speak through the platform too.
    EntryForm &form = *window.entryForm();
    form.FormActivate();
    if (cl.mode == CommandLine::Mode::Check) {
        QString tekst;
        const bool ok = form.runCheck(tekst);
        writeResult(out, platform.messages, tekst, ok);
        return ok ? 0 : 1;
    }

    // Without --title the file keeps the title it was read with.
    if (cl.title)
        form.leZagolovok->setText(*cl.title);
    platform.fileAnswers = {cl.output};
    form.btnWriteClick();
    const EntryForm::WriteOutcome outcome = form.lastWriteOutcome();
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
