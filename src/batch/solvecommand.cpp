#include "batch/solvecommand.h"

#include "analysis/ccxexport.h"
#include "batch/batchdocument.h"
#include "model/projectfile.h"
#include "platform/savefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <nlohmann/json.hpp>

#include <sstream>
#include <utility>

namespace strovik {

namespace {

template <std::size_t N> nlohmann::json rows(const std::vector<std::array<double, N>> &values) {
    nlohmann::json out = nlohmann::json::array();
    for (const auto &row : values)
        out.push_back(row);
    return out;
}

// The path a file is reached by: symbolic links, "." and ".." resolved where it exists.
QString resolvedPath(const QString &path) {
    const QFileInfo info(path);
    return info.exists() ? info.canonicalFilePath() : QDir::cleanPath(info.absoluteFilePath());
}

// Why the export to output would let the project be written over, or an empty text: output is
// the project, or "ccx JOB" would write JOB.dat, .frd, .sta or .cvg over it (beside JOB.inp).
std::string overwritesProject(const QString &project, const QString &output) {
    const QString target = resolvedPath(project);
    const QFileInfo out(output);
    const QString folder = resolvedPath(out.absolutePath()) + QLatin1Char('/');
    const QString suggestion = out.completeBaseName() + QStringLiteral("-ccx.inp");
    if (resolvedPath(folder + out.fileName()) == target)
        return "the output " + output.toStdString() +
               " is the project file; choose another name, such as " + suggestion.toStdString();
    if (!out.fileName().endsWith(QLatin1String(".inp"), Qt::CaseInsensitive))
        return {};
    const QString job = out.fileName().chopped(4);
    for (const char *extension : {".dat", ".frd", ".sta", ".cvg"}) {
        const QString written = job + QLatin1String(extension);
        if (resolvedPath(folder + written) == target)
            return "ccx " + job.toStdString() + " would write its " + written.toStdString() +
                   " over the project file " + target.toStdString() +
                   "; choose another name, such as " + suggestion.toStdString();
    }
    return {};
}

} // namespace

void writeSolveJson(std::ostream &out, const FrameResult &result) {
    nlohmann::ordered_json j;
    j["displacements"] = rows(result.displacements);
    j["reactions"] = rows(result.reactions);
    j["endForces"] = rows(result.endForces);
    if (result.status == FrameResult::Status::Solved) {
        j["residual"] = result.residual;
        j["errorEstimate"] = result.errorEstimate;
    } else {
        j["residual"] = nullptr;
        j["errorEstimate"] = nullptr;
    }
    j["endForceError"] = result.endForceError;
    j["messages"] = result.messages;
    out << j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

int runSolveCommand(const QString &path, std::ostream &out) {
    BatchDocument batch(BatchDocument::Drawing::Off);
    Document &document = batch.document;
    FrameResult result;
    if (!document.open(path)) {
        result.messages.emplace_back(kReadErrorMessage);
        writeSolveJson(out, result);
        return 1;
    }
    // Solved as the main window solves: from the document's input, the result handed back to it.
    FrameInput input = document.solveInput();
    result = solveFrame(input);
    document.takeSolve(std::move(input), result);
    const std::vector<std::string> notes = fileMessages(document.model());
    result.messages.insert(result.messages.begin(), notes.begin(), notes.end());
    writeSolveJson(out, result);
    return result.status == FrameResult::Status::Solved ? 0 : 1;
}

int runExportCcxCommand(const QString &path, const QString &output, std::ostream &err) {
    if (const std::string why = overwritesProject(path, output); !why.empty()) {
        err << "strovik: " << why << '\n';
        return 2;
    }
    BatchDocument batch(BatchDocument::Drawing::Off);
    if (!batch.document.open(path)) {
        err << "strovik: " << kReadErrorMessage << '\n';
        return 1;
    }
    std::ostringstream text;
    const FrameInput input = batch.document.solveInput();
    const CcxRefusal refusal = writeCcxInput(text, input);
    if (refusal.kind == CcxRefusal::Kind::ValueNotWritable) {
        err << "strovik: " << output.toStdString() << " not written: " << refusal.message << '\n';
        return 3;
    }
    if (refusal) {
        err << "strovik: " << refusal.message << '\n';
        return 1;
    }
    // Written whole to a temporary file beside the target, then renamed over it. (A buffered
    // QSaveFile that runs out of room commits the cut file as a success.)
    const std::string bytes = text.str();
    const QString reason =
        writeFileAtomically(output, QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    if (!reason.isEmpty()) {
        err << "strovik: cannot write " << output.toStdString() << ": " << reason.toStdString()
            << '\n';
        return 3;
    }
    for (const auto &support : input.supports)
        if (support.second != 0) {
            err << "strovik: warning: the model has settlements, which CalculiX 2.20's U1 beam "
                   "does not honour\n";
            break;
        }
    return 0;
}

} // namespace strovik
