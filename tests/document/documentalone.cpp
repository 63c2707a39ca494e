// The document on its own, in a program with no widget library: it reads a project, shows a
// diagram, takes an edit and its undo, and writes the project, with nothing but a core
// application's event loop about. Exits 0 when every step did what it should.

#include "document/document.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QUndoStack>

#include <cstdio>

using namespace strovik;

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: documentalone PROJECT\n");
        return 2;
    }
    Document document;
    QStringList messages;
    recordMessages(document, messages);
    const auto fail = [&](const char *step) {
        std::fprintf(stderr, "%s failed: %s\n", step,
                     messages.join(QLatin1Char('|')).toUtf8().constData());
        return 1;
    };
    if (!document.open(QString::fromLocal8Bit(argv[1])))
        return fail("open");
    if (!document.showDiagram(DiagramKind::M) || !document.solveIsCurrent())
        return fail("diagram");
    EditOp move;
    move.kind = EditOp::Kind::MoveNode;
    move.node = 1;
    move.x = document.model().X[0] + 1;
    move.y = document.model().Y[0];
    if (!document.edit(move).isEmpty() || !document.isModified())
        return fail("edit");
    // The diagram shown is solved again for the edited model.
    if (document.shownDiagram() != DiagramKind::M || !document.solveIsCurrent())
        return fail("diagram after the edit");
    document.undoStack().undo();
    if (document.isModified())
        return fail("undo");
    QTemporaryDir dir;
    if (!document.saveAs(dir.filePath(QStringLiteral("written.dat"))))
        return fail("save");
    if (!messages.isEmpty())
        return fail("silence");
    std::printf("%s\n", document.caption().toUtf8().constData());
    return 0;
}
