/*
 * Runs an edit script against a project and reports the outcome as one line of JSON. The script is
 * read and parsed before the document is made, so an unreadable one ends the run before any
 * project is opened. The steps then go through the document's edit call and undo stack until the
 * first refusal, and the save is reached only when no step was refused and no parse error is left.
 */
#include "batch/editcommand.h"

#include "batch/batchdocument.h"
#include "document/document.h"
#include "document/editscript.h"
#include "model/projectfile.h"
#include "platform/scriptedplatform.h"

#include <nlohmann/json.hpp>

#include <QFile>
#include <QUndoStack>

namespace strovik {

namespace {

// The ordered JSON type keeps messages ahead of ok, and the array set up front prints an empty
// list as [] rather than null. Invalid UTF-8 is replaced, since a strict dump would throw.
void writeResult(std::ostream &out, const QStringList &messages, bool ok) {
    nlohmann::ordered_json result;
    result["messages"] = nlohmann::ordered_json::array();
    for (const QString &message : messages)
        result["messages"].push_back(message.toStdString());
    result["ok"] = ok;
    out << result.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
}

// Why the step could not run; empty when it ran.
QString runStep(Document &document, const EditStep &step) {
    QUndoStack &history = document.undoStack();
    switch (step.kind) {
    case EditStep::Kind::Apply:
        return document.edit(step.op);
    case EditStep::Kind::Undo:
        // QUndoStack ignores an undo when none is left, so this check is what makes it a refusal
        // that stops the script.
        if (!history.canUndo())
            return QStringLiteral("нечего отменять");
        history.undo();
        return {};
    case EditStep::Kind::Redo:
        if (!history.canRedo())
            return QStringLiteral("нечего повторять");
        history.redo();
        return {};
    }
    return {};
}

} // namespace

int runEditCommand(const CommandLine &cl, std::ostream &out, std::ostream &err) {
    // A script is a short list; one of more than 64 MiB is no script.
    constexpr qint64 kLargestScript = 64 << 20;
    QFile scriptFile(cl.script);
    if (!scriptFile.open(QIODevice::ReadOnly)) {
        err << "strovik: " << cl.script.toStdString() << ": "
            << scriptFile.errorString().toStdString() << '\n';
        return 2;
    }
    // One byte past the limit is enough to tell an oversized script without loading the rest.
    const QByteArray json = scriptFile.read(kLargestScript + 1);
    if (json.size() > kLargestScript) {
        err << "strovik: " << cl.script.toStdString() << ": the script is larger than 64 MiB\n";
        return 2;
    }
    const ParsedEditScript script = parseEditScript(json);
    if (script.wholeScript) {
        err << "strovik: " << cl.script.toStdString() << ": " << script.error.toStdString() << '\n';
        return 2;
    }

    BatchDocument batch(BatchDocument::Drawing::Off);
    Document &document = batch.document;
    ScriptedPlatform &platform = batch.platform;
    if (cl.file.isEmpty()) {
        document.newProject();
    } else if (!document.open(cl.file)) {
        err << "strovik: " << cl.file.toStdString() << ": " << kReadErrorMessage << '\n';
        return 2;
    }

    QStringList messages = platform.messages;
    bool ok = true;
    for (std::size_t k = 0; k < script.steps.size() && ok; ++k) {
        const QString refusal = runStep(document, script.steps[k]);
        if (refusal.isEmpty())
            continue;
        const QString name = editStepJson(script.steps[k]).value(QLatin1String("op")).toString();
        // Places count from 1: a refusal at k = 2 is told as operation 3.
        messages << QStringLiteral("Операция %1 (%2): %3").arg(k + 1).arg(name, refusal);
        ok = false;
    }
    // An error in a single entry waits until the steps parsed before it have run: after two good
    // steps it is told as operation 3.
    if (ok && !script.error.isEmpty()) {
        messages
            << QStringLiteral("Операция %1: %2").arg(script.steps.size() + 1).arg(script.error);
        ok = false;
    }
    if (!ok) {
        writeResult(out, messages, false);
        return 1;
    }
    // The messages of the open were copied above, so clearing here keeps them from being appended
    // twice.
    platform.messages.clear();
    const bool written = document.saveAs(cl.output);
    messages << platform.messages;
    writeResult(out, messages, written);
    if (!written) {
        if (!platform.messages.isEmpty())
            err << "strovik: " << platform.messages.constLast().toStdString() << '\n';
        return 3;
    }
    return 0;
}

} // namespace strovik
