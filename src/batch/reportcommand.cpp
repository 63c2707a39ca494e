/*
 * Opens a project, has its report written, and passes the messages the platform collected on to
 * err ahead of the command's own error line.
 */
#include "batch/reportcommand.h"

#include "batch/batchdocument.h"
#include "batch/commandline.h"
#include "document/document.h"
#include "output/report.h"
#include "platform/scriptedplatform.h"

namespace strovik {

int runReportCommand(const CommandLine &cl, std::ostream &err) {
    BatchDocument batch;
    Document &document = batch.document;
    ScriptedPlatform &platform = batch.platform;
    const auto tell = [&] {
        for (const QString &message : platform.messages)
            err << message.toStdString() << '\n';
        // Emptied because tell runs again after the report: otherwise messages already printed
        // would be repeated.
        platform.messages.clear();
    };
    if (!cl.settingsFile.isEmpty())
        document.readSettingsFile(cl.settingsFile);
    // A model read only in part is not the model the file describes: no report of it.
    if (!document.open(cl.file)) {
        tell();
        err << "strovik: " << cl.file.toStdString() << " could not be read; no report written\n";
        return 2;
    }
    const ReportOutcome outcome = writeReport(batch.view, cl.output);
    tell();
    if (!outcome.error.isEmpty()) {
        err << "strovik: cannot write " << cl.output.toStdString() << ": "
            << outcome.error.toStdString() << '\n';
        return 3;
    }
    // A failed write has already returned 3, so 1 here means the report exists but its model did
    // not solve.
    return outcome.solved ? 0 : 1;
}

} // namespace strovik
