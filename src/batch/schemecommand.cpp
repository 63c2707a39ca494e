#include "batch/schemecommand.h"

#include "batch/batchdocument.h"
#include "batch/commandline.h"
#include "document/document.h"
#include "output/dump.h"
#include "output/picturefile.h"
#include "platform/scriptedplatform.h"

#include <QLocale>

namespace strovik {

namespace {

// The document of a batch picture or dump: the settings file read first, if one was given, then
// the project, the scale and the diagram. False when the read or the diagram failed; what was
// said is in the platform's messages.
bool prepareDocument(BatchDocument &batch, const CommandLine &cl) {
    Document &document = batch.document;
    ScriptedPlatform &platform = batch.platform;
    if (!cl.settingsFile.isEmpty())
        document.readSettingsFile(cl.settingsFile);
    const bool readOk = document.open(cl.file);
    if (cl.scale && !batch.view.setScale(*cl.scale)) {
        // Told as the scale box tells it, the number as the user would have typed it.
        QString text = QString::number(*cl.scale, 'g', 17);
        text.replace(QLatin1Char('.'), QLocale().decimalPoint());
        platform.showMessage(nullptr, scaleRefusedMessage(text));
    }
    bool diagramOk = true;
    if (!cl.diagram.isEmpty()) {
        const DiagramKind kind = cl.diagram == QLatin1String("M")   ? DiagramKind::M
                                 : cl.diagram == QLatin1String("Q") ? DiagramKind::Q
                                 : cl.diagram == QLatin1String("N") ? DiagramKind::N
                                                                    : DiagramKind::Deformed;
        diagramOk = document.showDiagram(kind);
    }
    return readOk && diagramOk;
}

} // namespace

int runDumpCommand(const CommandLine &cl, std::ostream &out) {
    BatchDocument batch;
    const bool ok = prepareDocument(batch, cl);
    writeDump(out, batch.view, batch.platform.messages);
    return ok ? 0 : 1;
}

// Builds the scheme as the open command does, then writes its picture in the format the output's
// extension names.
int runRenderCommand(const CommandLine &cl, std::ostream &err) {
    BatchDocument batch;
    const bool ok = prepareDocument(batch, cl);
    for (const QString &message : batch.platform.messages)
        err << message.toStdString() << '\n';

    const PictureArea area = cl.view ? PictureArea::Window : PictureArea::Field;
    const QString reason = writeSchemePicture(documentPicture(batch.view, area), cl.output);
    if (!reason.isEmpty()) {
        err << "strovik: cannot write " << cl.output.toStdString() << ": " << reason.toStdString()
            << '\n';
        return 3;
    }
    return ok ? 0 : 1;
}

} // namespace strovik
