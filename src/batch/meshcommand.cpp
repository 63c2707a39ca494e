/*
 * Turns grid parameters into a project file, checking the counts and then the values, so that a
 * refused grid leaves the path untouched.
 */
#include "batch/meshcommand.h"

#include "mesh/gridfile.h"

namespace strovik {

int runMeshCommand(const SetkaParameters &p, const QString &path, std::ostream &err) {
    // The counts need only NX, NY and raskos, so an oversized grid is refused before any of its
    // lines are built.
    const SetkaCounts counts = setkaCounts(p.NX, p.NY, p.raskos);
    if (!fitsProjectFile(counts)) {
        err << "strovik: the grid does not fit a project file: " << counts.nodes << " nodes, "
            << counts.elements << " elements, " << counts.displacements
            << " prescribed displacements (at most " << kMaxProjectFileCount << " of each)\n";
        return 2;
    }
    if (const SetkaValueProblem problem = setkaValueProblem(p);
        problem != SetkaValueProblem::None) {
        err << "strovik: " << valueProblemCommandLineText(p, problem) << '\n';
        return 2;
    }
    QStringList lines;
    for (const std::string &line : setkaLines(p))
        lines << QString::fromStdString(line);
    // An empty text back means the file was written.
    const QString error = writeProjectFile(path, lines);
    if (!error.isEmpty()) {
        err << "strovik: " << error.toStdString() << '\n';
        return 2;
    }
    return 0;
}

} // namespace strovik
